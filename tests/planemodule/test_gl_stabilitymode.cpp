// The eigenmode in the module's 3-D scene (Xvfb, Mesa): the model moves between two ticks of
// the mode animation, and stays put with the amplitude dial at 0.

#include "planemodule/QVentrix.h"
#include "VentrixEdits.h"
#include "planemodule/StabViewDlg.h"

#include "analysis3d/PanelMesh.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "view3d/GLLightDlg.h"
#include "widgets/FloatEdit.h"
#include "ModuleLists.h"

#include <QDial>
#include <QImage>
#include <QPushButton>
#include <QtTest>

#include <memory>

// One scene is set up in initTestCase and then judged by comparing framebuffer images taken before
// and after calls to the tick slot, so no timer has to run. The module, the panel and the GL view
// belong to this class, while the wing, polar and point go into the lists behind the project and
// are deleted by hand. The panel's dial, mode and time step drive the module, and the module's
// state shows in the grabbed view.
class TestGLStabilityMode : public QObject, ModuleLists
{
    Q_OBJECT

    std::unique_ptr<QVentrix> m_module;
    std::unique_ptr<StabViewDlg> m_panel;
    std::unique_ptr<ThreeDWidget> m_view;

    QImage grab()
    {
        m_view->update();
        return m_view->grabFramebuffer();
    }
    // The frame below the time text.
    static QImage model(const QImage &img) { return img.copy(0, 100, img.width(), img.height() - 200); }

private slots:
    void initTestCase()
    {
        GLLightDlg::s_Values.Smooth = false;
        m_module = std::make_unique<QVentrix>();
        QVentrix &v = *m_module;
        m_panel = std::make_unique<StabViewDlg>(nullptr, nullptr, m_module.get());
        // The GL view does not exist yet, so null goes in its place; a second AttachViews hands it
        // over once it is created.
        m_module->AttachViews(nullptr, nullptr, m_panel.get());
        v.SetProject(&m_project);
        auto *wing = new Wing; // 2 m span
        wing->name = "W";
        m_wings.append(wing);
        auto *polar = new WPolar;
        polar->ufoName = "W";
        polar->polarName = "S";
        polar->polarType = WPolar::Stability;
        polar->analysisMethod = WPolar::VLM;
        polar->refArea = 0.29;
        m_polars.append(polar);
        showView(v, QVentrix::StabilityView, QVentrix::Mode3D);
        v.SelectUFO("W", false);
        QVERIFY(v.selection().wing() && v.panelMesh() && v.panelMesh()->matSize > 0);
        auto *opp = new WOpp;
        opp->WingName = "W";
        opp->PolarName = "S";
        opp->PolarType = WPolar::Stability;
        opp->Method = AnalysisMethod::VLM;
        opp->QInf = 10.0;
        // The point carries the size of the mesh just built for this wing, which is why it is made
        // after SelectUFO and after the check that the mesh exists.
        opp->PanelCount = v.panelMesh()->matSize;
        // A short-period mode: pitch and plunge.
        opp->EigenValue[0] = {-2.0, 3.0};
        const std::complex<double> vector[4] = {{0.1, 0.0}, {1.0, 0.5}, {0.3, -0.2}, {0.05, 0.1}};
        std::copy(vector, vector + 4, opp->EigenVector[0]);
        m_wopps.append(opp);
        v.selection().set<WPolar>(polar);
        v.selection().set<WOpp>(opp);

        m_view = std::make_unique<ThreeDWidget>();
        m_view->setOwner(m_module.get());
        v.AttachViews(nullptr, m_view.get(), m_panel.get());
        m_view->resize(1280, 800);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_panel->RefreshControls();
    }

    void cleanupTestCase()
    {
        // The view has the module as its owner and the panel was built with a pointer to it, so
        // both go before the module. The listed objects go last.
        m_view.reset();
        m_panel.reset();
        m_module.reset();
        qDeleteAll(m_wings);
        m_wings.clear();
        qDeleteAll(m_polars);
        m_polars.clear();
        qDeleteAll(m_wopps);
        m_wopps.clear();
    }

    void modelMovesBetweenTicks()
    {
        QVentrix &v = *m_module;
        m_panel->pAmplitudeDial->setValue(1000);
        m_panel->SelectMode(0);
        m_panel->pModeDtEdit->SetValue(0.2); // the panel's time step, as typed
        m_panel->OnReadData();
        const QImage first = model(grab());
        // Two ticks of 0.2 s add 0.4 s, which passes the 0.3 checked below; a single tick would
        // not.
        v.OnAnimateModeSingle();
        v.OnAnimateModeSingle();
        const QImage second = model(grab());
        QVERIFY(v.ModeAnimationTime() > 0.3);
        QVERIFY(first != second);

        // The amplitude dial at 0 keeps the model at rest, whatever the time.
        m_panel->pAmplitudeDial->setValue(0);
        // The reference is taken after the dial moves and before the next tick, with the time
        // already past 0. The two later ticks change the time text too, but model() cuts 100 rows
        // off the top and the bottom of each image.
        const QImage rest = model(grab());
        v.OnAnimateModeSingle();
        v.OnAnimateModeSingle();
        QCOMPARE(model(grab()), rest);
        m_panel->pAmplitudeDial->setValue(500);
    }
};

QTEST_MAIN(TestGLStabilityMode)
#include "test_gl_stabilitymode.moc"

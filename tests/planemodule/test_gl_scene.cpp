// The module's 3-D scene in a real OpenGL context (Xvfb, Mesa), 1280 × 800: the fitted scale,
// probe pixels of the Cp colour bar and of a uniform Cp field, the clip plane, the view presets
// and the glide of a picked point to the view's centre.

#include "planemodule/QVentrix.h"

#include "analysis3d/PanelMesh.h"
#include "core/Units.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "view3d/GL3DScales.h"
#include "view3d/GLLightDlg.h"
#include "widgets/FloatEdit.h"
#include "widgets/ProgressDlg.h"
#include "ModuleLists.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include <QImage>
#include <QtTest>

#include <cmath>
#include <memory>

#include "VentrixEdits.h"

namespace {

const QColor Back(0, 5, 10);

bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor ramp(double u)
{
    return QColor::fromRgbF(float(GetRed(u)), float(GetGreen(u)), float(GetBlue(u)));
}

// Counts the module's paints.
class CountingVentrix : public QVentrix
{
public:
    int paints = 0;
    void GLDraw(ThreeDWidget *view) override
    {
        ++paints;
        QVentrix::GLDraw(view);
    }
};

} // namespace

class TestGLScene : public QObject, ModuleLists
{
    Q_OBJECT

    std::unique_ptr<CountingVentrix> m_module;
    std::unique_ptr<ThreeDWidget> m_view;

    // Pixel of a model point under the module's current view (no operating point rotation).
    QPointF project(const Vector3d &p) const
    {
        const QVentrix &v = *m_module;
        const float *R = v.ArcBallState().Rotation;
        const Vector3d q = (p + v.ModelOffset()) * v.ModelScale();
        const double x = R[0] * q.x + R[4] * q.y + R[8] * q.z, y = R[1] * q.x + R[5] * q.y + R[9] * q.z;
        return QPointF(640.0 + 640.0 * x, 400.0 - 640.0 * y);
    }
    QImage grab()
    {
        m_view->update();
        const QImage img = m_view->grabFramebuffer();
        const QByteArray dir = qgetenv("PLUMO_VIEW3D_SHOTS");
        if (!dir.isEmpty()) img.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString("scene_%1.png").arg(++m_shot)));
        return img;
    }
    int m_shot = 0;
    // Only the Cp colours: no axes, surfaces, outline or texts in the probes' way.
    void cpOnly(double cpValue)
    {
        QVentrix &v = *m_module;
        changeDisplay(v, [&](VentrixDisplay &d) {
            d.bAxes = d.bSurfaces = d.bOutline = d.bVLMPanels = d.bXCP = d.bDownwash = d.bICd = d.bVCd = false;
            d.bShowMasses = false;
            d.b3DCp = true;
            d.bAutoCpScale = false;
            d.LegendMin = -1.0;
            d.LegendMax = 1.0;
        });
        WOpp *opp = v.selection().wopp();
        // The display's change has marked the point's lists for the next paint.
        for (int i = 0; i < opp->PanelCount; ++i) opp->Cp[i] = float(cpValue);
    }

private slots:
    void initTestCase()
    {
        GLLightDlg::s_Values.Smooth = false;
        m_module = std::make_unique<CountingVentrix>();
        QVentrix &v = *m_module;
        v.SetProject(&m_project);
        auto *wing = new Wing; // 2 m span
        wing->name = "W";
        m_wings.append(wing);
        auto *polar = new WPolar;
        polar->ufoName = "W";
        polar->polarName = "P";
        polar->analysisMethod = WPolar::VLM;
        polar->refArea = 0.29;
        m_polars.append(polar);
        showView(v, QVentrix::View3D);
        v.SelectUFO("W", false);
        QVERIFY(v.selection().wing() && v.panelMesh() && v.panelMesh()->matSize > 0);
        auto *opp = new WOpp;
        opp->WingName = "W";
        opp->PolarName = "P";
        opp->Method = AnalysisMethod::VLM;
        opp->QInf = 10.0;
        opp->PanelCount = v.panelMesh()->matSize;
        m_wopps.append(opp);
        QVERIFY(v.SelectWOpp(false, 0.0));
        QCOMPARE(v.selection().wopp(), opp);

        m_view = std::make_unique<ThreeDWidget>();
        m_view->setOwner(m_module.get());
        v.AttachViews(nullptr, m_view.get(), nullptr);
        m_view->resize(1280, 800);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanupTestCase()
    {
        m_view.reset();
        m_module.reset();
        qDeleteAll(m_wings);
        m_wings.clear();
        qDeleteAll(m_polars);
        m_polars.clear();
        qDeleteAll(m_wopps);
        m_wopps.clear();
    }

    void fitsTheSpan()
    {
        QVentrix &v = *m_module;
        QTRY_VERIFY(v.ModelScaleSet());
        QCOMPARE(v.ModelScale(), 0.75);
        QCOMPARE(v.ViewRect3D().size(), QSize(1280, 800));
    }

    void cpScaleBar()
    {
        QVentrix &v = *m_module;
        v.On3DTop();
        cpOnly(-0.5);
        const QImage img = grab();
        QCOMPARE(img.size(), QSize(1280, 800));
        for (int row = 62; row <= 457; row += 5)
            for (int col : {1243, 1254, 1265})
                QVERIFY2(!near(img.pixelColor(col, row), Back, 0), qPrintable(QString("%1 %2").arg(col).arg(row)));
        for (int row : {55, 465})
            QVERIFY(near(img.pixelColor(1254, row), Back, 0));
        for (int col : {1238, 1270})
            QVERIFY(near(img.pixelColor(col, 200), Back, 0));
        for (int i = 0; i <= 20; ++i) {
            bool found = false;
            for (int row = 460 - 20 * i - 1; row <= 460 - 20 * i + 1; ++row)
                if (row >= 0 && near(img.pixelColor(1254, row), ramp(i / 20.0))) found = true;
            QVERIFY2(found, qPrintable(QString("level %1").arg(i)));
        }
    }

    void uniformCpIsOneColour()
    {
        cpOnly(-0.5);
        const QImage img = grab();
        // The wing seen from above: every pixel of its planform has the colour of Cp −0.5.
        const QColor expected = ramp(0.25);
        int checked = 0;
        for (double y = -0.9; y <= 0.9; y += 0.1)
            for (double dx : {-0.03, 0.0, 0.03}) {
                // Mid-chord of the tapered, swept default wing.
                const double x = 0.09 + 0.035 * std::fabs(y) + dx;
                const QPointF p = project(Vector3d(x, y, 0.0));
                QVERIFY2(near(img.pixelColor(p.toPoint()), expected),
                         qPrintable(QString("%1 %2").arg(x).arg(y)));
                ++checked;
            }
        QVERIFY(checked > 40);
    }

    void clipRemovesTheNearHalf()
    {
        QVentrix &v = *m_module;
        v.On3DIso();
        cpOnly(-0.5);
        const float *R = v.ArcBallState().Rotation;
        // Of the two half spans, the one whose view depth is positive faces the viewer.
        const Vector3d a(0.06, 0.6, 0.0), b(0.06, -0.6, 0.0);
        auto depth = [R](const Vector3d &p) { return R[2] * p.x + R[6] * p.y + R[10] * p.z; };
        const Vector3d nearer = depth(a) > 0 ? a : b, farther = depth(a) > 0 ? b : a;
        QImage img = grab();
        QVERIFY(!near(img.pixelColor(project(nearer).toPoint()), Back, 0));
        QVERIFY(!near(img.pixelColor(project(farther).toPoint()), Back, 0));
        v.OnClipPlane(0);
        QCOMPARE(v.ClipPlane(), 0.0);
        img = grab();
        QVERIFY(near(img.pixelColor(project(nearer).toPoint()), Back, 0));
        QVERIFY(!near(img.pixelColor(project(farther).toPoint()), Back, 0));
        v.OnClipPlane(300);
        QVERIFY(v.ClipPlane() > 5.0);
    }

    void presetsPlaceY_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<QPointF>("pixel");
        // A mass at y = 0.5 m, scale 0.75: 240 pixels from the centre along the view's own y.
        QTest::newRow("top: y right") << 0 << QPointF(880, 400);
        QTest::newRow("front: y right") << 1 << QPointF(880, 400);
        QTest::newRow("left: y away") << 2 << QPointF(640, 400);
        QTest::newRow("iso") << 3 << QPointF(640 - 0.751373 * 240, 400 + 0.337204 * 240);
    }
    void presetsPlaceY()
    {
        QFETCH(int, preset);
        QFETCH(QPointF, pixel);
        QVentrix &v = *m_module;
        cpOnly(0.0);
        changeDisplay(v, [&](VentrixDisplay &d) { d.b3DCp = false; d.bShowMasses = true; });
        // The masses as the inertia dialog gives them, through the project: the view follows.
        m_project.Edit(v.selection().wing(), [](Wing &w) {
            w.pointMasses = {0.1};
            w.pointMassPositions = {Vector3d(0.0, 0.5, 0.0)};
            w.pointMassTags = {QString()};
            w.CoG = Vector3d(-0.4, -0.4, -0.4);
        });
        switch (preset) {
        case 0: v.On3DTop(); break;
        case 1: v.On3DFront(); break;
        case 2: v.On3DLeft(); break;
        default: v.On3DIso(); break;
        }
        const QImage img = grab();
        // Left of and below the centre, clear of the mass text that starts there.
        const QPoint probe = pixel.toPoint() + QPoint(-2, 2);
        QVERIFY2(near(img.pixelColor(probe), v.display().MassColor),
                 qPrintable(QString("%1 %2 is %3").arg(probe.x()).arg(probe.y()).arg(img.pixelColor(probe).name())));
        if (preset != 2) QVERIFY(!near(img.pixelColor(QPoint(1280, 800) - probe), v.display().MassColor));
        changeDisplay(v, [&](VentrixDisplay &d) { d.bShowMasses = false; });
        m_project.Edit(v.selection().wing(), [](Wing &w) {
            w.pointMasses.clear();
            w.pointMassPositions.clear();
            w.pointMassTags.clear();
        });
    }

    void pickGlidesToTheCentre()
    {
        CountingVentrix &v = *m_module;
        v.On3DTop();
        cpOnly(-0.5);
        grab();
        const Vector3d target(0.09, 0.7, 0.0);
        const QPoint click = project(target).toPoint();
        const Vector3d before = v.ModelOffset();
        v.paints = 0;
        v.Set3DRotationCenter(QPoint(5, 5)); // empty space
        QCOMPARE(v.paints, 0);
        QVERIFY((v.ModelOffset() - before).VAbs() == 0.0);

        v.Set3DRotationCenter(click);
        QCOMPARE(v.paints, 30);
        const QPointF centre = project(target);
        QVERIFY2(std::fabs(centre.x() - 640.0) <= 1.0 && std::fabs(centre.y() - 400.0) <= 1.0,
                 qPrintable(QString("%1 %2").arg(centre.x()).arg(centre.y())));
        const QImage img = grab();
        QVERIFY(near(img.pixelColor(640, 400), ramp(0.25)));
        v.On3DReset(); // the "Reset" button: the centre back at the origin
    }

    void streamlinesOutsideThePaint()
    {
        QVentrix &v = *m_module;
        GL3DScales scales;
        v.ConnectScales(&scales);
        cpOnly(-0.5);
        changeDisplay(v, [&](VentrixDisplay &d) { d.bStream = false; });
        changeDisplay(v, [&](VentrixDisplay &d) { d.bStream = true; });
        QVERIFY(v.Stale().bResetglStream);
        m_view->update();
        // Computed after the paint that asked for it, compiled by the next one.
        QTRY_VERIFY_WITH_TIMEOUT(!v.Stale().bResetglStream, 10000);
        QVERIFY(v.display().bStream);

        // Cancelled: nothing half-done is shown.
        // The largest count typed in the scales panel and applied.
        scales.InitDialog();
        scales.nxEdit->SetValue(StreamlineParams::MaxNX);
        scales.OnApply();
        QVERIFY(v.Stale().bResetglStream);
        bool cancelled = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *dlg = qobject_cast<ProgressDlg *>(QApplication::activeModalWidget())) {
                dlg->OnCancel();
                cancelled = true;
            }
        });
        poll.start(20);
        m_view->update();
        QTRY_VERIFY_WITH_TIMEOUT(!v.display().bStream, 10000);
        QVERIFY(cancelled);
        QVERIFY(v.Stale().bResetglStream);
        QVERIFY(!v.findChild<QCheckBox *>("streamCheck")->isChecked());
        v.ConnectScales(nullptr);
    }

    void staleFlagsWaitForTheirView()
    {
        QVentrix &v = *m_module;
        cpOnly(-0.5);
        grab();
        // The mesh list waits for "Panels"; result lists wait for the 3-D view.
        changeDisplay(v, [](VentrixDisplay &) {}); // a display given again marks every list
        showView(v, QVentrix::StabilityView, QVentrix::Mode3D);
        grab();
        QVERIFY(v.Stale().bResetglMesh);
        QVERIFY(v.Stale().bResetglLift);
        QVERIFY(!v.Stale().bResetglLegend);
        showView(v, QVentrix::View3D);
        grab();
        QVERIFY(!v.Stale().bResetglLift);
        QVERIFY(v.Stale().bResetglMesh);
        changeDisplay(v, [&](VentrixDisplay &d) { d.bVLMPanels = true; });
        grab();
        QVERIFY(!v.Stale().bResetglMesh);
        // Shift+Control+V switches the vortices; the mesh list is drawn again with them.
        QKeyEvent vortices(QEvent::KeyPress, Qt::Key_V, Qt::ShiftModifier | Qt::ControlModifier);
        const bool shown = v.display().bVortices;
        const int painted = v.PaintCount();
        v.keyPressEvent(&vortices);
        QVERIFY(v.display().bVortices != shown);
        // Either marked for the next frame or already drawn anew by the immediate repaint.
        QVERIFY(v.Stale().bResetglMesh || v.PaintCount() > painted);
        grab();
        v.keyPressEvent(&vortices);
        QCOMPARE(v.display().bVortices, shown);
        changeDisplay(v, [&](VentrixDisplay &d) { d.bVLMPanels = false; });
    }

    void liftingLinePointShowsNoPanelResults()
    {
        QVentrix &v = *m_module;
        v.On3DTop();
        cpOnly(-0.5);
        v.selection().wopp()->Method = AnalysisMethod::LLT;
        changeDisplay(v, [&](VentrixDisplay &d) { d.bPanelForce = true; });
        const QImage img = grab();
        v.selection().wopp()->Method = AnalysisMethod::VLM;
        changeDisplay(v, [&](VentrixDisplay &d) { d.bPanelForce = false; });
        QVERIFY(near(img.pixelColor(1254, 260), Back, 0)); // no colour bar
        QVERIFY(near(img.pixelColor(project(Vector3d(0.1, 0.5, 0.0)).toPoint()), Back, 0)); // no colours
    }

    void imageEqualsTheFrameBuffer()
    {
        QVentrix &v = *m_module;
        cpOnly(-0.5);
        const QImage expected = grab();
        const QString path = QDir(QDir::tempPath()).filePath("plumo_scene_test.png");
        QVERIFY(v.Grab3DImage(path, "PNG"));
        QImage saved(path);
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
        QFile::remove(path);
        QVERIFY(!v.Grab3DImage(QDir::tempPath() + "/no/such/folder/x.png", "PNG"));
    }
};

QTEST_MAIN(TestGLScene)
#include "test_gl_scene.moc"

// The wing and plane module's 3-D view in the main window, driven through its side panel,
// menus and docks as a user would: a plane with body, elevator, fin and point masses and one
// vortex-lattice point; "Cp", "Panel Forces", "Masses", "Stream" with its Cancel, the view
// buttons, "Reset", "Clip:", "Pick Center", "3D Scales", "3D Styles" and the saved image.

#include "widgets/ModalHelper.h"

#include "app/MainFrame.h"
#include "analysis3d/PanelMesh.h"
#include "core/Units.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "view3d/GL3DScales.h"
#include "view3d/ThreeDWidget.h"
#include "view3d/gl/ResultLists.h"
#include "widgets/FloatEdit.h"
#include "widgets/ProgressDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>

#include "../planemodule/VentrixEdits.h"

namespace {

// Compares channel by channel and ignores alpha. With the default tolerance of 2, (100, 100, 100)
// matches (102, 98, 100) but not (103, 100, 100); a tolerance of 0 asks for the same colour
// exactly.
bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// The slots run in the order they are declared, on one window with one plane and one operating
// point, all built in initTestCase(). Check boxes, legend limits, clip plane and view carry over
// from slot to slot, so a slot that switches something on must switch it off again or later pixel
// checks will see it. The members m_frame, v and m_popp are used without null checks, so nothing
// may run before the set-up.
class TestScene3D : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
    QVentrix *v = nullptr;
    PlaneOpp *m_popp = nullptr;

    // Asks for a repaint, lets the event loop deliver it, then reads the pixels back. Because
    // events are processed here, a modal dialog may open inside this call; streamlinesAndCancel()
    // installs its handler beforehand for that reason.
    QImage frame()
    {
        m_frame->threeDWidget->update();
        QCoreApplication::processEvents();
        const QImage img = m_frame->threeDWidget->grabFramebuffer();
        const QByteArray dir = qgetenv("PLUMO_VIEW3D_SHOTS");
        // The counter rises only when the variable names a folder, so the first picture is
        // window_1.png and the numbers run on through all the tests.
        if (!dir.isEmpty()) img.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString("window_%1.png").arg(++m_shot)));
        return img;
    }
    int m_shot = 0;
    // The colour bar's middle level, in pixels of the view.
    QPoint barMiddle() const
    {
        const ThreeDWidget *w = m_frame->threeDWidget;
        const LegendLayout L = CpLegendLayout(w->width(), w->height());
        const double side = std::max(w->width(), w->height());
        const double x = 0.96 * L.k, y = L.level(10);
        // Legend coordinates have their origin at the view's centre, and the longer side spans -1
        // to 1. In a 1000 by 600 view, x = 0.5 and y = 0.2 give 500 + 250 = 750 and 300 - 100 =
        // 200; y is subtracted because pixel rows count downwards.
        return QPoint(int(w->width() / 2.0 + x * side / 2.0), int(w->height() / 2.0 - y * side / 2.0));
    }
    void click(QAbstractButton *b)
    {
        // QVERIFY leaves only this helper: a disabled button is recorded as a failure, but the
        // calling test carries on with its next line.
        QVERIFY(b->isEnabled());
        // On the box's indicator: a check box answers only over its indicator and label.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The path applies only to QSettings objects created later, so it has to be set before the
        // main window exists.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        m_frame = MainFrame::self();
        // A fixed size keeps the hard-coded mouse positions and the pixel-count thresholds of the
        // tests below meaningful.
        m_frame->resize(1400, 950);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        v = m_frame->pVentrix;

        Project *project = m_frame->GetProject();
        auto *body = new Body;
        body->name = "Pod";
        project->InsertBody(body);
        auto *plane = new Plane;
        plane->PlaneName = "Glider";
        plane->SetBody(body);
        plane->HasBody = plane->HasElevator = plane->HasFin = true;
        // Three parallel lists: entry i of the masses, positions and tags describes one mass, so
        // "servo L" is 0.05 at y = 0.6. The plane's own lists below pair up in the same way and
        // must stay equally long.
        plane->MainWing.pointMasses = {0.05, 0.05};
        plane->MainWing.pointMassPositions = {Vector3d(0.05, 0.6, 0.0), Vector3d(0.05, -0.6, 0.0)};
        plane->MainWing.pointMassTags = {"servo L", "servo R"};
        plane->MassValues = {0.2};
        plane->MassPositions = {Vector3d(-0.1, 0.0, 0.0)};
        plane->MassTags = {"battery"};
        project->InsertPlane(plane);
        auto *polar = new WPolar;
        polar->ufoName = "Glider";
        polar->polarName = "T1 VLM";
        polar->analysisMethod = WPolar::VLM;
        polar->refArea = plane->MainWing.planformArea;
        polar->refSpan = plane->MainWing.planformSpan;
        polar->refChord = plane->MainWing.MAC;
        project->InsertWPolar(polar);

        m_frame->OnVentrix();
        showView(*v, QVentrix::View3D);
        v->SelectUFO("Glider", false);
        // The mesh must be there and not empty, since the operating point below takes its panel
        // count from it.
        QVERIFY(v->selection().plane() && v->panelMesh() && v->panelMesh()->matSize > 0);

        // The point is filled in by hand rather than solved. Its plane and polar names repeat
        // those inserted above, and its angle of 2.0 is the one SelectPOpp() asks for further
        // down.
        m_popp = new PlaneOpp;
        m_popp->PlaneName = "Glider";
        m_popp->PolarName = "T1 VLM";
        m_popp->Alpha = 2.0;
        m_popp->QInf = 12.0;
        m_popp->PanelCount = v->panelMesh()->matSize;
        // Gives a smooth wave between -1.4 and -0.2 that repeats about every 314 panels: panel 0
        // gets -0.8, panel 79 close to -0.2.
        for (int i = 0; i < m_popp->PanelCount; ++i) m_popp->Cp[i] = float(-0.8 + 0.6 * std::sin(0.02 * i));
        for (int k = 0; k < 4; ++k) {
            WOpp &o = m_popp->WingOpp[k];
            o.Method = AnalysisMethod::VLM;
            o.Alpha = 2.0;
            o.QInf = 12.0;
            o.CL = 0.4;
            o.GCm = -0.05;
            o.PanelCount = m_popp->PanelCount;
            m_popp->HasWing[k] = true;
        }
        project->AddPOpp(m_popp);
        QVERIFY(v->SelectPOpp(false, 2.0));
        QVERIFY(v->selection().wopp());
        m_frame->SelectCentralPage();
        v->UpdateControls();
        // The OpenGL view becomes valid only once its context has been set up, which can come
        // after the window is exposed; no frame can be grabbed before that.
        QTRY_VERIFY(m_frame->threeDWidget->isValid());
        QCoreApplication::processEvents();
    }
    void cleanupTestCase()
    {
        delete m_frame;
        delete MainFrame::self();
    }

    void viewFits()
    {
        QTRY_VERIFY(v->ModelScaleSet());
        // The expected scale is rounded to single precision first. A span of 2 gives 0.75 exactly,
        // but for a span such as 2.2 the unrounded quotient would differ by more than QCOMPARE's
        // tolerance for doubles.
        QCOMPARE(v->ModelScale(), double(float(1.5 / v->selection().wing()->planformSpan)));
    }

    void cpAndPanelForces()
    {
        changeDisplay(*v, [&](VentrixDisplay &d) { d.bAutoCpScale = false; d.LegendMin = -1.0; d.LegendMax = 1.0; });
        click(v->findChild<QCheckBox *>("cpCheck"));
        // Ticking "Cp" must also untick the surfaces, in the display state as well as in the box.
        // "Panel Forces" displaces "Cp" in the same way below, which is why the test ends by
        // ticking the surfaces again.
        QVERIFY(v->display().b3DCp && !v->display().bSurfaces && !v->findChild<QCheckBox *>("surfacesCheck")->isChecked());
        QImage img = frame();
        QVERIFY(near(img.pixelColor(barMiddle()), QColor::fromRgbF(GetRed(0.5), GetGreen(0.5), GetBlue(0.5)), 5));
        click(v->findChild<QCheckBox *>("panelForceCheck"));
        QVERIFY(v->display().bPanelForce && !v->display().b3DCp && !v->findChild<QCheckBox *>("cpCheck")->isChecked());
        img = frame();
        // The force legend keeps the bar.
        QVERIFY(!near(img.pixelColor(barMiddle()), m_frame->backgroundColor, 0));
        click(v->findChild<QCheckBox *>("panelForceCheck"));
        click(v->findChild<QCheckBox *>("surfacesCheck"));
        QVERIFY(v->display().bSurfaces && !v->display().b3DCp);
    }

    void masses()
    {
        click(v->findChild<QCheckBox *>("massesCheck"));
        QVERIFY(v->display().bShowMasses);
        // No pixel is examined here; the frame only makes the drawing code run with the masses
        // shown.
        frame();
        click(v->findChild<QCheckBox *>("massesCheck"));
        QVERIFY(!v->display().bShowMasses);
    }

    void streamlinesAndCancel()
    {
        click(v->findChild<QCheckBox *>("streamCheck"));
        QVERIFY(v->display().bStream);
        // The wait keeps the event loop turning until the flag drops, which tells that the lines
        // have been rebuilt.
        QTRY_VERIFY_WITH_TIMEOUT(!v->Stale().bResetglStream, 20000);
        // Zero strengths: the lines leave the trailing edges with the free stream.
        const QImage img = frame();
        const QColor line = v->display().StreamLines.color;
        // Every second pixel is sampled in both directions, a quarter of the image, so the 100
        // hits asked for stand for roughly 400 pixels of line colour.
        int linePixels = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) linePixels += near(img.pixelColor(x, y), line, 8);
        QVERIFY2(linePixels > 100, qPrintable(QString::number(linePixels)));

        // The largest count typed in the scales panel and applied.
        GL3DScales *scales = m_frame->gl3dScales;
        scales->InitDialog();
        scales->nxEdit->SetValue(StreamlineParams::MaxNX);
        scales->OnApply();
        QVERIFY(v->Stale().bResetglStream);
        bool cancelled = false;
        // Has to be installed before frame(), because the progress dialog may block inside that
        // call. The handler lets events run for 150 ms before it cancels, and the flag proves that
        // the dialog really appeared.
        onNextModal([&](QWidget *w) {
            if (auto *dlg = qobject_cast<ProgressDlg *>(w)) {
                QTest::qWait(150);
                dlg->OnCancel();
                cancelled = true;
            }
        });
        frame();
        QTRY_VERIFY_WITH_TIMEOUT(!v->display().bStream, 20000);
        QVERIFY(cancelled);
        QVERIFY(!v->findChild<QCheckBox *>("streamCheck")->isChecked());
        // Cancelling switches the display off but leaves the lines marked stale, so an unfinished
        // set is not taken for a complete one.
        QVERIFY(v->Stale().bResetglStream);
        // Brings the count down from the maximum, so that a later streamline calculation in this
        // run does not inherit it.
        m_frame->gl3dScales->stream.NX = 30;
    }

    void surfaceVelocities()
    {
        click(v->findChild<QCheckBox *>("surfSpeedCheck"));
        QVERIFY(v->display().bSpeeds);
        QTRY_VERIFY_WITH_TIMEOUT(!v->Stale().bResetglSurfSpeeds, 20000);
        const QImage img = frame();
        int arrowPixels = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) arrowPixels += near(img.pixelColor(x, y), v->display().Wake.color, 8);
        QVERIFY2(arrowPixels > 100, qPrintable(QString::number(arrowPixels)));
        click(v->findChild<QCheckBox *>("surfSpeedCheck"));
        QVERIFY(!v->display().bSpeeds);
    }

    void viewButtons()
    {
        // Buttons and actions are listed in the same order; the inner loop relies on it to check
        // that the clicked view's action is checked and the other three are not.
        QToolButton *buttons[4] = {v->findChild<QToolButton *>("xViewButton"), v->findChild<QToolButton *>("yViewButton"), v->findChild<QToolButton *>("zViewButton"), v->findChild<QToolButton *>("isoViewButton")};
        QAction *acts[4] = {v->findChild<QAction *>("xViewAct"), v->findChild<QAction *>("yViewAct"), v->findChild<QAction *>("zViewAct"), v->findChild<QAction *>("isoViewAct")};
        for (int i = 0; i < 4; ++i) {
            click(buttons[i]);
            for (int j = 0; j < 4; ++j) QCOMPARE(acts[j]->isChecked(), i == j);
            frame();
        }
        // Top: model y to the right.
        click(v->findChild<QToolButton *>("zViewButton"));
        // Read column by column, element 4 is the first entry of the second column: the share of
        // model y that goes to the screen's x. A value of 1 means y points fully to the right.
        QVERIFY(std::fabs(v->ArcBallState().Rotation[4] - 1.0f) < 1e-6);
    }

    void resetClipAndPickCenter()
    {
        // The model dragged aside and zoomed with the wheel, then put back.
        ThreeDWidget *w = m_frame->threeDWidget;
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(300, 300));
        // The event is built by hand so that it carries the left button as held. It moves 60
        // pixels right and 30 down from the press.
        QMouseEvent drag(QEvent::MouseMove, QPointF(360, 330), w->mapToGlobal(QPointF(360, 330)), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &drag);
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(360, 330));
        QWheelEvent wheel(QPointF(300, 300), w->mapToGlobal(QPointF(300, 300)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &wheel);
        QVERIFY(v->ModelOffset().VAbs() > 0.0);
        QVERIFY(v->ModelScale() != double(float(1.5 / v->selection().wing()->planformSpan)));
        click(v->findChild<QPushButton *>("reset3DButton"));
        // The offset has to be exactly zero: QCOMPARE's tolerance is relative and allows no
        // deviation from 0.
        QCOMPARE(v->ModelOffset().VAbs(), 0.0);
        QCOMPARE(v->ModelScale(), double(float(1.5 / v->selection().wing()->planformSpan)));

        // Pressing, moving and releasing imitates a drag, so the slider emits its pressed, moved
        // and released signals. Position 0 must give a clip plane of 0 and position 300 one beyond
        // 5, where it stays for the later tests.
        v->findChild<QSlider *>("clipSlider")->setSliderDown(true);
        v->findChild<QSlider *>("clipSlider")->setSliderPosition(0);
        v->findChild<QSlider *>("clipSlider")->setSliderDown(false);
        QCOMPARE(v->ClipPlane(), 0.0);
        frame();
        v->findChild<QSlider *>("clipSlider")->setSliderDown(true);
        v->findChild<QSlider *>("clipSlider")->setSliderPosition(300);
        v->findChild<QSlider *>("clipSlider")->setSliderDown(false);
        QVERIFY(v->ClipPlane() > 5.0);

        click(v->findChild<QPushButton *>("pickCenterButton"));
        QVERIFY(v->PicksCentre());
        click(v->findChild<QPushButton *>("pickCenterButton"));
        QVERIFY(!v->PicksCentre());
    }

    void scalesDock()
    {
        QVERIFY(!m_frame->scalesDock->isVisible());
        m_frame->pVentrix->findChild<QAction *>("w3DScalesAct")->trigger();
        QVERIFY(m_frame->scalesDock->isVisible());
        QVERIFY(m_frame->pVentrix->findChild<QAction *>("w3DScalesAct")->isChecked());
        GL3DScales *s = m_frame->gl3dScales;
        // Draws once to clear the lift flag, so that the check after the slider move cannot pass
        // on a leftover mark.
        frame();
        QVERIFY(!v->Stale().bResetglLift);
        int painted = v->PaintCount();
        s->liftSlider->setSliderDown(true);
        s->liftSlider->setSliderPosition(100);
        s->liftSlider->setSliderDown(false);
        QCOMPARE(v->display().LiftScale, 10.0);
        // Either marked for the next frame or already drawn anew by the immediate repaint.
        QVERIFY(v->Stale().bResetglLift || v->PaintCount() > painted);
        frame();
        QVERIFY(!v->Stale().bResetglLift);
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!m_frame->scalesDock->isVisible());
    }

    void stylesDialog()
    {
        frame();
        QVERIFY(!v->Stale().bResetglGeom);
        const int painted = v->PaintCount();
        // Installed before the trigger, since the action may not return until the dialog closes.
        // The dialog is accepted with nothing edited, and even so the geometry and the results
        // must be redrawn.
        onNextModal([](QWidget *w) {
            if (auto *d = qobject_cast<QDialog *>(w)) d->accept();
        });
        m_frame->pVentrix->findChild<QAction *>("w3DPrefsAct")->trigger();
        QVERIFY((v->Stale().bResetglGeom && v->Stale().bResetglOpp) || v->PaintCount() > painted);
    }

    // "Enable 3D transparency": the skins blend with their colours' alpha when it is on and are
    // opaque when it is off, so a see-through wing draws differently with the two.
    void transparencyOption()
    {
        const bool was = m_frame->transparency;
        const bool cp = v->display().bShowCp;
        changeDisplay(*v, [&](VentrixDisplay &d) { d.bShowCp = false; });
        // The colours as the editors give them, through the project: the views follow.
        const auto setAlpha = [this](int alpha) {
            Project &project = *m_frame->GetProject();
            project.Edit(v->selection().plane(), [alpha](Plane &p) {
                for (Wing *w : {&p.MainWing, &p.Elevator, &p.Fin}) w->color.setAlpha(alpha);
            });
            // The body is a separate project object, not part of the plane's edit above, so its
            // colour needs an edit of its own.
            project.Edit(v->CurrentBody(), [alpha](Body &b) { b.color.setAlpha(alpha); });
        };
        setAlpha(60);
        QImage shots[2];
        for (int k = 0; k < 2; ++k) {
            m_frame->transparency = k == 0;
            QCOMPARE(m_frame->Transparency(), k == 0);
            v->InvalidateSkins(); // as the window does when the option changes
            // The conversion drops the alpha channel, so the two shots can differ only in the
            // colours seen.
            shots[k] = frame().convertToFormat(QImage::Format_RGB32);
        }
        QVERIFY(shots[0] != shots[1]);
        m_frame->transparency = was;
        changeDisplay(*v, [&](VentrixDisplay &d) { d.bShowCp = cp; });
        setAlpha(255);
        v->InvalidateSkins();
        frame();
    }

    void savedImageIsTheFrameBuffer()
    {
        const QString path = m_dir.filePath("view.png");
        // Answers in place of the file dialog and also picks the PNG filter, a lossless format,
        // without which the pixel comparison below could not hold. It captures the local path by
        // reference and so is cleared before the test ends.
        m_frame->fileNameAsker = [&](bool, const QString &, const QString &, const QString &, QString *filter) {
            if (filter) *filter = "Portable Network Graphics (*.png)";
            return path;
        };
        const QImage expected = frame();
        m_frame->saveViewToImageFileAct->trigger();
        m_frame->fileNameAsker = nullptr;
        const QImage saved(path);
        QVERIFY(!saved.isNull());
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    }

    void liftingLinePointHasNoPanelResults()
    {
        for (WOpp &o : m_popp->WingOpp) o.Method = AnalysisMethod::LLT;
        v->UpdateControls();
        QVERIFY(!v->findChild<QCheckBox *>("cpCheck")->isEnabled());
        QVERIFY(!v->findChild<QCheckBox *>("panelForceCheck")->isEnabled());
        QVERIFY(!v->findChild<QCheckBox *>("streamCheck")->isEnabled());
        // The box is disabled, so the flag is set directly. Even then the bar's middle must show
        // the plain background, which means that no legend was drawn for a lifting-line point.
        changeDisplay(*v, [&](VentrixDisplay &d) { d.b3DCp = true; });
        const QImage img = frame();
        QVERIFY(near(img.pixelColor(barMiddle()), m_frame->backgroundColor, 0));
        changeDisplay(*v, [&](VentrixDisplay &d) { d.b3DCp = false; });
        for (WOpp &o : m_popp->WingOpp) o.Method = AnalysisMethod::VLM;
    }
};

QTEST_MAIN(TestScene3D)
#include "test_scene3d.moc"

// The body editor's costs: one recorded edit and one undo on a body of 61 frames of 41 points
// (two whole-body copies each), then, on a 47 x 37 NURBS body, the time to build the view's
// lists and the frame time of a redraw with the GL widget at 1280 x 800, each rendered through
// grabFramebuffer (so the times include reading the pixels back). Prints medians.

#include "editors/GL3dBodyDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Takes its samples by value, so sorting leaves the caller's order alone. An even count gives the
// upper of the two middle values: 60 samples give index 30, the 31st smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Both counts must be at least 2, since the spacings divide by frames - 1 and points - 1.
void MakeBody(Body &body, int frames, int points)
{
    body.splineSurface.ClearFrames();
    for (int i = 0; i < frames; ++i) {
        const double x = double(i) / (frames - 1);
        // The half step keeps the sine above zero at both ends: with 61 frames the radius is about
        // 0.022 at the first and 0.10 at i = 30.
        const double r = 0.02 + 0.08 * std::sin(3.14159265358979 * (i + 0.5) / frames);
        auto *f = new Frame(0);
        f->SetXPosition(x);
        for (int j = 0; j < points; ++j) {
            // Runs from 0 to pi, so a frame is a half section on the y >= 0 side, from z = r down
            // to z = -r.
            const double a = 3.14159265358979 * j / (points - 1);
            f->AppendPoint(Vector3d(x, 0.7 * r * std::sin(a), r * std::cos(a)));
        }
        body.splineSurface.frames.append(f);
    }
    body.SetKnots();
}

} // namespace

class BodyEditorBench
{
public:
    static int run()
    {
        {
            Body body;
            MakeBody(body, 61, 41);
            BodyUndoStack stack;
            std::vector<double> edit, undo;
            for (int k = 0; k < 60; ++k) {
                QElapsedTimer t;
                t.start();
                stack.Record(body);
                // The change follows Record, so the stack gets the body as it was before it; the
                // time covers both.
                body.GetFrame(1)->points[3].y += 1e-4;
                edit.push_back(t.nsecsElapsed() / 1e6);
                // One undo after each third edit gives 20 undo samples for 60 edits, with
                // something recorded before each.
                if (k % 3 == 2) {
                    t.restart();
                    stack.Undo(body);
                    undo.push_back(t.nsecsElapsed() / 1e6);
                }
            }
            std::printf("61 x 41 body: recorded edit %.3f ms, undo %.3f ms (medians)\n", median(edit),
                        median(undo));
        }

        Body body;
        MakeBody(body, 20, 12);
        body.bodyType = Body::NURBS;
        GL3dBodyDlg dlg;
        dlg.InitDialog(&body);
        dlg.resize(1300, 1230);
        dlg.show();
        QElapsedTimer wait;
        wait.start();
        // The window is exposed through the event loop, so events must be pumped while waiting.
        // After 5 s the run goes on regardless.
        while ((!dlg.windowHandle() || !dlg.windowHandle()->isExposed()) && wait.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        std::printf("GL view %d x %d\n", dlg.m_3dWidget.width(), dlg.m_3dWidget.height());
        std::vector<double> build, frame;
        for (int k = 0; k < 10; ++k) {
            // Set again on each pass, so that no sample merely redraws existing lists.
            dlg.m_bResetglBody = dlg.m_bResetglBody2D = true;
            QElapsedTimer t;
            t.start();
            dlg.m_3dWidget.grabFramebuffer();
            build.push_back(t.nsecsElapsed() / 1e6);
        }
        for (int k = 0; k < 60; ++k) {
            // A unit quaternion for any k: the half angle 0.01 k turns the view by 0.02 k rad,
            // 1.18 rad at k = 59.
            dlg.m_ArcBall.SetQuat(std::cos(0.01 * k), std::sin(0.01 * k), 0, 0);
            QElapsedTimer t;
            t.start();
            dlg.m_3dWidget.grabFramebuffer();
            frame.push_back(t.nsecsElapsed() / 1e6);
        }
        // The same with the tick scales and the arcball sphere, drawn at every paint.
        dlg.m_pGridDlg->showScales = true;
        dlg.m_bArcball = true;
        std::vector<double> busy;
        for (int k = 0; k < 60; ++k) {
            // Same angles as above, so the two medians differ by the added drawing.
            dlg.m_ArcBall.SetQuat(std::cos(0.01 * k), std::sin(0.01 * k), 0, 0);
            QElapsedTimer t;
            t.start();
            dlg.m_3dWidget.grabFramebuffer();
            busy.push_back(t.nsecsElapsed() / 1e6);
        }
        QFile load(QStringLiteral("/proc/loadavg"));
        // Where /proc/loadavg cannot be opened, the load prints as "?".
        const QString avg = load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll()).trimmed() : "?";
        std::printf("47 x 37 NURBS body: lists built and drawn %.1f ms, redraw %.1f ms (%.0f frames/s); load %s\n",
                    median(build), median(frame), 1000.0 / std::max(1e-3, median(frame)), qPrintable(avg));
        std::printf("with scales and arcball: redraw %.1f ms (%.0f frames/s)\n", median(busy),
                    1000.0 / std::max(1e-3, median(busy)));
        return 0;
    }
};

int main(int argc, char **argv)
{
    // Must precede the creation of the GL widgets, which take the default format when constructed.
    QSurfaceFormat::setDefaultFormat(ThreeDWidget::compatibilityFormat());
    QApplication app(argc, argv);
    return BodyEditorBench::run();
}

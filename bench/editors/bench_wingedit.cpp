// The wing editor on a 30-section wing of 2500 VLM panels: the time of a cell edit read back
// (OnCellChanged), of the lists built in the paint, and of a redraw at 1280 × 800 while the
// arcball turns. Prints medians and the machine's load.

#include "plane/WingTestFoils.h"

#include "editors/GL3dWingDlg.h"
#include "plane/Wing.h"
#include "plane/WingEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QOpenGLFunctions_1_1>
#include <QStandardItemModel>
#include <QSurfaceFormat>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

QString load()
{
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString("?");
}

// Times the two halves of each paint.
class TimedEditor : public GL3dWingDlg
{
public:
    std::vector<double> buildMs, frameMs;
    void GLDraw(ThreeDWidget *view) override
    {
        QElapsedTimer t;
        t.start();
        const bool rebuilding = bResetglWing;
        BuildViewLists(view);
        view->gl()->glFinish();
        if (rebuilding) buildMs.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        RenderView(view);
        view->gl()->glFinish();
        frameMs.push_back(t.nsecsElapsed() / 1e6);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QSurfaceFormat::setDefaultFormat(ThreeDWidget::compatibilityFormat());
    QApplication app(argc, argv);
    TestFoils foils;
    QList<Foil *> foilList = {foils.Add("NACA 2412")};

    // 29 segments of 10 chordwise panels, 125 spanwise on each half: 2500 VLM panels.
    Wing wing;
    while (wing.SectionCount() > 0) wing.RemoveSection(0);
    for (int i = 0; i < 30; ++i)
        wing.AppendSectionValues(0.25 - 0.004 * i, -0.05 * i, 0.05 * i, 2.0, 0.003 * i, 10, i < 9 ? 5 : 4, 1, 1,
                                 "NACA 2412", "NACA 2412");
    wing.name = "Bench";

    TimedEditor dlg;
    dlg.foils = &foilList;
    dlg.InitDialog(&wing);
    std::printf("sections %d, VLM panels %d\n", wing.SectionCount(), dlg.VLMPanelTotal());

    std::vector<double> editMs;
    QStandardItemModel *model = dlg.m_pWingModel;
    for (int k = 0; k < 60; ++k) {
        model->setData(model->index(15, WingEdit::ColChord), 0.18 + 0.0001 * k);
        QElapsedTimer t;
        t.start();
        dlg.OnCellChanged();
        editMs.push_back(t.nsecsElapsed() / 1e6);
    }

    // The editor's paint in a view of its own at 1280 x 800.
    ThreeDWidget view;
    view.setOwner(&dlg, ThreeDOwner::WingEditor);
    view.resize(1280, 800);
    view.show();
    QElapsedTimer waiting;
    waiting.start();
    while (!(view.windowHandle() && view.windowHandle()->isExposed()) && waiting.elapsed() < 5000)
        app.processEvents();
    dlg.m_ArcBall.pView = &view;
    dlg.ResetView();
    for (int k = 0; k < 5; ++k) {
        dlg.bResetglWing = true;
        view.repaint();
    }
    dlg.frameMs.clear();
    QElapsedTimer wall;
    wall.start();
    const int frames = 60;
    for (int k = 0; k < frames; ++k) {
        dlg.m_ArcBall.Click(640, 400);
        dlg.m_ArcBall.Drag(640 + 4 * k, 400);
        view.repaint();
        app.processEvents();
    }
    const double seconds = wall.nsecsElapsed() / 1e9;

    std::printf("OnCellChanged: median %.2f ms over %zu edits\n", median(editMs), editMs.size());
    std::printf("lists built: median %.1f ms over %zu builds\n", median(dlg.buildMs), dlg.buildMs.size());
    std::printf("redraw at %dx%d: median %.2f ms in the paint, %.1f frames/s on the wall clock\n", view.width(),
                view.height(), median(dlg.frameMs), frames / seconds);
    // Which lists the redraw time goes to.
    for (int pass = 0; pass < 2; ++pass) {
        dlg.m_bSurfaces = pass == 0;
        dlg.m_bVLMPanels = pass == 1;
        dlg.frameMs.clear();
        for (int k = 0; k < 30; ++k) {
            view.repaint();
            app.processEvents();
        }
        std::printf("  %s only: median %.2f ms in the paint\n", pass == 0 ? "surfaces" : "mesh", median(dlg.frameMs));
    }
    std::printf("load: %s\n", qPrintable(load()));
    return 0;
}

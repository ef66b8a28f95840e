#pragma once
// The plane module's state set as a user sets it: its display or run settings as a settings
// dialog changes them (the module's copy taken, edited and given back), and its views, graph
// layouts and current graph by its actions, keys and mouse.

#include "planemodule/QVentrix.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>

template <class Edit>
void changeDisplay(QVentrix &module, Edit edit)
{
    VentrixDisplay display = module.display();
    edit(display);
    module.SetDisplay(display);
}

template <class Edit>
void changeRunSettings(QVentrix &module, Edit edit)
{
    VentrixRunSettings settings = module.runSettings();
    edit(settings);
    module.SetRunSettings(settings);
}

// A view shown as the user shows it: its action (view menu, tool bar) when the window has given the
// module its actions, else the command the action runs. The 3-D mode of the stability view is the
// stability panel's command.
inline void showView(QVentrix &module, int view, int stabView = QVentrix::TimeResponse)
{
    const char *action = nullptr;
    void (QVentrix::*command)() = nullptr;
    switch (view) {
    case QVentrix::OppView: action = "wOppViewAct"; command = &QVentrix::OnWOpps; break;
    case QVentrix::PolarView: action = "wPolarViewAct"; command = &QVentrix::OnWPolars; break;
    case QVentrix::View3D: action = "w3DViewAct"; command = &QVentrix::On3DView; break;
    case QVentrix::CpView: action = "wCpViewAct"; command = &QVentrix::OnCpView; break;
    default:
        if (stabView == QVentrix::RootLocus) {
            action = "wRootLocusAct";
            command = &QVentrix::OnRootLocusView;
        } else if (stabView == QVentrix::Mode3D) {
            command = &QVentrix::OnModalView;
        } else {
            action = "wTimeViewAct";
            command = &QVentrix::OnTimeView;
        }
    }
    QAction *act = action ? module.findChild<QAction *>(QString::fromLatin1(action)) : nullptr;
    if (act) act->trigger();
    else (module.*command)();
}

// A layout of the view on screen by its keys (the graphs menu's shortcuts): one graph (the
// index-th, which becomes the current one), the first two or all four (the current one kept).
inline void graphLayout(QVentrix &module, int count, int index = 0)
{
    const int key = count == 4 ? Qt::Key_A : count == 2 ? Qt::Key_T : Qt::Key_1 + index;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    module.keyPressEvent(&press);
}

// A right-button press on the 2-D view: the graph under the point becomes the current one (none
// when no graph is there), as before a context menu.
inline void pressRight(QVentrix &module, const QPoint &point)
{
    const QPointF at(point);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    module.mousePressEvent(&press);
}

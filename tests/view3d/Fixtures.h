#pragma once
// Stand-in owners of a 3-D view for the tests: they count what reaches them and draw what the
// test hands them.

#include "view3d/ThreeDWidget.h"

#include <QEvent>
#include <QOpenGLFunctions_1_1>

#include <functional>

class RecordingOwner : public ThreeDOwner
{
public:
    int inits = 0, draws = 0, resizes = 0, inputs = 0, menus = 0;
    QEvent::Type lastInput = QEvent::None;
    std::function<void(ThreeDWidget *)> draw;

    void GLInit(ThreeDWidget *) override { ++inits; }
    void GLDraw(ThreeDWidget *view) override
    {
        ++draws;
        if (draw) draw(view);
    }
    void GLResize(ThreeDWidget *, int, int) override { ++resizes; }
    void GLInput(ThreeDWidget *, QEvent *event) override
    {
        ++inputs;
        lastInput = event->type();
        event->accept();
    }
    bool GLContextMenu(ThreeDWidget *, QContextMenuEvent *) override
    {
        ++menus;
        return true;
    }
};

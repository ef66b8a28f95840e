#pragma once
// A line style of the 3-D views: style index, width in pixels and colour.

#include <QColor>

struct LineStyle3D
{
    int style = 0;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    int width = 1;  // pixels
    QColor color;
};

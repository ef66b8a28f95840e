#pragma once
// Stand-ins for the toolkit interfaces that Qt 6 no longer has.

#include <QRect>

namespace Platform {

// Whether the display offers OpenGL: a context can be created and made current.
bool hasOpenGL();

// The geometry of the primary screen; an empty rectangle when there is no screen.
QRect primaryScreenGeometry();

} // namespace Platform

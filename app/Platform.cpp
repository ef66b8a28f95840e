/*
 * Probes OpenGL with a throwaway context and surface, and answers the screen query without
 * assuming that a screen exists.
 */
#include "app/Platform.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QScreen>

namespace Platform {

bool hasOpenGL()
{
    QOpenGLContext context;
    if (!context.create()) return false;
    QOffscreenSurface surface;
    // The surface takes the format the context actually got, since makeCurrent needs the two to be
    // compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid()) return false;
    const bool ok = context.makeCurrent(&surface);
    if (ok) context.doneCurrent();
    return ok;
}

QRect primaryScreenGeometry()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace Platform

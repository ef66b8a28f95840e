#pragma once
// Where a dialog reopens. Positions are those of the dialog's client area, read and set the same
// way: a window manager's frame, whose size is unknown until the window is mapped, never enters
// them, so a dialog closed and reopened comes back exactly where it was.

#include <QPoint>

class QWidget;

namespace DialogPlacement {

// The position to remember: the top-left corner of the client area.
QPoint Position(const QWidget *dialog);
// Puts the client area's top-left corner at where: now for a visible dialog, else when it is
// next shown, once its size is final.
void Restore(QWidget *dialog, const QPoint &where);

} // namespace DialogPlacement

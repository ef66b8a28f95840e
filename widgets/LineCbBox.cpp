/*
 * Paints the closed combo box as a sample of the line last given to SetLine, in place of the
 * normal combo box drawing.
 */
#include "widgets/LineCbBox.h"

#include "core/Units.h"

#include <QPaintEvent>
#include <QPainter>

LineCbBox::LineCbBox()
    : QComboBox(nullptr)
{
}

// The new line appears with the next paint event; call update() if it has to show at once.
void LineCbBox::SetLine(int style, int width, const QColor &color)
{
    m_Style = style;
    m_Width = width;
    m_Color = color;
}

void LineCbBox::paintEvent(QPaintEvent *event)
{
    // Only the sample and a rounded frame: none of the combo box's own frame, text or arrow.
    const QRect r = event->rect();
    const QColor frame = isEnabled() ? QColor(Qt::gray) : QColor(Qt::lightGray);

    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);

    QPen line(m_Color);
    line.setStyle(GetPenStyle(m_Style));
    line.setWidth(m_Width);
    painter.setPen(line);
    // Half the height: a rectangle from 0 to 29 gives y=15.
    const int y = (r.bottom() - r.top() + 1) / 2;
    painter.drawLine(r.left() + 5, y, r.right() - r.left() - 9, y);

    painter.setPen(QPen(frame));
    painter.drawRoundedRect(r.left(), r.top() + 2, r.right() - r.left(), r.bottom() - r.top() - 4,
                            5, 40, Qt::RelativeSize);
}

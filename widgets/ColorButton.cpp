/*
 * Paints the button entirely by itself, so the fill has to show its state: light grey when
 * disabled, a lighter shade while pressed.
 */
#include "widgets/ColorButton.h"

#include <QPainter>

ColorButton::ColorButton()
    : QPushButton(nullptr)
{
}

void ColorButton::SetColor(const QColor &color)
{
    m_Color = color;
    update();
}

void ColorButton::paintEvent(QPaintEvent *)
{
    const int w = width(), h = height();
    QColor fill;
    if (!isEnabled())
        fill = Qt::lightGray;
    else
        fill = isDown() ? m_Color.lighter(150) : m_Color;

    QPainter painter(this);
    painter.setBackgroundMode(Qt::TransparentMode);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(fill, Qt::SolidPattern));
    painter.drawRect(QRect(QPoint(3, 3), QPoint(w - 4, h - 4)));

    painter.setBrush(Qt::NoBrush);
    QPen outline(QColor(70, 70, 70), 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(outline);
    // The pen's right edge falls one pixel past the QRect: for w = 40 the lines lie on columns 2
    // and 37, around the fill on 3 to 36.
    painter.drawRect(QRect(QPoint(2, 2), QPoint(w - 4, h - 4)));
}

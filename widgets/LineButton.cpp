/*
 * Draws a button as a line sample in the stored style, width and colour. Each setter stores its
 * values and calls update, which schedules a paintEvent.
 */
#include "widgets/LineButton.h"

#include "core/Units.h"

#include <QPainter>

LineButton::LineButton()
    : QPushButton(nullptr)
{
}

void LineButton::SetLine(int style, int width, const QColor &color)
{
    m_Style = style;
    m_Width = width;
    m_Color = color;
    update();
}

void LineButton::SetStyle(int style)
{
    m_Style = style;
    update();
}

void LineButton::SetWidth(int width)
{
    m_Width = width;
    update();
}

void LineButton::SetColor(const QColor &color)
{
    m_Color = color;
    update();
}

void LineButton::paintEvent(QPaintEvent *)
{
    // Only the sample and a rounded frame: none of the push button's own look.
    const int w = width(), h = height();
    QColor frame;
    if (!isEnabled())
        frame = Qt::lightGray;
    else
        frame = isDown() ? Qt::darkGray : Qt::gray;

    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);

    QPen line(m_Color);
    line.setStyle(GetPenStyle(m_Style));
    line.setWidth(m_Width);
    painter.setPen(line);
    // Horizontal at mid-height: a button 100 wide and 30 high gets a line from x=5 to x=90 at
    // y=15.
    painter.drawLine(5, h / 2, w - 10, h / 2);

    painter.setPen(QPen(frame));
    // Relative radii are percentages of half the width and half the height.
    painter.drawRoundedRect(0, 2, w - 1, h - 5, 5, 40, Qt::RelativeSize);
}

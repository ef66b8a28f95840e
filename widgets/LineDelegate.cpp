/*
 * Paints a combo row as a sample line instead of text, taking pen style and width from per-row
 * arrays and one shared colour. The setters only store values and ask for no repaint, so whoever
 * owns the box must refresh it after calling them.
 */
#include "widgets/LineDelegate.h"

#include "core/Units.h"

#include <QPainter>

LineDelegate::LineDelegate(QObject *parent)
    : QAbstractItemDelegate(parent)
{
}

void LineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const int row = index.row();
    // The highlight goes down first so that the line stays visible on a selected row.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    if (row < 0 || row >= 5)
        return; // the delegate serves five rows only

    const QRect &r = option.rect;
    painter->save();
    QPen pen(m_LineColor);
    pen.setStyle(GetPenStyle(m_LineStyle[row]));
    pen.setWidth(m_LineWidth[row]);
    painter->setPen(pen);
    // Middle of the row: top 0 and bottom 14 give 0 + 15 / 2 = 7.
    const int y = r.top() + (r.bottom() - r.top() + 1) / 2;
    painter->drawLine(r.left() + 3, y, r.right() - r.left() - 5, y);
    painter->restore();
}

QSize LineDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_Size;
}

void LineDelegate::SetSize(const QSize &size)
{
    m_Size = size;
}

void LineDelegate::SetLineStyle(const int style[5])
{
    for (int i = 0; i < 5; ++i)
        m_LineStyle[i] = style[i];
}

void LineDelegate::SetLineWidth(const int width[5])
{
    for (int i = 0; i < 5; ++i)
        m_LineWidth[i] = width[i];
}

void LineDelegate::SetLineColor(const QColor &color)
{
    m_LineColor = color;
}

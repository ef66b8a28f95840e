/*
 * Paints the cells of the foil tables and handles their check boxes. paint sends each cell down
 * one of three paths, check box, line sample or text from CellText, after drawing the background.
 * editorEvent tests clicks against the same CheckRect that drawCheck paints into, writes the new
 * state to the model and then tells the owner.
 */
#include "widgets/FoilTableDelegate.h"

#include "core/Units.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>


FoilTableDelegate::FoilTableDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

// A value of 0.1234 in a percent column with two decimals gives 12.34, while column 6 or 9 would
// show 0.12. Without a precision table two decimals are used.
QString FoilTableDelegate::CellText(const QModelIndex &index) const
{
    const int column = index.column();
    const QVariant data = index.model()->data(index, Qt::DisplayRole);
    // This test also guards m_precision, which has no entries from ColumnCount on.
    if (column == 0 || column >= ColumnCount)
        return data.toString();
    if (!data.isValid() && blankEmptyCells)
        return QString();
    const double value = data.isValid() ? data.toDouble() : 0.0;
    const int decimals = m_precision ? m_precision[column] : 2;
    if (column == 5)
        return QString::number(qRound(value));
    if (column == 6 || column == 9)
        return QString::number(value, 'f', decimals);
    return QString::number(value * 100.0, 'f', decimals);
}

// The size comes from the style, so the indicator follows the platform's look. Both the painting
// and the click test depend on this rectangle; changing it in one place only would make clicks
// miss the visible box.
QRect FoilTableDelegate::CheckRect(const QStyleOptionViewItem &option) const
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect narrowed = option.rect.adjusted(margin, 0, -margin, 0);
    const QSize size = doCheck(option, option.rect, Qt::Checked).size();
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, narrowed);
}

// The rectangle passed in is ignored in favour of CheckRect, so paint can simply hand over the
// whole cell.
void FoilTableDelegate::drawCheck(QPainter *painter, const QStyleOptionViewItem &option, const QRect &,
                                  Qt::CheckState state) const
{
    QItemDelegate::drawCheck(painter, option, CheckRect(option), state);
}

void FoilTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    const int column = index.column();
    opt.displayAlignment = (column == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    drawBackground(painter, opt, index);

    // Row 0 is the spline foil, so with a FoilCount of 3 rows 0 to 3 are filled and row 4 is the
    // first one beyond. Without an owner no row counts as beyond.
    const bool beyond = owner && index.row() > owner->FoilCount();
    if (!beyond && column >= FirstCheckColumn && column <= LastCheckColumn) {
        const int state = index.model()->data(index, Qt::CheckStateRole).toInt();
        drawCheck(painter, opt, opt.rect, state ? Qt::Checked : Qt::Unchecked);
        drawFocus(painter, opt, opt.rect);
        return;
    }
    if (!beyond && column == StyleColumn && owner) {
        QColor color;
        int style = 0, width = 1;
        owner->RowLineStyle(index.row(), color, style, width);
        const QRect r = opt.rect;
        // The painter is shared with the other cells, so pen, brush and background mode are
        // restored after the sample.
        painter->save();
        painter->setBrush(Qt::NoBrush);
        painter->setBackgroundMode(Qt::TransparentMode);
        QPen pen(color);
        pen.setStyle(GetPenStyle(style));
        pen.setWidth(width);
        painter->setPen(pen);
        // Vertical middle of the cell: top 20 and bottom 39 give 20 + 20 / 2 = 30.
        const int y = r.top() + (r.bottom() - r.top() + 1) / 2;
        painter->drawLine(r.left() + 5, y, r.right() - 5, y);
        painter->setPen(QPen(Qt::gray));
        painter->drawRoundedRect(QRect(r.left(), r.top() + 2, r.right() - r.left(), r.bottom() - r.top() - 4), 5, 40);
        painter->restore();
        drawFocus(painter, opt, opt.rect);
        return;
    }
    const QString text = beyond ? QStringLiteral(" ") : (column == StyleColumn ? QString() : CellText(index));
    drawDisplay(painter, opt, opt.rect, text);
    drawFocus(painter, opt, opt.rect);
}

// Returning false leaves the event unhandled, so the view can go on with it; true means that the
// box was toggled.
bool FoilTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (index.column() < FirstCheckColumn || index.column() > LastCheckColumn)
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    const QVariant value = index.data(Qt::CheckStateRole);
    if (!value.isValid())
        return false;

    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!CheckRect(option).contains(mouse->position().toPoint()))
            return false;
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
    } else {
        return false;
    }

    // A partially checked cell becomes checked, like an unchecked one.
    const Qt::CheckState state = value.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    if (!model->setData(index, int(state), Qt::CheckStateRole))
        return false;
    // The owner is told after the model has accepted the state, so it can read the new value from
    // the index.
    if (owner)
        owner->ToggleFoilDisplayFlag(index);
    return true;
}

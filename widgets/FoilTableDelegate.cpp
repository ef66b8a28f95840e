#include "widgets/FoilTableDelegate.h"

#include <QPainter>

FoilTableDelegate::FoilTableDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

QString FoilTableDelegate::CellText(const QModelIndex &index) const
{
    const int column = index.column();
    const QVariant data = index.model()->data(index, Qt::DisplayRole);
    if (column == 0 || column >= ColumnCount)
        return data.toString();
    const double value = data.isValid() ? data.toDouble() : 0.0;
    const int decimals = m_precision ? m_precision[column] : 2;
    if (column == 5)
        return QString::number(qRound(value));
    if (column == 6 || column == 9)
        return QString::number(value, 'f', decimals);
    return QString::number(value * 100.0, 'f', decimals);
}

void FoilTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    opt.displayAlignment =
        (index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    drawBackground(painter, opt, index);
    drawDisplay(painter, opt, opt.rect, CellText(index));
    drawFocus(painter, opt, opt.rect);
}

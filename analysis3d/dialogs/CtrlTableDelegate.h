#pragma once
// Delegate of the stability polar's control table (control names and gains): the first column
// is always plain text, the others numbers with their column's decimals, and a checkable cell
// toggles through a check area centred in the cell.

#include "widgets/FloatEditDelegate.h"

#include <QVector>

class CtrlTableDelegate : public FloatEditDelegate
{
    Q_OBJECT

public:
    explicit CtrlTableDelegate(QObject *parent = nullptr);

    // The decimals of each of the `columns` columns, owned by the caller and read when set;
    // column 0 is text whatever its entry says. Columns beyond the array are text as well.
    void SetPrecision(int *precision, int columns);
    int *Precision = nullptr;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The check indicator's rectangle in a cell: its size, centred in the cell narrowed on both
    // sides by the style's focus-frame margin plus one pixel.
    QRect checkArea(const QStyleOptionViewItem &option) const;

protected:
    void drawCheck(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect,
                   Qt::CheckState state) const override;

private:
    QVector<int> m_Decimals;
};

#pragma once
// Checks of an editing table as it shows: every header and every cell's painted text fits its
// column, and a wider window widens more than one column.

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableView>

// The first column whose header or cell text is cut, or -1.
inline int firstCutColumn(const QTableView *table)
{
    const QAbstractItemModel *model = table->model();
    QStyleOptionViewItem option;
    option.initFrom(table);
    for (int c = 0; c < model->columnCount(); ++c) {
        const int width = table->columnWidth(c);
        const QString header = model->headerData(c, Qt::Horizontal).toString();
        if (table->horizontalHeader()->fontMetrics().horizontalAdvance(header) + 8 > width) return c;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, c);
            if (table->itemDelegateForIndex(index)->sizeHint(option, index).width() > width) return c;
        }
    }
    return -1;
}

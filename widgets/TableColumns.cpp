#include "widgets/TableColumns.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>
#include <vector>

void FitColumns(QTableView *table)
{
    if (!table || !table->model()) return;
    QHeaderView *header = table->horizontalHeader();
    const int n = table->model()->columnCount();
    if (n <= 0) return;
    std::vector<int> need(size_t(n), 0);
    long long total = 0;
    QStyleOptionViewItem option;
    option.initFrom(table);
    const QAbstractItemModel *model = table->model();
    int last = -1; // the last column shown takes what rounding leaves over
    for (int c = 0; c < n; ++c) {
        if (table->isColumnHidden(c)) continue; // a hidden column needs no room
        last = c;
        int cells = 0;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, c);
            if (QAbstractItemDelegate *delegate = table->itemDelegateForIndex(index))
                cells = std::max(cells, delegate->sizeHint(option, index).width());
        }
        // A little room beside the text, as the editors need it.
        need[size_t(c)] = std::max(cells, header->sectionSizeHint(c)) + 6;
        total += need[size_t(c)];
    }
    const int available = table->viewport()->width();
    const double scale = total > 0 && available > total ? double(available) / double(total) : 1.0;
    int used = 0;
    for (int c = 0; c < n; ++c) {
        if (table->isColumnHidden(c)) continue;
        int w = int(need[size_t(c)] * scale);
        if (c == last && scale > 1.0) w = std::max(need[size_t(c)], available - used);
        table->setColumnWidth(c, w);
        used += w;
    }
}

namespace {

class ColumnFitter : public QObject
{
public:
    explicit ColumnFitter(QTableView *table) : QObject(table), m_table(table) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a change of the view's width refits: the widths set here may show or hide a scroll
        // bar, whose own resize must not start another round.
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && m_table && !m_fitting
            && m_table->viewport()->width() != m_width)
            Fit();
        return QObject::eventFilter(watched, event);
    }

    void Fit()
    {
        if (!m_table || m_fitting) return;
        m_fitting = true;
        FitColumns(m_table);
        m_width = m_table->viewport()->width();
        m_fitting = false;
    }

    // Follows the table's current model: a table given a new model is refitted by its changes.
    void Watch(QAbstractItemModel *model)
    {
        if (model == m_model) return;
        if (m_model) m_model->disconnect(this);
        m_model = model;
        if (!model) return;
        const auto refit = [this] { Fit(); };
        connect(model, &QAbstractItemModel::dataChanged, this, refit);
        connect(model, &QAbstractItemModel::rowsInserted, this, refit);
        connect(model, &QAbstractItemModel::modelReset, this, refit);
        connect(model, &QAbstractItemModel::headerDataChanged, this, refit);
    }

private:
    QPointer<QTableView> m_table;
    QPointer<QAbstractItemModel> m_model;
    bool m_fitting = false;
    int m_width = -1;
};

} // namespace

void KeepColumnsFitted(QTableView *table)
{
    if (!table) return;
    // The fitter has no meta-object of its own: it is found by its name, then checked.
    ColumnFitter *fitter = nullptr;
    for (QObject *child : table->children())
        if (child->objectName() == QLatin1String("columnFitter"))
            if ((fitter = dynamic_cast<ColumnFitter *>(child))) break;
    if (!fitter) {
        table->horizontalHeader()->setStretchLastSection(false);
        fitter = new ColumnFitter(table);
        fitter->setObjectName(QStringLiteral("columnFitter"));
        table->viewport()->installEventFilter(fitter);
        table->installEventFilter(fitter);
    }
    fitter->Watch(table->model());
    fitter->Fit();
}

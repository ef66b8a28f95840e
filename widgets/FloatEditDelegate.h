#pragma once
// Item delegate of the numeric tables: each column is numeric, with its own number of decimals,
// or plain text. Numeric cells are edited with a FloatEdit and painted right-aligned with the
// column's decimals; text cells are edited with a line edit and painted left-aligned.

#include <QItemDelegate>

class FloatEditDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit FloatEditDelegate(QObject *parent = nullptr);

    // One entry per model column, owned by the caller and kept alive while the delegate is in use:
    // 0 or more is the number of decimals of a numeric column, a negative entry a text column.
    // With columns >= 0 the array is known to hold that many entries, and any column beyond them is
    // a text column; with the default the array must cover every column of the model.
    void SetPrecision(int *precision, int columns = -1);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // As wide as the text painted, with its decimals.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    // Decimals of the column, or -1 for a text column.
    int decimals(int column) const;
    QString shownText(const QModelIndex &index) const;

    int *m_Precision = nullptr;
    int m_Columns = -1;
};

#pragma once
// Item delegate of the foil tables: paints the name, the geometry in percent of the chord, the
// point count and the flap settings, each column with its own decimals. The cells are
// read-only: it creates no editor.

#include <QItemDelegate>

class FoilTableDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    static constexpr int ColumnCount = 12;

    explicit FoilTableDelegate(QObject *parent = nullptr);

    // One entry per column 0..ColumnCount-1, owned by the caller and kept alive while in use.
    void SetPrecision(const int *precision) { m_precision = precision; }

    // The text a cell shows: column 0 as it stands, 5 as an integer, 6 and 9 with their
    // decimals, the other columns up to 11 as percent (the value times 100). A cell without a
    // value shows 0.
    QString CellText(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return nullptr;
    }

private:
    const int *m_precision = nullptr;
};

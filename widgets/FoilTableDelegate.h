#pragma once
// Item delegate of the foil tables: paints the name, the geometry in percent of the chord, the
// point count and the flap settings, each column with its own decimals. The cells are
// read-only: it creates no editor. In the foil design module's table it also draws the display
// check boxes of columns 12 to 14, toggled by a click on the indicator or by Space, and the line
// style sample of column 15.

#include <QItemDelegate>

class QAbstractItemView;

// What the delegate asks of the module whose table has the display columns.
class FoilTableOwner
{
public:
    virtual ~FoilTableOwner() = default;
    // Rows 1..FoilCount() show foils; rows beyond show nothing.
    virtual int FoilCount() const = 0;
    // The line style of the object of a row (row 0: the spline foil).
    virtual void RowLineStyle(int row, QColor &color, int &style, int &width) const = 0;
    // A check cell was toggled in the model.
    virtual void ToggleFoilDisplayFlag(const QModelIndex &index) = 0;
};

class FoilTableDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    static constexpr int ColumnCount = 12;
    static constexpr int FirstCheckColumn = 12, LastCheckColumn = 14, StyleColumn = 15;

    // The foil design module whose table this delegate paints, set by that module; the tables
    // without display columns work without it.
    FoilTableOwner *owner = nullptr;

    explicit FoilTableDelegate(QObject *parent = nullptr);

    // Cells without a value show nothing instead of 0 (the design table leaves the flap cells
    // of a foil without that flap empty).
    bool blankEmptyCells = false;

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
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The indicator of a check cell: centred in the cell less the focus margins.
    QRect CheckRect(const QStyleOptionViewItem &option) const;

protected:
    void drawCheck(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect,
                   Qt::CheckState state) const override;

private:
    const int *m_precision = nullptr;
};

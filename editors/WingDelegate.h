#pragma once
// The item delegate of the wing editor's section table: numbers with their column's decimals,
// blanks in the cells of the tip row that describe a segment, a combo box of the project's foils
// in the foil column, of the panel distributions in the two distribution columns, and a numeric
// field in the others.

#include <QItemDelegate>
#include <QList>

class Foil;
class WingSection;

class WingDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit WingDelegate(QObject *parent = nullptr);

    // Ten entries, owned by the caller.
    void SetPrecision(int *precision) { m_Precision = precision; }

    // Not owned; the foils offered, and the sections whose count places the tip row.
    const QList<Foil *> *foilList = nullptr;
    const QList<WingSection *> *sectionList = nullptr;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // As wide as the text painted.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // The text a cell shows.
    QString displayText(const QModelIndex &index) const;

private:
    int decimals(int column) const;
    int sectionCount() const { return sectionList ? int(sectionList->size()) : 0; }

    int *m_Precision = nullptr;
};

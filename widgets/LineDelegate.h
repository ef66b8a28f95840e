#pragma once
// Draws the rows of a five-row line-style combo box: row r is a line of row style r and row width
// r in the delegate's colour. The rows' texts are never painted.

#include <QAbstractItemDelegate>
#include <QColor>
#include <QSize>

class LineDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit LineDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    void SetLineStyle(const int style[5]);
    void SetLineWidth(const int width[5]);
    void SetLineColor(const QColor &color);

    const int *LineStyles() const { return m_LineStyle; }
    const int *LineWidths() const { return m_LineWidth; }
    QColor LineColor() const { return m_LineColor; }

public slots:
    void SetSize(const QSize &size);

private:
    QSize m_Size{50, 15};
    int m_LineStyle[5] = {0, 1, 2, 3, 4};
    int m_LineWidth[5] = {1, 2, 3, 4, 5};
    QColor m_LineColor{0, 255, 0};
};

#pragma once
// A widget that shows one graph filling the whole widget, with a short title on top. The graph
// belongs to the widget's user, which keeps it alive while the widget can paint.

#include <QPoint>
#include <QString>
#include <QWidget>

class QGraph;

class GraphWidget : public QWidget
{
public:
    explicit GraphWidget(QWidget *parent = nullptr);

    void SetTitle(const QString &title, const QPoint &pos);

    QPoint m_TitlePosition;
    QString m_GraphTitle;
    QGraph *m_pGraph;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

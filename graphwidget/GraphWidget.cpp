/*
 * Draws one graph over the whole widget: a resize passes the new size to the graph, and a paint
 * fills the background, draws the graph and then adds the frame and the title.
 */
#include "graphwidget/GraphWidget.h"

#include "graph/QGraph.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

GraphWidget::GraphWidget(QWidget *parent) : QWidget(parent), m_pGraph(nullptr) {}

void GraphWidget::SetTitle(const QString &title, const QPoint &pos)
{
    m_GraphTitle = title;
    m_TitlePosition = pos;
}

// This class sets the graph's draw rectangle here alone, so a graph attached after the last resize
// needs its rectangle set by whoever attaches it.
void GraphWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_pGraph) return;
    m_pGraph->SetDrawRect(QRect(0, 0, width(), height()));
}

void GraphWidget::paintEvent(QPaintEvent *event)
{
    if (!m_pGraph) return;

    QPainter painter(this);
    painter.save();

    // Opaque mode puts the graph's back colour behind text and dashed-line gaps, so the title
    // stays legible over the curves.
    const QBrush back(m_pGraph->GetBackColor(), Qt::SolidPattern);
    painter.fillRect(event->rect(), back);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(back);

    m_pGraph->DrawGraph(painter);

    QPen frame(m_pGraph->GetBorderColor());
    frame.setWidth(3);
    frame.setStyle(Qt::SolidLine);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, width() - 1, height() - 1);

    painter.drawText(m_TitlePosition, m_GraphTitle);

    painter.restore();
}

// The widget that shows one graph with a frame and a title.

#include "graph/CCurve.h"
#include "graphwidget/GraphWidget.h"
#include "graph/QGraph.h"

#include <QDir>
#include <QImage>
#include <QtTest>

namespace {

const QColor Frame(200, 200, 200);

QImage grab(GraphWidget &w, const char *pngName)
{
    const QImage img = w.grab().toImage();
    const QString dir = qEnvironmentVariable("PLUMO_GRAPH_PNG_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        img.save(QDir(dir).filePath(QString::fromLatin1(pngName) + ".png"));
    }
    return img;
}

int framePixelsIn(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixelColor(x, y) == Frame) ++n;
    return n;
}

// Text is smoothed: a thin font may leave few pixels in the full frame colour, so a glyph's
// pixels are those at least half-way from the background (0, 10, 20) to it in every channel.
int textPixelsIn(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() >= 100 && c.green() >= 105 && c.blue() >= 110) ++n;
        }
    return n;
}

} // namespace

class TestGraphWidget : public QObject
{
    Q_OBJECT

private slots:
    void withoutGraphDoesNothing();
    void graphFillsWidgetAndFollowsResize();
    void frameDrawnWithBorderHidden();
    void titleDrawnAtItsPosition();
};

void TestGraphWidget::withoutGraphDoesNothing()
{
    GraphWidget w;
    QCOMPARE(w.m_pGraph, nullptr);
    QCOMPARE(w.m_TitlePosition, QPoint(0, 0));
    QVERIFY(w.m_GraphTitle.isEmpty());
    w.resize(120, 80);
    const QImage img = w.grab().toImage();
    QCOMPARE(img.size(), QSize(120, 80));
}

void TestGraphWidget::graphFillsWidgetAndFollowsResize()
{
    QGraph g;
    g.SetMargin(40);
    CCurve *c = g.AddCurve();
    c->AppendPoint(0, 0);
    c->AppendPoint(1, 1);
    GraphWidget w;
    w.m_pGraph = &g;
    w.resize(300, 200);
    QImage img = grab(w, "widget_300x200");
    QCOMPARE(g.GetDrawRect(), QRect(0, 0, 300, 200));
    QCOMPARE(img.pixelColor(150, 0), Frame);
    QCOMPARE(img.pixelColor(299, 100), Frame);
    QCOMPARE(img.pixelColor(150, 199), Frame);

    w.resize(420, 260);
    img = grab(w, "widget_420x260");
    QCOMPARE(g.GetDrawRect(), QRect(0, 0, 420, 260));
    QCOMPARE(img.pixelColor(419, 130), Frame);
    QCOMPARE(img.pixelColor(210, 259), Frame);
    // The curve's middle lies at the middle of the plotted area, which the left margin, as wide
    // as the y labels need in the font at hand, moves right.
    const QPoint mid(g.xToClient(0.5), g.yToClient(0.5));
    const QMargins m = g.GetPlotMargins();
    QVERIFY(m.left() >= 40);
    QCOMPARE(mid, QPoint((m.left() + 419 - m.right()) / 2, 129));
    bool red = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) red = red || img.pixelColor(mid + QPoint(dx, dy)) == c->GetColor();
    QVERIFY(red);
}

void TestGraphWidget::frameDrawnWithBorderHidden()
{
    QGraph g;
    g.SetBorder(false);
    g.SetBorderColor(QColor(255, 128, 0));
    GraphWidget w;
    w.m_pGraph = &g;
    w.resize(200, 150);
    const QImage img = grab(w, "widget_no_border");
    // Three pixels wide along the outline of (0, 0, w - 1, h - 1), in the border colour.
    for (const QPoint &p : {QPoint(0, 75), QPoint(1, 75), QPoint(199, 75), QPoint(198, 75),
                            QPoint(100, 0), QPoint(100, 149)})
        QCOMPARE(img.pixelColor(p), QColor(255, 128, 0));
    QCOMPARE(img.pixelColor(3, 75), g.GetBackColor());
}

void TestGraphWidget::titleDrawnAtItsPosition()
{
    QGraph g;
    g.SetMargin(40);
    g.SetAxisColor(QColor(255, 255, 0));
    GraphWidget w;
    w.m_pGraph = &g;
    w.resize(400, 250);
    const QRect titleBox(150, 5, 200, 25); // baseline at y = 25 from x = 160
    const QImage untitled = grab(w, "widget_untitled");
    QCOMPARE(framePixelsIn(untitled, titleBox), 0);
    QCOMPARE(textPixelsIn(untitled, titleBox), 0);

    w.SetTitle("Re=100000  /  Alpha= 2.00", QPoint(160, 25));
    const QImage img = grab(w, "widget_titled");
    QVERIFY(textPixelsIn(img, titleBox) > 20);
    QCOMPARE(framePixelsIn(img, QRect(150, 30, 200, 20)), 0); // nothing below the baseline box
}

QTEST_MAIN(TestGraphWidget)
#include "test_widget.moc"

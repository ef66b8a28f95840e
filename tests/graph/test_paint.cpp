// Graphs painted into images and into a recording device, checked for what a person would see:
// background, border, grid and axis positions, tick labels, curves, the highlighted point and
// the legend. Set PLUMO_GRAPH_PNG_DIR to keep the painted images as PNG files.

#include "RecordingDevice.h"

#include "graph/CCurve.h"
#include "graph/QGraph.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QColor Back(0, 10, 20);
const QColor Border(200, 200, 200);
const QColor Axis(250, 250, 250);
const QColor XMaj(90, 90, 90);
const QColor YMaj(95, 80, 60);
const QColor XMin(40, 60, 40);
const QColor Labels(255, 255, 200);
const QColor Titles(200, 255, 255);

// 400 x 300 pixels with a margin of 40: usable 320 x 220, room for labels and titles.
void setUp(QGraph &g)
{
    g.SetDrawRect(QRect(0, 0, 400, 300));
    g.SetMargin(40);
    g.SetAxisData(0, 1, Axis);
    g.SetXMajGrid(true, XMaj, 0, 1);
    g.SetYMajGrid(true, YMaj, 0, 1);
    g.SetLabelColor(Labels);
    g.SetTitleColor(Titles);
    QFont f("DejaVu Sans");
    f.setPointSize(8);
    g.SetLabelFont(f);
    g.SetTitleFont(f);
}

QImage paint(QGraph &g, const char *pngName)
{
    QImage img(g.GetDrawRect().size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        g.DrawGraph(p);
    }
    const QString dir = qEnvironmentVariable("PLUMO_GRAPH_PNG_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        img.save(QDir(dir).filePath(QString::fromLatin1(pngName) + ".png"));
    }
    return img;
}

QColor at(const QImage &img, int x, int y)
{
    return img.pixelColor(x, y);
}

struct Label
{
    QString main;
    QString exponent;
};

// The tick labels of one axis as recorded: a main text, followed by its exponent text when the
// label is in mantissa form (the exponent sits on a different baseline).
QList<Label> labelsOf(const QList<RecordedText> &texts)
{
    QList<Label> out;
    for (int i = 0; i < texts.size(); ++i) {
        Label l{texts[i].text, QString()};
        if (i + 1 < texts.size() && texts[i + 1].pos.y() != texts[i].pos.y() &&
            !texts[i + 1].text.contains(' ') && texts[i].text.endsWith(" 10")) {
            l.exponent = texts[++i].text;
        }
        out.append(l);
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(QList<int>)

class TestGraphPaint : public QObject
{
    Q_OBJECT

private slots:
    void backgroundAndBorder();
    void gridAndAxisPositions();
    void axisAtNearestEndOfRange();
    void tooManyStepsDrawNoGridNorLabels();
    void tickLabels_data();
    void tickLabels();
    void labelPlacement();
    void tickLabelsNeverOverlap_data();
    void tickLabelsNeverOverlap();
    void yLabelsNeverCut_data();
    void yLabelsNeverCut();
    void labelsFitTheMargins_data();
    void labelsFitTheMargins();
    void titlesClearOfLabels_data();
    void titlesClearOfLabels();
    void expFormat_data();
    void expFormat();
    void curvePixels();
    void highlightedPoint();
    void legendRows();
    void titles();
    void degenerateAndWildDataPaintSafely();
    void painterStateIsRestored();
    void randomRangesAndDataStayInPixels();
};

void TestGraphPaint::backgroundAndBorder()
{
    QGraph g; // the constructor's 200 x 300 rectangle and look
    g.SetWindow(0, 1, 0, 1);
    g.SetXUnit(0.2);
    g.SetYUnit(0.2);
    QImage img = paint(g, "border_default");
    QCOMPARE(img.size(), QSize(200, 300));
    // A pixel on no grid line: x = 60 lies between the columns 45 and 81.
    QCOMPARE(at(img, 60, 150), Back);
    // A 3-pixel border centred on the rectangle's outline.
    for (const QPoint &p : {QPoint(0, 150), QPoint(1, 150), QPoint(199, 150), QPoint(100, 0),
                            QPoint(100, 1), QPoint(100, 299)})
        QCOMPARE(at(img, p.x(), p.y()), Border);
    QCOMPARE(at(img, 3, 150), Back);

    g.SetBorder(false);
    img = paint(g, "border_hidden");
    for (const QPoint &p : {QPoint(0, 150), QPoint(1, 150), QPoint(199, 150), QPoint(100, 0)})
        QCOMPARE(at(img, p.x(), p.y()), Back);
}

void TestGraphPaint::gridAndAxisPositions()
{
    QGraph g;
    setUp(g);
    g.SetWindow(0, 1, 0, 1);
    g.SetXUnit(0.2);
    g.SetYUnit(0.2);
    g.SetXMinGrid(true, true, XMin, 0, 1);
    const QImage img = paint(g, "grid_0_1");

    // X: scale 1/320, offset 199 - 160 = 39; Y: scale -1/220, offset 149 + 110 = 259.
    const QList<int> columns = {39, 103, 167, 231, 295, 359};
    const QList<int> rows = {259, 215, 171, 127, 83, 39};
    for (int i = 0; i < columns.size(); ++i) {
        QCOMPARE(g.px(0.2 * i), columns[i]);
        QCOMPARE(at(img, columns[i], 150), i == 0 ? Axis : XMaj); // the Y axis is drawn last
        QCOMPARE(at(img, columns[i] + 2, 150), Back);
    }
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(g.py(0.2 * i), rows[i]);
        QCOMPARE(at(img, 250, rows[i]), i == 0 ? Axis : YMaj);
        QCOMPARE(at(img, 250, rows[i] + 2), Back);
    }
    // The minor grid steps by a fifth of the unit: 0.04 lies at 39 + 12 = 51.
    QCOMPARE(at(img, 51, 150), XMin);
    QCOMPARE(at(img, 55, 150), Back);
    // Horizontal lines stop at the ends of the range, vertical ones at the range too.
    QCOMPARE(at(img, 365, 127), Back);
    QCOMPARE(at(img, 103, 30), Back);
}

void TestGraphPaint::axisAtNearestEndOfRange()
{
    QGraph g;
    setUp(g);
    g.SetWindow(2, 7, -9, -4); // origin 0 lies left of and above the range
    g.SetXUnit(1);
    g.SetYUnit(1);
    g.SetXMajGridShow(false);
    g.SetYMajGridShow(false);
    const QImage img = paint(g, "axis_outside");
    QCOMPARE(at(img, g.px(2), 150), Axis);      // Y axis at X min
    QCOMPARE(at(img, 200, g.py(-4)), Axis);     // X axis at Y max
    QCOMPARE(at(img, g.px(2) + 3, 150), Back);

    RecordingDevice dev(400, 300);
    QPainter p(&dev);
    g.DrawXTicks(p);
    const QList<RecordedText> x = dev.textsIn(Labels);
    QCOMPARE(x.size(), 6);
    for (const RecordedText &t : x) QVERIFY(t.pos.y() > g.py(-4)); // along the X axis
}

void TestGraphPaint::tooManyStepsDrawNoGridNorLabels()
{
    QGraph g;
    setUp(g);
    g.SetWindow(0, 100, 0, 30);
    g.SetXUnit(1);  // 100 steps: skipped
    g.SetYUnit(1);  // 30 steps: drawn
    g.SetYMinGrid(true, false, XMin, 0, 1, 0.25); // 120 minor steps: skipped
    RecordingDevice dev(400, 300);
    {
        QPainter p(&dev);
        g.DrawGraph(p);
    }
    QCOMPARE(dev.linesIn(XMaj).size(), 0);
    QCOMPARE(dev.linesIn(YMaj).size(), 31);
    QCOMPARE(dev.linesIn(XMin).size(), 0);
    // The Y labels only, 31 steps of 7 px: every k-th step is labelled, k the first of 1, 2, 5,
    // 10 ... whose spacing holds a line of the labels' font, so that no two overlap.
    const QList<RecordedText> labels = dev.textsIn(Labels);
    QFont f("DejaVu Sans");
    f.setPointSize(8);
    const int h = QFontMetrics(f, &dev).height();
    int k = 1;
    for (int stride : {1, 2, 5, 10, 20}) {
        k = stride;
        if (7 * stride >= h) break;
    }
    QCOMPARE(labels.size(), 30 / k + 1);
    QList<int> ys;
    for (const RecordedText &t : labels) ys << t.pos.y();
    std::sort(ys.begin(), ys.end());
    for (int i = 1; i < ys.size(); ++i) QVERIFY2(ys[i] - ys[i - 1] >= h, qPrintable(QString::number(ys[i] - ys[i - 1])));
}

void TestGraphPaint::tickLabels_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QStringList>("x");
    QTest::addColumn<QStringList>("y");
    // Each label is "main|exponent" or just "main".
    QTest::newRow("0..1") << 0.0 << 1.0
                          << QStringList{"   0.0", "   0.2", "   0.4", "   0.6", "   0.8", "   1.0"}
                          << QStringList{"   0.0", "   0.2", "   0.4", "   0.6", "   0.8", "   1.0"};
    QTest::newRow("1e-5..3e-5") << 1e-5 << 3e-5 << QStringList{" 0.00 10|0"}
                                << QStringList{" 0.00 10|0", " 5.00 10|-6", " 1.00 10|-5",
                                               " 1.50 10|-5", " 2.00 10|-5", " 2.50 10|-5",
                                               " 3.00 10|-5"};
    QTest::newRow("-2000..8000") << -2000.0 << 8000.0
                                 << QStringList{"-2000", "0", "2000", "4000", "6000", "8000"}
                                 << QStringList{"-2.00 10|3", " 0.00 10|0", " 2.00 10|3",
                                                " 4.00 10|3", " 6.00 10|3", " 8.00 10|3"};
    QTest::newRow("0..7") << 0.0 << 7.0 << QStringList{"   0.0", "   2.0", "   4.0", "   6.0"}
                          << QStringList{"     0", "     1", "     2", "     3", "     4",
                                         "     5", "     6", "     7"};
    QTest::newRow("-0.5..0.25") << -0.5 << 0.25
                                << QStringList{"  -0.4", "  -0.2", "   0.0", "   0.2"}
                                << QStringList{"  -0.5", "  -0.4", "  -0.3", "  -0.2", "  -0.1",
                                               "   0.0", "   0.1", "   0.2"};
    QTest::newRow("0..0.05") << 0.0 << 0.05
                             << QStringList{"  0.00", "  0.01", "  0.02", "  0.03", "  0.04", "  0.05"}
                             << QStringList{"  0.00", "  0.01", "  0.02", "  0.03", "  0.04", "  0.05"};
}

void TestGraphPaint::tickLabels()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QStringList, x);
    QFETCH(QStringList, y);

    QGraph g;
    setUp(g);
    g.SetMargin(60); // room for the mantissa labels in the saved picture
    g.SetType(2);
    CCurve *c = g.AddCurve();
    c->AppendPoint(min, min);
    c->AppendPoint(max, max);
    g.SetScales();

    RecordingDevice dev(400, 300);
    QPainter p(&dev);
    g.DrawXTicks(p);
    auto joined = [](const QList<Label> &labels) {
        QStringList out;
        for (const Label &l : labels) out << (l.exponent.isEmpty() ? l.main : l.main + "|" + l.exponent);
        return out;
    };
    QCOMPARE(joined(labelsOf(dev.textsIn(Labels))), x);
    dev.engine().texts.clear();
    g.DrawYTicks(p);
    QCOMPARE(joined(labelsOf(dev.textsIn(Labels))), y);

    paint(g, (QByteArray("labels_") + QTest::currentDataTag()).constData());
}

void TestGraphPaint::tickLabelsNeverOverlap_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("xMin");
    QTest::addColumn<double>("xMax");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("yMax");
    // Sizes of the small polar graphs in windows of 800 x 700 and 1920 x 1080 and narrower.
    QTest::newRow("alpha in a third of 800") << 250 << 220 << -2.0 << 10.0 << -0.2 << 1.2;
    QTest::newRow("Cd in a third of 800") << 250 << 220 << 0.0 << 200.0 << -0.2 << 1.2;
    QTest::newRow("Cm in a quarter of 800") << 190 << 160 << -2.0 << 10.0 << -0.12 << 0.02;
    QTest::newRow("very narrow") << 120 << 60 << -12345.0 << 67890.0 << -1e-5 << 3e-5;
    QTest::newRow("third of 1920") << 620 << 330 << -2.0 << 10.0 << -0.2 << 1.2;
}

void TestGraphPaint::tickLabelsNeverOverlap()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, xMin);
    QFETCH(double, xMax);
    QFETCH(double, yMin);
    QFETCH(double, yMax);
    QGraph g;
    setUp(g);
    g.SetDrawRect(QRect(0, 0, width, height));
    g.SetMargin(30);
    g.SetType(2);
    CCurve *c = g.AddCurve();
    c->AppendPoint(xMin, yMin);
    c->AppendPoint(xMax, yMax);
    g.SetScales();

    const QFontMetrics fm(g.GetLabelFont());
    // One box per label: a mantissa label's exponent belongs to it.
    auto boxes = [&](const QList<RecordedText> &texts) {
        QList<QRect> out;
        auto box = [&](const RecordedText &t) {
            return QRect(t.pos.x(), t.pos.y() - fm.ascent(), fm.horizontalAdvance(t.text), fm.height());
        };
        for (int i = 0; i < texts.size(); ++i) {
            QRect r = box(texts[i]);
            if (i + 1 < texts.size() && texts[i + 1].pos.y() != texts[i].pos.y() && texts[i].text.endsWith(" 10"))
                r |= box(texts[++i]);
            out << r;
        }
        return out;
    };
    for (int axis = 0; axis < 2; ++axis) {
        RecordingDevice dev(width, height);
        QPainter p(&dev);
        if (axis == 0) g.DrawXTicks(p);
        else g.DrawYTicks(p);
        const QList<QRect> rects = boxes(dev.textsIn(Labels));
        QVERIFY(!rects.isEmpty());
        for (int i = 0; i < rects.size(); ++i)
            for (int j = i + 1; j < rects.size(); ++j)
                QVERIFY2(!rects[i].intersects(rects[j]),
                         qPrintable(QString("%1 labels %2 and %3 overlap").arg(axis ? "y" : "x").arg(i).arg(j)));
    }
    QCOMPARE(QGraph::LabelStride(40.0, 30), 1);
    QCOMPARE(QGraph::LabelStride(20.0, 30), 2);
    QCOMPARE(QGraph::LabelStride(7.0, 30), 5);
    QCOMPARE(QGraph::LabelStride(0.0, 30), 1);
}

void TestGraphPaint::yLabelsNeverCut_data()
{
    QTest::addColumn<int>("margin");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("yMax");
    // A small span graph and a time response: mantissa labels wider than the margin.
    QTest::newRow("1e-3 in a 30 px margin") << 30 << 0.0 << 0.004;
    QTest::newRow("-2e-5 in a 20 px margin") << 20 << -2e-5 << 1e-5;
    QTest::newRow("thousands in a 20 px margin") << 20 << 0.0 << 8000.0;
}

// Every y label starts inside the graph's rectangle, where the margin is too narrow for it.
void TestGraphPaint::yLabelsNeverCut()
{
    QFETCH(int, margin);
    QFETCH(double, yMin);
    QFETCH(double, yMax);
    QGraph g;
    setUp(g);
    g.SetDrawRect(QRect(40, 0, 260, 200));
    g.SetMargin(margin);
    g.SetType(2);
    CCurve *c = g.AddCurve();
    c->AppendPoint(0.0, yMin);
    c->AppendPoint(1.0, yMax);
    g.SetScales();
    RecordingDevice dev(400, 300);
    QPainter p(&dev);
    g.DrawYTicks(p);
    const QList<RecordedText> texts = dev.textsIn(Labels);
    QVERIFY(!texts.isEmpty());
    for (const RecordedText &t : texts)
        QVERIFY2(t.pos.x() >= 40, qPrintable(QString("\"%1\" at x = %2").arg(t.text).arg(t.pos.x())));
    const QString dir = qEnvironmentVariable("PLUMO_GRAPH_PNG_DIR");
    if (!dir.isEmpty()) {
        QImage img(300, 200, QImage::Format_RGB32);
        img.fill(Qt::darkGray);
        QPainter painter(&img);
        g.DrawGraph(painter);
        img.save(QDir(dir).filePath(QStringLiteral("ylabels_%1.png").arg(QTest::currentDataTag())));
    }
}

void TestGraphPaint::labelsFitTheMargins_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("margin");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("yMax");
    QTest::addColumn<bool>("inverted");
    // The stability module's time responses: time from 0, the y axis at the left edge.
    QTest::newRow("time response 1e-3") << QSize(300, 180) << 50 << -2e-3 << 1.5e-3 << false;
    QTest::newRow("time response, small") << QSize(160, 110) << 50 << -0.0004 << 0.0012 << false;
    QTest::newRow("1e-5, default margin") << QSize(200, 150) << 10 << 1e-5 << 3e-5 << false;
    QTest::newRow("1e-7") << QSize(220, 160) << 20 << -4e-7 << 2e-7 << false;
    QTest::newRow("1e10: two-digit exponent") << QSize(220, 160) << 20 << 0.0 << 5e10 << false;
    QTest::newRow("thousands") << QSize(180, 120) << 10 << -2000.0 << 8000.0 << false;
    QTest::newRow("Cp, inverted") << QSize(240, 160) << 10 << -1.5 << 1.0 << true;
    QTest::newRow("negative only") << QSize(170, 120) << 10 << -0.065 << -0.02 << false;
}

// What a tick label paints, its leading blanks left out, lies inside the drawing rectangle clear
// of its border; y labels end left of the y axis's tick marks, x labels below the x axis.
void TestGraphPaint::labelsFitTheMargins()
{
    QFETCH(QSize, size);
    QFETCH(int, margin);
    QFETCH(double, yMin);
    QFETCH(double, yMax);
    QFETCH(bool, inverted);
    QGraph g;
    setUp(g);
    const QRect rect(QPoint(7, 5), size);
    g.SetDrawRect(rect);
    g.SetMargin(margin);
    g.SetType(0);
    g.SetInverted(inverted);
    g.SetXTitle("s");
    g.SetYTitle("theta");
    CCurve *c = g.AddCurve();
    c->AppendPoint(0.0, yMin);
    c->AppendPoint(10.0, yMax);
    g.SetScales();

    const QFontMetrics fm(g.GetLabelFont());
    auto ink = [&](const RecordedText &t) {
        int blanks = 0;
        while (blanks < t.text.size() && t.text.at(blanks) == u' ') ++blanks;
        const int skip = fm.horizontalAdvance(t.text.left(blanks));
        return QRect(t.pos.x() + skip, t.pos.y() - fm.ascent(), fm.horizontalAdvance(t.text) - skip, fm.height());
    };
    const QRect inside = rect.adjusted(2, 2, -2, -2); // the border is 3 pixels wide on the outline
    const int xb = g.px(0.0), yb = g.py(std::clamp(0.0, g.GetYMin(), g.GetYMax()));
    for (int axis = 0; axis < 2; ++axis) {
        RecordingDevice dev(rect.right() + 10, rect.bottom() + 10);
        QPainter p(&dev);
        if (axis == 0) g.DrawXTicks(p);
        else g.DrawYTicks(p);
        const QList<RecordedText> texts = dev.textsIn(Labels);
        QVERIFY(!texts.isEmpty());
        for (const RecordedText &t : texts) {
            const QRect box = ink(t);
            const QString where = QString("%1 label \"%2\" at %3, %4 (%5 x %6), y axis at %7")
                                      .arg(axis ? "y" : "x", t.text).arg(box.left()).arg(box.top())
                                      .arg(box.width()).arg(box.height()).arg(xb);
            QVERIFY2(inside.contains(box), qPrintable(where));
            if (axis == 1) QVERIFY2(box.right() < xb - 5, qPrintable(where));
            else QVERIFY2(box.top() > yb, qPrintable(where));
        }
    }
    if (!qEnvironmentVariableIsEmpty("PLUMO_GRAPH_PNG_DIR")) {
        QGraph shown;
        setUp(shown);
        shown.SetDrawRect(QRect(QPoint(0, 0), size));
        shown.SetMargin(margin);
        shown.SetType(0);
        shown.SetInverted(inverted);
        shown.SetXTitle("s");
        shown.SetYTitle("theta");
        CCurve *d = shown.AddCurve();
        d->AppendPoint(0.0, yMin);
        d->AppendPoint(10.0, yMax);
        paint(shown, (QByteArray("fit_") + QTest::currentDataTag()).constData());
    }
}

void TestGraphPaint::titlesClearOfLabels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("xMin");
    QTest::addColumn<double>("xMax");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("yMax");
    QTest::addColumn<bool>("moved"); // the y title leaves the place beside the axis's top
    // Cm of a cambered foil: every value negative, the x axis along the top, a label at the top
    // end of the y axis, in the Cm graph of an 800 x 700 window and of a 1920 x 1080 one.
    QTest::newRow("Cm, 800 x 700") << 200 << 300 << -4.0 << 10.0 << -0.065 << -0.02 << true;
    QTest::newRow("Cm, 1920 x 1080") << 480 << 480 << -4.0 << 10.0 << -0.065 << -0.02 << true;
    // An empty graph's range: labels in mantissa form, the exponent raised beside the axis.
    QTest::newRow("empty graph") << 200 << 300 << 0.0 << 0.001 << 0.0 << 0.001 << true;
    // Lift against alpha: no label at the top, the title keeps its place.
    QTest::newRow("Cl") << 200 << 300 << -4.0 << 10.0 << -0.3 << 1.13 << false;
    // Every x negative: the y axis on the right, the x title beyond it.
    QTest::newRow("negative x") << 300 << 200 << -10.0 << -1.0 << -1.0 << 1.0 << false;
    QTest::newRow("small") << 150 << 120 << -4.0 << 10.0 << -0.065 << -0.02 << true;
}

// Titles never touch tick labels: painted text boxes, at least six pixels apart side by side.
void TestGraphPaint::titlesClearOfLabels()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, xMin);
    QFETCH(double, xMax);
    QFETCH(double, yMin);
    QFETCH(double, yMax);
    QFETCH(bool, moved);
    QGraph g;
    setUp(g);
    g.SetDrawRect(QRect(0, 0, width, height));
    g.SetMargin(40);
    g.SetType(2);
    g.SetXTitle("Alpha");
    g.SetYTitle("Cm");
    CCurve *c = g.AddCurve();
    c->AppendPoint(xMin, yMin);
    c->AppendPoint(xMax, yMax);
    g.SetScales();

    RecordingDevice dev(width, height);
    QPainter p(&dev);
    g.DrawGraph(p);
    p.end();
    const QFontMetrics fm(g.GetLabelFont()); // titles use the same font here
    auto box = [&](const RecordedText &t) {
        return QRect(t.pos.x(), t.pos.y() - fm.ascent(), fm.horizontalAdvance(t.text), fm.height());
    };
    const QList<RecordedText> labels = dev.textsIn(Labels), titles = dev.textsIn(Titles);
    QCOMPARE(titles.size(), 2);
    QVERIFY(!labels.isEmpty());
    for (const RecordedText &t : titles) {
        const QRect tb = box(t).adjusted(-6, 0, 6, 0);
        for (const RecordedText &l : labels)
            QVERIFY2(!tb.intersects(box(l)), qPrintable(QString("title \"%1\" meets label \"%2\"").arg(t.text, l.text)));
        QVERIFY(QRect(0, 0, width, height).contains(box(t).topLeft()));
    }
    const QPoint yTitle = titles.at(1).pos;
    const QPoint partPlace(g.px(std::clamp(0.0, g.GetXMin(), g.GetXMax())) - 5, 40 - 5);
    QCOMPARE(yTitle != partPlace, moved);
}

void TestGraphPaint::labelPlacement()
{
    QGraph g;
    setUp(g);
    g.SetWindow(0, 0.0005, -2000, 8000);
    g.SetXUnit(0.0001); // X in mantissa form (exponent -4)
    g.SetYUnit(2000);   // Y in mantissa form (exponent 3)
    g.SetYOrigin(0);
    g.SetScales();
    QCOMPARE(g.GetXTickExponent(), -4);
    QCOMPARE(g.GetYTickExponent(), 3);

    RecordingDevice dev(400, 300);
    QPainter p(&dev);
    p.setFont(g.GetLabelFont());
    const QFontMetrics fm = p.fontMetrics();
    const int h = fm.height();

    g.DrawXTicks(p);
    QList<RecordedText> t = dev.textsIn(Labels);
    QCOMPARE(t.size(), 12); // six ticks, each with its exponent
    const int yb = g.py(0);
    // Tick three units from the origin: mantissa 3.00 and the raised exponent -4.
    QCOMPARE(t[6].text, QString(" 3.00 10"));
    QCOMPARE(t[7].text, QString("-4"));
    QCOMPARE(t[0].text, QString(" 0.00 10"));
    QCOMPARE(t[1].text, QString("0"));
    QCOMPARE(t[2].text, QString(" 1.00 10"));
    QCOMPARE(t[3].text, QString("-4"));
    const int w = fm.horizontalAdvance(t[6].text);
    const int x3 = g.px(3 * 0.0001); // the tick value as stepped from the origin
    QCOMPARE(t[6].pos, QPoint(x3 - w / 2, yb + 10 + h / 2));
    QCOMPARE(t[7].pos, QPoint(x3 + w / 2, yb + 10 + h / 2 - (h / 2) / 2));
    // The tick marks hang 5 pixels below the axis at the label positions.
    bool tickFound = false;
    for (const RecordedLine &l : dev.linesIn(Axis))
        if (l.line == QLine(x3, yb + 5, x3, yb)) tickFound = true;
    QVERIFY(tickFound);

    dev.engine().texts.clear();
    g.DrawYTicks(p);
    t = dev.textsIn(Labels);
    QCOMPARE(t.size(), 12);
    const int xb = g.px(0);
    // 4000: main text ends 15 pixels left of the axis, exponent starts there on the tick line;
    // a label the margin cannot hold is moved right, whole, to start at the graph's edge.
    QCOMPARE(t[6].text, QString(" 4.00 10"));
    const int natural = xb - 15 - fm.horizontalAdvance(t[6].text);
    const int edge = g.GetDrawRect().left() + 1 - fm.leftBearing(QChar(' '));
    const int shift = std::max(0, edge - natural);
    QCOMPARE(t[6].pos, QPoint(natural + shift, g.py(4000) + h / 4));
    QCOMPARE(t[7].pos, QPoint(xb - 15 + shift, g.py(4000)));

    // Plain Y labels end 10 pixels left of the axis.
    g.SetWindow(0, 1, 0, 1);
    g.SetYUnit(0.2);
    g.SetScales();
    dev.engine().texts.clear();
    g.DrawYTicks(p);
    t = dev.textsIn(Labels);
    QCOMPARE(t.size(), 6);
    QCOMPARE(t[1].text, QString("   0.2"));
    QCOMPARE(t[1].pos, QPoint(std::max(g.px(0) - 10 - fm.horizontalAdvance(t[1].text), edge), g.py(0.2) + h / 4));
    // Negative Y exponents place the exponent at 13 pixels.
    g.SetWindow(0, 1, 0, 0.005);
    g.SetYUnit(0.001);
    g.SetScales();
    QCOMPARE(g.GetYTickExponent(), -3);
    dev.engine().texts.clear();
    g.DrawYTicks(p);
    t = dev.textsIn(Labels);
    QCOMPARE(t[2].text, QString(" 1.00 10"));
    QCOMPARE(t[3].text, QString("-3"));
    // The exponent starts 13 pixels left of the axis, or further left so that it ends clear of
    // the tick marks; the mantissa ends 2 pixels before it. The margin holds the label.
    const int xe = std::min(g.px(0) - 13, g.px(0) - 5 - 2 - fm.horizontalAdvance(t[3].text));
    QCOMPARE(t[3].pos, QPoint(xe, g.py(0.001)));
    QCOMPARE(t[2].pos.x(), xe - 2 - fm.horizontalAdvance(t[2].text));
    QVERIFY(t[2].pos.x() >= edge);
}

void TestGraphPaint::expFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("mantissa");
    QTest::addColumn<int>("exponent");
    QTest::newRow("-0.025") << -0.025 << -2.5 << -2;
    QTest::newRow("0.0001") << 0.0001 << 1.0 << -4;
    QTest::newRow("250") << 250.0 << 2.5 << 2;
    QTest::newRow("0") << 0.0 << 0.0 << 0;
    QTest::newRow("1000") << 1000.0 << 1.0 << 3;
    QTest::newRow("9.99999e-5") << 9.99999e-5 << 9.99999 << -5;
}

void TestGraphPaint::expFormat()
{
    QFETCH(double, value);
    int e = 99;
    QGraph::ExpFormat(value, e);
    QTEST(value, "mantissa");
    QTEST(e, "exponent");
}

void TestGraphPaint::curvePixels()
{
    const QColor Red(255, 0, 0), Blue(0, 0, 255);
    QGraph g;
    setUp(g);
    g.SetXMajGridShow(false);
    g.SetYMajGridShow(false);
    g.SetWindow(0, 1, 0, 1);
    g.SetXUnit(0.2);
    g.SetYUnit(0.2);
    CCurve *line = g.AddCurve(); // palette red, solid
    line->AppendPoint(0.1, 0.5);
    line->AppendPoint(0.9, 0.5);
    CCurve *dots = g.AddCurve(); // palette blue, squares only
    dots->SetVisible(false);
    dots->ShowPoints(true);
    dots->AppendPoint(0.25, 0.25);
    dots->AppendPoint(0.75, 0.8);
    const QImage img = paint(g, "curves");

    const int y = g.yToClient(0.5);
    QCOMPARE(y, 149);
    for (double xv : {0.1, 0.3, 0.5, 0.9}) QCOMPARE(at(img, g.xToClient(xv), y), Red);
    QCOMPARE(at(img, g.xToClient(0.5), y - 2), Back);
    QCOMPARE(at(img, g.xToClient(0.95), y), Back);

    for (double xv : {0.25, 0.75}) {
        const int px = g.xToClient(xv), py = g.yToClient(xv == 0.25 ? 0.25 : 0.8);
        QCOMPARE(at(img, px - 2, py - 2), Blue); // square corner
        QCOMPARE(at(img, px - 2, py), Blue);
        QCOMPARE(at(img, px, py), Back);         // filled with the background
        QCOMPARE(at(img, px - 4, py), Back);
    }
    // No line joins the hidden curve's points.
    QCOMPARE(at(img, g.xToClient(0.5), g.yToClient(0.525)), Back);
}

void TestGraphPaint::highlightedPoint()
{
    const QColor Mark(0, 40, 150);
    QGraph g;
    setUp(g);
    g.SetXMajGridShow(false);
    g.SetYMajGridShow(false);
    g.SetWindow(0, 1, 0, 1);
    CCurve *c = g.AddCurve();
    c->SetVisible(false);
    for (int i = 0; i < 5; ++i) c->AppendPoint(0.1 + 0.2 * i, 0.3);
    c->SetSelected(2);

    QImage img = paint(g, "highlight_off");
    const int px = g.xToClient(0.5), py = g.yToClient(0.3);
    QCOMPARE(at(img, px - 3, py), Back);

    g.m_bHighlightPoint = true;
    img = paint(g, "highlight_on");
    QCOMPARE(at(img, px - 3, py), Mark);
    QCOMPARE(at(img, px - 3, py - 3), Mark);
    QCOMPARE(at(img, px, py), Back);
    QCOMPARE(at(img, g.xToClient(0.3) - 3, py), Back); // only the selected point

    // With the points shown, the selected point gets the mark and no ordinary square.
    c->ShowPoints(true);
    img = paint(g, "highlight_points");
    QCOMPARE(at(img, px - 2, py - 2), Back);
    QCOMPARE(at(img, px - 3, py - 3), Mark);
    QCOMPARE(at(img, g.xToClient(0.3) - 2, py - 2), c->GetColor());

    // An out-of-range selection marks nothing.
    c->SetSelected(7);
    img = paint(g, "highlight_invalid");
    QCOMPARE(at(img, px - 3, py - 3), Back);

    // The owner's highlight mark: (255, 100, 100), two pixels wide, around the point.
    QPainter p(&img);
    g.HighlightPoint(p, c, 1);
    g.HighlightPoint(p, c, 99);
    p.end();
    QCOMPARE(at(img, g.px(0.3) - 3, g.py(0.3)), QColor(255, 100, 100));
}

void TestGraphPaint::legendRows()
{
    QGraph g;
    setUp(g);
    CCurve *a = g.AddCurve();
    a->SetCurveName("first");
    a->AppendPoint(0, 0);
    CCurve *b = g.AddCurve(); // no name: no row
    b->AppendPoint(0, 0);
    CCurve *c = g.AddCurve();
    c->SetCurveName("third");
    c->AppendPoint(1, 1);
    CCurve *hidden = g.AddCurve();
    hidden->SetCurveName("hidden");
    hidden->SetVisible(false);
    hidden->AppendPoint(1, 1);
    CCurve *empty = g.AddCurve();
    empty->SetCurveName("empty");

    QImage img = paint(g, "legend");
    const QPoint place(250, 40);
    const QColor text(255, 255, 255);
    {
        QPainter p(&img);
        g.DrawLegend(p, place, g.GetLabelFont(), text);
    }
    const QString dir = qEnvironmentVariable("PLUMO_GRAPH_PNG_DIR");
    if (!dir.isEmpty()) img.save(QDir(dir).filePath("legend.png"));
    QCOMPARE(at(img, place.x() + 15, place.y()), a->GetColor());
    QCOMPARE(at(img, place.x() + 15, place.y() + 12), c->GetColor());
    QCOMPARE(at(img, place.x() + 15, place.y() + 24), Back);

    RecordingDevice dev(400, 300);
    QPainter p(&dev);
    g.DrawLegend(p, place, g.GetLabelFont(), text);
    const QList<RecordedText> names = dev.textsIn(text);
    QCOMPARE(names.size(), 2);
    QCOMPARE(names[0].text, QString("first"));
    QCOMPARE(names[0].pos, QPoint(295, 46));
    QCOMPARE(names[1].text, QString("third"));
    QCOMPARE(names[1].pos, QPoint(295, 58));
    QCOMPARE(dev.linesIn(c->GetColor()).first().line, QLine(250, 52, 280, 52));
}

void TestGraphPaint::titles()
{
    QGraph g;
    setUp(g);
    g.SetWindow(-1, 1, -1, 1);
    g.SetXUnit(0.5);
    g.SetYUnit(0.5);
    g.SetXTitle("alpha");
    g.SetYTitle("Cl");
    g.SetScales();
    RecordingDevice dev(400, 300);
    QPainter p(&dev);
    g.DrawTitles(p);
    const QList<RecordedText> t = dev.textsIn(Titles);
    QCOMPARE(t.size(), 2);
    QCOMPARE(t[0].text, QString("alpha"));
    QCOMPARE(t[0].pos, QPoint(g.px(1) + 5, g.py(0) - 10));
    QCOMPARE(t[1].text, QString("Cl"));
    QCOMPARE(t[1].pos, QPoint(g.px(0) - 5, 40 - 5));
    p.end();
    paint(g, "titles");
}

void TestGraphPaint::degenerateAndWildDataPaintSafely()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QGraph g;
    setUp(g);
    g.SetXMinGrid(true, true, XMin, 0, 1);
    g.SetYMinGrid(true, true, XMin, 0, 1);
    CCurve *c = g.AddCurve();
    c->ShowPoints(true);
    for (double v : {0.0, 1.0, nan, 2.0, inf, 3.0, -1e300, 4.0}) c->AppendPoint(v, v);
    c->SetSelected(2);
    g.m_bHighlightPoint = true;

    QElapsedTimer timer;
    timer.start();
    struct Window { double x0, x1, y0, y1, unit; }; // origins at x0 and y0
    const QList<Window> windows = {
        {5, 5, 5, 5, 1},                          // zero width
        {0, 0, 0, 0, 0},                          // zero width and zero unit
        {1e20, 1e20 + 1e5, 1e20, 1e20 + 1e5, 5e3}, // steps below the doubles' resolution
        {-inf, inf, nan, 1, 1},                   // not finite
        {0, 1e-300, 0, 1e-300, 1e-301},           // tiny
        {5, 1, 5, 1, 1},                          // reversed
        {-1e6, 1e6, 1e9, 1e9 + 10, 1},            // far from the origin
    };
    for (const Window &w : windows) {
        g.SetWindow(w.x0, w.x1, w.y0, w.y1);
        g.SetXUnit(w.unit);
        g.SetYUnit(w.unit);
        g.SetXOrigin(w.x0);
        g.SetYOrigin(w.y0);
        QImage img = paint(g, "wild");
        QVERIFY(std::isfinite(g.GetXScale()) && g.GetXScale() != 0.0);
        QVERIFY(std::isfinite(g.GetYScale()) && g.GetYScale() != 0.0);
        QCOMPARE(at(img, 200, 1), Border);
    }
    // Automatic axes over the same wild data: the finite points set the range.
    g.SetAuto(true);
    g.SetType(2);
    paint(g, "wild_auto");
    QVERIFY(std::isfinite(g.GetXScale()));
    QVERIFY2(timer.elapsed() < 5000, "painting degenerate ranges must not loop for long");
}

void TestGraphPaint::painterStateIsRestored()
{
    QGraph g;
    setUp(g);
    QImage img(400, 300, QImage::Format_RGB32);
    QPainter p(&img);
    const QPen pen(QColor(1, 2, 3), 7);
    p.setPen(pen);
    p.setBrush(QColor(4, 5, 6));
    p.setClipRect(QRect(0, 0, 50, 50));
    g.DrawGraph(p);
    QCOMPARE(p.pen(), pen);
    QCOMPARE(p.brush().color(), QColor(4, 5, 6));
    QVERIFY(p.hasClipping());
    QCOMPARE(p.clipBoundingRect().toRect(), QRect(0, 0, 50, 50));
}

void TestGraphPaint::randomRangesAndDataStayInPixels()
{
    // Ranges, steps, origins and data drawn from awkward values: every scaling must leave a
    // finite, non-zero scale and every paint must finish (the sanitizer build also checks that
    // no double is cast to an int it does not fit).
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QList<double> awkward = {0,     1e-300, -1e-300, 1e-5, -1e-5, 1,   -1,   3,
                                   1e6,   -1e6,   1e20,    -1e20, 1e300, -1e300, inf, -inf,
                                   nan,   0.1,    2.5,     -7};
    QRandomGenerator rng(20261221);
    auto pick = [&]() {
        return rng.bounded(4) == 0 ? rng.generateDouble() * 200 - 100 : awkward[rng.bounded(awkward.size())];
    };
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < 300; ++round) {
        QGraph g;
        g.SetDrawRect(QRect(0, 0, 120, 90));
        g.SetMargin(rng.bounded(50));
        g.SetType(rng.bounded(3));
        g.SetInverted(rng.bounded(2) == 0);
        g.SetXMinGrid(true, rng.bounded(2) == 0, XMin, 1, 1, pick());
        g.SetYMinGrid(true, rng.bounded(2) == 0, XMin, 1, 1, pick());
        g.m_bHighlightPoint = true;
        const int curves = rng.bounded(3);
        for (int c = 0; c < curves; ++c) {
            CCurve *curve = g.AddCurve();
            curve->ShowPoints(rng.bounded(2) == 0);
            curve->SetSelected(rng.bounded(4) - 1);
            const int n = rng.bounded(5);
            for (int i = 0; i < n; ++i) curve->AppendPoint(pick(), pick());
        }
        if (rng.bounded(2) == 0) {
            g.SetWindow(pick(), pick(), pick(), pick());
            g.SetXUnit(pick());
            g.SetYUnit(pick());
            g.SetXOrigin(pick());
            g.SetYOrigin(pick());
        }
        QImage img(120, 90, QImage::Format_RGB32);
        QPainter p(&img);
        g.DrawGraph(p);
        g.DrawLegend(p, QPoint(5, 5), g.GetLabelFont(), Labels);
        if (g.GetCurveCount() > 0) g.HighlightPoint(p, g.GetCurve(0), 0);
        p.end();
        QVERIFY2(std::isfinite(g.GetXScale()) && g.GetXScale() != 0.0, qPrintable(QString::number(round)));
        QVERIFY2(std::isfinite(g.GetYScale()) && g.GetYScale() != 0.0, qPrintable(QString::number(round)));
        int idx = 0;
        g.GetCurvePoint(rng.bounded(120), rng.bounded(90), idx);
    }
    QVERIFY2(timer.elapsed() < 10000, "awkward ranges must not make painting slow");
}

QTEST_MAIN(TestGraphPaint)
#include "test_paint.moc"

// Foil geometry, record, .dat export and drawing.
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "foil/RecordStream.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <QtEndian>
#include <QTextStream>

#include <memory>

namespace {

using Points = QList<QPointF>;

// Builds a foil whose base contour (xb, yb) and current contour (x, y) hold the same points. It
// does not call InitGeometry, so the sides, thickness and camber are not computed until the test
// asks for them. The number of points is not checked here; the caller keeps it within the foil's
// arrays.
std::unique_ptr<Foil> MakeFoil(const Points &pts)
{
    auto f = std::make_unique<Foil>();
    f->nb = f->n = int(pts.size());
    for (int i = 0; i < pts.size(); ++i) {
        f->xb[i] = f->x[i] = pts[i].x();
        f->yb[i] = f->y[i] = pts[i].y();
    }
    return f;
}

// The contour runs from the trailing edge over the upper side to the nose and back along the lower
// side. It is closed, symmetric and 0.1 thick at mid-chord, so the expected results can be worked
// out by hand.
const Points FivePoints{{1, 0}, {0.5, 0.05}, {0, 0}, {0.5, -0.05}, {1, 0}};

// The foil the fixtures foil_1006.bin and foil_1005.bin describe.
std::unique_ptr<Foil> FixtureFoil()
{
    auto f = MakeFoil(FivePoints);
    const Points current{{1, 0}, {0.5, 0.0625}, {0, 0}, {0.5, -0.0625}, {1, 0.1}};
    // The base stays at FivePoints while the current contour differs from it, so a record that
    // mixed the two up would not match.
    for (int i = 0; i < 5; ++i) {
        f->x[i] = current[i].x();
        f->y[i] = current[i].y();
    }
    f->name = QString::fromUtf8("Test \u00e9");
    f->description = QStringLiteral("Symmetric test");
    f->style = 2;
    f->width = 3;
    // The alpha of 40 does not survive a record: readsFixtureValues expects the opaque colour
    // back.
    f->color = QColor(10, 20, 30, 40);
    f->visible = false;
    f->showPoints = true;
    f->showCenterLine = false;
    // The arguments are the on flag, the hinge's x and y in per cent, and the angle in degrees.
    f->SetLEFlapData(true, 15, 40, 5);
    f->SetTEFlapData(true, 75, 45, -7.5);
    return f;
}

// Collects warnings for as long as it lives and puts the former handler back when it goes. The
// handler holds a pointer to this object, so a recorder must stay where it was created and not be
// copied or moved.
struct WarningRecorder
{
    QStringList titles, texts;
    WarningSink::Handler previous;
    WarningRecorder()
    {
        // setHandler hands back the handler it replaces, which the destructor needs.
        previous = WarningSink::setHandler([this](const QString &title, const QString &text, bool) {
            titles << title;
            texts << text;
        });
    }
    ~WarningRecorder() { WarningSink::setHandler(previous); }
};

} // namespace

// Qt Test runs the private slots one by one and feeds a test from the slot of the same name ending
// in _data. The class has no fields: each test builds its own foils, so the order of the tests
// does not matter.
class TestFoil : public QObject
{
    Q_OBJECT

private slots:
    void splitsAtLeadingEdge_data();
    void splitsAtLeadingEdge();
    void fivePointGeometry();
    void sideLookups_data();
    void sideLookups();
    void normalsPointOutOfTheFoil();
    void midLineEndsAtUnitChord();
    void camberFollowsTheContourItHas_data();
    void camberFollowsTheContourItHas();
    void emptyFoilWarns();
    void oversizedSideIsRefused();
    void normalizeScalesToUnitChord();
    void deRotateLevelsTheChord();
    void copyFromKeepsOwnDisplayState();

    void recordMatchesFixture_data();
    void recordMatchesFixture();
    void readsFixtureValues();
    void readsOlderRecords();
    void refusesBadRecords_data();
    void refusesBadRecords();
    void truncatedRecordFailsAndKeepsFoil();

    void exportFormat();
    void builtInFoilDatReadsBack();
    void drawPointsHighlightsInRed();
    void drawFoilTurnsAboutMidChord();
};

// upperLast and lowerLast are the last indices of the two sides, both counted from 0 at the
// leading edge.
void TestFoil::splitsAtLeadingEdge_data()
{
    QTest::addColumn<Points>("contour");
    QTest::addColumn<int>("upperLast");
    QTest::addColumn<int>("lowerLast");

    QTest::newRow("five points") << FivePoints << 2 << 2;
    // The smallest x is the very first point, so the upper side is that node alone (last index 0)
    // and the other two points belong to the lower side.
    QTest::newRow("growing from the start") << Points{{0, 0}, {0.5, 0.05}, {1, 0}} << 0 << 2;
    // Of two points with the same smallest x the first, index 2, becomes the leading edge. The
    // short vertical step to the second one goes to the lower side, which then ends at 5 - 2 = 3.
    QTest::newRow("equal abscissas at the nose")
        << Points{{1, 0}, {0.5, 0.05}, {0, 0.01}, {0, -0.01}, {0.5, -0.05}, {1, 0}} << 2 << 3;
    QTest::newRow("single point") << Points{{0.3, 0.1}} << 0 << 0;
}

void TestFoil::splitsAtLeadingEdge()
{
    QFETCH(Points, contour);
    QFETCH(int, upperLast);
    QFETCH(int, lowerLast);
    auto f = MakeFoil(contour);
    QVERIFY(f->InitGeometry());
    QCOMPARE(f->upperLast, upperLast);
    QCOMPARE(f->lowerLast, lowerLast);
    // The base contour is split separately; MakeFoil gave it the same points, so the indices must
    // agree.
    QCOMPARE(f->baseUpperLast, upperLast);
    QCOMPARE(f->baseLowerLast, lowerLast);
    // Both sides start at the leading edge and end at the contour's first and last points.
    QCOMPARE(f->upper[0].x, contour[upperLast].x());
    // The upper side is numbered against the contour's order, from the nose back to point 0, and
    // both sides share the nose node.
    QCOMPARE(f->lower[0].x, contour[upperLast].x());
    QCOMPARE(f->upper[upperLast].x, contour.first().x());
    QCOMPARE(f->lower[lowerLast].y, contour.last().y());
    // The shared nose is index 0 on both sides, so the last indices add up to one less than the
    // point count: 2 + 2 = 4 for five points.
    QCOMPARE(f->upperLast + f->lowerLast, int(contour.size()) - 1);
}

void TestFoil::fivePointGeometry()
{
    auto f = MakeFoil(FivePoints);
    f->InitGeometry();
    QCOMPARE(f->upper[1].y, 0.05);
    QCOMPARE(f->lower[1].y, -0.05);
    QCOMPARE(f->leadingEdge.x, 0.0);
    QCOMPARE(f->leadingEdge.y, 0.0);
    QCOMPARE(f->teGap, 0.0);
    // Two triangles of base 1 and height 0.05 make 0.05.
    QCOMPARE(f->Area(), 0.05);
    QVERIFY(qAbs(f->maxThickness - 0.1) < 1e-12);
    QVERIFY(qAbs(f->maxThicknessX - 0.5) < 1e-12);
    QCOMPARE(f->maxCamber, 0.0);
    // Without camber there is no highest point to place, and the position reads 0.
    QCOMPARE(f->maxCamberX, 0.0);
    for (double t : {0.0, 0.13, 0.5, 0.77, 1.0})
        QVERIFY(qAbs(f->MidY(t)) < 1e-15);
}

void TestFoil::sideLookups_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("lower");

    QTest::newRow("nose") << 0.0 << 0.0 << 0.0;
    // Between nodes the sides are straight lines: 0.25 is halfway from the nose to (0.5, 0.05),
    // hence 0.025.
    QTest::newRow("quarter") << 0.25 << 0.025 << -0.025;
    QTest::newRow("half") << 0.5 << 0.05 << -0.05;
    QTest::newRow("trailing edge") << 1.0 << 0.0 << 0.0;
    // Past either end of the chord the lookups return 0 instead of extending the last segment.
    QTest::newRow("beyond the chord") << 1.2 << 0.0 << 0.0;
    QTest::newRow("ahead of the nose") << -0.1 << 0.0 << 0.0;
}

void TestFoil::sideLookups()
{
    QFETCH(double, t);
    QFETCH(double, upper);
    QFETCH(double, lower);
    auto f = MakeFoil(FivePoints);
    f->InitGeometry();
    QVERIFY(qAbs(f->UpperY(t) - upper) < 1e-15);
    QVERIFY(qAbs(f->LowerY(t) - lower) < 1e-15);
    QVERIFY(qAbs(f->BaseUpperY(t) - upper) < 1e-15);
    QVERIFY(qAbs(f->BaseLowerY(t) - lower) < 1e-15);
}

void TestFoil::normalsPointOutOfTheFoil()
{
    auto f = MakeFoil(FivePoints);
    f->InitGeometry();
    // Starting values that no result here can equal, so an output left unwritten shows up.
    double y = 9, nx = 9, ny = 9;
    f->UpperYNormal(0.25, y, nx, ny);
    // Length of a contour segment, about 0.5025. The first upper segment runs along (0.5, 0.05),
    // so its outward normal is (-0.05, 0.5) / d: up and slightly forward.
    const double d = std::sqrt(0.5 * 0.5 + 0.05 * 0.05);
    QVERIFY(qAbs(y - 0.025) < 1e-15);
    QVERIFY(qAbs(nx + 0.05 / d) < 1e-15);
    QVERIFY(qAbs(ny - 0.5 / d) < 1e-15);
    // The rear lower segment climbs from (0.5, -0.05) to (1, 0). Its outward normal is (0.05,
    // -0.5) / d, pointing down and slightly aft.
    f->LowerYNormal(0.75, y, nx, ny);
    QVERIFY(qAbs(y + 0.025) < 1e-15);
    QVERIFY(qAbs(nx - 0.05 / d) < 1e-15);
    QVERIFY(qAbs(ny + 0.5 / d) < 1e-15);
    // Outside the side the outputs stay as they were.
    y = nx = ny = 7;
    // Unlike UpperY, which returns 0 out there, this lookup does not touch its outputs, so callers
    // must set them beforehand.
    f->UpperYNormal(1.5, y, nx, ny);
    QCOMPARE(y, 7.0);
    QCOMPARE(nx, 7.0);
    QCOMPARE(ny, 7.0);
}

void TestFoil::midLineEndsAtUnitChord()
{
    auto f = MakeFoil({{0.8, 0}, {0.4, 0.05}, {0, 0.02}, {0.4, 0.01}, {0.8, 0}});
    f->InitGeometry();
    // The last of the 1001 mean line nodes is put at (1, 0) even though this foil ends at x = 0.8.
    QCOMPARE(f->midLine[1000].x, 1.0);
    QCOMPARE(f->midLine[1000].y, 0.0);
    // The other nodes follow the real chord, so node 999 lies at 0.7992 and not at 0.999.
    QVERIFY(qAbs(f->midLine[999].x - 0.8 * 0.999) < 1e-12);
    // Node 500 is at x = 0.4, where the mean of 0.05 and 0.01 is 0.03.
    QVERIFY(qAbs(f->midLine[500].y - 0.03) < 1e-12);
    // Camber above the trailing edge, along the x axis from 0 to 0.8, in fractions of that chord:
    // the nose node's height does not tilt the chord.
    QVERIFY(qAbs(f->maxCamber - 0.03 / 0.8) < 1e-12);
    // The highest camber is at x = 0.4, and 0.4 / 0.8 = 0.5.
    QVERIFY(qAbs(f->maxCamberX - 0.5) < 1e-12);
}

void TestFoil::camberFollowsTheContourItHas_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("moved") << "moved";
    QTest::newRow("normalized after a move") << "normalized";
    QTest::newRow("flapped") << "flapped";
}

void TestFoil::camberFollowsTheContourItHas()
{
    QFETCH(QString, change);
    // A cambered foil of 4 % at 40 % with a 10 % thick symmetric part and an open trailing edge.
    Points pts;
    const int side = 40;
    // Two parabolas that meet at x = 0.4: the front one gives 0.25 * (0.32 - 0.16) = 0.04 there
    // and the rear one 0.04 / 0.36 * 0.36 = 0.04.
    const auto camberLine = [](double x) { return x < 0.4 ? 0.04 / 0.16 * (0.8 * x - x * x) : 0.04 / 0.36 * (0.2 + 0.8 * x - x * x); };
    // Half the thickness, added above the camber line and taken off below it. At x = 1 the
    // polynomial leaves 0.0021, halved to 0.00105, so the trailing edge stays open by 0.0021.
    const auto half = [](double x) { return 0.5 * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x - 0.1015 * x * x * x * x); };
    // Cosine spacing crowds the nodes at the nose and the trailing edge. This loop runs from x = 1
    // to the nose, 41 points.
    for (int i = side; i >= 0; --i) {
        const double x = 0.5 * (1.0 - std::cos(M_PI * i / side));
        pts << QPointF(x, camberLine(x) + half(x));
    }
    // Starts at 1 because the nose is already in the list; repeating it would add a segment of
    // zero length. The contour has 81 points in all.
    for (int i = 1; i <= side; ++i) {
        const double x = 0.5 * (1.0 - std::cos(M_PI * i / side));
        pts << QPointF(x, camberLine(x) - half(x));
    }
    auto reference = MakeFoil(pts);
    reference->InitGeometry();
    QVERIFY2(qAbs(reference->maxCamber - 0.04) < 2e-4, qPrintable(QString::number(reference->maxCamber)));
    // The top of the mean line is flat: its place is known to a few per cent.
    QVERIFY2(qAbs(reference->maxCamberX - 0.4) < 0.03, qPrintable(QString::number(reference->maxCamberX)));

    auto changed = MakeFoil(pts);
    Points expected = pts;
    if (change == "moved" || change == "normalized") {
        // Base and current contour are shifted together. Camber and thickness are fractions of the
        // chord, so moving the foil must not change them.
        for (int i = 0; i < changed->n; ++i) {
            changed->xb[i] = changed->x[i] = pts[i].x() + 0.3;
            changed->yb[i] = changed->y[i] = pts[i].y() + 0.05;
        }
        changed->InitGeometry();
        if (change == "normalized")
            changed->NormalizeGeometry();
        // Computes the results again from the coordinates as they are after the scaling; in the
        // "moved" row it just repeats the first call.
        changed->InitGeometry();
        QVERIFY2(qAbs(changed->maxCamber - reference->maxCamber) < 1e-9, qPrintable(QString::number(changed->maxCamber)));
        QVERIFY(qAbs(changed->maxCamberX - reference->maxCamberX) < 1e-9);
        QVERIFY(qAbs(changed->maxThickness - reference->maxThickness) < 1e-9);
        return;
    }
    // The current contour turned 10 degrees down aft of 75 %, the base left as it was: the
    // foil reports what a foil stored from that contour reports.
    const double a = 10.0 * M_PI / 180.0;
    for (int i = 0; i < changed->n; ++i) {
        if (pts[i].x() <= 0.75)
            continue;
        // The hinge sits on the camber line at 75 %, about y = 0.0264. The distances are taken
        // from pts, not from the foil, so an already turned point is not turned again.
        const double dx = pts[i].x() - 0.75, dy = pts[i].y() - camberLine(0.75);
        changed->x[i] = 0.75 + dx * std::cos(a) + dy * std::sin(a);
        changed->y[i] = camberLine(0.75) - dx * std::sin(a) + dy * std::cos(a);
        // The same turned points go into expected, from which the comparison foil gets both its
        // base and its current contour.
        expected[i] = QPointF(changed->x[i], changed->y[i]);
    }
    changed->InitGeometry();
    auto stored = MakeFoil(expected);
    stored->InitGeometry();
    // The two foils differ in their base contour only, so equal values mean that camber and
    // thickness come from the current one.
    QCOMPARE(changed->maxCamber, stored->maxCamber);
    QCOMPARE(changed->maxCamberX, stored->maxCamberX);
    QCOMPARE(changed->maxThickness, stored->maxThickness);
    // A flap turned down raises the camber, which also proves that the turn had an effect.
    QVERIFY(changed->maxCamber > reference->maxCamber);
}

void TestFoil::emptyFoilWarns()
{
    // Has to exist before InitGeometry runs, since that call raises the warning.
    WarningRecorder recorder;
    Foil *f = new Foil;
    // An empty foil counts as a warning and not as a failure: the call still returns true, and the
    // lookup below gives 0.
    QVERIFY(f->InitGeometry());
    QCOMPARE(recorder.titles, QStringList{"Warning"});
    QCOMPARE(recorder.texts, QStringList{"Foil Error : no points"});
    QCOMPARE(f->UpperY(0.5), 0.0);
    delete f;
}

void TestFoil::oversizedSideIsRefused()
{
    // 400 points with x falling all the way put the leading edge at index 399: the upper side
    // would need 400 slots of 302.
    Points falling;
    for (int i = 0; i < 400; ++i)
        falling << QPointF(1.0 - i / 400.0, 0.001 * (i % 7));
    auto f = MakeFoil(falling);
    QVERIFY(!Foil::ContourFits(f->nb, f->xb));
    QVERIFY(!f->InitGeometry());
    // A refused split leaves both sides at index 0 and the lookups at 0, so nothing reads past the
    // side arrays.
    QCOMPARE(f->upperLast, 0);
    QCOMPARE(f->lowerLast, 0);
    QCOMPARE(f->UpperY(0.5), 0.0);
    // Such a foil still stores and reads back whole; only its split is refused.
    auto g0 = std::make_unique<Foil>();
    QVERIFY(Load(*g0, Store(*f, 5)));
    QCOMPARE(g0->nb, 400);
    QVERIFY(!g0->InitGeometry());

    // 301 + 301 + the nose is the largest contour that fits.
    Points largest;
    // x falls from 1 to 0 at index 301 and climbs back to 1 at index 602, which gives each side
    // 301 segments.
    for (int i = 0; i < 603; ++i)
        largest << QPointF(qAbs(i - 301) / 301.0, i < 301 ? 0.01 : -0.01);
    auto g = MakeFoil(largest);
    QVERIFY(g->InitGeometry());
    // Index 301 is the last of a side's 302 slots; one more point on a side would not fit.
    QCOMPARE(g->upperLast, 301);
    QCOMPARE(g->lowerLast, 301);
}

void TestFoil::normalizeScalesToUnitChord()
{
    auto f = MakeFoil({{300, 10}, {200, 20}, {100, 5}, {200, -10}, {300, 10}});
    // Returns the chord it divided by, 300 - 100 = 200.
    QCOMPARE(f->NormalizeGeometry(), 200.0);
    QCOMPARE(f->xb[0], 1.0);
    QCOMPARE(f->xb[2], 0.0);
    // Heights are measured from the first point, y = 10, not from the nose at y = 5. So yb[1] is
    // (20 - 10) / 200 = 0.05 and y[3] is (-10 - 10) / 200 = -0.1.
    QCOMPARE(f->yb[0], 0.0);
    QCOMPARE(f->yb[1], 0.05);
    QCOMPARE(f->x[2], 0.0);
    QCOMPARE(f->y[3], -0.1);

    auto empty = std::make_unique<Foil>();
    // Without points there is no chord, and -1 says so.
    QCOMPARE(empty->NormalizeGeometry(), -1.0);
}

void TestFoil::deRotateLevelsTheChord()
{
    // A symmetric foil turned by 10 degrees, trailing edge up, about a nose at (0.2, 0.1).
    const double a = 10.0 * 3.14159265358979 / 180.0;
    Points turned;
    for (const QPointF &p : FivePoints)
        turned << QPointF(0.2 + p.x() * std::cos(a) - p.y() * std::sin(a), 0.1 + p.x() * std::sin(a) + p.y() * std::cos(a));
    auto f = MakeFoil(turned);
    f->InitGeometry();
    // The return value is the angle taken out, in degrees, positive when the trailing edge was up.
    QVERIFY(qAbs(f->DeRotate() - 10.0) < 1e-9);
    // The chord ends midway between the last nodes of the two sides. They are read without another
    // InitGeometry, so DeRotate has to renew the sides itself.
    const double yTrailing = (f->upper[f->upperLast].y + f->lower[f->lowerLast].y) / 2.0;
    QVERIFY(qAbs(yTrailing) < 1e-12);
    // The nose also moves from x = 0.2 to 0, while the half thickness of 0.05 checked next shows
    // that nothing is scaled.
    QVERIFY(qAbs(f->leadingEdge.x) < 1e-12);
    QVERIFY(qAbs(f->upper[1].y - 0.05) < 1e-12);
}

void TestFoil::copyFromKeepsOwnDisplayState()
{
    auto source = FixtureFoil();
    // Fills the sides and the thickness, which the checks at the end expect to find in the copy.
    source->InitGeometry();
    source->highlightedPoint = 3;
    // Set by hand to a value the target could not work out for itself, so it can arrive only by
    // being copied.
    source->nx[4] = 0.5;
    auto target = std::make_unique<Foil>();
    target->description = "mine";
    target->visible = true;
    target->highlightedPoint = 1;
    target->CopyFrom(*source);
    // Description, visibility and highlighted point belong to the target and survive the copy;
    // name, contour, flaps and colour come from the source.
    QCOMPARE(target->description, QString("mine"));
    QCOMPARE(target->visible, true);
    QCOMPARE(target->highlightedPoint, 1);
    QCOMPARE(target->name, source->name);
    QCOMPARE(target->n, 5);
    QCOMPARE(target->nx[4], 0.5);
    QCOMPARE(target->teFlapAngle, -7.5);
    QCOMPARE(target->leXHinge, 15.0);
    QCOMPARE(target->color, source->color);
    QCOMPARE(target->upper[1].y, source->upper[1].y);
    QCOMPARE(target->maxThickness, source->maxThickness);
}

void TestFoil::recordMatchesFixture_data()
{
    QTest::addColumn<int>("archiveFormat");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("current format") << 5 << "foil_1006.bin";
    QTest::newRow("archive format 4") << 4 << "foil_1005.bin";
}

void TestFoil::recordMatchesFixture()
{
    QFETCH(int, archiveFormat);
    QFETCH(QString, fixture);
    const QByteArray expected = Fixture(fixture.toLatin1().constData());
    auto f = FixtureFoil();
    // Compared as hex, so a failure prints readable bytes.
    QCOMPARE(Store(*f, archiveFormat).toHex(), expected.toHex());

    auto g = std::make_unique<Foil>();
    // Reading passes no format: the record itself tells which one it holds. Storing the result
    // again must give the same bytes, so reading loses nothing that the record keeps.
    QVERIFY(Load(*g, expected));
    QCOMPARE(Store(*g, archiveFormat).toHex(), expected.toHex());
}

void TestFoil::readsFixtureValues()
{
    auto f = std::make_unique<Foil>();
    f->description = "kept";
    QVERIFY(Load(*f, Fixture("foil_1006.bin")));
    QCOMPARE(f->name, QString::fromUtf8("Test \u00e9"));
    QCOMPARE(f->description, QString("Symmetric test"));
    QCOMPARE(f->style, 2);
    QCOMPARE(f->width, 3);
    // Opaque, although FixtureFoil sets an alpha of 40.
    QCOMPARE(f->color, QColor(10, 20, 30));
    QCOMPARE(f->visible, false);
    QCOMPARE(f->showPoints, true);
    QCOMPARE(f->leFlap, true);
    QCOMPARE(f->leYHinge, 40.0);
    QCOMPARE(f->teFlapAngle, -7.5);
    QCOMPARE(f->nb, 5);
    QCOMPARE(f->n, 5);
    // Coordinates pass through single precision.
    QCOMPARE(f->yb[1], double(0.05f));
    QCOMPARE(f->y[4], double(0.1f));
    // The literal spells out what 0.1 becomes after the trip through a float.
    QCOMPARE(f->y[4], 0.100000001490116);

    // Archive format 4 holds no description: the target keeps its own.
    auto g = std::make_unique<Foil>();
    g->description = "kept";
    QVERIFY(Load(*g, Fixture("foil_1005.bin")));
    QCOMPARE(g->description, QString("kept"));
    QCOMPARE(g->teXHinge, 75.0);

    // Any non-zero flag reads as true.
    auto h = std::make_unique<Foil>();
    QVERIFY(Load(*h, Fixture("foil_flag7.bin")));
    QCOMPARE(h->visible, true);
}

void TestFoil::readsOlderRecords()
{
    auto f = std::make_unique<Foil>();
    // Values set beforehand, so that a reader which reset fields the old record does not hold
    // would be noticed.
    f->style = 4;
    f->leXHinge = 33;
    QVERIFY(Load(*f, Fixture("foil_1000.bin")));
    QCOMPARE(f->nb, 10);
    QCOMPARE(f->n, 10);
    // This version fills both contours with the same points.
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(f->x[i], f->xb[i]);
        QCOMPARE(f->y[i], f->yb[i]);
    }
    QCOMPARE(f->yb[9], double(0.09f));
    // Fields that version does not hold keep their values.
    QCOMPARE(f->style, 4);
    QCOMPARE(f->leXHinge, 33.0);

    auto g = std::make_unique<Foil>();
    QVERIFY(Load(*g, Fixture("foil_nb0.bin")));
    // The counts agree after loading and the base repeats the current points, so the foil can be
    // split at once.
    QCOMPARE(g->n, 12);
    QCOMPARE(g->nb, 12);
    QCOMPARE(g->xb[11], g->x[11]);
    QVERIFY(g->InitGeometry());
}

void TestFoil::refusesBadRecords_data()
{
    // Each row patches the int32 at byte offset `at` of a valid record.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("at");
    QTest::addColumn<qint32>("value");

    // foil_1006.bin: base count after version, two strings, 3 + 3 + 4 + 4 int32/float fields, 3 reserved.
    const int baseCount = 4 + 7 + 15 + 4 * (3 + 3 + 4 + 4 + 3);
    // The base count is at byte 94: 4 for the version, 7 and 15 for the strings (a length byte and
    // 6 or 14 characters), then 17 fields of 4 bytes.
    QTest::newRow("base count 605") << "foil_1006.bin" << baseCount << 605;
    QTest::newRow("base count -1") << "foil_1006.bin" << baseCount << -1;
    // The current count follows the base count (4 bytes) and five points of two floats (40 bytes),
    // at byte 138.
    QTest::newRow("current count 605") << "foil_1006.bin" << baseCount + 4 + 40 << 605;
    // The largest int32: a size computed from it in 32 bits would overflow, so the count must be
    // refused before it is used.
    QTest::newRow("current count huge") << "foil_1006.bin" << baseCount + 4 + 40 << 0x7fffffff;
    QTest::newRow("current count -5") << "foil_1006.bin" << baseCount + 4 + 40 << -5;
    // Line style and width beyond the records' 0 .. 10.
    const int style = 4 + 7 + 15;
    QTest::newRow("style 11") << "foil_1006.bin" << style << 11;
    QTest::newRow("width -1") << "foil_1006.bin" << style + 4 << -1;
    // Coordinates and hinges as float bits: not finite, or beyond a million.
    const qint32 inf = 0x7f800000, nan = 0x7fc00000, twoMillion = 0x49f42400;
    // Points are stored as x, y pairs of floats. The first base x is at byte 98, its y at 102 and
    // the second x at 106.
    QTest::newRow("base x inf") << "foil_1006.bin" << baseCount + 4 << inf;
    QTest::newRow("base y NaN") << "foil_1006.bin" << baseCount + 8 << nan;
    QTest::newRow("base x 2e6") << "foil_1006.bin" << baseCount + 4 + 8 << twoMillion;
    QTest::newRow("current y inf") << "foil_1006.bin" << baseCount + 4 + 40 + 8 << inf;
    // Counted from the style at byte 26: twelve 4-byte fields lead to the hinge at byte 74, and
    // the flap angle lies one field before it, at 70.
    QTest::newRow("trailing-edge hinge at 2e6 %") << "foil_1006.bin" << style + 4 * (3 + 3 + 4 + 2) << twoMillion;
    QTest::newRow("trailing-edge flap angle inf") << "foil_1006.bin" << style + 4 * (3 + 3 + 4 + 1) << inf;
}

void TestFoil::refusesBadRecords()
{
    QFETCH(QString, fixture);
    QFETCH(int, at);
    QFETCH(qint32, value);
    QByteArray bytes = Fixture(fixture.toLatin1().constData());
    // The record is little-endian, so the patch is written that way whatever the machine's own
    // byte order.
    qToLittleEndian(value, bytes.data() + at);

    auto f = FixtureFoil();
    f->name = "before";
    f->description = "untouched";
    QVERIFY(!Load(*f, bytes));
    // A refused record clears the name and changes nothing else checked here, so callers cannot
    // count on the old name after a failed load.
    QVERIFY(f->name.isEmpty());
    QCOMPARE(f->description, QString("untouched"));
    QCOMPARE(f->nb, 5);
    // Still the exact double; a value read from the record would have come back rounded to single
    // precision.
    QCOMPARE(f->y[4], 0.1);
}

void TestFoil::truncatedRecordFailsAndKeepsFoil()
{
    for (const char *name : {"foil_1006.bin", "foil_1000.bin", "foil_nb0.bin"}) {
        const QByteArray bytes = Fixture(name);
        // Tries each length from 0 up to one byte short of the whole record, so the data ends once
        // inside or just before every field.
        for (int cut = 0; cut < bytes.size(); ++cut) {
            // A fresh foil for each cut, because a failed load empties the name.
            auto f = MakeFoil(FivePoints);
            f->name = "before";
            f->style = 4;
            QVERIFY2(!Load(*f, bytes.left(cut)), name);
            QVERIFY(f->name.isEmpty());
            QCOMPARE(f->style, 4);
            QCOMPARE(f->nb, 5);
            QCOMPARE(f->yb[1], 0.05);
        }
    }
}

void TestFoil::exportFormat()
{
    auto f = MakeFoil({{1, 0.002}, {-0.01, -0.125}});
    f->name = "N1";
    QString text;
    QTextStream out(&text);
    f->ExportToText(out);
    out.flush();
    // Five decimals for both numbers. A positive x starts with a blank where a negative one has
    // its sign, and y is right-aligned in 12 columns, so the columns line up.
    QCOMPARE(text, QString("N1\n 1.00000     0.00200\n-0.01000    -0.12500\n"));

    auto empty = std::make_unique<Foil>();
    empty->name = "E";
    QString t2;
    QTextStream out2(&t2);
    empty->ExportToText(out2);
    out2.flush();
    // A foil without points still writes its title line.
    QCOMPARE(t2, QString("E\n"));
}

void TestFoil::builtInFoilDatReadsBack()
{
    auto f = std::make_unique<Foil>();
    f->name = "Built-in 9%";
    QVERIFY(f->SetBuiltInSymmetricFoil());
    // 34 points on each side and the nose make 69, with the nose at index 34.
    QCOMPARE(f->n, 69);
    QCOMPARE(f->nb, 69);
    QCOMPARE(f->upperLast, 34);
    QCOMPARE(f->lowerLast, 34);
    QCOMPARE(f->x[34], 0.0);
    QCOMPARE(f->x[68], 1.0);
    // Indices 40 and 28 are both six steps from the nose, so they mirror each other.
    QCOMPARE(f->y[40], -f->y[28]);
    QVERIFY(qAbs(f->maxThickness - 0.09) < 0.0005);
    QVERIFY(qAbs(f->maxThicknessX - 0.31) < 0.01);
    QCOMPARE(f->maxCamber, 0.0);

    QTemporaryDir dir;
    const QString path = dir.filePath("builtin.dat");
    {
        // This inner scope ends before the file is read: the stream then flushes and the file
        // closes, so all the text is on disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&file);
        f->ExportToText(out);
    }
    // A deliberately naive reader: a title line, then two numbers per line.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("Built-in 9%"));
    QCOMPARE(lines.size(), 69 + 2); // title, points, and the empty piece after the last line end
    QVERIFY(lines.last().isEmpty());
    for (int i = 0; i < 69; ++i) {
        // simplified() turns the padding between the columns into one blank and drops the leading
        // one, which leaves exactly two fields.
        const QList<QByteArray> fields = lines[i + 1].simplified().split(' ');
        QCOMPARE(fields.size(), 2);
        // Half a unit of the fifth decimal is the most that rounding can take away.
        QVERIFY(qAbs(fields[0].toDouble() - f->x[i]) < 5e-6);
        QVERIFY(qAbs(fields[1].toDouble() - f->y[i]) < 5e-6);
    }
}

void TestFoil::drawPointsHighlightsInRed()
{
    auto f = MakeFoil({{0.1, 0.2}, {0.5, 0.1}});
    f->color = QColor(0, 0, 255);
    f->highlightedPoint = 1;
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter has to be finished before the image's pixels are read, hence the inner
        // scope.
        QPainter painter(&image);
        // Scales of 100 and the origin (50, 150), with y pointing up: point 0 goes to 50 + 100 *
        // 0.1 = 60 and 150 - 100 * 0.2 = 130.
        f->DrawPoints(painter, 100.0, 100.0, QPoint(50, 150));
    }
    // Point 0 maps to (60, 130): its marker spans 58..61 in both directions.
    QCOMPARE(image.pixelColor(58, 128), QColor(0, 0, 255));
    // The marker is an outline, so its middle keeps the background.
    QCOMPARE(image.pixelColor(60, 130), QColor(Qt::white));
    // Point 1 maps to (100, 140) and is drawn again in red.
    QCOMPARE(image.pixelColor(98, 138), QColor(255, 0, 0));
}

void TestFoil::drawFoilTurnsAboutMidChord()
{
    // A flat plate from (0, 0) to (1, 0), turned by 90 degrees about (0.5, 0), stands upright.
    auto f = MakeFoil({{0, 0}, {1, 0}});
    f->color = QColor(0, 128, 0);
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // Mid-chord lands on x = 50 + 100 * 0.5 = 100, y = 100. The upright plate reaches 50
        // pixels up and down from there, from y = 50 to 150, and the sampled rows lie inside that
        // range.
        f->DrawFoil(painter, 90.0, 100.0, 100.0, QPoint(50, 100));
    }
    // cos(90 degrees) is not exactly 0, so the line may start one pixel left of x = 100.
    for (int yPixel : {55, 100, 145})
        QVERIFY(image.pixelColor(100, yPixel) == QColor(0, 128, 0) || image.pixelColor(99, yPixel) == QColor(0, 128, 0));
    // Both pixels would lie on the plate if it were not turned, since it would then span x = 50 to
    // 150 at y = 100.
    QCOMPARE(image.pixelColor(60, 100), QColor(Qt::white));
    QCOMPARE(image.pixelColor(140, 100), QColor(Qt::white));
}

QTEST_MAIN(TestFoil)
#include "test_foil.moc"

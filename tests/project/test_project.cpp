// The project's store rules without a window, and what a project or polar file does to a project
// that already holds objects: header fields the file lacks, partial polar files, the colours of
// inserted points.

#include "project/Project.h"
#include "core/Streams.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foil/PolarConditions.h"
#include "foil/SplineFoil.h"
#include "project/ProjectFixture.h"

#include <QBuffer>
#include <QDataStream>
#include <QTest>

#include <memory>

namespace {

// Builds a Qt Test program that drives Project through its public calls and compares the foil,
// polar and point lists it holds afterwards. Small factories make objects with just the fields a
// rule depends on, and the name-list helpers turn the stores into strings, so that one comparison
// checks both content and order. For the reading tests, byte arrays are written in memory with the
// same stream set-up the reader uses, then fed back through ReadProject or ReadPolarFile. Objects
// are tied together by foil and polar names rather than by pointers, which is why replacing,
// renaming or deleting a foil has to reach the polars and points that carry its name.
Foil *makeFoil(const QString &name)
{
    auto *foil = new Foil;
    foil->SetBuiltInSymmetricFoil();
    foil->name = name;
    return foil;
}

// Sets the fields directly, unlike analysisPolar, which goes through PolarConditions::SetType. The
// caller gets a raw pointer; the tests hand it to AddPolar and do not delete it themselves.
Polar *makePolar(const QString &foil, const QString &name, int type = Polar::FixedSpeed, double re = 1e5,
                 double alphaSpec = 0.0)
{
    auto *polar = new Polar;
    polar->foilName = foil;
    polar->polarName = name;
    polar->polarType = type;
    polar->reynolds = re;
    polar->alphaSpec = alphaSpec;
    return polar;
}

OpPoint *makeOpp(const QString &foil, const QString &polar, double alpha, double re = 1e5)
{
    auto *opp = new OpPoint;
    opp->foilName = foil;
    opp->polarName = polar;
    opp->alpha = alpha;
    opp->reynolds = re;
    return opp;
}

QStringList foilNames(const Project &p)
{
    QStringList out;
    for (const Foil *f : p.foils()) out << f->name;
    return out;
}

// The foil name goes in front because a polar name is unique only within its foil: "a/T1 low" and
// "b/T1 low" can stand side by side. The list keeps the project's order, so a comparison also
// checks the sorting.
QStringList polarNames(const Project &p)
{
    QStringList out;
    for (const Polar *x : p.polars()) out << x->foilName + "/" + x->polarName;
    return out;
}

// Runs the writer at once on a stream over a local array, so lambdas may capture their caller's
// locals by reference. The array is declared before the buffer that points at it and therefore
// outlives it. SetUpStream has to run before the first write, as each reader below does the same
// before its first read.
template <class Writer> QByteArray bytesOf(Writer write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream ar(&buffer);
    ProjectFile::SetUpStream(ar);
    write(ar);
    return bytes;
}

// A project of the given format: its header, empty wing-side sections, and a foil block with
// the given foil and that many colourless (format before 100009) points of it.
QByteArray headerOnlyProject(int v, int typeCode, int methodCode, Foil *foil = nullptr, int oppCount = 0)
{
    // The stream carries no field tags, so the order and width of these writes are the format. One
    // value too many or too few shifts all that follows. The version tests must match the
    // reader's: 100007 gets a single centre-of-gravity float and neither sideslip nor flags,
    // 100012 gets the single float plus sideslip and flags, and 100014 gets three floats plus
    // both.
    return bytesOf([&](QDataStream &ar) {
        ar << qint32(v) << qint32(1) << qint32(1) << qint32(0) << qint32(1) << qint32(0) << qint32(1);
        ar << qint32(typeCode) << 2.0f << 15.0f;
        if (v >= ProjectFile::ProjectFormatCogXYZ) ar << 0.05f << 0.01f << 0.02f;
        else ar << 50.0f;
        ar << 1.2f << 1.6e-5f << 3.0f;
        if (v >= ProjectFile::ProjectFormatSideslip) ar << 4.0f;
        ar << qint32(methodCode) << qint32(0) << qint32(123);
        if (v >= ProjectFile::ProjectFormatFlags) ar << qint32(1) << qint32(1);
        ar << qint32(0) << qint32(0) << qint32(0);
        // The foil count is 0 or 1, and the foil itself must follow directly when it is 1. Passing
        // a nonzero oppCount needs a foil too, since each point record takes its name.
        ar << qint32(ProjectFile::FoilBlockVersion) << qint32(foil ? 1 : 0);
        if (foil) foil->Serialize(ar, true, 6);
        ar << qint32(0) << qint32(oppCount);
        // Each point names the foil and a polar "P" that the file does not contain. Reynolds is
        // 1e5 and the angle is the loop index, so two points have the angles 0 and 1 and stay
        // distinct.
        for (int i = 0; i < oppCount; ++i) {
            WriteAsciiString(ar, foil->name);
            WriteAsciiString(ar, QStringLiteral("P"));
            ar << 1e5f << 0.0f << float(i);
            ar << qint32(0) << qint32(-1) << qint32(0) << qint32(0) << qint32(1) << qint32(0);
            for (int k = 0; k < 9; ++k) ar << 0.0f;
        }
        if (v >= ProjectFile::ProjectFormatBodies) ar << qint32(0);
        ar << qint32(0);
        if (v == ProjectFile::OldestProjectFormat) ar << qint32(0);
        ar << qint32(0);
        SplineFoil spline;
        spline.Reset();
        spline.Serialize(ar, true);
    });
}

} // namespace

// Qt Test pairs a slot with its data function by the "_data" suffix and runs the slot once for
// each row. The tests build their Project locally, so no row sees objects left by another, and
// rows can be added or reordered freely.
class TestProject : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once, ahead of the first test, so the empty handler is in place for
    // the whole run.
    void initTestCase() { WarningSink::setHandler({}); }

    void foilsInCodeOrderReplacingDependants();
    void polarOrderAndUniqueNames();
    void onlyTheSameAnalysisSharesAPolar_data();
    void onlyTheSameAnalysisSharesAPolar();
    void batchPolarDefinedFoundOrAdded();
    void deleteFoilTakesDependantsAndNamesNext_data();
    void deleteFoilTakesDependantsAndNamesNext();
    void renameAndOverwrite();
    void oppLookupTolerances_data();
    void oppLookupTolerances();
    void unusedColours();

    void headerFieldsTheFileLacksKeepCurrentValues_data();
    void headerFieldsTheFileLacksKeepCurrentValues();
    void insertedPointColoursFollowTheProjectList();
    void polarFileCutShortKeepsWhatWasRead();
};

// Names sort by character code, capitals first: 'A' is 65, 'B' 66, 'a' 97 and 'b' 98, which gives
// A2, B, a, b. It also makes "b" and "B" two separate foils, so adding one does not replace the
// other.
void TestProject::foilsInCodeOrderReplacingDependants()
{
    Project p;
    for (const char *name : {"b", "B", "a", "A2"}) p.AddFoil(makeFoil(name));
    QCOMPARE(foilNames(p), QStringList({"A2", "B", "a", "b"}));

    p.AddPolar(makePolar("B", "T1"));
    ProjectFixture::opps(p) << makeOpp("B", "T1", 2.0) << makeOpp("a", "T1", 2.0);
    // Adding a second "B" replaces the first without changing the list's length. The polar and the
    // point of the old "B" go with it, while the point of "a" stays although its polar has the
    // same name, "T1".
    Foil *again = p.AddFoil(makeFoil("B"));
    QCOMPARE(foilNames(p), QStringList({"A2", "B", "a", "b"}));
    QCOMPARE(p.GetFoil("B"), again);
    QVERIFY(p.polars().isEmpty());
    QCOMPARE(p.opps().size(), 1);
    QCOMPARE(p.opps()[0]->foilName, QString("a"));

    // Names as the record keeps them, and a name for an empty one.
    Foil *odd = p.AddFoil(makeFoil(QString(130, QChar(0x263A))));
    // Each of the 130 characters lies outside Latin-1 and becomes one '?', and the result is cut
    // to 127.
    QCOMPARE(odd->name, QString(127, QLatin1Char('?')));
    QCOMPARE(p.AddFoil(makeFoil(QString()))->name, QString("New Foil"));
}

void TestProject::polarOrderAndUniqueNames()
{
    Project p;
    p.AddPolar(makePolar("b", "T1 high", Polar::FixedSpeed, 3e5));
    p.AddPolar(makePolar("b", "T1 low", Polar::FixedSpeed, 1e5));
    p.AddPolar(makePolar("b", "T4", Polar::FixedAngle, 1e5, 2.0));
    p.AddPolar(makePolar("a", "T1 low", Polar::FixedSpeed, 1e5));
    p.AddPolar(makePolar("b", "T1 low", Polar::FixedSpeed, 2e5));
    p.AddPolar(makePolar("b", "T1 low", Polar::FixedSpeed, 4e5));
    // Sorting goes by foil, then type, then Reynolds number, not by name. "T1 low (2)" at 2e5
    // therefore stands before "T1 high" at 3e5, "T1 low (3)" at 4e5 after it, and "T4" last
    // although its Reynolds number is only 1e5. The suffixes follow the order of adding and count
    // per foil, so the "T1 low" of foil "a" uses none up.
    QCOMPARE(polarNames(p), QStringList({"a/T1 low", "b/T1 low", "b/T1 low (2)", "b/T1 high", "b/T1 low (3)",
                                         "b/T4"}));
    QVERIFY(!p.AddPolar(nullptr));
    QCOMPARE(p.AddPolar(makePolar("a", QString()))->polarName, QString("New Polar"));
    QCOMPARE(p.GetPolar("b", "T1 low (3)")->reynolds, 4e5);
    // "T4" exists, but under foil "b": a lookup must match both names.
    QVERIFY(!p.GetPolar("a", "T4"));
}

namespace {

// A polar as a batch defines it, under the name the batch gives it.
std::unique_ptr<Polar> analysisPolar(const QString &foil, int type, double first, double mach, double ncrit,
                                     double xTop, double xBot, const QString &name)
{
    auto polar = std::make_unique<Polar>();
    polar->foilName = foil;
    polar->polarName = name;
    PolarConditions::SetType(*polar, type);
    if (type == Polar::FixedAngle) polar->alphaSpec = first;
    else polar->reynolds = first;
    polar->mach = mach;
    polar->nCrit = ncrit;
    polar->xtrForcedTop = xTop;
    polar->xtrForcedBottom = xBot;
    return polar;
}

} // namespace

// The name shows Reynolds in millions to three decimals and NCrit to one, and leaves the trips
// out. Different analyses can thus share a name, and the rows check that the real values decide
// and not the text.
void TestProject::onlyTheSameAnalysisSharesAPolar_data()
{
    QTest::addColumn<QString>("foil");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("mach");
    QTest::addColumn<double>("ncrit");
    QTest::addColumn<double>("xBot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored"); // empty: the existing polar takes the points
    // The stored polar: NACA 0012, type 1, Re 300 000, Mach 0, NCrit 9, trips 0.1 / 0.1.
    const QString n = "T1_Re0.300_M0.00_N9.0";
    QTest::newRow("same analysis") << "NACA 0012" << 0 << 3e5 << 0.0 << 9.0 << 0.1 << n << QString();
    // 300400 is 0.3004 million and is shown as 0.300, the same text as for 300000. The analysis is
    // still another one, so the polar is stored under the next free name.
    QTest::newRow("Re within the name's rounding") << "NACA 0012" << 0 << 300400.0 << 0.0 << 9.0 << 0.1 << n << n + " (2)";
    QTest::newRow("other Re") << "NACA 0012" << 0 << 2e5 << 0.0 << 9.0 << 0.1 << "T1_Re0.200_M0.00_N9.0"
                              << "T1_Re0.200_M0.00_N9.0";
    QTest::newRow("other Mach") << "NACA 0012" << 0 << 3e5 << 0.1 << 9.0 << 0.1 << "T1_Re0.300_M0.10_N9.0"
                                << "T1_Re0.300_M0.10_N9.0";
    // 9.04 is shown as 9.0, so again the name is taken while the definition differs.
    QTest::newRow("NCrit within the name's rounding") << "NACA 0012" << 0 << 3e5 << 0.0 << 9.04 << 0.1 << n << n + " (2)";
    QTest::newRow("other type") << "NACA 0012" << 1 << 3e5 << 0.0 << 9.0 << 0.1 << "T2_Re0.300_M0.00_N9.0"
                                << "T2_Re0.300_M0.00_N9.0";
    QTest::newRow("fixed angle") << "NACA 0012" << 3 << 2.0 << 0.0 << 9.0 << 0.1 << "T4_Al 2.00_M0.00_N9.0"
                                 << "T4_Al 2.00_M0.00_N9.0";
    QTest::newRow("other trip") << "NACA 0012" << 0 << 3e5 << 0.0 << 9.0 << 0.2 << n << n + " (2)";
    // A flapped foil is a foil of its own, with polars of its own.
    QTest::newRow("flapped foil") << "NACA 0012 flap 10" << 0 << 3e5 << 0.0 << 9.0 << 0.1 << n << n;
}

void TestProject::onlyTheSameAnalysisSharesAPolar()
{
    QFETCH(QString, foil);
    QFETCH(int, type);
    QFETCH(double, first);
    QFETCH(double, mach);
    QFETCH(double, ncrit);
    QFETCH(double, xBot);
    QFETCH(QString, name);
    QFETCH(QString, stored);
    Project p;
    p.AddFoil(makeFoil("NACA 0012"));
    p.AddFoil(makeFoil("NACA 0012 flap 10"));
    Polar *existing = p.AddPolar(analysisPolar("NACA 0012", 0, 3e5, 0.0, 9.0, 0.1, 0.1, "T1_Re0.300_M0.00_N9.0").release());
    existing->color = Qt::blue;
    existing->InsertResult(5, 0.02, 0.01, 0.5, 0, 0.1, 0.1, 0, 0, 3e5, 0);
    // A copy taken before the call, so that the checks at the end can show the stored polar was
    // not altered.
    const Polar before = *existing;
    QList<ProjectChange> changes;
    // Connected only after the set-up, so the changes from adding the foils and the first polar
    // are not counted.
    QObject::connect(&p, &Project::Changed, [&changes](const ProjectChange &c) { changes << c; });

    int coloured = 0;
    // The colour comes as a callback rather than a value so that it is asked for only when a polar
    // is really stored. The counter shows this: 0 calls when the existing polar is found, 1 when a
    // new one goes in.
    Polar *got = p.PolarForAnalysis(analysisPolar(foil, type, first, mach, ncrit, 0.1, xBot, name), [&coloured] {
        ++coloured;
        return QColor(Qt::red);
    });
    QVERIFY(got);
    if (stored.isEmpty()) {
        // The existing polar, as it was: nothing stored, nothing reported, no colour taken.
        QCOMPARE(got, existing);
        QCOMPARE(int(p.polars().size()), 1);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(coloured, 0);
        QCOMPARE(got->color, QColor(Qt::blue));
        QCOMPARE(int(got->alpha.size()), 1);
        return;
    }
    QVERIFY(got != existing);
    QCOMPARE(int(p.polars().size()), 2);
    QVERIFY(p.polars().contains(got));
    QCOMPARE(got->polarName, stored);
    QCOMPARE(got->foilName, foil);
    QCOMPARE(got->color, QColor(Qt::red));
    QCOMPARE(coloured, 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().action, ProjectChange::Inserted);
    QCOMPARE(changes.first().object, static_cast<const void *>(got));
    // The definition passed in was moved away, so an equal one is built again for the comparison.
    // It still carries the unsuffixed name, while the stored polar may be called "... (2)": the
    // name is not part of what SameDefinition compares.
    QVERIFY(PolarConditions::SameDefinition(*got, *analysisPolar(foil, type, first, mach, ncrit, 0.1, xBot, name)));
    QVERIFY(got->alpha.isEmpty());
    // The namesake of another analysis keeps its name, definition and points.
    QVERIFY(PolarConditions::SameDefinition(*existing, before));
    QCOMPARE(existing->polarName, before.polarName);
    QCOMPARE(existing->alpha, before.alpha);
    // Without a colour to give, the new polar keeps the one it came with.
    Polar *plain = p.PolarForAnalysis(analysisPolar("NACA 0012", 0, 4e5, 0.0, 9.0, 0.1, 0.1, "T1_Re0.400_M0.00_N9.0"));
    QCOMPARE(plain->color, Polar().color);
}

// A batch's polar: defined and named as the batches name theirs, coloured and added once; the same
// conditions find it again, a fixed-angle polar is found by its angle.
void TestProject::batchPolarDefinedFoundOrAdded()
{
    Project p;
    p.AddFoil(makeFoil("NACA 0012"));
    int coloured = 0;
    const auto color = [&coloured] {
        ++coloured;
        return QColor(Qt::red);
    };
    Polar *polar = p.BatchPolar("NACA 0012", Polar::FixedLift, 2e5, 0.1, 7.0, 0.4, 0.6, color);
    QVERIFY(polar);
    QCOMPARE(polar->polarName, QString("T2_Re0.200_M0.10_N7.0"));
    QCOMPARE(polar->foilName, QString("NACA 0012"));
    QCOMPARE(polar->color, QColor(Qt::red));
    Polar expected;
    PolarConditions::DefineBatchPolar(expected, "NACA 0012", Polar::FixedLift, 2e5, 0.1, 7.0, 0.4, 0.6);
    QVERIFY(PolarConditions::SameDefinition(*polar, expected));
    // The same seven values again must return the same pointer. The colour callback is passed here
    // as well, so a needless call would raise the count checked at the end to 2.
    QCOMPARE(p.BatchPolar("NACA 0012", Polar::FixedLift, 2e5, 0.1, 7.0, 0.4, 0.6, color), polar);
    // For a fixed-angle polar the third argument is the angle, 3.0 degrees, not a Reynolds number.
    // No colour callback is given, so this insertion leaves the counter at 1.
    Polar *angle = p.BatchPolar("NACA 0012", Polar::FixedAngle, 3.0, 0.0, 9.0, 1.0, 1.0);
    QCOMPARE(angle->polarName, QString("T4_Al 3.00_M0.00_N9.0"));
    QCOMPARE(angle->alphaSpec, 3.0);
    QCOMPARE(p.BatchPolar("NACA 0012", Polar::FixedAngle, 3.0, 0.0, 9.0, 1.0, 1.0), angle);
    QCOMPARE(int(p.polars().size()), 2);
    QCOMPARE(coloured, 1);
}

// The returned foil is the one to select next: the neighbour before the deleted one, or the one
// after if the first was deleted.
void TestProject::deleteFoilTakesDependantsAndNamesNext_data()
{
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("next");
    QTest::newRow("first: the one after") << "A" << "B";
    QTest::newRow("middle: the one before") << "B" << "A";
    QTest::newRow("last: the one before") << "C" << "B";
}

void TestProject::deleteFoilTakesDependantsAndNamesNext()
{
    QFETCH(QString, deleted);
    QFETCH(QString, next);
    Project p;
    for (const char *name : {"A", "B", "C"}) {
        p.AddFoil(makeFoil(name));
        p.AddPolar(makePolar(name, "T1"));
        ProjectFixture::opps(p) << makeOpp(name, "T1", 1.0);
    }
    Foil *nextFoil = p.DeleteFoil(p.GetFoil(deleted));
    QVERIFY(nextFoil);
    QCOMPARE(nextFoil->name, next);
    QCOMPARE(p.foils().size(), 2);
    QCOMPARE(p.polars().size(), 2);
    QCOMPARE(p.opps().size(), 2);
    for (const Polar *x : p.polars()) QVERIFY(x->foilName != deleted);
    for (const OpPoint *o : p.opps()) QVERIFY(o->foilName != deleted);

    Project single;
    // With no foil left there is no neighbour, and the result is null.
    QVERIFY(!single.DeleteFoil(single.AddFoil(makeFoil("only"))));
    QVERIFY(single.foils().isEmpty());
}

void TestProject::renameAndOverwrite()
{
    Project p;
    for (const char *name : {"a", "B", "c"}) {
        p.AddFoil(makeFoil(name));
        p.AddPolar(makePolar(name, "T1"));
        ProjectFixture::opps(p) << makeOpp(name, "T1", 1.0);
    }
    // Renamed over "c": c's polars and points go, a's follow it; case-blind order.
    Foil *a = p.GetFoil("a");
    // The last argument allows the name of an existing foil to be taken over. The pointer "a"
    // stays valid and is the foil found as "c" afterwards; the old "c" is gone.
    p.RenameFoil(a, "c", true);
    QCOMPARE(foilNames(p), QStringList({"B", "c"}));
    QCOMPARE(p.GetFoil("c"), a);
    QStringList polars = polarNames(p);
    // Sorted here because this check is about which polars are left, not about where a renamed
    // foil's polars stand in the list.
    polars.sort();
    QCOMPARE(polars, QStringList({"B/T1", "c/T1"}));
    QCOMPARE(p.opps().size(), 2);

    // A new foil in the place of "B": B and its points go, its polar stays without results.
    p.GetPolar("B", "T1")->InsertResult(2.0, 0.01, 0.005, 0.3, -0.01, 0.6, 0.9, 0.0, -1.0, 1e5, 0.25);
    p.GetFoil("B")->color = QColor(1, 2, 3);
    Foil *fresh = makeFoil("new");
    // Must come before AddFoil. Adding a foil over an existing name removes that foil's polars as
    // well, as the first test shows, whereas this call frees the name, keeps the polar's
    // definition and empties its results. The new foil takes over the old one's colour but not its
    // name, which is set below.
    p.ClearNameForFoil(fresh, "B");
    QCOMPARE(foilNames(p), QStringList({"c"}));
    QCOMPARE(p.opps().size(), 1);
    QVERIFY(p.GetPolar("B", "T1"));
    QVERIFY(p.GetPolar("B", "T1")->alpha.isEmpty());
    QCOMPARE(fresh->color, QColor(1, 2, 3));
    fresh->name = "B";
    p.AddFoil(fresh);
    QCOMPARE(foilNames(p), QStringList({"B", "c"}));
}

// What is asked for depends on the polar's type: an angle for fixed speed, a Reynolds number for
// fixed angle. The stored point has 2.0 and 150000, and each pair of rows lies just inside and
// just outside the tolerance: 2.0009 is off by 0.0009 and is found, 2.0011 is off by 0.0011 and is
// not.
void TestProject::oppLookupTolerances_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("asked");
    QTest::addColumn<bool>("found");
    QTest::newRow("angle within 0.001") << int(Polar::FixedSpeed) << 2.0009 << true;
    QTest::newRow("angle outside 0.001") << int(Polar::FixedSpeed) << 2.0011 << false;
    QTest::newRow("Reynolds within 0.1") << int(Polar::FixedAngle) << 150000.09 << true;
    QTest::newRow("Reynolds outside 0.1") << int(Polar::FixedAngle) << 150000.11 << false;
}

void TestProject::oppLookupTolerances()
{
    QFETCH(int, type);
    QFETCH(double, asked);
    QFETCH(bool, found);
    Project p;
    Foil *foil = p.AddFoil(makeFoil("A"));
    Polar *polar = p.AddPolar(makePolar("A", "P", type));
    // The first point has the same foil, angle and Reynolds number but another polar name. It is a
    // decoy: a lookup that ignored the polar would return index 0 instead of 1.
    ProjectFixture::opps(p) << makeOpp("A", "Other", 2.0, 150000.0) << makeOpp("A", "P", 2.0, 150000.0);
    OpPoint *opp = p.GetOpp(foil, polar, asked);
    QCOMPARE(opp != nullptr, found);
    if (opp) QCOMPARE(opp, p.opps()[1]);
    QVERIFY(!p.GetOpp(nullptr, polar, asked));
}

void TestProject::unusedColours()
{
    Project p;
    const QList<QColor> palette = {Qt::red, Qt::green, Qt::blue};
    Foil *foil = p.AddFoil(makeFoil("A"));
    foil->color = Qt::red;
    p.AddPolar(makePolar("A", "P"))->color = Qt::green;
    // Each kind looks only at its own list. Red is taken among the foils, so green comes next;
    // green is taken among the polars, so red is still free; there are no points, so the first
    // palette colour is returned.
    QCOMPARE(p.GetUnusedColor(Project::FoilColor, palette), QColor(Qt::green));
    QCOMPARE(p.GetUnusedColor(Project::PolarColor, palette), QColor(Qt::red));
    QCOMPARE(p.GetUnusedColor(Project::OppColor, palette), QColor(Qt::red));
    QCOMPARE(p.GetUnusedColor(3, palette), QColor(255, 0, 0, 255));
    QCOMPARE(p.GetUnusedColor(Project::FoilColor, {Qt::red}).alpha(), 255); // all used: a random one
}

// Type and method are stored as file codes, not as enum values: code 2 is read as type 1, and code
// 1 as method 0. Codes 5 and 9 have no counterpart, so the current type 4 and method 2 stay as
// they are.
void TestProject::headerFieldsTheFileLacksKeepCurrentValues_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<int>("methodCode");
    QTest::addColumn<double>("cogY");
    QTest::addColumn<double>("beta");
    QTest::addColumn<bool>("flags");
    QTest::addColumn<int>("polarType");
    QTest::addColumn<int>("method");
    // The current values below are cogY 0.3, beta -2, flags off, type 4, method 2.
    QTest::newRow("100007: no sideslip, no flags, no CoG y")
        << 100007 << 2 << 1 << 0.3 << -2.0 << false << 1 << 0;
    QTest::newRow("100012: sideslip and flags") << 100012 << 2 << 1 << 0.3 << 4.0 << true << 1 << 0;
    QTest::newRow("100014: everything") << 100014 << 2 << 1 << 0.01 << 4.0 << true << 1 << 0;
    QTest::newRow("unknown type and method codes") << 100014 << 5 << 9 << 0.01 << 4.0 << true << 4 << 2;
}

void TestProject::headerFieldsTheFileLacksKeepCurrentValues()
{
    QFETCH(int, version);
    QFETCH(int, typeCode);
    QFETCH(int, methodCode);
    QFETCH(double, cogY);
    QFETCH(double, beta);
    QFETCH(bool, flags);
    QFETCH(int, polarType);
    QFETCH(int, method);

    // Each preset differs from what the file would supply (0.3 against 0.01, -2 against 4, off
    // against on), so a kept value cannot be mistaken for one that was read.
    ProjectFile::Header header;
    header.cogY = 0.3;
    header.beta = -2.0;
    header.tilted = header.wakeRollUp = false;
    header.polarType = WPolarType::Stability;
    header.method = AnalysisMethod::Panels;

    Project p;
    QString error;
    const QByteArray bytes = headerOnlyProject(version, typeCode, methodCode);
    QDataStream ar(bytes);
    ProjectFile::SetUpStream(ar);
    QVERIFY2(p.ReadProject(ar, header, nullptr, error), qPrintable(error));
    QCOMPARE(header.lengthUnit, 1);
    // Compared with a tolerance because the file's values pass through single precision: 0.01f is
    // not exactly the double 0.01.
    QVERIFY(qAbs(header.cogY - cogY) < 1e-6);
    QVERIFY(qAbs(header.beta - beta) < 1e-6);
    QCOMPARE(header.tilted, flags);
    QCOMPARE(header.wakeRollUp, flags);
    QCOMPARE(header.polarType, WPolarType(polarType));
    QCOMPARE(header.method, AnalysisMethod(method));
}

void TestProject::insertedPointColoursFollowTheProjectList()
{
    // Records of this format carry no colour: a point takes the default colour of the place it
    // takes in the project, not of its place in the file.
    std::unique_ptr<Foil> foil(makeFoil("A"));
    foil->InitGeometry();
    const QByteArray bytes = headerOnlyProject(ProjectFile::ProjectFormatFlags, 2, 1, foil.get(), 2);
    auto read = [&bytes](Project &into) {
        ProjectFile::Header h;
        QString error;
        QDataStream ar(bytes);
        ProjectFile::SetUpStream(ar);
        const bool ok = into.ReadProject(ar, h, nullptr, error);
        // A failed QVERIFY on this lambda would report only that it returned false, so the
        // reader's message is printed first.
        if (!ok) qWarning() << error;
        return ok;
    };
    Project fresh;
    QVERIFY(read(fresh));
    QCOMPARE(fresh.opps().size(), 2);
    QCOMPARE(fresh.opps()[0]->color, QColor(255, 0, 0));
    QCOMPARE(fresh.opps()[1]->color, QColor(0, 255, 0));

    Project busy;
    busy.AddFoil(makeFoil("B"));
    // Three points already in the list push the file's two to places 3 and 4. They get yellow and
    // magenta there, where the same bytes gave red and green at places 0 and 1 of an empty
    // project.
    for (int i = 0; i < 3; ++i) ProjectFixture::opps(busy) << makeOpp("B", "P", double(i));
    QVERIFY(read(busy));
    QCOMPARE(busy.opps().size(), 5);
    QCOMPARE(busy.opps()[3]->color, QColor(255, 255, 0));
    QCOMPARE(busy.opps()[4]->color, QColor(255, 0, 255));
}

void TestProject::polarFileCutShortKeepsWhatWasRead()
{
    Project source;
    Foil *foil = source.AddFoil(makeFoil("A"));
    source.AddPolar(makePolar("A", "P1"));
    source.AddPolar(makePolar("A", "P2"));
    const QByteArray whole = bytesOf([&](QDataStream &ar) {
        ProjectFile::WriteFoilData(ar, foil, source.foils(), source.polars(), source.opps(), false, 6);
    });

    // Cut inside the second polar: the foil and the first polar stay.
    Project p;
    p.AddFoil(makeFoil("Z"));
    QString error;
    Foil *last = nullptr;
    // Dropping the last 8 bytes leaves the foil and "P1" whole and makes the read of "P2" run out
    // of data.
    QDataStream ar(whole.left(whole.size() - 8));
    ProjectFile::SetUpStream(ar);
    // A false result does not mean that nothing changed: what was read completely stays in the
    // project beside "Z", the unfinished polar is left out, and "last" still names the foil that
    // was read. A caller has to treat the project as altered even after an error.
    QVERIFY(!p.ReadPolarFile(ar, error, {}, &last));
    QVERIFY(!error.isEmpty());
    QCOMPARE(foilNames(p), QStringList({"A", "Z"}));
    QCOMPARE(polarNames(p), QStringList({"A/P1"}));
    QVERIFY(last && last->name == "A");
}

// The guiless main creates no GUI application, which is enough because QColor is a plain value.
// The moc include below is needed since the Q_OBJECT class is declared in a source file and not in
// a header.
QTEST_GUILESS_MAIN(TestProject)
#include "test_project.moc"

// The wing's SURFACE block of an AVL input file: golden blocks, and a small reader written from
// the published AVL input format that checks what AVL would make of the block.
#include "plane/Wing.h"
#include "tests/plane/AvlReader.h"
#include "tests/plane/WingTestFoils.h"

#include <QFile>
#include <QStringList>
#include <QTest>
#include <QTextStream>

#include <cmath>
#include <memory>

namespace {

QString Golden(const char *name)
{
    QFile file(QStringLiteral(PLUMO_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", name);
    return QString::fromLatin1(file.readAll());
}

QString Export(const Wing &w, int index, double yDuplicate, double angle, double lengthFactor = 1.0)
{
    QString text;
    QTextStream out(&text);
    w.ExportToAVL(out, index, yDuplicate, angle, lengthFactor);
    out.flush();
    return text;
}

std::unique_ptr<Wing> MyWing()
{
    auto w = std::make_unique<Wing>();
    while (w->SectionCount())
        w->RemoveSection(0);
    w->name = "My wing";
    w->AppendSectionValues(0.3, 1.5, 0.0, 0.0, 0.0, 9, 5, 1, 1, "Plain", "Plain");
    w->AppendSectionValues(0.25, 0.0, 0.4, 0.0, 0.02, 9, 6, 1, 0, "Flap zero", "Flap zero");
    w->AppendSectionValues(0.2, 0.0, 0.8, 0.0, 0.05, 9, 3, 1, -2, "Flap zero", "Flap zero");
    w->AppendSectionValues(0.1, 0.0, 1.0, 0.0, 0.1, 9, 3, 1, 0, "Flap five", "Flap five");
    w->ComputeGeometry();
    return w;
}

} // namespace

class TestWingAVL : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void defaultWing();
    void flappedWing();
    void lengthUnit();
    void fins_data();
    void fins();

private:
    std::unique_ptr<TestFoils> foils;
};

void TestWingAVL::init()
{
    foils.reset();
    foils = std::make_unique<TestFoils>();
    foils->Add("Plain");
    foils->Add("Flap zero", true, 70.0, 0.0);
    foils->Add("Flap five", true, 70.0, 5.0);
}

void TestWingAVL::defaultWing()
{
    auto w = std::make_unique<Wing>();
    w->CreateSurfaces(Vector3d(), 0, 0, foils->lookup());
    const QString text = Export(*w, 101, 0.0, 0.0);
    QCOMPARE(text, Golden("avl_default_wing.txt"));

    QList<AvlSurface> surfaces;
    QString error;
    QVERIFY2(ParseAvl(text, surfaces, error), qPrintable(error));
    QCOMPARE(surfaces.size(), 1);
    const AvlSurface &s = surfaces[0];
    QCOMPARE(s.name, QString("Wing Name"));
    QCOMPARE(s.nchord, 19);
    QCOMPARE(s.cspace, 1.0);
    QCOMPARE(s.index, 101);
    QVERIFY(s.hasYDuplicate);
    QCOMPARE(s.yDuplicate, 0.0);
    QCOMPARE(s.scale[1], 1.0);
    QCOMPARE(s.sections.size(), 2);
    QCOMPARE(s.sections[0].yle, 0.0);
    QCOMPARE(s.sections[0].chord, 0.18);
    // cos and sin of 1 degree, to the 9 significant digits written
    QVERIFY(std::fabs(s.sections[1].yle - std::cos(M_PI / 180.0)) < 1e-9);
    QVERIFY(std::fabs(s.sections[1].zle - std::sin(M_PI / 180.0)) < 1e-9);
    QCOMPARE(s.sections[1].chord, 0.11);
    QCOMPARE(s.sections[1].nspan, 13);
    QCOMPARE(s.sections[1].sspace, 0.0);
}

void TestWingAVL::flappedWing()
{
    auto w = MyWing();
    w->CreateSurfaces(Vector3d(), 0, 0, foils->lookup());
    const QString text = Export(*w, 2, 0.0, -1.25);
    QCOMPARE(text, Golden("avl_my_wing.txt"));

    QList<AvlSurface> surfaces;
    QString error;
    QVERIFY2(ParseAvl(text, surfaces, error), qPrintable(error));
    const AvlSurface &s = surfaces[0];
    QCOMPARE(s.angle, -1.25);
    QCOMPARE(s.sections.size(), 4);
    QCOMPARE(s.sections[0].airfoilFile, QString("Plain.dat"));
    QCOMPARE(s.sections[0].ainc, 1.5);
    QCOMPARE(s.sections[0].sspace, 1.0);
    QVERIFY(s.sections[0].controls.isEmpty());
    QCOMPARE(s.sections[1].controls.size(), 1);
    QCOMPARE(s.sections[1].controls[0].name, QString("My_wing_Flap_1"));
    QCOMPARE(s.sections[1].controls[0].gain, 1.0);
    QCOMPARE(s.sections[1].controls[0].xHinge, 0.7);
    QCOMPARE(s.sections[1].controls[0].sgnDup, -1.0);
    QCOMPARE(s.sections[2].controls[0].name, QString("My_wing_Flap_2"));
    QCOMPARE(s.sections[2].controls[0].gain, 0.4);
    // The last surface is flapped, yet the tip section carries no control.
    QVERIFY(s.sections[3].controls.isEmpty());
    QCOMPARE(s.sections[3].airfoilFile, QString("Flap_five.dat"));
    QCOMPARE(s.sections[3].nspan, 3);
    QCOMPARE(s.sections[3].sspace, -2.0);
}

void TestWingAVL::lengthUnit()
{
    auto w = MyWing();
    w->CreateSurfaces(Vector3d(), 0, 0, foils->lookup());
    QList<AvlSurface> mm;
    QString error;
    QVERIFY(ParseAvl(Export(*w, 2, 0.0, 0.0, 1000.0), mm, error));
    QCOMPARE(mm[0].sections[2].yle, 800.0);
    QCOMPARE(mm[0].sections[2].chord, 200.0);
    QCOMPARE(mm[0].sections[2].ainc, 0.0);
    // The hinge is a direction, not a length: the same in any unit.
    QList<AvlSurface> m;
    QVERIFY(ParseAvl(Export(*w, 2, 0.0, 0.0, 1.0), m, error));
    QCOMPARE(mm[0].sections[2].controls[0].hinge[1], m[0].sections[2].controls[0].hinge[1]);
    QVERIFY(std::fabs(mm[0].sections[2].controls[0].hinge[1] - 0.995) < 1e-3);
}

void TestWingAVL::fins_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("hasYDuplicate");
    QTest::addColumn<int>("sections");
    QTest::newRow("single fin") << "fin" << false << 4;
    QTest::newRow("two-sided fin") << "symfin" << false << 7;
    QTest::newRow("double fin") << "doublefin" << true << 4;
}

void TestWingAVL::fins()
{
    QFETCH(QString, kind);
    QFETCH(bool, hasYDuplicate);
    QFETCH(int, sections);
    auto w = MyWing();
    w->isFin = true;
    w->symFin = kind == "symfin";
    w->doubleFin = kind == "doublefin";
    // Sine spacing from each section outwards: written upwards, the spacing keeps its sense.
    for (WingSection *section : w->sections) section->yPanelDist = SineSpacing;
    w->ComputeGeometry();
    w->CreateSurfaces(Vector3d(1.0, 0.25, 0.0), -90.0, 0.0, foils->lookup());
    QList<AvlSurface> surfaces;
    QString error;
    QVERIFY2(ParseAvl(Export(*w, 3, 0.0, 0.0), surfaces, error), qPrintable(error));
    QCOMPARE(surfaces.size(), 1);
    const AvlSurface &s = surfaces[0];
    QCOMPARE(s.hasYDuplicate, hasYDuplicate);
    QCOMPARE(s.sections.size(), sections);
    // The sections run upwards, from the lower end of the exported fin: the root of a fin (or of
    // each fin of a double fin), the lower tip of a two-sided fin.
    const double first = kind == "symfin" ? -1.0 : 0.0;
    const double last = 1.0;
    QCOMPARE(s.sections.first().zle + 2.0, first + 2.0);
    QCOMPARE(s.sections.last().zle + 2.0, last + 2.0);
    for (int i = 1; i < s.sections.size(); ++i)
        QVERIFY((s.sections[i].zle - s.sections[i - 1].zle) * (last - first) > 0);
    // Above the root the intervals run outwards as the sections define them: sine. The lower
    // half of a two-sided fin runs from its tip inwards: minus sine there.
    for (int i = 0; i + 1 < s.sections.size(); ++i) {
        const bool lowerHalf = kind == "symfin" && s.sections[i].zle < -1e-9;
        QCOMPARE(s.sections[i].sspace, lowerHalf ? -2.0 : 2.0);
    }
    if (kind == "doublefin") {
        // The second fin; AVL makes the first one as its image through y = 0. (The root's leading
        // edge is lifted by its twist, which on a fin moves it sideways.)
        QVERIFY(std::fabs(s.sections[0].yle - 0.248) < 1e-4);
        for (int i = 1; i < s.sections.size(); ++i)
            QCOMPARE(s.sections[i].yle, 0.25);
        QCOMPARE(s.yDuplicate, 0.0);
    }
}

QTEST_APPLESS_MAIN(TestWingAVL)
#include "test_wingavl.moc"

// Whole AVL input files for a wing and a plane, read by the tests' own AVL reader: header
// values against the sections the file itself lists, component indices, names that would
// otherwise turn into comments.
#include "plane/AVLExport.h"
#include "plane/Plane.h"
#include "plane/Wing.h"
#include "tests/plane/AvlReader.h"
#include "tests/plane/WingTestFoils.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Builds a wing with three sections on a straight trailing span, at 0, 0.4 and 1 times semiSpan.
// The middle chord is the plain mean of root and tip, not the value on a straight taper: 0.22 and
// 0.08 give 0.15, where a straight line would have 0.164. A tapered wing therefore has two
// different trapezoids per side, and its area cannot come from root and tip alone.
std::unique_ptr<Wing> FlatWing(const QString &name, double rootChord, double tipChord, double semiSpan,
                               const FoilLookup &foils)
{
    auto w = std::make_unique<Wing>();
    // The section list is emptied first, so the indices used later count just the sections
    // appended here.
    while (w->SectionCount())
        w->RemoveSection(0);
    w->name = name;
    w->AppendSectionValues(rootChord, 0.0, 0.0, 0.0, 0.0, 5, 4, 1, 0, "Plain", "Plain");
    w->AppendSectionValues(0.5 * (rootChord + tipChord), 0.0, 0.4 * semiSpan, 0.0, 0.01, 5, 4, 1, 0, "Plain", "Plain");
    w->AppendSectionValues(tipChord, 0.0, semiSpan, 0.0, 0.03, 5, 4, 1, 0, "Plain", "Plain");
    w->ComputeGeometry();
    w->CreateSurfaces(Vector3d(), 0, 0, foils);
    return w;
}

// Runs a writer on a stream over a string, so the tests can parse or search the result without
// touching the disk.
QString write(const std::function<void(QTextStream &)> &f)
{
    QString text;
    QTextStream out(&text);
    f(out);
    out.flush();
    return text;
}

// Equal to 1e-6 relative, or within 1e-6 of scale for values near zero.
bool Near(double a, double b, double scale = 0.0)
{
    // With the default scale a zero matches nothing but zero: 0 against 1e-9 fails, as the
    // allowance is 1e-15. With scale 1 the same pair passes.
    return std::fabs(a - b) <= 1e-6 * std::max({std::fabs(a), std::fabs(b), scale});
}

} // namespace

// The export tests build a wing or a plane on the "Plain" foil, write it to a string and parse
// that string with ParseAvlFile. The header is then checked against the sections in the same text
// or against the values held by the wing or plane. The last two tests call the naming and index
// helpers directly.
class TestAVLExport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and data row. A lookup holds a pointer to its
    // TestFoils, so one taken before this replacement must not be used after it.
    void init()
    {
        foils = std::make_unique<TestFoils>();
        foils->Add("Plain");
    }

    // The factor is the number of file units in a metre, so lengths grow by it and areas by its
    // square.
    void referenceValuesMatchTheSections_data()
    {
        QTest::addColumn<double>("rootChord");
        QTest::addColumn<double>("tipChord");
        QTest::addColumn<double>("factor");
        QTest::newRow("rectangle, m") << 0.15 << 0.15 << 1.0;
        QTest::newRow("rectangle, mm") << 0.15 << 0.15 << 1000.0;
        QTest::newRow("tapered, in") << 0.22 << 0.08 << 39.37007874015748;
    }
    // Recomputes area, mean chord and span from the parsed sections. In metres the tapered row
    // gives strips of 0.148 and 0.138, an area of 0.286 and a mean chord of about 0.1541.
    void referenceValuesMatchTheSections()
    {
        QFETCH(double, rootChord);
        QFETCH(double, tipChord);
        QFETCH(double, factor);
        auto w = FlatWing("Flat", rootChord, tipChord, 1.0, foils->lookup());
        const QString text = write([&](QTextStream &out) { AVLExport::WriteWing(out, "Flat*", *w, 77, factor); });
        AvlHeader h;
        QList<AvlSurface> surfaces;
        QString error;
        QVERIFY2(ParseAvlFile(text, h, surfaces, error), qPrintable(error));
        // The wing's name and the project name without its asterisk both give this title.
        QCOMPARE(h.title, QStringLiteral("Flat"));
        QCOMPARE(h.mach, 0.0);
        QVERIFY(h.hasCDp);
        QCOMPARE(surfaces.size(), 1);
        const QList<AvlSection> &s = surfaces[0].sections;
        // The file lists one half of the wing, root to tip, hence the factors of 2 in the sums
        // below.
        QCOMPARE(s.size(), 3);
        double area = 0.0, c2 = 0.0;
        for (int i = 1; i < s.size(); ++i) {
            const double dy = s[i].yle - s[i - 1].yle, a = s[i - 1].chord, b = s[i].chord;
            area += 2.0 * dy * (a + b) / 2.0;
            // The square of a chord running linearly from a to b integrates to dy (a² + ab + b²) /
            // 3. Dividing the sum by the area gives the mean aerodynamic chord.
            c2 += 2.0 * dy * (a * a + a * b + b * b) / 3.0;
        }
        QVERIFY(std::fabs(h.sref - area) <= 1e-3 * area);
        QVERIFY(std::fabs(h.cref - c2 / area) <= 1e-3 * h.cref);
        QVERIFY(std::fabs(h.bref - 2.0 * s.last().yle) <= 1e-3 * h.bref);
        // Exact text is compared for this factor alone, which pins the column widths as well as
        // the numbers. On failure the message shows the fourth line of the file.
        if (factor == 1000.0) {
            // 2 m of span and 0.3 m² written in millimetres.
            QVERIFY2(text.contains(QStringLiteral("  300000        150       2000  | Sref   Cref   Bref\n")),
                     qPrintable(text.section('\n', 3, 3)));
        }
    }

    // With the second wing and the elevator switched off, the main wing and the fin remain. Their
    // indices are the base 100 plus their slots 0 and 3, so the fin stays at 103 even though it is
    // the second surface written. The tilts come from the same slots.
    void planeWritesItsPresentWings()
    {
        Plane plane;
        plane.Biplane = false;
        plane.HasElevator = false;
        plane.HasFin = true;
        plane.WingTilt[0] = 1.5;
        plane.WingTilt[3] = -2.0;
        plane.MainWing.name = "#Main!wing";
        plane.PlaneName = "Glider A";
        plane.CreateSurfaces(foils->lookup());
        // The centre of gravity compared with the header below is read after this call.
        plane.ComputeInertia(foils->lookup());
        const QString text = write([&](QTextStream &out) { AVLExport::WritePlane(out, QString("*"), plane, 100, 1.0); });
        AvlHeader h;
        QList<AvlSurface> surfaces;
        QString error;
        QVERIFY2(ParseAvlFile(text, h, surfaces, error), qPrintable(error));
        QCOMPARE(h.title, QStringLiteral("Glider A"));
        QCOMPARE(surfaces.size(), 2);
        QCOMPARE(surfaces[0].name, QStringLiteral("_Main_wing"));
        QCOMPARE(surfaces[0].index, 100);
        QCOMPARE(surfaces[0].angle, 1.5);
        QCOMPARE(surfaces[1].index, 103);
        QCOMPARE(surfaces[1].angle, -2.0);
        QVERIFY(Near(h.ref[0], plane.CoG.x));
        QVERIFY(Near(h.bref, plane.MainWing.planformSpan));
        QVERIFY(Near(h.sref, plane.MainWing.planformArea));
    }

    // Every number read back gives the program's value to 1e-6, in any unit.
    void numbersGiveBackTheProgramsValues_data()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("m") << 1.0;
        QTest::newRow("mm") << 1000.0;
        QTest::newRow("in") << 39.37007874015748;
    }
    // The inputs carry more digits than a short fixed format could hold, so rounding in a column
    // shows up as a mismatch.
    void numbersGiveBackTheProgramsValues()
    {
        QFETCH(double, factor);
        auto w = std::make_unique<Wing>();
        while (w->SectionCount()) w->RemoveSection(0);
        w->name = "Small";
        // About 0.0345 m² of area: three decimals in square metres would keep two digits of it.
        w->AppendSectionValues(0.1234567, 0.4321, 0.0, 1.2345, 0.0, 5, 4, 1, 0, "Plain", "Plain");
        w->AppendSectionValues(0.1111111, -0.98765, 0.0765432, 3.21, 0.00654321, 5, 4, 1, 0, "Plain", "Plain");
        w->AppendSectionValues(0.0987654, 1.7654321, 0.1543, 0.0, 0.0234567, 5, 4, 1, 0, "Plain", "Plain");
        w->ComputeGeometry();
        w->CreateSurfaces(Vector3d(), 0, 0, foils->lookup());
        // Set by hand, so the reference point is tested without relying on the mass model.
        w->CoG = Vector3d(0.0431234, 0.0, -0.00123456);
        const QString text = write([&](QTextStream &out) { AVLExport::WriteWing(out, "Small", *w, 1, factor); });
        AvlHeader h;
        QList<AvlSurface> surfaces;
        QString error;
        QVERIFY2(ParseAvlFile(text, h, surfaces, error), qPrintable(error));
        QVERIFY2(Near(h.sref, w->planformArea * factor * factor), qPrintable(text.section('\n', 3, 3)));
        QVERIFY(Near(h.cref, w->MAC * factor));
        QVERIFY(Near(h.bref, w->planformSpan * factor));
        QVERIFY(Near(h.ref[0], w->CoG.x * factor));
        QVERIFY(Near(h.ref[2], w->CoG.z * factor));

        const QList<AvlSection> &sections = surfaces.value(0).sections;
        // The right half starts at the middle of the surface list. Four surfaces give first = 2
        // and three expected sections.
        const int first = w->surfaceCount / 2;
        QCOMPARE(sections.size(), w->surfaceCount - first + 1);
        for (int k = first; k <= w->surfaceCount; ++k) {
            // A section is read from the A edge of the surface that begins there. No surface
            // begins at the tip, so the last section uses the B edge of the last surface.
            const bool tip = k == w->surfaceCount;
            const Surface &s = w->surfaces[tip ? k - 1 : k];
            const Vector3d &L = tip ? s.LB : s.LA;
            const AvlSection &read = sections[k - first];
            // Passing the factor as scale allows an error of 1e-6 m in any unit, which coordinates
            // at or near zero need.
            QVERIFY(Near(read.xle, L.x * factor, factor));
            QVERIFY(Near(read.yle, L.y * factor, factor));
            QVERIFY(Near(read.zle, L.z * factor, factor));
            QVERIFY(Near(read.chord, s.GetChord(tip ? 1.0 : 0.0) * factor));
            QVERIFY(Near(read.ainc, tip ? s.twistB : s.twistA));
        }
    }

    // The title falls back from the object's name to the project's without its asterisk, then to
    // "Project". A name of blanks counts as none.
    void names_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("title");
        QTest::newRow("the object's name") << "Glider A" << "walk-plane*" << "Glider A";
        QTest::newRow("no name, unsaved project") << " " << "Glider*" << "Glider";
        QTest::newRow("no name, no project") << "" << "" << "Project";
        QTest::newRow("comment marks") << "#1 !glider" << "Project" << "_1 _glider";
    }
    void names()
    {
        QFETCH(QString, object);
        QFETCH(QString, project);
        QFETCH(QString, title);
        QCOMPARE(AVLExport::SafeName(AVLExport::Title(object, project)), title);
    }

    // Fixed seeds make both draws repeatable, so the check that they differ cannot fail by chance.
    void proposedNameAndIndex()
    {
        QCOMPARE(AVLExport::ProposedFileName("A/B wing"), QStringLiteral("A B wing"));
        QRandomGenerator a(1), b(2);
        const int ia = AVLExport::DrawIndex(a), ib = AVLExport::DrawIndex(b);
        QVERIFY(ia >= 0 && ia <= 32767 && ib >= 0 && ib <= 32767);
        QVERIFY(ia != ib);
    }

private:
    // Owns the foils that the lookups point into.
    std::unique_ptr<TestFoils> foils;
};

QTEST_GUILESS_MAIN(TestAVLExport)
#include "test_avlexport.moc"

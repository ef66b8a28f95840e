// The module's launch checks and result intake without a window: the range read from the side
// panel with its step floors, the refusals before a run, and computed points entering the
// polar and the list in decreasing key order with the tolerances of their polar type.

#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "project/Project.h"
#include "project/ProjectFixture.h"
#include "widgets/FloatEdit.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "VentrixEdits.h"

namespace {

struct Fixture
{
    QVentrix v;
    Wing wing;
    WPolar polar;
    // The computed points go to the project.
    Project project;
    QList<Foil *> &foils = ProjectFixture::foils(project);
    QList<WOpp *> &wopps = ProjectFixture::wopps(project);
    QList<PlaneOpp *> &popps = ProjectFixture::popps(project);
    QStringList warnings;
    WarningSink::Handler previous;

    Fixture()
    {
        wing.name = "W";
        polar.ufoName = "W";
        polar.polarName = "P";
        polar.analysisMethod = WPolar::LLT;
        v.selection().set<Wing>(&wing);
        v.selection().set<WPolar>(&polar);
        v.SetProject(&project);
        previous = WarningSink::setHandler([this](const QString &, const QString &t, bool) { warnings << t; });
    }
    ~Fixture()
    {
        WarningSink::setHandler(previous);
        v.selection().set<Wing>(nullptr);
        v.selection().set<WPolar>(nullptr);
    }
    QList<double> keys() const
    {
        QList<double> k;
        for (const WOpp *o : wopps) k << (polar.polarType == WPolar::FixedAngle ? o->QInf : polar.polarType == WPolar::Stability ? o->Ctrl : o->Alpha);
        return k;
    }
};

} // namespace

class TestVentrixAnalyze : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", dir.path().toLocal8Bit()); }

    void intakeOrderAndTolerance_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<double>>("computed");
        QTest::addColumn<QList<double>>("stored");
        QTest::newRow("angles 2, 1, 3") << 0 << QList<double>{2, 1, 3} << QList<double>{3, 2, 1};
        QTest::newRow("2.003 replaces 2") << 0 << QList<double>{2, 1, 3, 2.003} << QList<double>{3, 2.003, 1};
        QTest::newRow("2.006 adds") << 0 << QList<double>{2, 1, 3, 2.006} << QList<double>{3, 2.006, 2, 1};
        QTest::newRow("fixed lift likewise") << 1 << QList<double>{0, 5, 2.5} << QList<double>{5, 2.5, 0};
        QTest::newRow("speeds 10.05 is 10") << 3 << QList<double>{10, 20, 10.05} << QList<double>{20, 10.05};
        QTest::newRow("speeds 10.2 adds") << 3 << QList<double>{10, 20, 10.2} << QList<double>{20, 10.2, 10};
    }
    void intakeOrderAndTolerance()
    {
        QFETCH(int, type);
        QFETCH(QList<double>, computed);
        QFETCH(QList<double>, stored);
        auto fOwned = std::make_unique<Fixture>(); // too large for the stack
        Fixture &f = *fOwned;
        f.polar.polarType = WPolarType(type);
        // A point of another wing never stops the walk.
        auto *other = new WOpp;
        other->WingName = "Other";
        other->PolarName = "P";
        other->Alpha = other->QInf = other->Ctrl = -100.0;
        f.wopps << other;
        for (double k : computed) f.v.AddWOpp(type == 3 ? k : 10.0, type == 3 ? 4.0 : k, false, nullptr, nullptr, nullptr);
        QCOMPARE(f.wopps.first(), other); // its key is smaller, but it is another wing's
        f.wopps.removeOne(other);
        delete other;
        QCOMPARE(f.keys(), stored);
    }

    // A replaced point hands its look to its successor and stops being current; without
    // "Store OpPoint" the polar still gains its row.
    void replacementAndStoreOff()
    {
        auto fOwned = std::make_unique<Fixture>(); // too large for the stack
        Fixture &f = *fOwned;
        f.v.AddWOpp(10.0, 2.0, false, nullptr, nullptr, nullptr);
        WOpp *first = f.wopps.first();
        first->Color = QColor(1, 2, 3);
        first->Style = 2;
        first->Width = 3;
        first->IsVisible = false;
        f.v.selection().set<WOpp>(first);
        f.v.AddWOpp(10.0, 2.004, false, nullptr, nullptr, nullptr);
        QCOMPARE(f.wopps.size(), 1);
        QVERIFY(!f.v.selection().wopp());
        const WOpp *second = f.wopps.first();
        QCOMPARE(second->Alpha, 2.004);
        QCOMPARE(second->Color, QColor(1, 2, 3));
        QCOMPARE(second->Style, 2);
        QCOMPARE(second->Width, 3);
        QVERIFY(!second->IsVisible);

        changeRunSettings(f.v, [&](VentrixRunSettings &s) { s.storeWOpp = false; });
        const int rows = f.polar.PointCount();
        f.v.AddWOpp(10.0, 7.0, false, nullptr, nullptr, nullptr);
        QCOMPARE(f.polar.PointCount(), rows + 1);
        QCOMPARE(f.wopps.size(), 1);
        changeRunSettings(f.v, [&](VentrixRunSettings &s) { s.storeWOpp = true; });

        // Outside the flight envelope: dropped unless such points are kept.
        f.v.AddWOpp(10.0, 8.0, true, nullptr, nullptr, nullptr);
        QCOMPARE(f.polar.PointCount(), rows + 1);
        changeRunSettings(f.v, [&](VentrixRunSettings &s) { s.keepOutOpps = true; });
        f.v.AddWOpp(10.0, 8.0, true, nullptr, nullptr, nullptr);
        QCOMPARE(f.polar.PointCount(), rows + 2);
        QCOMPARE(f.wopps.first()->Alpha, 8.0);
    }

    // Points of the vortex lattice of older files are stored without results, after the message
    // whose case differs for wings and planes.
    void oldVortexLatticePoints()
    {
        auto fOwned = std::make_unique<Fixture>(); // too large for the stack
        Fixture &f = *fOwned;
        f.polar.analysisMethod = WPolar::VLM;
        f.v.AddWOpp(10.0, 3.0, false, nullptr, nullptr, nullptr);
        QCOMPARE(f.warnings, QStringList{"OldVLM Polar\n"});
        QCOMPARE(f.wopps.size(), 1);
        auto planeOwned = std::make_unique<Plane>();
        Plane &plane = *planeOwned;
        plane.PlaneName = "Pl";
        f.polar.ufoName = "Pl";
        f.v.selection().set<Plane>(&plane);
        f.v.AddPOpp(false, nullptr, nullptr, nullptr, nullptr);
        f.v.selection().set<Plane>(nullptr);
        QCOMPARE(f.warnings.last(), QString("OldVLM polar\n"));
        QCOMPARE(f.popps.size(), 1);
    }

    // Plane points read from a project: kept whatever "Store OpPoint" says, one point per
    // control value 0.005 apart.
    void planePointsFromProject()
    {
        auto fOwned = std::make_unique<Fixture>(); // too large for the stack
        Fixture &f = *fOwned;
        changeRunSettings(f.v, [&](VentrixRunSettings &s) { s.storeWOpp = false; });
        for (double ctrl : {0.0, 1.0, 0.004, 0.5}) {
            auto *p = new PlaneOpp;
            p->PlaneName = "Pl";
            p->PolarName = "S";
            p->PolarType = WPolar::Stability;
            p->Ctrl = ctrl;
            f.v.AddPOpp(false, nullptr, nullptr, nullptr, p);
        }
        QCOMPARE(f.popps.size(), 3);
        QCOMPARE(f.popps[0]->Ctrl, 1.0);
        QCOMPARE(f.popps[1]->Ctrl, 0.5);
        QCOMPARE(f.popps[2]->Ctrl, 0.004);
    }

    void stepFloors_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("shown");
        QTest::newRow("angle 0.005") << 0 << 0.005 << 0.01 << 0.01;
        QTest::newRow("angle -2") << 0 << -2.0 << 2.0 << -2.0;
        QTest::newRow("speed 0.05") << 3 << 0.05 << 1.0 << 1.0;
        QTest::newRow("speed 2") << 3 << 2.0 << 2.0 << 2.0;
        QTest::newRow("control 0.0001") << 4 << 0.0001 << 0.001 << 0.001;
        QTest::newRow("angle nan") << 0 << qQNaN() << 0.01 << 0.01;
    }
    void stepFloors()
    {
        QFETCH(int, type);
        QFETCH(double, step);
        QFETCH(double, stored);
        QFETCH(double, shown);
        auto fOwned = std::make_unique<Fixture>(); // too large for the stack
        Fixture &f = *fOwned;
        f.polar.polarType = WPolarType(type);
        f.v.findChild<FloatEdit *>("alphaMinEdit")->SetValue(12.0);
        f.v.findChild<FloatEdit *>("alphaMaxEdit")->SetValue(3.0);
        f.v.findChild<FloatEdit *>("alphaDeltaEdit")->SetValue(step);
        f.v.OnReadAnalysisData();
        const double start = type == 3 ? f.v.runSettings().QInfMin : type == 4 ? f.v.runSettings().ControlMin : f.v.runSettings().AlphaMin;
        const double end = type == 3 ? f.v.runSettings().QInfMax : type == 4 ? f.v.runSettings().ControlMax : f.v.runSettings().AlphaMax;
        const double delta = type == 3 ? f.v.runSettings().QInfDelta : type == 4 ? f.v.runSettings().ControlDelta : f.v.runSettings().AlphaDelta;
        // Start and end as typed.
        QCOMPARE(start, 12.0);
        QCOMPARE(end, 3.0);
        QCOMPARE(delta, stored);
        if (std::isfinite(shown)) QCOMPARE(f.v.findChild<FloatEdit *>("alphaDeltaEdit")->Value(), shown);
    }

    void refusals()
    {
        auto fOwned = std::make_unique<Fixture>(); // too large for the stack
        Fixture &f = *fOwned;
        changeDisplay(f.v, [&](VentrixDisplay &d) { d.HighlightOpp = true; });
        f.v.selection().set<WPolar>(nullptr);
        f.v.OnAnalyze();
        QCOMPARE(f.warnings, QStringList{"Please define an analysis/polar before running a calculation"});
        QVERIFY(f.v.display().HighlightOpp);
        f.v.selection().set<Wing>(nullptr);
        f.v.OnAnalyze();
        QCOMPARE(f.warnings.last(), QString("Please define a wing or a plane object before running a calculation"));

        // The right foil is looked for first.
        auto gOwned = std::make_unique<Fixture>(); // too large for the stack
        Fixture &g = *gOwned;
        while (g.wing.SectionCount() > 0) g.wing.RemoveSection(g.wing.SectionCount() - 1);
        g.wing.AppendSectionValues(0.2, 0, 0, 0, 0, 2, 2, 0, 0, "Right", "Left");
        g.wing.AppendSectionValues(0.2, 0, 1, 0, 0, 2, 2, 0, 0, "Right", "Left");
        g.v.OnAnalyze();
        QCOMPARE(g.warnings, QStringList{"W: Could not find the wing's foil Right...\nAborting Calculation"});
        auto *right = new Foil;
        right->name = "Right";
        g.foils << right;
        g.v.OnAnalyze();
        QCOMPARE(g.warnings.last(), QString("W: Could not find the wing's foil Left...\nAborting Calculation"));
        auto *left = new Foil;
        left->name = "Left";
        g.foils << left;

        // Method 1 with a type other than stability runs nothing and says nothing.
        g.polar.analysisMethod = WPolar::VLM;
        g.warnings.clear();
        g.v.OnAnalyze();
        QVERIFY(g.warnings.isEmpty());
        QCOMPARE(g.polar.PointCount(), 0);
        // The panel method has no control polars.
        g.polar.analysisMethod = WPolar::Panels;
        g.polar.polarType = WPolarType(5);
        g.v.OnAnalyze();
        QCOMPARE(g.warnings,
                 QStringList{"Control polars are not supported in Plumo v6.\nPlease use stability polars instead.\n"});
    }
};

QTEST_MAIN(TestVentrixAnalyze)
#include "test_ventrixanalyze.moc"

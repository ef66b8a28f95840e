// The points of a 3-D run entering the project: which are kept, the polar's rows, a point of the
// same key replaced by the window's rule or by the reader's, a plane point's wing points, and
// the points that go when nothing stores them.

#include "plane/AnalysisKinds.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "project/PointIntake.h"
#include "project/Project.h"

#include <QTest>

#include <memory>

namespace {

using Replacing = PointIntake::Replacing;

// A point of the polar type at key, in a look of its own.
template <class P> void placeAt(P &p, WPolarType type, double key, const QColor &color)
{
    p.PolarType = type;
    p.Alpha = type == WPolarType::FixedAngle ? 2.0 : key;
    p.QInf = type == WPolarType::FixedAngle ? key : 10.0;
    p.Color = color;
    p.Style = color.red() % 3;
    p.Width = 1 + color.green() % 3;
}

// A point of the plane "Pl" with a main wing, an elevator and a fin (no second wing).
std::unique_ptr<PlaneOpp> planePoint(WPolarType type, double key, const QColor &color)
{
    auto p = std::make_unique<PlaneOpp>();
    p->PlaneName = QStringLiteral("Pl");
    p->PolarName = QStringLiteral("as filled");
    placeAt(*p, type, key, color);
    const bool has[4] = {true, false, true, true};
    for (int k = 0; k < 4; ++k) {
        p->HasWing[k] = has[k];
        WOpp &w = p->WingOpp[k];
        placeAt(w, type, key, QColor(9, 9, 9));
        w.PolarName = p->PolarName;
    }
    return p;
}

std::unique_ptr<WOpp> wingPoint(WPolarType type, double key, const QColor &color)
{
    auto o = std::make_unique<WOpp>();
    o->WingName = QStringLiteral("Pl");
    placeAt(*o, type, key, color);
    return o;
}

// The project's polar of the plane, renamed on entering: the points take the name it got.
WPolar *planePolar(Project &project, WPolarType type)
{
    for (int i = 0; i < 2; ++i) {
        auto *polar = new WPolar;
        polar->ufoName = QStringLiteral("Pl");
        polar->polarName = QStringLiteral("T1");
        polar->polarType = type;
        project.InsertWPolar(polar);
    }
    return project.wpolars().last();
}

} // namespace

class TestPointIntake : public QObject
{
    Q_OBJECT

private slots:
    void outOfEnvelope()
    {
        PointIntake intake;
        QVERIFY(intake.Keeps(false));
        QVERIFY(!intake.Keeps(true));
        intake.keepOutOfEnvelope = true;
        QVERIFY(intake.Keeps(true));
    }

    // A second point of the object, polar and key takes the first one's place: the window's
    // computed points with its look and the computed tolerance, the driver's by the reader's rule.
    void sameKey_data()
    {
        QTest::addColumn<bool>("plane");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("replacing");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<QList<double>>("keys");
        const int takes = int(Replacing::TakesStyle), keeps = int(Replacing::KeepsOwn);
        const int angle = int(WPolarType::FixedSpeed), speed = int(WPolarType::FixedAngle);
        const int control = int(WPolarType::Stability);
        QTest::newRow("plane, computed, 2.004 replaces 2") << true << angle << takes << 2.0 << 2.004 << QList<double>{2.004};
        QTest::newRow("plane, computed, 2.006 adds") << true << angle << takes << 2.0 << 2.006 << QList<double>{2.006, 2.0};
        QTest::newRow("plane, as read, 2.004 replaces 2") << true << angle << keeps << 2.0 << 2.004 << QList<double>{2.004};
        QTest::newRow("plane, computed, speed 10.05 replaces 10") << true << speed << takes << 10.0 << 10.05 << QList<double>{10.05};
        QTest::newRow("plane, as read, control 0.004 replaces 0") << true << control << keeps << 0.0 << 0.004 << QList<double>{0.004};
        QTest::newRow("wing, computed, speed 10.05 replaces 10") << false << speed << takes << 10.0 << 10.05 << QList<double>{10.05};
        QTest::newRow("wing, as read, speed 10.05 adds") << false << speed << keeps << 10.0 << 10.05 << QList<double>{10.05, 10.0};
        QTest::newRow("wing, computed, control 0.004 adds") << false << control << takes << 0.0 << 0.004 << QList<double>{0.004, 0.0};
    }
    void sameKey()
    {
        QFETCH(bool, plane);
        QFETCH(int, type);
        QFETCH(int, replacing);
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(QList<double>, keys);
        const WPolarType polarType = WPolarType(type);
        Project project;
        WPolar *polar = planePolar(project, polarType);
        QCOMPARE(polar->polarName, QStringLiteral("T1 (2)"));
        PointIntake intake;
        intake.project = &project;
        intake.replacing = Replacing(replacing);
        const QColor firstLook(1, 2, 3), secondLook(200, 100, 50);
        const bool replaces = keys.size() == 1;
        const bool takesLook = replaces && intake.replacing == Replacing::TakesStyle;
        const QColor expected = takesLook ? firstLook : secondLook;
        const auto keyOf = [polarType](double alpha, double qInf, double ctrl) {
            return polarType == WPolarType::FixedAngle ? qInf : polarType == WPolarType::Stability ? ctrl : alpha;
        };

        const auto takeBoth = [&](auto a, auto b, const auto &list, auto &last) {
            a->Ctrl = first, b->Ctrl = second;
            const auto *firstStored = intake.Take(*polar, std::move(a)).point;
            const auto stored = intake.Take(*polar, std::move(b));
            last = stored.point;
            QVERIFY(firstStored && last);
            QCOMPARE(stored.replaced, replaces && takesLook ? firstStored : nullptr);
            QList<double> inList;
            for (const auto *o : list) inList << keyOf(o->Alpha, o->QInf, o->Ctrl);
            QCOMPARE(inList, keys);
            QCOMPARE(last->PolarName, polar->polarName);
            QCOMPARE(last->Color, expected);
        };
        if (plane) {
            const PlaneOpp *p = nullptr;
            takeBoth(planePoint(polarType, first, firstLook), planePoint(polarType, second, secondLook), project.popps(), p);
            if (QTest::currentTestFailed()) return;
            // The wings' points carry the polar's name and are drawn in the plane point's look.
            for (int k : {0, 2, 3}) {
                QCOMPARE(p->WingOpp[k].PolarName, polar->polarName);
                QCOMPARE(p->WingOpp[k].Color, p->Color);
                QCOMPARE(p->WingOpp[k].Style, p->Style);
                QCOMPARE(p->WingOpp[k].Width, p->Width);
            }
            QCOMPARE(p->WingOpp[1].PolarName, QStringLiteral("as filled"));
        } else {
            const WOpp *o = nullptr;
            takeBoth(wingPoint(polarType, first, firstLook), wingPoint(polarType, second, secondLook), project.wopps(), o);
            if (QTest::currentTestFailed()) return;
        }
        // Each point gave the polar its row, whatever became of the first one in the list.
        QCOMPARE(polar->PointCount(), 2);
    }

    // Points no list takes: the polar still gains their rows, reported as its edit when it is
    // the project's; a plane point read from a file is stored whatever the setting says.
    void pointsNotStored_data()
    {
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<bool>("plane");
        QTest::newRow("plane point, Store OpPoint off") << true << true;
        QTest::newRow("wing point, Store OpPoint off") << true << false;
        QTest::newRow("plane point, no project") << false << true;
        QTest::newRow("wing point, no project") << false << false;
    }
    void pointsNotStored()
    {
        QFETCH(bool, withProject);
        QFETCH(bool, plane);
        Project project;
        WPolar ownPolar;
        ownPolar.polarName = QStringLiteral("T1");
        WPolar *polar = withProject ? planePolar(project, WPolarType::FixedSpeed) : &ownPolar;
        QList<ProjectChange> seen;
        QObject::connect(&project, &Project::Changed, &project, [&seen](const ProjectChange &c) { seen << c; });
        PointIntake intake;
        intake.project = withProject ? &project : nullptr;
        intake.storePoints = false;
        if (plane)
            QVERIFY(!intake.Take(*polar, planePoint(WPolarType::FixedSpeed, 2.0, Qt::blue)).point);
        else
            QVERIFY(!intake.Take(*polar, wingPoint(WPolarType::FixedSpeed, 2.0, Qt::blue)).point);
        QCOMPARE(polar->PointCount(), 1);
        QVERIFY(project.popps().isEmpty() && project.wopps().isEmpty());
        if (withProject) {
            QCOMPARE(seen.size(), 1);
            QCOMPARE(seen[0].kind, ProjectChange::WPolars);
            QCOMPARE(seen[0].action, ProjectChange::Edited);
            QCOMPARE(seen[0].object, static_cast<const void *>(polar));
        }

        const PlaneOpp *read = intake.Store(planePoint(WPolarType::FixedSpeed, 3.0, Qt::blue)).point;
        QCOMPARE(read != nullptr, withProject);
        QCOMPARE(project.popps().size(), withProject ? 1 : 0);
        QCOMPARE(polar->PointCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPointIntake)
#include "test_pointintake.moc"

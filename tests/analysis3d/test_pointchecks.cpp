// What keeps an impossible 3-D answer from passing for a sound one: the plausibility check every
// method's points go through, the driver's refusals of input out of range, runs on the ground or
// thick panels on a wing without foils, and the induced drag of planes whose tail lies in or near
// the wing's wake plane.

#include "StabilityPlaneFixture.h"

#include "analysis3d/PointCheck.h"
#include "project/Project.h"

#include <QDataStream>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

struct Run
{
    int status = -1;
    QList<QJsonObject> points;
    QStringList errorLines;
};

Run runDriver(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(PLUMO_WING), arguments);
    Run r;
    if (!process.waitForFinished(120000)) return r;
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty()) r.points.append(QJsonDocument::fromJson(line).object());
    r.errorLines = QString::fromLocal8Bit(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    return r;
}

const QString planes6 = QStringLiteral(PLUMO_SOURCE_DIR "/fuzz/project/corpus/project_file/planes_6.wpa");

// The walk's plane, made in the window, where the shared data lie beside the sources.
QString walkPlane()
{
    for (const char *up : {"/../shared", "/../../shared"}) {
        const QString path = QStringLiteral(PLUMO_SOURCE_DIR) + up + "/data/projects/walk-plane.wpa";
        if (QFile::exists(path)) return path;
    }
    return QString();
}

} // namespace

class TestPointChecks : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString fixturePlane;

private slots:
    // The stability tests' plane (tapered wing with dihedral, elevator 30 mm above the wing set at
    // -2°, fin) as a project file.
    void initTestCase()
    {
        StabilityPlaneFixture fx(false);
        Project project;
        QVERIFY(project.AddFoil(new Foil(*fx.plain)) && project.AddFoil(new Foil(*fx.flapped)));
        fx.plane->PlaneName = "Tailed";
        // Polars 5 mm above the ground, the wing's root chord a few centimetres.
        for (const int kind : {0, 1, 2}) {
            const bool vlm1 = kind == 0;
            auto polar = std::make_unique<WPolar>();
            polar->ufoName = "Tailed";
            polar->polarName = kind == 0 ? "Ground VLM1" : kind == 1 ? "Ground VLM2" : "Ground stability";
            polar->analysisMethod = WPolar::Panels;
            polar->thinSurfaces = true;
            polar->vlm1 = vlm1;
            polar->polarType = kind == 2 ? WPolar::Stability : WPolar::FixedSpeed;
            polar->mass = 0.5;
            polar->QInf = 10.0;
            polar->groundEffect = true;
            polar->groundHeight = 0.005;
            polar->refArea = fx.plane->MainWing.planformArea;
            polar->refSpan = fx.plane->MainWing.planformSpan;
            polar->refChord = fx.plane->MainWing.MAC;
            QVERIFY(project.InsertWPolar(polar.release()));
        }
        // Horseshoes in sideslip with a reference area a hundredth of the wing's: a lift
        // coefficient no wing reaches.
        auto tiny = std::make_unique<WPolar>();
        tiny->ufoName = "Tailed";
        tiny->polarName = "Tiny area VLM1 sideslip";
        tiny->analysisMethod = WPolar::Panels;
        tiny->thinSurfaces = true;
        tiny->vlm1 = true;
        tiny->polarType = WPolar::FixedSpeed;
        tiny->QInf = 10.0;
        tiny->beta = 3.0;
        tiny->refArea = fx.plane->MainWing.planformArea / 100.0;
        tiny->refSpan = fx.plane->MainWing.planformSpan;
        tiny->refChord = fx.plane->MainWing.MAC;
        QVERIFY(project.InsertWPolar(tiny.release()));
        QVERIFY(project.InsertPlane(fx.plane.release()));
        fixturePlane = dir.filePath("tailed.wpa");
        QFile file(fixturePlane);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QDataStream ar(&file);
        ProjectFile::SetUpStream(ar);
        QVERIFY(project.WriteProject(ar, ProjectFile::Header(), true, nullptr, 6));
    }

    void fault_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("CL");
        QTest::addColumn<double>("ICd");
        QTest::addColumn<double>("other");
        QTest::addColumn<bool>("sound");
        QTest::newRow("ordinary") << 0.5 << 0.01 << -0.1 << true;
        QTest::newRow("no lift, drag round-off") << 0.0 << -1e-7 << 0.0 << true;
        QTest::newRow("drag round-off of the lift") << 1.0 << -1e-7 << 0.0 << true;
        QTest::newRow("negative induced drag") << 0.4 << -0.0005 << 0.0 << false;
        QTest::newRow("negative induced drag, no lift") << 0.0 << -1e-5 << 0.0 << false;
        QTest::newRow("lift not a number") << nan << 0.01 << 0.0 << false;
        QTest::newRow("moment infinite") << 0.5 << 0.01 << inf << false;
        QTest::newRow("lift out of reach") << -2e14 << 1.0 << 0.0 << false;
        QTest::newRow("drag out of reach") << 5.0 << 5e3 << 0.0 << false;
        // A wing a few thousandths of its chord above the ground: no wing lifts so much.
        QTest::newRow("lift of a lattice on the ground") << 309.6 << 1.64 << -124.0 << false;
        QTest::newRow("lift beyond any wing's") << -12.0 << 0.5 << 0.0 << false;
        QTest::newRow("negative drag of a lattice on the ground") << 296.9 << -5.3 << 0.0 << false;
        QTest::newRow("high lift near the ground") << 3.5 << 0.2 << 2.0 << true;
    }
    void fault()
    {
        QFETCH(double, CL);
        QFETCH(double, ICd);
        QFETCH(double, other);
        QFETCH(bool, sound);
        QCOMPARE(PointCheck::Fault(CL, ICd, {other, 1.0}).isEmpty(), sound);
    }

    // The least drag of any loading over the span (efficiency 2), with the same round-off as the
    // negative-drag check: a zero-lift point's drag residue is no fault.
    void spanBound_data()
    {
        QTest::addColumn<double>("CL");
        QTest::addColumn<double>("ICd");
        QTest::addColumn<bool>("sound");
        QTest::newRow("ordinary") << 0.5 << 0.007 << true;
        QTest::newRow("zero lift, drag residue") << -8e-4 << -1e-7 << true;
        QTest::newRow("below any loading") << 0.5 << 0.001 << false;
        QTest::newRow("below any loading, small lift") << 0.1 << 2e-5 << false;
    }
    void spanBound()
    {
        QFETCH(double, CL);
        QFETCH(double, ICd);
        QFETCH(bool, sound);
        // A wing of aspect ratio 13.8: 2 m span, 0.29 m².
        QCOMPARE(PointCheck::Fault(CL, ICd, {}, 0.29, 2.0).isEmpty(), sound);
    }

    // Input no model means, and runs that cannot give a sound answer: exit 2 and one line.
    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QStringList tip{"--section", "1,0.2,0,0,0"};
        QTest::newRow("angle 1e300") << (QStringList{"--section", "0,0.2,0,0,0"} + tip + QStringList{"--alpha", "1e300"})
                                     << "--alpha";
        QTest::newRow("angle 1e300, lifting line")
            << (QStringList{"--section", "0,0.2,0,0,0"} + tip + QStringList{"--alpha", "1e300", "--method", "llt"})
            << "--alpha";
        QTest::newRow("chord 1e300") << (QStringList{"--section", "0,1e300,0,0,0"} + tip) << "--section";
        QTest::newRow("offset 1e300") << (QStringList{"--section", "0,0.2,1e300,0,0"} + tip) << "--section";
        QTest::newRow("tip at 1e-300")
            << QStringList{"--section", "0,0.2,0,0,0", "--section", "1e-300,0.2,0,0,0"} << "--section";
        QTest::newRow("ground 0") << (QStringList{"--section", "0,0.2,0,0,0"} + tip + QStringList{"--ground", "0"})
                                  << "--ground";
        QTest::newRow("anhedral tip below the ground")
            << (QStringList{"--section", "0,0.2,0,-6,0"} + tip + QStringList{"--ground", "0.05", "--method", "vlm2"})
            << "ground";
        // The lattices' image vortices lie closer to the panels than a tenth of the chord: the
        // lift grows without bound as the height shrinks.
        const QStringList tapered{"--section", "0,0.25,0,0,0", "--section", "0.8,0.15,0.05,0,0", "--alpha", "5"};
        QTest::newRow("VLM2 3 thousandths of the chord above the ground")
            << (tapered + QStringList{"--method", "vlm2", "--ground", "0.0008"}) << "tenth of its chord";
        QTest::newRow("VLM1 a twentieth of the chord above the ground")
            << (tapered + QStringList{"--method", "vlm1", "--ground", "0.0125"}) << "tenth of its chord";
        // The lowest point counts: a tip that droops to within a tenth of its chord of the ground.
        QTest::newRow("VLM2, anhedral tip near the ground")
            << (QStringList{"--section", "0,0.2,0,-5,0", "--section", "1,0.1,0,0,0", "--method", "vlm2", "--ground",
                            "0.095"})
            << "tenth of its chord";
        QTest::newRow("stored polar of a plane, VLM1, on the ground")
            << QStringList{"--wpa", dir.filePath("tailed.wpa"), "--object", "Tailed", "--polar", "Ground VLM1", "--alpha", "2"}
            << "tenth of its chord";
        QTest::newRow("stored polar of a plane, VLM2, on the ground")
            << QStringList{"--wpa", dir.filePath("tailed.wpa"), "--object", "Tailed", "--polar", "Ground VLM2", "--alpha", "2"}
            << "tenth of its chord";
        QTest::newRow("stored stability polar of a plane on the ground")
            << QStringList{"--wpa", dir.filePath("tailed.wpa"), "--object", "Tailed", "--polar", "Ground stability", "--type",
                           "7"}
            << "tenth of its chord";
        // Flying sideways the wind leaves by a tip, not by the trailing edge the wake is shed from.
        const QStringList swept{"--section", "0,0.2,0,0,0,0012", "--section", "1,0.15,0.05,3,0,0012", "--alpha", "4"};
        QTest::newRow("VLM2 in sideslip 89.999°") << (swept + QStringList{"--method", "vlm2", "--beta", "89.999"}) << "sideslip";
        QTest::newRow("panels in sideslip -89°") << (swept + QStringList{"--method", "panel", "--beta", "-89"}) << "sideslip";
        QTest::newRow("VLM1 in sideslip 75°") << (swept + QStringList{"--method", "vlm1", "--beta", "75"}) << "sideslip";
        // Every segment shorter than the smallest panel: no panel is left to lift.
        const QStringList tiny{"--section", "0,0.0001,0,0,0,0012", "--section", "0.00005,0.0001,0,0,0,0012"};
        QTest::newRow("VLM2 wing smaller than a panel") << (tiny + QStringList{"--method", "vlm2"}) << "no panels";
        QTest::newRow("panels wing smaller than a panel") << (tiny + QStringList{"--method", "panel"}) << "no panels";
        QTest::newRow("panels on a stored wing without foils")
            << QStringList{"--wpa", planes6, "--object", "Wing B", "--method", "panel", "--alpha", "2"} << "foil";
    }
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run r = runDriver(arguments + QStringList{"--json"});
        QCOMPARE(r.status, 2);
        QVERIFY(r.points.isEmpty());
        QCOMPARE(r.errorLines.size(), 1);
        QVERIFY2(r.errorLines.front().startsWith("plumo-wing: ") && r.errorLines.front().contains(message),
                 qPrintable(r.errorLines.front()));
    }

    // Geometry no method can solve: surfaces folded back onto each other, and root surfaces of
    // the two halves that coincide (the root segment standing upright). The system then has two
    // equal rows: every method refuses the run with one line (thick panels once converged on
    // them at some meshes). Never an answer passed as sound, not even the zero of 0°.
    void degenerateGeometry_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("refused");
        const QStringList folded{"--section", "0,0.2,0,90,0,0012", "--section", "0.3,0.2,0,-90,0,0012",
                                 "--section", "0.6,0.2,0,0,0,0012"};
        const QStringList upright{"--section", "0,0.2,0,90,0,0012", "--section", "0.3,0.2,0,0,0,0012"};
        for (const char *method : {"vlm1", "vlm2", "panel"}) {
            QTest::addRow("folded, %s", method) << (folded + QStringList{"--method", method}) << true;
            QTest::addRow("coincident roots, %s", method) << (upright + QStringList{"--method", method}) << true;
            // Thick panels came back not converged on this coarse mesh and converged on the default one.
            if (QByteArray(method) == "panel")
                QTest::addRow("coincident roots, panel, coarse") << (upright + QStringList{"--method", method, "--nx", "4"}) << true;
        }
    }
    void degenerateGeometry()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, refused);
        const Run r = runDriver(arguments + QStringList{"--alpha", "0:4:4", "--json"});
        if (refused) {
            QCOMPARE(r.status, 2);
            QVERIFY(r.points.isEmpty());
            QCOMPARE(r.errorLines.size(), 1);
            QVERIFY2(r.errorLines.front().contains("lie on each other"), qPrintable(r.errorLines.front()));
            return;
        }
        QCOMPARE(r.status, 1);
        QCOMPARE(r.points.size(), 2);
        for (const QJsonObject &p : r.points) QVERIFY(!p["converged"].toBool());
    }

    // A sideslip within the methods' reach and a wing just larger than the smallest panel run.
    void withinReachRuns_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QStringList swept{"--section", "0,0.2,0,0,0,0012", "--section", "1,0.15,0.05,3,0,0012", "--alpha", "4"};
        QTest::newRow("VLM2, sideslip 60°") << (swept + QStringList{"--method", "vlm2", "--beta", "60"});
        QTest::newRow("panels, sideslip -60°") << (swept + QStringList{"--method", "panel", "--beta", "-60"});
        QTest::newRow("VLM2, 2 mm wing")
            << QStringList{"--section", "0,0.0005,0,0,0", "--section", "0.001,0.0005,0,0,0", "--method", "vlm2", "--ny", "2", "--alpha", "4"};
    }
    void withinReachRuns()
    {
        QFETCH(QStringList, arguments);
        const Run r = runDriver(arguments + QStringList{"--json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.points.size(), 1);
        QVERIFY(r.points.front()["converged"].toBool());
        QVERIFY(r.points.front()["CL"].toDouble() > 0.01);
    }

    // A wing at ground heights it clears runs, in ground effect, with more lift than in free air.
    void clearGroundRuns()
    {
        const QStringList wing{"--section", "0,0.2,0,-6,0", "--section", "1,0.2,0,0,0", "--method", "vlm2",
                               "--alpha", "4", "--json"};
        const Run free = runDriver(wing);
        const Run ground = runDriver(wing + QStringList{"--ground", "0.15"});
        QCOMPARE(free.status, 0);
        QCOMPARE(ground.status, 0);
        QVERIFY(ground.points.front()["CL"].toDouble() > free.points.front()["CL"].toDouble());
    }

    // A plane whose elevator lies in the wing's wake plane behind a body (the wing's root legs run
    // through the elevator's inner strips), a plane whose elevator sits above the wing, and the
    // walk's plane: every point reported converged has positive far-field induced drag, within
    // the span efficiency a lifting system of the main wing's span can have where it lifts. Only
    // the horseshoes on the coplanar tail leave a point refused, at zero lift, where their drag
    // is -1e-7, below the bound; in sideslip (±5°, from -2° up) the Glider's lateral
    // coefficients are odd in the sideslip about their level values.
    void planeInducedDrag_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("aspectRatio");
        QTest::addColumn<bool>("allConverged");
        QTest::newRow("Glider, VLM2") << planes6 << "Glider" << "vlm2" << 4.0 / 0.29 << true;
        QTest::newRow("Glider, VLM1") << planes6 << "Glider" << "vlm1" << 4.0 / 0.29 << true;
        QTest::newRow("Glider, VLM1, sideslip") << planes6 << "Glider" << "vlm1" << 4.0 / 0.29 << true;
        QTest::newRow("Glider, VLM2, sideslip") << planes6 << "Glider" << "vlm2" << 4.0 / 0.29 << true;
        QTest::newRow("tailed plane, VLM1") << fixturePlane << "Tailed" << "vlm1" << 1.2 * 1.2 / 0.228 << true;
        QTest::newRow("tailed plane, VLM2") << fixturePlane << "Tailed" << "vlm2" << 1.2 * 1.2 / 0.228 << true;
        const QString walk = walkPlane();
        if (!walk.isEmpty()) {
            QTest::newRow("walk's plane, VLM1") << walk << "TestPlane" << "vlm1" << 4.0 / 0.334 << true;
            QTest::newRow("walk's plane, VLM2") << walk << "TestPlane" << "vlm2" << 4.0 / 0.334 << true;
            QTest::newRow("walk's plane, VLM1, sideslip") << walk << "TestPlane" << "vlm1" << 4.0 / 0.334 << true;
            QTest::newRow("walk's plane, VLM2, sideslip") << walk << "TestPlane" << "vlm2" << 4.0 / 0.334 << true;
        }
    }
    void planeInducedDrag()
    {
        QFETCH(QString, file);
        QFETCH(QString, object);
        QFETCH(QString, method);
        QFETCH(double, aspectRatio);
        QFETCH(bool, allConverged);
        const bool sideslip = QByteArray(QTest::currentDataTag()).endsWith("sideslip");
        const QStringList run{"--wpa", file, "--object", object, "--method", method, "--alpha",
                              sideslip ? "-2:10:2" : "-4:10:2", "--json"};
        const int count = sideslip ? 7 : 8;
        std::vector<Run> runs;
        for (const char *beta : sideslip ? std::vector<const char *>{"0", "5", "-5"} : std::vector<const char *>{"0"})
            runs.push_back(runDriver(run + QStringList{"--beta", beta}));
        for (const Run &r : runs) {
            QVERIFY(r.status == 0 || (!allConverged && r.status == 1));
            QCOMPARE(r.points.size(), count);
            for (const QJsonObject &p : r.points) {
                const double CL = p["CL"].toDouble(), CDi = p["CDi"].toDouble();
                const QString at = QString("alpha %1, beta %2").arg(p["alpha"].toDouble()).arg(p["beta"].toDouble());
                if (!p["converged"].toBool()) {
                    QVERIFY2(!allConverged && std::fabs(CL) < 0.01, qPrintable(at));
                    continue;
                }
                // At the zero-lift angle only the solution's round-off is left.
                QVERIFY2(std::fabs(CL) < 0.01 ? CDi > -1e-6 : CDi > 0.0, qPrintable(at + QString(": CDi %1").arg(CDi)));
                // In sideslip the horseshoes on the walk's plane reach 0.49 at a lift of 0.21.
                if (std::fabs(CL) < (sideslip ? 0.3 : 0.2)) continue;
                const double e = CL * CL / (M_PI * aspectRatio * CDi);
                QVERIFY2(e > 0.5 && e < 1.1, qPrintable(at + QString(": efficiency %1").arg(e)));
            }
        }
        // The walk's plane carries a side force and yawing moment at no sideslip: the even parts of
        // its lateral coefficients in the sideslip are no fault.
        if (!sideslip || object == "TestPlane") return;
        for (int i = 0; i < count; ++i) {
            const QJsonObject &level = runs[0].points[i], &plus = runs[1].points[i], &minus = runs[2].points[i];
            for (const char *c : {"CY", "Cl", "Cn"}) {
                const double x0 = level[c].toDouble(), xp = plus[c].toDouble(), xm = minus[c].toDouble();
                QVERIFY2(std::fabs(xp + xm - 2.0 * x0) <= 0.1 * std::fabs(xp - xm) + 1e-4,
                         qPrintable(QString("alpha %1: %2 %3 / %4 / %5").arg(level["alpha"].toDouble()).arg(c).arg(xm).arg(x0).arg(xp)));
            }
        }
    }

    // The lattices on the plane whose elevator lies in the wing's wake plane: the wing's trailing
    // legs run through the elevator's inner strips, and a leg a hair beside a control point
    // swamped its row (the rings' pitching moment was 35 % short of the horseshoes', which went
    // wrong in another way and gave negative drag). Both now carry the elevator alike.
    void coplanarTailLattices()
    {
        const QStringList run{"--wpa", planes6, "--object", "Glider", "--alpha", "2:8:2", "--json", "--method"};
        const Run horseshoes = runDriver(run + QStringList{"vlm1"}), rings = runDriver(run + QStringList{"vlm2"});
        QCOMPARE(horseshoes.status, 0);
        QCOMPARE(rings.status, 0);
        QCOMPARE(horseshoes.points.size(), 4);
        QCOMPARE(rings.points.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const QJsonObject &h = horseshoes.points[i], &r = rings.points[i];
            const QByteArray what = QString("alpha %1: CL %2 / %3, Cm %4 / %5")
                                        .arg(h["alpha"].toDouble())
                                        .arg(h["CL"].toDouble())
                                        .arg(r["CL"].toDouble())
                                        .arg(h["Cm"].toDouble())
                                        .arg(r["Cm"].toDouble())
                                        .toUtf8();
            QVERIFY2(std::fabs(h["CL"].toDouble() / r["CL"].toDouble() - 1.0) < 0.07, what);
            QVERIFY2(std::fabs(h["Cm"].toDouble() / r["Cm"].toDouble() - 1.0) < 0.05, what);
        }
    }

    // A point refused in sideslip says why it was refused, before the sideslip warning.
    void refusedPointReason()
    {
        const Run r = runDriver({"--wpa", fixturePlane, "--object", "Tailed", "--polar", "Tiny area VLM1 sideslip", "--alpha",
                                 "4", "--json"});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.errorLines.size(), 1);
        const QString &line = r.errorLines.front();
        const qsizetype reason = line.indexOf("out of reach"), warning = line.indexOf("VLM1 is unsuited");
        QVERIFY2(reason > 0 && (warning < 0 || reason < warning), qPrintable(line));
    }

    // VLM1 in sideslip: the run says it is unsuited and names the ring lattice; at no sideslip it
    // says nothing.
    void vlm1SideslipWarned_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("beta");
        QTest::addColumn<bool>("warned");
        QTest::newRow("VLM1, 4°") << "vlm1" << "4" << true;
        QTest::newRow("VLM1, -1°") << "vlm1" << "-1" << true;
        QTest::newRow("VLM1, 0°") << "vlm1" << "0" << false;
        QTest::newRow("VLM2, 4°") << "vlm2" << "4" << false;
    }
    void vlm1SideslipWarned()
    {
        QFETCH(QString, method);
        QFETCH(QString, beta);
        QFETCH(bool, warned);
        const Run r = runDriver({"--section", "0,0.2,0,5,0", "--section", "1,0.2,0,0,0", "--method", method, "--beta",
                                 beta, "--alpha", "4", "--json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.errorLines.size(), warned ? 1 : 0);
        if (warned) QVERIFY(r.errorLines.front().contains("VLM2"));
    }
};

QTEST_GUILESS_MAIN(TestPointChecks)
#include "test_pointchecks.moc"

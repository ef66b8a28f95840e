// A conventional plane flown over a range of elevator settings, on the ring-vortex lattice and on
// thick panels: every setting that trims does so at an angle that falls as the elevator rises,
// the neutral point stays put, a CoG ahead of it gives no diverging longitudinal root, and the
// trimmed CLα and Cmα are the slopes of the program's own fixed-speed runs of the same geometry.

#include "StabilityPlaneFixture.h"

#include "analysis3d/StabilityRun.h"
#include "project/Project.h"

#include <QDataStream>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;

struct TrimPoint
{
    double ctrl, alpha, u0, xnp, CLa, Cma;
    std::complex<double> roots[4];
};

// The fixture's plane with elevator gain 1: one trimmed point per control value that trims.
std::vector<TrimPoint> sweep(bool thick, int nx, int ny, double c0, double c1)
{
    StabilityPlaneFixture fx(thick, true, true, nx, ny);
    fx.polar.vlm1 = false;
    fx.polar.controlCount = 1;
    fx.polar.controlGains[1] = 1.0;
    auto engine = std::make_unique<PanelAnalysis>();
    StabilityRun run(*engine);
    fx.setUp(*engine, run, {c0, c1, 1.0, true});
    std::vector<TrimPoint> out;
    run.onPoint = [&](double c) {
        TrimPoint t{c, run.alphaEq, run.u0, run.XNP, -run.CLa, run.Cma, {}};
        for (int k = 0; k < 4; ++k) t.roots[k] = run.eigenLong[k];
        out.push_back(t);
    };
    run.StabilityLoop();
    return out;
}

// CL and Cm about the CoG of a fixed-speed run at alpha ± 0.5° with the elevator set to its
// trimmed total; thick surfaces take the moment of every panel's pressure, as the run does.
void fixedSpeedSlopes(bool thick, int nx, int ny, double elevatorTilt, double alpha, double speed, double &dCL,
                      double &dCm)
{
    StabilityPlaneFixture fx(thick, true, true, nx, ny);
    fx.plane->WingTilt[Plane::ElevatorIndex] = elevatorTilt;
    fx.remesh();
    QVERIFY(fx.built);
    fx.polar.vlm1 = false;
    fx.polar.polarType = WPolar::FixedSpeed;
    fx.polar.QInf = speed;
    PanelAnalysis engine;
    fx.attach(engine);
    engine.alpha = alpha - 0.5;
    engine.alphaMax = alpha + 0.5;
    engine.alphaDelta = 1.0;
    std::vector<double> cl, cm;
    QVERIFY(engine.AlphaLoop([&](int i, double) {
        cl.push_back(engine.CL);
        if (!thick) {
            cm.push_back(engine.Cm);
            return;
        }
        cm.push_back(fx.pressureCm(engine, i));
    }));
    QCOMPARE(int(cm.size()), 2);
    dCL = (cl[1] - cl[0]) / (kPi / 180.0);
    dCm = (cm[1] - cm[0]) / (kPi / 180.0);
}

#ifdef PLUMO_WING
// The walk's plane, made in the window, where the shared data lie beside the sources.
QString walkPlane()
{
    for (const char *up : {"/../shared", "/../../shared"}) {
        const QString path = QStringLiteral(PLUMO_SOURCE_DIR) + up + "/data/projects/walk-plane.wpa";
        if (QFile::exists(path)) return path;
    }
    return QString();
}
#endif

} // namespace

class TestElevatorSweep : public QObject
{
    Q_OBJECT

private slots:
    void sweepTrims_data();
    void sweepTrims();
    void walkPlaneTrims();
};

void TestElevatorSweep::sweepTrims_data()
{
    QTest::addColumn<bool>("thick");
    QTest::addColumn<int>("nx");
    QTest::addColumn<int>("ny");
    QTest::newRow("ring vortices") << false << 4 << 3;
    QTest::newRow("thick panels") << true << 4 << 3;
    // Fine enough that surfaces a few millimetres apart meet panels smaller than their gap.
    QTest::newRow("thick panels, fine mesh") << true << 8 << 17;
}

void TestElevatorSweep::sweepTrims()
{
    QFETCH(bool, thick);
    QFETCH(int, nx);
    QFETCH(int, ny);
    const std::vector<TrimPoint> pts = sweep(thick, nx, ny, -2.0, 2.0);
    QVERIFY2(pts.size() >= 3, qPrintable(QString::number(pts.size())));
    StabilityPlaneFixture fx(thick, true, true, nx, ny);
    const double mac = fx.plane->MainWing.MAC;
    double lo = 1e300, hi = -1e300;
    for (size_t i = 0; i < pts.size(); ++i) {
        const TrimPoint &t = pts[i];
        if (i > 0) QVERIFY2(t.alpha < pts[i - 1].alpha, qPrintable(QString("%1 %2").arg(t.alpha).arg(pts[i - 1].alpha)));
        lo = std::min(lo, t.xnp), hi = std::max(hi, t.xnp);
        QVERIFY(t.xnp > fx.polar.CoG.x);
        for (const auto &z : t.roots)
            QVERIFY2(!(std::fabs(z.imag()) < 1e-12 && z.real() > 0.0), qPrintable(QString::number(z.real())));
        double dCL = 0.0, dCm = 0.0;
        fixedSpeedSlopes(thick, nx, ny, -2.0 + t.ctrl, t.alpha, t.u0, dCL, dCm);
        QVERIFY2(std::fabs(t.CLa - dCL) < 0.02 * std::fabs(dCL), qPrintable(QString("CLa %1 %2").arg(t.CLa).arg(dCL)));
        QVERIFY2(std::fabs(t.Cma - dCm) < 0.02 * std::fabs(dCm), qPrintable(QString("Cma %1 %2").arg(t.Cma).arg(dCm)));
    }
    QVERIFY2(hi - lo < 0.02 * mac, qPrintable(QString("%1 %2 %3").arg(lo).arg(hi).arg(mac)));
}

// The walk's plane (wing on a fuselage with a tail boom, thick panels) over its stability polar's
// elevator range, through the driver: the same checks on trim, neutral point, roots and lift
// slope. (The driver's fixed-speed Cm is the engine's own, not the panels' pressure moment the
// trim is found on, so Cmα is checked by its sign here and by sweepTrims above.)
void TestElevatorSweep::walkPlaneTrims()
{
#ifndef PLUMO_WING
    QSKIP("no driver");
#else
    const QString path = walkPlane();
    if (path.isEmpty()) QSKIP("the walk's plane is not beside the sources");
    double mac = 0.0, cogX = 0.0;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDataStream ar(&file);
        ProjectFile::SetUpStream(ar);
        ProjectFile::Header header;
        QString error;
        Project project;
        QVERIFY2(project.ReadProject(ar, header, nullptr, error), qPrintable(error));
        for (Plane *plane : project.planes())
            if (plane->PlaneName == "TestPlane") {
                plane->ComputeInertia(project.FoilFinder());
                mac = plane->MainWing.MAC, cogX = plane->CoG.x;
            }
    }
    QVERIFY(mac > 0.0);
    QProcess driver;
    driver.start(QStringLiteral(PLUMO_WING), {"--wpa", path, "--object", "TestPlane", "--polar", "T7-Elev(g1.0)",
                                               "--type", "7", "--ctrl", "-2:5:1", "--json"});
    QVERIFY(driver.waitForFinished(120000));
    // A trimmed point whose speeds leave the foils' polars is computed, not converged: the trim
    // is read from every computed point.
    std::vector<QJsonObject> pts;
    QStringList failed;
    for (const QByteArray &line : driver.readAllStandardOutput().split('\n')) {
        const QJsonObject p = QJsonDocument::fromJson(line).object();
        if (p.isEmpty()) continue;
        if (p["alpha"].isDouble())
            pts.push_back(p);
        else
            failed << QString::number(p["ctrl"].toDouble());
    }
    // Controls -2 to 3 trim; beyond, the elevator asks for a trim below the angle of zero lift,
    // as the vortex lattice of the same plane finds from control 3 on.
    QVERIFY2(pts.size() == 6, qPrintable(failed.join(' ')));
    // The summary counts the untrusted computed points as well as the missing ones.
    int untrusted = 0;
    for (const QJsonObject &p : pts) untrusted += p["converged"].toBool() ? 0 : 1;
    const QString summary = QString::fromUtf8(driver.readAllStandardError());
    QVERIFY2(summary.contains("2 of 8 points could not be computed"), qPrintable(summary));
    if (untrusted > 0) QVERIFY2(summary.contains(QString("(%1 more did not converge)").arg(untrusted)), qPrintable(summary));
    double lo = 1e300, hi = -1e300;
    int diverging = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const double alpha = pts[i]["alpha"].toDouble(), xnp = pts[i]["XNP"].toDouble();
        QCOMPARE(pts[i]["ctrl"].toDouble(), -2.0 + double(i));
        if (i > 0) QVERIFY2(alpha < pts[i - 1]["alpha"].toDouble(), qPrintable(QString::number(alpha)));
        QVERIFY2(pts[i]["derivatives"].toObject()["Cma"].toDouble() < 0.0, qPrintable(QString::number(i)));
        lo = std::min(lo, xnp), hi = std::max(hi, xnp);
        if (xnp <= cogX) continue;
        const QJsonArray roots = pts[i]["eigenvalues"].toArray();
        for (int k = 0; k < 4; ++k) {
            const QJsonArray z = roots[k].toArray();
            if (std::fabs(z[1].toDouble()) < 1e-12 && z[0].toDouble() > 0.0) ++diverging;
        }
    }
    QVERIFY2(hi - lo < 0.02 * mac, qPrintable(QString("%1 %2 %3").arg(lo).arg(hi).arg(mac)));
    QVERIFY2(diverging == 0, qPrintable(QString::number(diverging)));

    // At control 0 (the elevator as built) the trimmed lift slope is that of the driver's own
    // fixed-speed panel runs half a degree either side of the trim.
    const QJsonObject &trim = pts[2];
    const double a0 = trim["alpha"].toDouble(), u0 = trim["speed"].toDouble();
    QProcess fixed;
    fixed.start(QStringLiteral(PLUMO_WING), {"--wpa", path, "--object", "TestPlane", "--method", "panel", "--type", "1",
                                             "--speed", QString::number(u0, 'g', 17), "--alpha",
                                             QString("%1:%2:1").arg(a0 - 0.5, 0, 'g', 17).arg(a0 + 0.5, 0, 'g', 17), "--json"});
    QVERIFY(fixed.waitForFinished(120000));
    std::vector<double> cl;
    for (const QByteArray &line : fixed.readAllStandardOutput().split('\n')) {
        const QJsonObject p = QJsonDocument::fromJson(line).object();
        if (p["CL"].isDouble()) cl.push_back(p["CL"].toDouble());
    }
    QCOMPARE(int(cl.size()), 2);
    const double dCL = (cl[1] - cl[0]) / (kPi / 180.0), CLa = trim["derivatives"].toObject()["CLa"].toDouble();
    QVERIFY2(std::fabs(CLa - dCL) < 0.02 * std::fabs(dCL), qPrintable(QString("CLa %1 %2").arg(CLa).arg(dCL)));
#endif
}

QTEST_GUILESS_MAIN(TestElevatorSweep)
#include "test_elevatorsweep.moc"

// Planes where the 3-D methods meet: a body round the wing's root and a tail on its boom. A plane
// symmetric about its centre plane flies straight at zero sideslip with every method and tail;
// the body changes the lift by a few per cent at most, and the two lattices agree with it.

#include "BodyPlaneFixture.h"

#include <QTest>

#include <cmath>

class TestPlaneBody : public QObject
{
    Q_OBJECT

private slots:
    void symmetricPlaneFliesStraight_data();
    void symmetricPlaneFliesStraight();
    void bodyKeepsTheLift_data();
    void bodyKeepsTheLift();
    void singleFinOffTheCentrePlane_data();
    void singleFinOffTheCentrePlane();
    void neutralPointsAgree_data();
    void neutralPointsAgree();
};

void TestPlaneBody::symmetricPlaneFliesStraight_data()
{
    QTest::addColumn<int>("tail");
    QTest::addColumn<bool>("withBody");
    QTest::addColumn<int>("method");
    const char *tails[] = {"one fin", "two fins", "V-tail"};
    const char *methods[] = {"VLM1", "VLM2", "thick"};
    for (int t = SingleFin; t <= VTail; ++t)
        for (const bool b : {false, true})
            for (int m = RunVLM1; m <= RunThick; ++m)
                QTest::newRow(qPrintable(QString("%1, %2, %3").arg(tails[t], b ? "body" : "no body", methods[m])))
                        << t << b << m;
}

void TestPlaneBody::symmetricPlaneFliesStraight()
{
    QFETCH(int, tail);
    QFETCH(bool, withBody);
    QFETCH(int, method);
    BodyPlaneFixture fx(tail, withBody);
    const auto points = fx.run(method, {4.0});
    QCOMPARE(int(points.size()), 1);
    const auto &p = points.front();
    QVERIFY2(p.CL > 0.2 && p.CL < 0.6, qPrintable(QString("CL %1").arg(p.CL)));
    // A thick fin on the centre plane is solved whole: its two skins mirror each other only as
    // closely as the foil's two sides are interpolated.
    const double tolerance = method == RunThick ? 1e-6 : 1e-9;
    for (const double c : {p.CY, p.Cl, p.Cn})
        QVERIFY2(std::fabs(c) < tolerance, qPrintable(QString("CY %1 Cl %2 Cn %3").arg(p.CY).arg(p.Cl).arg(p.Cn)));
}

void TestPlaneBody::bodyKeepsTheLift_data()
{
    QTest::addColumn<int>("tail");
    QTest::newRow("one fin") << int(SingleFin);
    QTest::newRow("two fins") << int(TwoFins);
    QTest::newRow("V-tail") << int(VTail);
}

void TestPlaneBody::bodyKeepsTheLift()
{
    QFETCH(int, tail);
    // CL at 4° and the slope from 0° to 4° of each method, without and with the body.
    double CL[3][2], CLa[3][2];
    for (int m = RunVLM1; m <= RunThick; ++m)
        for (const bool b : {false, true}) {
            BodyPlaneFixture fx(tail, b);
            const auto points = fx.run(m, {0.0, 4.0});
            QCOMPARE(int(points.size()), 2);
            CL[m][b] = points[1].CL;
            CLa[m][b] = (points[1].CL - points[0].CL) / 4.0;
        }
    for (int m = RunVLM1; m <= RunThick; ++m) {
        const QString what = QString("method %1: CL %2 without the body, %3 with").arg(m).arg(CL[m][0]).arg(CL[m][1]);
        QVERIFY2(std::fabs(CL[m][1] / CL[m][0] - 1.0) < 0.05, qPrintable(what));
        QVERIFY2(std::fabs(CLa[m][1] / CLa[m][0] - 1.0) < 0.05, qPrintable(what));
    }
    for (const bool b : {false, true}) {
        const QString what = QString("CLa VLM1 %1, VLM2 %2, thick %3").arg(CLa[0][b]).arg(CLa[1][b]).arg(CLa[2][b]);
        QVERIFY2(std::fabs(CLa[RunVLM1][b] / CLa[RunVLM2][b] - 1.0) < 0.03, qPrintable(what));
        // Thickness adds a little lift slope; the thick mesh's six chordwise panels lie a few
        // per cent under its converged slope.
        if (!b)
            QVERIFY2(CLa[RunThick][b] / CLa[RunVLM2][b] > 0.94 && CLa[RunThick][b] / CLa[RunVLM2][b] < 1.12,
                     qPrintable(what));
    }
}

void TestPlaneBody::singleFinOffTheCentrePlane_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("camber");
    QTest::newRow("VLM2, cambered fin") << int(RunVLM2) << true;
    QTest::newRow("thick, cambered fin") << int(RunThick) << true;
    QTest::newRow("thick, leaning fin") << int(RunThick) << false;
}

void TestPlaneBody::singleFinOffTheCentrePlane()
{
    QFETCH(int, method);
    QFETCH(bool, camber);
    // A fin that is not its own mirror image (a cambered foil, a lean) makes the plane
    // unsymmetric, whatever the fin's own symmetric flag says: the run is the same as with the
    // flag cleared, where the whole system is solved.
    double result[2][5];
    for (const bool flag : {false, true}) {
        BodyPlaneFixture fx(SingleFin, true);
        Wing &fin = fx.plane->Fin;
        for (int k = 0; k < fin.SectionCount(); ++k) {
            if (camber) fin.RightFoilName(k) = fin.LeftFoilName(k) = "cambered";
            else fin.sections[k]->dihedral = 2.0;
        }
        fin.ComputeGeometry();
        fin.symmetric = flag;
        const auto points = fx.run(method, {4.0});
        QCOMPARE(int(points.size()), 1);
        const auto &p = points.front();
        const double r[5] = {p.CL, p.CY, p.Cm, p.Cl, p.Cn};
        std::copy(r, r + 5, result[flag]);
    }
    QVERIFY2(std::fabs(result[0][1]) > 1e-5, qPrintable(QString("CY %1").arg(result[0][1])));
    for (int k = 0; k < 5; ++k)
        QVERIFY2(std::fabs(result[1][k] - result[0][k]) < 1e-9 + 1e-6 * std::fabs(result[0][k]),
                 qPrintable(QString("coefficient %1: %2 with the fin flagged symmetric, %3 without")
                                    .arg(k).arg(result[1][k]).arg(result[0][k])));
}

void TestPlaneBody::neutralPointsAgree_data()
{
    QTest::addColumn<int>("tail");
    QTest::addColumn<double>("tailHeight");
    QTest::newRow("one fin, tail 30 mm below the wing") << int(SingleFin) << -0.03;
    QTest::newRow("V-tail 20 mm above the wing") << int(VTail) << 0.02;
}

void TestPlaneBody::neutralPointsAgree()
{
    QFETCH(int, tail);
    QFETCH(double, tailHeight);
    // The neutral point from fixed-speed runs at -4°, 0° and 4° with the body, as a fraction of
    // the mean chord behind the CoG: where dCm/dCL about the CoG vanishes.
    double np[3], CLa[3];
    for (int m = RunVLM1; m <= RunThick; ++m) {
        BodyPlaneFixture fx(tail, true);
        fx.plane->WingLEPos[Plane::ElevatorIndex].z = tailHeight;
        const auto points = fx.run(m, {-4.0, 0.0, 4.0});
        QCOMPARE(int(points.size()), 3);
        const double dCL = points[2].CL - points[0].CL, dCm = points[2].Cm - points[0].Cm;
        np[m] = -dCm / dCL;
        CLa[m] = dCL / 8.0;
    }
    const QString what = QString("neutral point %1, %2, %3 MAC behind the CoG; CLa %4, %5, %6")
                                 .arg(np[0]).arg(np[1]).arg(np[2]).arg(CLa[0]).arg(CLa[1]).arg(CLa[2]);
    QVERIFY2(np[RunVLM2] > 0.1 && np[RunVLM2] < 1.0, qPrintable(what));
    QVERIFY2(std::fabs(CLa[RunVLM1] / CLa[RunVLM2] - 1.0) < 0.03, qPrintable(what));
    const double mean = (np[0] + np[1] + np[2]) / 3.0;
    for (const double x : np) QVERIFY2(std::fabs(x - mean) < 0.05, qPrintable(what));
}

QTEST_MAIN(TestPlaneBody)
#include "test_planebody.moc"

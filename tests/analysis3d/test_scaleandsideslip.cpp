// Coefficients do not depend on the length unit: a wing and its copies scaled by 0.01 and 100 give
// the same coefficients to 1e-6 with the lifting line and both lattices. In sideslip the ring
// lattice keeps its lift within cos²β of the level one, positive drag, and side force, roll and
// yaw odd in the sideslip; the horseshoe lattice, unsuited to sideslip and so warned, keeps the
// oddness.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

struct Section
{
    double y, chord, offset, dihedral, twist;
};

using Wing = QList<Section>;

QJsonObject runPoint(const Wing &wing, double scale, const QString &method, double alpha, double beta)
{
    QStringList args{"--method", method, "--alpha", QString::number(alpha), "--nx", "6", "--ny", "8", "--json"};
    if (beta != 0.0) args << "--beta" << QString::number(beta);
    for (const Section &s : wing)
        args << "--section"
             << QString("%1,%2,%3,%4,%5")
                    .arg(s.y * scale, 0, 'g', 17)
                    .arg(s.chord * scale, 0, 'g', 17)
                    .arg(s.offset * scale, 0, 'g', 17)
                    .arg(s.dihedral)
                    .arg(s.twist);
    QProcess process;
    process.start(QStringLiteral(PLUMO_WING), args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput().split('\n').front()).object();
}

// A point of a wing of foil sections with the given extra options.
QJsonObject runSectionPoint(const Wing &wing, const QString &foil, const QStringList &options)
{
    QStringList args = options;
    args << "--json";
    for (const Section &s : wing)
        args << "--section" << QString("%1,%2,%3,%4,%5,%6").arg(s.y).arg(s.chord).arg(s.offset).arg(s.dihedral).arg(s.twist).arg(foil);
    QProcess process;
    process.start(QStringLiteral(PLUMO_WING), args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput().split('\n').front()).object();
}

QList<std::pair<QString, Wing>> wings()
{
    return {{"rectangle", {{0, 0.2, 0, 0, 0}, {1, 0.2, 0, 0, 0}}},
            {"tapered, swept, washout", {{0, 0.3, 0, 0, 0}, {1, 0.12, 0.3, 0, -3}}},
            {"kinked, dihedral, twist", {{0, 0.3, 0, 3, 0}, {0.6, 0.22, 0.05, 5, -1}, {1.1, 0.1, 0.15, 0, -2}}},
            {"root dihedral", {{0, 0.25, 0, 8, 1}, {0.8, 0.15, 0.1, 0, -1}}}};
}

} // namespace

Q_DECLARE_METATYPE(Wing)

class TestScaleAndSideslip : public QObject
{
    Q_OBJECT

private slots:
    void sameAtEveryScale_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("beta");
        QTest::addColumn<Wing>("wing");
        for (const auto &[name, wing] : wings())
            for (const auto &[method, beta] : {std::pair<QString, double>{"llt", 0.0}, {"vlm1", 0.0}, {"vlm2", 0.0},
                                               {"vlm2", 4.0}})
                QTest::newRow(qPrintable(QString("%1, %2, beta %3").arg(name, method).arg(beta))) << method << beta << wing;
    }
    void sameAtEveryScale()
    {
        QFETCH(QString, method);
        QFETCH(double, beta);
        QFETCH(Wing, wing);
        const QJsonObject unit = runPoint(wing, 1.0, method, 4.0, beta);
        QVERIFY(!unit.isEmpty());
        QVERIFY(unit["converged"].toBool());
        for (const double scale : {0.01, 100.0}) {
            const QJsonObject p = runPoint(wing, scale, method, 4.0, beta);
            QVERIFY(!p.isEmpty());
            QVERIFY(p["converged"].toBool());
            for (const char *key : {"CL", "CDi", "CY", "Cm", "Cl", "Cn"})
                QVERIFY2(std::fabs(p[key].toDouble() - unit[key].toDouble()) < 1e-6,
                         qPrintable(QString("scale %1, %2: %3 against %4")
                                        .arg(scale)
                                        .arg(key)
                                        .arg(p[key].toDouble())
                                        .arg(unit[key].toDouble())));
        }
    }

    void momentsOfTheModelInSideslip_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("foil");
        QTest::addColumn<double>("beta");
        QTest::addColumn<Wing>("wing");
        const Wing swept{{0, 0.26, 0, 5, 0}, {0.6, 0.12, 0.375, 5, -3}};
        const Wing kinked{{0, 0.3, 0, 3, 0}, {0.6, 0.22, 0.05, 5, -1}, {1.1, 0.1, 0.15, 0, -2}};
        for (const QString method : {"vlm2", "panel"}) {
            QTest::newRow(qPrintable(method + ", swept, 6409, beta 3")) << method << "6409" << 3.0 << swept;
            QTest::newRow(qPrintable(method + ", kinked, 0012, beta -2")) << method << "0012" << -2.0 << kinked;
        }
    }
    // In sideslip the mesh is turned in the stream: the moments must still be those about the
    // model's centre of gravity, in its own axes. The centre of gravity moved back is the model
    // moved forward; and moving it along the model's x axis leaves the rolling moment as it was
    // but for the side force's small arm, and changes the yawing moment by the side force's arm
    // alone: in the stream's axes the large pitching moment about a forward point leaks into both.
    void momentsOfTheModelInSideslip()
    {
        QFETCH(QString, method);
        QFETCH(QString, foil);
        QFETCH(double, beta);
        QFETCH(Wing, wing);
        double span = 0.0;
        for (const Section &s : wing) span = std::max(span, 2.0 * s.y);
        const QStringList options{"--method", method, "--alpha", "5", "--beta", QString::number(beta), "--nx", "8",
                                  "--ny", "8", "--xdist", "cosine"};
        const double dx = 0.3;
        const QJsonObject at = runSectionPoint(wing, foil, options + QStringList{"--cog", "0,0,0"});
        const QJsonObject back = runSectionPoint(wing, foil, options + QStringList{"--cog", QString("%1,0,0").arg(dx)});
        // The same wing moved forward by dx, about the origin: the same point of the model.
        Wing forward = wing;
        for (Section &s : forward) s.offset -= dx;
        const QJsonObject moved = runSectionPoint(forward, foil, options + QStringList{"--cog", "0,0,0"});
        QVERIFY(!at.isEmpty() && !back.isEmpty() && !moved.isEmpty());
        for (const char *key : {"CL", "Cm", "Cl", "Cn"}) {
            const double a = back[key].toDouble(), b = moved[key].toDouble();
            QVERIFY2(std::fabs(a - b) <= 1e-5 * std::max(std::fabs(a), 1e-2),
                     qPrintable(QString("%1: cog moved back %2, model moved forward %3").arg(key).arg(a).arg(b)));
        }
        const double Cl = at["Cl"].toDouble(), Cn = at["Cn"].toDouble(), CY = at["CY"].toDouble();
        const QString values = QString("Cl %1 -> %2, Cn %3 -> %4, CY %5, Cm %6 -> %7")
                                   .arg(Cl).arg(back["Cl"].toDouble()).arg(Cn).arg(back["Cn"].toDouble()).arg(CY)
                                   .arg(at["Cm"].toDouble()).arg(back["Cm"].toDouble());
        QVERIFY2(std::fabs(at["Cm"].toDouble() - back["Cm"].toDouble()) > 0.3, qPrintable(values));
        QVERIFY2(Cl * beta > 0.0, qPrintable(values));
        QVERIFY2(std::fabs(back["Cl"].toDouble() - Cl) <= 0.01 * std::fabs(Cl), qPrintable(values));
        // The side force here is of the order of the drag times the sideslip; give its arm twice.
        const double armOfSideForce = 2.0 * dx * (std::fabs(CY) + at["CD"].toDouble() * std::fabs(std::sin(beta * M_PI / 180.0))) / span;
        QVERIFY2(std::fabs(back["Cn"].toDouble() - Cn) <= armOfSideForce, qPrintable(values));
    }

    void latticeSideslipSpanRefined_data()
    {
        QTest::addColumn<QString>("foil");
        QTest::addColumn<double>("beta");
        QTest::addColumn<int>("strips");
        QTest::addColumn<Wing>("wing");
        QTest::newRow("straight, washout, beta 10") << "0012" << 10.0 << 40 << Wing{{0, 0.125, 0, 0, 0}, {0.5, 0.125, 0, 0, -2}};
        QTest::newRow("swept, dihedral, beta 3") << "6409" << 3.0 << 30 << Wing{{0, 0.26, 0, 5, 0}, {0.6, 0.12, 0.375, 5, -3}};
    }
    // On a wing turned for a sideslip the rings' legs run along the panels' sides to the
    // trailing edge, across the stream: legs cut short to a point straight downstream of the
    // edge pass ever nearer the control points as the strips narrow, and the rolling moment
    // drifted without end (the straight wing's Cl 0.0021 with 40 strips, -0.0023 with 240).
    void latticeSideslipSpanRefined()
    {
        QFETCH(QString, foil);
        QFETCH(double, beta);
        QFETCH(int, strips);
        QFETCH(Wing, wing);
        const QStringList options{"--method", "vlm2", "--alpha", "4", "--beta", QString::number(beta), "--nx", "4",
                                  "--xdist", "cosine"};
        const QJsonObject coarse = runSectionPoint(wing, foil, options + QStringList{"--ny", QString::number(strips)});
        const QJsonObject fine = runSectionPoint(wing, foil, options + QStringList{"--ny", QString::number(3 * strips)});
        QVERIFY(!coarse.isEmpty() && !fine.isEmpty());
        for (const char *key : {"CL", "Cl", "Cn"}) {
            const double a = coarse[key].toDouble(), b = fine[key].toDouble();
            QVERIFY2(a * beta != 0.0 && std::fabs(b / a - 1.0) <= 0.02,
                     qPrintable(QString("%1: %2 strips %3, %4 strips %5").arg(key).arg(strips).arg(a).arg(3 * strips).arg(b)));
        }
    }

    void sideslip_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<Wing>("wing");
        for (const auto &[name, wing] : wings())
            for (const QString method : {"vlm1", "vlm2"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(name, method))) << method << wing;
    }
    void sideslip()
    {
        QFETCH(QString, method);
        QFETCH(Wing, wing);
        const bool rings = method == "vlm2";
        const QJsonObject level = runPoint(wing, 1.0, method, 5.0, 0.0);
        QVERIFY(!level.isEmpty());
        const double CL0 = level["CL"].toDouble();
        QVERIFY(CL0 > 0.2);
        for (const double beta : {2.0, 5.0, 10.0}) {
            const QJsonObject right = runPoint(wing, 1.0, method, 5.0, beta);
            const QJsonObject left = runPoint(wing, 1.0, method, 5.0, -beta);
            QVERIFY(!right.isEmpty() && !left.isEmpty());
            const QString where = QString("beta %1").arg(beta);
            for (const char *key : {"CY", "Cl", "Cn"}) {
                const double r = right[key].toDouble(), l = left[key].toDouble();
                QVERIFY2(std::fabs(r + l) < 1e-9 + 1e-6 * std::fabs(r), qPrintable(where + " " + key));
            }
            for (const QJsonObject &p : {right, left}) {
                QCOMPARE(p["CL"].toDouble(), right["CL"].toDouble());
                QVERIFY2(p["CD"].toDouble() > 0.0, qPrintable(where));
                if (!rings) continue;
                const double c = std::cos(beta * M_PI / 180.0);
                QVERIFY2(p["CL"].toDouble() >= 0.98 * c * c * CL0 && p["CL"].toDouble() <= 1.01 * CL0,
                         qPrintable(where + QString(": CL %1, level %2").arg(p["CL"].toDouble()).arg(CL0)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestScaleAndSideslip)
#include "test_scaleandsideslip.moc"

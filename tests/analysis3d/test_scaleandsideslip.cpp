// Coefficients do not depend on the length unit: a wing and its copies scaled by 0.01 and 100 give
// the same coefficients to 1e-6 with the lifting line and both lattices. In sideslip the ring
// lattice keeps its lift within cos²β of the level one, positive drag, and side force, roll and
// yaw odd in the sideslip; the horseshoe lattice, unsuited to sideslip and so warned, keeps the
// oddness.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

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

// The viscous engine against measured NACA 0012 section data: Ladson's tripped polars at
// Re 6e6 and M 0.15, and Abbott and von Doenhoff's free-transition polar at Re 6e6.
#include "xfoil/FoilAnalysisRunner.h"
#include "xfoil/XFoil.h"

#include <QFile>
#include <QTextStream>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

struct Measured
{
    QString source;
    double alpha, cl, cd; // NaN where not given
};

QList<Measured> readMeasured()
{
    QList<Measured> rows;
    QFile file(QStringLiteral(PLUMO_TEST_DATA) + "/naca0012_measured.csv");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&file);
    in.readLine(); // header
    auto number = [](const QString &t) {
        bool ok = false;
        const double v = t.toDouble(&ok);
        return ok ? v : std::nan("");
    };
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(',');
        if (f.size() >= 5)
            rows.append({f[0], number(f[2]), number(f[3]), number(f[4])});
    }
    return rows;
}

std::unique_ptr<XFoil> naca0012(double re, double mach, double xtr)
{
    auto xf = std::make_unique<XFoil>();
    xf->NACA4(12, 100);
    if (!xf->PrepareBufferFoil())
        return nullptr;
    xf->panelCount = 160;
    if (!xf->PanGen())
        return nullptr;
    xf->reRef = re;
    xf->machRef = mach;
    xf->reType = xf->machType = 1;
    xf->nCrit = 9.0;
    xf->xtrForcedTop = xf->xtrForcedBottom = xtr;
    xf->viscous = true;
    return xf;
}

} // namespace

class TestMeasured : public QObject
{
    Q_OBJECT

private slots:
    void trippedPolarsOfLadson();
    void freeTransitionPolarOfAbbott();
};

void TestMeasured::trippedPolarsOfLadson()
{
    const QList<Measured> rows = readMeasured();
    auto xf = naca0012(6e6, 0.15, 0.05);
    QVERIFY(xf);
    FoilAnalysisRunner runner(*xf);
    int compared = 0;
    for (const Measured &m : rows) {
        if (!m.source.startsWith("Ladson") || !(m.alpha < 6.5))
            continue;
        const FoilPointResult r = runner.runPoint(FoilAnalysisRunner::Variable::Alpha, m.alpha);
        const QString where = QString("%1 at %2 deg: Cl %3 (measured %4), Cd %5 (measured %6)")
                                  .arg(m.source)
                                  .arg(m.alpha)
                                  .arg(xf->cl, 0, 'f', 4)
                                  .arg(m.cl)
                                  .arg(xf->cd, 0, 'f', 5)
                                  .arg(m.cd);
        QVERIFY2(r.converged, qPrintable(where));
        QVERIFY2(std::fabs(xf->cd - m.cd) <= 0.10 * m.cd, qPrintable(where));
        // The tunnel's lift slope is some 7 % below the section's near 6 degrees; the band
        // grows with the lift there.
        QVERIFY2(std::fabs(xf->cl - m.cl) <= std::max(0.04, 0.08 * std::fabs(m.cl)), qPrintable(where));
        ++compared;
    }
    QCOMPARE(compared, 20);
}

void TestMeasured::freeTransitionPolarOfAbbott()
{
    const QList<Measured> rows = readMeasured();
    auto xf = naca0012(6e6, 0.0, 1.0);
    QVERIFY(xf);
    FoilAnalysisRunner runner(*xf);
    int compared = 0;
    for (const Measured &m : rows) {
        // the polar gives Cl and Cd only: run it at the measured lift
        if (!m.source.startsWith("AbbottvD") || !std::isnan(m.alpha) || std::isnan(m.cd))
            continue;
        const FoilPointResult r = runner.runPoint(FoilAnalysisRunner::Variable::Cl, m.cl);
        const double alpha = xf->alpha / xf->degToRad;
        if (std::fabs(alpha) > 8.0)
            continue;
        const QString where = QString("Cl %1 (alpha %2): Cd %3, measured %4")
                                  .arg(m.cl)
                                  .arg(alpha, 0, 'f', 2)
                                  .arg(xf->cd, 0, 'f', 5)
                                  .arg(m.cd);
        QVERIFY2(r.converged, qPrintable(where));
        // 16 %: the digitised point at Cl 0.56 stands 15.6 % above the engine while its
        // neighbours lie 9 to 14 % above it.
        QVERIFY2(std::fabs(xf->cd - m.cd) <= 0.16 * m.cd, qPrintable(where));
        ++compared;
    }
    QCOMPARE(compared, 14);
}

QTEST_GUILESS_MAIN(TestMeasured)
#include "test_measured.moc"

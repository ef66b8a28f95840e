// The foil modification commands carried out on a memorised foil: what the result measures,
// that every result can be loaded and analysed again, and that bad values give a refusal or a
// valid foil, never points that are not finite.
#include "xfoil/FoilReshape.h"

#include "core/WarningSink.h"
#include "foil/Foil.h"

#include <QtTest>

#include <cmath>
#include <memory>

using namespace FoilReshape;

namespace {

// Builds a NACA section with the given engine, or returns null when the generator refuses.
// Four-digit sections come out with one point fewer than an even panel count, 99 for 100, because
// both sides share the nose point.
std::unique_ptr<Foil> naca(XFoil &xf, int digits, int panels = 100)
{
    auto foil = std::make_unique<Foil>();
    if (GenerateNaca(xf, digits, panels, *foil) != NacaResult::Ok)
        return nullptr;
    foil->name = NacaName(digits);
    return foil;
}

// A contour of n points round an ellipse, x from 0 to chord, trailing edge at point 0.
std::unique_ptr<Foil> ellipse(int n, double chord = 1.0, double thickness = 0.1)
{
    // Base points xb, yb and current points x, y get the same values, as for a foil without a
    // flap. With n = 5 the points are (1, 0), (0.5, 0.05), (0, 0), (0.5, -0.05) and (1, 0) again.
    auto foil = std::make_unique<Foil>();
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * M_PI * i / (n - 1);
        foil->xb[i] = foil->x[i] = 0.5 * chord * (1.0 + std::cos(t));
        foil->yb[i] = foil->y[i] = 0.5 * thickness * chord * std::sin(t);
    }
    foil->nb = foil->n = n;
    // Comes after the points and both counts are set, because thickness, camber and the other
    // figures are derived from them.
    foil->InitGeometry();
    return foil;
}

// Looks at both the base and the current contour, since an operation may spoil one and leave the
// other good. The derived figures are included.
bool finite(const Foil &f)
{
    for (int i = 0; i < f.n; ++i)
        if (!std::isfinite(f.x[i]) || !std::isfinite(f.y[i]))
            return false;
    for (int i = 0; i < f.nb; ++i)
        if (!std::isfinite(f.xb[i]) || !std::isfinite(f.yb[i]))
            return false;
    return std::isfinite(f.maxThickness) && std::isfinite(f.maxCamber);
}

// Exact equality on purpose: the same steps from the same start must give the same bits. The base
// contour is compared by its count only.
bool sameContour(const Foil &a, const Foil &b)
{
    if (a.n != b.n || a.nb != b.nb)
        return false;
    for (int i = 0; i < a.n; ++i)
        if (a.x[i] != b.x[i] || a.y[i] != b.y[i])
            return false;
    return true;
}

} // namespace

// The tests share one engine, so settings such as panelCount carry over from one to the next. A
// test that depends on the panel count sets it right before the call. The usual pattern is a
// memorised foil, which stays as it is, and a buffer that starts as its copy and receives the
// result.
class TestFoilReshape : public QObject
{
    Q_OBJECT

    std::unique_ptr<XFoil> m_xf;
    // Filled by the handler that initTestCase installs and emptied before each test function.
    QStringList m_warnings;

private slots:
    void initTestCase()
    {
        m_xf = std::make_unique<XFoil>();
        // The handler captures this and takes the engine's warnings into the list.
        WarningSink::setHandler([this](const QString &, const QString &text, bool) { m_warnings << text; });
    }
    void init() { m_warnings.clear(); }

    void nacaSections_data()
    {
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("panels");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("thickness");  // percent, -1 not checked
        QTest::addColumn<double>("camber");
        QTest::addColumn<double>("camberX");
        // The digits are written 12 because a C++ literal 0012 would be octal and mean 10. 100
        // panels are 50 points per side with the nose shared: 2 * 50 - 1 = 99.
        QTest::newRow("0012") << 12 << 100 << "NACA 0012" << 99 << 12.0 << 0.0 << -1.0;
        QTest::newRow("2412") << 2412 << 100 << "NACA 2412" << 99 << 12.0 << 2.0 << 40.0;
        // A five-digit section takes the panel count for each side, not for both together: 2 * 100
        // - 1 = 199.
        QTest::newRow("23012 full count per side") << 23012 << 100 << "NACA 23012" << 199 << 12.0 << -1.0 << -1.0;
        // Halving 7 as an integer gives 3 per side, and 2 * 3 - 1 = 5 points.
        QTest::newRow("panels 7: 3 per side") << 12 << 7 << "NACA 0012" << 5 << -1.0 << -1.0 << -1.0;
        // PanelCountFromValue limits what was typed before it is used, and the result is again 100
        // points per side.
        QTest::newRow("1e6 panels: capped") << 2412 << PanelCountFromValue(1e6) << "NACA 2412" << 199 << -1.0 << -1.0 << -1.0;
    }
    void nacaSections()
    {
        QFETCH(int, digits);
        QFETCH(int, panels);
        QFETCH(QString, name);
        QFETCH(int, points);
        QFETCH(double, thickness);
        QFETCH(double, camber);
        QFETCH(double, camberX);
        auto foil = naca(*m_xf, digits, panels);
        QVERIFY(foil);
        QCOMPARE(foil->name, name);
        QCOMPARE(foil->n, points);
        QVERIFY(finite(*foil));
        // The figures are fractions of the chord and the table is in per cent, hence the factor
        // 100. Negative table values switch a check off. The thickest place of these sections is
        // at 30 % of the chord.
        if (thickness >= 0) {
            QVERIFY2(std::fabs(foil->maxThickness * 100 - thickness) < 0.05, qPrintable(QString::number(foil->maxThickness * 100)));
            QVERIFY(std::fabs(foil->maxThicknessX * 100 - 30.0) < 1.0);
        }
        if (camber >= 0)
            QVERIFY2(std::fabs(foil->maxCamber * 100 - camber) < 0.05, qPrintable(QString::number(foil->maxCamber * 100)));
        if (camberX >= 0)
            QVERIFY2(std::fabs(foil->maxCamberX * 100 - camberX) < 1.0, qPrintable(QString::number(foil->maxCamberX * 100)));
    }

    void nacaRefusals_data()
    {
        QTest::addColumn<int>("digits");
        // A double, unlike in nacaSections, because the value goes through PanelCountFromValue as
        // a number typed by a user would, NaN included.
        QTest::addColumn<double>("panels");
        QTest::addColumn<int>("result");
        QTest::newRow("21112") << 21112 << 100.0 << int(NacaResult::IllegalNumber);
        QTest::newRow("26012") << 26012 << 100.0 << int(NacaResult::IllegalNumber);
        QTest::newRow("123456") << 123456 << 100.0 << int(NacaResult::IllegalNumber);
        QTest::newRow("panels 0") << 12 << 0.0 << int(NacaResult::TooFewPanels);
        // 3 panels leave one point per side, too few for a contour.
        QTest::newRow("panels 3") << 12 << 3.0 << int(NacaResult::TooFewPanels);
        QTest::newRow("panels negative") << 2412 << -100.0 << int(NacaResult::TooFewPanels);
        QTest::newRow("panels NaN") << 2412 << std::nan("") << int(NacaResult::TooFewPanels);
        QTest::newRow("5-digit panels 1") << 23012 << 1.0 << int(NacaResult::TooFewPanels);
    }
    void nacaRefusals()
    {
        QFETCH(int, digits);
        QFETCH(double, panels);
        QFETCH(int, result);
        Foil out;
        // The count is noted first so that a refusal can be shown to leave the output foil's count
        // as it was.
        const int before = out.n;
        QCOMPARE(int(GenerateNaca(*m_xf, digits, PanelCountFromValue(panels), out)), result);
        QCOMPARE(out.n, before);
    }

    void nacaNames_data()
    {
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("name");
        // Positive numbers are padded to four digits. Zero and negative numbers, in the rows
        // below, are printed as they are.
        QTest::newRow("12") << 12 << "NACA 0012";
        QTest::newRow("9999") << 9999 << "NACA 9999";
        QTest::newRow("0") << 0 << "NACA 0";
        QTest::newRow("negative") << -12 << "NACA -12";
        QTest::newRow("23012") << 23012 << "NACA 23012";
    }
    void nacaNames()
    {
        QFETCH(int, digits);
        QFETCH(QString, name);
        QCOMPARE(NacaName(digits), name);
    }

    // The measures the dialogs promise.
    void scaleThicknessAndCamber()
    {
        // Each half changes one measure and passes the foil's own value for the other, together
        // with its own positions, so what is not asked for must stay. The arguments run camber,
        // thickness, camber position, thickness position.
        auto f0012 = naca(*m_xf, 12);
        Foil buffer;
        buffer.CopyFrom(*f0012);
        QCOMPARE(int(ScaleThicknessCamber(*m_xf, *f0012, buffer, f0012->maxCamber, 0.15, f0012->maxCamberX,
                                          f0012->maxThicknessX)),
                 int(Result::Ok));
        QVERIFY(finite(buffer));
        QVERIFY2(std::fabs(buffer.maxThickness - 0.15) < 1e-4, qPrintable(QString::number(buffer.maxThickness, 'f', 6)));
        QVERIFY(std::fabs(buffer.maxCamber) < 1e-6); // a symmetric foil stays symmetric

        auto f2412 = naca(*m_xf, 2412);
        buffer.CopyFrom(*f2412);
        QCOMPARE(int(ScaleThicknessCamber(*m_xf, *f2412, buffer, 0.03, f2412->maxThickness, f2412->maxCamberX,
                                          f2412->maxThicknessX)),
                 int(Result::Ok));
        QVERIFY2(std::fabs(buffer.maxCamber - 0.03) < 1e-4, qPrintable(QString::number(buffer.maxCamber, 'f', 6)));
        QVERIFY(std::fabs(buffer.maxThickness - f2412->maxThickness) < 1e-4);
    }

    void trailingEdgeGap()
    {
        auto foil = naca(*m_xf, 2412);
        Foil buffer;
        buffer.CopyFrom(*foil);
        // A gap of 1 % of the chord, blended in over a length of 0.8. The number of points must
        // not change, since the points are only moved.
        QCOMPARE(int(SetTEGap(*m_xf, *foil, buffer, 0.01, 0.8)), int(Result::Ok));
        QVERIFY2(std::fabs(buffer.teGap - 0.01) < 1e-6, qPrintable(QString::number(buffer.teGap, 'f', 8)));
        QCOMPARE(buffer.n, foil->n);
    }

    void interpolation()
    {
        auto f10 = naca(*m_xf, 10);
        auto f14 = naca(*m_xf, 14);
        Foil out;
        // Fraction 0 must return the first foil and 1 the second, point by point. Halfway between
        // 10 % and 14 % the thickness is 12 %.
        QVERIFY(Interpolate(*m_xf, *f10, *f14, 0.0, out));
        for (int i = 0; i < f10->n; ++i)
            QVERIFY(std::fabs(out.x[i] - f10->x[i]) < 1e-12 && std::fabs(out.y[i] - f10->y[i]) < 1e-12);
        QVERIFY(Interpolate(*m_xf, *f10, *f14, 1.0, out));
        double worst = 0;
        for (int i = 0; i < f14->n; ++i)
            worst = std::max({worst, std::fabs(out.x[i] - f14->x[i]), std::fabs(out.y[i] - f14->y[i])});
        QVERIFY2(worst < 1e-12, qPrintable(QString::number(worst)));
        QVERIFY(Interpolate(*m_xf, *f10, *f14, 0.5, out));
        QVERIFY2(std::fabs(out.maxThickness - 0.12) < 0.0005, qPrintable(QString::number(out.maxThickness, 'f', 6)));
        // A huge fraction extrapolates to finite points or is refused, never NaN.
        Foil wild;
        // Both outcomes are allowed, and the points are looked at only when the call accepted the
        // fraction.
        if (Interpolate(*m_xf, *f10, *f14, 1e6, wild))
            QVERIFY(finite(wild));
    }

    // The figures belong to the shape, not to its paneling: a NACA 4415 at any panel count, and
    // after a refinement that puts a node on the nose above the chord, keeps the camber of its
    // mean line (4 % at 40 %) and its thickness (15 % at 30 %); a blend of 2412 and 4415 halfway
    // has the mean line halfway, 3 %.
    void geometryFiguresIgnorePaneling_data()
    {
        QTest::addColumn<int>("panels");
        QTest::addColumn<int>("refined");
        QTest::newRow("60 panels") << 60 << 0;
        QTest::newRow("120 panels") << 120 << 0;
        QTest::newRow("60 refined to 160") << 60 << 160;
        QTest::newRow("100 refined to 250") << 100 << 250;
        QTest::newRow("60 refined to 75") << 60 << 75;
    }
    void geometryFiguresIgnorePaneling()
    {
        QFETCH(int, panels);
        QFETCH(int, refined);
        auto foil = naca(*m_xf, 4415, panels);
        QVERIFY(foil);
        // 0 stands for no refinement; the foil then keeps the generator's points.
        if (refined) {
            Foil buffer;
            buffer.CopyFrom(*foil);
            // Repanel takes no count as an argument but reads it from the engine, so it has to be
            // set before the call.
            m_xf->panelCount = refined;
            QCOMPARE(int(Repanel(*m_xf, *foil, buffer)), int(Result::Ok));
            foil->CopyFrom(buffer);
            // The figures are worked out again from the new points; the checks below are about
            // these and not about values carried over from the old paneling.
            foil->InitGeometry();
        }
        QVERIFY2(std::fabs(foil->maxCamber - 0.04) < 2e-4, qPrintable(QString::number(foil->maxCamber * 100)));
        QVERIFY2(std::fabs(foil->maxCamberX - 0.40) < 0.01, qPrintable(QString::number(foil->maxCamberX * 100)));
        QVERIFY2(std::fabs(foil->maxThickness - 0.15) < 5e-4, qPrintable(QString::number(foil->maxThickness * 100)));
        QVERIFY2(std::fabs(foil->maxThicknessX - 0.30) < 0.02, qPrintable(QString::number(foil->maxThicknessX * 100)));

        auto f2412 = naca(*m_xf, 2412, panels);
        Foil blend;
        // After a refinement the two foils have different numbers of points, 59 against 160 in one
        // row, so the blend cannot rely on matching indices.
        QVERIFY(Interpolate(*m_xf, *f2412, *foil, 0.5, blend));
        QVERIFY2(std::fabs(blend.maxCamber - 0.03) < 2e-4, qPrintable(QString::number(blend.maxCamber * 100)));
        // The top of the mean line is flat: its place is known to a few per cent.
        QVERIFY2(std::fabs(blend.maxCamberX - 0.40) < 0.02, qPrintable(QString::number(blend.maxCamberX * 100)));
    }

    // Every apply starts from the memorised contour; flaps are applied again to the result.
    void appliesRestartFromTheMemorisedFoil()
    {
        auto mem = naca(*m_xf, 2412);
        // A flap at 80 % of the chord, deflected by 5 degrees. ApplyFlaps puts it into the current
        // contour and leaves the base contour undeflected.
        mem->SetTEFlapData(true, 80.0, 50.0, 5.0);
        mem->ApplyFlaps();
        Foil a, b;
        a.CopyFrom(*mem);
        b.CopyFrom(*mem);
        // The gap is applied twice to a and once to b. If the second call started from the buffer
        // instead of mem, the blend would act on an already changed contour and the two could
        // differ.
        QCOMPARE(int(SetTEGap(*m_xf, *mem, a, 0.01, 0.8)), int(Result::Ok));
        QCOMPARE(int(SetTEGap(*m_xf, *mem, a, 0.01, 0.8)), int(Result::Ok));
        QCOMPARE(int(SetTEGap(*m_xf, *mem, b, 0.01, 0.8)), int(Result::Ok));
        QVERIFY(sameContour(a, b));
        QVERIFY(a.teFlap);
        // The flap deflects the current contour, not the undeflected one.
        QVERIFY(a.y[0] < a.yb[0] - 0.01);

        m_xf->panelCount = 160;
        // Both buffers still hold the gap from the step before. What counts is that the new result
        // depends on mem and the settings alone.
        QCOMPARE(int(Repanel(*m_xf, *mem, a)), int(Result::Ok));
        QCOMPARE(int(Repanel(*m_xf, *mem, b)), int(Result::Ok));
        QVERIFY(sameContour(a, b));
        // nb counts the base contour, which has the number asked for. The flap may give the
        // current contour a different count.
        QCOMPARE(a.nb, 160);

        int added1 = 0, added2 = 0;
        // The range from -0.1 to 1.1 takes in the whole chord with a margin, so the nose and
        // trailing edge points are not cut off by rounding.
        QCOMPARE(int(RefineCorners(*m_xf, *mem, a, 1, 5.0, -0.1, 1.1, added1)), int(Result::Ok));
        QCOMPARE(int(RefineCorners(*m_xf, *mem, b, 1, 5.0, -0.1, 1.1, added2)), int(Result::Ok));
        QCOMPARE(added1, added2);
        QVERIFY(sameContour(a, b));
    }

    // Panel counts as typed; every accepted result loads into the solver again.
    void panelCounts_data()
    {
        QTest::addColumn<double>("count");
        QTest::addColumn<int>("result");
        // The lower and upper limits are approached from both sides where it matters: 300 is
        // accepted and 301 is refused.
        QTest::newRow("0 (empty text)") << 0.0 << int(Result::TooFewNodes);
        QTest::newRow("2") << 2.0 << int(Result::TooFewNodes);
        QTest::newRow("negative") << -5.0 << int(Result::TooFewNodes);
        QTest::newRow("160") << 160.0 << int(Result::Ok);
        QTest::newRow("300") << 300.0 << int(Result::Ok);
        QTest::newRow("301") << 301.0 << int(Result::TooManyNodes);
        QTest::newRow("303") << 303.0 << int(Result::TooManyNodes);
        QTest::newRow("1e6") << 1e6 << int(Result::TooManyNodes);
    }
    void panelCounts()
    {
        QFETCH(double, count);
        QFETCH(int, result);
        auto mem = naca(*m_xf, 12);
        Foil buffer;
        buffer.CopyFrom(*mem);
        m_xf->panelCount = int(count);
        QCOMPARE(int(Repanel(*m_xf, *mem, buffer)), result);
        // An accepted count must be met exactly, and the buffer must load, since a shape the
        // solver refuses could not be analysed afterwards.
        if (result == int(Result::Ok)) {
            QCOMPARE(buffer.nb, int(count));
            QVERIFY(finite(buffer));
            QVERIFY(m_xf->LoadFoil(&buffer));
        } else {
            // A refusal leaves the buffer as the copy it was. It also puts the memorised foil back
            // into the engine, so that later analysis does not run on a half-made contour.
            QVERIFY(sameContour(buffer, *mem));
            QCOMPARE(m_xf->nodeCount, mem->n); // the analysis foil is the memorised one again
        }
    }

    // Memorised foils the solver cannot or can only just take.
    void contourSizes_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("prepared");
        QTest::newRow("2 points") << 2 << false;
        // 300 points are the most that can be prepared here, and 301 are refused. A contour of 2
        // points is refused at the other end.
        QTest::newRow("300 points") << 300 << true;
        QTest::newRow("301 points") << 301 << false;
        QTest::newRow("604 points") << 604 << false;
    }
    void contourSizes()
    {
        QFETCH(int, points);
        QFETCH(bool, prepared);
        auto mem = ellipse(points);
        Foil buffer;
        buffer.CopyFrom(*mem);
        const Result expected = prepared ? Result::Ok : Result::NotPrepared;
        // Both operations must give the same verdict, because it depends on the size of the
        // memorised contour and not on the change asked for.
        QCOMPARE(int(SetTEGap(*m_xf, *mem, buffer, 0.01, 0.8)), int(expected));
        QCOMPARE(int(ScaleLERadius(*m_xf, *mem, buffer, 1.5, 0.1)), int(expected));
        QVERIFY(finite(buffer));
        int added = 0;
        // The result is not compared, as either outcome is allowed here. Whatever it is, the
        // buffer must stay finite and within the capacity of a foil.
        RefineCorners(*m_xf, *mem, buffer, 2, 1.0, -0.1, 1.1, added);
        QVERIFY(finite(buffer));
        QVERIFY(buffer.n <= Foil::MaxPoints);
        if (prepared)
            QVERIFY(buffer.nb <= MaxPanelNodes); // a refused copy leaves the memorised shape
    }

    void badValues_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<double>("a");
        // The meaning of a and b depends on the operation: radius ratio and blend length for "le",
        // gap and blend length for "te", camber and thickness for "scale".
        QTest::addColumn<double>("b");
        QTest::newRow("LE ratio 0") << "le" << 0.0 << 0.1;
        QTest::newRow("LE ratio 100") << "le" << 100.0 << 0.1;
        QTest::newRow("LE blend 0") << "le" << 1.0 << 0.0;
        QTest::newRow("gap 100 %") << "te" << 1.0 << 0.8;
        QTest::newRow("negative blend") << "te" << 0.01 << -1.0;
        QTest::newRow("camber 1e6") << "scale" << 1e6 << 0.12;
        QTest::newRow("thickness 0") << "scale" << 0.02 << 0.0;
    }
    void badValues()
    {
        QFETCH(QString, operation);
        QFETCH(double, a);
        QFETCH(double, b);
        auto mem = naca(*m_xf, 2412);
        Foil buffer;
        buffer.CopyFrom(*mem);
        // Starts as a failure, although one of the branches below replaces it.
        Result r = Result::Failed;
        if (operation == "le")
            r = ScaleLERadius(*m_xf, *mem, buffer, a, b);
        else if (operation == "te")
            r = SetTEGap(*m_xf, *mem, buffer, a, b);
        else
            r = ScaleThicknessCamber(*m_xf, *mem, buffer, a, b, 0.4, 0.3);
        QVERIFY(finite(buffer));
        // The values may be refused or carried out in some limited form. A refusal must leave the
        // shape alone, and the number of points stays the same either way.
        if (r != Result::Ok)
            QVERIFY(sameContour(buffer, *mem));
        QCOMPARE(buffer.n, mem->n);
    }

    // Two equal neighbouring points form a segment of zero length. The operations must neither
    // divide by that length nor merge the pair.
    void doubledPointsKeepTheirCount()
    {
        auto mem = naca(*m_xf, 12);
        // Point 10 repeated.
        for (int i = mem->nb; i > 10; --i) {
            mem->xb[i] = mem->x[i] = mem->xb[i - 1];
            mem->yb[i] = mem->y[i] = mem->yb[i - 1];
        }
        // The foil has no flap, so both counts are equal and grow together, from 99 to 100.
        mem->nb = ++mem->n;
        mem->InitGeometry();
        Foil buffer;
        buffer.CopyFrom(*mem);
        QCOMPARE(int(SetTEGap(*m_xf, *mem, buffer, 0.005, 0.8)), int(Result::Ok));
        QCOMPARE(buffer.nb, mem->nb);
        QCOMPARE(int(ScaleLERadius(*m_xf, *mem, buffer, 1.2, 0.1)), int(Result::Ok));
        QCOMPARE(buffer.nb, mem->nb);
        QVERIFY(finite(buffer));
    }

    void chord_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("hasChord");
        QTest::newRow("unit") << 1.0 << true;
        QTest::newRow("200") << 200.0 << true;
        QTest::newRow("zero chord") << 0.0 << false;
    }
    void chord()
    {
        QFETCH(double, scale);
        QFETCH(bool, hasChord);
        auto foil = naca(*m_xf, 12);
        // Only the base x values are scaled, so the chord checked here is that of the base
        // contour. Scale 0 puts all points at x = 0, where no chord is left to divide by.
        for (int i = 0; i < foil->nb; ++i)
            foil->xb[i] *= scale;
        QCOMPARE(HasChord(*foil), hasChord);
        if (hasChord)
            QVERIFY(std::fabs(BaseChord(*foil) - scale) < 1e-9);
    }

    void pointEditing()
    {
        auto foil = ellipse(5);
        // Insertion before the first point, and after the last, is refused.
        QVERIFY(!InsertPoint(*foil, 0));
        // The valid positions run from 1 to n - 1, because a new point is placed between two
        // existing ones. Here n is 5.
        QVERIFY(!InsertPoint(*foil, 5));
        // Noted before the insertion moves them. x2 is 0 and x3 is 0.5, so the new point 3 lies at
        // 0.25 and the old one moves to 4.
        const double x2 = foil->x[2], x3 = foil->x[3];
        QVERIFY(InsertPoint(*foil, 3));
        QCOMPARE(foil->n, 6);
        QCOMPARE(foil->nb, 6);
        QCOMPARE(foil->x[3], 0.5 * (x2 + x3));
        QCOMPARE(foil->x[4], x3);
        // Three deletions take the 6 points down to 3; both ends of the contour may go.
        QVERIFY(DeletePoint(*foil, 5));
        QVERIFY(DeletePoint(*foil, 0));
        QVERIFY(DeletePoint(*foil, 0));
        QCOMPARE(foil->n, 3);
        QVERIFY(!DeletePoint(*foil, 0)); // three points are the least contour
        QCOMPARE(foil->nb, 3);

        // A foil at its capacity has no room for another point, so a valid position is refused as
        // well and the count stays.
        auto full = ellipse(Foil::MaxPoints);
        QVERIFY(!InsertPoint(*full, 10));
        QCOMPARE(full->n, int(Foil::MaxPoints));

        // Whether NaN is dropped or replaced is left open; it must not end up in the foil. Large
        // finite values, by contrast, are stored unchanged in both the base and the current
        // contour.
        SetPoint(*foil, 1, std::nan(""), 0.0);
        QVERIFY(finite(*foil));
        SetPoint(*foil, 1, 1e10, -1e10);
        QCOMPARE(foil->xb[1], 1e10);
        QCOMPARE(foil->y[1], -1e10);
    }

    // Flap values as typed: the flap is applied or left out, the contour stays finite and
    // within its capacity.
    void flapValues_data()
    {
        QTest::addColumn<double>("teHingeX");
        QTest::addColumn<double>("teHingeY");
        QTest::addColumn<double>("teAngle");
        QTest::addColumn<double>("leHingeX");
        QTest::addColumn<double>("leAngle");
        QTest::newRow("90 degrees") << 80.0 << 50.0 << 90.0 << 20.0 << 0.0;
        QTest::newRow("-90 degrees") << 80.0 << 50.0 << -90.0 << 20.0 << 0.0;
        QTest::newRow("hinge behind the foil") << 150.0 << 50.0 << 10.0 << 20.0 << 0.0;
        QTest::newRow("hinge ahead of the foil") << -20.0 << 50.0 << 10.0 << 20.0 << 0.0;
        QTest::newRow("hinge above the foil") << 80.0 << 400.0 << 10.0 << 20.0 << 0.0;
        // The trailing-edge hinge at 25 % lies ahead of the leading-edge hinge at 30 %, so the two
        // flaps overlap.
        QTest::newRow("hinges reversed") << 25.0 << 50.0 << 10.0 << 30.0 << 10.0;
        QTest::newRow("both at 1e6") << 1e6 << 1e6 << 1e6 << 1e6 << 1e6;
    }
    void flapValues()
    {
        QFETCH(double, teHingeX);
        QFETCH(double, teHingeY);
        QFETCH(double, teAngle);
        QFETCH(double, leHingeX);
        QFETCH(double, leAngle);
        auto foil = naca(*m_xf, 2412);
        foil->SetTEFlapData(true, teHingeX, teHingeY, teAngle);
        // The leading-edge flap is switched on only by rows with an angle other than 0, and its
        // hinge height is fixed at 50.
        foil->SetLEFlapData(leAngle != 0.0, leHingeX, 50.0, leAngle);
        const int n = foil->ApplyFlaps();
        // A flap can change the number of points, so the returned count is held to the capacity of
        // the arrays.
        QVERIFY(n >= 1 && n <= Foil::MaxPoints);
        QVERIFY(finite(*foil));
    }

    // A flapped foil's table shows the deflected contour; baked, that contour is the foil.
    void bakedFlapsApplyOnce()
    {
        auto foil = naca(*m_xf, 2412);
        foil->SetTEFlapData(true, 80.0, 50.0, 10.0);
        foil->ApplyFlaps();
        // Copied before baking, as this is the contour the user sees and the one the baked foil
        // has to keep.
        Foil shown;
        shown.CopyFrom(*foil);
        // Makes the deflected contour the base and removes the flaps. Applying flaps again must
        // then change nothing; with a flap left over, the 10 degrees would be added a second time.
        BakeFlaps(*foil);
        QVERIFY(!HasFlap(*foil));
        foil->ApplyFlaps();
        // An equal current count is enough here, because shown still has the undeflected base
        // contour, whose count may differ. The loop then compares the points themselves.
        QVERIFY(sameContour(*foil, shown) || foil->n == shown.n);
        for (int i = 0; i < shown.n; ++i)
            QVERIFY(std::fabs(foil->x[i] - shown.x[i]) < 1e-12 && std::fabs(foil->y[i] - shown.y[i]) < 1e-12);
    }
};

QTEST_GUILESS_MAIN(TestFoilReshape)
#include "test_foilreshape.moc"

// The inverse design module on a foil whose exact surface speed is known: its curves, both
// executions, the target edits driven through the mouse and keys, the view's zoom, the
// settings and the bad inputs a user can type.
#include "inverse/QXInverse.h"

#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "ModalHelpers.h"
#include "graph/CCurve.h"
#include "project/Project.h"
#include "graphwidget/GraphDlg.h"
#include "widgets/FloatEdit.h"
#include "xfoil/KarmanTrefftz.h"
#include "xfoil/TextRecorder.h"
#include "xfoil/XFoil.h"
#include "inverse/PertDlg.h"
#include "widgets/FoilSelectionDlg.h"
#include "widgets/ModuleActions.h"
#include "widgets/ModuleHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QLineEdit>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QTabWidget>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Built once, on first use, and shared: the foil given to the module, the exact speeds and the
// exact lift all come from this one shape. The fixed curve indices in the tests, such as 15 to 50
// for a segment, depend on it, so other parameters would move them to other places on the contour.
const kt::Foil &ktFoil()
{
    static kt::Foil f = [] {
        kt::Foil g;
        g.muX = -0.08;
        g.muY = 0.04;
        g.tauDeg = 8.0;
        g.computeExtent();
        return g;
    }();
    return f;
}

// About 160 points of the exact contour, trailing edge first, over the upper side.
Foil *makeKtFoil(int count = 161)
{
    // The caller gets a raw pointer; init hands it to the project through AddFoil, and nothing
    // here deletes it afterwards. Coordinates and counts are in place before InitGeometry is
    // called.
    auto *foil = new Foil;
    const auto pts = ktFoil().contour(count);
    for (int i = 0; i < count; ++i) {
        foil->x[i] = foil->xb[i] = pts[size_t(i)].real();
        foil->y[i] = foil->yb[i] = pts[size_t(i)].imag();
    }
    foil->n = foil->nb = count;
    foil->name = "KT foil";
    foil->InitGeometry();
    return foil;
}

// The exact |q|/Vinf against the normalised arc length from the trailing edge.
struct ExactSpeed
{
    // Parallel arrays of samples + 1 entries, 20001 by default: s rises from 0 at the trailing
    // edge to 1 after a full turn of the contour, and q holds the speed at the same place. The
    // binary search in at() relies on the rising order of s.
    std::vector<double> s, q;
    explicit ExactSpeed(double alphaRad, int samples = 20000)
    {
        const kt::Foil &f = ktFoil();
        double acc = 0;
        kt::cplx prev = f.point(f.thetaTE());
        for (int i = 0; i <= samples; ++i) {
            const double th = f.thetaTE() + 2.0 * M_PI * i / samples;
            const kt::cplx p = f.point(th);
            acc += std::abs(p - prev);
            prev = p;
            s.push_back(acc);
            // The first and last samples lie on the trailing edge itself, where the mapping is
            // singular, so the pressure is taken 1e-9 rad further on. The speed then follows from
            // Bernoulli's law as sqrt(1 - cp); the clamp keeps rounding near a stagnation point,
            // where cp is 1, from putting a negative number under the root.
            const double cp = (i == 0 || i == samples) ? f.cp(th + 1e-9, alphaRad) : f.cp(th, alphaRad);
            q.push_back(std::sqrt(std::max(0.0, 1.0 - cp)));
        }
        // Until here s holds running lengths. The whole perimeter is known once the loop has
        // ended, so the division has to wait for it.
        for (double &v : s) v /= acc;
    }
    double at(double sn) const
    {
        // Finds the first sample at or past sn and interpolates linearly from the one before it.
        // The index is held between 1 and the last, so sn = 0, which finds entry 0, still has a
        // left neighbour, and a value past 1 uses the last interval. With samples at 0.4 and 0.5,
        // sn = 0.42 gives t = 0.2.
        const auto it = std::lower_bound(s.begin(), s.end(), sn);
        const size_t i = std::clamp<size_t>(size_t(it - s.begin()), 1, s.size() - 1);
        const double t = (sn - s[i - 1]) / (s[i] - s[i - 1]);
        return q[i - 1] + t * (q[i] - q[i - 1]);
    }
};

QMouseEvent mouse(QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // In Qt the held buttons of a release no longer include the one let go, while a press or a
    // move still carries it. A move built here is therefore a drag with that button.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    return QMouseEvent(type, QPointF(p), QPointF(p), button, held, mods);
}

// The window as far as the module needs one: the project's foils, found by name, and the
// window's default colours.
class Host : public ModuleHost
{
public:
    Project project;
    QWidget window;
    Host()
    {
        backgroundColor = QColor(0, 5, 10);
        textColor = QColor(220, 220, 220);
    }
    QWidget *Window() override { return &window; }
    Project *GetProject() override { return &project; }
    // The refresh calls to the window end in empty bodies, so the tests look at the module's own
    // state and not at a window that follows it.
    QGraph *RefGraph() override { return nullptr; }
    void SetSaveState(bool) override {}
    void UpdateView() override {}
    void UpdateFoilCombo() override {}
    void UpdatePolarCombo() override {}
    void UpdateOppCombo() override {}
    Polar *AddPolar(Polar *polar) override { return polar; }
    Foil *DeleteFoil(Foil *, bool) override { return nullptr; }
    QColor GetUnusedColor(int) override { return Qt::red; }
    Foil *GetFoil(const QString &name) const override { return name.isEmpty() ? nullptr : project.GetFoil(name); }
};


} // namespace

// Qt Test calls init before and cleanup after each test function and each row of its data, so a
// test may change the solver, the project or the module without undoing it. The module is not made
// in init but in the tests, many of them through start, because the mode is chosen before the foil
// is loaded.
class TestInverseModule : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void referenceCurveIsExactSpeed_data();
    void referenceCurveIsExactSpeed();
    void fullInverseWithoutEditsReturnsFoil();
    void mixedInverseUnchangedTargetConverges();
    void mixedInverseMeetsBumpedTarget();
    void mixedLogFormat();
    void mixedRunRefusedOrLimited_data();
    void mixedRunRefusedOrLimited();
    void compressibleSpeedInverts_data();
    void compressibleSpeedInverts();
    void parabolaTangentIsExact_data();
    void parabolaTangentIsExact();
    void returnSmoothsWholeTarget();
    void smoothingOfCloseMarksDoesNothing();
    void zeroFilterChangesNothing();
    void applySplineKeepsEnds();
    void tangentDragsAtCurveEnds_data();
    void tangentDragsAtCurveEnds();
    void zoomClickKeepsGraphRange();
    void badFoilsAreRefused_data();
    void badFoilsAreRefused();
    void fieldsShowTheirDefaults();
    void noFoilGivesEmptyModule();
    void extractWithoutKnownFoilChangesNothing_data();
    void extractWithoutKnownFoilChangesNothing();
    void cancelledCoefficientsLeaveSolver();
    void typedValuesMakeNoNaN_data();
    void typedValuesMakeNoNaN();
    void settingsSurviveRestart();
    void garbageSettingsAreHarmless();
    void ownActionsFollowTheModule();
    void boxesFollowTheFlagsAfterReset();
    void speedAxisIsArcLength();
    void graphSettingsApplyShowsAtOnce();
    void viscousCurveNeedsViscousResult();

private:
    // Starts a module on the Karman-Trefftz foil, laid out and painted once.
    void start(bool full, double alphaDeg = 0.0);
    void paint();
    QPoint curvePixel(int i) const;
    void release(int curveIndex);
    void markSegment(int a, int b);

    std::unique_ptr<XFoil> xfoil;
    std::unique_ptr<Host> host;
    std::unique_ptr<QXInverse> module;
    std::unique_ptr<Recorder> recorder;
};

void TestInverseModule::init()
{
    xfoil = std::make_unique<XFoil>();
    recorder = std::make_unique<Recorder>();
    host = std::make_unique<Host>();
    host->project.AddFoil(makeKtFoil());
}

void TestInverseModule::cleanup()
{
    // The module goes first: it was given plain pointers to the host and the solver, which must
    // still be alive while it is destroyed.
    module.reset();
    host.reset();
    xfoil.reset();
    recorder.reset();
}

void TestInverseModule::paint()
{
    // Painting into an image needs no window on screen. The image has the size of the module's
    // view, so the whole layout is drawn; its pixels are dropped, as the point is that the
    // painting runs through.
    QImage image(module->ViewRect().size(), QImage::Format_RGB32);
    QPainter painter(&image);
    module->PaintView(painter);
}

void TestInverseModule::start(bool full, double alphaDeg)
{
    // Solver, rectangle and mode are set before SetFoil, which loads the foil and builds the
    // curves for the chosen mode: 257 points in the full inverse, one per solver node in the mixed
    // one. A failed QVERIFY in here ends start alone; the calling test goes on, already marked as
    // failed.
    module = std::make_unique<QXInverse>(host.get());
    module->SetSolver(xfoil.get());
    module->SetRect(QRect(0, 0, 1000, 750));
    module->SetFullInverse(full);
    QVERIFY(module->SetFoil());
    if (alphaDeg != 0.0) {
        if (full) {
            module->ui().specValue->SetValue(alphaDeg);
            module->OnSpecInv();
        } else {
            // In the mixed mode the angle goes straight to the solver, in radians: 2 degrees
            // become about 0.0349. The target speeds left by SetFoil belong to the earlier angle,
            // so they are marked as not valid before InitInverse runs.
            xfoil->alpha = alphaDeg * xfoil->degToRad;
            xfoil->alphaSpecified = true;
            xfoil->targetSpeedsValid = false;
            module->InitInverse();
        }
    }
    paint();
}

QPoint TestInverseModule::curvePixel(int i) const
{
    // The position is a whole pixel and so may lie a fraction of a pixel off the curve point. The
    // module has to find the intended point from it, which mixedInverseUnchangedTargetConverges
    // confirms for points 15 and 50.
    return QPoint(module->Graph().xToClient(module->SpecCurve()->x[i]), module->Graph().yToClient(module->SpecCurve()->y[i]));
}

void TestInverseModule::release(int curveIndex)
{
    // Picking a curve point takes a release alone, with no press before it. The presses in the
    // tests below belong to dragging control points and to zooming.
    auto ev = mouse(QEvent::MouseButtonRelease, curvePixel(curveIndex));
    module->mouseReleaseEvent(&ev);
}

void TestInverseModule::markSegment(int a, int b)
{
    // setChecked does not emit clicked, so the slot is called by hand after the button has its new
    // state. The two releases then give the ends of the segment, as curve indices counted from 0.
    module->ui().markBtn->setChecked(true);
    module->OnMarkSegment();
    release(a);
    release(b);
}

// ---------------------------------------------------------------- reference against the exact flow

void TestInverseModule::referenceCurveIsExactSpeed_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<double>("alphaDeg");
    QTest::newRow("full 0") << true << 0.0;
    QTest::newRow("full 3") << true << 3.0;
    QTest::newRow("mixed 0") << false << 0.0;
    QTest::newRow("mixed 3") << false << 3.0;
}

void TestInverseModule::referenceCurveIsExactSpeed()
{
    QFETCH(bool, full);
    QFETCH(double, alphaDeg);
    start(full, alphaDeg);
    const ExactSpeed exact(alphaDeg * M_PI / 180.0);
    const CCurve *c = module->ReferenceCurve();
    QCOMPARE(c->GetCount(), full ? 257 : xfoil->nodeCount);
    double worst = 0;
    int checked = 0;
    for (int i = 0; i < c->GetCount(); ++i) {
        // The curve's abscissa is 1 - s/S while the exact table runs over s/S, hence the
        // conversion. The 2 % next to the trailing edge on either side is left out, and the sign
        // is dropped because the exact table holds magnitudes.
        const double s = 1.0 - c->x[i];
        if (s < 0.02 || s > 0.98) continue;
        worst = std::max(worst, std::fabs(std::fabs(c->y[i]) - exact.at(s)));
        ++checked;
    }
    // Guards against a pass in which nearly all points were skipped and worst stayed at zero for
    // want of comparisons.
    QVERIFY(checked > 100);
    QVERIFY2(worst < 0.01, qPrintable(QString("worst |q| error %1").arg(worst)));

    if (!full) {
        const double clExact = ktFoil().cl(alphaDeg * M_PI / 180.0);
        const QString text = module->ui().targetClLine->text();
        QVERIFY(text.startsWith("Cl = "));
        // Skips the five characters of the prefix checked above. The tolerance joins 1 % of the
        // exact value with 5e-4, which leaves room for the rounding of the shown text and keeps
        // the check usable when the lift is near zero: an exact Cl of 0.5 allows 0.0055.
        const double cl = text.mid(5).toDouble();
        QVERIFY2(std::fabs(cl - clExact) <= 0.01 * std::fabs(clExact) + 5e-4,
                 qPrintable(QString("Cl %1 against %2").arg(cl).arg(clExact)));
    }
}

// ---------------------------------------------------------------- executions

void TestInverseModule::fullInverseWithoutEditsReturnsFoil()
{
    start(true);
    module->OnExecute();
    const Foil &mod = *module->ModifiedFoil();
    QVERIFY(module->ModifiedFoilShown());
    QCOMPARE(mod.n, 257);
    // Every point of the new foil lies on the reference contour (a fine polyline of the exact one).
    const auto pts = ktFoil().contour(4001);
    double worst = 0;
    for (int j = 0; j < mod.n; ++j) {
        double best = 1e9;
        for (size_t k = 1; k < pts.size(); ++k) {
            const kt::cplx a = pts[k - 1], b = pts[k], p(mod.x[j], mod.y[j]);
            // The distance from p to the straight piece from a to b. The real part of (p - a) *
            // conj(b - a) is a dot product, so t is where p projects onto the piece, held to 0..1
            // to stay between its ends. A piece of zero length gives t = 0, and with it the
            // distance to a.
            const double l2 = std::norm(b - a);
            const double t = l2 > 0 ? std::clamp(((p - a) * std::conj(b - a)).real() / l2, 0.0, 1.0) : 0.0;
            best = std::min(best, std::abs(p - a - t * (b - a)));
        }
        worst = std::max(worst, best);
    }
    QVERIFY2(worst < 1e-3, qPrintable(QString("worst distance %1").arg(worst)));
    // First point minus last point is the gap at the trailing edge, which the run must leave as
    // the two gap fields state it.
    QCOMPARE_LE(std::fabs(mod.x[0] - mod.x[mod.n - 1] - module->ui().teGapDx->Value()), 5e-5);
    QCOMPARE_LE(std::fabs(mod.y[0] - mod.y[mod.n - 1] - module->ui().teGapDy->Value()), 5e-5);
}

void TestInverseModule::mixedInverseUnchangedTargetConverges()
{
    start(false, 2.0);
    const int n = xfoil->nodeCount;
    markSegment(15, 50);
    QVERIFY(module->SegmentMarked());
    // The curve counts its points from 0 and the solver its nodes from 1, so points 15 and 50
    // become nodes 16 and 51.
    QCOMPARE(xfoil->targetSegmentStart, 16);
    QCOMPARE(xfoil->targetSegmentEnd, 51);
    // A copy of nodes 1 to n, taken before the run because the run may move the solver's own
    // nodes. Entry j of the copy matches point j of the modified foil.
    std::vector<double> x0(xfoil->xNode + 1, xfoil->xNode + n + 1), y0(xfoil->yNode + 1, xfoil->yNode + n + 1);
    module->OnExecute();
    // The target is the speed of the present foil, so the first iteration already finds next to
    // nothing to correct. The log must accordingly hold the title, a single line of numbers and
    // the verdict.
    QCOMPARE(xfoil->mixedInverseIterations, 1);
    double moved = 0;
    for (int j = 0; j < n; ++j) moved = std::max(moved, std::hypot(module->ModifiedFoil()->x[j] - x0[size_t(j)],
                                                                    module->ModifiedFoil()->y[j] - y0[size_t(j)]));
    QCOMPARE_LE(moved, 5e-5);
    const QString log = module->ui().mMessage->toPlainText();
    QVERIFY2(QRegularExpression("^   dNMax       dGMax\n-?\\d\\.\\d{3}e[-+]\\d\\de  -?\\d\\.\\d{3}e[-+]\\d\\d\nConverged$")
                 .match(log)
                 .hasMatch(),
             qPrintable(log));
}

void TestInverseModule::mixedInverseMeetsBumpedTarget()
{
    start(false, 2.0);
    const int n = xfoil->nodeCount;
    const CCurve *specified = module->SpecCurve();
    // The spline over part of the upper surface, its middle point raised.
    module->ui().mNewSpline->setChecked(true);
    module->OnNewSpline();
    release(12);
    release(40);
    QVERIFY(!module->Marking());
    QCOMPARE(module->TargetSpline().controlPoints.size(), 5);
    // Point 26 is halfway between the picked ends 12 and 40, near the raised control point, the
    // third of five. Its speed is read before the edit; EditSpline leaves the spline not applied,
    // and OnApplySpline then writes it into the target.
    const double before = specified->y[26];
    module->EditSpline([](Spline &spline) { spline.controlPoints[2].y += 0.03; });
    QVERIFY(!module->SplineApplied());
    module->OnApplySpline();
    QVERIFY(std::fabs(specified->y[26] - before) > 0.01);

    // The segment is the stretch the spline covered, so the solver is free to reshape the foil
    // where the target was changed.
    markSegment(12, 40);
    module->ui().maxIter->SetValue(20);
    module->OnExecute();
    QVERIFY2(module->ui().mMessage->toPlainText().endsWith("Converged"), qPrintable(module->ui().mMessage->toPlainText()));

    // An inviscid analysis of the new foil, on its own nodes, meets the target on the segment.
    auto check = std::make_unique<XFoil>();
    // The solver's buffer counts from 1. The n points must come through PrepareBufferFoil as n
    // nodes, for then node i of this analysis is the same place as target point i - 1 in the
    // comparison below.
    for (int j = 0; j < n; ++j) {
        check->xBuffer[j + 1] = module->ModifiedFoil()->x[j];
        check->yBuffer[j + 1] = module->ModifiedFoil()->y[j];
    }
    check->bufferCount = n;
    QVERIFY(check->PrepareBufferFoil());
    QCOMPARE(check->nodeCount, n);
    check->alpha = 2.0 * check->degToRad;
    check->alphaSpecified = true;
    QVERIFY(check->Specal());
    // The solver meets the target up to its segment's free corrections (a linear speed
    // change along the segment, and two end modes with the end-point constraint).
    double worst = 0;
    // In inviscid flow the surface vorticity equals the tangential speed, so it can be set against
    // the target, sign included. The four corrections are added to the drawn target with the
    // amplitudes the run found; without them the difference would contain the solver's own freedom
    // as well as its error.
    for (int i = xfoil->targetSegmentStart; i <= xfoil->targetSegmentEnd; ++i) {
        double target = specified->y[i - 1];
        for (int m = 0; m < 4; ++m) target += xfoil->segmentDof[m] * xfoil->segmentBasis[m][i];
        worst = std::max(worst, std::fabs(check->surfaceVorticity[i] - target));
    }
    QVERIFY2(worst < 1e-3, qPrintable(QString("worst speed error %1").arg(worst)));
}

void TestInverseModule::mixedLogFormat()
{
    // Entry 0 is a filler: iterations count from 1, so a count of 2 prints entries 1 and 2. A
    // count of 0 leaves the title and the verdict, the same text mixedRunRefusedOrLimited expects
    // of a refused run.
    const double dn[] = {0, -1.2345e-3, 4.0e-6};
    const double dg[] = {0, 2.5e-2, 1.0e-5};
    QCOMPARE(QXInverse::MixedLog(dn, dg, 2, true),
             QString("   dNMax       dGMax\n-1.234e-03e  2.500e-02\n4.000e-06e  1.000e-05\nConverged"));
    QCOMPARE(QXInverse::MixedLog(dn, dg, 0, false), QString("   dNMax       dGMax\nUnconverged"));
}

void TestInverseModule::mixedRunRefusedOrLimited_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<double>("iterations");
    QTest::addColumn<QString>("log");
    const QString refused = "   dNMax       dGMax\nUnconverged";
    // A segment with the stagnation point inside is refused, and so is a limit of 0 or -3. A limit
    // of 1e9 is cut down to XFoil::MaxMixedInverseIter, and the run goes ahead.
    QTest::newRow("segment over the stagnation point") << 60 << 110 << 6.0 << refused;
    QTest::newRow("no iterations") << 15 << 50 << 0.0 << refused;
    QTest::newRow("negative limit") << 15 << 50 << -3.0 << refused;
    QTest::newRow("huge limit") << 15 << 50 << 1e9 << QString("Converged");
}

void TestInverseModule::mixedRunRefusedOrLimited()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(double, iterations);
    QFETCH(QString, log);
    start(false, 2.0);
    // A first run leaves a history behind that a refused run must not show.
    markSegment(15, 50);
    module->OnExecute();
    QCOMPARE(xfoil->mixedInverseIterations, 1);

    markSegment(first, last);
    module->ui().maxIter->SetValue(iterations);
    module->OnExecute();
    const QString text = module->ui().mMessage->toPlainText();
    // endsWith is case-sensitive, so "Unconverged" does not pass for "Converged". A refused run is
    // compared with the full text, because a line of numbers left from the first run would show
    // there.
    QVERIFY2(log == "Converged" ? text.endsWith(log) : text == log, qPrintable(text));
    QVERIFY(xfoil->mixedInverseIterLimit <= XFoil::MaxMixedInverseIter);
    for (int j = 0; j < module->ModifiedFoil()->n; ++j)
        QVERIFY(std::isfinite(module->ModifiedFoil()->x[j]) && std::isfinite(module->ModifiedFoil()->y[j]));
}

// ---------------------------------------------------------------- small rules

void TestInverseModule::compressibleSpeedInverts_data()
{
    QTest::addColumn<double>("lambda");
    QTest::addColumn<double>("q");
    for (double l : {1e-4, 0.01, 0.1, 0.25})
        for (double q : {-1.8, -0.3, 0.0005, 0.7, 1.6})
            QTest::addRow("lambda %g q %g", l, q) << l << q;
}

void TestInverseModule::compressibleSpeedInverts()
{
    QFETCH(double, lambda);
    QFETCH(double, q);
    QXInverse m;
    m.SetSolver(xfoil.get());
    for (double qinf : {1.0, 12.5}) {
        // CompressibleSpeed reads the free stream speed and lambda from the solver, while the
        // inverse takes them as arguments, so both must be given the same pair. The second free
        // stream shows that speeds scale with it: 0.7 becomes 8.75, and the tolerance grows by the
        // same factor.
        xfoil->qInf = qinf;
        xfoil->karmanTsien = lambda;
        const double qc = xfoil->CompressibleSpeed(q * qinf);
        QCOMPARE_LE(std::fabs(m.CompressibleToIncompressible(qc, qinf, lambda) - q * qinf), 1e-12 * qinf);
    }
}

void TestInverseModule::parabolaTangentIsExact_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("x2");
    QTest::addColumn<double>("x3");
    QTest::newRow("even spacing") << 0.5 << -1.0 << 0.0 << 1.0 << 2.0;
    QTest::newRow("uneven spacing") << -2.0 << 0.3 << -0.4 << 0.1 << 0.9;
    QTest::newRow("descending x") << 3.0 << 1.0 << 0.8 << 0.5 << 0.1;
    QTest::newRow("straight line") << 0.0 << 2.0 << 0.0 << 0.3 << 1.0;
}

void TestInverseModule::parabolaTangentIsExact()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, x1);
    QFETCH(double, x2);
    QFETCH(double, x3);
    auto y = [&](double x) { return a * x * x + b * x + 0.7; };
    double tx = 0, ty = 0;
    QXInverse::ParabolaTangent(x1, y(x1), x2, y(x2), x3, y(x3), tx, ty);
    QCOMPARE_LE(std::fabs(std::hypot(tx, ty) - 1.0), 1e-12);
    // The parabola's slope at the middle point, for the evenly spaced row 2 * 0.5 * 1 - 1 = 0.
    // Comparing ty with slope * tx needs no division and accepts a tangent pointing either way
    // along the line, which matters for descending x.
    const double slope = 2 * a * x2 + b;
    QCOMPARE_LE(std::fabs(ty - slope * tx), 1e-12);

    // Three equal points define no direction, so finite numbers are all that is asked for.
    double ux = 0, uy = 0;
    QXInverse::ParabolaTangent(0.2, 1.0, 0.2, 1.0, 0.2, 1.0, ux, uy); // coincident points
    QVERIFY(std::isfinite(ux) && std::isfinite(uy));
}

void TestInverseModule::returnSmoothsWholeTarget()
{
    start(true);
    const int k = xfoil->targetPointCount;
    // The second index of targetSpeed counts from 1: the copy covers entries 1 to k, and entry i
    // is found at q0[i - 1].
    std::vector<double> q0(xfoil->targetSpeed[1] + 1, xfoil->targetSpeed[1] + k + 1);
    module->ui().smoothBtn->setChecked(true);
    module->OnSmooth();
    QVERIFY(module->Smoothing());
    // Return with no point marked smooths the whole target and ends the mode, unlike a pair of
    // marks set too close together, which leaves the mode on.
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    module->keyPressEvent(&ret);
    QVERIFY(!module->Smoothing());
    double change = 0;
    for (int i = 1; i <= k; ++i) change = std::max(change, std::fabs(xfoil->targetSpeed[1][i] - q0[size_t(i - 1)]));
    QVERIFY(change > 1e-6);
    QVERIFY(xfoil->targetSpeedsValid);
    QCOMPARE(module->SpecCurve()->GetCount(), 257);
}

void TestInverseModule::smoothingOfCloseMarksDoesNothing()
{
    start(true);
    std::vector<double> y0(module->SpecCurve()->y.data(), module->SpecCurve()->y.data() + 257);
    module->ui().smoothBtn->setChecked(true);
    module->OnSmooth();
    // The marks are two points apart, too close for any smoothing between them, so the target must
    // keep its values.
    release(100);
    release(102);
    for (int i = 0; i < 257; ++i) QCOMPARE(module->SpecCurve()->y[i], y0[size_t(i)]);
    QVERIFY(module->Smoothing()); // still armed
}

void TestInverseModule::zeroFilterChangesNothing()
{
    start(true);
    std::vector<double> y0(module->SpecCurve()->y.data(), module->SpecCurve()->y.data() + 257);
    module->ui().filterValue->SetValue(0.0);
    // Zero is the neutral filter strength. The tolerance of 1e-12 leaves room for rounding, should
    // the values be recomputed on the way.
    module->OnFilter();
    for (int i = 0; i < 257; ++i) QCOMPARE_LE(std::fabs(module->SpecCurve()->y[i] - y0[size_t(i)]), 1e-12);
}

void TestInverseModule::applySplineKeepsEnds()
{
    start(false);
    const CCurve *specified = module->SpecCurve();
    const int m = specified->GetCount();
    std::vector<double> y0(specified->y.data(), specified->y.data() + m);
    module->ui().mNewSpline->setChecked(true);
    module->OnNewSpline();
    release(0);
    release(m - 1);
    QCOMPARE(module->TargetSpline().controlPoints.size(), 5);
    // Curve point 0 lies at the large end of the abscissa and point m - 1 at the small end, yet
    // the control points run from small to large x. The comparisons below need xa to be the
    // smaller of the two.
    const double xa = module->TargetSpline().controlPoints.first().x, xb = module->TargetSpline().controlPoints.last().x;
    module->EditSpline([](Spline &spline) {
        for (int i = 1; i < 4; ++i) spline.controlPoints[i].y += 0.2;
    });
    module->OnApplySpline();
    QCOMPARE(specified->y[0], y0[0]);
    QCOMPARE(specified->y[m - 1], y0[size_t(m - 1)]);
    int changed = 0;
    for (int i = 0; i < m; ++i) {
        // At or outside the spline's ends the target must stay as it was. Between them the raise
        // of 0.2 at the three inner control points has to reach more than half of the curve's
        // points, or the check of the ends would prove little. The reflected curve must follow as
        // the mirror image without a further call.
        if (specified->x[i] <= xa || specified->x[i] >= xb) QCOMPARE(specified->y[i], y0[size_t(i)]);
        else if (specified->y[i] != y0[size_t(i)]) ++changed;
        QCOMPARE(module->ReflectedCurve()->y[i], -specified->y[i]);
    }
    QVERIFY(changed > m / 2);
}

void TestInverseModule::tangentDragsAtCurveEnds_data()
{
    QTest::addColumn<int>("end1");
    QTest::addColumn<int>("end2");
    // Here -1 stands for the curve's last point, whose index is known once the foil is loaded; the
    // test puts m - 1 in its place.
    QTest::newRow("curve's first and last points") << 0 << -1;
    QTest::newRow("inner points") << 20 << 60;
}

void TestInverseModule::tangentDragsAtCurveEnds()
{
    QFETCH(int, end1);
    QFETCH(int, end2);
    start(false);
    const int m = module->SpecCurve()->GetCount();
    if (end2 < 0) end2 = m - 1;
    module->ui().mTangent->setChecked(true);
    module->OnTangentSpline();
    QVERIFY(module->TangentSplineOn());
    module->ui().mNewSpline->setChecked(true);
    module->OnNewSpline();
    release(end1);
    release(end2);
    QCOMPARE(module->TargetSpline().controlPoints.size(), 5);
    paint();
    // Drag control points 1 and 3 (held on the end tangents) and the end points themselves.
    for (int sel : {1, 3, 0, 4}) {
        // Read anew in each pass, because the drags before it may have moved the points, and
        // copied, because this drag moves it too. The press must land on the control point to
        // select it; the move then takes it 7 pixels right and 25 up on the screen.
        const Vector3d p = module->TargetSpline().controlPoints[sel];
        const QPoint at(module->Graph().xToClient(p.x), module->Graph().yToClient(p.y));
        auto press = mouse(QEvent::MouseButtonPress, at);
        module->mousePressEvent(&press);
        QCOMPARE(module->TargetSpline().selected, sel);
        auto move = mouse(QEvent::MouseMove, at + QPoint(7, -25));
        module->mouseMoveEvent(&move);
        auto up = mouse(QEvent::MouseButtonRelease, at + QPoint(7, -25));
        module->mouseReleaseEvent(&up);
        for (const Vector3d &c : module->TargetSpline().controlPoints) QVERIFY(std::isfinite(c.x) && std::isfinite(c.y));
        // Even after an end point was dragged, the first control point must not lie right of the
        // last. Applying the spline depends on that order to tell inside from outside.
        QVERIFY(module->TargetSpline().controlPoints.first().x <= module->TargetSpline().controlPoints.last().x);
    }
}

void TestInverseModule::zoomClickKeepsGraphRange()
{
    start(true);
    const double x0 = module->Graph().GetXMin(), x1 = module->Graph().GetXMax();
    const double y0 = module->Graph().GetYMin(), y1 = module->Graph().GetYMax();
    module->OnZoomIn();
    QVERIFY(module->ZoomMode());
    const QPoint at = module->GraphRect().center();
    auto press = mouse(QEvent::MouseButtonPress, at);
    module->mousePressEvent(&press);
    // Press and release one pixel apart count as a click and not as a rectangle. Zooming to it
    // would squeeze the axes to almost nothing, so the ranges must stay untouched and the scales
    // must not be zero.
    auto up = mouse(QEvent::MouseButtonRelease, at + QPoint(1, 1));
    module->mouseReleaseEvent(&up);
    QCOMPARE(module->Graph().GetXMin(), x0);
    QCOMPARE(module->Graph().GetXMax(), x1);
    QCOMPARE(module->Graph().GetYMin(), y0);
    QCOMPARE(module->Graph().GetYMax(), y1);
    QVERIFY(module->Graph().GetXScale() != 0.0 && module->Graph().GetYScale() != 0.0);

    // A real rectangle zooms.
    auto press2 = mouse(QEvent::MouseButtonPress, at);
    // Zoom mode is still on after the click, so this second press starts a rectangle without
    // another OnZoomIn.
    module->mousePressEvent(&press2);
    auto move = mouse(QEvent::MouseMove, at + QPoint(120, 60));
    module->mouseMoveEvent(&move);
    auto up2 = mouse(QEvent::MouseButtonRelease, at + QPoint(120, 60));
    module->mouseReleaseEvent(&up2);
    QVERIFY(module->Graph().GetXMax() - module->Graph().GetXMin() < x1 - x0);
}

// ---------------------------------------------------------------- bad input

void TestInverseModule::badFoilsAreRefused_data()
{
    QTest::addColumn<int>("points");
    // Two points are too few to make a foil, and 604 are more than the module accepts; both must
    // end in the same message.
    QTest::newRow("2 points") << 2;
    QTest::newRow("604 points") << 604;
}

void TestInverseModule::badFoilsAreRefused()
{
    QFETCH(int, points);
    start(false);
    const int n0 = xfoil->nodeCount;
    const QString name0 = module->ReferenceFoil()->name;

    auto *bad = new Foil;
    for (int i = 0; i < points; ++i) {
        const double t = 2 * M_PI * i / std::max(1, points - 1);
        bad->x[i] = 0.5 + 0.5 * std::cos(t);
        bad->y[i] = 0.05 * std::sin(t);
    }
    bad->n = points;
    bad->name = "bad";
    // Emptied so that the list compared below holds the messages of the next call alone.
    recorder->texts.clear();
    QVERIFY(!module->LoadFoilIntoSolver(bad));
    QCOMPARE(recorder->texts, QStringList{"Unrecognized foil format"});
    // This foil was not added to a project, so the test deletes it. The second one below goes into
    // the project of badHost and is left to it.
    delete bad;

    // Started with only the bad foil in the project, the module stops and holds nothing.
    auto fresh = std::make_unique<XFoil>();
    auto *bad2 = new Foil;
    bad2->n = points;
    for (int i = 0; i < points; ++i) bad2->x[i] = bad2->y[i] = 0.0;
    bad2->name = "bad";
    Host badHost;
    badHost.project.AddFoil(bad2);
    // Declared after badHost and the solver it uses, so it is destroyed before either of them.
    QXInverse other(&badHost);
    other.SetSolver(fresh.get());
    other.SetRect(QRect(0, 0, 800, 600));
    QVERIFY(!other.SetFoil());
    QVERIFY(!other.FoilLoaded());
    QCOMPARE(other.ReferenceCurve()->GetCount(), 0);

    // The first module was left as it was.
    QCOMPARE(module->ReferenceFoil()->name, name0);
    QVERIFY(n0 > 0);
}

void TestInverseModule::fieldsShowTheirDefaults()
{
    QXInverse m;
    QCOMPARE(m.ui().specValue->text(), QString("1.23"));
    QCOMPARE(m.ui().filterValue->text(), QString("2.34"));
    QCOMPARE(m.ui().teAngle->text(), QString("3.681"));
    QCOMPARE(m.ui().maxIter->text(), QString("11.00"));
    // Page 1 belongs to the mixed inverse and page 0 to the full one, so a new module starts in
    // the mixed mode.
    QCOMPARE(m.ui().stack->currentIndex(), 1);
}

void TestInverseModule::noFoilGivesEmptyModule()
{
    Host empty;
    QXInverse m(&empty);
    m.SetSolver(xfoil.get());
    m.SetFullInverse(true);
    m.SetRect(QRect(0, 0, 800, 600));
    QVERIFY(!m.SetFoil());
    // Without a foil these fields show zero and no longer the 1.23 and 3.681 of a new module. The
    // commands that follow must all return at once: if OnPertubate opened its modal dialog here,
    // no onModal would be waiting to close it and the test would hang.
    QCOMPARE(m.ui().specValue->Value(), 0.0);
    QCOMPARE(m.ui().teAngle->Value(), 0.0);
    m.OnExecute();
    m.OnStoreFoil();
    m.OnFilter();
    m.OnPertubate();
    m.OnQReset();
    m.OnSpecInv();
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    m.PaintView(painter);
    QVERIFY(!m.FoilLoaded());
}

void TestInverseModule::typedValuesMakeNoNaN_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::newRow("alpha 90") << "alpha" << 90.0;
    QTest::newRow("alpha -90") << "alpha" << -90.0;
    QTest::newRow("cl 10") << "cl" << 10.0;
    QTest::newRow("te angle huge") << "teangle" << 1e6;
    QTest::newRow("te angle negative") << "teangle" << -400.0;
    QTest::newRow("te gap huge") << "tegap" << 1e5;
    QTest::newRow("te gap negative") << "tegap" << -2.0;
    QTest::newRow("filter negative") << "filter" << -5.0;
    QTest::newRow("filter huge") << "filter" << 1e8;
}

void TestInverseModule::typedValuesMakeNoNaN()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    start(true);
    if (field == "alpha" || field == "cl") {
        if (field == "cl") {
            // One field serves for the angle and for the lift coefficient, and the checked button
            // says which, so the choice is made before the value is set. OnSpecal is called by
            // hand because setChecked does not emit clicked.
            module->ui().specClBtn->setChecked(true);
            module->OnSpecal();
        }
        module->ui().specValue->SetValue(value);
        module->OnSpecInv();
    } else if (field == "teangle") {
        // The trailing edge fields are set and nothing more; the run started by OnExecute below is
        // where an extreme angle or gap would do harm.
        module->ui().teAngle->SetValue(value);
    } else if (field == "tegap") {
        module->ui().teGapDx->SetValue(value);
        module->ui().teGapDy->SetValue(value);
    } else {
        module->ui().filterValue->SetValue(value);
        module->OnFilter();
    }
    // The target is checked before the run and the foil after it, so that a NaN is caught close to
    // where it arose. Finite numbers are all that is asked for; whether the run succeeds with such
    // input is left open.
    for (int i = 0; i < module->SpecCurve()->GetCount(); ++i) QVERIFY(std::isfinite(module->SpecCurve()->y[i]));
    module->OnExecute();
    for (int j = 0; j < module->ModifiedFoil()->n; ++j)
        QVERIFY(std::isfinite(module->ModifiedFoil()->x[j]) && std::isfinite(module->ModifiedFoil()->y[j]));
    paint();
}

void TestInverseModule::extractWithoutKnownFoilChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no name") << "";
    QTest::newRow("unknown name") << "nothing of that name";
    QTest::newRow("foil of 604 points") << "604 points";
    // A foil of 400 points passes the limit on the count and fails later, in the solver's
    // preparation. This row shows that the solver keeps its foil even when the refusal comes that
    // late.
    QTest::newRow("foil the solver cannot prepare") << "400 points";
}

void TestInverseModule::extractWithoutKnownFoilChangesNothing()
{
    QFETCH(QString, name);
    start(false);
    // Both foils are in the project in each row, and the name alone decides which one is picked.
    // They are closed ellipses that start and end at x = 1.
    for (int points : {604, 400}) {
        auto *big = new Foil;
        for (int i = 0; i < points; ++i) {
            const double t = 2 * M_PI * i / (points - 1);
            big->x[i] = 0.5 + 0.5 * std::cos(t);
            big->y[i] = 0.06 * std::sin(t);
        }
        big->n = points;
        big->name = QString("%1 points").arg(points);
        host->project.AddFoil(big);
    }
    recorder->texts.clear();
    const QString ref = module->ReferenceFoil()->name;
    const int n = xfoil->nodeCount;
    std::vector<double> y0(module->SpecCurve()->y.data(), module->SpecCurve()->y.data() + module->SpecCurve()->GetCount());
    // Armed before OnExtractFoil, which returns once its dialog is closed. The name is written
    // straight into the dialog, so names that no foil has can be tried as well.
    onModal<FoilSelectionDlg>([name](FoilSelectionDlg *dlg) {
        dlg->foilName = name;
        dlg->accept();
    });
    module->OnExtractFoil();
    QCOMPARE(module->ReferenceFoil()->name, ref);
    QCOMPARE(xfoil->nodeCount, n);
    QVERIFY(module->FoilLoaded());
    for (size_t i = 0; i < y0.size(); ++i) QCOMPARE(module->SpecCurve()->y[i], y0[i]);
    // Names ending in "points" belong to foils that exist and are refused with a message. An empty
    // or unknown name ends without one.
    QCOMPARE(recorder->texts, name.endsWith("points") ? QStringList{"Unrecognized foil format"} : QStringList{});
    QCOMPARE(xfoil->foilName, ref);
}

void TestInverseModule::cancelledCoefficientsLeaveSolver()
{
    start(true);
    // The coefficients as the dialog receives them, after the solver has prepared them.
    double before[XFoil::IMX][2];
    // Stays at -1 if the dialog does not open, so the check of its range below also proves that
    // the action ran.
    int rows = -1;
    XFoil *xf = xfoil.get();
    onModal<PertDlg>([&rows, &before, xf](PertDlg *dlg) {
        // The two-dimensional array lies in one block, so copying 2 * IMX doubles takes it whole.
        // A copy made before OnPertubate would hold values from before the preparation and make
        // the comparison fail for the wrong reason.
        std::copy(&xf->mappingCoefficients[0][0], &xf->mappingCoefficients[0][0] + 2 * XFoil::IMX, &before[0][0]);
        rows = dlg->coefficientCount;
        // Shifts the listed coefficients in the dialog's own array before the cancel, so values
        // written back in spite of it would show as a difference of 1.0.
        for (int r = 0; r < rows; ++r) dlg->cnr[r] += 1.0;
        dlg->reject();
    });
    module->OnPertubate();
    QVERIFY(rows >= 0 && rows <= 32);
    for (int i = 0; i < XFoil::IMX; ++i) {
        QCOMPARE(xfoil->mappingCoefficients[i][0], before[i][0]);
        QCOMPARE(xfoil->mappingCoefficients[i][1], before[i][1]);
    }
}

// ---------------------------------------------------------------- settings

void TestInverseModule::settingsSurviveRestart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plumo.ini");
    {
        // The block ends the life of the QSettings, whose destructor writes the file, before the
        // same path is opened again for reading.
        QXInverse m;
        m.SetFullInverse(true);
        m.SetStyleOf(QXInverse::Line::Spline, {2, 3, QColor(1, 2, 3)});
        // The present look is read first and one field of it changed, because SetStyleOf takes
        // style, width and colour together.
        QXInverse::LineStyle reference = m.StyleOf(QXInverse::Line::ReferenceFoil);
        reference.color = QColor(10, 20, 30);
        m.SetStyleOf(QXInverse::Line::ReferenceFoil, reference);
        QXInverse::LineStyle modified = m.StyleOf(QXInverse::Line::ModifiedFoil);
        modified.style = 4;
        modified.width = 2;
        m.SetStyleOf(QXInverse::Line::ModifiedFoil, modified);
        m.CurrentGraph()->SetAxisWidth(3);
        m.CurrentGraph()->SetAxisStyle(2);
        QSettings s(path, QSettings::IniFormat);
        m.SaveSettings(s);
    }
    QSettings raw(path, QSettings::IniFormat);
    // SplineWdth is the spelling of the stored key; with another one, settings saved earlier would
    // not be found. A colour is kept as one QColor value under a single key, not as separate
    // channels.
    QCOMPARE(raw.value("XInverse/SplineWdth").toInt(), 3);
    QCOMPARE(raw.value("XInverse/SplineColor").value<QColor>(), QColor(1, 2, 3));
    QVERIFY(!raw.contains("XInverse/SplineColorRed"));

    QXInverse m(host.get());
    QSettings s(path, QSettings::IniFormat);
    m.LoadSettings(s);
    QVERIFY(m.FullInverse());
    QCOMPARE(m.ui().stack->currentIndex(), 0);
    QCOMPARE(m.TargetSpline().color, QColor(1, 2, 3));
    QCOMPARE(m.TargetSpline().style, 2);
    QCOMPARE(m.TargetSpline().width, 3);
    QCOMPARE(m.ReferenceFoil()->color, QColor(10, 20, 30));
    QCOMPARE(m.ModifiedFoil()->style, 4);
    QCOMPARE(m.ModifiedFoil()->width, 2);
    QCOMPARE(m.Graph().GetAxisWidth(), 3);
    QCOMPARE(m.Graph().GetAxisStyle(), 2);
    QVERIFY(raw.childGroups().contains("Q Graph"));

    // A restart starts in the stored mode.
    m.SetSolver(xfoil.get());
    m.SetRect(QRect(0, 0, 800, 600));
    QVERIFY(m.SetFoil());
    // A count of 257 is the mark of the full inverse. A module still in its mixed default would
    // give one point per solver node.
    QCOMPARE(m.ReferenceCurve()->GetCount(), 257);
}

void TestInverseModule::garbageSettingsAreHarmless()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.ini");
    {
        QSettings s(path, QSettings::IniFormat);
        // The values fail in different ways: text that is neither a flag nor a colour, a negative
        // width, a style far out of range and a width of 1e9. Widths must come back within 0 to
        // 20, and loading the foil and painting must then run through.
        s.setValue("XInverse/FullInverse", "banana");
        s.setValue("XInverse/SplineColor", "not a colour");
        s.setValue("XInverse/SplineWdth", -40);
        s.setValue("XInverse/BaseFoilStyle", 999);
        s.setValue("XInverse/ModFoilWidth", 1e9);
    }
    QXInverse m(host.get());
    QSettings s(path, QSettings::IniFormat);
    m.LoadSettings(s);
    QVERIFY(m.TargetSpline().width >= 0 && m.TargetSpline().width <= 20);
    QVERIFY(m.ModifiedFoil()->width >= 0 && m.ModifiedFoil()->width <= 20);
    m.SetSolver(xfoil.get());
    m.SetRect(QRect(0, 0, 800, 600));
    m.SetFoil();
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    m.PaintView(painter);
}

// The module builds its own menus and tool-bar buttons, with the window's commands where the
// window gives them, and keeps their states in step without a window.
void TestInverseModule::ownActionsFollowTheModule()
{
    start(true);
    QVERIFY(!module->ui().xiQSpecAct); // nothing until the window asks
    // Two commands stand in for those of the window. As locals they are destroyed before the
    // module, and Qt then takes them out of the menus and bars that list them.
    QAction resetScales(QStringLiteral("Reset Graph Scales")), saveView(QStringLiteral("Save View"));
    WindowActions shared;
    shared.resetCurGraphScales = &resetScales;
    shared.saveViewToImageFile = &saveView;
    module->SetupActions(shared);

    QStringList titles;
    for (QMenu *menu : module->menus()) titles << menu->title();
    QCOMPARE(titles, QStringList({"&View", "&Foil"}));
    QVERIFY(module->ui().xiViewMenu->actions().contains(&saveView));
    QVERIFY(module->ui().xiCtxMenu->actions().contains(&resetScales));

    QToolBar bar;
    // Comes after SetupActions, since the module's own actions do not exist until then and the bar
    // shows some of them.
    module->FillToolBar(&bar, shared);
    QVERIFY(bar.actions().contains(&resetScales));
    QVERIFY(bar.actions().contains(module->ui().xiStoreFoilAct));
    QCOMPARE(module->ui().xiFullInverseBtn->parentWidget(), &bar);

    // Commands reached other than through the actions (keys, settings) still tick them.
    for (int round = 0; round < 2; ++round) {
        // Two rounds take both flags through both of their states. The tick is compared with the
        // state itself and not with a fixed value, so it does not matter how the module starts.
        module->OnQSpec();
        QCOMPARE(module->ui().xiQSpecAct->isChecked(), module->SpecCurve()->IsVisible());
        module->OnQPoints();
        QCOMPARE(module->ui().xiQPointsAct->isChecked(), module->CurvePointsShown());
    }
    module->ui().xiQSpecAct->trigger();
    QCOMPARE(module->ui().xiQSpecAct->isChecked(), module->SpecCurve()->IsVisible());
}

// The foil module's solver reset clears the end-point constraint: when the module starts again
// its boxes say what the next run will use.
void TestInverseModule::boxesFollowTheFlagsAfterReset()
{
    start(false);
    // click() acts like the user's click and runs the connected slots, unlike setChecked, so the
    // flag behind the box follows. All three flags are on before the first reset.
    module->ui().endPointConstraint->click();
    QVERIFY(xfoil->endPointConstraint);
    module->ui().mTangent->click();
    QVERIFY(module->TangentSplineOn());
    module->ui().mShowSpline->click();
    QVERIFY(module->SplineShown());
    for (const bool sameFoilName : {false, true}) {
        // The foil module's reset loads its current foil again; the module's own loading
        // starts from an empty solver.
        xfoil->Initialize();
        if (sameFoilName) xfoil->LoadFoil(host->project.foils().first());
        else xfoil->foilName.clear();
        QVERIFY(module->SetFoil());
        // The boxes are compared with the flags, whatever the reset left in them. The spline's
        // show and tangent boxes exist twice, for the mixed and the full page, and both copies
        // must agree with the module.
        QCOMPARE(module->ui().endPointConstraint->isChecked(), xfoil->endPointConstraint);
        QCOMPARE(module->ui().mShowSpline->isChecked(), module->SplineShown());
        QCOMPARE(module->ui().fShowSpline->isChecked(), module->SplineShown());
        QCOMPARE(module->ui().mTangent->isChecked(), module->TangentSplineOn());
        QCOMPARE(module->ui().fTangent->isChecked(), module->TangentSplineOn());
        // The reset cleared the constraint, so with box and flag in step one click turns it on
        // again. A box left checked would be switched off here and fail the next line.
        module->ui().endPointConstraint->click();
        QVERIFY(xfoil->endPointConstraint);
    }
}

// The speed graph's abscissa is 1 - s/S: the lower side's points left of the leading edge, the
// upper side's right of it; the axis says so.
void TestInverseModule::speedAxisIsArcLength()
{
    start(false);
    QCOMPARE(module->Graph().GetXTitle(), QString("1-s/S"));
    const double le = module->LeadingEdgeAbscissa();
    QVERIFY(std::isfinite(le));
    // The node with the smallest x, counted from 1; the curve's index for it is one less, hence
    // nose - 1 below.
    int nose = 1;
    for (int j = 2; j <= xfoil->nodeCount; ++j)
        if (xfoil->xNode[j] < xfoil->xNode[nose]) nose = j;
    QVERIFY2(std::fabs(module->SpecCurve()->x[nose - 1] - le) < 0.01, qPrintable(QString::number(le)));
    // A point right of the leading edge is a node of the upper side, ahead of the nose in the
    // node order (trailing edge, upper side, nose, lower side).
    for (int i = 0; i < module->SpecCurve()->GetCount(); i += 10) {
        if (std::fabs(module->SpecCurve()->x[i] - le) < 0.05) continue;
        // Curve point i is node i + 1. Points within 0.05 of the leading edge are skipped, because
        // the nose node and the computed leading edge may differ slightly and the side would be in
        // doubt there.
        QCOMPARE(module->SpecCurve()->x[i] > le, i + 1 < nose);
    }
    paint();
    start(true);
    // The full inverse gives no leading edge abscissa, and NaN says so; a caller has to test for
    // it before using the value.
    QVERIFY(std::isnan(module->LeadingEdgeAbscissa()));
}

// Apply in the graph's settings shows on the graph while the dialog is open; Cancel takes the
// graph back as it was.
void TestInverseModule::graphSettingsApplyShowsAtOnce()
{
    start(true);
    const bool inverted = module->Graph().GetInverted();
    bool appliedShown = false;
    onModal<GraphDlg>([&](GraphDlg *dlg) {
        dlg->m_pTabWidget->setCurrentWidget(dlg->m_pScalePage);
        dlg->m_pctrlYInverted->click();
        QVERIFY(dlg->ApplyButton->isEnabled());
        dlg->ApplyButton->click();
        // Read between Apply and the cancel, while the dialog is still open. After the reject the
        // graph is back in its old state, and the effect of Apply could no longer be seen.
        appliedShown = module->Graph().GetInverted() != inverted;
        dlg->reject();
    });
    module->OnGraphSettings();
    QVERIFY(appliedShown);
    QCOMPARE(module->Graph().GetInverted(), inverted);
}

// Without a viscous analysis there is no viscous speed: its command shows nothing and stays
// unchecked.
void TestInverseModule::viscousCurveNeedsViscousResult()
{
    start(true);
    QAction resetScales(QStringLiteral("Reset Graph Scales")), saveView(QStringLiteral("Save View"));
    WindowActions shared;
    shared.resetCurGraphScales = &resetScales;
    shared.saveViewToImageFile = &saveView;
    module->SetupActions(shared);
    module->UpdateCurveActions();
    QCOMPARE(module->ViscousCurve()->GetCount(), 0);
    QVERIFY(!module->ui().xiQViscAct->isEnabled());
    // Called directly, past the disabled action, so the command itself has to refuse an empty
    // curve: neither the curve nor its tick may come on.
    module->OnQViscous();
    QVERIFY(!module->ViscousCurve()->IsVisible());
    QVERIFY(!module->ui().xiQViscAct->isChecked());
}

QTEST_MAIN(TestInverseModule)
#include "test_inverse_module.moc"

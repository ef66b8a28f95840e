// The module's stability view with its panel: time-response curves against the tests' own matrix
// exponential, the forced response, the curve commands, the root locus and its pixels, and the
// two animations.

#include "planemodule/QVentrix.h"
#include "planemodule/StabViewDlg.h"

#include "graph/CCurve.h"
#include "plane/PlaneOpp.h"
#include "plane/StabilityFixture.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "resources/Resources.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModalHelper.h"
#include "widgets/ModuleHost.h"
#include "ModuleLists.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDial>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

#include "VentrixEdits.h"

using namespace StabilityFixture;

namespace {


// A minimal host: it has no window, project or graph to offer, hands an added polar straight back,
// and ignores the update requests. A test that needs one of the null answers would have to extend
// it.
class Host : public ModuleHost
{
public:
    QWidget *Window() override { return nullptr; }
    Project *GetProject() override { return nullptr; }
    QGraph *RefGraph() override { return nullptr; }
    void SetSaveState(bool) override {}
    void UpdateView() override {}
    void UpdateFoilCombo() override {}
    void UpdatePolarCombo() override {}
    void UpdateOppCombo() override {}
    Polar *AddPolar(Polar *polar) override { return polar; }
    Foil *DeleteFoil(Foil *, bool) override { return nullptr; }
    QColor GetUnusedColor(int) override { return {}; }
    void SelectCentralPage() override { ++centralPages; }
    // Counts the requests to bring the central page forward; panelPages uses it to see that
    // changing the view makes that request.
    int centralPages = 0;
};

} // namespace

// The tests share one wing, one stability polar and one point whose matrices and eigenmodes come
// from two small fixtures, so the curves have independently known values. Most of them begin with
// ResetView(), which puts view, radios, selection, graphs and current mode into a known state.
// Panel and module slots are then called directly, and results are read from the graphs, widgets
// or painted pixels. Tests that alter the shared point keep a copy and write it back at the end.
class TestStabilityView : public QObject, ModuleLists
{
    Q_OBJECT

    Host m_host;
    QWidget m_client; // the window's 2-D view; outlives the module
    std::unique_ptr<QVentrix> m_module;
    std::unique_ptr<StabViewDlg> m_panel;
    // Mode 0 here is -0.4 + 2i, the value panelPages reads back as text. Modes 2 and 3 are real,
    // which lets freeResponse use an eigenvector directly as a starting state.
    Fixture m_long = MakeFixture(-0.4, 2.0, -1.3, -0.15);
    Fixture m_lat = MakeFixture(-0.2, 1.1, -3.0, 0.02);

    QVentrix &v() { return *m_module; }
    StabViewDlg &panel() { return *m_panel; }
    // This is whatever point is first in the list, so it means a different object while
    // operatingPointAnimation has its own list in place.
    WOpp *opp() { return m_wopps[0]; }

    // The stability point: both directions' eigenmodes from the fixture matrices.
    WOpp *MakePoint(double ctrl, double alpha, const QString &wing = "Kite", const QString &polar = "Stab")
    {
        auto *o = new WOpp;
        o->WingName = wing;
        o->PolarName = polar;
        o->PolarType = WPolar::Stability;
        o->QInf = 12.0;
        o->Alpha = alpha;
        o->Ctrl = ctrl;
        // Modes 0 to 3 are longitudinal and 4 to 7 lateral. The same offset of 4 appears in the
        // polar's eigenvalue table and in the panel's current mode.
        for (int k = 0; k < 4; ++k) {
            o->EigenValue[k] = m_long.lambda[k];
            o->EigenValue[4 + k] = m_lat.lambda[k];
            for (int j = 0; j < 4; ++j) {
                o->EigenVector[k][j] = m_long.vectors[k][j];
                o->EigenVector[4 + k][j] = m_lat.vectors[k][j];
            }
        }
        // The fixture keeps its matrices flat, row by row; entry 6 goes to row 1, column 2.
        for (int i = 0; i < 16; ++i) {
            o->ALong[i / 4][i % 4] = m_long.A[i];
            o->ALat[i / 4][i % 4] = m_lat.A[i];
        }
        // The caller owns the point, usually by putting it into a list that is deleted later.
        return o;
    }

    // curveType is 0 for initial conditions, 1 for the forced response and 2 for a single mode,
    // the order of the kinds array below. Timers stop first, so that no tick arrives while the
    // state is being replaced.
    void ResetView(int stabView, int curveType, bool longitudinal)
    {
        v().StopAnimations();
        showView(v(), QVentrix::StabilityView, stabView);
        // The direction and the response kind as the panel's radios give them.
        (longitudinal ? panel().pLongitudinalRadio : panel().pLateralRadio)->setChecked(true);
        // Setting a radio button from code does not emit clicked(), so the slot is called by hand;
        // the same goes for OnResponseType() below.
        v().OnStabilityDirection();
        QRadioButton *const kinds[3] = {panel().pInitCondRadio, panel().pForcedRadio, panel().pModalRadio};
        kinds[curveType]->setChecked(true);
        panel().OnResponseType();
        v().selection().set<Wing>(m_wings[0]);
        v().selection().set<WPolar>(m_polars[0]);
        v().selection().set<WOpp>(opp());
        // The model is a lone wing, so plane and plane point are cleared in case a former
        // selection left them set.
        v().selection().set<PlaneOpp>(nullptr);
        v().selection().set<Plane>(nullptr);
        // Marking the current point is off by default; the root locus tests switch it on where
        // they need it.
        changeDisplay(v(), [&](VentrixDisplay &d) { d.HighlightOpp = false; d.bType7 = true; });
        // The panel's pCurve points into these graphs, so it is cleared right after their curves
        // are deleted and before the combo box is filled again.
        for (QGraph &g : v().TimeRespGraph) g.DeleteCurves();
        panel().pCurve = nullptr;
        panel().RefillCurveCombo();
        panel().iCurrentMode = longitudinal ? 0 : 4;
        panel().RefreshControls();
    }

    // The values are in the panel's display units: km/h for u0, degrees per second for q0, and for
    // w0 km/h in the longitudinal case but degrees in the lateral one. The forced and modal kinds
    // do not start from them.
    void AddCurveWith(double u0, double w0, double q0, double deltaT, double totalTime)
    {
        panel().pInitEdit[0]->SetValue(u0);
        panel().pInitEdit[1]->SetValue(w0);
        panel().pInitEdit[2]->SetValue(q0);
        panel().pDeltatEdit->SetValue(deltaT);
        panel().pTotalTimeEdit->SetValue(totalTime);
        panel().OnAddCurve();
    }

private slots:
    void initTestCase()
    {
        PlumoResources::init();
        // With this factor 36 in an edit means 10 m/s. It is set before module and panel are
        // built, as both are given the host.
        m_host.mstoUnit = 3.6; // km/h
        m_host.speedUnit = 1;
        m_module = std::make_unique<QVentrix>(&m_host);
        m_panel = std::make_unique<StabViewDlg>(&m_host, nullptr, m_module.get());
        m_module->AttachViews(&m_client, nullptr, m_panel.get());

        auto *wing = new Wing;
        wing->name = "Kite";
        // modeAnimation relies on this span: a tenth of it is the 0.2 m limit checked there.
        wing->planformSpan = 2.0;
        wing->MAC = 0.2;
        m_wings << wing;
        auto *polar = new WPolar;
        polar->ufoName = "Kite";
        polar->polarName = "Stab";
        polar->polarType = WPolar::Stability;
        polar->color = QColor(255, 200, 0);
        const double ctrls[3] = {0.0, 0.5, 1.0};
        // The eigenvalues are scaled by 1, 1.2 and 1.4 along the control column, so the points of
        // a mode are distinct. Mode 0 runs through -0.4+2i, -0.48+2.4i and -0.56+2.8i.
        for (int i = 0; i < 3; ++i) {
            polar->Ctrl << ctrls[i];
            for (int m = 0; m < 8; ++m)
                polar->eigenvalues[m][i] = (m < 4 ? m_long.lambda[m] : m_lat.lambda[m - 4]) * (1.0 + 0.2 * i);
        }
        m_polars << polar;
        // Control 0.5 equals the second entry of the polar's control column, so the current point
        // is index 1 on each root locus curve.
        m_wopps << MakePoint(0.5, 2.0);
        v().SetProject(&m_project);
    }

    void cleanupTestCase()
    {
        // The panel holds a pointer to the module and goes first; the wing, polar and point
        // outlive both.
        m_panel.reset();
        m_module.reset();
        qDeleteAll(m_wopps);
        m_wopps.clear();
        qDeleteAll(m_polars);
        m_polars.clear();
        qDeleteAll(m_wings);
        m_wings.clear();
    }

    void freeResponse_data()
    {
        QTest::addColumn<bool>("longitudinal");
        QTest::addColumn<int>("curveType");
        QTest::newRow("longitudinal initial conditions") << true << 0;
        QTest::newRow("lateral initial conditions") << false << 0;
        QTest::newRow("longitudinal mode 2") << true << 2;
        QTest::newRow("lateral mode 3") << false << 2;
    }

    // Each curve equals exp(A t) x0 in display units.
    void freeResponse()
    {
        QFETCH(bool, longitudinal);
        QFETCH(int, curveType);
        ResetView(QVentrix::TimeResponse, curveType, longitudinal);
        const Fixture &f = longitudinal ? m_long : m_lat;
        // SelectMode takes a number within the chosen direction: 3 in the lateral case means the
        // fourth lateral mode, matching m_lat.vectors[3] below.
        if (curveType == 2) panel().SelectMode(longitudinal ? 2 : 3);
        AddCurveWith(2.0, -1.5, 3.0, 0.05, 10.0);
        QCOMPARE(panel().pCurveCombo->currentText(), QString("New curve 0"));

        double x0[4];
        // The typed numbers are converted back to metres and radians before the exponential is
        // applied. 2.0 km/h becomes 0.556 m/s and 3.0°/s becomes 0.0524 rad/s; the fourth state
        // has no edit and starts at 0.
        if (curveType == 0) {
            x0[0] = 2.0 / 3.6;
            x0[1] = longitudinal ? -1.5 / 3.6 : -1.5 * Pi / 180.0;
            x0[2] = 3.0 * Pi / 180.0;
            x0[3] = 0.0;
        } else {
            // A real mode: its eigenvector is the initial state.
            for (int j = 0; j < 4; ++j) x0[j] = f.vectors[2 + (longitudinal ? 0 : 1)][j].real();
        }
        // The second state is a speed in the longitudinal case and a roll rate in the lateral one,
        // hence its changing factor.
        const double factors[4] = {3.6, longitudinal ? 3.6 : 180.0 / Pi, 180.0 / Pi, 180.0 / Pi};
        double worst = 0.0, largest = 0.0;
        for (int j = 0; j < 4; ++j) {
            const CCurve *c = v().TimeRespGraph[j].GetCurve(0);
            QVERIFY(c);
            // 10 s at a step of 0.05 s give 200 points.
            QCOMPARE(c->GetCount(), 200);
            for (int i = 0; i < c->GetCount(); ++i) {
                double At[16], E[16];
                // The exponential is worked out afresh from t = 0 for each point, so the reference
                // gathers no error along the curve.
                for (int k = 0; k < 16; ++k) At[k] = f.A[k] * c->x[i];
                Expm(At, E);
                double x = 0.0;
                for (int k = 0; k < 4; ++k) x += E[4 * j + k] * x0[k];
                x *= factors[j];
                worst = std::max(worst, std::abs(c->y[i] - x));
                largest = std::max(largest, std::abs(x));
            }
        }
        // The largest error is measured against the largest value over the four curves together. A
        // relative check point by point would fail where a curve crosses zero.
        QVERIFY2(worst <= 1e-6 * largest, qPrintable(QString("%1 of %2").arg(worst).arg(largest)));
        QCOMPARE(v().response().TimeIn3, 0.0);
        QCOMPARE(v().response().TotalTime, 10.0);
    }

    void forcedResponse()
    {
        ResetView(QVentrix::TimeResponse, 1, true);
        // With a diagonal matrix the four states are uncoupled, and a constant control u gives
        // each one the closed form (exp(λt) - 1) / λ · B · u used below.
        const double lambda[4] = {-1.0, -2.0, -0.5, -3.0}, B[4] = {1.0, 2.0, 0.5, -1.0};
        // The matrix and the control vector of the shared point are overwritten, so a full copy is
        // kept and assigned back at the end.
        WOpp saved = *opp();
        // In a flat 4 by 4 matrix the diagonal entries are 0, 5, 10 and 15, the multiples of 5.
        for (int i = 0; i < 16; ++i) opp()->ALong[i / 4][i % 4] = i % 5 == 0 ? lambda[i / 4] : 0.0;
        std::copy(B, B + 4, opp()->BLong);
        // A step of 5° through the whole table: rows 18 to 19 hold it too.
        for (int i = 0; i < StabViewDlg::ForcedRows; ++i) panel().ForcedAmplitude[i] = 5.0;
        panel().WriteForcedResponseTable();
        QCOMPARE(panel().ForcedControlValue(18.5), 5.0 * Pi / 180.0);
        AddCurveWith(0, 0, 0, 0.01, 10.0);
        const double u = 5.0 * Pi / 180.0, factors[4] = {3.6, 3.6, 180.0 / Pi, 180.0 / Pi};
        for (int j = 0; j < 4; ++j) {
            const CCurve *c = v().TimeRespGraph[j].GetCurve(0);
            // 10 s at 0.01 s are 1000 steps, of which each fifth is kept: 200 points, and the
            // start makes 201.
            QCOMPARE(c->GetCount(), 201);
            QVERIFY(c->IsVisible());
            // Point 0 is the start, where the exact value is 0 and a relative tolerance would
            // allow no error, so the loop begins at 1.
            for (int p = 1; p < c->GetCount(); ++p) {
                // The first kept step is step 1, not step 5: the times run 0.01, 0.06, 0.11 and so
                // on.
                QVERIFY(std::abs(c->x[p] - ((p - 1) * 5 + 1) * 0.01) < 1e-12);
                const double exact = (std::exp(lambda[j] * c->x[p]) - 1.0) / lambda[j] * B[j] * u * factors[j];
                QVERIFY(std::abs(c->y[p] - exact) <= 1e-7 * std::abs(exact));
            }
        }
        // At 0.1 s, every step plus the start.
        panel().pDeltatEdit->SetValue(0.1);
        // Replots into the existing curve: index 0 is read again below, now with 100 steps and the
        // start.
        panel().OnPlotStabilityGraph();
        QCOMPARE(v().TimeRespGraph[0].GetCurve(0)->GetCount(), 101);
        // The table belongs to the shared panel, so it is set back to zeros for the tests that
        // follow.
        for (int i = 0; i < StabViewDlg::ForcedRows; ++i) panel().ForcedAmplitude[i] = 0.0;
        panel().WriteForcedResponseTable();
        *opp() = saved;
    }

    void badTimesGiveEmptyCurves_data()
    {
        QTest::addColumn<double>("deltaT");
        QTest::addColumn<double>("totalTime");
        QTest::addColumn<int>("curveType");
        QTest::newRow("zero step") << 0.0 << 10.0 << 0;
        QTest::newRow("negative time") << 0.1 << -10.0 << 0;
        QTest::newRow("forced, zero time") << 0.1 << 0.0 << 1;
    }

    void badTimesGiveEmptyCurves()
    {
        QFETCH(double, deltaT);
        QFETCH(double, totalTime);
        QFETCH(int, curveType);
        ResetView(QVentrix::TimeResponse, curveType, true);
        AddCurveWith(1, 0, 0, deltaT, totalTime);
        // A curve is still added to each graph; it just has no points. GetCurve(0) must therefore
        // not be null here.
        for (const QGraph &g : v().TimeRespGraph) QCOMPARE(g.GetCurve(0)->GetCount(), 0);
        // Typed text that is no number leaves the value.
        panel().pTotalTimeEdit->SetValue(10.0);
        // "1e400" has the form of a number but is too large for a double, so it has to be turned
        // down like the other two.
        for (const char *typed : {"abc", "", "1e400"}) {
            panel().pTotalTimeEdit->setText(typed);
            QCOMPARE(panel().pTotalTimeEdit->ReadValue(), 10.0);
        }
    }

    void zeroEigenvectorsGiveEmptyCurves()
    {
        ResetView(QVentrix::TimeResponse, 0, true);
        WOpp saved = *opp();
        // With all eigenvectors zero, an initial state cannot be split into modes, because that
        // needs an invertible matrix of eigenvectors. An empty curve is expected instead of one
        // filled with invalid numbers.
        for (auto &vec : opp()->EigenVector)
            for (auto &c : vec) c = 0.0;
        // The undefined eigenvalue is there for the text check: selecting this mode must leave the
        // edit empty and print no "nan".
        opp()->EigenValue[1] = std::complex<double>(qQNaN(), 0.0);
        AddCurveWith(1, 0, 0, 0.1, 10.0);
        QCOMPARE(v().TimeRespGraph[0].GetCurve(0)->GetCount(), 0);
        panel().SelectMode(1);
        QVERIFY(!panel().pModePropsLabel->text().contains("nan", Qt::CaseInsensitive));
        QVERIFY(panel().pEigenvalueEdit->text().isEmpty());
        *opp() = saved;
    }

    void curveCommands()
    {
        ResetView(QVentrix::TimeResponse, 0, true);
        for (int i = 0; i < 3; ++i) AddCurveWith(1, 0, 0, 0.1, 5.0);
        QStringList titles;
        for (int i = 0; i < panel().pCurveCombo->count(); ++i) titles << panel().pCurveCombo->itemText(i);
        QCOMPARE(titles, QStringList({"New curve 0", "New curve 1", "New curve 2"}));
        QVERIFY(panel().pRecalcButton->isEnabled() && panel().pDeleteCurveButton->isEnabled());

        panel().pCurveCombo->setCurrentIndex(1);
        // The slot is called directly after the index is set, so the result does not depend on
        // which combo box signal it is connected to.
        panel().OnSelChangeCurve(1);
        QCOMPARE(panel().pCurve, v().TimeRespGraph[0].GetCurve(1));
        panel().OnDeleteCurve();
        for (const QGraph &g : v().TimeRespGraph) QCOMPARE(g.GetCurveCount(), 2);
        // After a deletion the first curve becomes the selected one, not the neighbour of the
        // deleted one.
        QCOMPARE(panel().pCurve, v().TimeRespGraph[0].GetCurve(0));
        // The number in a new name is the count of curves at that moment: two are left after the
        // deletion, so the third is called "New curve 2".
        AddCurveWith(1, 0, 0, 0.1, 5.0);
        QCOMPARE(panel().pCurveCombo->itemText(2), QString("New curve 2"));

        // The panel asks for the name through this replaceable function, so no dialog opens. It
        // receives the present name, writes the new one and returns true to accept. The
        // replacement stays in place for later tests.
        panel().askCurveName = [](const QString &start, QString &name) {
            name = start + " renamed";
            return true;
        };
        panel().OnRenameCurve();
        for (const QGraph &g : v().TimeRespGraph) QCOMPARE(g.GetCurve(2)->CurveName(), QString("New curve 2 renamed"));
        QCOMPARE(panel().pCurveCombo->currentText(), QString("New curve 2 renamed"));
        // The fourth graph is checked to show that renaming left the points of the curve alone.
        QVERIFY(v().TimeRespGraph[3].GetCurve(2)->GetCount() > 0);

        // The curve style, as given by its controls, goes to the selected curve of all four graphs.
        onNextModal([](QWidget *w) {
            if (auto *dlg = qobject_cast<QColorDialog *>(w)) {
                dlg->setCurrentColor(QColor(1, 2, 3));
                dlg->accept();
            }
        });
        v().OnCurveColor();
        v().OnCurveWidth(2);
        v().findChild<QCheckBox *>("showPointsCheck")->setChecked(true);
        v().OnShowCurve();
        for (const QGraph &g : v().TimeRespGraph) {
            QCOMPARE(g.GetCurve(2)->GetColor(), QColor(1, 2, 3));
            // OnCurveWidth takes a position counted from 0, so 2 stands for a width of 3.
            QCOMPARE(g.GetCurve(2)->GetWidth(), 3);
            QVERIFY(g.GetCurve(2)->PointsVisible());
            // The first curve must keep its own colour; otherwise the style would have gone to
            // more than the selected curve.
            QVERIFY(g.GetCurve(0)->GetColor() != QColor(1, 2, 3));
        }
        // The controls show the style of the curve the panel selects.
        panel().pCurveCombo->setCurrentIndex(0);
        panel().OnSelChangeCurve(0);
        QVERIFY(v().CurveStyleColor() != QColor(1, 2, 3));
        panel().pCurveCombo->setCurrentIndex(2);
        panel().OnSelChangeCurve(2);
        QCOMPARE(v().CurveStyleColor(), QColor(1, 2, 3));
        QCOMPARE(v().CurveStyleWidth(), 3);
        QVERIFY(v().CurveStylePoints());

        // The direction change empties the graphs and maps the mode.
        panel().iCurrentMode = 2;
        panel().pLateralRadio->setChecked(true);
        v().OnStabilityDirection();
        QVERIFY(!v().response().DynamicsMode);
        for (const QGraph &g : v().TimeRespGraph) QCOMPARE(g.GetCurveCount(), 0);
        QCOMPARE(panel().pCurveCombo->count(), 0);
        QVERIFY(!panel().pCurve);
        // Changing direction keeps the place within the group of four: longitudinal mode 2 becomes
        // 6, and the way back takes 6 to 2.
        QCOMPARE(panel().iCurrentMode, 6);
        QCOMPARE(panel().pInitLabel[1]->text(), QString("p0="));
        QCOMPARE(v().TimeRespGraph[1].GetYTitle(), QString::fromUtf8("p (°/s)"));
        QVERIFY(!panel().pRecalcButton->isEnabled());
        panel().pLongitudinalRadio->setChecked(true);
        v().OnStabilityDirection();
        QCOMPARE(panel().iCurrentMode, 2);
        QVERIFY(panel().pOppModeRadio[2]->isChecked());
    }

    void panelPages()
    {
        ResetView(QVentrix::TimeResponse, 1, true);
        QCOMPARE(panel().pViewStack->currentIndex(), 0);
        QCOMPARE(panel().pResponseStack->currentIndex(), 1);
        QVERIFY(panel().pForcedRadio->isChecked() && panel().pAddCurveButton->isEnabled());
        QVERIFY(!panel().pAnimateButton->isEnabled());
        QCOMPARE(panel().pForcedModel->rowCount(), 20);
        // The response radios as clicked by the user.
        panel().show();
        // Simulated clicks need a shown window, so the test waits for it. The clicks then go
        // through the real signal connections, which the direct slot calls elsewhere leave out.
        QVERIFY(QTest::qWaitForWindowExposed(&panel()));
        // On the indicator: a radio button takes clicks on its indicator and label only.
        QTest::mouseClick(panel().pModalRadio, Qt::LeftButton, {}, QPoint(8, 10));
        QCOMPARE(v().response().StabCurveType, 2);
        QVERIFY(panel().pModalRadio->isChecked() && !panel().pForcedRadio->isChecked());
        QCOMPARE(panel().pResponseStack->currentIndex(), 2);
        QTest::mouseClick(panel().pInitCondRadio, Qt::LeftButton, {}, QPoint(8, 10));
        QCOMPARE(v().response().StabCurveType, 0);
        QVERIFY(panel().pInitCondRadio->isChecked());
        panel().hide();
        v().OnRootLocusView();
        QCOMPARE(v().CurrentStabView(), int(QVentrix::RootLocus));
        QCOMPARE(panel().pViewStack->currentIndex(), 1);
        QCOMPARE(panel().pModeStack->currentIndex(), 0);
        // Picking a mode makes sense on the root locus while adding a response curve does not, so
        // the two groups of controls are enabled in turn.
        QVERIFY(panel().pOppModeRadio[0]->isEnabled() && !panel().pAddCurveButton->isEnabled());
        QVERIFY(m_host.centralPages > 0);
        v().OnModalView();
        QCOMPARE(panel().pModeStack->currentIndex(), 1);
        QVERIFY(panel().pAnimateButton->isEnabled() && panel().pRestartButton->isEnabled());
        // Mode text of the selected mode, Greek letters in the labels.
        panel().SelectMode(0);
        QVERIFY(panel().pModePropsLabel->text().startsWith("<small>Mode Properties:<br/>Lambda="));
        QCOMPARE(panel().pEigenvalueEdit->text(), QString("  -0.4000+   2.0000i"));
        const QList<QLabel *> labels = panel().findChildren<QLabel *>();
        // The two characters are compared by code point, so a label whose Greek text was read in
        // the wrong encoding would fail.
        bool lambda = false, zeta = false;
        for (const QLabel *l : labels) {
            lambda = lambda || l->text().contains(QChar(0x03BB));
            zeta = zeta || l->text().contains(QChar(0x03B6));
        }
        QVERIFY(lambda && zeta);
        // With no polar selected the mode text must be emptied, not left showing the last mode.
        v().selection().set<WPolar>(nullptr);
        panel().ShowModeProperties();
        QVERIFY(panel().pEigenvalueEdit->text().isEmpty() && panel().pModePropsLabel->text().isEmpty());
    }

    void rootLocusCurves()
    {
        ResetView(QVentrix::RootLocus, 0, true);
        WPolar *polar = m_polars[0];
        changeDisplay(v(), [&](VentrixDisplay &d) { d.HighlightOpp = true; });
        panel().SelectMode(1);
        v().BuildStabilityCurves();
        QCOMPARE(v().LongRLGraph.GetCurveCount(), 4);
        QCOMPARE(v().LatRLGraph.GetCurveCount(), 4);
        for (int m = 0; m < 8; ++m) {
            // Polar modes 0 to 3 fill the longitudinal graph and 4 to 7 the lateral one. Within
            // each graph the curve names count from 1, so mode 5 is "Stab_Mode_2" of the lateral
            // graph.
            const CCurve *c = (m < 4 ? v().LongRLGraph : v().LatRLGraph).GetCurve(m % 4);
            QCOMPARE(c->CurveName(), QString("Stab_Mode_%1").arg(m % 4 + 1));
            QCOMPARE(c->GetCount(), 3);
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(c->x[i], polar->eigenvalues[m][i].real());
                // The vertical axis shows the frequency in Hz: an imaginary part of 2.0 rad/s is
                // plotted at 0.318.
                QVERIFY(std::abs(c->y[i] - polar->eigenvalues[m][i].imag() / (2.0 * Pi)) < 1e-15);
            }
            // Only the selected mode marks the current point (control 0.5, the second).
            QCOMPARE(c->GetSelected(), m == 1 ? 1 : -1);
        }
        // A hidden polar that shows its points draws markers only.
        polar->visible = false;
        polar->showPoints = true;
        v().BuildRootLocusCurves();
        QVERIFY(!v().LongRLGraph.GetCurve(0)->IsVisible() && v().LongRLGraph.GetCurve(0)->PointsVisible());
        polar->showPoints = false;
        v().BuildRootLocusCurves();
        // A polar that shows neither line nor points gets no curve at all, rather than an
        // invisible one.
        QCOMPARE(v().LongRLGraph.GetCurveCount(), 0);
        polar->visible = true;
        changeDisplay(v(), [&](VentrixDisplay &d) { d.bType7 = false; });
        v().BuildRootLocusCurves();
        // The display switch for this polar type overrides the polar's own setting, which was made
        // visible again just before.
        QCOMPARE(v().LongRLGraph.GetCurveCount() + v().LatRLGraph.GetCurveCount(), 0);
        changeDisplay(v(), [&](VentrixDisplay &d) { d.bType7 = true; });

        // A control column past the eigenvalue table reads no eigenvalue beyond it.
        WPolar longPolar;
        longPolar.polarType = WPolar::Stability;
        // The control column gets 1200 entries, more than the eigenvalue table has columns. The
        // curve has to stop at the table's size and not follow the length of the control column.
        for (int i = 0; i < 1200; ++i) longPolar.Ctrl << i;
        CCurve curve;
        v().FillModeCurve(&curve, &longPolar, 7);
        QCOMPARE(curve.GetCount(), WPolar::MaxEigenPoints);
    }

    void rootLocusPixels()
    {
        ResetView(QVentrix::RootLocus, 0, true);
        WPolar *polar = m_polars[0];
        polar->showPoints = true;
        changeDisplay(v(), [&](VentrixDisplay &d) { d.HighlightOpp = true; });
        panel().SelectMode(0);
        v().BuildStabilityCurves();
        QGraph &g = v().LongRLGraph;
        g.SetAuto(false);
        // A fixed window makes the pixel places predictable and holds all twelve points: the real
        // parts reach -1.3 · 1.4 = -1.82 and the frequencies 2.8 / 2π = 0.45.
        g.SetWindow(-2.0, 1.0, -1.0, 1.0);
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&image);
            v().PaintStabilityView(painter, QRect(0, 0, 800, 600));
        }
        const QRgb marker = qRgb(0, 40, 150), colour = polar->color.rgb();
        int checked = 0;
        for (int m = 0; m < 4; ++m)
            for (int i = 0; i < 3; ++i) {
                const std::complex<double> l = polar->eigenvalues[m][i];
                const int x = g.xToClient(l.real()), y = g.yToClient(l.imag() / (2 * Pi));
                if (!g.GetDrawRect().contains(x, y)) continue;
                // The square of a point, or the marker of the current one on mode 1.
                const QRgb expected = (m == 0 && i == 1) ? marker : colour;
                // The sample lies on the left edge of the drawn sign, 3 pixels from the centre for
                // the marker and 2 for the smaller square of a point.
                const int d = expected == marker ? 3 : 2;
                QCOMPARE(image.pixel(x - d, y), expected);
                ++checked;
            }
        // Points outside the drawing area are skipped in the loop, so this count shows that none
        // was and that the loop really compared something.
        QCOMPARE(checked, 12);
        // The marker only once: on the selected mode's curve.
        int markerPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) markerPixels += image.pixel(x, y) == marker;
        // The outline of a square reaching 3 pixels each way is 7 by 7 and has 24 pixels. A second
        // marker on another curve would exceed that.
        QVERIFY2(markerPixels > 0 && markerPixels <= 24, qPrintable(QString::number(markerPixels)));

        // A click on a point of mode 3 selects that mode; a click on empty space nothing.
        const std::complex<double> l = polar->eigenvalues[2][0];
        const QPoint at(g.xToClient(l.real()), g.yToClient(l.imag() / (2 * Pi)));
        // The click is one pixel off in both directions, so a near hit must be enough to pick the
        // mode.
        QVERIFY(v().SelectRootLocusMode(at + QPoint(1, 1)));
        QCOMPARE(panel().iCurrentMode, 2);
        QVERIFY(panel().pOppModeRadio[2]->isChecked());
        QVERIFY(!v().SelectRootLocusMode(QPoint(g.xToClient(0.9), g.yToClient(-0.9))));
        QCOMPARE(panel().iCurrentMode, 2);

        // With the type switched off the polar's colour must vanish from the whole image. The
        // image is blackened first, or the earlier drawing would still be found.
        changeDisplay(v(), [&](VentrixDisplay &d) { d.bType7 = false; });
        v().BuildStabilityCurves();
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            v().PaintStabilityView(painter, QRect(0, 0, 800, 600));
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) QVERIFY(image.pixel(x, y) != colour);
        // The display switch, the polar's points and the automatic scale are put back, since
        // module and polar are shared with the tests that follow.
        changeDisplay(v(), [&](VentrixDisplay &d) { d.bType7 = true; });
        polar->showPoints = false;
        g.SetAuto(true);
    }

    void timeLegendPixels()
    {
        ResetView(QVentrix::TimeResponse, 0, true);
        AddCurveWith(1, 0, 0, 0.1, 5.0);
        CCurve *c = v().TimeRespGraph[0].GetCurve(0);
        for (QGraph &g : v().TimeRespGraph) g.GetCurve(0)->SetColor(QColor(10, 250, 10));
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            // Through the 2-D view's painter, as the window paints.
            // The window's view at 800 by 600, the legend placed anew for it.
            m_client.resize(800, 600);
            // The old layout is dropped and worked out for the new client size before the legend
            // is reset, because the legend's place depends on where the graphs end.
            v().InvalidateLayout();
            v().LayoutGraphs();
            v().OnResetWOppLegend();
            QPainter painter(&image);
            v().Paint2DView(painter);
        }
        // The legend's line for the curve, below the four graphs.
        const int y = 3 * 600 / 4 + 10 + 14;
        // The sample is at x 70 and y 474, just below the graphs, which end at 450. It is compared
        // with the colour given to the curve above.
        QCOMPARE(image.pixel(10 + 60, y), c->GetColor().rgb());
    }

    void modeAnimation()
    {
        ResetView(QVentrix::Mode3D, 0, true);
        panel().pAmplitudeDial->setValue(500);
        panel().SelectMode(0);
        // Restart: the largest translation a tenth of the span or the largest angle 10°.
        double t[3], r[3];
        v().GetModeDisplacement(t, r);
        const double T = std::max({std::abs(t[0]), std::abs(t[1]), std::abs(t[2])});
        const double R = std::max({std::abs(r[0]), std::abs(r[1]), std::abs(r[2])});
        // The mode is scaled until one of the two limits is met, so just one of them has to hold:
        // 0.2 m for this 2 m span, or 10°.
        QVERIFY(std::abs(T - 0.2) < 1e-12 || std::abs(R - 10.0 * Pi / 180.0) < 1e-12);
        QCOMPARE(v().ModeAnimationTime(), 0.0);

        panel().pAnimateButton->setChecked(true);
        panel().OnAnimate();
        QVERIFY(v().AnimatesMode() && v().findChild<QTimer *>("pTimerMode")->isActive());
        // The dial works backwards on the timer: a higher value gives a shorter interval, counted
        // down from 400 ms.
        QCOMPARE(v().findChild<QTimer *>("pTimerMode")->interval(), 400 - panel().pSpeedDial->value());
        v().OnAnimateModeSingle();
        double t2[3], r2[3];
        v().GetModeDisplacement(t2, r2);
        v().OnAnimateModeSingle();
        double t3[3], r3[3];
        v().GetModeDisplacement(t3, r3);
        // One changed component is enough, because at a given moment either of them may happen to
        // pass through the same value.
        QVERIFY(t2[0] != t3[0] || r2[1] != r3[1]);

        // The amplitude dial at 0 freezes the model at rest.
        panel().pAmplitudeDial->setValue(0);
        v().GetModeDisplacement(t, r);
        // The size of the three quantities is added up so that opposite signs cannot cancel to 0.
        QCOMPARE(std::abs(t[0]) + std::abs(t[2]) + std::abs(r[1]), 0.0);
        panel().pAmplitudeDial->setValue(500);

        // Both animations stop themselves at 100 s.
        v().findChild<QCheckBox *>("animateCheck")->setChecked(true);
        // This timer is started by hand, without a running point animation, to show that the end
        // of the mode animation stops it too.
        v().findChild<QTimer *>("pTimerWOpp")->start(500);
        // Restarted with a time step of 100 s: one frame reaches 100 s, the next stops.
        const double step = panel().pModeDtEdit->Value();
        panel().pModeDtEdit->SetValue(100.0);
        panel().OnAnimate();
        panel().OnAnimateRestart();
        v().OnAnimateModeSingle();
        QVERIFY(v().AnimatesMode());
        v().OnAnimateModeSingle();
        QVERIFY(!v().AnimatesMode() && !v().findChild<QTimer *>("pTimerMode")->isActive() && !v().findChild<QTimer *>("pTimerWOpp")->isActive());
        QVERIFY(!panel().pAnimateButton->isChecked() && !v().findChild<QCheckBox *>("animateCheck")->isChecked());
        QVERIFY(v().ModeAnimationTime() > 100.0);

        // Escape with nothing running still stops both.
        QTest::keyClick(&panel(), Qt::Key_Escape);
        QVERIFY(!v().AnimatesMode());

        // A tick outside the stability and 3-D views only stops the timer.
        v().findChild<QTimer *>("pTimerMode")->start(100);
        showView(v(), QVentrix::PolarView);
        const double time = v().ModeAnimationTime();
        v().OnAnimateModeSingle();
        QVERIFY(!v().findChild<QTimer *>("pTimerMode")->isActive());
        // The time must not move, so a tick in the wrong view is dropped before it advances the
        // animation.
        QCOMPARE(v().ModeAnimationTime(), time);
        panel().pModeDtEdit->SetValue(step);
        panel().OnReadData();
    }

    void zeroEigenvalueKeepsModelAtRest()
    {
        ResetView(QVentrix::Mode3D, 0, true);
        WOpp saved = *opp();
        // Integrating a motion of the form exp(λt) divides by λ, which has no finite result at 0.
        // The expected displacement is exactly 0 in all six components, and a NaN would fail the
        // comparison too.
        opp()->EigenValue[0] = 0.0;
        panel().SelectMode(0);
        v().OnAnimateModeSingle();
        double t[3], r[3];
        v().GetModeDisplacement(t, r);
        for (int i = 0; i < 3; ++i) QVERIFY(t[i] == 0.0 && r[i] == 0.0);
        *opp() = saved;
    }

    void operatingPointAnimation()
    {
        // Three points of the polar among other objects' points.
        QList<WOpp *> saved = m_wopps;
        QList<WOpp *> list;
        // Two of the five are decoys: the first has the right wing with another polar, the third
        // the right polar name with another wing. The animation has to step over both.
        list << MakePoint(0, 1.0, "Kite", "Fixed") << MakePoint(0, 1.0) << MakePoint(0, 2.0, "Tern")
             << MakePoint(0, 2.0) << MakePoint(0, 3.0);
        for (WOpp *o : list) o->PolarType = WPolar::FixedSpeed;
        m_wopps = list;
        // This polar lives on the stack and is not in the project's list, so the selection must be
        // pointed elsewhere before the function returns.
        WPolar fixed;
        fixed.ufoName = "Kite";
        fixed.polarName = "Stab";
        fixed.polarType = WPolar::FixedSpeed;
        v().StopAnimations();
        showView(v(), QVentrix::OppView);
        v().selection().set<Wing>(m_wings[0]);
        v().selection().set<Plane>(nullptr);
        v().selection().set<WPolar>(&fixed);
        v().selection().set<WOpp>(list[1]);
        v().SetAnimationDirection(true);
        v().findChild<QCheckBox *>("animateCheck")->setChecked(true);
        v().OnAnimateWOpp();
        QVERIFY(v().AnimatesPoints() && v().findChild<QTimer *>("pTimerWOpp")->isActive());
        // The position counts in the whole list of points, decoys included: the selected point is
        // at index 1, after the first decoy.
        QCOMPARE(v().AnimationPosition(), 1);
        // As with the mode dial, a higher slider value shortens the interval, here from 800 ms.
        QCOMPARE(v().findChild<QTimer *>("pTimerWOpp")->interval(), 800 - v().findChild<QSlider *>("animateSpeedSlider")->value());
        // Whoever shows the current point (the window's point box) is told of each step.
        QList<double> alphas, told;
        const auto watch = connect(&m_host.selection(), &Selection::changed, this, [&](Selection::Item item) {
            if (item == Selection::WOppItem && v().selection().wopp()) told << v().selection().wopp()->Alpha;
        });
        for (int i = 0; i < 8; ++i) {
            v().OnAnimateWOppSingle();
            alphas << v().selection().wopp()->Alpha;
        }
        // The connected function writes to a local list, so the connection must end before this
        // test does.
        disconnect(watch);
        // The points run up and then down again, and each end is shown for two ticks before the
        // direction turns.
        QCOMPARE(alphas, QList<double>({1, 2, 3, 3, 2, 1, 1, 2}));
        // Only real changes are announced. The first tick shows the point already current and the
        // two repeats at the ends change nothing, so eight ticks give five messages.
        QCOMPARE(told, QList<double>({2, 3, 2, 1, 2}));
        QVERIFY(v().display().CurWOppOnly);

        // No point of the current object: a tick ends, showing nothing.
        fixed.polarName = "None";
        WOpp *before = v().selection().wopp();
        v().OnAnimateWOppSingle();
        QCOMPARE(v().selection().wopp(), before);
        fixed.polarName = "Stab";

        v().StopAnimations();
        QVERIFY(!v().AnimatesPoints() && !v().findChild<QCheckBox *>("animateCheck")->isChecked() && !v().findChild<QTimer *>("pTimerWOpp")->isActive());
        QCOMPARE(v().selection().wopp(), before);

        // The shared list comes back before the temporary points are deleted. The selection is
        // then set to the lasting point and polar, replacing a deleted point and the polar on the
        // stack.
        m_wopps = saved;
        qDeleteAll(list);
        v().selection().set<WOpp>(opp());
        v().selection().set<WPolar>(m_polars[0]);
    }
};

QTEST_MAIN(TestStabilityView)
#include "test_stabilityview.moc"

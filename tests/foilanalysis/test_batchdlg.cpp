// The batch dialogs on real solvers and NACA foils: the Reynolds list editor, the sequential
// batch (polar names, output and log texts, skips, cancel, foil lists, bad input) and the
// multi-threaded batch, whose polars must equal the sequential batch's bit for bit.

#include "foilanalysis/BatchDlg.h"
#include "foilanalysis/BatchThreadDlg.h"
#include "foilanalysis/QXDirect.h"
#include "foilanalysis/ReListDlg.h"

#include "app/MainFrame.h"
#include "core/Streams.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "foil/PolarConditions.h"
#include "graph/CCurve.h"
#include "project/ProjectFixture.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModalHelper.h"
#include "xfoil/FoilAnalysisRunner.h"
#include "widgets/WorkerRun.h"
#include "xfoil/XFoil.h"
#include "xfoil/XFoilTask.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace {

// Runs the solver's NACA generator and copies its contour into a new Foil, which the caller takes
// over. digits is a plain int, 12 for NACA 0012, because a literal written 0012 would be octal and
// mean 10.
Foil *nacaFoil(int digits, const QString &name)
{
    auto solver = std::make_unique<XFoil>();
    XFoil &xf = *solver;
    xf.NACA4(digits, 100);
    auto *foil = new Foil;
    foil->name = name;
    foil->n = xf.bufferCount;
    for (int i = 0; i < foil->n; ++i) {
        // The solver's buffer counts from 1 and the foil's arrays from 0. Both the working and the
        // base contour are filled, and both counts set, before InitGeometry runs on them.
        foil->x[i] = foil->xb[i] = xf.xBuffer[i + 1];
        foil->y[i] = foil->yb[i] = xf.yBuffer[i + 1];
    }
    foil->nb = foil->n;
    foil->InitGeometry();
    return foil;
}

QString readLog()
{
    QFile file(LogFilePath("Plumo.log"));
    // A log that cannot be opened gives an empty string, so a test that looks for text in it fails
    // at its own check.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

using Columns = std::vector<QList<double>>;
// Copies the eleven result columns of a polar, so that they outlive it when the project's polars
// are deleted. Two results are compared with ==, without any tolerance; a single differing bit in
// a nonzero value makes them unequal.
Columns columns(const Polar &p)
{
    return {p.alpha, p.cl, p.cd, p.cdp, p.cm, p.xtr1, p.xtr2, p.hMom, p.cpMin, p.re, p.xcp};
}

// Calls action once, on the test's thread, at the first step of the run after which condition
// holds there. The worker waits meanwhile, so that the action falls between the same two steps
// whatever the machine's load.
void whenDuringRun(TaskFeedback &feedback, std::function<bool()> condition, std::function<void()> action)
{
    // The flag lives on the heap because the observer outlasts this call, and because a bool
    // captured by copy would be constant inside the lambda.
    auto done = std::make_shared<bool>(false); // read and set while the worker waits
    feedback.progressObserver = [=](double) {
        if (*done)
            return;
        // Through the program's own call, which orders the two threads for the thread sanitizer.
        CallOnThreadOf(QCoreApplication::instance(), [&] {
            // The condition is evaluated on the dialog's thread, since the conditions used here
            // read widgets such as the output text. Until it holds, each step asks again;
            // afterwards the early return above spares the change of threads.
            if (!condition())
                return;
            *done = true;
            action();
        });
    };
}

QList<double> reColumn(const ReListDlg &d)
{
    QList<double> out;
    for (int i = 0; i < d.NReynolds; ++i)
        out << d.ReList[i];
    return out;
}

} // namespace

// One main window and its analysis module serve all tests. initTestCase sets them up once, and
// cleanup empties the project and restores the inputs after each test, so a test starts without
// foils or polars and adds its own. Most tests drive a dialog directly; the last ones go through
// the menu actions or the side panel.
class TestBatchDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void reListEdits_data();
    void reListEdits();
    void reListFullRefusesInsert();

    void sequentialRangeRun();
    void sequentialSweeps_data();
    void sequentialSweeps();
    void fixedAngleBatch();
    void foilListAndCurrentFoil();
    void onlyTheSameAnalysisSharesAPolar_data();
    void onlyTheSameAnalysisSharesAPolar();
    void badInputIsReported();
    void nothingToRunIsRefused_data();
    void nothingToRunIsRefused();
    void skipPolarAndCancel();
    void workerRunEqualsACallingThreadRun();
    void closingMidRunCancelsAndWaits();
    void engineWarningsReachTheDialogThread();
    void residualGraphBounds();

    void threadedPairsAndOrder_data();
    void threadedPairsAndOrder();
    void threadedEqualsSequential();
    void threadedRangeKinds();
    void threadedCancelAndClose();
    void commandsHandSettingsBack();
    void bothBatchesFromTheMenu();
    void batchEqualsSingleRun();

private:
    Foil *addFoil(int digits, const QString &name);
    // What the module sets on the dialogs it opens.
    void attach(BatchDlgBase &dlg);
    void giveLists(BatchDlgBase &dlg);
    void prepareSequential(BatchDlg &dlg);
    QString runSequential(double reMin, double reMax, double reDelta, double aMin, double aMax, double aDelta,
                          const std::function<void(BatchDlg &)> &setup = {});
    // Takes the settings and the cache during the tests and is removed with the fixture.
    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
    QXDirect *m_x = nullptr;
    XDirectInputs m_lists; // the Reynolds list a dialog edits in place
};

void TestBatchDlg::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Both redirections come before the first call of MainFrame::self(), so that whatever the
    // window reads or writes there while it is built already goes to the temporary directory.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.path()));
    m_frame = MainFrame::self();
    m_frame->resize(1200, 900);
    m_frame->show();
    m_frame->OnXDirect();
    m_x = m_frame->pXDirect;
    // A warning shown in a modal box would hold up an unattended run, so warnings are dropped
    // here. engineWarningsReachTheDialogThread puts in its own handler for a while.
    WarningSink::setHandler([](const QString &, const QString &, bool) {});
}

void TestBatchDlg::attach(BatchDlgBase &dlg)
{
    dlg.XDirect = m_x;
    dlg.OwnerFrame = m_frame;
}

// The module's Reynolds list as the module hands it to its dialogs, in a copy the fixture holds.
void TestBatchDlg::giveLists(BatchDlgBase &dlg)
{
    // Refilled on each call, so changes to the module's inputs have to be made before it, and two
    // dialogs open at once would work on the same lists.
    m_lists = m_x->inputs();
    dlg.ReList = m_lists.reList;
    dlg.MaList = m_lists.maList;
    dlg.NcList = m_lists.ncList;
    dlg.NReynolds = m_lists.nReynolds;
}

void TestBatchDlg::cleanup()
{
    m_frame->project.Clear();
    // The project has just been emptied, so the current foil, polar and operating point are
    // dropped as well; otherwise the window and the module would go into the next test holding
    // objects of the old project.
    MainFrame::self()->SetCurFoil(nullptr);
    m_x->SetCurPolar(nullptr);
    m_x->SetCurOpp(nullptr);
    m_x->EditInputs([&](XDirectInputs &v) {
        v.batchCurrentFoilOnly = true;
        v.batchStoreOpps = false;
        v.threadedCurrentFoilOnly = true;
    });
    // This setting is static and would carry the thread count of one test into the next. Likewise
    // the lists go back to their defaults after badInputIsReported has filled them with invalid
    // entries.
    BatchThreadDlg::TaskCountOverride = 0;
    m_x->SetDefaultLists();
}

Foil *TestBatchDlg::addFoil(int digits, const QString &name)
{
    // The foil goes into the project's own list. The pointer returned is for use during the test
    // and is not deleted there.
    Foil *foil = nacaFoil(digits, name);
    ProjectFixture::foils(m_frame->project).append(foil);
    return foil;
}

void TestBatchDlg::prepareSequential(BatchDlg &dlg)
{
    attach(dlg);
    // The current foil is taken over at this moment, so a test has to call SetCurFoil first.
    dlg.CurFoil = MainFrame::self()->CurFoil();
    giveLists(dlg);
    dlg.IterLim = 100;
}

// Runs one whole sequential batch and returns its output text. The ranges are set before
// InitDialog, which shows them in the edits; setup comes after it and can therefore work on the
// widgets. OnAnalyze returns only when the run has ended. The dialog is gone on return, so setup
// must not pass on pointers to it for later use.
QString TestBatchDlg::runSequential(double reMin, double reMax, double reDelta, double aMin, double aMax,
                                    double aDelta, const std::function<void(BatchDlg &)> &setup)
{
    BatchDlg dlg(m_frame);
    prepareSequential(dlg);
    dlg.ReMin = reMin;
    dlg.ReMax = reMax;
    dlg.ReDelta = reDelta;
    dlg.AlphaMin = aMin;
    dlg.AlphaMax = aMax;
    dlg.AlphaDelta = aDelta;
    dlg.InitDialog();
    if (setup)
        setup(dlg);
    dlg.show();
    dlg.OnAnalyze();
    return dlg.OutputText->toPlainText();
}

// ---- Reynolds number list ----

void TestBatchDlg::reListEdits_data()
{
    QTest::addColumn<QList<double>>("start");
    QTest::addColumn<QString>("action"); // "insert", "delete" or "edit", on row
    QTest::addColumn<int>("row");        // -1: no current row
    QTest::addColumn<QList<double>>("re");
    QTest::addColumn<QList<double>>("ncrit");
    const QList<double> two{40000, 60000}, three{40000, 60000, 80000};
    // Without a current row the new entry goes to the front with Re 100000 and NCrit 0, and stays
    // there unsorted.
    QTest::newRow("insert, no current row") << two << "insert" << -1 << QList<double>{100000, 40000, 60000}
                                            << QList<double>{0, 9, 9};
    // Before the first row the new value is half of it, 40000 / 2 = 20000, and the entry takes
    // over that row's NCrit.
    QTest::newRow("insert on row 0") << two << "insert" << 0 << QList<double>{20000, 40000, 60000}
                                     << QList<double>{9, 9, 9};
    // Between two rows the new value is their mean, (60000 + 80000) / 2 = 70000. The NCrit of 3 is
    // that of the current row, not of the one before it.
    QTest::newRow("insert on row 2") << three << "insert" << 2 << QList<double>{40000, 60000, 70000, 80000}
                                     << QList<double>{1, 2, 3, 3};
    QTest::newRow("insert into empty list") << QList<double>{} << "insert" << -1 << QList<double>{100000}
                                            << QList<double>{0};
    // The entry with NCrit 1 moves from 40000 to 70000 and thus behind the one with NCrit 2:
    // sorting has to move whole entries, not only the Reynolds numbers.
    QTest::newRow("edit row 0 to 70000 sorts") << three << "edit" << 0 << QList<double>{60000, 70000, 80000}
                                               << QList<double>{2, 1, 3};
    QTest::newRow("delete, no current row") << three << "delete" << -1 << three << QList<double>{1, 2, 3};
    QTest::newRow("delete last row") << three << "delete" << 2 << QList<double>{40000, 60000}
                                     << QList<double>{1, 2};
}

void TestBatchDlg::reListEdits()
{
    QFETCH(QList<double>, start);
    QFETCH(QString, action);
    QFETCH(int, row);
    QFETCH(QList<double>, re);
    QFETCH(QList<double>, ncrit);
    ReListDlg dlg;
    dlg.NReynolds = int(start.size());
    for (int i = 0; i < start.size(); ++i) {
        dlg.ReList[i] = start[i];
        dlg.MaList[i] = 0.1 * (i + 1);
        // NCrit tells the entries apart; two-entry lists carry 9 everywhere.
        dlg.NcList[i] = start.size() == 2 ? 9.0 : i + 1;
    }
    dlg.InitDialog();
    dlg.show();
    // The row is chosen without opening its editor, as a click on the row header would.
    const auto triggers = dlg.ReTable->editTriggers();
    dlg.ReTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // An invalid index clears the current row, which stands for a table nobody has clicked on.
    dlg.ReTable->setCurrentIndex(row >= 0 ? dlg.ReModel->index(row, 0) : QModelIndex());
    dlg.ReTable->setEditTriggers(triggers);
    if (action == "insert") {
        dlg.OnInsert(); // the new row is sorted only once its editor closes
    } else if (action == "delete") {
        dlg.OnDelete();
    } else {
        // Writing to the model and calling OnCellChanged takes the place of typing and closing the
        // editor; the second call is what sorts the list.
        dlg.ReModel->setData(dlg.ReModel->index(row, 0), 70000.0);
        dlg.OnCellChanged(nullptr);
    }
    QCOMPARE(reColumn(dlg), re);
    QList<double> nc;
    for (int i = 0; i < dlg.NReynolds; ++i)
        nc << dlg.NcList[i];
    QCOMPARE(nc, ncrit);
    QCOMPARE(dlg.ReModel->rowCount(), int(re.size()));

    // OK hands back what the table shows.
    dlg.OnOK();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // OK does not sort either: the insert without a current row still gives 100000, 40000, 60000
    // here.
    QCOMPARE(reColumn(dlg), re);
}

void TestBatchDlg::reListFullRefusesInsert()
{
    ReListDlg dlg;
    dlg.NReynolds = ReListDlg::Capacity;
    for (int i = 0; i < ReListDlg::Capacity; ++i)
        dlg.ReList[i] = 10000.0 * (i + 1);
    dlg.InitDialog();
    dlg.ReTable->setCurrentIndex(dlg.ReModel->index(5, 0));
    dlg.OnInsert();
    QCOMPARE(dlg.NReynolds, int(ReListDlg::Capacity));
    QCOMPARE(dlg.ReModel->rowCount(), int(ReListDlg::Capacity));
    // Entry 29 was filled with 10000 × 30. An insert that shifted the rows down before it noticed
    // the full list would have put 290000 here.
    QCOMPARE(dlg.ReList[29], 300000.0);

    // A count beyond the lists is cut down to what they hold.
    ReListDlg big;
    big.NReynolds = 1000;
    big.InitDialog();
    QCOMPARE(big.NReynolds, int(ReListDlg::Capacity));
}

// ---- sequential batch ----

void TestBatchDlg::sequentialRangeRun()
{
    MainFrame::self()->SetCurFoil(addFoil(12, "NACA 0012"));
    // Nothing is selected through the module in this test, so the foil is loaded into its solver
    // by hand in addition to being made current.
    QVERIFY(m_x->Solver()->LoadFoil(MainFrame::self()->CurFoil()));
    const QString out = runSequential(100000, 300000, 50000, 0, 4, 1);

    QStringList names;
    for (const Polar *p : m_frame->project.polars()) {
        names << p->polarName;
        QCOMPARE(p->foilName, QString("NACA 0012"));
        QCOMPARE(int(p->alpha.size()), 5);
    }
    // The names give the Reynolds number in millions with three decimals, so 150000 reads 0.150.
    // The range includes both ends: 100000 to 300000 in steps of 50000 makes five polars.
    QCOMPARE(names, (QStringList{"T1_Re0.100_M0.00_N9.0", "T1_Re0.150_M0.00_N9.0", "T1_Re0.200_M0.00_N9.0",
                                 "T1_Re0.250_M0.00_N9.0", "T1_Re0.300_M0.00_N9.0"}));
    QVERIFY(out.contains("Re=  100000   Ma=0.000   Nc= 9.00\n"));
    QVERIFY(out.contains("Alpha =     4.000   ...converged after"));
    QVERIFY(out.endsWith("Analysis completed"));
    QCOMPARE(int(m_frame->project.opps().size()), 0); // Store OpPoints is off

    const QString log = readLog();
    QVERIFY(log.startsWith("\n"));
    QVERIFY(log.contains("NACA 0012\n"));
    QVERIFY(log.contains("___________________________________\n\n"));
    QVERIFY(log.contains("Re=  300000   Ma=0.000   Nc= 9.00\n"));
    // Five polars with five angles each, all converged.
    QCOMPARE(log.count("...converged after"), 25);
}

void TestBatchDlg::sequentialSweeps_data()
{
    QTest::addColumn<bool>("alphaSpec");
    QTest::addColumn<bool>("fromZero");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("delta");
    QTest::addColumn<int>("pointsRun");
    QTest::addColumn<int>("pointsKept");
    QTest::newRow("alpha -10..-5 step 0.5") << true << false << -10.0 << -5.0 << 0.5 << 11 << 11;
    // From zero the range is run as two sweeps, 0 to 2 and 0 to −2, three points each. The angle 0
    // is computed twice but stored once, hence 6 run and 5 kept.
    QTest::newRow("alpha -2..2 from zero") << true << true << -2.0 << 2.0 << 1.0 << 6 << 5;
    // The step is given without a sign; its direction follows from the two ends, here 4, 2, 0.
    QTest::newRow("alpha 4..0 descending") << true << false << 4.0 << 0.0 << 2.0 << 3 << 3;
    // A zero step must neither loop for ever nor compute the first point. The polar is still
    // created, and stays empty.
    QTest::newRow("alpha zero step") << true << false << 0.0 << 2.0 << 0.0 << 0 << 0;
    // Adding 0.1 three times to −0.3 gives about 2.8e-17 instead of 0, so an end test without
    // tolerance would lose the fourth point.
    QTest::newRow("cl -0.3..0 step 0.1") << false << false << -0.3 << 0.0 << 0.1 << 4 << 4;
    // With "From Zero" in effect there would be four points, as 0 would be run twice. For lift
    // coefficients the setting is ignored and the range is run once.
    QTest::newRow("cl from zero has no effect") << false << true << -0.4 << 0.4 << 0.4 << 3 << 3;
}

void TestBatchDlg::sequentialSweeps()
{
    QFETCH(bool, alphaSpec);
    QFETCH(bool, fromZero);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, delta);
    QFETCH(int, pointsRun);
    QFETCH(int, pointsKept);
    // Cambered: a symmetric foil has no lift to iterate towards at Cl = 0.
    MainFrame::self()->SetCurFoil(addFoil(2412, "NACA 2412"));
    QVERIFY(m_x->Solver()->LoadFoil(MainFrame::self()->CurFoil()));
    // The lift range goes in before the radio button is checked, so that the switch to Cl finds
    // it. The alpha range was passed to runSequential with the same numbers.
    const QString out = runSequential(200000, 200000, 50000, min, max, delta, [&](BatchDlg &d) {
        d.ClMin = min;
        d.ClMax = max;
        d.ClDelta = delta;
        (alphaSpec ? d.AlphaRadio : d.ClRadio)->setChecked(true);
        d.FromZeroCheck->setChecked(fromZero);
    });
    // The output names each point attempted, while the polar holds those that were stored, so the
    // two counts are checked apart.
    QCOMPARE(out.count(alphaSpec ? "Alpha =" : "Cl ="), pointsRun);
    QCOMPARE(int(m_frame->project.polars().size()), 1);
    QVERIFY2(int(m_frame->project.polars()[0]->alpha.size()) == pointsKept, qPrintable(out));
}

void TestBatchDlg::fixedAngleBatch()
{
    MainFrame::self()->SetCurFoil(addFoil(12, "NACA 0012"));
    QVERIFY(m_x->Solver()->LoadFoil(MainFrame::self()->CurFoil()));
    // Angles from 2 down to 0: three polars, each over Re 100000..200000.
    const QString out = runSequential(100000, 200000, 100000, 0, 1, 1, [](BatchDlg &d) {
        // setChecked does not emit clicked, so the test calls OnPolarType itself. It has to come
        // before the edits are filled, because the batch now runs over angles and the sweep over
        // Reynolds numbers.
        d.TypeRadio[3]->setChecked(true);
        d.OnPolarType();
        QCOMPARE(d.BatchLabel->text(), QString("Alpha ="));
        QCOMPARE(d.SpecLabel->text(), QString("Reynolds ="));
        QVERIFY(!d.AlphaRadio->isEnabled());
        d.BatchMinEdit->SetValue(2.0);
        d.BatchMaxEdit->SetValue(0.0);
        d.BatchDeltaEdit->SetValue(1.0);
        d.SpecMinEdit->SetValue(100000.0);
        d.SpecMaxEdit->SetValue(200000.0);
        d.SpecDeltaEdit->SetValue(100000.0);
    });
    QStringList names;
    for (const Polar *p : m_frame->project.polars()) {
        names << p->polarName;
        // The sweep's values are in the re column; the polar's own Reynolds number is just the
        // start of the sweep.
        QCOMPARE(p->reynolds, 100000.0);
        QCOMPARE(int(p->re.size()), 2);
    }
    // Sorting makes the check independent of the order in which the project keeps its polars. The
    // order of the run itself, downwards from 2, is read from the output text.
    names.sort();
    QCOMPARE(names, (QStringList{"T4_Al 0.00_M0.00_N9.0", "T4_Al 1.00_M0.00_N9.0", "T4_Al 2.00_M0.00_N9.0"}));
    QVERIFY(out.indexOf("Alpha = 2.00") < out.indexOf("Alpha = 0.00"));
}

void TestBatchDlg::foilListAndCurrentFoil()
{
    Foil *f0012 = addFoil(12, "NACA 0012");
    Foil *f2412 = addFoil(2412, "NACA 2412");
    Foil *f0009 = addFoil(9, "NACA 0009");
    MainFrame::self()->SetCurFoil(f0009);
    QVERIFY(m_x->Solver()->LoadFoil(f0009));

    BatchDlg dlg(m_frame);
    prepareSequential(dlg);
    dlg.ReMin = 100000;
    dlg.ReMax = 200000;
    dlg.ReDelta = 100000;
    dlg.AlphaMin = 0;
    dlg.AlphaMax = 2;
    dlg.AlphaDelta = 1;
    dlg.CurrentFoilOnly = false;
    dlg.InitDialog();
    dlg.FoilNames = QStringList{"NACA 0012", "gone", "NACA 2412"};
    dlg.show();
    dlg.OnAnalyze();
    const QString out = dlg.OutputText->toPlainText();
    QVERIFY(out.contains("Analyzing NACA 0012\n"));
    QVERIFY(out.contains("Analyzing NACA 2412\n"));
    QVERIFY(out.contains("The foil gone is no longer in the project: skipped"));
    QVERIFY(readLog().contains("The foil gone is no longer in the project: skipped"));
    // Two foils at two Reynolds numbers each. The missing foil in the middle of the list does not
    // stop the run for the one after it.
    QCOMPARE(int(m_frame->project.polars().size()), 4);
    // The module's solver holds its current foil again.
    QCOMPARE(m_x->Solver()->foilName, QString("NACA 0009"));

    // "Current foil only" in the same dialog analyses the current foil, not the list's last.
    dlg.CurrentFoilRadio->setChecked(true);
    dlg.OnFoilSelectionType();
    dlg.OnAnalyze();
    int of0009 = 0;
    for (const Polar *p : m_frame->project.polars())
        of0009 += p->foilName == "NACA 0009";
    // The four earlier polars are still in the project, so only those of this foil are counted,
    // one for each of the two Reynolds numbers.
    QCOMPARE(of0009, 2);
    Q_UNUSED(f0012);
    Q_UNUSED(f2412);
}

void TestBatchDlg::onlyTheSameAnalysisSharesAPolar_data()
{
    QTest::addColumn<bool>("threaded");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("ncrit");
    QTest::addColumn<double>("xTop");
    QTest::addColumn<double>("xBot");
    QTest::addColumn<bool>("shared");
    // The stored polar: Re 300 000, NCrit 9, trips 0.10 / 0.10, named T1_Re0.300_M0.00_N9.0.
    for (bool threaded : {false, true}) {
        const char *kind = threaded ? "threaded, " : "sequential, ";
        // newRow copies the name, so the temporary byte array may go at the end of the statement.
        auto row = [&](const char *name) -> QTestData & { return QTest::newRow((QByteArray(kind) + name).constData()); };
        row("same analysis") << threaded << 300000.0 << 9.0 << 0.1 << 0.1 << true;
        row("free transition") << threaded << 300000.0 << 9.0 << 1.0 << 1.0 << false;
        row("other bottom trip") << threaded << 300000.0 << 9.0 << 0.1 << 0.2 << false;
        // 300400 is 0.3004 million and rounds to 0.300, as 9.04 rounds to 9.0 in the next row.
        // Both analyses would get the stored polar's name, so the name alone cannot decide whether
        // they share it.
        row("Re within the name's rounding") << threaded << 300400.0 << 9.0 << 0.1 << 0.1 << false;
        row("NCrit within the name's rounding") << threaded << 300000.0 << 9.04 << 0.1 << 0.1 << false;
    }
}

void TestBatchDlg::onlyTheSameAnalysisSharesAPolar()
{
    QFETCH(bool, threaded);
    QFETCH(double, re);
    QFETCH(double, ncrit);
    QFETCH(double, xTop);
    QFETCH(double, xBot);
    QFETCH(bool, shared);
    Foil *foil = addFoil(12, "NACA 0012");
    MainFrame::self()->SetCurFoil(foil);
    QVERIFY(m_x->Solver()->LoadFoil(foil));
    auto *existing = new Polar;
    PolarConditions::DefineBatchPolar(*existing, "NACA 0012", 0, 300000, 0, 9, 0.1, 0.1);
    // One point at 5 degrees, outside the range that is run. Joined with the points at 0 and 1 it
    // makes three, which is how the shared case is told from a new polar with two.
    existing->InsertResult(5, 0.02, 0.01, 0.5, 0, 0.1, 0.1, 0, 0, 300000, 0);
    ProjectFixture::polars(m_frame->project).append(existing);
    const Polar before = *existing;
    // Marks the project as saved, so that the check after the run can see the batch mark it as
    // changed.
    m_frame->SetSaveState(true);

    auto setUp = [&](auto &d) {
        d.CurFoil = foil;
        d.ReMin = d.ReMax = re;
        d.ReDelta = 1;
        d.AlphaMin = 0;
        d.AlphaMax = 1;
        d.AlphaDelta = 1;
        d.InitDialog();
        // The conditions are typed into the edits after InitDialog, as a user would do it, so the
        // run has to read them from there.
        d.NCritEdit->SetValue(ncrit);
        d.XTopEdit->SetValue(xTop);
        d.XBotEdit->SetValue(xBot);
    };
    QString out;
    if (threaded) {
        BatchThreadDlg dlg(m_frame);
        attach(dlg);
        setUp(dlg);
        dlg.OnAnalyze();
        // The multi-threaded OnAnalyze returns while its tasks still run. This macro keeps the
        // event loop going until they have ended, which the dialog needs to receive their results.
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.IsRunning(), 120000);
        out = dlg.OutputText->toPlainText();
    } else {
        BatchDlg dlg(m_frame);
        prepareSequential(dlg);
        setUp(dlg);
        dlg.show();
        dlg.OnAnalyze();
        out = dlg.OutputText->toPlainText();
    }
    QVERIFY2(out.contains("completed"), qPrintable(out));
    // Points that went into the stored polar are a change too, however the dialog is closed.
    QVERIFY(!m_frame->saved);

    QCOMPARE(int(m_frame->project.polars().size()), shared ? 1 : 2);
    Polar *ran = nullptr;
    for (Polar *p : m_frame->project.polars())
        if (p != existing || shared)
            ran = p;
    QVERIFY(ran);
    // The points went to a polar of the analysis as typed.
    QCOMPARE(ran->reynolds, re);
    QCOMPARE(ran->nCrit, ncrit);
    QCOMPARE(ran->xtrForcedTop, xTop);
    QCOMPARE(ran->xtrForcedBottom, xBot);
    QCOMPARE(int(ran->alpha.size()), shared ? 3 : 2);
    for (int i = 0; i < ran->alpha.size(); ++i)
        QVERIFY(ran->xtr1[i] <= xTop + 1e-9 && ran->xtr2[i] <= xBot + 1e-9);
    if (!shared) {
        // The namesake stays as it was, and the new polar's name tells them apart.
        QVERIFY(PolarConditions::SameDefinition(*existing, before));
        QCOMPARE(existing->alpha, before.alpha);
        QCOMPARE(existing->polarName, before.polarName);
        QVERIFY(ran->polarName != existing->polarName);
    }
}

void TestBatchDlg::badInputIsReported()
{
    MainFrame::self()->SetCurFoil(addFoil(12, "NACA 0012"));
    QVERIFY(m_x->Solver()->LoadFoil(MainFrame::self()->CurFoil()));
    m_x->EditInputs([&](XDirectInputs &v) { v.nReynolds = 4; });
    // Each entry is wrong in one value only: a negative Reynolds number, a NaN one, a negative
    // Mach number and a negative NCrit. A missing check on any of them would lower the number of
    // skips.
    const double values[4][3] = {{-1000, 0, 9}, {std::nan(""), 0, 9}, {200000, -0.2, 9}, {200000, 0, -3}};
    for (int i = 0; i < 4; ++i) {
        m_x->EditInputs([&](XDirectInputs &v) {
            v.reList[i] = values[i][0];
            v.maList[i] = values[i][1];
            v.ncList[i] = values[i][2];
        });
    }
    const QString out = runSequential(0, 0, 0, 0, 1, 1, [](BatchDlg &d) {
        d.ReListRadio->setChecked(true);
        d.OnRange();
    });
    QCOMPARE(out.count("Skipped: "), 4);
    QCOMPARE(int(m_frame->project.polars().size()), 0);
    // Nothing was computed, and the closing line says so and why.
    QVERIFY2(out.endsWith("Analysis completed: no point computed, every polar was skipped (invalid conditions)"),
             qPrintable(out.right(120)));

    // The multi-threaded batch refuses them the same way.
    BatchThreadDlg mt(m_frame);
    attach(mt);
    mt.CurFoil = MainFrame::self()->CurFoil();
    giveLists(mt);
    mt.FromList = true;
    mt.InitDialog();
    mt.OnAnalyze();
    QTRY_VERIFY_WITH_TIMEOUT(!mt.IsRunning(), 120000);
    const QString mtOut = mt.OutputText->toPlainText();
    QCOMPARE(mtOut.count("skipped, "), 4);
    // Invalid entries are dropped while the pairs are collected, so no task is given one, and the
    // run still ends with its usual closing line.
    QVERIFY(mtOut.contains("Found 0 foil/polar pairs to analyze\n"));
    QVERIFY(mtOut.endsWith("\n_____Analysis completed_____\n"));
    QCOMPARE(int(m_frame->project.polars().size()), 0);

    // Iteration limit 0: every point unconverged after 0 iterations, nothing stored.
    m_x->EditInputs([&](XDirectInputs &v) { v.nReynolds = 0; });
    const QString zero = runSequential(100000, 100000, 1, 0, 1, 1, [](BatchDlg &d) { d.IterLim = 0; });
    QCOMPARE(zero.count("...unconverged after 0 iterations"), 2);
    // The polar exists, since its conditions were valid, but unconverged points are not stored in
    // it.
    QCOMPARE(int(m_frame->project.polars()[0]->alpha.size()), 0);
}

void TestBatchDlg::nothingToRunIsRefused_data()
{
    QTest::addColumn<bool>("threaded");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("message");
    const QString empty = "The Reynolds number list is empty: there is nothing to analyse.\n"
                          "Add entries with \"Edit List\", or choose \"Range\".";
    const QString ncrit = "NCrit must be greater than 0 and at most 20.";
    for (bool threaded : {false, true}) {
        const char *kind = threaded ? "threaded" : "sequential";
        QTest::addRow("%s, empty list", kind) << threaded << "list" << empty;
        QTest::addRow("%s, NCrit 50", kind) << threaded << "ncrit 50" << ncrit;
        QTest::addRow("%s, NCrit 0", kind) << threaded << "ncrit 0" << ncrit;
    }
}

void TestBatchDlg::nothingToRunIsRefused()
{
    QFETCH(bool, threaded);
    QFETCH(QString, setting);
    QFETCH(QString, message);
    MainFrame::self()->SetCurFoil(addFoil(12, "NACA 0012"));
    QVERIFY(m_x->Solver()->LoadFoil(MainFrame::self()->CurFoil()));
    // Comes before check is called, since giveLists copies the inputs as they stand. The two
    // entries in the NCrit rows keep an empty list from being the reason for the refusal.
    m_x->EditInputs([&](XDirectInputs &v) { v.nReynolds = setting == "list" ? 0 : 2; });
    const auto check = [&](auto &dlg) {
        attach(dlg);
        dlg.CurFoil = MainFrame::self()->CurFoil();
        giveLists(dlg);
        dlg.ReMin = dlg.ReMax = 200000;
        dlg.ReDelta = 100000;
        dlg.InitDialog();
        if (setting == "list") {
            dlg.ReListRadio->setChecked(true);
            dlg.OnRange();
        } else {
            dlg.NCritEdit->SetValue(setting == "ncrit 50" ? 50.0 : 0.0);
        }
        dlg.show();
        // The answer is set up before the click, because the message box is modal and the click
        // does not return until it is closed.
        auto box = answerNextMessageBox(QMessageBox::Ok, &dlg);
        QTest::mouseClick(dlg.AnalyzeButton, Qt::LeftButton);
        QTRY_VERIFY(box->seen);
        QCOMPARE(box->text, message);
        QVERIFY(!dlg.IsRunning());
        const QString out = dlg.OutputText->toPlainText();
        // The refusal also appears in the output, but without a closing line that would suggest a
        // run had taken place.
        QVERIFY2(!out.contains("Analysis completed") && out.contains(message), qPrintable(out));
        QCOMPARE(int(m_frame->project.polars().size()), 0);
        QCOMPARE(dlg.AnalyzeButton->text(), QString("Analyze"));
        dlg.grab().save(QDir::temp().filePath(QString("plumo_batch_refused_%1.png").arg(threaded)));
    };
    if (threaded) {
        BatchThreadDlg dlg(m_frame);
        check(dlg);
    } else {
        BatchDlg dlg(m_frame);
        check(dlg);
    }
}

void TestBatchDlg::skipPolarAndCancel()
{
    MainFrame::self()->SetCurFoil(addFoil(12, "NACA 0012"));
    QVERIFY(m_x->Solver()->LoadFoil(MainFrame::self()->CurFoil()));
    {
        // Skip Polar during the first polar's first sweep also skips its second sweep.
        BatchDlg *seen = nullptr;
        const QString out = runSequential(100000, 200000, 100000, -3, 3, 1, [&](BatchDlg &d) {
            seen = &d;
            d.FromZeroCheck->setChecked(true);
            whenDuringRun(d.Feedback, [&d]() { return d.Iterations > 0 || d.OutputText->toPlainText().contains("Alpha"); },
                          [&d]() { d.SkipPolarButton->click(); });
        });
        QVERIFY(out.contains("...skipped after"));
        QVERIFY(out.endsWith("Analysis completed")); // the second polar was computed
        const QList<Polar *> &polars = m_frame->project.polars();
        QCOMPARE(int(polars.size()), 2);
        // Depending on when the skip takes effect, the point in progress may still be stored, so
        // one point is allowed; the seven of the second polar, −3 to 3, must be complete.
        QVERIFY(polars[0]->alpha.size() <= 1);
        QCOMPARE(int(polars[1]->alpha.size()), 7);
    }
    {
        // The only polar skipped before any point was done: nothing computed, on request.
        const QString out = runSequential(100000, 100000, 100000, -3, 3, 1, [](BatchDlg &d) {
            whenDuringRun(d.Feedback, [&d]() { return d.OutputText->toPlainText().contains("Alpha"); },
                          [&d]() { d.SkipPolarButton->click(); });
        });
        QVERIFY2(out.endsWith("Analysis completed: no point computed, every polar was skipped (skipped on request)"),
                 qPrintable(out.right(120)));
    }
    {
        // Cancel: no further point, and the run says it was interrupted.
        const QString out = runSequential(300000, 500000, 100000, 0, 6, 1, [](BatchDlg &d) {
            whenDuringRun(d.Feedback, [&d]() { return d.OutputText->toPlainText().count("converged after") >= 2; },
                          [&d]() { d.AnalyzeButton->click(); });
        });
        QVERIFY(out.endsWith("Analysis interrupted"));
        // The cancel comes in the first polar, so the last of the three must not even have been
        // announced.
        QVERIFY(!out.contains("Re=  500000"));
        QVERIFY(readLog().contains("Analysis interrupted"));
        // The dialog of the run is already destroyed here, so a pointer left in the solver would
        // refer to something that no longer exists.
        QVERIFY(!m_x->Solver()->feedback); // the solver keeps no run's flag
    }
}

// The sweeps run on a worker thread: a timer of this thread fires while the run waits inside a
// step, and the polar holds what the same sweeps give when run here.
void TestBatchDlg::workerRunEqualsACallingThreadRun()
{
    Foil *foil = addFoil(2412, "NACA 2412");
    MainFrame::self()->SetCurFoil(foil);
    QVERIFY(m_x->Solver()->LoadFoil(foil));

    Polar reference;
    // This reference has to match the batch run below in each setting: foil, Reynolds number
    // 200000, NCrit 9, free transition, range −2 to 3 from zero, and the limit of 100 iterations
    // that prepareSequential sets. A change on one side has to be made on the other too.
    PolarConditions::DefineBatchPolar(reference, foil->name, 0, 200000, 0, 9, 1, 1);
    {
        auto xf = std::make_unique<XFoil>();
        xf->vAccel = m_x->Solver()->vAccel;
        QVERIFY(xf->LoadFoil(foil));
        FoilAnalysisRunner runner(*xf);
        // As in the batch, only converged points are stored. They are read straight from the
        // solver, which still holds the solution when the callback runs.
        runner.onPoint = [&](const FoilPointResult &r) {
            if (r.converged)
                BatchPoint::FromSolver(*xf).AddTo(reference);
            return true;
        };
        BatchSettings settings;
        settings.fromZero = true;
        settings.initBL = true;
        settings.autoInitBL = m_x->RestartsBoundaryLayers();
        settings.iterLim = 100;
        settings.alphaMin = -2;
        settings.alphaMax = 3;
        settings.alphaDelta = 1;
        QVERIFY(BatchAnalysis::RunPolar(runner, reference, settings));
    }
    // The angles −2 to 3, with the 0 that both sweeps compute stored once.
    QCOMPARE(int(reference.alpha.size()), 6);

    // Shared between the two threads while the run goes on: the timer sets ticked and the worker
    // reads it, the other two go the opposite way.
    std::atomic<bool> ticked{false}, stepsElsewhere{true};
    std::atomic<int> steps{0};
    QThread *const here = QThread::currentThread();
    const QString out = runSequential(200000, 200000, 100000, -2, 3, 1, [&](BatchDlg &d) {
        d.FromZeroCheck->setChecked(true);
        d.Feedback.progressObserver = [&](double) {
            stepsElsewhere = stepsElsewhere && QThread::currentThread() != here;
            // The first step holds the worker until the timer has fired, for 2000 × 5 ms = 10 s at
            // most. If the dialog's thread did not process events during the run, the wait would
            // end without a tick and the check below would fail instead of hanging.
            if (steps++ == 0)
                for (int i = 0; i < 2000 && !ticked; ++i)
                    QThread::msleep(5);
        };
        // Queued before OnAnalyze is called, so it can fire only once this thread gets back to
        // handling events, which has to happen within the run.
        QTimer::singleShot(0, &d, [&]() { ticked = true; });
    });
    QVERIFY(ticked);
    QVERIFY(steps > 6);
    QVERIFY(stepsElsewhere);
    QVERIFY(out.endsWith("Analysis completed"));
    QCOMPARE(int(m_frame->project.polars().size()), 1);
    QVERIFY(columns(*m_frame->project.polars()[0]) == columns(reference));
}

// Closing the window mid-run, by its frame or by Escape, cancels the run; the window stays until
// the run has ended, and closes afterwards.
void TestBatchDlg::closingMidRunCancelsAndWaits()
{
    MainFrame::self()->SetCurFoil(addFoil(12, "NACA 0012"));
    QVERIFY(m_x->Solver()->LoadFoil(MainFrame::self()->CurFoil()));
    for (const bool escape : {false, true}) {
        while (!m_frame->project.polars().isEmpty()) m_frame->project.DeletePolar(m_frame->project.polars().first());
        BatchDlg dlg(m_frame);
        prepareSequential(dlg);
        dlg.ReMin = 100000;
        dlg.ReMax = 300000;
        dlg.ReDelta = 100000;
        dlg.AlphaMin = 0;
        dlg.AlphaMax = 6;
        dlg.AlphaDelta = 1;
        dlg.InitDialog();
        dlg.show();
        // Each flag starts with the value the checks reject, so the test also fails if the action
        // is never called during the run.
        bool closed = true, visible = false, cancelled = false;
        whenDuringRun(dlg.Feedback, [&]() { return dlg.OutputText->toPlainText().count("converged after") >= 1; },
                      [&]() {
                          if (escape)
                              QTest::keyClick(&dlg, Qt::Key_Escape);
                          else
                              closed = dlg.close();
                          // A key click returns nothing, so for Escape the visibility of the
                          // window tells whether it closed; close() itself reports false when the
                          // window refuses.
                          if (escape)
                              closed = !dlg.isVisible();
                          visible = dlg.isVisible();
                          cancelled = dlg.Feedback.isCanceled();
                      });
        dlg.OnAnalyze();
        QVERIFY(!closed);
        QVERIFY(visible);
        QVERIFY(cancelled);
        const QString out = dlg.OutputText->toPlainText();
        QVERIFY(out.endsWith("Analysis interrupted"));
        // The cancel falls into the first of three Reynolds numbers, so just one polar may exist.
        // The polars are deleted at the top of the loop for this count to hold in the second pass.
        QVERIFY(!out.contains("Re=  200000"));
        QCOMPARE(int(m_frame->project.polars().size()), 1);
        QVERIFY(!m_x->Solver()->feedback);
        QVERIFY(!dlg.IsRunning());
        QCOMPARE(dlg.AnalyzeButton->text(), QString("Analyze"));
        // Once the run has ended the window closes.
        QVERIFY(dlg.close());
        QVERIFY(!dlg.isVisible());
    }
}

// A warning the engine raises during the sweeps reaches the program's handler on the dialog's
// thread, where the program shows it in a box, as when the sweeps ran on that thread.
void TestBatchDlg::engineWarningsReachTheDialogThread()
{
    MainFrame::self()->SetCurFoil(addFoil(12, "NACA 0012"));
    QVERIFY(m_x->Solver()->LoadFoil(MainFrame::self()->CurFoil()));
    int warnings = 0;
    bool onDialogThread = true;
    QThread *const here = QThread::currentThread();
    // The counters are plain variables captured by reference: the handler is expected on this
    // thread, and the thread comparison inside it is what checks that.
    const auto previous = WarningSink::setHandler([&](const QString &, const QString &, bool guiThread) {
        ++warnings;
        onDialogThread = onDialogThread && guiThread && QThread::currentThread() == here;
    });
    // Supersonic at the nose at these angles: the compressibility fails.
    runSequential(1000000, 1000000, 100000, 10, 11, 1, [](BatchDlg &d) { d.MachEdit->SetValue(0.7); });
    // The handler goes back before the checks, because a failed QVERIFY returns at once and would
    // leave a handler that refers to local variables of this function.
    WarningSink::setHandler(previous);
    QVERIFY(warnings > 0);
    QVERIFY(onDialogThread);
}

void TestBatchDlg::residualGraphBounds()
{
    MainFrame::self()->SetCurFoil(addFoil(12, "NACA 0012"));
    BatchDlg dlg(m_frame);
    prepareSequential(dlg);
    // The limits 0 and 5 could give an axis step below 1, and the large one an axis far longer
    // than a curve can hold.
    for (int limit : {0, 5, 100000000}) {
        dlg.IterLim = limit;
        dlg.ResetCurves();
        QVERIFY(dlg.ResidualGraph.GetXUnit() >= 1.0);
        QVERIFY(dlg.ResidualGraph.GetXMax() <= CCurve::MaxPoints);
    }
    // Runs 50 iterations past the curve's capacity; the extra points have to be dropped and not
    // written behind its arrays.
    for (int i = 1; i <= CCurve::MaxPoints + 50; ++i)
        dlg.UpdateGraph(i);
    QCOMPARE(dlg.ResidualGraph.GetCurve(0)->GetCount(), int(CCurve::MaxPoints));
}

// ---- multi-threaded batch ----

void TestBatchDlg::threadedPairsAndOrder_data()
{
    QTest::addColumn<bool>("fromList");
    QTest::addColumn<int>("foils");
    QTest::addColumn<int>("pairs");
    QTest::addColumn<QStringList>("firstStarted");
    // Six Reynolds numbers for one foil. The highest starts first, so the names are expected in
    // falling order.
    QTest::newRow("defaults") << false << 1 << 6
                              << QStringList{"A / T1_Re0.150_M0.00_N9.0", "A / T1_Re0.140_M0.00_N9.0",
                                             "A / T1_Re0.130_M0.00_N9.0"};
    // Two foils with twelve list entries each. The last foil and its highest Reynolds number come
    // first, and all of B starts before A. The names given are samples from that order, not
    // neighbours.
    QTest::newRow("two foils, default list") << true << 2 << 24
                                             << QStringList{"B / T1_Re3.000_M0.00_N9.0",
                                                            "B / T1_Re1.000_M0.00_N9.0",
                                                            "A / T1_Re3.000_M0.00_N9.0",
                                                            "A / T1_Re0.040_M0.00_N9.0"};
}

void TestBatchDlg::threadedPairsAndOrder()
{
    QFETCH(bool, fromList);
    QFETCH(int, foils);
    QFETCH(int, pairs);
    QFETCH(QStringList, firstStarted);
    MainFrame::self()->SetCurFoil(addFoil(12, "A"));
    addFoil(9, "B");
    BatchThreadDlg::TaskCountOverride = 1; // one task: the start order is the dispatch order
    BatchThreadDlg dlg(m_frame);
    attach(dlg);
    dlg.CurrentFoilOnly = foils == 1;
    dlg.CurFoil = MainFrame::self()->CurFoil();
    giveLists(dlg);
    dlg.ReMin = m_x->inputs().reynoldsMin;
    dlg.ReMax = m_x->inputs().reynoldsMax;
    dlg.ReDelta = m_x->inputs().reynolsDelta;
    dlg.FromList = fromList;
    dlg.AlphaMin = dlg.AlphaMax = 0.0; // one point per pair
    dlg.InitDialog();
    dlg.FoilNames = QStringList{"A", "B"};
    dlg.show();
    dlg.OnAnalyze();
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.IsRunning(), 120000);
    const QString out = dlg.OutputText->toPlainText();
    QVERIFY(out.startsWith("Launching multi-threaded batch analysis\n\n"));
    QVERIFY(out.contains(QString("Found %1 foil/polar pairs to analyze\n").arg(pairs)));
    QVERIFY(out.contains("Using 1 threads\n\n"));
    QCOMPARE(out.count("Starting "), pairs);
    QCOMPARE(out.count("   ...Finished "), pairs);
    int from = 0;
    // Each search starts where the last name was found, so the loop checks the order and lets
    // other pairs lie in between. A missing name gives −1 and fails.
    for (const QString &s : firstStarted) {
        const int at = out.indexOf("Starting " + s + "\n", from);
        QVERIFY2(at > 0, qPrintable(s));
        from = at;
    }
    QVERIFY(out.endsWith("\n_____Analysis completed_____\n"));
    // The log is the header followed by the output.
    const QString log = readLog();
    QVERIFY(log.endsWith(out));
}

void TestBatchDlg::threadedRangeKinds()
{
    // The multi-threaded dialog shows its range with one decimal; lift coefficients read "CL"
    // and leave "From Zero" unchecked and off.
    BatchThreadDlg dlg(m_frame);
    attach(dlg);
    dlg.AlphaMin = -2.0;
    dlg.AlphaMax = 10.5;
    dlg.AlphaDelta = 0.5;
    dlg.FromZero = true;
    dlg.InitDialog();
    QCOMPARE(dlg.SpecLabel->text(), QString("Alpha"));
    QCOMPARE(dlg.SpecMaxEdit->text(), QString("10.5"));
    QVERIFY(dlg.FromZeroCheck->isEnabled());
    dlg.ClRadio->setChecked(true);
    QCOMPARE(dlg.SpecLabel->text(), QString("CL"));
    QVERIFY(!dlg.FromZero);
    QVERIFY(!dlg.FromZeroCheck->isChecked());
    QVERIFY(!dlg.FromZeroCheck->isEnabled());
    dlg.AlphaRadio->setChecked(true);
    QCOMPARE(dlg.SpecLabel->text(), QString("Alpha"));
    // The alpha range survives the change to CL and back: each variable keeps its own range, and
    // the edits show the one in use.
    QCOMPARE(dlg.SpecMinEdit->text(), QString("-2.0"));
    // The argument is a Qt::CheckState: 0 is unchecked and 2 is checked.
    dlg.OnInitBL(0);
    QVERIFY(!dlg.InitBL);
    dlg.OnInitBL(2);
    QVERIFY(dlg.InitBL);
}

void TestBatchDlg::threadedEqualsSequential()
{
    Foil *f0012 = addFoil(12, "NACA 0012");
    addFoil(2412, "NACA 2412");
    MainFrame::self()->SetCurFoil(f0012);
    QVERIFY(m_x->Solver()->LoadFoil(f0012));
    // The reference: the sequential batch over both foils.
    runSequential(100000, 300000, 100000, -1, 3, 1, [](BatchDlg &d) {
        d.FoilListRadio->setChecked(true);
        d.OnFoilSelectionType();
        d.FoilNames = QStringList{"NACA 0012", "NACA 2412"};
    });
    // The key needs the foil's name, as polars of both foils have the same names. The columns are
    // copied because the polars themselves are deleted before each threaded run.
    std::map<QString, Columns> reference;
    for (const Polar *p : m_frame->project.polars())
        reference[p->foilName + "/" + p->polarName] = columns(*p);
    QCOMPARE(int(reference.size()), 6);

    // From a single task up to more tasks than some machines have cores, the distribution of the
    // pairs changes while the results must not. That works only if a pair starts from fresh layers
    // and takes nothing over from the pair its task ran before.
    for (int tasks : {1, 2, 4, 8, QThread::idealThreadCount()}) {
        while (!m_frame->project.polars().isEmpty()) m_frame->project.DeletePolar(m_frame->project.polars().first());
        BatchThreadDlg::TaskCountOverride = tasks;
        BatchThreadDlg dlg(m_frame);
        attach(dlg);
        dlg.CurrentFoilOnly = false;
        dlg.CurFoil = f0012;
        dlg.ReMin = 100000;
        dlg.ReMax = 300000;
        dlg.ReDelta = 100000;
        dlg.AlphaMin = -1;
        dlg.AlphaMax = 3;
        dlg.AlphaDelta = 1;
        dlg.InitDialog();
        dlg.UpdatePolarViewCheck->setChecked(true); // the view is rebuilt while tasks run
        dlg.FoilNames = QStringList{"NACA 0012", "NACA 2412"};
        dlg.OnAnalyze();
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.IsRunning(), 120000);
        QVERIFY(dlg.OutputText->toPlainText().endsWith("\n_____Analysis completed_____\n"));
        QCOMPARE(int(m_frame->project.polars().size()), 6);
        for (const Polar *p : m_frame->project.polars()) {
            // Tasks may finish in any order, so a polar is looked up by its key and not by its
            // place in the project.
            const auto it = reference.find(p->foilName + "/" + p->polarName);
            QVERIFY(it != reference.end());
            QVERIFY2(columns(*p) == it->second, qPrintable(QString("%1 tasks, %2").arg(tasks).arg(p->polarName)));
        }
    }
}

void TestBatchDlg::threadedCancelAndClose()
{
    MainFrame::self()->SetCurFoil(addFoil(12, "NACA 0012"));
    BatchThreadDlg::TaskCountOverride = 2;
    {
        BatchThreadDlg dlg(m_frame);
        attach(dlg);
        dlg.CurFoil = MainFrame::self()->CurFoil();
        dlg.ReMin = 100000;
        dlg.ReMax = 1000000;
        dlg.ReDelta = 100000;
        dlg.AlphaMin = -4;
        dlg.AlphaMax = 12;
        dlg.AlphaDelta = 0.5;
        dlg.InitDialog();
        dlg.show();
        dlg.OnAnalyze();
        // Two "Starting" lines mean that both tasks are at work, so the cancel meets running
        // sweeps and not an empty queue.
        QTRY_VERIFY_WITH_TIMEOUT(dlg.OutputText->toPlainText().count("Starting ") >= 2, 120000);
        dlg.AnalyzeButton->click(); // reads "Cancel" during the run
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.IsRunning(), 10000);
        const QString out = dlg.OutputText->toPlainText();
        QVERIFY(out.endsWith("\n_____Analysis cancelled_____\n"));
        // There are ten pairs. Fewer than ten started shows that the cancel also drops those that
        // were still waiting.
        QVERIFY(out.count("Starting ") < 10);
        QCOMPARE(dlg.AnalyzeButton->text(), QString("Analyze"));

        // The next run starts from a fresh list of pairs.
        dlg.ReMax = 100000;
        dlg.BatchMaxEdit->SetValue(100000);
        // One Reynolds number and one angle remain, so exactly one pair may be found; pairs left
        // over from the cancelled run would raise the count.
        dlg.SpecMaxEdit->SetValue(-4);
        dlg.OnAnalyze();
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.IsRunning(), 10000);
        QVERIFY(dlg.OutputText->toPlainText().contains("Found 1 foil/polar pairs to analyze\n"));
    }
    {
        // Closing the window mid-run cancels and waits; nothing posts to the dead dialog.
        auto *dlg = new BatchThreadDlg(m_frame);
        attach(*dlg);
        dlg->CurFoil = MainFrame::self()->CurFoil();
        dlg->ReMin = 100000;
        dlg->ReMax = 1000000;
        dlg->ReDelta = 100000;
        dlg->AlphaMin = -4;
        dlg->AlphaMax = 12;
        dlg->AlphaDelta = 0.5;
        dlg->InitDialog();
        dlg->show();
        dlg->OnAnalyze();
        QTRY_VERIFY_WITH_TIMEOUT(dlg->OutputText->toPlainText().count("Starting ") >= 2, 120000);
        // Unlike the sequential dialog, which refuses to close during a run, this one waits inside
        // close() until the tasks have ended and then closes.
        QVERIFY(dlg->close());
        QVERIFY(!dlg->IsRunning());
        QVERIFY(dlg->OutputText->toPlainText().endsWith("\n_____Analysis cancelled_____\n"));
        delete dlg;
        QTest::qWait(50); // any stray completion would land here
    }
    QVERIFY(!m_x->Solver()->feedback);
}

void TestBatchDlg::commandsHandSettingsBack()
{
    MainFrame::self()->SetCurFoil(addFoil(12, "NACA 0012"));
    m_frame->OnXDirect();
    m_x->SelectFoil(MainFrame::self()->CurFoil());
    // Mach 0.3 and type 2 differ from what the dialogs use or hand back, so the checks can tell a
    // value taken over from one left as it was.
    m_x->EditInputs([&](XDirectInputs &v) {
        v.mach = 0.3;
        v.type = 2;
        v.alphaMin = 0;
        v.alphaMax = 1;
        v.alphaDelta = 1;
        v.reynoldsMin = 100000;
        v.reynoldsMax = 100000;
    });
    bool opened = false;
    // Set before the action is triggered, because the menu command opens a modal dialog and
    // returns only when that is closed. A QCOMPARE that fails in here leaves just the callback,
    // but the failure is recorded.
    onNextModal([&](QWidget *w) {
        auto *dlg = qobject_cast<BatchDlg *>(w);
        if (!dlg)
            return;
        opened = true;
        QCOMPARE(dlg->MachEdit->Value(), 0.0); // always opens at Mach 0
        QVERIFY(dlg->TypeRadio[2]->isChecked());
        QVERIFY(dlg->InitBLCheck->isChecked());
        QVERIFY(!dlg->StoreOppCheck->isChecked());
        dlg->TypeRadio[0]->click();
        dlg->MachEdit->SetValue(0.05);
        dlg->AnalyzeButton->click();
        dlg->CloseButton->click();
    });
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdBatchAct"))->trigger();
    QVERIFY(opened);
    QCOMPARE(m_x->inputs().mach, 0.05);
    QCOMPARE(m_x->inputs().type, 0);
    QCOMPARE(int(m_frame->project.polars().size()), 1);
    QCOMPARE(m_frame->project.polars()[0]->polarName, QString("T1_Re0.100_M0.05_N9.0"));

    opened = false;
    BatchThreadDlg::TaskCountOverride = 2;
    // Type 2 is set again because the first dialog has handed back type 0. The multi-threaded
    // batch runs type 0 polars only, and the inputs follow it.
    m_x->EditInputs([&](XDirectInputs &v) { v.type = 2; });
    onNextModal([&](QWidget *w) {
        auto *dlg = qobject_cast<BatchThreadDlg *>(w);
        if (!dlg)
            return;
        opened = true;
        dlg->AnalyzeButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dlg->IsRunning(), 120000);
        dlg->CloseButton->click();
    });
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdMultiThreadedBatchAct"))->trigger();
    QVERIFY(opened);
    QCOMPARE(m_x->inputs().type, 0);
    QCOMPARE(m_x->inputs().mach, 0.0);
    // The first polar was run at Mach 0.05 and this one at Mach 0, so they are different analyses
    // and do not share a polar.
    QCOMPARE(int(m_frame->project.polars().size()), 2);
}

// The whole path a user takes: both foils through "Batch Analysis", then the same through
// "Multi-threaded Batch Analysis" in a project without polars. With PLUMO_SCREENSHOT_DIR set, the
// dialogs and the window are saved there as they stand at the end of each run.
void TestBatchDlg::bothBatchesFromTheMenu()
{
    Foil *f0012 = addFoil(12, "NACA 0012");
    addFoil(2412, "NACA 2412");
    m_frame->OnXDirect();
    m_x->SelectFoil(f0012);
    const QString shots = qEnvironmentVariable("PLUMO_SCREENSHOT_DIR");
    auto shoot = [&](QWidget *w, const QString &name) {
        if (!shots.isEmpty())
            w->grab().save(shots + "/" + name + ".png");
    };
    // Takes the common base class, so both dialogs get the same input. The radio button for alpha
    // is set before the range edits, as a switch of the variable shows the range held for it and
    // would overwrite them.
    auto fill = [](BatchDlgBase *d) {
        d->FoilListRadio->click();
        d->FoilNames = QStringList{"NACA 0012", "NACA 2412"};
        d->BatchMinEdit->SetValue(100000);
        d->BatchMaxEdit->SetValue(300000);
        d->BatchDeltaEdit->SetValue(50000);
        d->AlphaRadio->setChecked(true);
        d->SpecMinEdit->SetValue(0);
        d->SpecMaxEdit->SetValue(4);
        d->SpecDeltaEdit->SetValue(1);
    };

    QString output;
    onNextModal([&](QWidget *w) {
        auto *dlg = qobject_cast<BatchDlg *>(w);
        if (!dlg)
            return;
        dlg->TypeRadio[0]->click(); // shows the ranges held, so before the edits
        fill(dlg);
        dlg->AnalyzeButton->click(); // returns when the run has ended
        output = dlg->OutputText->toPlainText();
        shoot(dlg, "batch_sequential");
        dlg->CloseButton->click();
    });
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdBatchAct"))->trigger();
    QVERIFY(output.endsWith("Analysis completed"));
    QVERIFY(!m_x->inputs().batchCurrentFoilOnly); // the next dialog opens on the foil list
    // Two foils at five Reynolds numbers, 100000 to 300000 in steps of 50000.
    QCOMPARE(int(m_frame->project.polars().size()), 10);
    std::map<QString, Columns> sequential;
    for (const Polar *p : m_frame->project.polars()) {
        QCOMPARE(int(p->alpha.size()), 5);
        sequential[p->foilName + "/" + p->polarName] = columns(*p);
    }
    const QString log = readLog();
    QVERIFY(log.contains("Re=  100000   Ma=0.000   Nc= 9.00\n"));
    // Ten polars with five points. The exact number also shows that the log starts anew with each
    // run, since earlier tests have written to it too.
    QCOMPARE(log.count("...converged after"), 50);
    m_frame->UpdateView();
    shoot(m_frame, "window_after_sequential");

    while (!m_frame->project.polars().isEmpty()) m_frame->project.DeletePolar(m_frame->project.polars().first());
    // The polars were just deleted, so the module must not keep one of them, or an operating
    // point, as its current object when the next dialog opens.
    m_x->SetCurPolar(nullptr);
    m_x->SetCurOpp(nullptr);
    onNextModal([&](QWidget *w) {
        auto *dlg = qobject_cast<BatchThreadDlg *>(w);
        if (!dlg)
            return;
        fill(dlg);
        dlg->UpdatePolarViewCheck->setChecked(true);
        dlg->AnalyzeButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dlg->IsRunning(), 60000);
        output = dlg->OutputText->toPlainText();
        shoot(dlg, "batch_multithreaded");
        dlg->CloseButton->click();
    });
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdMultiThreadedBatchAct"))->trigger();
    QVERIFY(!m_x->inputs().threadedCurrentFoilOnly);
    QVERIFY(m_x->inputs().threadedUpdatePolarView);
    QVERIFY(output.contains("Found 10 foil/polar pairs to analyze\n"));
    QVERIFY(output.contains("Starting NACA 2412 / T1_Re0.300_M0.00_N9.0\n"));
    QVERIFY(output.endsWith("\n_____Analysis completed_____\n"));
    QCOMPARE(int(m_frame->project.polars().size()), 10);
    // A name that the sequential run did not produce would give an empty entry here, which does
    // not equal a filled polar, so it fails as well.
    for (const Polar *p : m_frame->project.polars())
        QVERIFY2(sequential[p->foilName + "/" + p->polarName] == columns(*p), qPrintable(p->polarName));
    m_frame->UpdateView();
    shoot(m_frame, "window_after_multithreaded");
}

// A batch polar and a polar of the same definition run from the side panel: the single run
// stores its points through operating points and starts from the layers of its set-up, the
// batch from fresh layers at each polar; both end on the same converged solutions.
void TestBatchDlg::batchEqualsSingleRun()
{
    Foil *foil = addFoil(12, "NACA 0012");
    m_frame->OnXDirect();
    m_x->SelectFoil(foil);
    runSequential(200000, 200000, 1, 0, 4, 1);
    QCOMPARE(int(m_frame->project.polars().size()), 1);
    // A copy by value, so the reference stays the same whatever the single run does to the
    // project.
    const Polar batch = *m_frame->project.polars()[0];

    auto *single = new Polar;
    PolarConditions::DefineBatchPolar(*single, foil->name, 0, 200000, 0, 9, 1, 1);
    // The definition is that of the batch polar, so it needs a name of its own to be told apart in
    // the project.
    single->polarName = "single";
    ProjectFixture::polars(m_frame->project).append(single);
    m_x->SelectPolar(single);
    QCOMPARE(m_x->CurPolar(), single);
    m_x->findChild<QRadioButton *>(QStringLiteral("alphaRadio"))->click();
    // click() toggles, so a box that is already checked is left alone. It is used in place of
    // setChecked so that the module reacts as it does to a user.
    for (const char *name : {"sequenceCheck", "viscousCheck"}) {
        auto *box = m_x->findChild<QCheckBox *>(QLatin1String(name));
        if (!box->isChecked()) box->click();
    }
    m_x->findChild<FloatEdit *>(QStringLiteral("startEdit"))->SetValue(0);
    m_x->findChild<FloatEdit *>(QStringLiteral("endEdit"))->SetValue(4);
    m_x->findChild<FloatEdit *>(QStringLiteral("deltaEdit"))->SetValue(1);
    m_x->OnAnalyze();

    QCOMPARE(single->alpha, batch.alpha);
    double worst = 0.0;
    for (int i = 0; i < batch.alpha.size(); ++i) {
        // Lift is compared by absolute difference because it is close to zero at 0 degrees, where
        // a ratio would mean nothing. Drag is small but never zero, so there the relative
        // difference is used.
        worst = std::max(worst, std::fabs(single->cl[i] - batch.cl[i]));
        worst = std::max(worst, std::fabs(single->cd[i] - batch.cd[i]) / batch.cd[i]);
        worst = std::max(worst, std::fabs(single->xtr1[i] - batch.xtr1[i]));
    }
    qInfo("largest difference single run / batch (Cl, relative Cd, Xtr1): %.3g", worst);
    // A small difference is allowed because the two runs iterate from different starting layers
    // and stop at slightly different points of the same solution; an exact comparison, as between
    // the two batches, would fail.
    QVERIFY2(worst < 1e-4, qPrintable(QString::number(worst)));
}

// With Qt Widgets in use this main creates a QApplication before the tests run, which the window
// and the dialogs need.
QTEST_MAIN(TestBatchDlg)
#include "test_batchdlg.moc"

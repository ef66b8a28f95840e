// Polar imports, the exports and the polar point editor in the real main window, every file
// dialog and message box answered by the test: an analysed NACA 2412 polar exported and read
// back, the polar file opened by a second run of this program, the editor's cases, and the
// messages of refused imports and failed exports.

#include "app/MainFrame.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foilanalysis/EditPlrDlg.h"
#include "foilanalysis/FoilPolarDlg.h"
#include "foilanalysis/QXDirect.h"
#include "project/ProjectFile.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModalHelper.h"
#include "xfoil/XFoil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The digits are a plain number, so NACA 0012 is passed as 12; written with leading zeros the
// literal would be octal. The returned foil is a bare pointer that the tests hand to the main
// window with AddFoil.
Foil *nacaFoil(int digits, const QString &name)
{
    auto solver = std::make_unique<XFoil>();
    solver->NACA4(digits, 100);
    auto *foil = new Foil;
    foil->name = name;
    // Both point counts and both coordinate sets get the same values, so the working shape and the
    // buffer shape start out identical.
    foil->n = foil->nb = solver->bufferCount;
    for (int i = 0; i < foil->n; ++i) {
        // The solver's buffers count from 1 and the foil's arrays from 0, hence the offset.
        foil->x[i] = foil->xb[i] = solver->xBuffer[i + 1];
        foil->y[i] = foil->yb[i] = solver->yBuffer[i + 1];
    }
    // Has to come after the points and their count are in place, since it works from them.
    foil->InitGeometry();
    return foil;
}

// Shared between a test and the code that answers the dialog. If seen is still false after the
// action, no file dialog was answered and the other members are empty.
struct FileAnswer
{
    QString caption;
    QString filter; // the filter selected when the dialog opened
    bool seen = false;
};

// Answers the next file dialog with path (a folder for a folder dialog).
std::shared_ptr<FileAnswer> answerFileDialog(const QString &path)
{
    // Shared ownership is needed because the lambda runs after this function has returned, when
    // the dialog opens. For the same reason this helper must be called before the action that
    // opens the dialog.
    auto answer = std::make_shared<FileAnswer>();
    onNextModal([answer, path](QWidget *w) {
        auto *dlg = qobject_cast<QFileDialog *>(w);
        // Some other modal window came first. Closing it keeps the test from hanging, and seen
        // stays false.
        if (!dlg) {
            w->close();
            return;
        }
        answer->seen = true;
        answer->caption = dlg->windowTitle();
        // Read before a path is chosen, so it tells which filter the program preselected.
        answer->filter = dlg->selectedNameFilter();
        if (dlg->fileMode() == QFileDialog::Directory) {
            dlg->setDirectory(path);
            for (QLineEdit *edit : dlg->findChildren<QLineEdit *>())
                edit->clear(); // a name left from the start folder would be taken as a subfolder
            // done() and accept() are protected in QFileDialog, so they are called by name through
            // the meta-object system. For a folder, done() ends the dialog directly with the
            // folder set above.
            QMetaObject::invokeMethod(dlg, "done", Q_ARG(int, QDialog::Accepted));
        } else {
            // For a file the dialog's own accept() runs, including its checks on the chosen path.
            dlg->selectFile(path);
            QMetaObject::invokeMethod(dlg, "accept");
        }
    });
    return answer;
}

// Answers the first message box that shows within ten seconds, whatever modal dialogs come
// before it, and records it.
std::shared_ptr<MessageBoxAnswer> watchMessageBox()
{
    auto answer = std::make_shared<MessageBoxAnswer>();
    // The timer also fires inside the event loops of modal dialogs, which is how a box can be
    // answered while the action that opened it is still waiting. It has no parent and deletes
    // itself once it is finished.
    auto timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Stops at the first message box or after ten seconds, whichever comes first. Other modal
        // windows are left alone, so this can run alongside answerFileDialog.
        if (box || clock->elapsed() > 10000) {
            timer->stop();
            // Deferred deletion, because this code is running in a slot called by the timer
            // itself.
            timer->deleteLater();
            if (box) {
                answer->seen = true;
                answer->title = box->windowTitle();
                answer->text = box->text();
                box->accept();
            }
        }
    });
    timer->start(5);
    return answer;
}

// A file that cannot be opened reads as empty, so a failed export shows up as a failed comparison
// in the test that asked for it.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing only truncates the file, so a name used by an earlier row starts empty
// again.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// A second run of this test program opens a file in a fresh main window and lists its polars.
constexpr char openCheckVariable[] = "PLUMO_TEST_OPEN_FILE";

// Runs in the child process started by analysedPolarRoundTrip. It prints the value returned by
// LoadFile, then one line per foil with its point count and one per polar with its number of
// angles. The parent compares the whole output, so any extra text on standard output makes that
// test fail.
int openInFreshProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir settings;
    // The child gets a settings folder of its own, set before the main window exists, so that it
    // starts without the parent's remembered choices.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    MainFrame *frame = MainFrame::self();
    frame->show();
    const int id = frame->LoadFile(qEnvironmentVariable(openCheckVariable));
    QTextStream out(stdout);
    out << "module " << id << "\n";
    for (const Foil *f : std::as_const(frame->project.foils()))
        out << "foil " << f->name << " " << f->n << "\n";
    for (const Polar *p : std::as_const(frame->project.polars()))
        out << "polar " << p->foilName << "/" << p->polarName << " " << p->alpha.size() << "\n";
    out.flush();
    // Widgets must be destroyed while the application object still exists, so the window is
    // deleted before app goes out of scope.
    delete frame;
    return 0;
}

} // namespace

// The tests share one main window, which initTestCase prepares once. Qt Test calls cleanup after
// every test and every data row, and that empties the project again. Settings that belong to the
// window rather than the project, such as the last export type, carry over from one test to the
// next.
class TestPolarFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void analysedPolarRoundTrip();
    void polarFileAndFoilExport();
    void editorCases_data();
    void editorCases();
    void editorShowsWholeCellsAndCount();
    void refusedImports_data();
    void refusedImports();
    void damagedImportSaysWhereItStopped();
    void javaFoilImport();
    void exportFailuresAreReported();
    void exportAllStaysInFolder();

private:
    void clearProject();
    Polar *smallPolar(const QString &foilName, const QString &name, int points);
    // Shared by all the tests, so files stay there until the whole run ends and each test uses its
    // own names.
    QTemporaryDir m_dir;
    QTemporaryDir m_settingsDir;
    MainFrame *m_frame = nullptr;
    QXDirect *m_x = nullptr;
};

void TestPolarFiles::initTestCase()
{
    QVERIFY(m_dir.isValid() && m_settingsDir.isValid());
    // Must come before the first MainFrame::self(), because setPath does not affect QSettings
    // objects that already exist.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_frame = MainFrame::self();
    m_frame->resize(1200, 900);
    m_frame->show();
    // The tests drive the foil analysis module, so it is opened here and its pointer kept for all
    // of them.
    m_frame->OnXDirect();
    m_x = m_frame->pXDirect;
}

void TestPolarFiles::clearProject()
{
    // Deleting comes first and the saved flag is set last, so that the next test starts from an
    // empty project that counts as unchanged.
    m_frame->DeleteProject();
    m_frame->SetSaveState(true);
}

void TestPolarFiles::cleanup() { clearProject(); }

// Makes a polar whose first value in each point equals its index: three points give 0, 1 and 2.
// Callers must go on with the pointer that AddPolar returns, which is why that one is passed back.
Polar *TestPolarFiles::smallPolar(const QString &foilName, const QString &name, int points)
{
    auto *p = new Polar;
    p->foilName = foilName;
    p->polarName = name;
    p->reynolds = 200000.0;
    for (int i = 0; i < points; ++i)
        p->InsertResult(i, 0.01 + 0.001 * i, 0.005, 0.1 * i, -0.05, 0.6, 0.9, 0.0, -1.0, p->reynolds, 0.25);
    return m_frame->AddPolar(p);
}

// The steps build on each other: define and analyse a polar, export it, import the export, save
// both polars, reopen them in a child process, then edit the analysed one. Moving a step changes
// the counts that the later steps expect.
void TestPolarFiles::analysedPolarRoundTrip()
{
    Foil *foil = nacaFoil(2412, QStringLiteral("NACA 2412"));
    m_frame->AddFoil(foil);
    m_frame->UpdateFoilCombo();
    m_x->SelectFoil(foil);
    m_x->OnPolars();
    m_x->UpdateControls();

    // Arranged before the action is triggered, because the trigger opens a modal dialog and
    // returns only once that is closed.
    onNextModal([](QWidget *w) {
        auto *dlg = qobject_cast<FoilPolarDlg *>(w);
        if (!dlg) return;
        dlg->Reynolds = 200000.0;
        dlg->Type = 0;
        // Called again after the members were changed, so that the controls and the automatic name
        // follow them before OK reads the controls.
        dlg->InitDialog();
        dlg->OnOK();
    });
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdDefinePolarAct"))->trigger();
    QCOMPARE(m_frame->project.polars().size(), 1);
    Polar *analysed = m_frame->project.polars().first();

    m_x->findChild<QRadioButton *>(QStringLiteral("alphaRadio"))->click();
    for (const char *name : {"sequenceCheck", "viscousCheck", "storeOppCheck"}) {
        auto *box = m_x->findChild<QCheckBox *>(QLatin1String(name));
        // A click toggles the box, so it is made only when the box is off.
        if (!box->isChecked()) box->click();
    }
    // From -4 to 10 in steps of 1 gives (10 + 4) / 1 + 1 = 15 angles. That number is expected for
    // the points, the stored operating points and the exported blocks below.
    for (auto [edit, text] : {std::pair{m_x->findChild<FloatEdit *>(QStringLiteral("startEdit")), "-4"},
        {m_x->findChild<FloatEdit *>(QStringLiteral("endEdit")),
            "10"}, {m_x->findChild<FloatEdit *>(QStringLiteral("deltaEdit")), "1"}}) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QTest::mouseClick(m_x->findChild<QPushButton *>(QStringLiteral("analyzeButton")), Qt::LeftButton);
    QCOMPARE(analysed->alpha.size(), 15);
    QCOMPARE(analysed->alpha.first(), -4.0);
    // One operating point per angle, since storing them was switched on above.
    QCOMPARE(m_frame->project.opps().size(), 15);

    // The polar as text, then as CSV: the CSV choice is remembered for the next export.
    const QString txt = m_dir.filePath("naca2412.txt"), csv = m_dir.filePath("naca2412.csv");
    auto first = answerFileDialog(txt);
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdExportCurPolarAct"))->trigger();
    QVERIFY(first->seen);
    QCOMPARE(first->caption, QString("Export Polar"));
    QCOMPARE(first->filter, QString("Text File (*.txt)"));
    QVERIFY(fileBytes(txt).startsWith(m_frame->versionName.toUtf8() + "\n\n Calculated polar for: NACA 2412\n"));
    QCOMPARE(m_frame->lastDirectory, m_dir.path());
    auto second = answerFileDialog(csv);
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdExportCurPolarAct"))->trigger();
    // The type follows the extension of the chosen name: 2 for CSV and 1 for text.
    QCOMPARE(m_frame->exportFileType, 2);
    QVERIFY(fileBytes(csv).contains("alpha,CL,CD,CDp,Cm,Top Xtr,Bot Xtr,Cpmin,Chinge,XCp\n"));
    // The dialog opens with the remembered CSV filter, yet the .txt name wins and sets the type
    // back to 1.
    auto third = answerFileDialog(m_dir.filePath("again.txt"));
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdExportCurPolarAct"))->trigger();
    QCOMPARE(third->filter, QString("Comma Separated Values (*.csv)"));
    QCOMPARE(m_frame->exportFileType, 1);

    // "Import XFoil Polar" of the text export: the same points under the imported name.
    m_frame->SetSaveState(true);
    auto open = answerFileDialog(txt);
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdImportXFoilPolarAct"))->trigger();
    QCOMPARE(open->caption, QString("Open File"));
    QCOMPARE(m_frame->project.polars().size(), 2);
    Polar *imported = m_frame->GetPolar("NACA 2412", QStringLiteral("T0_Re0.20_M0.00_N9.0_Imported"));
    QVERIFY(imported);
    QCOMPARE(m_x->CurPolar(), imported);
    QVERIFY(!m_frame->saved);
    QCOMPARE(imported->alpha.size(), analysed->alpha.size());
    for (qsizetype i = 0; i < analysed->alpha.size(); ++i) {
        // Each tolerance is half a unit of a decimal place: 0.0005 for three decimals, 0.00005 for
        // four and 0.000005 for five. A larger difference would mean that more than rounding was
        // lost.
        QVERIFY(std::abs(imported->alpha[i] - analysed->alpha[i]) <= 0.0005);
        QVERIFY(std::abs(imported->cl[i] - analysed->cl[i]) <= 0.00005);
        QVERIFY(std::abs(imported->cd[i] - analysed->cd[i]) <= 0.000005);
        QVERIFY(std::abs(imported->cm[i] - analysed->cm[i]) <= 0.00005);
        QVERIFY(std::abs(imported->xtr1[i] - analysed->xtr1[i]) <= 0.00005);
        QVERIFY(std::abs(imported->cpMin[i] - analysed->cpMin[i]) <= 0.00005);
        QVERIFY(std::abs(imported->xcp[i] - analysed->xcp[i]) <= 0.00005);
    }

    // The operating points of the analysed polar, and the solver's boundary layer.
    m_x->SelectPolar(analysed);
    m_x->UpdateControls();
    auto points = answerFileDialog(m_dir.filePath("points.txt"));
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdExportPolarOppsAct"))->trigger();
    QCOMPARE(points->caption, QString("Export OpPoint"));
    const QByteArray pointsText = fileBytes(m_dir.filePath("points.txt"));
    QVERIFY(pointsText.startsWith(m_frame->versionName.toUtf8() + "\n\nNACA 2412\nReynolds =  200000   Mach = 0.00  NCrit = 9.0\n"));
    QCOMPARE(pointsText.count("Reynolds = "), 15);
    QCOMPARE(pointsText.count(" Cpi          Cpv\n-----------------\n"), 15);

    auto bl = answerFileDialog(m_dir.filePath("bl.csv"));
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdExportCurXFoilResAct"))->trigger();
    QCOMPARE(bl->caption, QString("Export Current XFoil Results"));
    const QByteArray blText = fileBytes(m_dir.filePath("bl.csv"));
    // The header shows 10.0 because that is the last angle the solver ran, whichever operating
    // points were exported before.
    QVERIFY(blText.startsWith(m_frame->versionName.toUtf8() + "\nNACA 2412\nAlpha,10.0,Re,200000,Ma,0.0000,ACrit,9.0\n\n\nTop Side\nx,Hk,"));
    QVERIFY(blText.contains("\n\nBottom Side\nx,Hk,Ue/Vinf,Cf,Cd,A/A0,D*,Theta,CTq\n"));
    QVERIFY(blText.count('\n') > 100);
    QCOMPARE(m_frame->exportFileType, 1); // the boundary-layer export does not remember its layout

    // The foil with its polars as a polar file, opened by a fresh program.
    const QString plr = m_dir.filePath("naca2412 polars");
    auto save = answerFileDialog(plr);
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdSavePolarsAct"))->trigger();
    QCOMPARE(save->caption, QString("Polar File"));
    QVERIFY(QFile::exists(plr + ".plr"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Setting this variable makes main() of the child take the openInFreshProgram branch instead
    // of running the tests again.
    env.insert(openCheckVariable, plr + ".plr");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    const QString listed = QString::fromUtf8(child.readAllStandardOutput());
    // Module 1, the foil with its point count, then both polars with 15 points each. Any other
    // output from the child breaks the comparison.
    QCOMPARE(listed, QStringLiteral("module 1\nfoil NACA 2412 %1\npolar NACA 2412/%2 15\npolar NACA 2412/"
                                    "T0_Re0.20_M0.00_N9.0_Imported 15\n")
                         .arg(foil->n)
                         .arg(analysed->polarName));

    // "Edit": a deletion then Cancel restores; a deletion then OK keeps it and marks the change.
    m_frame->SetSaveState(true);
    m_x->SelectPolar(analysed);
    const QList<double> before = analysed->alpha;
    // Cancel goes first: it must bring back all 15 points, or the second pass would not find 14
    // left after its own deletion.
    for (const bool ok : {false, true}) {
        onNextModal([this, ok, analysed](QWidget *w) {
            auto *dlg = qobject_cast<EditPlrDlg *>(w);
            if (!dlg) return;
            dlg->resize(900, 600);
            // With angles from -4 in steps of 1, row 3 is -1 degrees. That is the angle checked as
            // missing after OK.
            dlg->PointTable->setCurrentIndex(dlg->PointModel->index(3, 0));
            QTest::mouseClick(dlg->DeletePointButton, Qt::LeftButton);
            // The deletion changes the polar itself while the dialog is still open, so Cancel has
            // to restore the points rather than merely drop a copy.
            QCOMPARE(analysed->alpha.size(), 14);
            QVERIFY(analysed->showPoints);
            dlg->grab().save(m_dir.filePath(ok ? "edit_ok.png" : "edit_cancel.png"));
            m_frame->grab().save(m_dir.filePath("window_edit.png"));
            QTest::mouseClick(ok ? dlg->OKButton : dlg->CancelButton, Qt::LeftButton);
        });
        m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdEditCurPolarAct"))->trigger();
        QVERIFY(!analysed->showPoints);
        if (!ok) {
            QCOMPARE(analysed->alpha, before);
            QVERIFY(m_frame->saved);
        }
    }
    QCOMPARE(analysed->alpha.size(), 14);
    QVERIFY(!analysed->alpha.contains(-1.0));
    QVERIFY(!m_frame->saved);
    m_frame->grab().save(m_dir.filePath("window_after.png"));
    // The temporary folder vanishes with the test object, so the pictures are copied out when this
    // variable is set.
    if (qEnvironmentVariableIsSet("PLUMO_KEEP_SCREENSHOTS"))
        for (const char *name : {"edit_ok.png", "edit_cancel.png", "window_edit.png", "window_after.png"})
            QFile::copy(m_dir.filePath(name), QDir::temp().filePath(QStringLiteral("plumo_polarfiles_") + name));
}

void TestPolarFiles::polarFileAndFoilExport()
{
    auto *foil = new Foil;
    foil->name = QStringLiteral("F5");
    foil->description = QStringLiteral("five points");
    foil->style = 1;
    foil->width = 2;
    foil->color = QColor(10, 20, 30);
    const double xs[5] = {1.0, 0.5, 0.0, 0.5, 1.0}, ys[5] = {0.0, 0.06, 0.0, -0.04, 0.0};
    foil->n = foil->nb = 5;
    // The same coordinates go into both shapes, as in nacaFoil.
    for (int i = 0; i < 5; ++i) {
        foil->x[i] = foil->xb[i] = xs[i];
        foil->y[i] = foil->yb[i] = ys[i];
    }
    m_frame->AddFoil(foil);
    QCOMPARE(MainFrame::self()->CurFoil(), foil);
    auto *polar = new Polar;
    polar->foilName = foil->name;
    polar->polarName = QStringLiteral("T1");
    polar->reynolds = 200000.0;
    polar->InsertResult(2.0, 0.011, 0.0055, 0.45, -0.052, 0.5, 0.95, 0.0, -1.0, 200000.0, 0.28);
    polar->InsertResult(0.0, 0.01, 0.005, 0.25, -0.05, 0.6, 0.9, 0.0, -0.8, 200000.0, 0.3);
    // The colour is set on the polar that AddPolar returns, which is the one to use from then on.
    m_frame->AddPolar(polar)->color = QColor(0, 0, 255);
    smallPolar(QStringLiteral("other foil"), QStringLiteral("T9"), 2);
    m_x->UpdateControls();

    // A name with a mixed-case extension gets ".plr"; the file matches the independently built one.
    const QString path = m_dir.filePath("F5.Plr");
    auto answer = answerFileDialog(path);
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdSavePolarsAct"))->trigger();
    QVERIFY(answer->seen);
    QCOMPARE(answer->filter, QString("Polar File (*.plr)"));
    const QByteArray expected = fileBytes(QStringLiteral(PLUMO_TEST_DATA "/five_point_foil.plr"));
    // fileBytes also gives an empty result for a file it cannot read. Without this check, a
    // missing reference and a failed save would compare as equal.
    QVERIFY(!expected.isEmpty());
    // "F5.Plr" is not taken as already having the extension, so the file becomes "F5.Plr.plr". The
    // all-capital "F5.PLR" below is accepted as it stands.
    QCOMPARE(fileBytes(path + ".plr"), expected);
    const QString upper = m_dir.filePath("F5.PLR");
    answerFileDialog(upper);
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdSavePolarsAct"))->trigger();
    QCOMPARE(fileBytes(upper), expected);

    // The foil as .dat reads back through the program's foil reader.
    const QString dat = m_dir.filePath("F5.dat");
    auto exported = answerFileDialog(dat);
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdExportCurFoilAct"))->trigger();
    QCOMPARE(exported->caption, QString("Export Foil"));
    QFile file(dat);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextStream in(&file);
    QString error;
    // The reader returns a foil that the caller owns, or null with the reason in error.
    std::unique_ptr<Foil> back(ProjectFile::ReadFoilFile(in, error));
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->name, foil->name);
    QCOMPARE(back->n, 5);
    for (int i = 0; i < 5; ++i) {
        // Half a unit in the fifth decimal, which allows for rounding in the text file and nothing
        // more.
        QVERIFY(std::abs(back->x[i] - xs[i]) < 5e-6);
        QVERIFY(std::abs(back->y[i] - ys[i]) < 5e-6);
    }
}

void TestPolarFiles::editorCases_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("row");       // current row before the command, -1 none
    QTest::addColumn<QString>("command"); // "point", "all" or "" for none
    // "close" is also used: it moves and resizes the dialog, then closes its frame, which must
    // restore the points like Cancel.
    QTest::addColumn<QString>("finish"); // "ok", "cancel", "return on cancel", "return on ok", "escape"
    QTest::addColumn<int>("left");      // points left in the dialog
    QTest::addColumn<int>("currentRow"); // the table's current row after the command
    QTest::addColumn<int>("after");     // points once the dialog is closed
    QTest::addColumn<bool>("unsaved");

    // Deleting the last of four rows moves the current row up, from 3 to 2. In the middle it stays
    // at 1, which then shows the following point, and an emptied table has none, hence -1.
    QTest::newRow("last row") << 4 << 3 << "point" << "ok" << 3 << 2 << 3 << true;
    QTest::newRow("middle row") << 4 << 1 << "point" << "ok" << 3 << 1 << 3 << true;
    QTest::newRow("only row") << 1 << 0 << "point" << "ok" << 0 << -1 << 0 << true;
    // With no current row nothing is deleted, yet OK still marks the project as changed.
    QTest::newRow("no current row") << 3 << -1 << "point" << "ok" << 3 << -1 << 3 << true;
    QTest::newRow("all then cancel") << 3 << 0 << "all" << "cancel" << 0 << -1 << 3 << false;
    QTest::newRow("all then OK") << 3 << 0 << "all" << "ok" << 0 << -1 << 0 << true;
    QTest::newRow("Return on Cancel") << 3 << 0 << "point" << "return on cancel" << 2 << 0 << 3 << false;
    QTest::newRow("Return on OK") << 3 << 0 << "point" << "return on ok" << 2 << 0 << 2 << true;
    QTest::newRow("Escape") << 3 << 2 << "point" << "escape" << 2 << 1 << 3 << false;
    QTest::newRow("OK without a change") << 3 << 0 << "" << "ok" << 3 << 0 << 3 << true;
    // Keep this row last. It leaves 820 by 610 in the static WindowSize, and a later row that ends
    // in another way would find that size and fail.
    QTest::newRow("frame closed") << 3 << 0 << "point" << "close" << 2 << 0 << 3 << false;
}

void TestPolarFiles::editorCases()
{
    QFETCH(int, points);
    QFETCH(int, row);
    QFETCH(QString, command);
    QFETCH(QString, finish);
    QFETCH(int, left);
    QFETCH(int, currentRow);
    QFETCH(int, after);
    QFETCH(bool, unsaved);

    Foil *foil = nacaFoil(12, QStringLiteral("NACA 0012"));
    m_frame->AddFoil(foil);
    Polar *polar = smallPolar(foil->name, QStringLiteral("T1"), points);
    m_x->SelectFoil(foil);
    m_x->SelectPolar(polar);
    m_x->UpdateControls();
    // Cleared after all the preparation, which itself changes the project, so that the final check
    // sees only what the dialog did.
    m_frame->SetSaveState(true);

    bool checked = false, leftOpen = false;
    // Capturing the locals by reference relies on trigger() returning only after the dialog has
    // closed, while they still exist.
    onNextModal([&](QWidget *w) {
        auto *dlg = qobject_cast<EditPlrDlg *>(w);
        if (!dlg) return;
        // A check that fails returns early: the dialog is closed all the same, so that the test
        // fails instead of waiting on it for ever.
        auto closeLeftOpen = qScopeGuard([&]() {
            if (dlg->isVisible()) {
                leftOpen = true;
                dlg->done(QDialog::Rejected);
            }
        });
        QCOMPARE(dlg->windowTitle(), QString("Polar Points Edition"));
        QCOMPARE(dlg->PointModel->columnCount(), 14);
        QCOMPARE(dlg->PointModel->headerData(13, Qt::Horizontal).toString(), QString("Re"));
        QCOMPARE(dlg->PointModel->rowCount(), points);
        // The column does not matter for a deletion, only the row does. With -1 the table keeps
        // having no current row.
        if (row >= 0)
            dlg->PointTable->setCurrentIndex(dlg->PointModel->index(row, 2));
        if (command == "point")
            dlg->DeletePointButton->click();
        else if (command == "all")
            dlg->DeleteAllPointsButton->click();
        QCOMPARE(dlg->PointModel->rowCount(), left);
        // The polar must shrink together with the table, before the dialog is closed.
        QCOMPARE(int(polar->alpha.size()), left);
        QCOMPARE(dlg->PointTable->currentIndex().row(), currentRow);
        // Set after the checks and before the dialog is closed. A check that fails returns from
        // the lambda only, so the test needs this flag to know that they all ran.
        checked = true;
        if (finish == "ok") {
            dlg->OKButton->click();
        } else if (finish == "cancel") {
            dlg->CancelButton->click();
        } else if (finish == "escape") {
            QTest::keyClick(dlg, Qt::Key_Escape);
        } else if (finish == "close") {
            dlg->move(40, 50);
            dlg->resize(820, 610);
            dlg->close();
        } else {
            // Only the two "return on" values get this far. Unlike in the polar definition dialog,
            // Return on Cancel closes this dialog.
            QPushButton *b = finish == "return on ok" ? dlg->OKButton : dlg->CancelButton;
            // The dialog's own activation, not its parent's: a window counts as active while its
            // transient parent is, and focus set in a window that is not active goes nowhere.
            dlg->activateWindow();
            QTRY_VERIFY(dlg->isActiveWindow());
            b->setFocus();
            QVERIFY(b->hasFocus());
            QTest::keyClick(b, Qt::Key_Return);
        }
    });
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdEditCurPolarAct"))->trigger();
    QVERIFY(checked);
    QVERIFY(!leftOpen);
    QCOMPARE(int(polar->alpha.size()), after);
    // Only a dialog closed by its frame leaves its size for the next one.
    QCOMPARE(EditPlrDlg::WindowSize == QSize(820, 610), finish == "close");
    // OK sets the unsaved state even when nothing was deleted, whereas Cancel, Escape and closing
    // the frame leave the project as saved.
    QCOMPARE(!m_frame->saved, unsaved);
}

void TestPolarFiles::editorShowsWholeCellsAndCount()
{
    Foil *foil = nacaFoil(12, QStringLiteral("NACA 0012"));
    m_frame->AddFoil(foil);
    Polar *polar = smallPolar(foil->name, QStringLiteral("T1"), 6);
    m_x->SelectFoil(foil);
    m_x->OnPolars();
    m_x->SelectPolar(polar);
    m_x->UpdateControls();
    QVERIFY(m_x->findChild<QLabel *>(QStringLiteral("polarPropsLabel"))->text().contains("Number of data points = 6"));
    // Drops the size left behind by editorCases, so that the dialog opens at its own default size,
    // which is what is measured here.
    EditPlrDlg::WindowSize = QSize(-1, -1);

    // Collects every column that is too narrow instead of stopping at the first, so that one
    // failure message lists them all.
    QStringList cut;
    QString panelAfter;
    bool seen = false;
    onNextModal([&](QWidget *w) {
        auto *dlg = qobject_cast<EditPlrDlg *>(w);
        if (!dlg) return;
        seen = true;
        QTableView *table = dlg->PointTable;
        QVERIFY(!table->wordWrap());
        const QFontMetrics header(table->horizontalHeader()->font()), cells(table->font());
        for (int c = 0; c < dlg->PointModel->columnCount(); ++c) {
            const QString title = dlg->PointModel->headerData(c, Qt::Horizontal).toString();
            // The title sets the least width and the cells can only raise it.
            int widest = header.horizontalAdvance(title);
            for (int r = 0; r < dlg->PointModel->rowCount(); ++r) {
                const QModelIndex i = dlg->PointModel->index(r, c);
                // Measures the numbers with three decimals, and with none for column 13, the
                // Reynolds number.
                widest = std::max(widest, cells.horizontalAdvance(QString::number(i.data().toDouble(), 'f', c == 13 ? 0 : 3)));
            }
            // Asks for 6 pixels more than the widest text. An entry such as "CL (40 < 52)" gives
            // the actual width and then the text's width.
            if (table->columnWidth(c) < widest + 6) cut << QString("%1 (%2 < %3)").arg(title).arg(table->columnWidth(c)).arg(widest);
        }
        // The whole table is in view at the size the dialog opens with.
        int total = 0;
        for (int c = 0; c < dlg->PointModel->columnCount(); ++c) total += table->columnWidth(c);
        if (total > table->viewport()->width()) cut << QString("table %1 > view %2").arg(total).arg(table->viewport()->width());
        dlg->grab().save(m_dir.filePath("edit_columns.png"));
        table->setCurrentIndex(dlg->PointModel->index(2, 0));
        dlg->DeletePointButton->click();
        // Read before OK, so the panel must follow the deletion while the dialog is still open: 6
        // points become 5.
        panelAfter = m_x->findChild<QLabel *>(QStringLiteral("polarPropsLabel"))->text();
        dlg->OKButton->click();
    });
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdEditCurPolarAct"))->trigger();
    QVERIFY(seen);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    QVERIFY2(panelAfter.contains("Number of data points = 5"), qPrintable(panelAfter));
    if (qEnvironmentVariableIsSet("PLUMO_KEEP_SCREENSHOTS"))
        QFile::copy(m_dir.filePath("edit_columns.png"), QDir::temp().filePath("plumo_polarfiles_edit_columns.png"));
}

void TestPolarFiles::refusedImports_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    const QByteArray name = "Plumo\n\n Calculated polar for: NACA 0012\n\n";
    // The part of a file that is valid from its seventh line on. The rows put a heading in front
    // of it and damage one thing at a time.
    const QByteArray rest = " xtrf =   1.000 (top)        1.000 (bottom)\n"
                            " Mach =   0.000     Re =     0.200 e 6     Ncrit =   9.000\n\n"
                            "  alpha    CL        CD       CDp       CM     Top_Xtr  Bot_Xtr\n"
                            " ------ -------- --------- --------- -------- -------- --------\n"
                            "   2.000   0.4500   0.01000   0.00400  -0.0520   0.6000   0.9500\n";
    QTest::newRow("unknown foil") << QByteArray("Plumo\n\n Calculated polar for: NACA 9999\n\n 1 1\n\n") + rest
                                  << "No Foil with the name NACA 9999\ncould be found. The polar(s) will not be stored";
    // The heading in name takes four lines, so the type line is the fifth, as the message says.
    QTest::newRow("type line") << name + " 1 x\n\n" + rest
                               << "Error reading line 5: Unrecognized Mach and Reynolds type.\nThe polar(s) will not be stored";
    // The decimal comma makes the number unreadable. The line with Mach and Re is the eighth: four
    // heading lines, the type line, a blank and the xtrf line come before it.
    QTest::newRow("Reynolds number") << name + " 1 1\n\n" + QByteArray(rest).replace("0.200 e 6", "0,200 e 6")
                                     << "Error reading Reynolds Number at line 8. The polar(s) will not be stored";
    // The reader's refusal, not a foil named by whatever bytes the file starts with.
    QTest::newRow("random bytes") << QByteArray("\x01\x02\x03 garbage\n\xff\xfe\x10 more\n\x7f\x80\x81\n\x00\x13\n", 24)
                                  << "Error reading line 3: Unrecognized Mach and Reynolds type.\nThe polar(s) will not be stored";
    QTest::newRow("no foil named") << QByteArray("Plumo\n\n Calculated polar for:\n\n 1 1\n\n") + rest
                                   << "The file names no foil. The polar(s) will not be stored";
}

void TestPolarFiles::refusedImports()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    Foil *foil = nacaFoil(12, QStringLiteral("NACA 0012"));
    m_frame->AddFoil(foil);
    Polar *polar = smallPolar(foil->name, QStringLiteral("T1"), 3);
    m_x->SelectFoil(foil);
    m_x->SelectPolar(polar);
    m_x->UpdateControls();
    m_frame->SetSaveState(true);

    const QString path = m_dir.filePath("refused.txt");
    writeFile(path, file);
    answerFileDialog(path);
    // Started before the import, as the file dialog's answer is. The watcher passes over the file
    // dialog and waits for the warning behind it.
    auto box = watchMessageBox();
    m_x->OnImportXFoilPolar();
    QTRY_VERIFY(box->seen);
    QCOMPARE(box->title, QString("Warning"));
    QCOMPARE(box->text, message);
    // A refusal must leave no trace: the same single polar, the same current polar and a project
    // that still counts as saved.
    QCOMPARE(m_frame->project.polars().size(), 1);
    QCOMPARE(m_x->CurPolar(), polar);
    QVERIFY(m_frame->saved);
}

void TestPolarFiles::damagedImportSaysWhereItStopped()
{
    Foil *foil = nacaFoil(12, QStringLiteral("NACA 0012"));
    m_frame->AddFoil(foil);
    m_x->SelectFoil(foil);
    // The 1e308 row is the thirteenth line. It reads as a number, so it is refused for its size
    // and not as bad text, and the good row after it must not be imported either.
    const QByteArray file = "Plumo\n\n Calculated polar for: NACA 0012\n\n 1 1\n\n"
                            " xtrf =   1.000 (top)        1.000 (bottom)\n"
                            " Mach =   0.000     Re =     0.200 e 6     Ncrit =   9.000\n\n"
                            "  alpha    CL        CD       CDp       CM     Top_Xtr  Bot_Xtr\n"
                            " ------ -------- --------- --------- -------- -------- --------\n"
                            "   2.000   0.4500   0.01000   0.00400  -0.0520   0.6000   0.9500\n"
                            "   1e308   1e308   1e308   1e308  1e308   1e308   1e308\n"
                            "   3.000   0.5500   0.01000   0.00400  -0.0520   0.6000   0.9500\n";
    const QString path = m_dir.filePath("damaged.txt");
    writeFile(path, file);
    answerFileDialog(path);
    auto box = watchMessageBox();
    m_x->OnImportXFoilPolar();
    QTRY_VERIFY(box->seen);
    QCOMPARE(box->title, QString("Warning"));
    QVERIFY2(box->text.startsWith("Line 13: a value beyond what a polar takes"), qPrintable(box->text));
    QVERIFY2(box->text.endsWith("the 1 row(s) before it were imported."), qPrintable(box->text));
    QCOMPARE(m_frame->project.polars().size(), 1);
    // The row before the damage is kept, so the polar holds the single angle 2.0.
    QCOMPARE(m_frame->project.polars()[0]->alpha, QList<double>({2.0}));
}

void TestPolarFiles::javaFoilImport()
{
    Foil *current = nacaFoil(12, QStringLiteral("NACA 0012"));
    m_frame->AddFoil(nacaFoil(2412, QStringLiteral("NACA 2412")));
    m_frame->AddFoil(current);
    Polar *polar = smallPolar(current->name, QStringLiteral("T1"), 3);
    // The 0012 foil is made current on purpose, while the file below names the 2412 foil.
    m_x->SelectFoil(current);
    m_x->SelectPolar(polar);

    // Blocks of a foil that is not the current one: they are stored, the current polar stays.
    const QString path = m_dir.filePath("javafoil.txt");
    // Two blocks with decimal commas under one foil name, each starting at its "Re =" line. They
    // become two polars, which with the existing one makes 3.
    writeFile(path, "NACA 2412\nJavaFoil\nRe = 100000\nalpha Cl Cd Cm TU TL\n[deg] [-] [-] [-] [-] [-]\n"
                    "0,0 0,25 0,0100 -0,050 0,65 0,40\n\nRe = 300000\nalpha Cl Cd Cm TU TL\n[deg] [-] [-] [-] [-] [-]\n"
                    "1,0 0,35 0,0090 -0,051 0,60 0,45\n2,0 0,45 0,0095 -0,052 0,55 0,50\n");
    answerFileDialog(path);
    m_x->OnImportJavaFoilPolar();
    QCOMPARE(m_frame->project.polars().size(), 3);
    QVERIFY(m_frame->GetPolar("NACA 2412", QStringLiteral("T0_Re0.10_M0.00_JavaFoil")));
    Polar *second = m_frame->GetPolar("NACA 2412", QStringLiteral("T0_Re0.30_M0.00_JavaFoil"));
    QVERIFY(second);
    QCOMPARE(second->alpha, QList<double>({1.0, 2.0}));
    // "0,35" and "0,45" must arrive as 0.35 and 0.45, not be cut off at the comma.
    QCOMPARE(second->cl, QList<double>({0.35, 0.45}));
    QCOMPARE(m_x->CurPolar(), polar);
    QVERIFY(!m_frame->saved);

    // A second import of the same file numbers the names.
    answerFileDialog(path);
    m_x->OnImportJavaFoilPolar();
    // Neither polar of the first import is overwritten, so the count goes from 3 to 5.
    QCOMPARE(m_frame->project.polars().size(), 5);
    QVERIFY(m_frame->GetPolar("NACA 2412", QStringLiteral("T0_Re0.30_M0.00_JavaFoil (2)")));
}

void TestPolarFiles::exportFailuresAreReported()
{
    Foil *foil = nacaFoil(12, QStringLiteral("NACA 0012"));
    m_frame->AddFoil(foil);
    Polar *polar = smallPolar(foil->name, QStringLiteral("T1"), 3);
    m_x->SelectFoil(foil);
    m_x->SelectPolar(polar);
    m_x->UpdateControls();

    // No operating point at all.
    auto none = watchMessageBox();
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdExportPolarOppsAct"))->trigger();
    QTRY_VERIFY(none->seen);
    QCOMPARE(none->text, QString("No Operating Points to export to file"));

    // A folder that does not exist cannot take the file.
    const QString path = m_dir.filePath("no such folder/polar.txt");
    for (QAction *action : {m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdExportCurPolarAct")),
        m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdExportCurFoilAct")), m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdSavePolarsAct"))}) {
        // Tells a missing file dialog apart from a missing error message. It is shared because the
        // lambda may still be waiting after this pass of the loop has ended.
        auto dialog = std::make_shared<bool>(false);
        onNextModal([dialog, path](QWidget *w) {
            auto *dlg = qobject_cast<QFileDialog *>(w);
            if (!dlg) return;
            *dialog = true;
            // The toolkit's dialog refuses a missing folder itself; answer with the path anyway.
            dlg->setOption(QFileDialog::DontConfirmOverwrite);
            dlg->selectFile(path);
            // Ends the dialog through done(), which skips the folder check that accept() would
            // make, so the path reaches the program's own writing code.
            QMetaObject::invokeMethod(dlg, "done", Q_ARG(int, QDialog::Accepted));
        });
        // Set up for each action anew, because a watcher ends with the first box it answers.
        auto box = watchMessageBox();
        action->trigger();
        if (!*dialog) QSKIP("no toolkit file dialog to answer");
        QTRY_VERIFY(box->seen);
        QVERIFY2(box->text.startsWith("Could not write the file\n"), qPrintable(box->text));
    }
}

void TestPolarFiles::exportAllStaysInFolder()
{
    Foil *foil = nacaFoil(12, QStringLiteral("NACA 0012"));
    m_frame->AddFoil(foil);
    // Both names contain path separators. Used unchanged in a file name, they would point to other
    // folders.
    smallPolar(foil->name, QStringLiteral("../../escaped"), 2);
    smallPolar(foil->name, QStringLiteral("a/b"), 2);
    m_x->SelectFoil(foil);
    m_x->UpdateControls();
    // The export goes into a subfolder, so that a file written one level up can be noticed in the
    // parent.
    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkdir("inside"));
    const QString folder = out.filePath("inside");
    auto answer = answerFileDialog(folder);
    auto box = watchMessageBox();
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdExportAllPolarsAct"))->trigger();
    // No waiting is needed here: a modal warning would have held up trigger() until the watcher
    // had answered it.
    QVERIFY2(!box->seen, qPrintable(box->text));
    QCOMPARE(answer->caption, QString("Export Directory"));
    QStringList written = QDir(folder).entryList(QDir::Files);
    written.sort();
    // Each file name is the foil name, an underscore and the polar name. In the latter every ".."
    // has become "_" and every "/" a blank, so "../../escaped" turns into "_ _ escaped".
    QCOMPARE(written, QStringList({"NACA 0012__ _ escaped.txt", "NACA 0012_a b.txt"}));
    // The parent folder must hold no files, only the subfolder made above.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList());
}

// Written out instead of using QTEST_MAIN because the variable has to be checked before any
// application object exists. A process can have only one QApplication, and openInFreshProgram
// creates its own.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(openCheckVariable))
        return openInFreshProgram(argc, argv);
    QApplication app(argc, argv);
    TestPolarFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_polarfiles.moc"

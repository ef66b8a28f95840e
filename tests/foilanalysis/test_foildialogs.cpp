// The foil geometry commands in the real main window, driven as a user drives them: each
// dialog and the name prompt answered from inside their event loops. The stored foils measure
// what the dialogs set, every stored foil runs a viscous point, refusals leave the project as
// it was. With PLUMO_DIALOG_PNG_DIR set, each dialog is saved there as an image.

#include "app/MainFrame.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "project/ProjectFixture.h"
#include "widgets/CAddDlg.h"
#include "widgets/FlapDlg.h"
#include "widgets/FoilCoordDlg.h"
#include "widgets/FoilGeomDlg.h"
#include "widgets/InterpolateFoilsDlg.h"
#include "widgets/LEDlg.h"
#include "foilanalysis/ManageFoilsDlg.h"
#include "widgets/NacaFoilDlg.h"
#include "foilanalysis/QXDirect.h"
#include "widgets/TEGapDlg.h"
#include "widgets/TwoDPanelDlg.h"
#include "widgets/FloatEdit.h"
#include "widgets/FoilTableDelegate.h"
#include "widgets/ModalHelper.h"
#include "widgets/RenameDlg.h"
#include "xfoil/FoilReshape.h"
#include "xfoil/XFoil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Generates the foil on a solver of its own, so the main window's solver keeps what it holds. The
// number is a plain integer, so 12 stands for 0012. The caller owns the returned foil: addFoil
// hands it to the project, the tests without a project wrap it in a unique_ptr.
Foil *nacaFoil(int digits, const QString &name)
{
    auto solver = std::make_unique<XFoil>();
    auto *foil = new Foil;
    FoilReshape::GenerateNaca(*solver, digits, 100, *foil);
    foil->name = name;
    return foil;
}

// Does nothing while the environment variable is unset or empty, so a normal run writes no images.
// The name becomes the file name, so two shots of the same name overwrite each other.
void saveShot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("PLUMO_DIALOG_PNG_DIR");
    if (dir.isEmpty())
        return;
    // Saving an image does not create folders, so the whole path is made first; an existing one is
    // left as it is.
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + ".png"));
}

// Types text into a field and presses Return there, as a user does.
void typeReturn(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // The typed keys replace the selection. Without it, "12" typed into a field that shows "2412"
    // would be inserted into the old text.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Answers the name prompt that follows the dialog below with a name, or overwrites.
std::shared_ptr<bool> answerNamePrompt(const QString &name, QWidget *below, bool overwrite = false)
{
    // Shared, because the handler runs long after this function has returned. The caller gets the
    // flag while it is still false and reads it once the command is over.
    auto seen = std::make_shared<bool>(false);
    // The handler has to be waiting before the dialog's button is clicked: the prompt runs its own
    // event loop, and the click does not return until the prompt is answered.
    onNextModal(
        [=](QWidget *w) {
            auto *dlg = qobject_cast<RenameDlg *>(w);
            if (!dlg) {
                // Some other modal window is closed rather than left open, which ends its event
                // loop. The flag stays false and the test fails instead of hanging.
                w->close();
                return;
            }
            *seen = true;
            dlg->findChild<QLineEdit *>()->setText(name);
            buttonNamed(dlg, overwrite ? "Overwrite" : "OK")->click();
        },
        below);
    return seen;
}

// One viscous point at Re 200 000 and 2 degrees on a solver of its own.
bool runsViscousPoint(Foil *foil)
{
    // With a separate solver the check neither uses nor disturbs the geometry loaded in the main
    // window, so it can run in the middle of a test.
    auto solver = std::make_unique<XFoil>();
    XFoil &xf = *solver;
    // A foil the solver refuses to load counts as one that cannot be analysed.
    if (!xf.LoadFoil(foil))
        return false;
    xf.reRef = 200000.0;
    xf.machRef = 0.0;
    xf.nCrit = 9.0;
    xf.viscous = true;
    // The solver's angle is in radians, so the 2 degrees are converted.
    xf.alpha = 2.0 * xf.degToRad;
    xf.alphaSpecified = true;
    xf.qInf = 1.0;
    // The inviscid solution at this angle comes first; the viscous iterations start from it.
    if (!xf.Specal())
        return false;
    xf.wakeComputed = false;
    // The loop below stops on this flag, so it must be false before the first iteration or no
    // iteration would run.
    xf.viscousConverged = false;
    if (!xf.StartViscousSolution())
        return false;
    // Ends at convergence, or after 200 iterations. Running out of iterations is no error here,
    // but the flag is then still false and so is the result.
    for (int it = 0; it < 200 && !xf.viscousConverged; ++it)
        if (!xf.ViscousIteration())
            return false;
    // Convergence alone is not enough: lift and drag must be real numbers and the drag positive,
    // so a NaN or a negative drag fails the foil.
    return xf.viscousConverged && std::isfinite(xf.cl) && std::isfinite(xf.cd) && xf.cd > 0.0;
}

} // namespace

// Stands for an opening module: counts the repaints the dialog asks of it.
class RepaintCounter : public QWidget
{
    Q_OBJECT
public:
    int count = 0;
public slots:
    // QWidget has no such method, so a dialog that knows its opener only as a general widget has
    // to find this slot by name. The name must stay as it is.
    void UpdateView() { ++count; }
};

// Qt Test runs each private slot as a test, initTestCase once before them and cleanup after each
// one; a slot ending in _data supplies the rows for its namesake. The tests share one main window,
// so each builds its own foils in an emptied project. Modal windows block, so a test first arms an
// answer, then triggers the command, and checks the project after the dialog has closed.
class TestFoilDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void nacaFoils();
    void nacaRefusals_data();
    void nacaRefusals();
    void manager();
    void managerDeleteAndExport();
    void geometryCommands_data();
    void geometryCommands();
    void repanelAbove300IsRefused();
    void cancelLeavesTheProject();
    void overwritingTheOpenedFoil();
    void coordinatesOfAFlappedFoil();
    void normalizeAndDerotate();
    void zeroChordIsLeftAlone();
    void okRules_data();
    void okRules();
    void returnAppliesAndMovesToOk();
    void geometrySliders();
    void coordinateLimits_data();
    void coordinateLimits();
    void coordinateCellCommits();

private:
    Foil *addFoil(int digits, const QString &name);
    // Triggers the action and runs body on the dialog of type D it opens.
    template <class D>
    bool runCommand(QAction *action, const QString &shot, const std::function<void(D *)> &body);
    // Returns the foil that is current afterwards, not simply the argument, so a test that uses
    // the result works with what the main window really selected.
    Foil *select(Foil *foil);
    QString status() const { return m_frame->statusBar()->currentMessage(); }

    // Holds the settings written during the run and is deleted together with the test object.
    QTemporaryDir m_settingsDir;
    MainFrame *m_frame = nullptr;
    QXDirect *m_x = nullptr;
    QStringList m_warnings;
};

void TestFoilDialogs::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // Must come before the main window is first asked for: a new path has no effect on QSettings
    // objects that already exist. The user's own INI settings stay out of the test this way.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_frame = MainFrame::self();
    m_frame->resize(1200, 900);
    m_frame->show();
    // The foil commands are looked up as children of this module, so it is opened before its
    // pointer is kept.
    m_frame->OnXDirect();
    m_x = m_frame->pXDirect;
    WarningSink::setHandler([this](const QString &, const QString &text, bool) { m_warnings << text; });
}

// Runs after failed tests too. The current foil, polar and operating point are set to null along
// with the clearing, so the next test does not inherit one that has left the project.
void TestFoilDialogs::cleanup()
{
    m_frame->project.Clear();
    MainFrame::self()->SetCurFoil(nullptr);
    m_x->SetCurPolar(nullptr);
    m_x->SetCurOpp(nullptr);
    m_warnings.clear();
}

// Puts the foil in the project without making it current; a test that needs it as the current foil
// calls select afterwards.
Foil *TestFoilDialogs::addFoil(int digits, const QString &name)
{
    Foil *foil = nacaFoil(digits, name);
    m_frame->project.AddFoil(foil);
    return foil;
}

Foil *TestFoilDialogs::select(Foil *foil)
{
    m_x->SelectFoil(foil);
    m_frame->UpdateFoilCombo();
    m_x->UpdateControls(); // the foil commands are enabled with a current foil
    return MainFrame::self()->CurFoil();
}

// trigger() blocks while the dialog is open, so the handler runs inside it and may use these
// locals and the caller's by reference. The body has to close the dialog, or trigger() does not
// return. The result is false when no dialog came up or one of another type did.
template <class D>
bool TestFoilDialogs::runCommand(QAction *action, const QString &shot, const std::function<void(D *)> &body)
{
    bool seen = false;
    onNextModal([&](QWidget *w) {
        auto *dlg = qobject_cast<D *>(w);
        if (!dlg) {
            // The class and title in the log tell which window came up instead; closing it lets
            // trigger() return.
            qWarning() << "unexpected modal" << w->metaObject()->className() << w->windowTitle();
            w->close();
            return;
        }
        seen = true;
        // Taken before the body runs, so the image shows the dialog as it opens.
        saveShot(dlg, shot);
        body(dlg);
        // Taken after the body, but still inside trigger(), so it shows the main window at that
        // moment and not after the command has finished.
        saveShot(m_frame, shot + "_window");
    });
    action->trigger();
    return seen;
}

void TestFoilDialogs::nacaFoils()
{
    // The actions are found by their object names. Renaming one in the module makes findChild
    // return null here.
    QVERIFY(runCommand<NacaFoilDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdNacaAct")), "naca",
        [](NacaFoilDlg *dlg) {
        typeReturn(dlg->numberEdit, "2412");
        typeReturn(dlg->panelEdit, "100");
        buttonNamed(dlg, "OK")->click();
    }));
    Foil *foil = m_frame->GetFoil("NACA 2412");
    QVERIFY(foil);
    QCOMPARE(MainFrame::self()->CurFoil(), foil);
    // A request for 100 panels gives 99 points, so the number typed in the field is not the stored
    // point count.
    QCOMPARE(foil->n, 99);
    QVERIFY(runsViscousPoint(foil));

    // The dialog opens with the last designation and count.
    QVERIFY(runCommand<NacaFoilDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdNacaAct")), "naca_again",
        [](NacaFoilDlg *dlg) {
        QCOMPARE(dlg->numberEdit->text(), QString("2412"));
        // Two digits are enough: 12 is padded to four in the name, which is why the foil is looked
        // up as "NACA 0012".
        typeReturn(dlg->numberEdit, "12");
        buttonNamed(dlg, "OK")->click();
    }));
    Foil *f12 = m_frame->GetFoil("NACA 0012");
    QVERIFY(f12);
    // Thickness is stored as a fraction of the chord, so 0.12 times 100 is compared with 12.
    QVERIFY(std::fabs(f12->maxThickness * 100 - 12.0) < 0.05);
    // The four-digit thickness form is thickest at 30 percent of the chord. The tolerance of one
    // percent allows for a position found on a limited number of points.
    QVERIFY(std::fabs(f12->maxThicknessX * 100 - 30.0) < 1.0);
    // The second run added a foil and left the first one in place.
    QCOMPARE(m_frame->project.foils().size(), 2);
}

void TestFoilDialogs::nacaRefusals_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("panels");
    QTest::addColumn<QString>("message");
    // The refused designations are two of five digits, beginning with 211 and 260, and one of six
    // digits. The other rows pair a valid 12 with a panel count of zero or below, so only the
    // count can be the reason.
    QTest::newRow("21112") << "21112" << "100" << "Illegal NACA Number";
    QTest::newRow("26012") << "26012" << "100" << "Illegal NACA Number";
    QTest::newRow("123456") << "123456" << "100" << "Illegal NACA Number";
    QTest::newRow("panels 0") << "12" << "0" << "Too few panels to make a foil";
    QTest::newRow("panels negative") << "12" << "-40" << "Too few panels to make a foil";
}

void TestFoilDialogs::nacaRefusals()
{
    QFETCH(QString, number);
    QFETCH(QString, panels);
    QFETCH(QString, message);
    // A foil that is already current shows whether a refusal changes the selection or the solver.
    addFoil(12, "Kept");
    select(m_frame->GetFoil("Kept"));
    bool stayedOpen = false;
    QString shown;
    QVERIFY(runCommand<NacaFoilDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdNacaAct")),
        "naca_refused", [&](NacaFoilDlg *dlg) {
        // The panel count goes in first and the designation last, so both fields hold the row's
        // values when OK is tried.
        typeReturn(dlg->panelEdit, panels);
        typeReturn(dlg->numberEdit, number);
        // A refusal does not close the dialog, so message and visibility are read while it is
        // still open, and reject() then ends its event loop.
        dlg->OnOK();
        shown = dlg->messageLabel->text();
        stayedOpen = dlg->isVisible();
        dlg->reject();
    }));
    QCOMPARE(shown, message);
    QVERIFY(stayedOpen);
    QCOMPARE(m_frame->project.foils().size(), 1);
    QCOMPARE(MainFrame::self()->CurFoil(), m_frame->GetFoil("Kept"));
    // The solver must still hold the kept foil: its node count equals that foil's point count.
    QCOMPARE(m_x->Solver()->nodeCount, MainFrame::self()->CurFoil()->n);
}

void TestFoilDialogs::manager()
{
    Foil *f2412 = addFoil(2412, "B 2412");
    // Added second but expected in row 0: the table goes by name, not by the order in which foils
    // joined the project.
    Foil *f0012 = addFoil(12, "A 0012");
    f0012->description = "symmetric";
    // The arguments are the switch, the hinge position in x and y, and the angle. The table shows
    // them in another order, angle first, as the expected cells 5.00, 80.00, 50.00 below tell.
    f0012->SetTEFlapData(true, 80.0, 50.0, 5.0);
    f0012->ApplyFlaps();
    select(f2412);

    QStringList row0, row1;
    QString tip;
    QVERIFY(runCommand<ManageFoilsDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdManageFoilsAct")),
        "manager", [&](ManageFoilsDlg *dlg) {
        for (int c = 0; c < 12; ++c) {
            // Reads the text the delegate shows, formatted with its decimals, and not the raw
            // number in the model.
            row0 << dlg->delegate->CellText(dlg->model->index(0, c));
            row1 << dlg->delegate->CellText(dlg->model->index(1, c));
        }
        tip = dlg->model->index(0, 0).data(Qt::ToolTipRole).toString();
        // The manager opens with the current foil selected, although that foil is in row 1.
        QCOMPARE(dlg->SelectedFoil, f2412);
        // Emits the table's own signal, which has the effect of a click on row 0 without needing a
        // mouse position.
        dlg->table->clicked(dlg->model->index(0, 3));
        QTest::keyClick(dlg->table, Qt::Key_Escape);
    }));
    // Four cells from column 5 on: the point count, then the flap's angle, x and y. The count is
    // taken from the foil.
    QCOMPARE(row0.mid(5, 4), QStringList({QString::number(f0012->n), "5.00", "80.00", "50.00"}));
    QCOMPARE(row0[1], QString("12.00"));
    QVERIFY(std::fabs(row0[2].toDouble() - 30.0) < 1.0);
    QCOMPARE(tip, QString("symmetric"));
    QCOMPARE(row1[0], QString("B 2412"));
    QCOMPARE(row1[3], QString("2.00"));
    // A 2412 has its largest camber, 2 percent, at 40 percent of the chord; the position may be
    // off by one percent.
    QVERIFY(std::fabs(row1[4].toDouble() - 40.0) <= 1.0);
    // The foil without flaps shows zeros in all six cells from column 6 to column 11.
    QCOMPARE(row1.mid(6), QStringList({"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
    // Escape closes as Close does: the clicked foil becomes current.
    QCOMPARE(MainFrame::self()->CurFoil(), f0012);
}

void TestFoilDialogs::managerDeleteAndExport()
{
    // "A" sorts before "A/B", so the flapped foil is in row 0 until it is deleted and the plain
    // one moves up.
    Foil *flapped = addFoil(12, "A");
    flapped->SetTEFlapData(true, 80.0, 50.0, 5.0);
    flapped->ApplyFlaps();
    addFoil(2412, "A/B");
    select(flapped);
    QTemporaryDir dir;
    // The export proposes its file in this folder, so the test writes only to the temporary
    // directory.
    m_frame->lastDirectory = dir.path();

    QString proposed, afterDelete;
    QStringList flapCells;
    std::shared_ptr<MessageBoxAnswer> failure;
    QVERIFY(runCommand<ManageFoilsDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdManageFoilsAct")),
        "manager_delete", [&](ManageFoilsDlg *dlg) {
        // Armed before OnDelete, since the question blocks inside that call until it is answered
        // with Yes.
        auto question = answerNextMessageBox(QMessageBox::Yes, dlg);
        dlg->OnDelete();
        QVERIFY(question->seen);
        // Row 0 now holds the foil without a flap: its flap cells are its own.
        for (int c = 6; c <= 8; ++c)
            flapCells << dlg->delegate->CellText(dlg->model->index(0, c));
        afterDelete = dlg->SelectedFoil ? dlg->SelectedFoil->name : QString();
        // Takes the place of the file dialog. Returning the proposed path unchanged is what a user
        // does who accepts it.
        dlg->fileNameAsker = [&](const QString &, const QString &start, const QString &) {
            proposed = start;
            return start;
        };
        dlg->OnExport();
        // The folder in this path does not exist, so the file cannot be opened and the export has
        // to report it in a message box.
        dlg->fileNameAsker = [&](const QString &, const QString &, const QString &) {
            return dir.path() + "/missing/folder/x.dat";
        };
        failure = answerNextMessageBox(QMessageBox::Ok, dlg);
        dlg->OnExport();
        buttonNamed(dlg, "Close")->click();
    }));
    // After the deletion the remaining foil is selected, which the export then writes.
    QCOMPARE(afterDelete, QString("A/B"));
    QCOMPARE(flapCells, QStringList({"0.00", "0.00", "0.00"}));
    // A slash would separate folders in a path, so the proposal replaces it with a blank: "A/B"
    // becomes "A B.dat".
    QCOMPARE(proposed, dir.path() + "/A B.dat");
    QFile written(proposed);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Only the file name is altered. The first line of the file keeps the foil's real name with
    // its slash.
    QCOMPARE(QString::fromLatin1(written.readLine()).trimmed(), QString("A/B"));
    QVERIFY(failure->seen);
    QVERIFY(failure->text.contains("missing/folder"));
    QCOMPARE(m_frame->project.foils().size(), 1);
}

// Each geometry command stores a foil that measures what was set and can be analysed.
void TestFoilDialogs::geometryCommands_data()
{
    // The short word picks the branch in geometryCommands, both for driving the dialog and for the
    // check afterwards, so a new row needs a branch in each of the two chains.
    QTest::addColumn<QString>("command");
    QTest::newRow("Scale camber and thickness") << "geom";
    QTest::newRow("Set T.E. Gap") << "tegap";
    QTest::newRow("Set L.E. Radius") << "le";
    QTest::newRow("Set Flap") << "flap";
    QTest::newRow("Refine Globally") << "panels";
    QTest::newRow("Refine Locally") << "cadd";
    QTest::newRow("Edit Foil Coordinates") << "coords";
    QTest::newRow("Interpolate Foils") << "interpolate";
}

// Each row opens one dialog on the same base foil, changes something and stores the outcome as
// "Result". The checks common to all rows come first, then the measurement for the command, then a
// viscous point.
void TestFoilDialogs::geometryCommands()
{
    QFETCH(QString, command);
    Foil *base = addFoil(2412, "Base");
    // Needed only for the interpolation, but added for every row, so the project holds four foils
    // after any command.
    addFoil(10, "N10");
    addFoil(14, "N14");
    select(base);
    const int points = base->n;
    const QString shot = QTest::currentDataTag();

    bool opened = false;
    std::shared_ptr<bool> named;
    // Arms the name prompt and then clicks. In the other order the click would block in the prompt
    // with nobody to answer it.
    auto okAndName = [&](QDialog *dlg, const QString &okText = "OK") {
        named = answerNamePrompt("Result", dlg);
        buttonNamed(dlg, okText)->click();
    };
    if (command == "geom") {
        opened = runCommand<FoilGeomDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdScaleFoilAct")),
            "foilgeom", [&](FoilGeomDlg *dlg) {
            // The fields are in percent and the foil stores fractions, so 3 and 15 are measured
            // below as 0.03 and 0.15.
            typeReturn(dlg->camberEdit, "3");
            typeReturn(dlg->thicknessEdit, "15");
            okAndName(dlg);
        });
    } else if (command == "tegap") {
        opened = runCommand<TEGapDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdSetTEGapAct")),
            "tegap", [&](TEGapDlg *dlg) {
            QCOMPARE(dlg->blendEdit->text(), QString("80.00"));
            typeReturn(dlg->gapEdit, "1");
            okAndName(dlg);
        });
    } else if (command == "le") {
        opened = runCommand<LEDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdSetLERadiusAct")),
            "leradius", [&](LEDlg *dlg) {
            QCOMPARE(dlg->ratioEdit->text(), QString("1.00"));
            QCOMPARE(dlg->blendEdit->text(), QString("10.00"));
            typeReturn(dlg->ratioEdit, "1.5");
            okAndName(dlg);
        });
    } else if (command == "flap") {
        opened = runCommand<FlapDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdSetFlapAct")), "flap",
            [&](FlapDlg *dlg) {
            // The angle field is locked until the flap is switched on, so the box has to be
            // checked before anything is typed.
            QVERIFY(!dlg->teAngleEdit->isEnabled());
            dlg->teFlapCheck->setChecked(true);
            typeReturn(dlg->teAngleEdit, "5");
            okAndName(dlg);
        });
    } else if (command == "panels") {
        opened = runCommand<TwoDPanelDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdRefineGlobalAct")),
            "panels", [&](TwoDPanelDlg *dlg) {
            QCOMPARE(dlg->panelCountEdit->text(), QString::number(points));
            typeReturn(dlg->panelCountEdit, "160");
            okAndName(dlg);
        });
    } else if (command == "cadd") {
        opened = runCommand<CAddDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdRefineLocalAct")),
            "cadd", [&](CAddDlg *dlg) {
            QCOMPARE(dlg->fromEdit->Value(), -0.1);
            // Set from code and not typed, so no Return applies it; the Apply button does that
            // before Accept stores the foil.
            dlg->angleEdit->SetValue(2.0);
            buttonNamed(dlg, "Apply")->click();
            okAndName(dlg, "Accept");
        });
    } else if (command == "coords") {
        opened = runCommand<FoilCoordDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdEditCoordsAct")),
            "coords", [&](FoilCoordDlg *dlg) {
            // Insert Point works on the current row, so one is chosen first.
            dlg->table->setCurrentIndex(dlg->model->index(3, 0));
            buttonNamed(dlg, "Insert Point")->click();
            QCOMPARE(dlg->model->rowCount(), points + 1);
            QTest::keyClick(dlg, Qt::Key_Escape); // ignored: the dialog stays open
            QVERIFY(dlg->isVisible());
            okAndName(dlg);
        });
    } else if (command == "interpolate") {
        opened = runCommand<InterpolateFoilsDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdInterpolateAct")), "interpolate", [&](InterpolateFoilsDlg *dlg) {
            dlg->foil1Combo->setCurrentText("N10");
            // Setting a combo box from code does not emit activated(), the signal of a user's
            // choice, so the slots are called by hand for both foils.
            dlg->OnSelChangeFoil1();
            dlg->foil2Combo->setCurrentText("N14");
            dlg->OnSelChangeFoil2();
            // Halfway between 10 and 14 percent thickness lies 12, which is checked below as 0.12.
            typeReturn(dlg->fracEdit, "50");
            okAndName(dlg);
        });
    }
    QVERIFY(opened);
    // The pointer is still null if the body did not get as far as okAndName, so it is tested
    // before it is read.
    QVERIFY(named && *named);
    Foil *result = m_frame->GetFoil("Result");
    QVERIFY(result);
    QCOMPARE(MainFrame::self()->CurFoil(), result);
    QCOMPARE(m_frame->project.foils().size(), 4);
    QCOMPARE(base->n, points); // the foil the dialog was opened on is untouched

    if (command == "geom") {
        QVERIFY2(std::fabs(result->maxCamber - 0.03) < 1e-4, qPrintable(QString::number(result->maxCamber)));
        QVERIFY2(std::fabs(result->maxThickness - 0.15) < 1e-4, qPrintable(QString::number(result->maxThickness)));
    } else if (command == "tegap") {
        // A typed gap of 1 percent is stored as 0.01 of the chord.
        QVERIFY2(std::fabs(result->teGap - 0.01) < 1e-6, qPrintable(QString::number(result->teGap, 'g', 10)));
    } else if (command == "flap") {
        QVERIFY(result->teFlap);
        QCOMPARE(result->teFlapAngle, 5.0);
        QCOMPARE(result->teXHinge, 80.0);
        QCOMPARE(result->teYHinge, 50.0);
    } else if (command == "panels") {
        QCOMPARE(result->nb, 160);
        QCOMPARE(result->style, 0);
        QVERIFY(result->showPoints);
    } else if (command == "cadd") {
        QCOMPARE(result->style, 1);
    } else if (command == "coords") {
        QCOMPARE(result->n, points + 1);
    } else if (command == "interpolate") {
        QVERIFY(std::fabs(result->maxThickness - 0.12) < 0.0005);
    }
    QVERIFY(runsViscousPoint(result));
}

void TestFoilDialogs::repanelAbove300IsRefused()
{
    Foil *base = select(addFoil(12, "Base"));
    const int points = base->n;
    QString warning, after;
    QVERIFY(runCommand<TwoDPanelDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdRefineGlobalAct")),
        "panels_303", [&](TwoDPanelDlg *dlg) {
        // Return in the field applies the count at once and so raises the warning. The answer is
        // armed first, and its text is available once typeReturn is back.
        auto box = answerNextMessageBox(QMessageBox::Ok, dlg);
        typeReturn(dlg->panelCountEdit, "303");
        warning = box->text;
        // The previewed foil must still have its old count after the refusal, before Cancel has
        // had a chance to restore anything.
        after = QString::number(m_x->BufferFoil().nb);
        buttonNamed(dlg, "Cancel")->click();
    }));
    QCOMPARE(warning, QString("The total number of panels cannot exceed 300"));
    QCOMPARE(after, QString::number(points));
    QCOMPARE(m_frame->project.foils().size(), 1);
}

void TestFoilDialogs::cancelLeavesTheProject()
{
    Foil *base = select(addFoil(2412, "Base"));
    // An operating point belongs to its foil by name. It is appended directly to the project's
    // list and made current, to see whether cancelling keeps it.
    auto *o = new OpPoint;
    o->foilName = "Base";
    ProjectFixture::opps(m_frame->project).append(o);
    m_x->SetCurOpp(o);
    const int points = base->n;
    QVERIFY(runCommand<TEGapDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdSetTEGapAct")),
        "tegap_cancel", [&](TEGapDlg *dlg) {
        typeReturn(dlg->gapEdit, "2");
        // 2 percent is 0.02, so the buffer foil is above 0.015 as soon as Return is pressed, while
        // the stored foil is not yet touched.
        QVERIFY(m_x->BufferFoil().teGap > 0.015); // the preview shows the change
        buttonNamed(dlg, "Cancel")->click();
    }));
    QCOMPARE(m_frame->project.foils().size(), 1);
    QCOMPARE(MainFrame::self()->CurFoil(), base);
    QCOMPARE(m_x->CurOpp(), o);
    // The solver has to be back on the original geometry, and the buffer foil on exactly the
    // original gap, not merely close to it.
    QCOMPARE(m_x->Solver()->nodeCount, points);
    QCOMPARE(m_x->BufferFoil().teGap, base->teGap);
}

// Overwriting, from the name prompt, the foil the dialog was opened on.
void TestFoilDialogs::overwritingTheOpenedFoil()
{
    Foil *base = select(addFoil(2412, "Base"));
    auto *o = new OpPoint;
    o->foilName = "Base";
    ProjectFixture::opps(m_frame->project).append(o);
    // The point was computed for the old shape. Overwriting the foil has to remove it from the
    // project and also from the current selection.
    m_x->SetCurOpp(o);
    Q_UNUSED(base);
    std::shared_ptr<bool> named;
    QVERIFY(runCommand<TEGapDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdSetTEGapAct")),
        "tegap_overwrite", [&](TEGapDlg *dlg) {
        typeReturn(dlg->gapEdit, "1");
        named = answerNamePrompt("Base", dlg, true);
        buttonNamed(dlg, "OK")->click();
    }));
    QVERIFY(*named);
    QCOMPARE(m_frame->project.foils().size(), 1);
    // Fetched again from the project, because overwriting may have put another object in place of
    // the one selected at the start.
    Foil *stored = m_frame->project.foils().first();
    QCOMPARE(MainFrame::self()->CurFoil(), stored);
    QVERIFY(std::fabs(stored->teGap - 0.01) < 1e-6);
    QVERIFY(m_frame->project.opps().isEmpty());
    QVERIFY(!m_x->CurOpp());
    // The stored foil is not the only copy: the buffer foil and the solver must hold the new shape
    // as well, or the next command would start from the old one.
    QCOMPARE(m_x->BufferFoil().name, QString("Base"));
    QVERIFY(std::fabs(m_x->BufferFoil().teGap - 0.01) < 1e-6);
    QCOMPARE(m_x->Solver()->foilName, QString("Base"));
    QCOMPARE(m_x->Solver()->nodeCount, stored->n);
}

// The table shows the deflected contour; the stored foil is that contour, its flap not
// applied a second time.
void TestFoilDialogs::coordinatesOfAFlappedFoil()
{
    Foil *base = addFoil(2412, "Flapped");
    base->SetTEFlapData(true, 80.0, 50.0, 10.0);
    base->ApplyFlaps();
    select(base);
    // Read after ApplyFlaps, so this is the first contour point in its deflected position.
    const double teY = base->y[0];
    QVector<double> shownY;
    std::shared_ptr<bool> named;
    QVERIFY(runCommand<FoilCoordDlg>(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdEditCoordsAct")),
        "coords_flap", [&](FoilCoordDlg *dlg) {
        // All the y values are collected before OK and compared exactly with the stored foil
        // afterwards.
        for (int r = 0; r < dlg->model->rowCount(); ++r)
            shownY << dlg->model->index(r, 1).data().toDouble();
        named = answerNamePrompt("Edited", dlg);
        buttonNamed(dlg, "OK")->click();
    }));
    QVERIFY(*named);
    Foil *stored = m_frame->GetFoil("Edited");
    QVERIFY(stored);
    QCOMPARE(stored->n, shownY.size());
    QCOMPARE(shownY.first(), teY);
    for (int i = 0; i < stored->n; ++i)
        QCOMPARE(stored->y[i], shownY[i]);
    // Had the stored foil kept its 10 degree flap setting with the deflected contour, this call
    // would turn the flap again and move the first point.
    stored->ApplyFlaps();
    QCOMPARE(stored->y[0], teY);
    QVERIFY(runsViscousPoint(stored));
    // The flap setting is gone only from the edited copy; the foil the dialog was opened on keeps
    // it.
    QVERIFY(base->teFlap);
}

void TestFoilDialogs::normalizeAndDerotate()
{
    Foil *wide = addFoil(12, "Wide");
    for (int i = 0; i < wide->nb; ++i) {
        // Both contours, the base one and the current one, are scaled alike, so they stay the same
        // shape with a chord of 200.
        wide->xb[i] = wide->x[i] = wide->xb[i] * 200.0;
        wide->yb[i] = wide->y[i] = wide->yb[i] * 200.0;
    }
    // The points were changed by hand, so what the foil derives from them has to be computed
    // again.
    wide->InitGeometry();
    select(wide);
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdNormalizeAct"))->trigger();
    QCOMPARE(status(), QString("The foil has been normalized from 200.000  to 1.000"));
    // Normalizing changes the foil in place: it asks for no name and stores no second foil.
    QCOMPARE(MainFrame::self()->CurFoil(), wide);
    QVERIFY(std::fabs(FoilReshape::BaseChord(*wide) - 1.0) < 1e-12);
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdNormalizeAct"))->trigger();
    // Normalizing again changes nothing. The old chord is printed seven characters wide, which
    // 200.000 fills and 1.000 does not, hence the two extra blanks.
    QCOMPARE(status(), QString("The foil has been normalized from   1.000  to 1.000"));

    // A copy turned by 3 degrees about its leading edge.
    Foil *turned = addFoil(2412, "Turned");
    const double a = 3.0 * M_PI / 180.0;
    for (int i = 0; i < turned->nb; ++i) {
        const double x = turned->xb[i], y = turned->yb[i];
        // The nose lies at the origin and stays there. The point (1, 0) moves to about (0.9986,
        // -0.0523), so the trailing edge goes down.
        turned->xb[i] = turned->x[i] = x * std::cos(a) + y * std::sin(a);
        turned->yb[i] = turned->y[i] = -x * std::sin(a) + y * std::cos(a);
    }
    turned->InitGeometry();
    select(turned);
    // This command opens no dialog before the prompt, so there is no window below it to pass.
    auto named = answerNamePrompt("Level", nullptr);
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdDerotateAct"))->trigger();
    QVERIFY(*named);
    QVERIFY2(status().startsWith("The foil has been de-rotated by"), qPrintable(status()));
    // Counting words from zero, "The foil has been de-rotated by" takes 0 to 5 and the angle is
    // word 6. Empty parts are skipped because the number may be padded with blanks. Only its size
    // is compared, not its sign.
    const double angle = status().section(' ', 6, 6, QString::SectionSkipEmpty).toDouble();
    QVERIFY2(std::fabs(std::fabs(angle) - 3.0) < 1e-3, qPrintable(status()));
    Foil *level = m_frame->GetFoil("Level");
    QVERIFY(level);
    QVERIFY(runsViscousPoint(level));
}

void TestFoilDialogs::zeroChordIsLeftAlone()
{
    Foil *flat = addFoil(12, "Flat");
    // With x at 0.5 everywhere the chord is zero, and dividing by it would fill the contour with
    // infinities or NaN.
    for (int i = 0; i < flat->nb; ++i)
        flat->xb[i] = flat->x[i] = 0.5;
    flat->InitGeometry();
    MainFrame::self()->SetCurFoil(flat); // the solver refuses it, the commands must not
    m_x->UpdateControls();
    // A copy of the values, since the commands work on the foil itself.
    const QVector<double> before(flat->yb, flat->yb + flat->nb);
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdNormalizeAct"))->trigger();
    QVERIFY2(status().contains("no chord"), qPrintable(status()));
    // No name prompt is armed here: the command has to give up before it asks for a name.
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdDerotateAct"))->trigger();
    QVERIFY2(status().contains("no chord"), qPrintable(status()));
    QCOMPARE(QVector<double>(flat->yb, flat->yb + flat->nb), before);
    QCOMPARE(m_frame->project.foils().size(), 1);
}

// OK right after opening: rejected where nothing was changed, accepted where the dialog
// always stores.
void TestFoilDialogs::okRules_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("result");
    QTest::newRow("FoilGeomDlg") << "geom" << int(QDialog::Rejected);
    QTest::newRow("LEDlg") << "le" << int(QDialog::Rejected);
    QTest::newRow("TEGapDlg") << "te" << int(QDialog::Rejected);
    QTest::newRow("TwoDPanelDlg") << "panels" << int(QDialog::Rejected);
    QTest::newRow("FlapDlg") << "flap" << int(QDialog::Accepted);
    QTest::newRow("FoilCoordDlg") << "coords" << int(QDialog::Accepted);
    QTest::newRow("CAddDlg Accept") << "cadd" << int(QDialog::Accepted);
}

// Builds each dialog directly, without the main window's commands, so the result code of the
// dialog itself can be compared.
void TestFoilDialogs::okRules()
{
    QFETCH(QString, dialog);
    QFETCH(int, result);
    // The foils are declared before the dialog that points to them, so they are destroyed after
    // it.
    std::unique_ptr<Foil> mem(nacaFoil(2412, "Mem"));
    Foil buffer;
    buffer.CopyFrom(*mem);
    m_x->Solver()->LoadFoil(mem.get());
    std::unique_ptr<FoilModDlg> dlg;
    QString ok = "OK";
    if (dialog == "geom") {
        auto *d = new FoilGeomDlg;
        dlg.reset(d);
        d->Solver = m_x->Solver();
        d->MemFoil = mem.get();
        d->InitDialog();
    } else if (dialog == "le") {
        auto *d = new LEDlg;
        dlg.reset(d);
        d->Solver = m_x->Solver();
        d->InitDialog();
    } else if (dialog == "te") {
        auto *d = new TEGapDlg;
        dlg.reset(d);
        d->Solver = m_x->Solver();
        d->MemFoil = mem.get();
        d->InitDialog();
    } else if (dialog == "panels") {
        auto *d = new TwoDPanelDlg;
        dlg.reset(d);
        d->Solver = m_x->Solver();
        d->MemFoil = mem.get();
        d->InitDialog();
    } else if (dialog == "flap") {
        auto *d = new FlapDlg;
        dlg.reset(d);
        d->Solver = m_x->Solver();
        d->MemFoil = mem.get();
        d->InitDialog();
    } else if (dialog == "coords") {
        auto *d = new FoilCoordDlg;
        dlg.reset(d);
        d->Solver = m_x->Solver();
        d->MemFoil = mem.get();
        // This dialog gets its buffer foil before InitDialog; the others get theirs in the common
        // lines after the chain.
        d->BufferFoil = &buffer;
        d->InitDialog();
    } else {
        auto *d = new CAddDlg;
        dlg.reset(d);
        d->Solver = m_x->Solver();
        d->InitDialog();
        ok = "Accept";
    }
    // The pointers all dialogs share are completed here, before the event loop starts and OK is
    // clicked.
    dlg->MemFoil = mem.get();
    dlg->BufferFoil = &buffer;
    const int got = execWith(*dlg, [&] { buttonNamed(dlg.get(), ok)->click(); });
    QCOMPARE(got, result);
}

// Return in a field applies and moves the focus to OK, without closing the dialog.
void TestFoilDialogs::returnAppliesAndMovesToOk()
{
    std::unique_ptr<Foil> mem(nacaFoil(2412, "Mem"));
    Foil buffer;
    buffer.CopyFrom(*mem);
    LEDlg dlg;
    dlg.Solver = m_x->Solver();
    dlg.MemFoil = mem.get();
    dlg.BufferFoil = &buffer;
    RepaintCounter opener;
    dlg.DesignModule = &opener;
    dlg.InitDialog();
    bool okFocused = false, open = false;
    // One point of the contour serves as a probe: a new nose radius with the default blending must
    // move it.
    const double before = buffer.y[5];
    bool leftOpen = false;
    execWith(
        dlg,
        [&] {
            typeReturn(dlg.ratioEdit, "2");
            okFocused = dlg.focusWidget() == buttonNamed(&dlg, "OK");
            open = dlg.isVisible();
        },
        &leftOpen);
    QVERIFY(okFocused);
    QVERIFY(open);
    QVERIFY(dlg.Applied);
    QVERIFY2(dlg.Modified, qPrintable(QString::number(dlg.ratioEdit->Value())));
    QVERIFY(buffer.y[5] != before);
    QCOMPARE(opener.count, 1); // the preview is repainted once, in the opener's view
}

// Sliders stand at percent times 10; typed values beyond a slider's end are applied as typed.
void TestFoilDialogs::geometrySliders()
{
    std::unique_ptr<Foil> f0012(nacaFoil(12, "Sym"));
    Foil buffer;
    buffer.CopyFrom(*f0012);
    FoilGeomDlg dlg;
    dlg.Solver = m_x->Solver();
    dlg.MemFoil = f0012.get();
    dlg.BufferFoil = &buffer;
    dlg.InitDialog();
    // A symmetric foil has no camber to scale, so its camber controls are locked while the
    // thickness ones stay usable.
    QVERIFY(!dlg.camberEdit->isEnabled());
    QVERIFY(!dlg.camberSlider->isEnabled());
    QVERIFY(dlg.thicknessEdit->isEnabled());

    // The slider position 120 stands for 12.0 percent, a thickness of 0.12. The dialog is not
    // executed in this test; its slots are called directly.
    dlg.OnThickSlide(120);
    QCOMPARE(dlg.thicknessEdit->text(), QString("12.00"));
    QVERIFY(std::fabs(buffer.maxThickness - 0.12) < 1e-4);
    QVERIFY(std::fabs(buffer.maxCamber) < 1e-6);

    typeReturn(dlg.thicknessEdit, "30");
    // 30 percent would be position 300, but the slider ends at 200 and stays there. The foil still
    // gets the full 0.30.
    QCOMPARE(dlg.thicknessSlider->value(), 200);
    QVERIFY(std::fabs(buffer.maxThickness - 0.30) < 1e-3);
    // The last good thickness, to be compared exactly after the refused value: the buffer must
    // return to it and not keep a half-made change.
    const double kept = buffer.maxThickness;
    auto box = answerNextMessageBox(QMessageBox::Ok);
    typeReturn(dlg.thicknessEdit, "1e9");
    // The box may only be answered once the event loop runs again, so the test waits up to two
    // seconds for it.
    QTRY_VERIFY_WITH_TIMEOUT(box->seen, 2000);
    QCOMPARE(box->text, QString("The foil could not be modified with these values"));
    QCOMPARE(buffer.maxThickness, kept);
    for (int i = 0; i < buffer.n; ++i)
        QVERIFY(std::isfinite(buffer.x[i]) && std::isfinite(buffer.y[i]));

    // Restoring goes back to the foil the dialog was opened on, not to the last accepted value.
    dlg.OnRestore();
    QVERIFY(!dlg.Modified);
    QCOMPARE(buffer.maxThickness, f0012->maxThickness);
}

// A contour of n points round an ellipse.
static std::unique_ptr<Foil> ellipseFoil(int n)
{
    auto foil = std::make_unique<Foil>();
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 makes the last point fall on the first, at (1, 0), which closes the
        // contour. With n = 3 the angles are 0, 180 and 360 degrees.
        const double t = 2.0 * M_PI * i / (n - 1);
        foil->xb[i] = foil->x[i] = 0.5 * (1.0 + std::cos(t));
        foil->yb[i] = foil->y[i] = 0.05 * std::sin(t);
    }
    // The counts are set before InitGeometry, which needs to know how many points are valid.
    foil->nb = foil->n = n;
    foil->InitGeometry();
    return foil;
}

void TestFoilDialogs::coordinateLimits_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // The message and the row name spell out 604, so they have to follow if MaxPoints changes.
    QTest::newRow("insert into 604 points") << int(Foil::MaxPoints) << "Insert Point" << "A foil holds at most 604 points";
    QTest::newRow("delete from 3 points") << 3 << "Delete Point" << "A foil needs at least 3 points";
}

// Each row starts exactly at a limit and tries the one step beyond it; the refusal must leave the
// buffer foil and the table at the same count.
void TestFoilDialogs::coordinateLimits()
{
    QFETCH(int, points);
    QFETCH(QString, button);
    QFETCH(QString, message);
    auto mem = ellipseFoil(points);
    Foil buffer;
    buffer.CopyFrom(*mem);
    FoilCoordDlg dlg;
    dlg.MemFoil = mem.get();
    dlg.BufferFoil = &buffer;
    dlg.InitDialog();
    std::shared_ptr<MessageBoxAnswer> box;
    execWith(dlg, [&] {
        dlg.table->setCurrentIndex(dlg.model->index(1, 0));
        // The box opens during the click on the next line, so its answer has to be waiting by
        // then.
        box = answerNextMessageBox(QMessageBox::Ok, &dlg);
        buttonNamed(&dlg, button)->click();
        buttonNamed(&dlg, "Cancel")->click();
    });
    QVERIFY(box->seen);
    QCOMPARE(box->text, message);
    QCOMPARE(buffer.n, points);
    QCOMPARE(buffer.nb, points);
    QCOMPARE(dlg.model->rowCount(), points);
}

// A cell edited in the table becomes the same point of both contours at once.
void TestFoilDialogs::coordinateCellCommits()
{
    auto mem = ellipseFoil(21);
    Foil buffer;
    buffer.CopyFrom(*mem);
    FoilCoordDlg dlg;
    dlg.MemFoil = mem.get();
    dlg.BufferFoil = &buffer;
    dlg.InitDialog();
    bool committed = false;
    execWith(dlg, [&] {
        // The cell editor needs a window that is really on screen to take the keys.
        if (!QTest::qWaitForWindowExposed(&dlg))
            return;
        // Row 4, column 1 is the y value of point 4, counting from zero.
        const QModelIndex cell = dlg.model->index(4, 1);
        dlg.table->setCurrentIndex(cell);
        dlg.table->edit(cell);
        // The view creates its editor as a child of the viewport, so it is looked up there once
        // edit() has opened it.
        auto *editor = dlg.table->viewport()->findChild<FloatEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "0.25");
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor may hand over its value only after the key event, so the loop runs until it
        // arrives, for two seconds at most. 0.25 is exact in binary, so a plain comparison works.
        committed = QTest::qWaitFor([&] { return buffer.y[4] == 0.25; }, 2000);
        buttonNamed(&dlg, "OK")->click();
    });
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(committed);
    QCOMPARE(buffer.y[4], 0.25);
    // The base contour must take the value too, or rebuilding the current contour from it would
    // lose the edit.
    QCOMPARE(buffer.yb[4], 0.25);
    // Only the edited coordinate changes; the x of the same point stays as it was.
    QCOMPARE(buffer.x[4], mem->x[4]);
    QVERIFY(dlg.Modified);
    QCOMPARE(buffer.highlightedPoint, 4);
}

// Creates the application object the widgets need and runs all the tests. The include after it
// brings in the meta-object code of the Q_OBJECT classes defined in this source.
QTEST_MAIN(TestFoilDialogs)
#include "test_foildialogs.moc"

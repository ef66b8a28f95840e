// The real main window: its foil boxes, the file commands with their questions answered by the
// test, recent files and the settings written on quit.

#include "AppTestHelpers.h"
#include "ModalDriver.h"

#include "app/MainFrame.h"
#include "core/FileWriter.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foil/SplineFoil.h"
#include "foilanalysis/QXDirect.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WPolar.h"
#include "planemodule/QVentrix.h"
#include "project/Project.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QListWidget>
#include <QCheckBox>
#include <QImageReader>
#include "app/TwoDWidget.h"
#include "graph/CCurve.h"
#include "graph/QGraph.h"
#include "app/PlumoApplication.h"
#include "project/ProjectFixture.h"
#include <QtEndian>
#include <QFileInfo>
#include <QStatusBar>

namespace {

// Answers the next modal message box with the given button.
class Answer
{
public:
    // The constructor only starts a timer; the box itself opens later, inside the call under test,
    // and blocks it in a nested event loop. The timer fires in that loop and answers from there,
    // so an Answer must exist before the call that may raise the box.
    Answer(QMessageBox::StandardButton button) : m_button(button)
    {
        // Created without a parent, so the destructor must delete it.
        m_timer = new QTimer;
        QObject::connect(m_timer, &QTimer::timeout, [this] {
            auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            // The text is copied before any button is pressed, because the click ends the box and
            // the tests compare the text afterwards. Stopping the timer limits an Answer to one
            // box: a second box in the same scope stays open until something else closes it.
            text = box->text();
            seen = true;
            m_timer->stop();
            // A box that lacks the wanted button is rejected instead, so that a wrong expectation
            // ends in a failed check and not in a test that hangs on an open box.
            if (QAbstractButton *b = box->button(m_button)) b->click();
            else box->reject();
        });
        m_timer->start(20);
    }
    // Deleting the timer also ends the connection, whose lambda uses this object; no timeout can
    // reach an Answer that has left its scope.
    ~Answer() { delete m_timer; }
    QString text; // the message box's text
    // Stays false when no box came up, which is how tests prove that no question was asked.
    bool seen = false;

private:
    QTimer *m_timer = nullptr;
    QMessageBox::StandardButton m_button = QMessageBox::NoButton;
};

// Answers the main window's next file question with a path (empty: Cancel) and a filter.
class FileAnswer
{
public:
    // No dialog opens: the window calls the hook set here and takes the returned path as the
    // user's choice. Nothing here removes the hook before the destructor does, so each file
    // question in the scope gets the same path.
    FileAnswer(MainFrame *frame, const QString &path, const QString &filter = QString()) : m_frame(frame)
    {
        frame->fileNameAsker = [this, path, filter](bool, const QString &caption, const QString &, const QString &,
                                                    QString *selected) {
            seen = true;
            this->caption = caption;
            // The preselected filter is left alone unless the test names one, so a test without a
            // filter sees the window's own default.
            if (selected && !filter.isEmpty()) *selected = filter;
            return path;
        };
    }
    // The hook captures this object and must not outlive it. Two FileAnswers on one frame do not
    // stack: the end of either one clears the hook for both.
    ~FileAnswer() { m_frame->fileNameAsker = nullptr; }
    bool seen = false;
    QString caption;

private:
    // Not owned; the frame must outlive the FileAnswer, since the destructor writes to it.
    MainFrame *m_frame;
};

// Every foil made here has the same built-in symmetric shape and differs by name alone, which is
// enough because the tests find and compare foils by name. The callers pass the new object on to
// AddFoil.
Foil *makeFoil(const QString &name)
{
    auto *foil = new Foil;
    foil->SetBuiltInSymmetricFoil();
    foil->name = name;
    return foil;
}

// A polar belongs to its foil only through the foil's name, so that name must match a foil of the
// project exactly, case included. The type is the plain number that operatingPointEntries_data()
// varies; 0 lists points by angle.
Polar *makePolar(const QString &foil, const QString &name, int type = 0)
{
    auto *polar = new Polar;
    polar->foilName = foil;
    polar->polarName = name;
    polar->polarType = type;
    return polar;
}

// Keeps the box's order and its padding blanks, so a comparison checks sorting and number format
// along with the contents.
QStringList entries(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

} // namespace

// One main window serves all the tests. Qt Test runs initTestCase() first, cleanup() after each
// test function and each data row, and cleanupTestCase() last. What cleanup() does not reset, such
// as units, the recent list, the stored settings and files in the temporary folder, carries over
// from one test to the next, so each test sets the values it depends on.
class TestProjectCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void emptyProjectDisablesBoxes();
    void foilBoxesListAndSelect();
    void operatingPointEntries_data();
    void operatingPointEntries();

    void openByExtension();
    void saveAsAppendsExtensionAndEntersRecentList();
    void olderFormatFilterWritesOlderRecords();
    void failedSaveKeepsTheOldFile();
    void openingAskedOnlyWhenChanged();
    void damagedProjectIsNotMarkedSaved();
    void damagedPolarFileKeepsTheValidPart();
    void partlyReadProjectIsNeverSavedOverItsSource();
    void savedPoints_data();
    void savedPoints();
    void unreadableFileNamesItsCause_data();
    void unreadableFileNamesItsCause();
    void planeObjectsOpenSaveReopen();
    void headerFieldsTheFileLacksKeepTheirValues();
    void insertKeepsTheCurrentProject();
    void datFileClashAsksForAName();
    void closeQuestion();
    void recentFileList();
    void recentFileNames_data();
    void recentFileNames();
    void settingsWrittenOnQuit();
    void graphExportLayoutFollowsTheName_data();
    void graphExportLayoutFollowsTheName();
    void viewImages_data();
    void viewImages();
    void imageIntoMissingFolder();
    void unitsCommand();
    void nothingToSaveAsProject();
    void planeAsProject();
    void clashingWingsAreNamedAnew();
    void languageFromBesideTheProgram();
    void displaySettingsCancelChangesNothing();

private:
    // The three foils, three polars and two points it adds are counted by number in many tests; a
    // change here changes those expectations too.
    void addSampleProject();
    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
};

void TestProjectCommands::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).mkpath("settings");
    // Must come before the window is made: setPath() affects only QSettings objects created
    // afterwards, and without it the tests would read and overwrite the settings of the user who
    // runs them.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path() + "/settings");
    m_frame = MainFrame::self();
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    // The foil tests use the analysis module's current foil, polar and point, so that module is
    // opened at the start.
    m_frame->OnXDirect();
}

void TestProjectCommands::cleanup()
{
    // Drops the project whether the test passed or not. savedPoints() turns storeOpps off, hence
    // the reset below; storeWOpps is not reset, so the tests that need wing and plane points
    // switch it on themselves.
    m_frame->DeleteProject();
    m_frame->storeOpps = true;
}

void TestProjectCommands::cleanupTestCase() { delete m_frame; }

void TestProjectCommands::addSampleProject()
{
    // Names that differ only by case check that "b" and "B" are kept as two foils. "a" gets two
    // polars, "b" one and "B" none, so an empty polar list can be tested as well.
    for (const char *name : {"b", "B", "a"}) m_frame->AddFoil(makeFoil(name));
    m_frame->AddPolar(makePolar("a", "T1"));
    m_frame->AddPolar(makePolar("a", "T2"));
    m_frame->AddPolar(makePolar("b", "T1"));
    for (double alpha : {1.0, 2.5}) {
        auto *opp = new OpPoint;
        opp->foilName = "a";
        opp->polarName = "T1";
        opp->alpha = alpha;
        // The points go straight into the project's list through the fixture, with no analysis
        // run. Both belong to polar T1 of foil "a"; T2 has none.
        ProjectFixture::opps(m_frame->project).append(opp);
    }
}

void TestProjectCommands::emptyProjectDisablesBoxes()
{
    // The boxes show the project only as of the last update, so both updates are called before
    // anything is checked.
    m_frame->UpdateFoilCombo();
    m_frame->UpdateUFOCombo();
    for (QComboBox *box : {m_frame->foilCombo, m_frame->polarCombo, m_frame->oppCombo}) {
        QCOMPARE(box->count(), 0);
        QVERIFY(!box->isEnabled());
    }
    QVERIFY(!m_frame->ufoCombo->isEnabled());
}

void TestProjectCommands::foilBoxesListAndSelect()
{
    addSampleProject();
    // The current foil and polar are set first because the update selects them in the boxes it
    // fills.
    MainFrame::self()->SetCurFoil(m_frame->GetFoil("a"));
    m_frame->pXDirect->SetCurPolar(m_frame->GetPolar("a", QString("T2")));
    m_frame->UpdateFoilCombo();
    // The order is case-sensitive, by character code: "B" (66) comes before "a" (97) and "b" (98).
    // Sorting without regard to case would put "a" first.
    QCOMPARE(entries(m_frame->foilCombo), QStringList({"B", "a", "b"}));
    QCOMPARE(m_frame->foilCombo->currentText(), QString("a"));
    QCOMPARE(entries(m_frame->polarCombo), QStringList({"T1", "T2"}));
    QCOMPARE(m_frame->polarCombo->currentText(), QString("T2"));
    QVERIFY(!m_frame->oppCombo->isEnabled()); // no point of T2

    // The user's choice of a foil without polars.
    m_frame->foilCombo->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user; the
    // test emits it to run the window's handler.
    emit m_frame->foilCombo->activated(0);
    QCOMPARE(MainFrame::self()->CurFoil(), m_frame->GetFoil("B"));
    QCOMPARE(m_frame->appId, int(MainFrame::XFoilAnalysis));
    // "B" has no polars, so the choice must empty the polar box and disable the point box too,
    // leaving nothing of foil "a" behind.
    QCOMPARE(m_frame->polarCombo->count(), 0);
    QVERIFY(!m_frame->polarCombo->isEnabled());
    QVERIFY(!m_frame->oppCombo->isEnabled());
}

void TestProjectCommands::operatingPointEntries_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("texts");
    // Entries are right-aligned in eight characters, angles with two decimals: 1.0 becomes four
    // blanks and "1.00", and -3.2468 becomes three blanks and "-3.25".
    QTest::newRow("angle") << 0 << QStringList({"    1.00", "    2.50", "   -3.25"});
    QTest::newRow("fixed lift: angle is a result") << 1 << QStringList({"    1.00", "    2.50", "   -3.25"});
    // With type 3 the points of a polar differ by Reynolds number, so that is what the box lists,
    // as whole numbers in the same eight characters.
    QTest::newRow("fixed angle: Reynolds") << 3 << QStringList({"  100000", "  250000", "16777217"});
}

void TestProjectCommands::operatingPointEntries()
{
    QFETCH(int, type);
    QFETCH(QStringList, texts);
    m_frame->AddFoil(makeFoil("F"));
    Polar *polar = m_frame->AddPolar(makePolar("F", "P", type));
    const double alphas[] = {1.0, 2.5, -3.2468};
    // 16777217 is 2^24 + 1, the first whole number that a 32-bit float cannot hold. It would turn
    // into 16777216 if the value passed through single precision, and the search for the point
    // would then miss it.
    const double res[] = {100000, 250000, 16777217};
    for (int i = 0; i < 3; ++i) {
        auto *opp = new OpPoint;
        opp->foilName = "F";
        opp->polarName = "P";
        opp->alpha = alphas[i];
        opp->reynolds = res[i];
        ProjectFixture::opps(m_frame->project).append(opp);
    }
    MainFrame::self()->SetCurFoil(m_frame->project.foils()[0]);
    m_frame->pXDirect->SetCurPolar(polar);
    // The middle point is made current, so the index 1 expected below can come neither from a
    // default of 0 nor from taking the last entry.
    m_frame->pXDirect->SetCurOpp(m_frame->project.opps()[1]);
    m_frame->UpdateFoilCombo();
    QCOMPARE(entries(m_frame->oppCombo), texts);
    QCOMPARE(m_frame->oppCombo->currentIndex(), 1);

    // The last point's value is not its rounded text, nor does single precision hold it; it is
    // still found.
    m_frame->oppCombo->setCurrentIndex(0);
    // The box was just set to entry 0, so index 2 can only come from this call. The search has to
    // compare the point's full values: "-3.25" read back from the text is not -3.2468.
    m_frame->SelectOpp(m_frame->project.opps()[2]);
    QCOMPARE(m_frame->oppCombo->currentIndex(), 2);
}

void TestProjectCommands::openByExtension()
{
    addSampleProject();
    const QString path = m_dir.path() + "/upper.WPA";
    QString target = path;
    // SaveProject() takes the path by reference and may change it, so a copy is passed. The copy
    // must come back as it was: ".WPA" counts as the extension and gets no second ".wpa".
    QVERIFY(m_frame->SaveProject(target));
    QCOMPARE(target, path);
    m_frame->DeleteProject();

    // LoadFile() returns the number of the module to show, and 0 when nothing was opened.
    QCOMPARE(m_frame->LoadFile(path), int(MainFrame::XFoilAnalysis));
    QCOMPARE(m_frame->project.foils().size(), 3);
    QCOMPARE(m_frame->project.polars().size(), 3);
    QCOMPARE(m_frame->project.opps().size(), 2);
    QCOMPARE(m_frame->projectName, QString("upper"));
    QVERIFY(m_frame->saved);
    QCOMPARE(m_frame->recentFiles.value(0), path);

    // The command-line path: the project opens in the foil analysis module.
    m_frame->DeleteProject();
    // The module is cleared first, so the check below proves that openFile() itself switched to
    // foil analysis.
    m_frame->appId = MainFrame::NoApp;
    PlumoApplication::openFile(m_frame, path);
    QCOMPARE(m_frame->project.foils().size(), 3);
    QCOMPARE(m_frame->appId, int(MainFrame::XFoilAnalysis));

    // A backup copy goes on after its ".wpa": not a project file by its extension.
    QVERIFY(QFile::copy(path, path + ".bak"));
    QCOMPARE(m_frame->LoadFile(path + ".bak"), 0);
}

void TestProjectCommands::saveAsAppendsExtensionAndEntersRecentList()
{
    addSampleProject();
    // Marked unsaved beforehand, so that the saved mark checked below must come from the command.
    m_frame->SetSaveState(false);
    const QString typed = m_dir.path() + "/typed";
    {
        FileAnswer answer(m_frame, typed);
        m_frame->OnSaveProjectAs();
        QVERIFY(answer.seen);
    }
    QVERIFY(QFile::exists(typed + ".wpa"));
    QCOMPARE(m_frame->projectFilePath, typed + ".wpa");
    QCOMPARE(m_frame->projectName, QString("typed"));
    QVERIFY(m_frame->saved);
    QCOMPARE(m_frame->recentFiles.value(0), typed + ".wpa");
    // The first nine entries of such a menu can carry their number as the keyboard mnemonic; "&1"
    // makes 1 the key of the newest file.
    QCOMPARE(m_frame->recentFileActs[0]->text(), "&1 " + MainFrame::ShortenFileName(typed + ".wpa"));
    QVERIFY(m_frame->recentFileActs[0]->isVisible() || !m_frame->fileMenu->isVisible());

    // Saving again writes to the same file, without a dialog.
    m_frame->SetSaveState(false);
    m_frame->OnSaveProject();
    QVERIFY(m_frame->saved);
}

void TestProjectCommands::olderFormatFilterWritesOlderRecords()
{
    addSampleProject();
    const QString path = m_dir.path() + "/older.wpa";
    {
        FileAnswer answer(m_frame, path, "Plumo v5 Project File (*.*)");
        QString target;
        // An empty path makes SaveProject() ask for one, and only this question offers the filter
        // that chooses the older format.
        QVERIFY(m_frame->SaveProject(target));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A project file starts with its format number, a 32-bit integer with the low byte first.
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData()), 100014);
    // Foil records are the same in both formats, so a foil project is the same file.
    QString current = m_dir.path() + "/current.wpa";
    // With a path given nothing is asked and the current format is written. The two files may be
    // compared byte by byte because the project holds no planes or wings.
    QVERIFY(m_frame->SaveProject(current));
    QFile other(current);
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), bytes);
}

void TestProjectCommands::failedSaveKeepsTheOldFile()
{
    addSampleProject();
    const QString path = m_dir.path() + "/keep.wpa";
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    // A folder that cannot take the new file: the old file stays whole (root writes anyway).
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Root may write despite the permissions, and the save then rightly succeeds; the refusal is
    // checked only where the folder is really closed to writing.
    const bool writable = QFileInfo(m_dir.path()).isWritable();
    QString target = path;
    bool ok = true;
    {
        Answer answer(QMessageBox::Ok);
        ok = m_frame->SaveProject(target);
    }
    // The permissions come back before any check: a failed QVERIFY leaves the function at once,
    // and the tests that follow need to write to this folder.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!writable) {
        QVERIFY(!ok);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old contents"));
        old.close();
    }

    // A path that is a folder cannot be written: reported, not a success.
    QString folder = m_dir.path() + "/settings";
    {
        // initTestCase() made this folder. The failure must be shown to the user and also
        // returned, since callers decide from the result whether the project counts as saved.
        Answer answer(QMessageBox::Ok);
        QVERIFY(!m_frame->SaveProject(folder));
        QVERIFY(answer.seen);
    }

    {
        Answer answer(QMessageBox::Ok);
        QString missing = m_dir.path() + "/no/such/folder/x.wpa";
        QVERIFY(!m_frame->SaveProject(missing));
        QVERIFY2(answer.text.contains("does not exist"), qPrintable(answer.text));
    }

    // A disk that fills up during the save: refused with the system's reason, the old file whole.
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Where the folder was writable, the first save has replaced this file; the old contents are
    // put back so that the next checks start from a known state.
    old.write("old contents");
    old.close();
    QString whole = m_dir.path() + "/whole.wpa";
    QVERIFY(m_frame->SaveProject(whole));
    // The size of a complete save sets the limits: for a file of 1000 bytes they would be 0, 500
    // and 999. The disk is thus full at the first byte, halfway, and one byte before the end,
    // where an error is easiest to miss.
    const qint64 size = QFileInfo(whole).size();
    for (const qint64 limit : {qint64(0), size / 2, size - 1}) {
        FileWriter::SetWriteLimit(limit);
        Answer answer(QMessageBox::Ok);
        target = path;
        ok = m_frame->SaveProject(target);
        // The limit is static and holds for every later save in the program, so it is lifted
        // before the checks, which may leave the function.
        FileWriter::SetWriteLimit(-1);
        QVERIFY(!ok);
        QVERIFY2(answer.text.endsWith(path + ": No space left on device"), qPrintable(answer.text));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old contents"));
        old.close();
    }
}

void TestProjectCommands::openingAskedOnlyWhenChanged()
{
    addSampleProject();
    const QString path = m_dir.path() + "/asked.wpa";
    QString target = path;
    QVERIFY(m_frame->SaveProject(target));

    // SaveProject() does not set the saved mark itself; without this line the next load would ask
    // its question.
    m_frame->SetSaveState(true);
    {
        Answer answer(QMessageBox::Cancel);
        QVERIFY(m_frame->LoadFile(path) != 0);
        QVERIFY(!answer.seen);
    }
    m_frame->SetSaveState(false);
    m_frame->AddFoil(makeFoil("extra"));
    {
        Answer answer(QMessageBox::Cancel);
        // Cancel must stop the load before the current project is touched: 0 is returned and the
        // added foil is still there.
        QCOMPARE(m_frame->LoadFile(path), 0);
        QCOMPARE(answer.text, QString("Save the current project ?"));
    }
    QVERIFY(m_frame->GetFoil("extra")); // Cancel kept everything
}

void TestProjectCommands::damagedProjectIsNotMarkedSaved()
{
    addSampleProject();
    const QString path = m_dir.path() + "/cut.wpa";
    QString target = path;
    QVERIFY(m_frame->SaveProject(target));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Ten bytes off the end damage only the last part of the file. The foils come before it and
    // are still read, which is why three are expected.
    file.resize(file.size() - 10);
    file.close();
    // An Answer serves one box only. With the project marked as saved, the question about saving
    // it does not come up and use the answer meant for the read error.
    m_frame->SetSaveState(true);
    {
        Answer answer(QMessageBox::Ok);
        m_frame->LoadFile(path);
        QVERIFY2(answer.text.startsWith("Error reading the file"), qPrintable(answer.text));
    }
    // The window now holds less than the file does, so the project must not count as a saved copy
    // of it.
    QVERIFY(!m_frame->saved);
    QCOMPARE(m_frame->project.foils().size(), 3); // the part before the cut

    // A file of a newer version is refused before anything of the current project goes.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // ReadWrite does not truncate and starts at byte 0, so this replaces just the format number.
    // With the low byte first, af 86 01 00 is 0x000186af, or 100015, one more than the 100014 that
    // saving writes.
    file.write(QByteArray::fromHex("af860100")); // 100015
    file.close();
    m_frame->SetSaveState(true);
    {
        Answer answer(QMessageBox::Ok);
        QCOMPARE(m_frame->LoadFile(path), 0);
        QVERIFY2(answer.text.contains("newer version"), qPrintable(answer.text));
    }
    // The number is checked before the current project is deleted, so a refused file costs the
    // user nothing.
    QCOMPARE(m_frame->project.foils().size(), 3);
}

// After a partial read, writing back to the source would destroy the part that could not be read.
// The test tries each way of saving (shortcut, direct call, the same name without and with its
// extension, a new name) and compares the file's bytes with the damaged state after each one.
void TestProjectCommands::partlyReadProjectIsNeverSavedOverItsSource()
{
    addSampleProject();
    const QString path = m_dir.path() + "/partial.wpa";
    QString target = path;
    QVERIFY(m_frame->SaveProject(target));
    // SaveProject leaves the mark to its command; the stores above made the project unsaved.
    QVERIFY(!m_frame->saved);
    m_frame->SetSaveState(true);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    file.resize(file.size() - 10);
    file.close();
    // The exact bytes after the cut, the reference for every "nothing was written" check below.
    const QByteArray damaged = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    {
        Answer answer(QMessageBox::Ok);
        m_frame->LoadFile(path);
        QVERIFY2(answer.text.contains("Loaded the valid part"), qPrintable(answer.text));
    }

    auto bytesOf = [](const QString &p) { QFile f(p); f.open(QIODevice::ReadOnly); return f.readAll(); };
    // The key presses below stand for the save command only as long as it keeps this shortcut.
    QCOMPARE(m_frame->saveAct->shortcut(), QKeySequence(QKeySequence::Save));
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame));
    // Ctrl+S asks for a name; cancelling it writes nothing.
    {
        // An empty path is what a cancelled file dialog returns.
        FileAnswer cancel(m_frame, QString());
        QTest::keyClick(m_frame, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(cancel.seen);
    }
    QCOMPARE(bytesOf(path), damaged);
    QVERIFY(!m_frame->saved);
    // Saving through the close question asks too.
    {
        FileAnswer cancel(m_frame, QString());
        // A copy again, because SaveProject() may change the string it is given. Even when handed
        // the project's own path it must ask, and return false when the question is cancelled.
        QString same = m_frame->projectFilePath;
        QVERIFY(!m_frame->SaveProject(same));
        QVERIFY(cancel.seen);
    }
    QCOMPARE(bytesOf(path), damaged);
    // Ctrl+S on the window, active again after the boxes closed.
    const auto pressSave = [this] {
        // A shortcut reaches the window only while it is active, and each closed box may have
        // taken that away. A QVERIFY that fails in here leaves only the lambda, not the test.
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
        QTest::keyClick(m_frame, Qt::Key_S, Qt::ControlModifier);
    };
    // The file's own name given back, as proposed (the extension added on saving) or in full:
    // a question whose default is No, and No or Return writes nothing.
    QString proposed = path;
    // Removes ".wpa", so "partial.wpa" is given as "partial". The comparison with the source must
    // therefore be made after the extension has been added, or this spelling would slip past it.
    proposed.chop(4);
    const auto defaultIsNo = [](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        QVERIFY(box->defaultButton() == box->button(QMessageBox::No));
    };
    for (const QString &given : {proposed, path}) {
        FileAnswer same(m_frame, given);
        ModalDriver driver({ModalDriver::inspect(defaultIsNo, "No")});
        pressSave();
        QVERIFY(same.seen);
        QCOMPARE(driver.unanswered(), 0);
        // One box and no more: the question must not be repeated or followed by an error message.
        QCOMPARE(driver.seen.size(), 1);
        QVERIFY2(driver.seen[0].startsWith("Save|The project was read only in part"), qPrintable(driver.seen[0]));
        QCOMPARE(bytesOf(path), damaged);
        QVERIFY(!m_frame->saved);
    }
    {
        FileAnswer same(m_frame, proposed);
        ModalDriver driver({[](QWidget *w) {
            // Return presses a message box's default button. Confirming without reading therefore
            // has the effect of No and leaves the file alone.
            QTest::keyClick(w, Qt::Key_Return);
            return QStringLiteral("Return");
        }});
        pressSave();
        QCOMPARE(driver.unanswered(), 0);
        QCOMPARE(bytesOf(path), damaged);
    }
    // A new name takes the save, and the project then follows that file.
    const QString copy = m_dir.path() + "/partial-copy.wpa";
    {
        FileAnswer name(m_frame, copy);
        pressSave();
        QVERIFY(name.seen);
    }
    QCOMPARE(bytesOf(path), damaged);
    QVERIFY(QFile::exists(copy));
    // The protection belongs to the damaged source. Once the project follows the copy, which was
    // written whole, it no longer applies.
    QCOMPARE(m_frame->projectFilePath, copy);
    QVERIFY(m_frame->saved);
    // From now on a plain save writes the new file without a question.
    m_frame->SetSaveState(false);
    {
        // If the window did ask, this would answer Cancel and set seen, so the check catches the
        // question without opening a real dialog.
        FileAnswer none(m_frame, QString());
        pressSave();
        QVERIFY(!none.seen);
    }
    QVERIFY(m_frame->saved);
    // Yes puts the part read over the damaged file, which then reads whole.
    {
        Answer answer(QMessageBox::Ok);
        m_frame->LoadFile(path);
    }
    {
        FileAnswer same(m_frame, path);
        // The only route that writes over the source: its own name given, then an explicit Yes.
        ModalDriver driver({ModalDriver::press("Yes")});
        pressSave();
        QCOMPARE(driver.unanswered(), 0);
    }
    QVERIFY(bytesOf(path) != damaged);
    QVERIFY(m_frame->saved);
    {
        Answer none(QMessageBox::Ok);
        QVERIFY(m_frame->LoadFile(path) != 0);
        // A second load without any message shows that the new file is complete in itself, though
        // it holds only what could be read.
        QVERIFY2(!none.seen, qPrintable(none.text));
    }
}

void TestProjectCommands::savedPoints_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("readWithPoints");
    QTest::addColumn<bool>("confirmOptions");
    QTest::addColumn<int>("pointsOnDisk");
    QTest::addColumn<bool>("statusSaysLeftOut");
    // The rows spell out the rule: points are written when the option is on, or when the project
    // was read with points, even if the option is off. Confirming the save options with the points
    // left out ends that exception. The status line mentions points only when some were left out.
    QTest::newRow("option on") << true << false << false << 2 << false;
    QTest::newRow("option off, points made here") << false << false << false << 0 << true;
    QTest::newRow("option off, project read with points") << false << true << false << 2 << false;
    QTest::newRow("read with points, option then confirmed off") << false << true << true << 0 << true;
}

void TestProjectCommands::savedPoints()
{
    QFETCH(bool, option);
    QFETCH(bool, readWithPoints);
    QFETCH(bool, confirmOptions);
    QFETCH(int, pointsOnDisk);
    QFETCH(bool, statusSaysLeftOut);
    const QString path = m_dir.path() + "/points.wpa";
    addSampleProject();
    if (readWithPoints) {
        // Saving and loading with the option on gives a project that was read with its points; the
        // option of the row is set only afterwards.
        m_frame->storeOpps = true;
        QString target = path;
        QVERIFY(m_frame->SaveProject(target));
        m_frame->SetSaveState(true);
        QVERIFY(m_frame->LoadFile(path) != 0);
        QCOMPARE(m_frame->project.opps().size(), 2);
    }
    m_frame->storeOpps = option;
    if (confirmOptions) {
        // The user goes through the save options and leaves the points out.
        QTimer::singleShot(0, [] {
            // Queued before the command, this runs inside the dialog's own event loop, once the
            // dialog is open. Setting storeOpps directly would not do, since only passing through
            // the dialog counts as the user's decision.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dlg = qobject_cast<QDialog *>(w); dlg && dlg->isVisible()) {
                    for (QCheckBox *box : dlg->findChildren<QCheckBox *>()) box->setChecked(false);
                    dlg->accept();
                }
        });
        m_frame->OnSaveOptions();
        QVERIFY(!m_frame->storeOpps);
    }
    // Gives the project a file, so that the save below goes there without a question.
    m_frame->SetProjectName(path);
    m_frame->OnSaveProject();
    QVERIFY(m_frame->saved);
    const QString status = m_frame->statusBar()->currentMessage();
    QCOMPARE(status.contains("without its 2 foil operating points"), statusSaysLeftOut);

    m_frame->DeleteProject();
    // Switched back on before reading, so that the count reflects what is in the file and not the
    // option of this row.
    m_frame->storeOpps = true;
    QVERIFY(m_frame->LoadFile(path) != 0);
    QCOMPARE(int(m_frame->project.opps().size()), pointsOnDisk);
}

void TestProjectCommands::unreadableFileNamesItsCause_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("cause");
    QTest::newRow("missing") << "missing.wpa" << QByteArray() << "no such file";
    QTest::newRow("folder") << "folder.wpa" << QByteArray() << "is a folder";
    QTest::newRow("random bytes") << "random.wpa" << QByteArray::fromHex("55aa3139ffee01020304") << "not a Plumo project file";
    // The file exists but holds no bytes, so not even the format number can be read. That is
    // reported as a cut file, unlike random bytes, whose start is no valid number.
    QTest::newRow("empty project") << "empty.wpa" << QByteArray("") << "cut short";
    QTest::newRow("random polar file") << "random.plr" << QByteArray::fromHex("55aa3139ffee01020304") << "not a Plumo polar file";
}

void TestProjectCommands::unreadableFileNamesItsCause()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cause);
    const QString path = m_dir.path() + "/" + name;
    // The start of the row's name decides what is put on disk: a folder, nothing at all, or a file
    // with the row's bytes. The file object closes at the end of its block, so the bytes are
    // written before the load.
    if (name.startsWith("folder")) QVERIFY(QDir().mkpath(path));
    else if (!name.startsWith("missing")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    addSampleProject();
    m_frame->SetSaveState(true);
    {
        Answer answer(QMessageBox::Ok);
        QCOMPARE(m_frame->LoadFile(path), 0);
        QVERIFY2(answer.text.contains(cause), qPrintable(answer.text));
    }
    // None of these files may cost the user the open project.
    QCOMPARE(m_frame->project.foils().size(), 3);
}

void TestProjectCommands::planeObjectsOpenSaveReopen()
{
    // Two wings, a body, a plane with body, elevator and fin, wing polars of every kind with
    // points, wing and plane points.
    const QString seed = QStringLiteral(PLUMO_TEST_DATA "/../../../fuzz/project/corpus/project_file/planes_6.wpa");
    const QString path = m_dir.path() + "/planes.wpa";
    // QFile::copy() does not overwrite. The test works on a copy because it cuts the file in half
    // at the end, and the original serves other tests.
    QFile::remove(path);
    QVERIFY(QFile::copy(seed, path));
    // Without this option the wing and plane points could be left out on saving and the counts
    // would not match.
    m_frame->storeWOpps = true;
    const auto counts = [this] {
        const Project &p = m_frame->project;
        return QList<qsizetype>{p.wings().size(), p.bodies().size(), p.planes().size(), p.wpolars().size(), p.wopps().size(),
                                p.popps().size()};
    };
    // In the order of the lambda: wings, bodies, planes, wing polars, wing points, plane points.
    const QList<qsizetype> expected{2, 1, 1, 4, 3, 1};
    m_frame->LoadFile(path);
    QCOMPARE(counts(), expected);

    for (const char *filter : {"", "Plumo v5 Project File (*.*)"}) {
        const QString saved = m_dir.path() + (*filter ? "/planes_v5.wpa" : "/planes_v6.wpa");
        {
            FileAnswer answer(m_frame, saved, QString::fromLatin1(filter));
            // A path saves in the current format without a question; an empty one brings up the
            // file question, whose filter selects the older format. Both files must give back the
            // same six counts.
            QString target = *filter ? QString() : saved;
            QVERIFY(m_frame->SaveProject(target));
        }
        m_frame->DeleteProject();
        // Proves that the project was really emptied, so the counts after the load come from the
        // file.
        QCOMPARE(counts(), (QList<qsizetype>{0, 0, 0, 0, 0, 0}));
        m_frame->LoadFile(saved);
        QCOMPARE(counts(), expected);
    }

    QFile cut(path);
    QVERIFY(cut.open(QIODevice::ReadWrite));
    cut.resize(cut.size() / 2);
    cut.close();
    m_frame->SetSaveState(true);
    Answer answer(QMessageBox::Ok);
    m_frame->LoadFile(path);
    QVERIFY2(answer.text.startsWith("Error reading the file"), qPrintable(answer.text));
}

void TestProjectCommands::damagedPolarFileKeepsTheValidPart()
{
    addSampleProject();
    const QString path = m_dir.path() + "/cut.plr";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QDataStream ar(&file);
        // Gives the stream the same number format as the program's own files; data written without
        // it could not be read back.
        ProjectFile::SetUpStream(ar);
        m_frame->WriteFoilData(ar, m_frame->GetFoil("a"), 6);
        file.resize(file.size() - 10); // into the second polar
    }
    m_frame->DeleteProject();
    // A polar file adds to the open project where a project file replaces it, so this foil must
    // still be there afterwards.
    m_frame->AddFoil(makeFoil("other"));
    m_frame->SetSaveState(true);
    {
        Answer answer(QMessageBox::Ok);
        QCOMPARE(m_frame->LoadFile(path), int(MainFrame::XFoilAnalysis));
        QVERIFY2(answer.text.contains("Loaded the valid part"), qPrintable(answer.text));
    }
    QVERIFY(!m_frame->saved);
    QVERIFY(m_frame->GetFoil("a"));
    QVERIFY(m_frame->GetFoil("other"));
    // The cut falls inside T2. Records read whole before it are kept and the broken one is
    // dropped, not added half filled.
    QCOMPARE(m_frame->project.polars().size(), 1);
    QCOMPARE(m_frame->project.polars()[0]->polarName, QString("T1"));
}

void TestProjectCommands::headerFieldsTheFileLacksKeepTheirValues()
{
    // A project of format 100007 has no sideslip angle, no CoG y and z and no flags.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream ar(&buffer);
        ProjectFile::SetUpStream(ar);
        // The header is written by hand, because saving produces only newer formats. The fields
        // are read by position, so the order and width of each value matter.
        ar << qint32(100007) << qint32(1) << qint32(1) << qint32(0) << qint32(1) << qint32(0) << qint32(1);
        ar << qint32(9) << 2.0f << 15.0f << 50.0f << 1.2f << 1.6e-5f << 3.0f;
        ar << qint32(9) << qint32(0) << qint32(123);
        ar << qint32(0) << qint32(0) << qint32(0) << qint32(100003) << qint32(0) << qint32(0) << qint32(0);
        ar << qint32(0) << qint32(0); // planes, plane operating points
        SplineFoil spline;
        // The file ends with the spline foil's own record; without it the read would run out of
        // data and report an error.
        spline.Reset();
        spline.Serialize(ar, true);
    }
    const QString path = m_dir.path() + "/old.wpa";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    // cleanup() does not touch this header, so it is copied here and put back at the end.
    const ProjectFile::Header before = m_frame->wpolarHeader;
    // Values other than zero or false show whether the load leaves absent fields alone or clears
    // them.
    m_frame->wpolarHeader.beta = -2.0;
    m_frame->wpolarHeader.cogY = 0.3;
    m_frame->wpolarHeader.tilted = true;
    m_frame->wpolarHeader.polarType = WPolarType::Stability;
    m_frame->wpolarHeader.method = AnalysisMethod::Panels;
    m_frame->SetSaveState(true);
    {
        Answer answer(QMessageBox::Ok);
        QCOMPARE(m_frame->LoadFile(path), int(MainFrame::XFoilAnalysis));
        QVERIFY2(!answer.seen, qPrintable(answer.text));
    }
    QCOMPARE(m_frame->lengthUnit, 1);
    // A field the file does have must still be taken over, which shows that the header was read
    // and not skipped.
    QVERIFY(qAbs(m_frame->wpolarHeader.velocity - 15.0) < 1e-6);
    QCOMPARE(m_frame->wpolarHeader.beta, -2.0);
    QCOMPARE(m_frame->wpolarHeader.cogY, 0.3);
    QVERIFY(m_frame->wpolarHeader.tilted);
    // Unknown type and method codes keep the current ones.
    QCOMPARE(m_frame->wpolarHeader.polarType, WPolarType::Stability);
    QCOMPARE(m_frame->wpolarHeader.method, AnalysisMethod::Panels);
    m_frame->wpolarHeader = before;
}

void TestProjectCommands::insertKeepsTheCurrentProject()
{
    // A file whose old foil block renames its polars and a unit of its own.
    addSampleProject();
    // The file gets a unit of its own, 4, and the open project uses 2 below. Inserting must bring
    // in the objects and leave the unit at 2.
    m_frame->lengthUnit = 4;
    const QString path = m_dir.path() + "/insert.wpa";
    QString target = path;
    QVERIFY(m_frame->SaveProject(target));
    m_frame->DeleteProject();

    m_frame->lengthUnit = 2;
    m_frame->AddFoil(makeFoil("own"));
    Polar *own = m_frame->AddPolar(makePolar("own", "mine"));
    own->nCrit = 5.0;
    {
        FileAnswer answer(m_frame, path);
        m_frame->OnInsertProject();
    }
    // The project's own foil and the three from the file.
    QCOMPARE(m_frame->project.foils().size(), 4);
    QCOMPARE(own->polarName, QString("mine"));
    QCOMPARE(own->nCrit, 5.0);
    QCOMPARE(m_frame->lengthUnit, 2);
    // The project now differs from any file on disk, so it must count as changed.
    QVERIFY(!m_frame->saved);

    // A damaged file says so.
    QFile bad(m_dir.path() + "/bad.wpa");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(8, '\x01'));
    bad.close();
    FileAnswer dialog(m_frame, bad.fileName());
    Answer box(QMessageBox::Ok);
    m_frame->OnInsertProject();
    QVERIFY(box.seen);
}

void TestProjectCommands::datFileClashAsksForAName()
{
    m_frame->AddFoil(makeFoil("NACA 0012 (analytic)"));
    m_frame->AddPolar(makePolar("NACA 0012 (analytic)", "kept"));
    const QString path = QStringLiteral(PLUMO_TEST_DATA "/../../project/data/naca0012_selig.dat");
    {
        // The rename dialog is closed: Cancel stores nothing and deletes nothing.
        PopupCatcher catcher;
        // The file's foil has a name that is already taken. When the rename dialog is closed the
        // load must return 0 and leave the existing foil alone along with its polar, which would
        // be lost if the foil were replaced.
        QCOMPARE(m_frame->LoadFile(path), 0);
        QVERIFY(catcher.caught);
    }
    QCOMPARE(m_frame->project.foils().size(), 1);
    QCOMPARE(m_frame->project.polars().size(), 1);
}

void TestProjectCommands::closeQuestion()
{
    QCloseEvent event;
    m_frame->SetSaveState(true);
    {
        Answer answer(QMessageBox::Cancel);
        m_frame->AddFoil(makeFoil("x"));
        // Adding the foil marked the project as changed, so the mark is set again to test closing
        // with nothing to save.
        m_frame->SetSaveState(true);
        // sendEvent() delivers at once and leaves the event with the caller, so its state can be
        // read afterwards. Events start out accepted; a refused one means that the window called
        // ignore().
        QCoreApplication::sendEvent(m_frame, &event);
        QVERIFY(!answer.seen);
        QVERIFY(event.isAccepted());
    }
    m_frame->AddFoil(makeFoil("y"));
    m_frame->SetSaveState(false);
    {
        QCloseEvent cancelled;
        Answer answer(QMessageBox::Cancel);
        QCoreApplication::sendEvent(m_frame, &cancelled);
        QCOMPARE(answer.text, QString("Save the project before exit ?"));
        QVERIFY(!cancelled.isAccepted());
        QVERIFY(m_frame->GetFoil("y"));
    }
    {
        // Yes, then Cancel in the file question of an unnamed project: the window stays.
        QCloseEvent yes;
        // Without a path, Yes leads on to the file question. Cancelling that must cancel the exit
        // as well, or the user would lose a project he had asked to save.
        m_frame->projectFilePath.clear();
        Answer answer(QMessageBox::Yes);
        FileAnswer file(m_frame, QString());
        QCoreApplication::sendEvent(m_frame, &yes);
        QVERIFY(answer.seen && file.seen);
        QVERIFY(!yes.isAccepted());
        QVERIFY(m_frame->GetFoil("y"));
    }
    m_frame->show();
}

void TestProjectCommands::recentFileList()
{
    m_frame->recentFiles.clear();
    // Nine entries go into a list of eight. The newest stands first, so f8 leads and f0, the
    // oldest, drops out.
    for (int i = 0; i < 9; ++i) m_frame->AddRecentFile(QString("/p/f%1.dat").arg(i));
    QCOMPARE(m_frame->recentFiles.size(), 8);
    QCOMPARE(m_frame->recentFiles.first(), QString("/p/f8.dat"));
    QCOMPARE(m_frame->recentFiles.last(), QString("/p/f1.dat"));
    // A file already in the list moves to the front and is not entered twice. The order becomes
    // f4, f8, f7, f6, f5, f3, f2, f1, which leaves f1 in the eighth action.
    m_frame->AddRecentFile("/p/f4.dat");
    QCOMPARE(m_frame->recentFiles.size(), 8);
    QCOMPARE(m_frame->recentFiles.first(), QString("/p/f4.dat"));
    QCOMPARE(m_frame->recentFileActs[7]->text(), QString("&8 /p/f1.dat"));

    // Reopening a file that is gone says so and drops the entry.
    m_frame->recentFiles.clear();
    m_frame->AddRecentFile(m_dir.path() + "/gone.wpa");
    {
        Answer box(QMessageBox::Ok);
        m_frame->recentFileActs[0]->trigger();
        QVERIFY2(box.text.startsWith("Could not read the file"), qPrintable(box.text));
    }
    QVERIFY(m_frame->recentFiles.isEmpty());
    // With the list empty, its menu entries and their separator must disappear too.
    QVERIFY(!m_frame->recentFileActs[0]->isVisible());
    QVERIFY(!m_frame->separatorAct->isVisible());
}

void TestProjectCommands::recentFileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    // One slash, 53 letters and the six characters of "/a.wpa" make exactly 60, the longest path
    // shown whole. The last row has 11 + 50 + 6 = 67 characters and is shortened in the middle,
    // keeping its start and the file name.
    const QString sixty = "/" + QString(53, 'd') + "/a.wpa";
    QTest::newRow("60 characters whole") << sixty << sixty;
    // Without a slash there is no file name to keep apart, so the text is simply cut to its first
    // 40 characters.
    QTest::newRow("no slash") << QString(70, 'n') << QString(40, 'n');
    QTest::newRow("short file name")
        << "/home/user/" + QString(50, 'x') + "/p.wpa" << "/home/user/...  /p.wpa";
}

void TestProjectCommands::recentFileNames()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QCOMPARE(MainFrame::ShortenFileName(path), shown);
}

void TestProjectCommands::settingsWrittenOnQuit()
{
    m_frame->recentFiles.clear();
    m_frame->AddRecentFile("/p/one.wpa");
    m_frame->AddRecentFile("/p/two.dat");
    // Marked as saved so that closing asks nothing; the accepted close event then writes the
    // settings.
    m_frame->SetSaveState(true);
    QCloseEvent event;
    QCoreApplication::sendEvent(m_frame, &event);
    QVERIFY(event.isAccepted());

    // Made only to learn where the settings file is; the same organisation name and empty
    // application name must be used wherever the test opens it.
    const QString ini = QSettings(QSettings::IniFormat, QSettings::UserScope, "Plumo", QString()).fileName();
    // Python reads the file independently of QSettings, so the names and layout on disk are
    // checked, not just a round trip. optionxform keeps the case of the keys, which configparser
    // would otherwise lower, and no interpolation means a percent sign in a value is plain text.
    const char *script = R"(
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read(sys.argv[1])
keys = '''SettingsFormat FrameGeometryx FrameGeometryy SizeWidth SizeHeight SizeMaximized StyleName
GraphExportFilter LanguageFilePath Ventrix_Float XDirect_Float AFoil_Float XInverse_Float StabView_Float
Ventrix_x Ventrix_y XDirect_x XDirect_y AFoil_x AFoil_y XInverse_x XInverse_y StabView_x StabView_y
XDirectSize AFoilSize XInverseSize VentrixSize StabSize LastDirName ImageDirName ExportLastDirName
LengthUnit AreaUnit WeightUnit SpeedUnit ForceUnit MomentUnit BackgroundColorRed BackgroundColorGreen
BackgroundColorBlue TextColorRed TextColorGreen TextColorBlue TextFontFamily TextFontPointSize ImageFormat
SaveOpps SaveWOpps DlgPos_x DlgPos_y RecentFileSize StyleSheets ReverseZoom AlphaChannel'''.split()
keys += ['RecentFile_%d' % i for i in range(8)]
g = c['MainFrame']
missing = [k for k in keys if k not in g]
print(len(keys), g['SettingsFormat'], g['RecentFile_0'], g['RecentFile_1'], repr(g['RecentFile_2']), g['RecentFileSize'], missing)
)";
    QProcess python;
    python.start("python3", {"-c", script, ini});
    QVERIFY(python.waitForFinished(10000));
    const QString out = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    // The 55 listed keys and the eight recent-file slots make 63. The newest file is first, and
    // slots without a file are still written, as empty text, beside the real count of 2.
    QCOMPARE(out, QString("63 100623 /p/two.dat /p/one.wpa '' 2 []"));

    // A wrong marker: nothing of the group is used.
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Plumo", QString());
        // One less than the valid marker. The unit stored with it must not reach the window, which
        // keeps 0. The QSettings object writes its changes when the block ends, before the load.
        settings.setValue("MainFrame/SettingsFormat", 100622);
        settings.setValue("MainFrame/LengthUnit", 5);
    }
    m_frame->lengthUnit = 0;
    QVERIFY(!m_frame->LoadSettings());
    QCOMPARE(m_frame->lengthUnit, 0);
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Plumo", QString());
        settings.setValue("MainFrame/SettingsFormat", 100623);
        // Absent keys must fall back to their defaults. transparency is set to false before the
        // load, so the true found afterwards comes from the default and not from an earlier value.
        settings.remove("MainFrame/AlphaChannel");
        settings.remove("MainFrame/TextFontFamily");
    }
    m_frame->transparency = false;
    QVERIFY(m_frame->LoadSettings());
    // The 5 written together with the wrong marker is accepted now that the marker is right.
    QCOMPARE(m_frame->lengthUnit, 5);
    QVERIFY(m_frame->transparency);
    QCOMPARE(m_frame->textFont.family(), QString("Courier"));
    QCOMPARE(m_frame->recentFiles, QStringList({"/p/two.dat", "/p/one.wpa"}));

    // The reset empties the store and nothing is written afterwards.
    {
        // The reset shows two boxes and an Answer handles one, so the question gets Yes here and
        // the box after it is accepted by the timer half a second later.
        Answer yes(QMessageBox::Yes);
        QTimer::singleShot(500, [] {
            if (auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) box->accept();
        });
        m_frame->OnResetSettings();
    }
    QVERIFY(QSettings(QSettings::IniFormat, QSettings::UserScope, "Plumo", QString()).allKeys().isEmpty());
    m_frame->SaveSettings();
    QVERIFY(QSettings(QSettings::IniFormat, QSettings::UserScope, "Plumo", QString()).allKeys().isEmpty());
    // After a reset the window stops writing settings, so that quitting does not bring back what
    // was just erased. The flag is turned on again for the tests that follow.
    m_frame->saveSettingsFlag = true;
}

void TestProjectCommands::graphExportLayoutFollowsTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("csv");
    // The typed extension decides the layout and the chosen filter does not: each row pairs a name
    // with the opposite filter. "csvfile.txt" also checks that "csv" elsewhere in the name has no
    // effect.
    QTest::newRow(".csv with the text filter") << "results.csv" << "Text File (*.txt)" << true;
    QTest::newRow(".txt with the CSV filter") << "csvfile.txt" << "Comma Separated Values (*.csv)" << false;
}

void TestProjectCommands::graphExportLayoutFollowsTheName()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(bool, csv);
    m_frame->OnXDirect();
    QXDirect *xd = m_frame->pXDirect;
    // The view and its settings are kept here and restored before the checks, so a failed check
    // does not leave the changed layout to later tests.
    const bool polarView = xd->IsPolarView();
    const XDirectDisplay shown = xd->display();
    // The one-graph layout makes its graph the current one.
    xd->SetPolarView(true);
    xd->EditDisplay([](XDirectDisplay &v) {
        v.plrView = 1;
        v.plrGraph = 1;
    });
    QGraph *graph = xd->PolarGraph(1);
    xd->GraphAt(QPoint());
    QCOMPARE(xd->CurGraph(), graph);
    CCurve *curve = graph->AddCurve();
    // Whole numbers without a comma of their own, so a comma found in the file can only be a
    // separator.
    curve->AppendPoint(1.0, 2.0);
    curve->AppendPoint(3.0, 4.0);
    {
        FileAnswer answer(m_frame, m_dir.path() + "/" + name, filter);
        m_frame->OnExportCurGraph();
        QVERIFY(answer.seen);
    }
    graph->DeleteCurve(curve);
    xd->EditDisplay([&shown](XDirectDisplay &v) { v = shown; });
    xd->SetPolarView(polarView);
    QFile file(m_dir.path() + "/" + name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QCOMPARE(text.contains(','), csv);
    // The filter is remembered as chosen, even though the file name overruled it.
    QCOMPARE(m_frame->graphExportFilter, filter);
    QCOMPARE(m_frame->exportDirectory, m_dir.path());

    // Nothing to export in the foil design module: no question at all.
    m_frame->OnAFoil();
    FileAnswer none(m_frame, m_dir.path() + "/never.txt");
    m_frame->OnExportCurGraph();
    QVERIFY(!none.seen);
    m_frame->OnXDirect();
}

void TestProjectCommands::viewImages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("index");
    QTest::newRow("png") << "view" << "Portable Network Graphics (*.png)" << "view.png" << QByteArray("png") << 0;
    QTest::newRow("jpeg without suffix") << "view" << "JPEG (*.jpg)" << "view.jpg" << QByteArray("jpeg") << 1;
    QTest::newRow("bmp with suffix") << "view.bmp" << "Windows Bitmap (*.bmp)" << "view.bmp" << QByteArray("bmp") << 2;
    // The suffix is compared with its case: ".PNG" is not taken as ".png", so the extension is
    // added once more.
    QTest::newRow("upper-case suffix") << "VIEW.PNG" << "Portable Network Graphics (*.png)" << "VIEW.PNG.png"
                                       << QByteArray("png") << 0;
}

void TestProjectCommands::viewImages()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, saved);
    QFETCH(QByteArray, format);
    QFETCH(int, index);
    m_frame->OnXDirect();
    // Starts from the last format, so the first three kinds of row ending in 0 or 1 prove that the
    // index was taken from the filter.
    m_frame->imageFormat = 2;
    const QString path = m_dir.path() + "/" + saved;
    QFile::remove(path);
    {
        FileAnswer answer(m_frame, m_dir.path() + "/" + name, filter);
        m_frame->OnSaveViewToImageFile();
        QVERIFY(answer.seen);
    }
    QImageReader reader(path);
    // The format is read from the contents; by default the suffix has a say, and a picture written
    // in the wrong format could go unnoticed.
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    QCOMPARE(image.size(), m_frame->twoDWidget->size());
    QCOMPARE(m_frame->imageFormat, index);
    QCOMPARE(m_frame->imageDirectory, m_dir.path());
}

void TestProjectCommands::imageIntoMissingFolder()
{
    FileAnswer file(m_frame, m_dir.path() + "/missing/view", "JPEG (*.jpg)");
    Answer box(QMessageBox::Ok);
    m_frame->OnSaveViewToImageFile();
    QVERIFY2(box.text.contains("does not exist"), qPrintable(box.text));
    QVERIFY(!QFile::exists(m_dir.path() + "/missing/view.jpg"));
}

void TestProjectCommands::unitsCommand()
{
    m_frame->SetSaveState(true);
    m_frame->lengthUnit = 3;
    QTimer::singleShot(100, [] {
        auto dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg) return;
        auto boxes = dlg->findChildren<QComboBox *>();
        if (!boxes.isEmpty()) { // length: mm, as the user picks it
            boxes.first()->setCurrentIndex(0);
            // textActivated() comes only from a user's choice, not from setCurrentIndex(), so the
            // dialog would not notice the new unit without this.
            emit boxes.first()->textActivated(boxes.first()->currentText());
        }
        dlg->accept();
    });
    m_frame->OnUnits();
    QCOMPARE(m_frame->lengthUnit, 0);
    // The factor turns metres into the unit shown: 1 m is 1000 mm. It must change together with
    // the unit's index, or figures and labels would disagree.
    QCOMPARE(m_frame->mtoUnit, 1000.0);
    QVERIFY(!m_frame->saved);
    // The wing views' data text, "Wing Load" among it, takes the units just chosen.
    const OutputSettings shown = m_frame->pVentrix->Units();
    QCOMPARE(shown.lengthUnit, 0);
    QCOMPARE(shown.mtoUnit, 1000.0);
    QCOMPARE(shown.areaUnit, m_frame->areaUnit);
    QCOMPARE(shown.m2toUnit, m_frame->m2toUnit);
    QCOMPARE(shown.weightUnit, m_frame->weightUnit);
    QCOMPARE(shown.kgtoUnit, m_frame->kgtoUnit);
}

void TestProjectCommands::nothingToSaveAsProject()
{
    FileAnswer file(m_frame, m_dir.path() + "/ufo");
    Answer box(QMessageBox::Ok);
    m_frame->OnSaveUFOAsProject();
    QCOMPARE(box.text, QString("Nothing to save"));
    // The command must find out that nothing is selected before it asks for a file name.
    QVERIFY(!file.seen);
}

void TestProjectCommands::planeAsProject()
{
    const QString seed = QStringLiteral(PLUMO_TEST_DATA "/../../../fuzz/project/corpus/project_file/planes_6.wpa");
    m_frame->storeWOpps = true;
    m_frame->LoadFile(seed);
    QCOMPARE(m_frame->project.planes().size(), 1);
    Plane *plane = m_frame->project.planes()[0];
    // The command takes its plane from the wing module's selection, so this is set by hand. The
    // wing selected is the plane's own main wing, a part of the plane and not an entry in the
    // project's wing list.
    m_frame->pVentrix->selection().set<Plane>(plane);
    m_frame->pVentrix->selection().set<Wing>(&plane->MainWing);
    const QString path = m_dir.path() + "/glider.wpa";
    {
        FileAnswer file(m_frame, path);
        m_frame->OnSaveUFOAsProject();
        QVERIFY(file.seen);
    }
    // Both selections point into the project that is deleted next, so they are cleared first.
    m_frame->pVentrix->selection().set<Plane>(nullptr);
    m_frame->pVentrix->selection().set<Wing>(nullptr);
    m_frame->DeleteProject();
    m_frame->LoadFile(path);
    const Project &p = m_frame->project;
    QCOMPARE(p.planes().size(), 1);
    QCOMPARE(p.bodies().size(), 1);
    // Only what belongs to the plane is written: its body and its polar. The two separate wings,
    // the other three polars and all the points stay behind, although storing points is switched
    // on.
    QCOMPARE(p.wings().size(), 0);
    QCOMPARE(p.wpolars().size(), 1);
    QCOMPARE(p.wopps().size() + p.popps().size(), 0);
}

void TestProjectCommands::clashingWingsAreNamedAnew()
{
    const QString seed = QStringLiteral(PLUMO_TEST_DATA "/../../../fuzz/project/corpus/project_file/planes_6.wpa");
    m_frame->storeWOpps = true;
    m_frame->LoadFile(seed);
    // Inserting the same file again: each wing and the body meet the rename dialog; closing it
    // leaves them out together with their polars and points. The plane already there stays; the
    // newcomer takes a free name and brings its polars and points under it.
    QStringList dialogs;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&dialogs] {
        // The timer repeats every 10 ms and closes whatever modal window is open, noting its
        // class. Unlike an Answer it goes on after the first, as the insert raises several dialogs
        // in a row.
        if (QWidget *w = QApplication::activeModalWidget()) {
            dialogs << w->metaObject()->className();
            w->close();
        }
    });
    closer.start(10);
    {
        FileAnswer answer(m_frame, seed);
        m_frame->OnInsertProject();
    }
    closer.stop();
    // Two wings and one body make three. A plane raises no dialog, since it is renamed
    // automatically.
    QCOMPARE(dialogs, (QStringList{"RenameDlg", "RenameDlg", "RenameDlg"}));
    const Project &p = m_frame->project;
    QCOMPARE(p.wings().size(), 2);
    QCOMPARE(p.bodies().size(), 1);
    QCOMPARE(p.planes().size(), 2);
    const QString first = p.planes()[0]->PlaneName, second = p.planes()[1]->PlaneName;
    QCOMPARE(second, first + " (2)");
    int firstPolars = 0, secondPolars = 0;
    for (const WPolar *polar : p.wpolars()) {
        // Each comparison counts as 0 or 1, so the sums are the numbers of polars under each
        // plane's name.
        firstPolars += polar->ufoName == first;
        secondPolars += polar->ufoName == second;
    }
    QVERIFY(firstPolars > 0);
    QCOMPARE(secondPolars, firstPolars);
    // The four polars already there plus those of the renamed plane. With the single polar that
    // planeAsProject() finds on it, that makes 5; the polars of the refused wings are not among
    // them.
    QCOMPARE(p.wpolars().size(), 4 + secondPolars);
    QCOMPARE(p.wopps().size(), 3);
    QCOMPARE(p.popps().size(), 2);
    // The new plane's point must carry the new name, wherever it stands in the list.
    QCOMPARE(p.popps()[1]->PlaneName == second || p.popps()[0]->PlaneName == second, true);
}

void TestProjectCommands::languageFromBesideTheProgram()
{
    const QString folder = QCoreApplication::applicationDirPath() + "/translations";
    QDir().mkpath(folder);
    const QString qm = folder + "/startup_fr.qm";
    // This folder lies beside the test program, not in the temporary one, so a file left by an
    // interrupted run could still be there and would make the copy fail.
    QFile::remove(qm);
    QVERIFY(QFile::copy(QStringLiteral(PLUMO_TEST_DATA "/startup_fr.qm"), qm));
    m_frame->languageFilePath.clear();

    QStringList listed;
    QTimer::singleShot(100, [&listed] {
        QWidget *w = QApplication::activeModalWidget();
        auto list = w ? w->findChild<QListWidget *>() : nullptr;
        if (!list) return;
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
        list->setCurrentRow(list->count() - 1);
        // Allocated on the heap because it must outlive this lambda: the message box appears only
        // after the dialog has taken its OK. Two seconds leave time for that before it is deleted.
        Answer *later = new Answer(QMessageBox::Ok); // "takes effect at the next session"
        QTimer::singleShot(2000, [later] { delete later; });
        // Queued, so that the lambda returns first and the message box that follows opens from the
        // dialog's event loop and not from inside this timer's call.
        QMetaObject::invokeMethod(w, "OnOK", Qt::QueuedConnection);
    });
    m_frame->OnLanguage();
    QCOMPARE(listed.size(), 2);
    QVERIFY2(m_frame->languageFilePath.endsWith("startup_fr.qm"), qPrintable(m_frame->languageFilePath));
    QFile::remove(qm);
}

void TestProjectCommands::displaySettingsCancelChangesNothing()
{
    const QColor background = m_frame->backgroundColor;
    const QString style = m_frame->styleName;
    const bool zoom = m_frame->reverseZoom;
    QTimer::singleShot(100, [] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto dlg = qobject_cast<QDialog *>(w)) {
            // Every check box is changed before the dialog is rejected, so a setting that is
            // applied at once and not undone would show in the checks below.
            for (QCheckBox *box : dlg->findChildren<QCheckBox *>()) box->toggle();
            dlg->reject();
        }
    });
    m_frame->OnStyle();
    QCOMPARE(m_frame->backgroundColor, background);
    QCOMPARE(m_frame->styleName, style);
    QCOMPARE(m_frame->reverseZoom, zoom);
}

QTEST_MAIN(TestProjectCommands)
#include "test_projectcommands.moc"

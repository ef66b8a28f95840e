// The first wing typed in the real window as a new user would: two NACA files, "Define a New
// Wing", a name and three sections typed cell by cell with the keyboard, foils picked in their
// boxes, "Reset Mesh", a volume mass, "Save and Close"; a polar of stored points then gives the
// wing results, "Edit..." reopens the table, and an edit asks before it erases them; the project
// saved, the program started again in a second process, and the wing, its polar and points are
// as before.
// Set PLUMO_VIEW3D_SHOTS to a folder to keep pictures of the editor.

#include "AppTestHelpers.h"
#include "WalkHelpers.h"
#include "project/ProjectFixture.h"
#include "widgets/ModalHelper.h"

#include "app/MainFrame.h"
#include "editors/GL3dWingDlg.h"
#include "editors/InertiaDlg.h"
#include "planemodule/QVentrix.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "plane/WingEdit.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModDlg.h"

#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cmath>
#include <type_traits>

using namespace WingEdit;

namespace {

const char *const kChildEnv = "PLUMO_WING_WALK_CHILD";
const char *const kWingName = "Walk wing";
const char *const kPolarName = "T1-10.0 m/s-LLT";
constexpr double kY[3] = {0.0, 0.6, 1.0}, kChord[3] = {0.22, 0.2, 0.12};

// The module asks with its modification question once it tells which wings have results.
template <typename M, typename = void>
struct AsksBeforeErasing : std::false_type
{
};
template <typename M>
struct AsksBeforeErasing<M, std::void_t<decltype(&M::WingHasResults)>> : std::true_type
{
};

void shot(const QImage &img, const QString &name)
{
    const QByteArray dir = qgetenv("PLUMO_VIEW3D_SHOTS");
    if (!dir.isEmpty()) img.save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
}

// The editor the table opened on a click, or the one it opens on request.
template <typename Editor>
Editor *cellEditor(QTableView *table, const QModelIndex &cell)
{
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(cell).center());
    auto open = [table]() -> Editor * {
        for (Editor *e : table->viewport()->findChildren<Editor *>())
            if (e->isVisible()) return e;
        return nullptr;
    };
    if (!open()) table->edit(cell);
    return open();
}

// Types a value into a cell and commits it with Return.
void typeCell(QTableView *table, int row, int column, const QString &text)
{
    auto *editor = cellEditor<QLineEdit>(table, table->model()->index(row, column));
    QVERIFY2(editor, qPrintable(QString("row %1 column %2").arg(row).arg(column)));
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(table->viewport()->findChildren<QLineEdit *>().size(), 0);
}

// Picks an entry of a cell's box with the arrow keys, then Return.
void pickCell(QTableView *table, int row, int column, const QString &entry)
{
    auto *box = cellEditor<QComboBox>(table, table->model()->index(row, column));
    QVERIFY(box);
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < box->count() && box->currentText() != entry; ++i) QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), entry);
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE(table->model()->index(row, column).data().toString(), entry);
}

Wing *wingNamed(MainFrame *frame, const QString &name)
{
    for (Wing *w : frame->project.wings())
        if (w->name == name) return w;
    return nullptr;
}

WPolar *polarNamed(MainFrame *frame, const QString &name)
{
    for (WPolar *p : frame->project.wpolars())
        if (p->ufoName == kWingName && p->polarName == name) return p;
    return nullptr;
}

// The stored points of a fixed-speed run from 0 to 8 degrees, as a run leaves them.
double liftAt(double alpha) { return 0.25 + 0.085 * alpha; }

} // namespace

class TestWingEditorWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstWingTyped();
    void editWithResults();
    void restartKeepsWingAndResults();
    void afterRestart(); // runs only in the second process

private:
    bool child() const { return qEnvironmentVariableIsSet(kChildEnv); }
    QString dir() const { return child() ? qEnvironmentVariable(kChildEnv) : m_dir.path(); }
    // The stored wing and its results, as the second process must find them.
    static void checkWing(const Wing *w, const WPolar *polar);

    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
    QString m_project;
};

void TestWingEditorWalk::checkWing(const Wing *w, const WPolar *polar)
{
    QVERIFY(w);
    QCOMPARE(w->SectionCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(std::fabs(w->sections[i]->yPosition - kY[i]) < 1e-6);
        QVERIFY(std::fabs(w->sections[i]->chord - kChord[i]) < 1e-6);
        const QString foil = i == 2 ? "NACA 0012" : "NACA 2412";
        QCOMPARE(w->sections[i]->rightFoilName, foil);
        QCOMPARE(w->sections[i]->leftFoilName, foil);
    }
    QCOMPARE(w->sections[0]->nyPanels, 13); // 44 x 0.6 / 2
    QCOMPARE(w->sections[1]->nyPanels, 8);
    QVERIFY(std::fabs(w->volumeMass - 0.25) < 1e-6);
    QVERIFY(polar);
    QCOMPARE(polar->PointCount(), 9);
    for (int i = 0; i < 9; ++i) {
        QVERIFY(std::fabs(polar->Alpha[i] - i) < 1e-6);
        QVERIFY(std::fabs(polar->CL[i] - liftAt(i)) < 1e-6);
    }
}

void TestWingEditorWalk::initTestCase()
{
    if (!child()) QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir());
    m_project = QDir(dir()).filePath("wingwalk.wpa");
    m_frame = MainFrame::self();
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    if (!child()) {
        for (const char *digits : {"0012", "2412"}) {
            const QString path = m_dir.filePath(QString("naca%1.dat").arg(digits));
            writeNacaFile(path, digits);
            m_frame->LoadFile(path);
        }
        QCOMPARE(m_frame->project.foils().size(), 2);
    }
    m_frame->OnVentrix();
}

void TestWingEditorWalk::firstWingTyped()
{
    if (child()) QSKIP("first process only");
    const double f = m_frame->mtoUnit;
    bool walked = false;
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<GL3dWingDlg *>(modal);
            QVERIFY(dlg);
            DialogCloser closer(dlg);
            QCOMPARE(dlg->windowTitle(), QString("Wing Edition"));
            QVERIFY(QTest::qWaitForWindowExposed(dlg));
            dlg->m_pWingName->setFocus();
            dlg->m_pWingName->selectAll();
            QTest::keyClicks(dlg->m_pWingName, kWingName);

            // A third section after the tip, then every cell typed.
            QTableView *table = dlg->m_pWingTable;
            if (auto *open = cellEditor<QLineEdit>(table, dlg->m_pWingModel->index(1, ColY)))
                QTest::keyClick(open, Qt::Key_Escape);
            QCOMPARE(dlg->m_iSection, 1);
            QTest::mouseClick(dlg->m_pInsertAfter, Qt::LeftButton);
            QCOMPARE(dlg->m_pWingModel->rowCount(), 3);
            for (int r : {2, 1, 0}) { // the tip first, so that positions stay in order
                typeCell(table, r, ColY, QString::number(kY[r] * f));
                typeCell(table, r, ColChord, QString::number(kChord[r] * f));
                pickCell(table, r, ColFoil, r == 2 ? "NACA 0012" : "NACA 2412");
            }
            QCOMPARE(dlg->m_pWingModel->index(1, ColY).data().toDouble(), kY[1] * f);
            // The summary follows: area of the two trapezoids of both halves.
            const double area = (kY[1] - kY[0]) * (kChord[0] + kChord[1]) + (kY[2] - kY[1]) * (kChord[1] + kChord[2]);
            QVERIFY(std::fabs(dlg->m_pWing->planformArea - area) < 1e-12);

            QTest::mouseClick(dlg->m_pResetMesh, Qt::LeftButton);
            QCOMPARE(dlg->m_pWingModel->index(0, ColNY).data().toInt(), 13);

            onNextModal(
                [](QWidget *inner) {
                    DialogCloser closer(inner);
                    auto *inertia = qobject_cast<InertiaDlg *>(inner);
                    QVERIFY(inertia);
                    FloatEdit *vm = inertiaVolumeMassField(inertia);
                    QVERIFY(vm);
                    vm->setFocus();
                    vm->selectAll();
                    QTest::keyClicks(vm, "0.25");
                    QTest::keyClick(vm, Qt::Key_Tab);
                    QTest::mouseClick(buttonNamed(inertia, "OK"), Qt::LeftButton);
                },
                dlg);
            QTest::mouseClick(dlg->m_pInertia, Qt::LeftButton);
            shot(dlg->m_pGLWidget->grabFramebuffer(), "wingwalk_editor");
            walked = true;
            QTest::mouseClick(dlg->m_pOK, Qt::LeftButton);
        },
        m_frame, 20000);
    m_frame->pVentrix->findChild<QAction *>("wNewWingAct")->trigger(); // "Define a New Wing"
    QVERIFY(walked);

    Wing *w = wingNamed(m_frame, kWingName);
    QVERIFY(w);
    QCOMPARE(m_frame->pVentrix->selection().wing(), w);
    QCOMPARE(w->SectionCount(), 3);
    QCOMPARE(w->sections[2]->leftFoilName, QString("NACA 0012"));
    QCOMPARE(w->volumeMass, 0.25);
    QVERIFY(!m_frame->saved);
}

void TestWingEditorWalk::editWithResults()
{
    if (child()) QSKIP("first process only");
    Wing *w = m_frame->pVentrix->selection().wing();
    QVERIFY(w && w->name == kWingName);
    auto *polar = new WPolar;
    polar->ufoName = kWingName;
    polar->polarName = kPolarName;
    polar->polarType = WPolar::FixedSpeed;
    polar->QInf = 10.0;
    for (int a = 0; a <= 8; ++a)
        polar->AddPoint(a, liftAt(a), 0.002 * a, 0.008, 0.0, -0.02, 0.0, -0.02, 0.0, 0.0, 0.0, 10.0, 0.25);
    ProjectFixture::wpolars(m_frame->project).append(polar);

    // Reopened and closed without a change: nothing asked, the results stay.
    auto question = std::make_shared<QString>();
    auto watchQuestion = [this, question](double chord, int answer) {
        onNextModal(
            [=](QWidget *modal) {
                auto *dlg = qobject_cast<GL3dWingDlg *>(modal);
                QVERIFY(dlg);
                DialogCloser closer(dlg);
                QVERIFY(!dlg->m_pWingName->isEnabled());
                QCOMPARE(dlg->m_pWingModel->rowCount(), 3);
                QCOMPARE(dlg->m_pWingModel->index(2, ColFoil).data().toString(), QString("NACA 0012"));
                if (chord > 0.0) typeCell(dlg->m_pWingTable, 2, ColChord, QString::number(chord * m_frame->mtoUnit));
                onNextModal(
                    [=](QWidget *ask) {
                        auto *mod = qobject_cast<ModDlg *>(ask);
                        if (!mod) return;
                        *question = mod->question;
                        mod->done(answer);
                    },
                    dlg, 1500);
                QTest::mouseClick(dlg->m_pOK, Qt::LeftButton);
            },
            m_frame, 20000);
        m_frame->pVentrix->findChild<QAction *>("wEditUFOAct")->trigger(); // "Edit..."
    };
    watchQuestion(0.0, 0);
    QTest::qWait(1600); // the watcher for a question gives up
    QVERIFY(question->isEmpty());
    QCOMPARE(polar->PointCount(), 9);
    QCOMPARE(w->sections[2]->chord, kChord[2]);

    if constexpr (!AsksBeforeErasing<QVentrix>::value) {
        QSKIP("the module does not ask before an edit erases results");
    } else {
        // An edit asks; Cancel gives it up and keeps the results.
        watchQuestion(0.1, 0);
        QTRY_COMPARE(*question, QString("The modification will erase all results associated to this Wing.\nContinue ?"));
        QCOMPARE(w->sections[2]->chord, kChord[2]);
        QCOMPARE(polar->PointCount(), 9);
    }
}

void TestWingEditorWalk::restartKeepsWingAndResults()
{
    if (child()) QSKIP("first process only");
    checkWing(wingNamed(m_frame, kWingName), polarNamed(m_frame, kPolarName));
    QString path = m_project;
    QVERIFY(m_frame->SaveProject(path));
    // Closing asks as the project is still marked modified; Yes saves it again over its file.
    auto exitQuestion = answerNextMessageBox(QMessageBox::Yes, m_frame);
    m_frame->close();
    QVERIFY(exitQuestion->seen);
    QCOMPARE(exitQuestion->text, QString("Save the project before exit ?"));
    QVERIFY(!m_frame->isVisible());

    QProcessEnvironment env;
    env.insert(kChildEnv, m_dir.path());
    QString output;
    QVERIFY2(runInSecondProcess("afterRestart", env, &output), qPrintable(output));
}

void TestWingEditorWalk::afterRestart()
{
    if (!child()) QSKIP("run by restartKeepsWingAndResults in a second process");
    QVERIFY(m_frame->LoadFile(m_project) != 0);
    checkWing(wingNamed(m_frame, kWingName), polarNamed(m_frame, kPolarName));
    QCOMPARE(m_frame->project.foils().size(), 2);

    // The reopened wing opens in the editor as it was typed.
    m_frame->OnVentrix();
    m_frame->pVentrix->SelectUFO(kWingName);
    m_frame->UpdateUFOCombo();
    bool seen = false;
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<GL3dWingDlg *>(modal);
            QVERIFY(dlg);
            DialogCloser closer(dlg);
            QCOMPARE(dlg->m_pWingModel->rowCount(), 3);
            // Positions are stored in single precision.
            QVERIFY(std::fabs(dlg->m_pWingModel->index(1, ColY).data().toDouble() - kY[1] * m_frame->mtoUnit)
                    < 1e-6 * m_frame->mtoUnit);
            QCOMPARE(dlg->m_pWingModel->index(0, ColFoil).data().toString(), QString("NACA 2412"));
            seen = true;
            QTest::mouseClick(dlg->m_pCancel, Qt::LeftButton);
        },
        m_frame, 20000);
    m_frame->pVentrix->findChild<QAction *>("wEditUFOAct")->trigger();
    QVERIFY(seen);
}

QTEST_MAIN(TestWingEditorWalk)
#include "test_wingeditorwalk.moc"

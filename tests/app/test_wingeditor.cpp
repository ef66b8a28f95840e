// The first wing made in the window, as a new user would: two NACA files opened, the wing and
// plane module, "Define a New Wing", a name and three sections typed, foils picked, "Reset Mesh",
// a volume mass in "Inertia...", "Save and Close"; then "Edit..." reopens the table and "Scale
// Wing" stores a scaled copy. Set PLUMO_VIEW3D_SHOTS to a folder to keep the editor's frames.

#include "AppTestHelpers.h"
#include "WalkHelpers.h"
#include "widgets/ModalHelper.h"

#include "app/MainFrame.h"
#include "editors/GL3dWingDlg.h"
#include "editors/InertiaDlg.h"
#include "editors/WingScaleDlg.h"
#include "planemodule/QVentrix.h"
#include "plane/Wing.h"
#include "plane/WingEdit.h"
#include "widgets/FloatEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cmath>

using namespace WingEdit;

namespace {

// Does nothing when the variable is unset or empty. The folder is not created, and a failed write
// goes unnoticed, so pictures never decide a test.
void save(const QImage &img, const QString &name)
{
    const QByteArray dir = qgetenv("PLUMO_VIEW3D_SHOTS");
    if (!dir.isEmpty()) img.save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
}

} // namespace

// The slots build on each other in this order: the wing made in firstWing is reopened and edited
// in editReopens, then copied in scaleMakesACopy. None of the later ones can run alone.
class TestWingEditorFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstWing();
    void editReopens();
    void scaleMakesACopy();

private:
    // Holds both the settings and the foil files, and is removed with the test object.
    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
};

void TestWingEditorFlow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the frame exists, so that it does not pick up the user's own INI settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    m_frame = MainFrame::self();
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    // Both foils must be in the project before the editor opens, as firstWing picks them by name.
    for (const char *digits : {"0012", "2412"}) {
        const QString path = m_dir.filePath(QString("naca%1.dat").arg(digits));
        writeNacaFile(path, digits);
        m_frame->LoadFile(path);
    }
    QCOMPARE(m_frame->project.foils().size(), 2);
    m_frame->OnVentrix();
}

void TestWingEditorFlow::firstWing()
{
    QVentrix *module = m_frame->pVentrix;
    // A failed check inside the handler only leaves the handler, and a dialog that never opens
    // never calls it. In both cases this stays false and the check after the trigger fails.
    bool edited = false;
    // The handler is registered first because triggering the action does not return until the
    // dialog has closed.
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<GL3dWingDlg *>(modal);
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QString("Wing Edition"));
            QVERIFY(dlg->m_pWingName->isEnabled());
            QTest::keyClicks(dlg->m_pWingName, QString(), Qt::NoModifier);
            // Selects the proposed name so that the typed one replaces it instead of being added
            // to it.
            dlg->m_pWingName->selectAll();
            QTest::keyClicks(dlg->m_pWingName, "Glider wing");

            // Three sections: the default two and one more after the tip.
            dlg->SetCurrentSection(1);
            // Section 1 is the tip of the default two, so the new row becomes the third.
            dlg->OnInsertAfter();
            QStandardItemModel *model = dlg->m_pWingModel;
            QCOMPARE(model->rowCount(), 3);
            // The table works in the user's length unit and the wing in metres, so lengths are
            // multiplied by this on the way in.
            const double f = m_frame->mtoUnit;
            const double y[3] = {0.0, 0.6, 1.0}, chord[3] = {0.22, 0.2, 0.12};
            for (int r = 0; r < 3; ++r) {
                model->setData(model->index(r, ColY), y[r] * f);
                model->setData(model->index(r, ColChord), chord[r] * f);
                model->setData(model->index(r, ColFoil), r == 2 ? "NACA 0012" : "NACA 2412");
                // Values set on the model from code do not pass through a cell editor, so the
                // dialog is told of the change after each row.
                dlg->OnCellChanged();
            }
            dlg->OnResetMesh();
            // 13.2 becomes 13, and the next span gives 44 x 0.4 / 2 = 8.8, which becomes 8: panel
            // counts are cut off, not rounded.
            QCOMPARE(model->data(model->index(0, ColNY)).toInt(), 13); // 44 x 0.6 / 2
            QCOMPARE(model->data(model->index(1, ColNY)).toInt(), 8);

            // "Inertia..." with a volume mass.
            onNextModal(
                [](QWidget *inner) {
                    auto *inertia = qobject_cast<InertiaDlg *>(inner);
                    QVERIFY(inertia);
                    // The mass field is found through the title of its group box, and only enabled
                    // fields are typed into.
                    for (QGroupBox *box : inertia->findChildren<QGroupBox *>()) {
                        if (!box->title().startsWith("Object Mass")) continue;
                        for (FloatEdit *e : box->findChildren<FloatEdit *>())
                            if (e->isEnabled()) {
                                e->setFocus();
                                e->selectAll();
                                QTest::keyClicks(e, "0.25");
                                // Leaving the field ends the edit, as it would for a user, before
                                // OnOK takes the values.
                                QTest::keyClick(e, Qt::Key_Tab);
                            }
                    }
                    inertia->OnOK();
                },
                dlg);
            dlg->OnInertia();
            QVERIFY(dlg->m_bChanged);
            // The pictures have to be taken before the OK button closes the dialog.
            save(dlg->m_pGLWidget->grabFramebuffer(), "wingeditor_first_wing");
            save(dlg->grab().toImage(), "wingeditor_first_wing_window");
            edited = true;
            // Closes the dialog, which lets the trigger below return.
            dlg->m_pOK->click();
        },
        m_frame);
    m_frame->pVentrix->findChild<QAction *>("wNewWingAct")->trigger();
    QVERIFY(edited);

    QCOMPARE(m_frame->project.wings().size(), 1);
    Wing *w = m_frame->project.wings().first();
    // The module makes the new wing current; the later tests rely on this selection.
    QCOMPARE(module->selection().wing(), w);
    QCOMPARE(w->name, QString("Glider wing"));
    QCOMPARE(w->SectionCount(), 3);
    // Back in metres, whatever unit the table used.
    QCOMPARE(w->sections[1]->yPosition, 0.6);
    QCOMPARE(w->sections[2]->rightFoilName, QString("NACA 0012"));
    // The table has one foil column, and its choice goes to both sides of the section.
    QCOMPARE(w->sections[2]->leftFoilName, QString("NACA 0012"));
    QCOMPARE(w->sections[0]->nxPanels, 11);
    QCOMPARE(w->volumeMass, 0.25);
    QVERIFY(w->totalMass >= 0.25);
    // The last section lies at 1.0, and the span counts both halves.
    QVERIFY(std::fabs(w->planformSpan - 2.0) < 1e-12);
    // The editor's surfaces stay with the editor: the project's wing is its geometry.
    QCOMPARE(w->surfaceCount, 0);
}

// Needs the wing from firstWing to be current. An existing wing opens with its name locked and its
// three stored sections in the table.
void TestWingEditorFlow::editReopens()
{
    QVentrix *module = m_frame->pVentrix;
    QVERIFY(module->selection().wing());
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<GL3dWingDlg *>(modal);
            QVERIFY(dlg);
            QVERIFY(!dlg->m_pWingName->isEnabled());
            QCOMPARE(dlg->m_pWingModel->rowCount(), 3);
            QCOMPARE(dlg->m_pWingModel->data(dlg->m_pWingModel->index(2, ColFoil)).toString(), QString("NACA 0012"));
            // An edit, then Save and Close: the module takes it over.
            dlg->m_pWingModel->setData(dlg->m_pWingModel->index(2, ColChord), 0.1 * m_frame->mtoUnit);
            dlg->OnCellChanged();
            dlg->m_pOK->click();
        },
        m_frame);
    m_frame->pVentrix->findChild<QAction *>("wEditUFOAct")->trigger();
    // The wing is fetched from the selection again, since an edit may put another object in its
    // place.
    QCOMPARE(module->selection().wing()->sections[2]->chord, 0.1);
    // An edit changes the wing and must not add a second one.
    QCOMPARE(m_frame->project.wings().size(), 1);
    // Only a chord was edited, so the mass typed in firstWing has to survive.
    QCOMPARE(module->selection().wing()->volumeMass, 0.25);
}

void TestWingEditorFlow::scaleMakesACopy()
{
    QVentrix *module = m_frame->pVentrix;
    // Kept to show afterwards that scaling left this wing as it was and that the selection moved
    // on to another.
    Wing *original = module->selection().wing();
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<WingScaleDlg *>(modal);
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QString("Scale Wing Dlg"));
            dlg->bSpan = true;
            // The dialog's own reference values are handed back to it, so only the span set next
            // differs: from 2.0 to 3.0, a factor of 1.5.
            dlg->Prepare(dlg->RefSpan, dlg->RefChord, dlg->RefSweep, dlg->RefTwist);
            dlg->NewSpan = 3.0;
            // accept() only ends the dialog's loop once this handler returns, so there is still
            // time to register the handler for the name question.
            dlg->accept();
            // The copy's name is taken: the module asks for another.
            onNextModal(
                [](QWidget *inner) {
                    auto *edit = inner->findChild<QLineEdit *>();
                    QVERIFY(edit);
                    edit->setText("Glider wing 3 m");
                    // The dialog's type is not needed: its line edit and a button reading "OK" are
                    // enough to answer it.
                    for (QPushButton *b : inner->findChildren<QPushButton *>())
                        if (b->text() == "OK") b->click();
                },
                m_frame);
        },
        m_frame);
    m_frame->pVentrix->findChild<QAction *>("wScaleWingAct")->trigger();
    QCOMPARE(m_frame->project.wings().size(), 2);
    // Scaling works on a copy, so the original span is still 2.0.
    QVERIFY(std::fabs(original->planformSpan - 2.0) < 1e-12);
    QVERIFY(module->selection().wing() != original);
    QCOMPARE(module->selection().wing()->name, QString("Glider wing 3 m"));
    QVERIFY(std::fabs(module->selection().wing()->planformSpan - 3.0) < 1e-9);
}

// Creates the application object the widgets need. The class is declared in a source file, so its
// generated meta-object code has to be included below.
QTEST_MAIN(TestWingEditorFlow)
#include "test_wingeditor.moc"

// "Define Inertia", "Define a New Body" and "Edit Current" body on the real window, with a
// project made here: a wing of NACA sections and a plane of main wing, elevator, fin and body.
// Set PLUMO_VIEW3D_SHOTS to a folder to keep pictures of the dialogs.

#include "AppTestHelpers.h"
#include "ModalDriver.h"
#include "WalkHelpers.h"
#include "project/ProjectFixture.h"
#include "widgets/ModalHelper.h"


#include "app/MainFrame.h"
#include "editors/BodyDialogs.h"
#include "editors/GL3dBodyDlg.h"
#include "editors/InertiaDlg.h"
#include "planemodule/QVentrix.h"
#include "foil/Foil.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModDlg.h"

#include <QBuffer>
#include <QDataStream>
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

namespace {

// With the variable unset nothing is grabbed or written, so no check depends on a picture. The
// result of save is ignored: a folder that cannot be written costs the picture, not the test.
void shot(QWidget *w, const QString &name)
{
    const QByteArray dir = qgetenv("PLUMO_VIEW3D_SHOTS");
    if (!dir.isEmpty()) w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
}

// The published AVL mass-file format, read independently of the writer: "#" lines and text
// after "!" are comments, "Lunit", "Munit", "Tunit", "g" and "rho" lines set values, every other
// line is a row of mass, x, y, z and up to six inertias in those units.
struct MassFile
{
    // Both factors start at 1.0, so a file without unit lines is read as it stands.
    double Lunit = 1.0, Munit = 1.0;
    QList<QList<double>> rows;
    // Stays false until the whole file has been read, so a reader that stopped half way cannot
    // pass for a good one, though rows read before the stop are still in the list.
    bool ok = false;
};

// Gives up, with ok still false, on a file that cannot be opened, a field that is not a number or
// a row shorter than four fields. A line "0.05 -100 0 20 ! Battery" is cut at the "!" and becomes
// the row 0.05, -100, 0, 20.
MassFile parseMassFile(const QString &path)
{
    MassFile f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return f;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (line.trimmed().startsWith('#')) continue;
        line = line.section('!', 0, 0).trimmed();
        if (line.isEmpty()) continue;
        // Tested before the line is split into numbers, since "Lunit" as a row field would end the
        // reading. From "Lunit = 0.001 m" the key is "Lunit", and the first word after the sign
        // gives 0.001. Other keys are passed over, as the test needs just lengths and masses.
        if (line.contains('=')) {
            const QString key = line.section('=', 0, 0).trimmed();
            const double value = line.section('=', 1).trimmed().section(' ', 0, 0).toDouble();
            if (key == "Lunit") f.Lunit = value;
            else if (key == "Munit") f.Munit = value;
            continue;
        }
        QList<double> row;
        for (const QString &field : line.split(' ', Qt::SkipEmptyParts)) {
            bool ok = false;
            row << field.toDouble(&ok);
            if (!ok) return f;
        }
        // Mass, x, y and z are required; the inertias after them may be missing.
        if (row.size() < 4) return f;
        f.rows << row;
    }
    // A file of nothing but comments and unit lines counts as a failure too.
    f.ok = !f.rows.isEmpty();
    return f;
}

// A fingerprint for telling whether an edit left a trace in the body. The volume mass and the
// point masses are added as text beside the serialized form, so a change in them shows whatever
// Serialize writes. 17 significant digits tell any two different doubles apart. Positions and tags
// of point masses are not added here.
QByteArray bodyBytes(Body &body)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    body.Serialize(out, true, 6);
    QString masses;
    for (int i = 0; i < body.pointMasses.size(); ++i) masses += QString::number(body.pointMasses[i], 'g', 17) + ";";
    return bytes + QByteArray::number(body.volumeMass, 'g', 17) + masses.toUtf8();
}

// The search goes down through nested boxes and layouts and compares the whole caption, so "Body"
// does not match a longer text. The first match wins; without one the result is null.
QPushButton *button(QWidget *dlg, const QString &text)
{
    for (QPushButton *b : dlg->findChildren<QPushButton *>())
        if (b->text() == text) return b;
    return nullptr;
}

// Number fields are line edits as well, so the name is the first line edit that is not a
// FloatEdit.
QLineEdit *nameField(QWidget *dlg)
{
    for (QLineEdit *e : dlg->findChildren<QLineEdit *>())
        if (!qobject_cast<FloatEdit *>(e)) return e;
    return nullptr;
}

// Found by the start of the group box's title, so that text after "Object Mass" does not matter.
// Disabled fields in the box are passed over; null means that there is no such box or no enabled
// field in it.
FloatEdit *volumeMassField(QWidget *dlg)
{
    for (QGroupBox *box : dlg->findChildren<QGroupBox *>())
        if (box->title().startsWith("Object Mass"))
            for (FloatEdit *e : box->findChildren<FloatEdit *>())
                if (e->isEnabled()) return e;
    return nullptr;
}

// A failed check returns from the answering code early: the dialog is closed all the same, so
// that the test fails instead of waiting on it.
struct CloseOnExit
{
    // A widget that is not a dialog gives a null pointer here, and the destructor then does
    // nothing.
    explicit CloseOnExit(QWidget *w) : dialog(qobject_cast<QDialog *>(w)) {}
    // Runs on every way out of the answering lambda, including the hidden return inside a failed
    // QVERIFY. After a normal OK or Cancel the dialog is no longer visible and its result is left
    // alone.
    ~CloseOnExit()
    {
        if (dialog && dialog->isVisible()) dialog->reject();
    }
    // A QPointer, because the dialog may be deleted before the guard goes out of scope; it then
    // reads as null instead of dangling.
    QPointer<QDialog> dialog;
};

// Types into a field as the user does; leaving it is what makes the dialog read it.
void typeInto(FloatEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    // The focus is still in the field at this point, so the signal that leaving it would send is
    // sent by hand. Without it the dialog would go on with the old value.
    emit field->editingFinished();
}

// The total mass, centre of gravity and tensor about it, by the parallel-axis rule.
struct Totals
{
    // The order of the members matters: wingInertiaExportAndKeep fills one of these from a braced
    // list, by position.
    double M = 0, x = 0, y = 0, z = 0, Ixx = 0, Iyy = 0, Izz = 0, Ixz = 0;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and these depend on it. The
// window, the project and the selection carry over: both wing tests use the wing selected in
// initTestCase, and polarQuestionGivesNewMass and unchangedInertiaAsksNothing use the plane
// selected by planeComponentButtons. wingInertiaExportAndKeep replaces the project by the one it
// reads back, so pointers into the project must not be kept from test to test.
class TestBodyCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wingInertiaCancelLeavesWing();
    void wingInertiaExportAndKeep();
    void planeComponentButtons();
    void polarQuestionGivesNewMass();
    void unchangedInertiaAsksNothing();
    void newBodyIsStored();
    void bodyEditWithResultsCancelRestores();
    void bodyEditorSettingsComeBack();
    void inertiaFollowsAFoilEdit();

private:
    // Holds the settings, the foil files, the mass file and the saved project; it is removed with
    // the test object.
    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
    QVentrix *m_module = nullptr;
    Wing *makeWing(const QString &name, double span, double chord);
    void selectUFO(const QString &name);
    // A key as the user presses it: the window's shortcuts need it active.
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_frame->activateWindow();
        // A failure returns from this helper alone, with no key sent. The callers notice it by the
        // flag or counter that their dialog code would have changed.
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
        QTest::keyClick(m_frame, key, modifiers);
    }
};

// Builds a tapered, swept wing with some dihedral from its first two sections. For span 1.6 and
// chord 0.2 the tip has chord 0.12, stands at y = 0.8 and is set back by 0.06. The foils must be
// in the project already, because the inertia is computed with the project's foil finder.
Wing *TestBodyCommands::makeWing(const QString &name, double span, double chord)
{
    auto *w = new Wing;
    w->name = name;
    w->sections[0]->chord = chord;
    w->sections[1]->chord = 0.6 * chord;
    w->sections[1]->yPosition = span / 2;
    w->sections[1]->offset = 0.3 * chord;
    w->sections[1]->dihedral = 4.0;
    // The same foil on both sides of each section, under the name that inertiaFollowsAFoilEdit
    // looks up later to change it.
    for (auto *s : w->sections) s->rightFoilName = s->leftFoilName = "NACA 2412";
    w->ComputeGeometry();
    w->ComputeInertia(m_frame->project.FoilFinder());
    return w;
}

// The module's selection and the window's list are brought up to date by two separate calls.
void TestBodyCommands::selectUFO(const QString &name)
{
    m_module->SelectUFO(name);
    m_frame->UpdateUFOCombo();
}

void TestBodyCommands::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Has to come before the first call of MainFrame::self(), so that the window reads and writes
    // its settings in the temporary folder and leaves the user's own alone.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    m_frame = MainFrame::self();
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    for (const char *digits : {"0012", "2412"}) {
        const QString path = m_dir.filePath(QString("naca%1.dat").arg(digits));
        writeNacaFile(path, digits);
        m_frame->LoadFile(path);
    }
    // Checked at once, since a foil that failed to load would otherwise show up much later as a
    // wrong mass.
    QCOMPARE(m_frame->project.foils().size(), 2);
    m_frame->OnVentrix();
    m_module = m_frame->pVentrix;

    ProjectFixture::wings(m_frame->project).append(makeWing("Glider wing", 1.6, 0.2));

    auto *body = new Body;
    body->name = "Pod";
    ProjectFixture::bodies(m_frame->project).append(body);
    auto *plane = new Plane;
    plane->PlaneName = "Trainer";
    plane->MainWing.CopyFrom(*makeWing("Main", 1.6, 0.2));
    plane->Elevator.CopyFrom(*makeWing("Elevator", 0.4, 0.1));
    plane->Fin.CopyFrom(*makeWing("Fin", 0.2, 0.1));
    // No second wing is switched on: planeComponentButtons expects its button to be disabled.
    plane->HasElevator = plane->HasFin = true;
    plane->SetBody(body);
    plane->HasBody = true;
    // Done last, when the wings, the fin and the body are in place and their flags are set.
    plane->ComputeInertia(m_frame->project.FoilFinder());
    ProjectFixture::planes(m_frame->project).append(plane);
    selectUFO("Glider wing");
    QVERIFY(m_module->selection().wing());
    QCOMPARE(m_module->selection().wing()->name, QString("Glider wing"));
}

void TestBodyCommands::wingInertiaCancelLeavesWing()
{
    Wing *w = m_module->selection().wing();
    const double before = w->volumeMass;
    bool seen = false;
    // The answer is armed before the action is triggered, because trigger() comes back only after
    // the dialog has closed. The other dialog tests here follow the same order.
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<InertiaDlg *>(modal);
            CloseOnExit guard_dlg(modal);
            QVERIFY(dlg);
            FloatEdit *vm = volumeMassField(dlg);
            QVERIFY(vm);
            typeInto(vm, "123");
            // The field takes the project's mass unit while VolumeMass() is in kg: with grams,
            // kgtoUnit is 1000 and 123 stands for 0.123 kg. This proves that the dialog took the
            // new value, without which the comparison after Cancel would mean nothing.
            QVERIFY(std::fabs(dlg->VolumeMass() - 123.0 / m_frame->kgtoUnit) < 1e-9);
            seen = true;
            button(dlg, "Cancel")->click();
        },
        m_frame);
    m_frame->pVentrix->findChild<QAction *>("wInertiaAct")->trigger();
    // A failed check inside the lambda returns from the lambda alone, and a dialog that never
    // opened fails nothing by itself; the flag covers both.
    QVERIFY(seen);
    QCOMPARE(w->volumeMass, before);
    QVERIFY(w->pointMasses.isEmpty());
}

void TestBodyCommands::wingInertiaExportAndKeep()
{
    Wing *w = m_module->selection().wing();
    const double kf = m_frame->kgtoUnit, lf = m_frame->mtoUnit;
    const QString avlPath = m_dir.filePath("glider.mass");
    // Stands in for the file question, so that the export does not open another modal dialog.
    InertiaDlg::askSaveFile = [&](const QString &, const QString &, const QString &) { return avlPath; };
    // Kilograms and metres; they are multiplied by kf and lf on the way into the table, which
    // works in the project's units.
    const double pm[2] = {0.05, 0.03};
    const Vector3d pp[2] = {Vector3d(-0.1, 0.0, 0.02), Vector3d(0.3, 0.0, -0.01)};
    Totals hand, shown;
    MassResults results;
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<InertiaDlg *>(modal);
            CloseOnExit guard_dlg(modal);
            QVERIFY(dlg);
            FloatEdit *vm = volumeMassField(dlg);
            typeInto(vm, QString::number(0.2 * kf));
            auto *model = qobject_cast<QStandardItemModel *>(dlg->findChild<QTableView *>()->model());
            QVERIFY(model);
            for (int i = 0; i < 2; ++i) {
                model->setData(model->index(i, 0), pm[i] * kf);
                model->setData(model->index(i, 1), pp[i].x * lf);
                model->setData(model->index(i, 2), pp[i].y * lf);
                model->setData(model->index(i, 3), pp[i].z * lf);
                model->setData(model->index(i, 4), i == 0 ? "Battery" : "Ballast");
                // QStandardItemModel::setData ignores an index outside the table, so row 1 must
                // exist before the loop writes to it. Telling the dialog after each row lets it
                // add the next empty one.
                dlg->OnCellChanged();
            }
            QCOMPARE(model->rowCount(), 3); // one empty row for the next mass
            // Taken while the dialog is open; the handler's last click closes it.
            results = dlg->Results();
            // By hand: the volume part as the dialog shows it, then the two points.
            const double Mv = results.volumeMass;
            const Vector3d Gv = results.volumeCoG;
            // With the volume mass of 0.2 kg the total is 0.28 kg. The two points add -0.005 +
            // 0.009 = 0.004 kg m to the moment in x, which moves the centre by about 0.0143 m
            // beside the volume's own share.
            hand.M = Mv + pm[0] + pm[1];
            hand.x = (Mv * Gv.x + pm[0] * pp[0].x + pm[1] * pp[1].x) / hand.M;
            hand.y = (Mv * Gv.y + pm[0] * pp[0].y + pm[1] * pp[1].y) / hand.M;
            hand.z = (Mv * Gv.z + pm[0] * pp[0].z + pm[1] * pp[1].z) / hand.M;
            // Adds the parallel-axis term of a mass m at p. It measures from the centre in hand,
            // so x, y and z must be final before the first call.
            auto add = [&](double m, const Vector3d &p) {
                const double dx = p.x - hand.x, dy = p.y - hand.y, dz = p.z - hand.z;
                hand.Ixx += m * (dy * dy + dz * dz);
                hand.Iyy += m * (dx * dx + dz * dz);
                hand.Izz += m * (dx * dx + dy * dy);
                // Subtracted, because the product of inertia is counted here as minus the sum of m
                // dx dz; the volume's Ixz, to which this is added, has to follow the same sign.
                hand.Ixz -= m * dx * dz;
            };
            // The volume's tensor is about its own centre, so it is the starting value, and
            // add(Mv, Gv) then carries it over to the common centre. The two points have no tensor
            // of their own and bring just their distance terms.
            hand.Ixx = results.volumeIxx;
            hand.Iyy = results.volumeIyy;
            hand.Izz = results.volumeIzz;
            hand.Ixz = results.volumeIxz;
            add(Mv, Gv);
            add(pm[0], pp[0]);
            add(pm[1], pp[1]);
            shown = {results.totalMass, results.CoG.x, results.CoG.y, results.CoG.z,
                     results.Ixx,       results.Iyy,   results.Izz,   results.Ixz};
            shot(dlg, "inertia_wing");
            // Exported first, as OK closes the dialog.
            button(dlg, "Export to AVL")->click();
            button(dlg, "OK")->click();
        },
        m_frame);
    m_frame->pVentrix->findChild<QAction *>("wInertiaAct")->trigger();

    QCOMPARE(results.volumeMass, 0.2);
    const double tol = 1e-12;
    QVERIFY(std::fabs(shown.M - hand.M) < tol);
    QVERIFY(std::fabs(shown.x - hand.x) < tol && std::fabs(shown.z - hand.z) < tol);
    QVERIFY(std::fabs(shown.Ixx - hand.Ixx) < tol && std::fabs(shown.Iyy - hand.Iyy) < tol);
    QVERIFY(std::fabs(shown.Izz - hand.Izz) < tol && std::fabs(shown.Ixz - hand.Ixz) < tol);

    // The file read back: the rows recombine to the dialog's totals.
    const MassFile file = parseMassFile(avlPath);
    QVERIFY2(file.ok, qPrintable(avlPath));
    // One row for the volume mass and one for each of the two points.
    QCOMPARE(file.rows.size(), 3);
    double M = 0, X = 0;
    for (const auto &row : file.rows) {
        M += row[0] * file.Munit;
        X += row[0] * file.Munit * row[1] * file.Lunit;
    }
    QVERIFY(std::fabs(M - hand.M) < 0.005 * hand.M);
    // The tolerance is half a percent of the centre's x, taken as 0.01 m at least. A centre close
    // to zero would otherwise leave almost no tolerance; so it never falls below 0.00005 m.
    QVERIFY(std::fabs(X / M - hand.x) < 0.005 * std::max(std::fabs(hand.x), 0.01));

    // OK stored the masses; save, reopen: they are there.
    QCOMPARE(w->volumeMass, 0.2);
    QCOMPARE(w->pointMasses.size(), 2);
    QString project = m_dir.filePath("inertia.wpa");
    QVERIFY(m_frame->SaveProject(project));
    // From here on w must not be used; the wing is looked up again by name in the project read
    // back.
    m_frame->DeleteProject();
    QVERIFY(m_frame->LoadFile(project) != 0);
    Wing *reread = nullptr;
    for (Wing *x : m_frame->project.wings())
        if (x->name == "Glider wing") reread = x;
    QVERIFY(reread);
    QVERIFY(std::fabs(reread->volumeMass - 0.2) < 1e-7); // stored as a float
    QCOMPARE(reread->pointMasses.size(), 2);
    QVERIFY(std::fabs(reread->pointMasses[1] - 0.03) < 1e-7);
    QCOMPARE(reread->pointMassTags[0], QString("Battery"));
    QVERIFY(std::fabs(reread->pointMassPositions[0].x + 0.1) < 1e-6);
}

void TestBodyCommands::planeComponentButtons()
{
    // The test before this one deleted the project and loaded it again, so the view and the
    // selection are set anew.
    m_frame->OnVentrix();
    selectUFO("Trainer");
    QVERIFY(m_module->selection().plane());
    QVERIFY(m_module->selection().plane()->HasBody && m_module->CurrentBody());
    QStringList opened;
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<InertiaDlg *>(modal);
            CloseOnExit guard_dlg(modal);
            QVERIFY(dlg);
            shot(dlg, "inertia_plane");
            for (const char *name : {"Main Wing", "Elevator", "Fin", "Body"}) {
                QPushButton *b = button(dlg, name);
                QVERIFY(b && b->isEnabled());
                // Armed anew for each button, since one call answers one dialog. The nested dialog
                // is the parent dialog's child, so the handler is given dlg and not the main
                // window.
                onNextModal(
                    [&, dlg, name](QWidget *inner) {
                        auto *nested = qobject_cast<InertiaDlg *>(inner);
                        CloseOnExit guard_nested(inner);
                        QVERIFY(nested && nested != dlg);
                        // The nested dialog opens 25 pixels to the right of and below its parent,
                        // so both can be seen.
                        QCOMPARE(nested->pos(), dlg->pos() + QPoint(25, 25));
                        opened << QString(name) + ":" + nested->windowTitle();
                        button(nested, "Cancel")->click();
                    },
                    dlg);
                b->click();
            }
            QVERIFY(!button(dlg, "Second Wing")->isEnabled());
            button(dlg, "Cancel")->click();
        },
        m_frame);
    m_frame->pVentrix->findChild<QAction *>("wInertiaAct")->trigger();
    // The list grows just before a nested Cancel, so four entries mean that the four nested
    // dialogs passed their checks.
    QCOMPARE(opened.size(), 4);
    QVERIFY(opened[3].endsWith("Pod"));
}

// Two polars of the same plane, with one point each, are set against one change of mass. The one
// that follows the plane's inertia must take the new mass and lose its point; the one with its own
// mass must keep both.
void TestBodyCommands::polarQuestionGivesNewMass()
{
    Plane *plane = m_module->selection().plane();
    QVERIFY(plane);
    auto *polar = new WPolar;
    polar->ufoName = plane->PlaneName;
    polar->polarName = "T1";
    polar->usePlaneInertia = true;
    polar->TakeInertia(*plane);
    // The point is there to be counted; its values are not looked at.
    polar->AddPoint(2.0, 0.3, 0.01, 0.005, 0.0, -0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 10.0, 0.05);
    QCOMPARE(polar->PointCount(), 1);
    ProjectFixture::wpolars(m_frame->project).append(polar);
    auto *other = new WPolar; // its own mass, untouched
    other->ufoName = plane->PlaneName;
    other->polarName = "T2";
    other->usePlaneInertia = false;
    other->mass = 0.77;
    other->AddPoint(2.0, 0.3, 0.01, 0.005, 0.0, -0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 10.0, 0.05);
    ProjectFixture::wpolars(m_frame->project).append(other);

    const double before = plane->TotalMass();
    QString question;
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<InertiaDlg *>(modal);
            CloseOnExit guard_dlg(modal);
            QVERIFY(dlg);
            auto *model = qobject_cast<QStandardItemModel *>(dlg->findChild<QTableView *>()->model());
            model->setData(model->index(0, 0), 0.1 * m_frame->kgtoUnit);
            model->setData(model->index(0, 1), 0.05 * m_frame->mtoUnit);
            dlg->OnCellChanged();
            // The question is opened from inside the click on OK, so its answer has to be armed
            // before that click.
            onNextModal(
                [&](QWidget *ask) {
                    auto *mod = qobject_cast<ModDlg *>(ask);
                    CloseOnExit guard_mod(ask);
                    QVERIFY(mod);
                    question = mod->question;
                    shot(mod, "inertia_question");
                    mod->accept();
                },
                dlg);
            button(dlg, "OK")->click();
        },
        m_frame);
    m_frame->pVentrix->findChild<QAction *>("wInertiaAct")->trigger();
    QCOMPARE(question, QString("The modification will erase all polar results associated to this Plane.\nContinue ?"));
    // The point mass typed above is 0.1 kg, so the total must grow by just that amount.
    QVERIFY(std::fabs(plane->TotalMass() - (before + 0.1)) < 1e-12);
    QVERIFY(std::fabs(polar->mass - plane->TotalMass()) < 1e-12);
    QCOMPARE(polar->PointCount(), 0);
    QCOMPARE(other->mass, 0.77);
    QCOMPARE(other->PointCount(), 1);
}

// OK on the inertia dialog with nothing changed: no question, and the polar keeps its points.
void TestBodyCommands::unchangedInertiaAsksNothing()
{
    Plane *plane = m_module->selection().plane();
    QVERIFY(plane);
    auto *polar = new WPolar;
    polar->ufoName = plane->PlaneName;
    polar->polarName = "T1 unchanged";
    polar->usePlaneInertia = true;
    polar->TakeInertia(*plane);
    polar->AddPoint(2.0, 0.3, 0.01, 0.005, 0.0, -0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 10.0, 0.05);
    ProjectFixture::wpolars(m_frame->project).append(polar);
    const double mass = plane->TotalMass();
    ModalDriver driver({ModalDriver::press("OK")});
    m_frame->pVentrix->findChild<QAction *>("wInertiaAct")->trigger();
    QCOMPARE(driver.unanswered(), 0);
    // One dialog met means the inertia dialog alone; the question about erasing results would have
    // been a second.
    QCOMPARE(driver.seen.size(), 1);
    QVERIFY2(!driver.seen.first().startsWith("unexpected"), qPrintable(driver.seen.join('\n')));
    QCOMPARE(polar->PointCount(), 1);
    QCOMPARE(plane->TotalMass(), mass);
}

void TestBodyCommands::newBodyIsStored()
{
    const qsizetype count = m_frame->project.bodies().size();
    bool seen = false;
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<GL3dBodyDlg *>(modal);
            CloseOnExit guard_dlg(modal);
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QString("Body Edition"));
            QLineEdit *name = nameField(dlg);
            QVERIFY(name && name->isEnabled());
            name->selectAll();
            QTest::keyClicks(name, "Fuselage");
            // Return ends the typing. The dialog must still be open after it, because the button
            // is pressed next.
            QTest::keyClick(name, Qt::Key_Return);
            shot(dlg, "body_new");
            seen = true;
            button(dlg, "Save and Close")->click();
        },
        m_frame);
    // The key is used below instead of trigger(), so the shortcut itself is tested; a disabled
    // action would ignore it.
    QVERIFY(m_frame->pVentrix->findChild<QAction *>("wNewBodyAct")->isEnabled());
    pressKey(Qt::Key_F10);
    QVERIFY(seen);
    QCOMPARE(m_frame->project.bodies().size(), count + 1);
    bool found = false;
    for (const Body *b : m_frame->project.bodies()) found |= b->name == "Fuselage";
    QVERIFY(found);
}

void TestBodyCommands::bodyEditWithResultsCancelRestores()
{
    selectUFO("Trainer");
    Plane *plane = m_module->selection().plane();
    QVERIFY(plane && m_module->CurrentBody());
    Body *body = m_module->CurrentBody();
    // The plane has results again.
    auto *polar = new WPolar;
    polar->ufoName = plane->PlaneName;
    polar->polarName = "T3";
    polar->AddPoint(1.0, 0.2, 0.01, 0.005, 0.0, -0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 10.0, 0.05);
    ProjectFixture::wpolars(m_frame->project).append(polar);
    // Taken before the first edit. The same Body pointer is read after both runs, so a cancelled
    // edit has to put the old values back into this very object.
    const QByteArray before = bodyBytes(*body);

    QString question;
    int opened = 0;
    // One full session: translate, set the volume mass, then save and answer the question. Each of
    // the three inner dialogs is armed just before the call that opens it, as they come up one
    // after the other inside the editor.
    auto runEdit = [&](int answer) {
        onNextModal(
            [&, answer](QWidget *modal) {
                auto *dlg = qobject_cast<GL3dBodyDlg *>(modal);
                CloseOnExit guard_dlg(modal);
                QVERIFY(dlg);
                ++opened;
                // The name can be changed for a new body, as newBodyIsStored checks, but not while
                // an existing one is edited.
                QVERIFY(!nameField(dlg)->isEnabled());
                // A translation and a volume mass through the editor's own dialogs.
                onNextModal(
                    [](QWidget *inner) {
                        auto *t = qobject_cast<BodyTransDlg *>(inner);
                        CloseOnExit guard_t(inner);
                        QVERIFY(t);
                        // Set straight on the dialog's members; this test is about the editor and
                        // not about the typing.
                        t->dx = 0.05;
                        t->dz = 0.01;
                        t->accept();
                    },
                    dlg);
                dlg->OnTranslateBody();
                onNextModal(
                    [](QWidget *inner) {
                        auto *inertia = qobject_cast<InertiaDlg *>(inner);
                        CloseOnExit guard_inertia(inner);
                        QVERIFY(inertia);
                        FloatEdit *vm = volumeMassField(inertia);
                        typeInto(vm, "321");
                        button(inertia, "OK")->click();
                    },
                    dlg);
                dlg->OnBodyInertia();
                onNextModal(
                    [&, answer](QWidget *ask) {
                        auto *mod = qobject_cast<ModDlg *>(ask);
                        CloseOnExit guard_mod(ask);
                        QVERIFY(mod);
                        question = mod->question;
                        mod->done(answer);
                    },
                    dlg);
                shot(dlg, "body_edit");
                // If the editor stays open after a refusal, guard_dlg rejects it at the end of
                // this lambda, and that lets the key press below return.
                button(dlg, "Save and Close")->click();
            },
            m_frame);
        pressKey(Qt::Key_F10, Qt::ShiftModifier);
    };

    runEdit(QDialog::Rejected);
    QCOMPARE(question, QString("The modification will erase all results for the planes using this body.\nContinue ?"));
    QCOMPARE(bodyBytes(*body), before);
    QCOMPARE(polar->PointCount(), 1);

    // Emptied so that the text checked after the second run can come from that run alone.
    question.clear();
    runEdit(QDialog::Accepted);
    QCOMPARE(opened, 2);
    QVERIFY(!question.isEmpty());
    QVERIFY(bodyBytes(*body) != before);
    QCOMPARE(polar->PointCount(), 0);
    QCOMPARE(body->volumeMass, 321.0 / m_frame->kgtoUnit);
}

void TestBodyCommands::bodyEditorSettingsComeBack()
{
    // Written with the window's settings, read back as at the next start.
    GL3dBodyDlg::s_WindowSize = QSize(1000, 650);
    GL3dBodyDlg::s_WindowPos = QPoint(40, 30);
    m_frame->SaveSettings();
    // Overwritten between saving and loading, so the right values afterwards can come from the
    // file and nowhere else.
    GL3dBodyDlg::s_WindowSize = QSize(300, 300);
    GL3dBodyDlg::s_WindowPos = QPoint(0, 0);
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Plumo"), QString());
    QVERIFY(settings.childGroups().contains("GL3dBody"));
    QVERIFY(m_module->LoadSettings(settings));
    QCOMPARE(GL3dBodyDlg::s_WindowSize, QSize(1000, 650));
    QCOMPARE(GL3dBodyDlg::s_WindowPos, QPoint(40, 30));
}

// "Define Inertia" reads the plane as it stands: a flap put on its foil after the plane was
// selected moves the structure's centre, with no selection in between.
void TestBodyCommands::inertiaFollowsAFoilEdit()
{
    Project &project = m_frame->project;
    selectUFO("Trainer");
    Plane *plane = m_module->selection().plane();
    QVERIFY(plane);
    // Gives both wings a structure mass, so that the centre of the volume part depends on the
    // shape of their foil.
    project.Edit(plane, [](Plane &p) {
        p.MainWing.volumeMass = 0.3;
        p.Elevator.volumeMass = 0.05;
    });
    // The selection is renewed after this edit of the plane, but on purpose not after the foil
    // edit further down.
    selectUFO("Trainer");
    // Opens the dialog, copies its results and cancels, so reading does not change the plane.
    const auto shown = [&] {
        MassResults r;
        onNextModal(
            [&](QWidget *modal) {
                auto *dlg = qobject_cast<InertiaDlg *>(modal);
                CloseOnExit guard_dlg(modal);
                QVERIFY(dlg);
                r = dlg->Results();
                button(dlg, "Cancel")->click();
            },
            m_frame);
        m_frame->pVentrix->findChild<QAction *>("wInertiaAct")->trigger();
        return r;
    };
    const MassResults before = shown();
    Foil *foil = project.GetFoil("NACA 2412");
    QVERIFY(foil);
    project.Edit(foil, [](Foil &f) {
        f.teFlap = true;
        f.teXHinge = 60.0;
        f.teFlapAngle = 20.0;
        f.ApplyFlaps();
    });
    const MassResults after = shown();

    // The expected values are computed straight from the mass model on a copy of the plane, with
    // the edited foil and the module's own panel size, without going through the dialog.
    Plane fresh;
    fresh.CopyFrom(*plane);
    const MassObject object{nullptr, nullptr, &fresh, project.FoilFinder(),
                            m_module->runSettings().Settings3d.MinPanelSize};
    const MassResults expected = ComputeMassModel(object, 0.0, ObjectPointMasses(object));
    // The deflected trailing edge is thin: the centre drops by about 2e-6 m, far above rounding.
    QVERIFY2(before.volumeCoG.z - expected.volumeCoG.z > 1e-6, qPrintable(QString::number(before.volumeCoG.z, 'g', 12)));
    QVERIFY((after.volumeCoG - expected.volumeCoG).VAbs() < 1e-12);
    QVERIFY(std::fabs(after.volumeIyy - expected.volumeIyy) < 1e-12 * expected.volumeIyy);
}

QTEST_MAIN(TestBodyCommands)
#include "test_bodycommands.moc"

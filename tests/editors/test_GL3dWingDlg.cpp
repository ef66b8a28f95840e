// The wing editor on the offscreen platform: loading, the summary, cell edits read back, the
// checks on "Save and Close", closing with changes, the commands and the view state. The shown
// window (keys, drawing) is tested under Xvfb.
#include "plane/WingTestFoils.h"
#include "widgets/ModalHelper.h"

#include "editors/GL3dWingDlg.h"
#include "editors/InertiaDlg.h"
#include "editors/WingScaleDlg.h"
#include "plane/Wing.h"
#include "plane/WingEdit.h"
#include "widgets/FloatEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <vector>

// Runs the wing editor on wings built in code, mostly by changing table cells and calling the
// dialog's slots directly. Most tests make a wing, hand the dialog the foil list, call InitDialog,
// and then compare the wing, the labels and the view fields; the dialog edits the given wing in
// place. Units and zoom direction are static in the dialog, so init resets them before each test.
// Message boxes and sub-dialogs block their caller in an event loop of their own, so whatever
// answers them is set up before the call that opens them.
Q_DECLARE_METATYPE(std::vector<double>)

using namespace WingEdit;

namespace {

// The positions and chords are parallel lists: chord must have at least as many entries as y. Each
// section gets the same mesh and the same foil on both sides, so a test changes single sections
// afterwards where it needs a difference.
std::unique_ptr<Wing> MakeWing(const std::vector<double> &y, const std::vector<double> &chord, int nx = 5, int ny = 4,
                               const QString &foil = QStringLiteral("NACA 0009"))
{
    auto w = std::make_unique<Wing>();
    while (w->SectionCount() > 0) w->RemoveSection(0);
    for (size_t i = 0; i < y.size(); ++i) w->AppendSectionValues(chord[i], 0.0, y[i], 0.0, 0.0, nx, ny, 0, 0, foil, foil);
    // Saving refuses a wing without a name, so each wing gets one; the "no name" row clears it
    // again.
    w->name = QStringLiteral("Kite");
    return w;
}

// Answers every message box that opens while it lives with its first button.
struct AnswerEveryBox
{
    QTimer timer;
    int answered = 0;
    AnswerEveryBox()
    {
        // A modal box blocks the code that opened it but keeps processing events, so a timer still
        // fires while the box waits. That is how the answer arrives from inside the blocked call.
        QObject::connect(&timer, &QTimer::timeout, [this]() {
            // The cast gives null when no window is modal or the modal one is not a message box;
            // the tick then does nothing.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++answered;
                box->buttons().first()->click();
            }
        });
        timer.start(5);
    }
};

} // namespace

class TestGL3dWingDlg : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void summary_data();
    void summary();
    void trapezoidMAC();
    void cellEditReadBack();
    void descriptionAndName();
    void checksOnSave_data();
    void checksOnSave();
    void closingWithChanges_data();
    void closingWithChanges();
    void sectionCommands();
    void resetMeshInTable();
    void inertiaCancelled();
    void scaleWing();
    void oddWings_data();
    void oddWings();
    void viewState();
    void viewButtons();
    void pickCentre();

private:
    QStandardItemModel *Model(GL3dWingDlg &d) { return d.m_pWingModel; }
    QString Label(QLabel *l) { return l->text(); }
    Vector3d ToModel(GL3dWingDlg &d, const Vector3d &v) { return d.RotateToModel(v); }

    // The foils come from this registry and m_Foils only lists pointers to them, so both live as
    // long as the test object.
    TestFoils m_Registry;
    QList<Foil *> m_Foils;
};

void TestGL3dWingDlg::init()
{
    // init runs before each test and row, so the foils are registered only the first time. Doing
    // it again would add the same names twice.
    if (m_Foils.isEmpty()) m_Foils = {m_Registry.Add("NACA 0009"), m_Registry.Add("NACA 2412", true)};
    GL3dWingDlg::s_LengthFactor = 1.0;
    GL3dWingDlg::s_AreaFactor = 1.0;
    // The unit index picks the unit name, while the factor scales the numbers. The two are set
    // separately and have to be kept in step.
    GL3dWingDlg::s_LengthUnit = 3;
    GL3dWingDlg::s_AreaUnit = 3;
    GL3dWingDlg::s_bReverseZoom = false;
}

void TestGL3dWingDlg::summary_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QStringList>("texts"); // span, area, MAC, aspect ratio, taper, VLM, 3-D panels
    // The leading blanks are part of the expected text, as the labels pad short numbers. 40 VLM
    // panels are 2 sides * 5 chordwise * 4 spanwise.
    QTest::newRow("metres") << 1.0 << QStringList{" 2.00", "   0.40", " 0.20", "10.00", "1.00", "40", "90"};
    QTest::newRow("millimetres") << 1000.0
                                 << QStringList{"2000.00", "400000.00", "200.00", "10.00", "1.00", "40", "90"};
}

void TestGL3dWingDlg::summary()
{
    // A rectangular wing of span b = 2 and chord c = 0.2: S = b c, AR = b² / S, MAC = c.
    QFETCH(double, factor);
    GL3dWingDlg::s_LengthFactor = factor;
    // Areas scale with the square of the length factor: 0.4 m² * 1000² gives 400000.00.
    GL3dWingDlg::s_AreaFactor = factor * factor;
    auto w = MakeWing({0.0, 1.0}, {0.2, 0.2}, 5, 4);
    GL3dWingDlg dlg;
    dlg.foils = &m_Foils;
    QVERIFY(dlg.InitDialog(w.get()));
    const QStringList got = {Label(dlg.m_pWingSpan),   Label(dlg.m_pWingArea),   Label(dlg.m_pMAC),
                             Label(dlg.m_pAspectRatio), Label(dlg.m_pTaperRatio), Label(dlg.m_pVLMPanels),
                             Label(dlg.m_p3DPanels)};
    QTEST(got, "texts");

    // The wing is changed behind the dialog's back, so the refresh is done by hand:
    // ComputeGeometry updates the figures, then SetWingData writes them to the labels. The ratio
    // would divide by the tip chord, so a zero chord shows a word instead.
    w->sections[1]->chord = 0.0;
    dlg.ComputeGeometry();
    dlg.SetWingData();
    QCOMPARE(Label(dlg.m_pTaperRatio), QString("Undefined"));
    QVERIFY(!dlg.InitDialog(nullptr));
}

void TestGL3dWingDlg::trapezoidMAC()
{
    // lambda is 0.12 / 0.3 = 0.4, tip over root.
    const double cr = 0.3, ct = 0.12, lambda = ct / cr;
    auto w = MakeWing({0.0, 0.9}, {cr, ct});
    GL3dWingDlg dlg;
    dlg.foils = &m_Foils;
    dlg.InitDialog(w.get());
    // The closed formula for a trapezoid: 0.2 * 1.56 / 1.4 = 0.2229. The wing's own MAC has to
    // agree with it to 1e-9.
    const double mac = 2.0 / 3.0 * cr * (1 + lambda + lambda * lambda) / (1 + lambda);
    QVERIFY2(std::fabs(w->MAC - mac) < 1e-9, qPrintable(QString::number(w->MAC - mac)));
    QCOMPARE(Label(dlg.m_pMAC), QString("%1").arg(mac, 5, 'f', 2));
    // The label shows root over tip, the inverse of lambda: 0.3 / 0.12 = 2.50.
    QCOMPARE(Label(dlg.m_pTaperRatio), QString::number(cr / ct, 'f', 2));
}

void TestGL3dWingDlg::cellEditReadBack()
{
    GL3dWingDlg::s_LengthFactor = 1000.0;
    GL3dWingDlg::s_LengthUnit = 0;
    auto w = MakeWing({0.0, 1.0}, {0.2, 0.1});
    // With symmetry off the two sides may carry different foils, which the foil checks below
    // depend on.
    w->symmetric = false;
    GL3dWingDlg dlg;
    dlg.foils = &m_Foils;
    dlg.InitDialog(w.get());
    QStandardItemModel *m = Model(dlg);
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->data(m->index(1, ColY)).toDouble(), 1000.0);
    QCOMPARE(m->headerData(ColChord, Qt::Horizontal).toString(), QString("chord (mm)"));

    // These cells only change the model. The single OnCellChanged call after them must pick up
    // edits from both rows.
    m->setData(m->index(1, ColY), 1500.0);
    m->setData(m->index(1, ColFoil), "NACA 2412");
    m->setData(m->index(0, ColNX), "seven"); // not a number: the count stays
    dlg.OnCellChanged();
    QVERIFY(dlg.m_bChanged);
    QCOMPARE(w->sections[1]->yPosition, 1.5);
    // The table holds half-span positions: 1500 mm is 1.5 m, and the full span is twice that.
    QCOMPARE(w->planformSpan, 3.0);
    QCOMPARE(Label(dlg.m_pWingSpan), QString("3000.00"));
    QCOMPARE(w->sections[0]->nxPanels, 5);
    // Only the side shown takes the foil of an unsymmetric wing.
    QCOMPARE(w->sections[1]->rightFoilName, QString("NACA 2412"));
    QCOMPARE(w->sections[1]->leftFoilName, QString("NACA 0009"));

    // The left side shows the left foils.
    dlg.m_pLeftSide->click();
    // Row 1 showed NACA 2412 before the click, so the table must have been refilled from the left
    // foil names.
    QCOMPARE(m->data(m->index(1, ColFoil)).toString(), QString("NACA 0009"));
}

void TestGL3dWingDlg::descriptionAndName()
{
    auto w = MakeWing({0.0, 1.0}, {0.2, 0.1});
    GL3dWingDlg dlg;
    dlg.foils = &m_Foils;
    // Set before InitDialog, which is where the flag takes effect on the name field.
    dlg.m_bEnableName = false;
    dlg.InitDialog(w.get());
    QVERIFY(!dlg.m_pWingName->isEnabled());
    QVERIFY(dlg.m_bDescriptionChanged);
    dlg.m_pWingDescription->setPlainText("Wing Description");
    dlg.ReadParams();
    // This exact text counts as a placeholder, so reading it back leaves the description empty.
    QVERIFY(w->description.isEmpty());
    // Name and description edits are no change to ask about.
    dlg.m_pWingName->setText("Other");
    dlg.m_pWingDescription->setPlainText("A kite");
    QVERIFY(!dlg.m_bChanged);
    // Had the edits counted as changes, reject would open a box here and wait for an answer that
    // nobody has queued.
    dlg.reject(); // no question to answer
    QCOMPARE(dlg.result(), int(QDialog::Rejected));

    dlg.m_bEnableName = true;
    // The same dialog can be initialised again, and the name field then follows the new flag.
    dlg.InitDialog(w.get());
    QVERIFY(dlg.m_pWingName->isEnabled());
}

void TestGL3dWingDlg::checksOnSave_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("accepted");
    // kind selects the wing built by the test, and an empty message means that no box may appear.
    QTest::newRow("fine") << 0 << int(QMessageBox::Ok) << "" << true;
    QTest::newRow("no name") << 1 << int(QMessageBox::Ok) << "Please enter a name for the wing" << false;
    QTest::newRow("126 spanwise") << 2 << int(QMessageBox::Ok)
                                  << "Too many spanwise panels.\nThe maximum number is 125" << false;
    QTest::newRow("2502 panels") << 3 << int(QMessageBox::Ok) << "Too many panels\nReduce the mesh size" << false;
    QTest::newRow("sequence") << 4 << int(QMessageBox::Ok) << "Warning : Panel sequence is inconsistent" << false;
    // Ten intervals on each side make 20 flaps. This is a question and not a refusal, so the
    // answer decides whether the wing is saved.
    QTest::newRow("20 flaps, OK") << 5 << int(QMessageBox::Ok) << "Only 10 flaps x 2 will be handled" << true;
    QTest::newRow("20 flaps, Cancel") << 5 << int(QMessageBox::Cancel) << "Only 10 flaps x 2 will be handled"
                                      << false;
    // Typed in the table: a wing cannot fold over itself.
    QTest::newRow("zero tip chord") << 6 << int(QMessageBox::Ok) << "The chord of section 2 must be above zero" << false;
    QTest::newRow("negative root chord") << 7 << int(QMessageBox::Ok) << "The chord of section 1 must be above zero"
                                         << false;
}

void TestGL3dWingDlg::checksOnSave()
{
    QFETCH(int, kind);
    QFETCH(int, answer);
    std::unique_ptr<Wing> w;
    switch (kind) {
    // Two intervals of 63 make 126 spanwise panels per side. With nx = 1 the total stays small, so
    // the spanwise check is the one that speaks.
    case 2: w = MakeWing({0.0, 0.5, 1.0}, {0.2, 0.2, 0.1}, 1, 63); break;
    case 3: w = MakeWing({0.0, 0.1, 1.0}, {0.2, 0.2, 0.1}, 25, 50); break;
    // The third section lies inboard of the second, at 0.5 after 0.6.
    case 4: w = MakeWing({0.0, 0.6, 0.5}, {0.2, 0.2, 0.1}); break;
    case 5: {
        std::vector<double> y;
        // Eleven sections bound ten intervals; the coarse 2 by 2 mesh keeps the panel checks
        // quiet.
        for (int i = 0; i <= 10; ++i) y.push_back(0.1 * i);
        w = MakeWing(y, std::vector<double>(11, 0.2), 2, 2, "NACA 2412");
        break;
    }
    default: w = MakeWing({0.0, 1.0}, {0.2, 0.1});
    }
    if (kind == 1) w->name.clear();
    if (kind == 3) {
        // Shrinks the first interval to one panel: 2 * (1 * 1 + 25 * 50) = 2502. Spanwise that is
        // only 1 + 50 = 51, so the limit of 125 is not what stops the save.
        w->sections[0]->nxPanels = 1;
        w->sections[0]->nyPanels = 1;
    }
    GL3dWingDlg dlg;
    dlg.foils = &m_Foils;
    dlg.InitDialog(w.get());
    if (kind == 2) Model(dlg)->setData(Model(dlg)->index(1, ColNY), 63); // 126 per half wing
    // The cell is set without calling OnCellChanged, so OnOK must see the typed value all the
    // same.
    if (kind == 6) Model(dlg)->setData(Model(dlg)->index(1, ColChord), 0.0);
    if (kind == 7) Model(dlg)->setData(Model(dlg)->index(0, ColChord), -0.15);
    QFETCH(QString, message);
    // Only a check that fails asks anything; a helper left waiting would take the next test's box.
    std::shared_ptr<MessageBoxAnswer> box;
    // Queued before OnOK, because the box blocks that call until it is answered.
    if (!message.isEmpty()) box = answerNextMessageBox(QMessageBox::StandardButton(answer), &dlg);
    dlg.OnOK();
    if (box) {
        QVERIFY(box->seen);
        QCOMPARE(box->text, message);
        QCOMPARE(box->title, QString(kind == 5 ? "Question" : "Warning"));
    }
    QFETCH(bool, accepted);
    QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
    // Messages count sections from 1 and m_iSection from 0, so "section 2" goes with index 1.
    if (kind >= 6) QCOMPARE(dlg.m_iSection, kind == 6 ? 1 : 0); // the section at fault is the current one
}

void TestGL3dWingDlg::closingWithChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result"); // -1: still open
    QTest::newRow("No: closed, edits stay") << int(QMessageBox::No) << int(QDialog::Rejected);
    QTest::newRow("Cancel: stays open") << int(QMessageBox::Cancel) << -1;
    QTest::newRow("Yes: saved") << int(QMessageBox::Yes) << int(QDialog::Accepted);
}

void TestGL3dWingDlg::closingWithChanges()
{
    QFETCH(int, answer);
    auto w = MakeWing({0.0, 1.0}, {0.2, 0.1});
    GL3dWingDlg dlg;
    dlg.foils = &m_Foils;
    dlg.InitDialog(w.get());
    Model(dlg)->setData(Model(dlg)->index(1, ColChord), 0.15);
    dlg.OnCellChanged();
    // Rejected is 0, which is also what an untouched dialog reports, so -1 is planted to tell
    // "still open" from "closed without saving".
    dlg.setResult(-1);
    auto box = answerNextMessageBox(QMessageBox::StandardButton(answer), &dlg);
    dlg.reject();
    QTRY_VERIFY(box->seen);
    QCOMPARE(box->text, QString("Save the changes ?"));
    QTEST(dlg.result(), "result");
    // True for all three answers: the edit went into the wing at OnCellChanged, and answering No
    // does not take it back.
    QCOMPARE(w->sections[1]->chord, 0.15);
}

void TestGL3dWingDlg::sectionCommands()
{
    std::vector<double> y;
    // 29 sections from y = 0 to 1.4, one short of the limit of 30.
    for (int i = 0; i < 29; ++i) y.push_back(0.05 * i);
    auto w = MakeWing(y, std::vector<double>(29, 0.2));
    GL3dWingDlg dlg;
    dlg.foils = &m_Foils;
    dlg.InitDialog(w.get());
    dlg.SetCurrentSection(28);
    // Index 28 is shown as section 29.
    QCOMPARE(dlg.m_pInsertAfter->text(), QString("Insert after section 29"));
    dlg.OnInsertAfter();
    QCOMPARE(Model(dlg)->rowCount(), 30);
    QVERIFY(dlg.m_bChanged);
    // There is no next section to interpolate towards, so the new one goes 10 % further out than
    // the last: 1.4 * 1.1 = 1.54.
    QCOMPARE(Model(dlg)->data(Model(dlg)->index(29, ColY)).toDouble(), 1.4 * 1.1);
    auto box = answerNextMessageBox(QMessageBox::Ok, &dlg);
    // The wing already has 30 sections, so this insertion must be refused with a message and the
    // count must stay.
    dlg.OnInsertAfter();
    QTRY_VERIFY(box->seen);
    QCOMPARE(box->text, QString("The maximum number of panels has been reached"));
    QCOMPARE(w->SectionCount(), 30);

    dlg.SetCurrentSection(5);
    dlg.OnDeleteSection();
    QCOMPARE(Model(dlg)->rowCount(), 29);

    // The first section is the root: it can neither be deleted nor have anything inserted before
    // it, and each attempt opens its own box, so each needs its own answer.
    dlg.SetCurrentSection(0);
    box = answerNextMessageBox(QMessageBox::Ok, &dlg);
    dlg.OnDeleteSection();
    QTRY_VERIFY(box->seen);
    QCOMPARE(box->text, QString("The first section cannot be deleted"));
    box = answerNextMessageBox(QMessageBox::Ok, &dlg);
    dlg.OnInsertBefore();
    QTRY_VERIFY(box->seen);
    QCOMPARE(box->text, QString("No insertion possible before the first section"));
    QCOMPARE(w->SectionCount(), 29);

    // -1 stands for no current section. The button is disabled, but the slot can still be called
    // directly and must ignore the call.
    dlg.SetCurrentSection(-1);
    QVERIFY(!dlg.m_pDeleteSection->isEnabled());
    dlg.OnDeleteSection(); // nothing current: nothing happens
    QCOMPARE(w->SectionCount(), 29);
}

void TestGL3dWingDlg::resetMeshInTable()
{
    auto w = MakeWing({0.0, 0.2, 0.5, 1.0}, {0.2, 0.2, 0.2, 0.1});
    GL3dWingDlg dlg;
    dlg.foils = &m_Foils;
    dlg.InitDialog(w.get());
    dlg.OnResetMesh();
    QStandardItemModel *m = Model(dlg);
    // The intervals are 0.2, 0.3 and 0.5 wide, and wider ones get more panels: 4, 6 and 11,
    // together 21 per side.
    QCOMPARE(m->data(m->index(0, ColNY)).toInt(), 4);
    QCOMPARE(m->data(m->index(1, ColNY)).toInt(), 6);
    QCOMPARE(m->data(m->index(2, ColNY)).toInt(), 11);
    QCOMPARE(m->data(m->index(1, ColNX)).toInt(), 11);
    // Both sides count: 2 * 11 chordwise * 21 spanwise = 462.
    QCOMPARE(Label(dlg.m_pVLMPanels), QString::number(2 * 11 * 21));

    // Reset section from the table's current row.
    auto v = MakeWing({0.0, 0.25, 1.0}, {0.2, 0.5, 0.1});
    dlg.InitDialog(v.get());
    dlg.SetCurrentSection(1);
    dlg.OnResetSection();
    // The section at y = 0.25 goes back onto the straight line between its neighbours: 0.2 - 0.25
    // * (0.2 - 0.1) = 0.175 in place of 0.5.
    QVERIFY(std::fabs(Model(dlg)->data(Model(dlg)->index(1, ColChord)).toDouble() - 0.175) < 1e-12);

    // A wing without span: Reset Mesh and Reset leave numbers, not NaN.
    auto flat = MakeWing({0.0, 0.0}, {0.2, 0.1});
    dlg.InitDialog(flat.get());
    // Kept for comparison: fitting the view divides by the span, which is 0 here, so the reset
    // must leave the old scale.
    const double scale = dlg.m_glScaled;
    dlg.OnResetMesh();
    dlg.On3DReset();
    // With no span to share out, the mesh keeps the 4 panels given by MakeWing.
    QCOMPARE(flat->sections[0]->nyPanels, 4);
    QVERIFY(std::isfinite(dlg.m_glScaled));
    QCOMPARE(dlg.m_glScaled, scale);
}

void TestGL3dWingDlg::inertiaCancelled()
{
    auto w = MakeWing({0.0, 1.0}, {0.2, 0.1});
    w->volumeMass = 0.3;
    // Masses, positions and tags are parallel lists, so cancelling has to restore all three or the
    // entries no longer match.
    w->pointMasses = {0.01, 0.02};
    w->pointMassPositions = {Vector3d(0.1, 0, 0), Vector3d(0.2, 0.3, 0)};
    w->pointMassTags = {"servo", "battery"};
    GL3dWingDlg dlg;
    dlg.foils = &m_Foils;
    dlg.InitDialog(w.get());
    // Whatever reaches the wing while the inertia dialog is open goes again when it is cancelled.
    onNextModal(
        [&](QWidget *modal) {
            // Runs while OnInertia is blocked in the sub-dialog. The wing is changed directly
            // here, so only a copy taken before the dialog opened can bring the old values back.
            w->volumeMass = 1.0;
            w->pointMasses.removeFirst();
            w->pointMassTags.removeFirst();
            w->pointMassPositions.removeFirst();
            QVERIFY(qobject_cast<InertiaDlg *>(modal));
            static_cast<QDialog *>(modal)->reject();
        },
        &dlg);
    // Returns once the callback above has rejected the sub-dialog.
    dlg.OnInertia();
    QCOMPARE(w->volumeMass, 0.3);
    QCOMPARE(w->pointMasses, QList<double>({0.01, 0.02}));
    QCOMPARE(w->pointMassTags, QStringList({"servo", "battery"}));
    QCOMPARE(w->pointMassPositions[1].y, 0.3);
    // A cancelled inertia dialog must not lead to a question about saving later.
    QVERIFY(!dlg.m_bChanged);
}

void TestGL3dWingDlg::scaleWing()
{
    auto w = MakeWing({0.0, 1.0}, {0.2, 0.1});
    GL3dWingDlg dlg;
    dlg.foils = &m_Foils;
    dlg.InitDialog(w.get());
    onNextModal(
        [&](QWidget *modal) {
            auto *scale = qobject_cast<WingScaleDlg *>(modal);
            QVERIFY(scale);
            // The references describe the wing as it is: full span 2 * 1.0 and root chord 0.2.
            QCOMPARE(scale->RefSpan, 2.0);
            QCOMPARE(scale->RefChord, 0.2);
            scale->bSpan = true; // the check box's flag, as a click sets it
            // Called again with its own reference values so that the flag set above takes effect,
            // and the new span is entered only after that.
            scale->Prepare(scale->RefSpan, scale->RefChord, scale->RefSweep, scale->RefTwist);
            scale->NewSpan = 3.0;
            scale->accept();
        },
        &dlg);
    dlg.OnScaleWing();
    // The scale applies to the full span, so the tip moves from 1.0 to 1.5.
    QCOMPARE(w->planformSpan, 3.0);
    QCOMPARE(Label(dlg.m_pWingSpan), QString(" 3.00"));
    QVERIFY(dlg.m_bChanged);

    // Rejected: nothing applied.
    dlg.m_bChanged = false;
    onNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); }, &dlg);
    dlg.OnScaleWing();
    QCOMPARE(w->planformSpan, 3.0);
    QVERIFY(!dlg.m_bChanged);
}

void TestGL3dWingDlg::oddWings_data()
{
    // A vector can travel through a test table only as a type known to Qt's metatype system, hence
    // the declaration at the top.
    QTest::addColumn<std::vector<double>>("y");
    // A single section has no interval at all, so there are no panels and no neighbour to
    // interpolate with.
    QTest::newRow("one section") << std::vector<double>{0.0};
    QTest::newRow("span 0") << std::vector<double>{0.0, 0.0, 0.0};
    QTest::newRow("decreasing") << std::vector<double>{0.0, 0.5, 0.2};
    std::vector<double> many;
    // 30 sections is also the limit, so insertions on this wing are refused as well.
    for (int i = 0; i < 30; ++i) many.push_back(0.5);
    QTest::newRow("30 sections at one place") << many;
}

void TestGL3dWingDlg::oddWings()
{
    // Every command on wings a file may hold: numbers stay numbers, no list is read outside.
    QFETCH(std::vector<double>, y);
    auto w = MakeWing(y, std::vector<double>(y.size(), 0.2));
    GL3dWingDlg dlg;
    dlg.foils = &m_Foils;
    QVERIFY(dlg.InitDialog(w.get()));
    // Some of these commands open a box, and how many depends on the wing. A helper that answers
    // just one box would leave the others blocking the test.
    AnswerEveryBox boxes;
    // The first section, the last one, and an index one past the end of the original list.
    for (int k : {0, int(y.size()) - 1, int(y.size())}) {
        dlg.SetCurrentSection(k);
        // The recorders receive the drawing calls, so the geometry is built without an OpenGL
        // context.
        GLRecorder highlight, lines, filled;
        dlg.GLCreateSectionHighlight(highlight);
        dlg.GLCreateMesh(lines, filled);
        dlg.OnResetSection();
        dlg.OnInsertAfter();
        dlg.OnDeleteSection();
    }
    dlg.OnResetMesh();
    dlg.On3DReset();
    dlg.OnSymetric();
    dlg.OnCellChanged();
    QVERIFY(std::isfinite(dlg.m_glScaled));
    for (const WingSection *s : w->sections)
        for (double v : {s->yPosition, s->chord, s->offset, s->twist}) QVERIFY(std::isfinite(v));
    // A division by zero span or area would show up in these labels as nan or inf.
    for (QLabel *l : {dlg.m_pWingSpan, dlg.m_pWingArea, dlg.m_pMAC, dlg.m_pAspectRatio, dlg.m_pSweep})
        QVERIFY2(!l->text().contains("nan") && !l->text().contains("inf"), qPrintable(l->text() + " " + QString::number(w->aspectRatio) + " " + QString::number(w->MAC) + " " + QString::number(w->AverageSweep())));
    // After all the inserting and deleting, the table must still have one row per section.
    QCOMPARE(Model(dlg)->rowCount(), w->SectionCount());
}

void TestGL3dWingDlg::viewState()
{
    auto w = MakeWing({0.0, 1.0}, {0.2, 0.1});
    GL3dWingDlg dlg;
    dlg.foils = &m_Foils;
    QCOMPARE(dlg.m_ClipPlanePos, 5.0); // nothing clipped before the slider first moves
    dlg.InitDialog(w.get());
    dlg.OnClipPlane(300);
    // 300 is the right end of the slider and puts the plane at about 5, as far out as at the
    // start; one step below it is already a little nearer.
    QVERIFY(dlg.m_ClipPlanePos > 4.9999);
    dlg.OnClipPlane(299);
    QVERIFY(dlg.m_ClipPlanePos < 4.9999 && dlg.m_ClipPlanePos > 4.9);
    dlg.OnClipPlane(0);
    QCOMPARE(dlg.m_ClipPlanePos, 0.0);

    dlg.ResetView();
    // ResetView fits the wing by 1.5 / span: 1.5 / 2.0 = 0.75, a value that a float holds exactly.
    QCOMPARE(dlg.m_glScaled, double(float(1.5 / 2.0)));
    const QPointF centre(10, 10);
    // Sends the event straight to the handler; 120 is one notch of a common mouse wheel.
    auto wheel = [&](int delta) {
        QWheelEvent e(centre, centre, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        dlg.ViewWheelEvent(&e);
    };
    wheel(120);
    // A positive notch divides by 1.06 and a negative one multiplies by it, so the pair returns to
    // 0.75.
    QCOMPARE(dlg.m_glScaled, 0.75 / 1.06);
    wheel(-120);
    QCOMPARE(dlg.m_glScaled, 0.75);
    // Reversed, the positive notch multiplies. The flag is static and outlives this dialog, which
    // is why init clears it.
    GL3dWingDlg::s_bReverseZoom = true;
    wheel(120);
    QCOMPARE(dlg.m_glScaled, 0.75 * 1.06);

    // Panning then Reset: the translation goes, the rotation stays.
    dlg.m_glViewportTrans = Vector3d(0.2, 0.1, 0);
    dlg.On3DTop();
    // Taken after On3DTop, so that the reset is compared with a rotation that was chosen and not
    // with the starting one.
    const float r0 = dlg.m_ArcBall.Rotation[0];
    dlg.On3DReset();
    QCOMPARE(dlg.m_glViewportTrans.VAbs(), 0.0);
    QCOMPARE(dlg.m_ArcBall.Rotation[0], r0);
    // The zoom is undone as well: 0.795 goes back to 0.75.
    QCOMPARE(dlg.m_glScaled, 0.75);
}

void TestGL3dWingDlg::viewButtons()
{
    // No wing is loaded, so the view buttons must work before InitDialog.
    GL3dWingDlg dlg;
    dlg.foils = &m_Foils;
    auto matrix = [](const Quaternion &q) {
        float m[16] = {};
        ArcBall::QuatToMatrix(m, q);
        // The first 11 of the 16 floats cover the whole 3 by 3 rotation part of the matrix, which
        // sits at 0 to 2, 4 to 6 and 8 to 10.
        return QList<float>(m, m + 11);
    };
    auto rotation = [&]() { return QList<float>(dlg.m_ArcBall.Rotation, dlg.m_ArcBall.Rotation + 11); };
    dlg.On3DFront();
    const QList<float> front = matrix(Quaternion(0.5, -0.5, -0.5, -0.5));
    for (int i = 0; i < 11; ++i) QVERIFY(std::fabs(rotation()[i] - front[i]) < 1e-6f);
    // A rotation quaternion holds the cosine and sine of half the angle, so √2/2 on both stands
    // for a quarter turn.
    const double h = std::sqrt(2.0) / 2.0;
    dlg.On3DLeft();
    QCOMPARE(rotation(), matrix(Quaternion(h, -h, 0, 0)));
    dlg.On3DTop();
    QCOMPARE(rotation(), matrix(Quaternion(h, 0, 0, -h)));
    dlg.On3DIso();
    const QList<float> iso = {-0.65987748f, 0.38526487f, -0.64508355f, 0.f,         -0.75137258f, -0.33720365f,
                              0.56721509f,  0.f,         0.f,          0.85899049f, 0.51199043f};
    QCOMPARE(rotation(), iso);

    // The rotation centre follows the translation through the rotation.
    dlg.On3DLeft();
    dlg.m_glViewportTrans = Vector3d(0.1, 0.2, 0.0);
    dlg.UpdateRotationCenter();
    const Vector3d c = dlg.m_glRotCenter;
    const Vector3d back = dlg.RotateToView(c);
    // Turned back into the view, the centre equals the translation with y negated. The tolerance
    // allows for the rotation being stored as floats.
    QVERIFY((back - Vector3d(0.1, -0.2, 0.0)).VAbs() < 1e-6);
}

void TestGL3dWingDlg::pickCentre()
{
    auto w = MakeWing({0.0, 1.0}, {0.2, 0.2});
    GL3dWingDlg dlg;
    dlg.foils = &m_Foils;
    dlg.InitDialog(w.get());
    dlg.ResetView();
    dlg.On3DTop();
    // No window is shown, so the widget gets its client area by hand; the pixel arithmetic below
    // assumes this 400 by 400 square.
    dlg.m_pGLWidget->rCltRect = QRect(0, 0, 400, 400);
    // The pixel over a point of the right half, seen from above.
    const Vector3d target(0.1, 0.4, 0.0);
    const Vector3d v = dlg.RotateToView(target) * dlg.m_glScaled;
    // The view spans -1 to 1 across 400 pixels, so one unit is 200 pixels from the middle at 200.
    // Pixel rows count downwards, hence the minus for y.
    const QPoint pixel(200 + int(std::lround(v.x * 200)), 200 - int(std::lround(v.y * 200)));
    Vector3d g;
    dlg.m_pGLWidget->ClientToGL(pixel, g);
    // Undoes the steps in reverse order: first the zoom, then the rotation. z can be 0 because the
    // wing is flat and seen straight from above.
    const Vector3d onWing = ToModel(dlg, Vector3d(g.x / dlg.m_glScaled, g.y / dlg.m_glScaled, 0.0));
    // One pixel is 1 / 200 / 0.75 = 0.0067 model units, so rounding to whole pixels stays within
    // 0.01.
    QVERIFY((onWing - target).VAbs() < 0.01);
    dlg.m_bPickCenter = true;
    QMouseEvent click(QEvent::MouseButtonDblClick, pixel, pixel, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    dlg.ViewDoubleClickEvent(&click);
    // The centre is stored as the negative of the picked point: the model is shifted by it to
    // bring that point to the origin.
    QVERIFY((dlg.m_glRotCenter + onWing).VAbs() < 1e-9);
    // Picking works for one double click and then switches itself off.
    QVERIFY(!dlg.m_bPickCenter);
    // The picked point now sits at the centre of the view.
    const Vector3d t = dlg.RotateToView(dlg.m_glRotCenter);
    // The same sign change in y as between translation and centre in viewButtons.
    QVERIFY((Vector3d(t.x, -t.y, t.z) - dlg.m_glViewportTrans).VAbs() < 1e-12);

    // Empty space: nothing moves.
    const Vector3d before = dlg.m_glRotCenter;
    // Pixel (5, 5) lies at about -1.3, 1.3 in model units, beyond the half span of 1.
    QMouseEvent outside(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    dlg.ViewDoubleClickEvent(&outside);
    QCOMPARE(dlg.m_glRotCenter.x, before.x);
}

// The dialogs need a QApplication and its event loop, which this macro sets up.
QTEST_MAIN(TestGL3dWingDlg)
#include "test_GL3dWingDlg.moc"

// The plane editor: its figures, the two panel limits on OK, the fin and body options, the keys,
// the wing editor and inertia dialog run from it, and the wing picker.
#include "plane/WingTestFoils.h"
#include "widgets/ModalHelper.h"

#include "editors/ImportWingDlg.h"
#include "editors/PlaneDlg.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "widgets/FloatEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <cmath>
#include <memory>

namespace {

// A straight wing of equal segments, every one with the given panel counts.
void MakeWing(Wing &w, int segments, double span, double chord, int nx, int ny, double dihedral = 0.0)
{
    while (w.SectionCount() > 1) w.RemoveSection(w.SectionCount() - 1);
    while (w.SectionCount() < segments + 1) w.AppendSection();
    // Every listed field is overwritten, so values left in the sections by the default plane
    // cannot leak into a test. The span given is that of one half wing: yPosition runs from 0 at
    // the root to span at the last section.
    for (int i = 0; i < w.SectionCount(); ++i) {
        WingSection &s = *w.sections[i];
        s.chord = chord;
        s.offset = 0.0;
        s.twist = 0.0;
        s.dihedral = dihedral;
        // With no segments the single section sits at y 0; dividing would give 0.0 / 0, a NaN
        // position. With 2 segments and span 0.9 the sections fall at 0, 0.45 and 0.9.
        s.yPosition = segments ? span * i / segments : 0.0;
        s.nxPanels = nx;
        s.nyPanels = ny;
        s.yPanelDist = UniformSpacing;
    }
    // Runs after the loop because the tests read derived figures such as projectedArea and MAC,
    // which must belong to the new sections.
    w.ComputeGeometry();
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The tests share no fixture: each builds its planes and dialogs itself, points
// m_pPlane at the plane and then calls Prepare, which fills the controls from it. The plane is
// declared before the dialog so that it outlives the dialog's pointer.
class PlaneDlgTest : public QObject
{
    Q_OBJECT

private:
    static QLabel *panels(PlaneDlg &d) { return d.m_pctrlPanels; }

private slots:
    void defaultPlaneTailVolume()
    {
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        p.ComputeTailVolume();
        // Pins the default geometry as well as the formula: changing the default wings, their
        // positions or the tail volume calculation moves this figure.
        QCOMPARE(QString::number(p.TailVolume(), 'f', 4), QStringLiteral("0.3653"));
        PlaneDlg dlg;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        // The label pads to five characters with two decimals, hence the leading space before
        // 0.37.
        QCOMPARE(dlg.m_pctrlTailVolume->text(), QStringLiteral(" 0.37"));
    }

    void rectangularTailVolume_data()
    {
        QTest::addColumn<double>("mainChord");
        QTest::addColumn<double>("xElevator");
        QTest::addColumn<double>("xMain");
        QTest::newRow("plain") << 0.2 << 0.7 << 0.0;
        QTest::newRow("main wing moved aft") << 0.25 << 0.9 << 0.15;
        QTest::newRow("no main wing area") << 0.0 << 0.7 << 0.0;
    }
    // Checks the tail volume against a hand calculation. For rectangular wings the mean chord is
    // the chord itself and the quarter-chord point lies at a quarter of it, so the expected value
    // needs no integration over the span.
    void rectangularTailVolume()
    {
        QFETCH(double, mainChord);
        QFETCH(double, xElevator);
        QFETCH(double, xMain);
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        MakeWing(p.MainWing, 2, 0.9, mainChord, 5, 5);
        MakeWing(p.Elevator, 1, 0.2, 0.1, 3, 3);
        p.WingLEPos[Plane::ElevatorIndex].x = xElevator;
        p.WingLEPos[Plane::MainWingIndex].x = xMain;
        p.ComputeTailVolume();
        const double S = p.MainWing.projectedArea, mac = p.MainWing.MAC;
        // Distance between the two quarter-chord points. In the plain row it is 0.7 + 0.025 - 0 -
        // 0.05 = 0.675; with the main wing moved aft it is 0.9 + 0.025 - 0.15 - 0.0625 = 0.7125.
        const double lever = xElevator + 0.1 / 4 - xMain - mainChord / 4;
        // The elevator's area is 2 * 0.2 * 0.1 = 0.04, both halves together. A main wing of zero
        // chord would put zero in the divisor, and the rule is that the tail volume is then 0, not
        // infinite or NaN.
        const double expected = (S > 0.0 && mac > 0.0) ? (2 * 0.2 * 0.1) * lever / (S * mac) : 0.0;
        QVERIFY(std::isfinite(p.TailVolume()));
        // QCOMPARE on doubles uses a relative tolerance, which is useless when the expected value
        // is 0, as in the row without main wing area. Adding 1 to both sides gives the tolerance
        // something to work on.
        QCOMPARE(p.TailVolume() + 1.0, expected + 1.0);

        // The lever arm shown is the lever the tail volume uses.
        PlaneDlg dlg;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        // Holds for the row without main wing area too: the tail volume is 0 there, but the lever
        // arm is still shown.
        QCOMPARE(dlg.m_pctrlLeverArm->text(), QStringLiteral("%1").arg(lever, 5, 'f', 2));
    }

    // The rows sit on both sides of the limit of 5000, which is itself allowed: 4980 + 2 + 18 =
    // 5000 passes and one more fin strip is refused.
    void vlmLimit_data()
    {
        QTest::addColumn<int>("finStrips");
        QTest::addColumn<int>("secondWingStrips");
        QTest::addColumn<QString>("refusal"); // the count the box names; empty: accepted
        // 2 x 10 x 249 main + 2 elevator + the fin's strips
        QTest::newRow("5000 accepted") << 18 << 0 << QString();
        QTest::newRow("5001 refused") << 19 << 0 << QString("=5001");
        // The second wing is left out of the VLM limit, not out of the mesh any run builds.
        QTest::newRow("biplane of 4000 + 2000 refused") << 18 << 100 << QString("=6000");
        QTest::newRow("biplane of 4000 + 1000 accepted") << 18 << 50 << QString();
    }
    void vlmLimit()
    {
        QFETCH(int, finStrips);
        QFETCH(int, secondWingStrips);
        QFETCH(QString, refusal);
        const bool accepted = refusal.isEmpty();
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        const bool biplane = secondWingStrips > 0;
        // A biplane row gets a smaller main wing, 2 x 10 x 199 = 3980, so that with 2 elevator
        // panels and 18 fin strips it reaches 4000. The second wing then adds 20 panels per strip:
        // 50 strips make 5000 in all, 100 make 6000.
        MakeWing(p.MainWing, 1, 1.0, 0.2, 10, biplane ? 199 : 249);
        MakeWing(p.Elevator, 1, 0.2, 0.1, 1, 1);
        MakeWing(p.Fin, 1, 0.15, 0.1, 1, finStrips);
        p.Biplane = biplane;
        if (biplane) MakeWing(p.SecondWing, 1, 1.0, 0.2, 10, secondWingStrips);
        PlaneDlg dlg;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        // The static count leaves the second wing out, so both biplane rows give 3982 + 18 = 4000
        // here. The refusal of 6000 therefore has to come from a count that OnOK makes with the
        // second wing included.
        QCOMPARE(PlaneDlg::VLMLimitCount(p), (biplane ? 3982 : 4982) + finStrips);
        // -1 is neither Accepted nor Rejected, so an Accepted result afterwards can only have been
        // set by OnOK.
        dlg.setResult(-1);
        // The answer is armed before OnOK because a modal box blocks the call until somebody
        // closes it. Accepted rows arm nothing and get a blank answer, whose seen flag must still
        // be false at the end.
        auto box = accepted ? std::make_shared<MessageBoxAnswer>() : answerNextMessageBox(QMessageBox::Ok);
        dlg.OnOK();
        QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
        QCOMPARE(box->seen, !accepted);
        if (!accepted) {
            QCOMPARE(box->title, QStringLiteral("Warning"));
            QVERIFY2(box->text.contains(refusal), qPrintable(box->text));
            QVERIFY(box->text.contains(QStringLiteral("=5000")));
        }
        // The second wing counts in the total the dialog shows.
        QVERIFY(panels(dlg)->text().toInt() > 2 * PlaneDlg::ThinPanelCount(p));
    }

    // A wing segment counts once for each side: 20 main segments give 40 and 10 elevator segments
    // give 20, which is exactly the limit of 60. A single fin adds 1, a two-sided or a double fin
    // adds 2.
    void wingPanelLimit_data()
    {
        QTest::addColumn<bool>("fin");
        QTest::addColumn<bool>("symFin");
        QTest::addColumn<bool>("doubleFin");
        QTest::addColumn<double>("finSpan");
        QTest::addColumn<int>("count");
        QTest::newRow("20 main, 10 elevator") << false << false << false << 0.1 << 60;
        QTest::newRow("single fin") << true << false << false << 0.1 << 61;
        QTest::newRow("two-sided fin") << true << true << false << 0.1 << 62;
        QTest::newRow("double fin") << true << false << true << 0.1 << 62;
        // A fin segment 0.00005 long is too short to count, so the plane stays at 60 and is
        // accepted although it has a fin.
        QTest::newRow("short fin segment") << true << false << false << 0.00005 << 60;
    }
    void wingPanelLimit()
    {
        QFETCH(bool, fin);
        QFETCH(bool, symFin);
        QFETCH(bool, doubleFin);
        QFETCH(double, finSpan);
        QFETCH(int, count);
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        // One panel per segment keeps the mesh far below the 5000 of the other limit, so a refusal
        // here can only come from the segment count.
        MakeWing(p.MainWing, 20, 1.0, 0.2, 1, 1);
        MakeWing(p.Elevator, 10, 0.2, 0.1, 1, 1);
        MakeWing(p.Fin, 1, finSpan, 0.1, 1, 1);
        p.Biplane = true;
        // The second wing's 20 segments would add 40 if they counted. The expected figures do not
        // include them, which pins that this limit ignores the second wing.
        MakeWing(p.SecondWing, 20, 1.0, 0.2, 1, 1);
        p.HasFin = fin;
        p.SymFin = symFin;
        p.DoubleFin = doubleFin;
        PlaneDlg dlg;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        QCOMPARE(PlaneDlg::WingPanelCount(p), count);
        dlg.setResult(-1);
        auto box = count <= 60 ? std::make_shared<MessageBoxAnswer>() : answerNextMessageBox(QMessageBox::Ok);
        dlg.OnOK();
        QCOMPARE(dlg.result() == QDialog::Accepted, count <= 60);
        QCOMPARE(box->seen, count > 60);
        if (count > 60) {
            QVERIFY(box->text.contains(QStringLiteral("=%1").arg(count)));
            QVERIFY(box->text.contains(QStringLiteral("=60")));
        }
    }

    void mainWingAlone()
    {
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        p.HasElevator = false;
        p.HasFin = false;
        PlaneDlg dlg;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        // With elevator and fin switched off the total is the main wing's own: its thin panels
        // plus its tip panels, both doubled.
        QCOMPARE(dlg.m_pctrlPanels->text().toInt(), 2 * (p.MainWing.VLMPanelCount() + 19));
        // A figure that needs a missing surface shows a single space, so an old or zero value is
        // not mistaken for a result.
        for (QLabel *l : {dlg.m_pctrlStabArea, dlg.m_pctrlLeverArm, dlg.m_pctrlTailVolume, dlg.m_pctrlFinArea})
            QCOMPARE(l->text(), QStringLiteral(" "));
        QCOMPARE(p.TailVolume(), 0.0);
        // Filling the controls in Prepare must not count as an edit; otherwise Cancel would ask
        // about saving a plane nobody touched.
        QVERIFY(!dlg.m_bChanged);
    }

    void oddWings_data()
    {
        QTest::addColumn<int>("segments");
        QTest::newRow("one section") << 0;
        QTest::newRow("30 sections") << 29;
    }
    // Runs the dialog on wings at both ends of the section count. One section means no segment and
    // no area, which puts the divisors of the tail volume at zero; 29 segments check that a long
    // section list passes as well.
    void oddWings()
    {
        QFETCH(int, segments);
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        MakeWing(p.MainWing, segments, 1.0, 0.2, 2, 2);
        MakeWing(p.Elevator, segments, 0.2, 0.1, 2, 2);
        PlaneDlg dlg;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        // A wing with a segment has as many tip panels as it has X-panels, here 2. Without a
        // segment there is no tip to close and the count is 0.
        QCOMPARE(PlaneDlg::TipPanelCount(p.MainWing), segments ? 2 : 0);
        QVERIFY(std::isfinite(p.TailVolume()));
        // Main wing and elevator add nothing without segments, so what remains is the default fin:
        // its thin panels and 3 tip panels, doubled.
        if (!segments) QCOMPARE(dlg.m_pctrlPanels->text().toInt(), 2 * (p.Fin.VLMPanelCount() + 3));
    }

    void widerSecondWingSpan()
    {
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        p.Biplane = true;
        MakeWing(p.SecondWing, 1, 1.4, 0.2, 3, 3);
        PlaneDlg dlg;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        // MakeWing takes the half span, so 1.4 shows as 2.8. The label follows the wider of the
        // two wings, not simply the main wing.
        QCOMPARE(dlg.m_pctrlWingSpan->text(), QStringLiteral("%1").arg(2.8, 5, 'f', 2));
    }

    void finOptionsExclude()
    {
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        PlaneDlg dlg;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        const int single = dlg.m_pctrlPanels->text().toInt();
        // click() is used instead of setChecked() because it also emits clicked, as a user's click
        // does, and so reaches handlers connected to that signal.
        dlg.m_pctrlDoubleFin->click();
        QVERIFY(p.DoubleFin && !p.SymFin && !dlg.m_pctrlSymFin->isChecked() && dlg.m_pctrlFinY->isEnabled());
        // A second fin adds its thin panels twice and nothing else: the tip panels do not grow
        // with it.
        QCOMPARE(dlg.m_pctrlPanels->text().toInt(), single + 2 * p.Fin.VLMPanelCount());
        // Clicked while the double fin is still on, so this option has to switch the other off in
        // the plane and in its check box, and close the Y field that belongs to the double fin.
        dlg.m_pctrlSymFin->click();
        QVERIFY(p.SymFin && !p.DoubleFin && !dlg.m_pctrlDoubleFin->isChecked() && !dlg.m_pctrlFinY->isEnabled());
        QVERIFY(dlg.m_bChanged);
    }

    // Switching the body off clears HasBody but keeps PlaneBody, so switching it on again brings
    // back the same body and not the first in the list.
    void bodyCheckKeepsPointer()
    {
        Body a, b;
        a.name = QStringLiteral("Alpha");
        b.name = QStringLiteral("Beta");
        QList<Body *> bodies{&a, &b};
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        p.PlaneBody = &b;
        p.HasBody = true;
        PlaneDlg dlg;
        dlg.bodyList = &bodies;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        // Beta is the second entry, so a list that simply selected its first row would fail here.
        QCOMPARE(dlg.m_pctrlBodyList->currentText(), QStringLiteral("Beta"));
        const int withBody = dlg.m_pctrlPanels->text().toInt();
        dlg.m_pctrlBody->click();
        QVERIFY(!p.HasBody);
        QCOMPARE(p.PlaneBody, &b);
        // The body's share of the total is twice nxPanels * nhPanels; it leaves the count as soon
        // as the box is unchecked, without another Prepare.
        QCOMPARE(dlg.m_pctrlPanels->text().toInt(), withBody - 2 * b.nxPanels * b.nhPanels);
        dlg.m_pctrlBody->click();
        QVERIFY(p.HasBody);
        QCOMPARE(p.PlaneBody, &b);

        // A body the project does not list: no entry current, and nothing to take.
        Body stray;
        stray.name = QStringLiteral("Gamma");
        p.PlaneBody = &stray;
        dlg.Prepare();
        QCOMPARE(dlg.m_pctrlBodyList->currentIndex(), -1);
        // OnChanged reads the controls back into the plane. With no entry current it must store a
        // null body and not keep the unlisted one or index the list with -1.
        dlg.OnChanged();
        QCOMPARE(p.PlaneBody, nullptr);

        // No bodies at all: the option is closed.
        bodies.clear();
        p.HasBody = false;
        dlg.Prepare();
        QVERIFY(!dlg.m_pctrlBody->isEnabled());
    }

    void badFieldValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QStringLiteral("abc");
        QTest::newRow("huge") << QStringLiteral("1e10");
        QTest::newRow("negative") << QStringLiteral("-3");
        QTest::newRow("zero") << QStringLiteral("0");
    }
    // Puts the same bad text into each number field in turn. The plane is not reset in between, so
    // later handlers run on whatever the earlier ones let through, and the figures must still come
    // out finite.
    void badFieldValues()
    {
        QFETCH(QString, text);
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        PlaneDlg dlg;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        for (FloatEdit *e : dlg.findChildren<FloatEdit *>()) {
            e->setText(text);
            // setText does not emit editingFinished, which Qt sends on Return or loss of focus, so
            // the signal is raised by hand to run the dialog's handler.
            emit e->editingFinished();
        }
        QVERIFY(std::isfinite(p.TailVolume()));
        QVERIFY(!dlg.m_pctrlPanels->text().isEmpty());
    }

    void keys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ok") << QStringLiteral("ok") << true << true;
        QTest::newRow("cancel") << QStringLiteral("cancel") << true << false;
        QTest::newRow("field") << QStringLiteral("field") << false << false;
    }
    // Return acts on the focused widget: on OK it accepts, on Cancel it rejects, and in a number
    // field it moves the focus to OK without closing, so a second Return is needed to accept.
    void keys()
    {
        QFETCH(QString, focus);
        QFETCH(bool, closed);
        QFETCH(bool, accepted);
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        PlaneDlg dlg;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The cast gives the branches of the conditional a common type, since a button and a
        // number field do not convert to each other.
        QWidget *target = focus == QLatin1String("ok") ? dlg.m_pctrlOK
                          : focus == QLatin1String("cancel") ? static_cast<QWidget *>(dlg.m_pctrlCancel)
                                                             : dlg.m_pctrlX[0];
        target->setFocus();
        // The window system may activate the window a little later, so the focus is polled; a key
        // sent too early would not test the intended widget.
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(!dlg.isVisible(), closed);
        if (closed) QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
        else QVERIFY(dlg.m_pctrlOK->hasFocus());
    }

    void rejectAsksAfterEdit()
    {
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        // The main wing alone has 2 x 10 x 251 = 5020 panels, over the limit whatever the click
        // below does to the elevator.
        MakeWing(p.MainWing, 1, 1.0, 0.2, 10, 251);
        PlaneDlg dlg;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        dlg.show();
        dlg.m_pctrlStab->click();
        // Yes runs OK, which refuses the plane and leaves the dialog open.
        QString question, warning;
        // Armed before reject() because that call does not return until its boxes are closed.
        // Texts are copied out inside the handlers, as the boxes may be gone once it returns.
        onNextModal([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            question = box->text();
            // The second handler has to be in place before Yes is clicked: the warning opens
            // within the same reject() call, and the test gets no other chance to answer it.
            onNextModal([&](QWidget *w2) {
                auto *second = qobject_cast<QMessageBox *>(w2);
                warning = second->text();
                second->button(QMessageBox::Ok)->click();
            }, box);
            box->button(QMessageBox::Yes)->click();
        });
        dlg.reject();
        QCOMPARE(question, QStringLiteral("Save the changes ?"));
        QVERIFY(warning.contains(QStringLiteral("=%1").arg(PlaneDlg::VLMLimitCount(p))));
        QVERIFY(dlg.isVisible());

        // No edit: Cancel closes at once.
        dlg.Prepare();
        // No handler is armed here. Prepare has cleared the change flag, so reject() must close
        // the dialog without a question.
        dlg.reject();
        QVERIFY(!dlg.isVisible());
    }

    void cancelledInertiaRestoresMasses()
    {
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        p.MassValues = {0.05};
        p.MassPositions = {Vector3d(0.1, 0, 0)};
        p.MassTags = {QStringLiteral("nose")};
        p.MainWing.volumeMass = 0.3;
        PlaneDlg dlg;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        // Stands in for a user who edits masses and then cancels. The changes go straight into the
        // plane, so cancelling the inertia dialog is not enough: OnInertia has to put back what it
        // saved before opening it.
        onNextModal([&](QWidget *w) {
            p.MassValues.append(1.0);
            p.MassPositions.append(Vector3d());
            p.MassTags.append(QString());
            p.MainWing.volumeMass = 9.0;
            static_cast<QDialog *>(w)->reject();
        });
        dlg.OnInertia();
        // Values, positions and tags are parallel lists, and each had an entry appended. The
        // wing's volume mass lives outside them and must be restored too.
        QCOMPARE(p.MassValues, QList<double>{0.05});
        QCOMPARE(p.MassTags, QList<QString>{QStringLiteral("nose")});
        QCOMPARE(p.MainWing.volumeMass, 0.3);
    }

    void exportedWingAndImport()
    {
        auto kiteWing = std::make_unique<Wing>();
        Wing &kite = *kiteWing;
        kite.name = QStringLiteral("Kite");
        MakeWing(kite, 2, 1.2, 0.3, 4, 4);
        kite.color = QColor(1, 2, 3);
        QList<Wing *> wings{&kite};
        QList<Wing *> exported;
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        PlaneDlg dlg;
        dlg.insertWing = [&](Wing *w) { exported.append(w); };
        dlg.wingList = &wings;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        dlg.OnExportWing();
        QCOMPARE(exported.size(), 1);
        // The wing arrives without a name, so naming it is left to the receiver. Exporting takes
        // nothing from the plane and is not an edit of it.
        QVERIFY(exported[0]->name.isEmpty());
        QCOMPARE(exported[0]->SectionCount(), p.MainWing.SectionCount());
        QVERIFY(!dlg.m_bChanged);
        // The receiver owns the exported wings. They are copies, so deleting them leaves the
        // plane's main wing intact for the import that follows.
        qDeleteAll(exported);

        // Picks the wing by a double click on its row, the way that needs no OK button.
        onNextModal([](QWidget *w) {
            auto *list = w->findChild<QListWidget *>();
            list->setCurrentRow(0);
            emit list->itemDoubleClicked(list->item(0));
            // If the double click failed to close the picker, rejecting it ends the modal loop, so
            // the test fails on its checks instead of hanging.
            if (w->isVisible()) static_cast<QDialog *>(w)->reject();
        });
        const QString areaBefore = dlg.m_pctrlWingArea->text();
        const QString volumeBefore = dlg.m_pctrlTailVolume->text();
        dlg.OnImportWing();
        QCOMPARE(p.MainWing.SectionCount(), 3);
        QCOMPARE(p.MainWing.color, QColor(1, 2, 3));
        QVERIFY(dlg.m_bChanged);
        // The results shown follow the imported wing at once.
        QVERIFY(dlg.m_pctrlWingArea->text() != areaBefore);
        if (p.HasElevator) QVERIFY(dlg.m_pctrlTailVolume->text() != volumeBefore);
    }

    // Two plane editors open for two owners: each exports its wing to, and refreshes, its own.
    void twoEditorsKeepTheirOwners()
    {
        Wing kite;
        kite.name = QStringLiteral("Kite");
        MakeWing(kite, 2, 1.2, 0.3, 4, 4);
        QList<Wing *> wings{&kite};
        // Members are destroyed in reverse order, so the dialog goes before the plane it points to
        // and before the list and counter its callbacks write to.
        struct Owner
        {
            QList<Wing *> exported;
            int refreshes = 0;
            Plane plane;
            PlaneDlg dlg;
        };
        // Planes are large: on the heap.
        auto firstOwner = std::make_unique<Owner>(), secondOwner = std::make_unique<Owner>();
        Owner &first = *firstOwner, &second = *secondOwner;
        for (Owner *o : {&first, &second}) {
            // Capturing the pointer by value matters: the loop variable ends with each pass, while
            // the Owner it points to stays in place on the heap.
            o->dlg.insertWing = [o](Wing *w) { o->exported.append(w); };
            o->dlg.refresh = [o]() { ++o->refreshes; };
            o->dlg.wingList = &wings;
            o->dlg.m_pPlane = &o->plane;
            o->dlg.Prepare();
        }
        // One more section tells the two wings apart, so an export taken from the wrong plane
        // shows up in the section counts. It comes after Prepare, so the export must read the
        // plane as it is now.
        second.plane.MainWing.InsertSection(1);
        first.dlg.OnExportWing();
        second.dlg.OnExportWing();
        second.dlg.OnExportWing();
        // One export against two makes the counts differ, so callbacks shared or swapped between
        // the dialogs cannot pass. Each export also refreshes its own owner once.
        QCOMPARE(first.exported.size(), 1);
        QCOMPARE(second.exported.size(), 2);
        QCOMPARE(first.refreshes, 1);
        QCOMPARE(second.refreshes, 2);
        QCOMPARE(first.exported[0]->SectionCount(), first.plane.MainWing.SectionCount());
        QCOMPARE(second.exported[0]->SectionCount(), second.plane.MainWing.SectionCount());
        qDeleteAll(first.exported);
        qDeleteAll(second.exported);
    }

    void picker_data()
    {
        QTest::addColumn<int>("wingCount");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("second of three") << 3 << 1 << QStringLiteral("Tern");
        QTest::newRow("no row current") << 3 << -1 << QString();
        QTest::newRow("no wings") << 0 << -1 << QString();
    }
    void picker()
    {
        QFETCH(int, wingCount);
        QFETCH(int, row);
        QFETCH(QString, chosen);
        std::unique_ptr<Wing> w[3];
        const QString names[3] = {QStringLiteral("Kite"), QStringLiteral("Tern"), QStringLiteral("Zephyr")};
        QList<Wing *> wings;
        for (int i = 0; i < wingCount; ++i) {
            w[i] = std::make_unique<Wing>();
            w[i]->name = names[i];
            wings.append(w[i].get());
        }
        ImportWingDlg dlg;
        dlg.m_pWingList = &wings;
        dlg.InitDialog();
        auto *list = dlg.findChild<QListWidget *>();
        QCOMPARE(list->count(), wingCount);
        // Nothing is preselected, so OK stays disabled until the user picks a row, and a hasty
        // Return cannot import the first wing.
        QCOMPARE(list->currentRow(), -1);
        QPushButton *ok = nullptr;
        for (QPushButton *b : dlg.findChildren<QPushButton *>())
            if (b->text() == QLatin1String("OK")) ok = b;
        QVERIFY(!ok->isEnabled());
        if (row >= 0) list->setCurrentRow(row);
        QCOMPARE(ok->isEnabled(), row >= 0);
        dlg.setResult(-1);
        // Called directly, past the disabled button: with no current row OnOK must neither accept
        // nor leave a name behind.
        dlg.OnOK();
        QCOMPARE(dlg.m_WingName, chosen);
        QCOMPARE(dlg.result() == QDialog::Accepted, row >= 0);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PlaneDlgTest)
#include "test_PlaneDlg.moc"

/*
 * Runs the module's polar commands through their real dialogs: defining a polar, resetting or
 * deleting the current one, and the advanced settings. A modal dialog holds up the slot that opens
 * it, so each test first queues a zero-delay timer and only then calls the slot; the timer fires
 * in the dialog's own event loop, finds the active modal window and presses its buttons. The polar
 * tests attach a project through Lists, set the module's selection by hand, and afterwards compare
 * the project's lists and the selection with what the answer should have led to.
 */
#include "analysis3d/LLTAnalysis.h"
#include "core/WarningSink.h"
#include "analysis3d/dialogs/StabPolarDlg.h"
#include "analysis3d/dialogs/WAdvancedDlg.h"
#include "analysis3d/dialogs/WPolarDlg.h"
#include "plane/Plane.h"
#include <QLineEdit>
#include "plane/Panel.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "project/Project.h"
#include "project/ProjectFixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "VentrixEdits.h"

namespace {

// Presses the named buttons of the open settings dialog in order.
void pressLater(const QStringList &buttons)
{
    // The timer fires after this function has returned, so the list is captured by copy.
    QTimer::singleShot(0, [buttons] {
        auto *dlg = qobject_cast<WAdvancedDlg *>(QApplication::activeModalWidget());
        // The cast also gives null when the modal window is of another kind; nothing is pressed
        // then.
        if (!dlg) return;
        for (const QString &name : buttons) dlg->findChild<QPushButton *>(name)->click();
    });
}

// Answers the next question box with the given button and keeps its text and default.
void answerLater(QMessageBox::StandardButton answer, QString *text, QMessageBox::StandardButton *defaultButton)
{
    // The copy capture takes the two pointers, not what they point to: the caller's variables must
    // live until its slot returns, which they do as locals of the blocked test.
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) return;
        *text = box->text();
        *defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        // Clicking closes the box, so its text and default button are read before.
        box->button(answer)->click();
    });
}

// The module's lists are a project's, which owns what they hold.
struct Lists
{
    // Must stay the first member: the references below are bound from it, in order of declaration.
    Project project;
    // References to the project's own lists, so what a test appends is at once what the module
    // sees, and what the module removes is gone here too.
    QList<Wing *> &wings = ProjectFixture::wings(project);
    QList<WPolar *> &polars = ProjectFixture::wpolars(project);
    QList<WOpp *> &wopps = ProjectFixture::wopps(project);
    QList<PlaneOpp *> &popps = ProjectFixture::popps(project);
    void attach(QVentrix &v)
    {
        v.SetProject(&project);
    }
    // Goes straight into the list with no check of the name, so two objects may each have a polar
    // "P1", as resetAndDelete needs.
    WPolar *polar(const QString &ufo, const QString &name)
    {
        auto *p = new WPolar;
        p->ufoName = ufo;
        p->polarName = name;
        p->analysisMethod = WPolar::VLM;
        polars.append(p);
        return p;
    }
    // A point belongs to its polar by the wing and polar names alone, no pointer links them. The
    // speed is fixed, so points of one polar differ by alpha.
    WOpp *opp(const QString &wing, const QString &polar, double alpha)
    {
        auto *o = new WOpp;
        o->WingName = wing;
        o->PolarName = polar;
        o->Alpha = alpha;
        o->QInf = 10.0;
        wopps.append(o);
        return o;
    }
};

} // namespace

class TestVentrixPolars : public QObject
{
    Q_OBJECT

private slots:
    void definePlanePolar_data();
    void definePlanePolar();
    void defineStabilityPolarLongName();
    void stabilityPolarSurfaces_data();
    void stabilityPolarSurfaces();
    void resetAndDelete_data();
    void resetAndDelete();
    void advancedSettings_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("stored");
        QTest::newRow("reset then cancel") << QStringList{"ResetButton", "CancelButton"} << false;
        QTest::newRow("reset then OK") << QStringList{"ResetButton", "OKButton"} << true;
    }

    // Each value checked below starts different from what the reset button gives, so the two
    // outcomes can't be confused: MaxWakeIter starts at 12, stays 12 after Cancel and becomes 5
    // after OK.
    void advancedSettings()
    {
        QFETCH(QStringList, buttons);
        QFETCH(bool, stored);
        QVentrix ventrix;
        changeRunSettings(ventrix, [&](VentrixRunSettings &s) {
            s.Dirichlet = false;
            s.keepOutOpps = true;
            s.MaxWakeIter = 12;
            s.Trefftz = false;
            s.Settings3d.NStation = 40;
            s.Settings3d.RelaxMax = 30.0;
            s.Settings3d.CvPrec = 0.02;
            s.CoreSize = 0.01;
        });
        pressLater(buttons);
        ventrix.OnAdvancedSettings();
        // The reset value is true and the starting one false, so the setting equals "stored"
        // itself; keepOutOpps goes the other way round.
        QCOMPARE(ventrix.runSettings().Dirichlet, stored);
        QCOMPARE(ventrix.runSettings().keepOutOpps, !stored);
        QCOMPARE(ventrix.runSettings().MaxWakeIter, stored ? 5 : 12);
        QCOMPARE(ventrix.runSettings().Trefftz, stored);
        QCOMPARE(ventrix.runSettings().Settings3d.NStation, stored ? 20 : 40);
        QCOMPARE(ventrix.runSettings().CoreSize, stored ? 0.0001 : 0.01);
    }
};

// Accepts the open definition dialog, after setting its name when one is given.
void acceptLater(const QString &name = QString())
{
    QTimer::singleShot(0, [name] {
        // Cast to the base QDialog, since both the wing polar and the stability polar dialogs are
        // accepted through here.
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg) return;
        // A null string means no name was given and leaves the dialog's own; an empty but non-null
        // one would be typed in.
        if (!name.isNull()) dlg->findChild<QLineEdit *>(QStringLiteral("WPolarName"))->setText(name);
        dlg->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
    });
}

// The automatic name follows the module's horseshoe-vortex choice.
void TestVentrixPolars::definePlanePolar_data()
{
    QTest::addColumn<bool>("vlm1");
    QTest::addColumn<QString>("name");
    QTest::newRow("horseshoe vortices") << true << QStringLiteral("T1-10.0 m/s-VLM1");
    QTest::newRow("vortex rings") << false << QStringLiteral("T1-10.0 m/s-VLM2");
}

void TestVentrixPolars::definePlanePolar()
{
    QFETCH(bool, vlm1);
    QFETCH(QString, name);
    // The template is static and outlives a dialog, so it is put back to defaults to keep an
    // earlier test's choices out of this one.
    WPolarDlg::TemplatePolar = WPolar();
    QVentrix v;
    changeRunSettings(v, [&](VentrixRunSettings &s) { s.bVLM1 = vlm1; });
    Lists lists;
    lists.attach(v);
    auto plane = std::make_unique<Plane>();
    plane->PlaneName = QStringLiteral("Bi");
    plane->Biplane = true;
    // Set directly, with no geometry computed, to values that tell the wings apart: 0.5 + 0.3
    // gives the reference area 0.8, while the span must be 2.0, not 1.5 or 3.5.
    plane->MainWing.planformArea = 0.5;
    plane->MainWing.planformSpan = 2.0;
    plane->SecondWing.planformArea = 0.3;
    plane->SecondWing.planformSpan = 1.5;
    v.selection().set<Plane>(plane.get());
    v.selection().set<Wing>(&plane->MainWing);
    acceptLater();
    v.OnDefineWPolar();
    QCOMPARE(lists.polars.size(), 1);
    WPolar *p = lists.polars.first();
    QCOMPARE(v.selection().wpolar(), p);
    QCOMPARE(p->polarName, name);
    QCOMPARE(p->vlm1, vlm1);
    QCOMPARE(p->ufoName, QStringLiteral("Bi"));
    QCOMPARE(p->analysisMethod, WPolar::Panels);
    QVERIFY(p->thinSurfaces);
    QCOMPARE(p->refArea, 0.8); // both planforms
    QCOMPARE(p->refSpan, 2.0); // the main wing's alone
    // The plane belongs to this test, not to the project, and is destroyed before the module,
    // which must not keep pointing at it.
    v.selection().set<Plane>(nullptr);
    v.selection().set<Wing>(nullptr);
    v.selection().set<WPolar>(nullptr);
}

void TestVentrixPolars::defineStabilityPolarLongName()
{
    QVentrix v;
    Lists lists;
    lists.attach(v);
    auto *wing = new Wing;
    wing->name = QStringLiteral("W");
    lists.wings.append(wing);
    // None of these is the wing's own, yet the suffix expected below is "(7)", the size of the
    // whole list before the new polar joins it.
    for (int i = 0; i < 7; ++i) lists.polar(QStringLiteral("Other"), QStringLiteral("P%1").arg(i));
    StabPolarDlg::TemplatePolar = WPolar();
    StabPolarDlg::TemplatePolar.usePlaneInertia = false;
    v.selection().set<Wing>(wing);
    // One character over the 60 that are kept: the expected name is the first 60 and then the
    // suffix.
    const QString longName(61, QLatin1Char('s'));
    acceptLater(longName);
    v.OnDefineStabPolar();
    QCOMPARE(lists.polars.size(), 8);
    QCOMPARE(v.selection().wpolar(), lists.polars.last());
    QCOMPARE(v.selection().wpolar()->polarName, longName.left(60) + QStringLiteral("...(7)"));
    QCOMPARE(v.selection().wpolar()->polarType, WPolar::Stability);
    QCOMPARE(v.selection().wpolar()->analysisMethod, WPolar::Panels);
    v.selection().set<Wing>(nullptr);
    v.selection().set<WPolar>(nullptr);
}

void TestVentrixPolars::stabilityPolarSurfaces_data()
{
    QTest::addColumn<bool>("wingPolarThin"); // the last wing polar definition's choice
    QTest::addColumn<QString>("method");     // the button pressed in the stability dialog
    QTest::addColumn<bool>("stored");
    // The thin mesh of 3 000 panels stays under the limit of 5 000 that the warning quotes; the
    // thick one of the next row exceeds it.
    QTest::newRow("thick wing polar, VLM chosen") << false << "VLMMethod" << true;
    QTest::newRow("thin wing polar, panels chosen: too many") << true << "PanelMethod" << false;
}

// The stability polar takes the surfaces chosen in its own dialog, whatever the wing polar
// dialog last had, and one whose mesh no run holds is not made.
void TestVentrixPolars::stabilityPolarSurfaces()
{
    QFETCH(bool, wingPolarThin);
    QFETCH(QString, method);
    QFETCH(bool, stored);
    QVentrix v;
    Lists lists;
    lists.attach(v);
    auto *wing = new Wing;
    wing->name = QStringLiteral("Big");
    for (WingSection *s : wing->sections) {
        s->nxPanels = 10;
        s->nyPanels = 150; // 3 000 thin panels, over 6 000 thick ones
    }
    wing->ComputeGeometry();
    wing->CreateSurfaces(Vector3d(), 0.0, 0.0);
    lists.wings.append(wing);
    v.selection().set<Wing>(wing);
    // Each row gives the wing polar's template the opposite of the button pressed later, so taking
    // the surfaces from the wrong dialog would turn both results round.
    WPolarDlg::TemplatePolar.thinSurfaces = wingPolarThin;
    StabPolarDlg::TemplatePolar = WPolar();
    StabPolarDlg::TemplatePolar.usePlaneInertia = false;
    QStringList warnings;
    const auto previous = WarningSink::setHandler([&](const QString &, const QString &text, bool) { warnings << text; });
    // acceptLater presses no radio button, so this test queues its own: the method first, then OK.
    QTimer::singleShot(0, [method] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg) return;
        dlg->findChild<QRadioButton *>(method)->click();
        dlg->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
    });
    v.OnDefineStabPolar();
    // Put back before the checks, because a failing one returns at once and would leave a handler
    // that refers to the local list.
    WarningSink::setHandler(previous);
    QCOMPARE(lists.polars.size(), stored ? 1 : 0);
    if (stored) {
        QVERIFY(lists.polars.first()->thinSurfaces);
        QVERIFY(lists.polars.first()->polarName.startsWith("T7-VLM"));
        QVERIFY(warnings.isEmpty());
    } else {
        QVERIFY(!v.selection().wpolar());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains("The Max Number is 5000"), qPrintable(warnings.first()));
    }
    v.selection().set<Wing>(nullptr);
    v.selection().set<WPolar>(nullptr);
}

void TestVentrixPolars::resetAndDelete_data()
{
    QTest::addColumn<bool>("reset");
    QTest::addColumn<int>("answer");
    QTest::newRow("reset yes") << true << int(QMessageBox::Yes);
    QTest::newRow("reset no") << true << int(QMessageBox::No);
    QTest::newRow("reset cancel") << true << int(QMessageBox::Cancel);
    QTest::newRow("delete yes") << false << int(QMessageBox::Yes);
    QTest::newRow("delete no") << false << int(QMessageBox::No);
}

void TestVentrixPolars::resetAndDelete()
{
    QFETCH(bool, reset);
    QFETCH(int, answer);
    const bool yes = answer == QMessageBox::Yes;
    QVentrix v;
    Lists lists;
    lists.attach(v);
    auto *wing = new Wing;
    wing->name = QStringLiteral("W");
    lists.wings.append(wing);
    lists.polar(QStringLiteral("Other"), QStringLiteral("P1")); // another object's polar of the same name
    WPolar *p1 = lists.polar(QStringLiteral("W"), QStringLiteral("P1"));
    WPolar *p2 = lists.polar(QStringLiteral("W"), QStringLiteral("P2"));
    // The polar gets its two points from the same operating points that the project holds, so a
    // reset has both to clear.
    for (double a : {1.0, 2.0}) p1->AddWOpp(*lists.opp(QStringLiteral("W"), QStringLiteral("P1"), a));
    // This point and the next share one name each with the polar under test, the wing's or the
    // polar's, and must survive.
    lists.opp(QStringLiteral("W"), QStringLiteral("P2"), 1.0);
    lists.opp(QStringLiteral("Other"), QStringLiteral("P1"), 1.0);
    v.selection().set<Wing>(wing);
    v.selection().set<WPolar>(p1);
    v.selection().set<WOpp>(lists.wopps.first());

    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    answerLater(QMessageBox::StandardButton(answer), &text, &defaultButton);
    if (reset) v.OnResetCurWPolar();
    else v.OnDeleteCurWPolar();

    if (reset) {
        QCOMPARE(text, QStringLiteral("Are you sure you want to reset the content of the polar :\nP1?\n"));
        QCOMPARE(defaultButton, QMessageBox::Cancel);
        QCOMPARE(v.selection().wpolar(), p1);
        QCOMPARE(p1->PointCount(), yes ? 0 : 2);
    } else {
        QCOMPARE(text, QStringLiteral("Are you sure you want to delete the polar :\nP1?\n"));
        QCOMPARE(lists.polars.size(), yes ? 2 : 3);
        // The other object's "P1" comes earlier in the list, so simply taking the first polar left
        // would fail here.
        QCOMPARE(v.selection().wpolar(), yes ? p2 : p1); // the object's first remaining polar
    }
    // Of the four points, two are W's on P1; a yes removes those and any other answer removes
    // none.
    QCOMPARE(lists.wopps.size(), yes ? 2 : 4);
    for (const WOpp *o : lists.wopps) QVERIFY(!yes || o->PolarName != "P1" || o->WingName != "W");
    // The list is asked first: it compares addresses only, so a selected point that is no longer
    // in it is never read through.
    if (yes) QVERIFY(!lists.wopps.contains(v.selection().wopp()) || v.selection().wopp() == nullptr || v.selection().wopp()->PolarName == "P2");
}

QTEST_MAIN(TestVentrixPolars)
#include "test_ventrixpolars.moc"

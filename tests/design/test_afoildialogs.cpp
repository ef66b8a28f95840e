// The foil design module's dialogs and table delegate: spline controls with live edits and
// Cancel, the display check boxes and style sample of the foil table, and the option dialogs.
#include "DesignHost.h"
#include "widgets/ModalHelper.h"

#include "design/AFoilOptionDlgs.h"
#include "design/QAFoil.h"
#include "design/SplineCtrlsDlg.h"
#include "widgets/FloatEdit.h"
#include "widgets/LineButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <cmath>

namespace {

// The module is built from the host's address, so the host has to be declared first. Members are
// destroyed in reverse order, so the host also outlives the module.
struct Fixture
{
    DesignHost host;
    QAFoil module{&host};
    Fixture()
    {
        module.SetRect(QRect(0, 0, 950, 600));
        // Tests address row 0 of the foil model directly, so the table has to be filled before
        // they start.
        module.FillFoilTable();
    }
};

// A value snapshot of the spline settings the dialog can change. The tests hold the foil itself by
// reference, so without a copy there would be nothing left to compare after an edit. The weight is
// taken from the upper side.
struct SplineState
{
    QList<Vector3d> upper, lower;
    int upperDegree, lowerDegree, upperOut, lowerOut;
    bool symmetric;
    double weight;
    explicit SplineState(const SplineFoil &sf)
        : upper(sf.upper.controlPoints), lower(sf.lower.controlPoints), upperDegree(sf.upper.degree),
          lowerDegree(sf.lower.degree), upperOut(sf.upper.outputCount), lowerOut(sf.lower.outputCount),
          symmetric(sf.symmetric), weight(sf.upper.interiorWeight)
    {
    }
    // Doubles are compared exactly on purpose: a restored or untouched foil must hold the same
    // numbers, not numbers that were recomputed close to them. The z coordinate takes no part.
    bool operator==(const SplineState &o) const
    {
        auto same = [](const QList<Vector3d> &a, const QList<Vector3d> &b) {
            // The size test comes first because the loop indexes both lists by the size of the
            // first.
            if (a.size() != b.size()) return false;
            for (int i = 0; i < a.size(); ++i)
                if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
            return true;
        };
        return same(upper, o.upper) && same(lower, o.lower) && upperDegree == o.upperDegree
               && lowerDegree == o.lowerDegree && upperOut == o.upperOut && lowerOut == o.lowerOut
               && symmetric == o.symmetric && weight == o.weight;
    }
};

// Types text into a field and ends the edit with Return.
void typeInto(FloatEdit *edit, const QString &text)
{
    edit->setFocus();
    // With the old text selected, the first key replaces it; otherwise the new digits would be
    // inserted into the value already shown.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

// Each test builds its own Fixture, so no edit leaks from one test to the next and their order is
// free. A slot ending in _data supplies the rows with which Qt Test runs the slot of the same
// name.
class TestAFoilDialogs : public QObject
{
    Q_OBJECT
private slots:
    void splineDegreeAboveCount();
    void splineOutputCount_data();
    void splineOutputCount();
    void splineSymmetric();
    void splineOkWithoutEditsKeepsFoil();
    void splineCancelRestores();
    void delegateTexts_data();
    void delegateTexts();
    void delegateToggles_data();
    void delegateToggles();
    void gridApplyThenCancel();
    void gridRefusesBadUnits_data();
    void gridRefusesBadUnits();
    void tableColumns();
    void leCircle();
    void dialogsReopenWhereTheyWereLeft();
    void leCircleRefusesRadiusOutsideChord_data();
    void leCircleRefusesRadiusOutsideChord();
};

// Removing index 1 until four upper points remain keeps both end points. Degree 5 is then not
// below 4, so the update has to be refused, while the old degree 3 still fits.
void TestAFoilDialogs::splineDegreeAboveCount()
{
    Fixture f;
    SplineFoil &sf = *f.host.project.splineFoil();
    while (sf.upper.controlPoints.size() > 4) sf.upper.controlPoints.removeAt(1);
    SplineCtrlsDlg dlg(&f.module);
    dlg.splineFoil = &sf;
    dlg.InitDialog();
    dlg.upperDegree->setCurrentIndex(3); // degree 5
    // The answer is set up before OnUpdate, because a modal message box holds that call until
    // something closes it.
    auto answer = answerNextMessageBox(QMessageBox::Ok, &dlg);
    dlg.OnUpdate();
    QTRY_VERIFY(answer->seen);
    QCOMPARE(answer->text, QString("The spline degree must be less than the number of control points"));
    // After a refusal the foil keeps its degree and the combo box goes back to it, so the dialog
    // never shows a degree the foil does not have. The lower side is untouched.
    QCOMPARE(sf.upper.degree, 3);
    QCOMPARE(dlg.upperDegree->currentText(), QString("3"));
    QCOMPARE(sf.lower.degree, 3);
}

void TestAFoilDialogs::splineOutputCount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    // Fractions are cut, not rounded: 80.7 gives 80, not 81. The upper limit 151 is itself
    // accepted. The refused rows expect 100, the count the test sets before it opens the dialog.
    QTest::newRow("80.7 truncates") << "80.7" << 80;
    QTest::newRow("151 kept") << "151" << 151;
    QTest::newRow("1000 refused") << "1000" << 100;
    QTest::newRow("0 refused") << "0" << 100;
}

void TestAFoilDialogs::splineOutputCount()
{
    QFETCH(QString, typed);
    QFETCH(int, count);
    Fixture f;
    SplineFoil &sf = *f.host.project.splineFoil();
    sf.upper.outputCount = 100;
    SplineCtrlsDlg dlg(&f.module);
    dlg.splineFoil = &sf;
    dlg.InitDialog();
    dlg.show();
    // The text is typed through keyboard focus, so the dialog has to be on screen before the keys
    // are sent.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    typeInto(dlg.upperOutput, typed);
    dlg.OnUpdate();
    QCOMPARE(sf.upper.outputCount, count);
    QVERIFY(sf.upper.outputCount >= 2 && sf.upper.outputCount <= 151);
}

void TestAFoilDialogs::splineSymmetric()
{
    Fixture f;
    SplineFoil &sf = *f.host.project.splineFoil();
    SplineCtrlsDlg dlg(&f.module);
    dlg.splineFoil = &sf;
    dlg.InitDialog();
    // click() is used instead of setChecked() because it emits clicked() as a user's press would.
    dlg.symmetricCheck->click();
    QVERIFY(sf.symmetric);
    QVERIFY(!dlg.lowerTable->isEnabled() && !dlg.lowerDegree->isEnabled() && !dlg.lowerOutput->isEnabled());
    // Column 2 of the point tables holds y. The mirrored value must appear both in the lower table
    // and in the foil, so an upper y of 0.07 becomes -0.07 in both places.
    for (int i = 0; i < sf.upper.controlPoints.size(); ++i) {
        QCOMPARE(dlg.lowerModel->index(i, 2).data().toDouble(), -sf.upper.controlPoints[i].y);
        QCOMPARE(sf.lower.controlPoints[i].y, -sf.upper.controlPoints[i].y);
    }
    // An edit of an upper point moves the lower point of the same row at once.
    dlg.upperModel->setData(dlg.upperModel->index(3, 2), 0.07);
    dlg.OnUpdate();
    QCOMPARE(sf.lower.controlPoints[3].y, -0.07);
    // The point-number column is not read.
    dlg.upperModel->setData(dlg.upperModel->index(3, 0), 99);
    const SplineState before(sf);
    dlg.OnUpdate();
    QVERIFY(SplineState(sf) == before);
    // Leaving symmetric mode unlocks the lower side but keeps the mirrored points; the lower shape
    // from before the first click does not come back.
    dlg.symmetricCheck->click();
    QVERIFY(dlg.lowerTable->isEnabled());
    QCOMPARE(sf.lower.controlPoints[3].y, -0.07);
}

// Accepting the dialog pushes one undo step even when nothing was edited, so the stack top rises
// by one while the spline state stays exactly equal.
void TestAFoilDialogs::splineOkWithoutEditsKeepsFoil()
{
    Fixture f;
    const SplineState before(*f.host.project.splineFoil());
    const int top = f.module.UndoStack().top;
    // OnSplineControls blocks until its dialog closes, so the steps to run inside it are
    // registered first. A failing QVERIFY in the lambda leaves just the lambda; the failure is
    // still recorded.
    onNextModal([](QWidget *w) {
        auto *dlg = qobject_cast<SplineCtrlsDlg *>(w);
        QVERIFY(dlg);
        dlg->okButton->click();
    });
    f.module.OnSplineControls();
    // The unshown weight control never reshapes the foil.
    QVERIFY(SplineState(*f.host.project.splineFoil()) == before);
    QCOMPARE(f.module.UndoStack().top, top + 1);
}

void TestAFoilDialogs::splineCancelRestores()
{
    Fixture f;
    SplineFoil &sf = *f.host.project.splineFoil();
    const SplineState before(sf);
    const double thickness = sf.maxThickness;
    onNextModal([&sf](QWidget *w) {
        auto *dlg = qobject_cast<SplineCtrlsDlg *>(w);
        QVERIFY(dlg);
        // Three kinds of edit are made, a moved point, another degree and the symmetric switch, so
        // Cancel has to bring back more than the control points.
        dlg->upperModel->setData(dlg->upperModel->index(3, 2), 0.09);
        dlg->upperDegree->setCurrentIndex(0);
        dlg->OnUpdate();
        dlg->symmetricCheck->click();
        QVERIFY(sf.symmetric);
        QVERIFY(sf.maxThickness > 0.1); // the view shows the edits live
        dlg->cancelButton->click();
    });
    f.module.OnSplineControls();
    QVERIFY(SplineState(sf) == before);
    // The thickness is derived from the splines and is not part of SplineState. Checking it
    // separately shows that Cancel also brings the derived value back, within rounding.
    QVERIFY(std::fabs(sf.maxThickness - thickness) < 1e-12);
}

void TestAFoilDialogs::delegateTexts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // Thickness and hinge are stored as fractions of the chord and shown in percent with two
    // decimals, so 0.12 reads 12.00 and 0.8 reads 80.00. The flap angle is shown unscaled, and the
    // point count as a plain integer.
    QTest::newRow("thickness 0.12") << 1 << QVariant(0.12) << "12.00";
    QTest::newRow("flap angle 5") << 6 << QVariant(5.0) << "5.00";
    QTest::newRow("hinge 0.8") << 7 << QVariant(0.8) << "80.00";
    QTest::newRow("161 points") << 5 << QVariant(161) << "161";
}

void TestAFoilDialogs::delegateTexts()
{
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    Fixture f;
    // The value is written straight into the model, so the text depends on the column and the
    // delegate, not on the foil's real geometry.
    f.module.FoilModel()->setData(f.module.FoilModel()->index(0, column), value);
    QCOMPARE(f.module.FoilDelegate()->CellText(f.module.FoilModel()->index(0, column)), text);
}

void TestAFoilDialogs::delegateToggles_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("toggles");
    // The last value is both the expected return of editorEvent and whether the check state may
    // change. The column 5 and column 14 rows hit the indicator's position too, so they are
    // refused for the cell's nature, not for the place of the click.
    QTest::newRow("release inside the indicator") << 12 << "inside" << true;
    QTest::newRow("release in the cell, outside") << 12 << "outside" << false;
    QTest::newRow("space") << 13 << "space" << true;
    QTest::newRow("another key") << 13 << "key" << false;
    QTest::newRow("not a check column") << 5 << "inside" << false;
    QTest::newRow("not user-checkable") << 14 << "disabled" << false;
}

void TestAFoilDialogs::delegateToggles()
{
    QFETCH(int, column);
    QFETCH(QString, how);
    QFETCH(bool, toggles);
    Fixture f;
    QStandardItemModel *model = f.module.FoilModel();
    const QModelIndex index = model->index(0, column);
    // Setting this single flag drops Qt::ItemIsUserCheckable but leaves the cell enabled, so the
    // refusal comes from the missing check permission.
    if (how == "disabled") model->item(0, column)->setFlags(Qt::ItemIsEnabled);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 24);
    // The indicator's place is computed from the same option that editorEvent receives, so the
    // test point and the delegate's hit area agree.
    const QRect check = f.module.FoilDelegate()->CheckRect(option);
    const bool visible = f.host.project.splineFoil()->visible, points = f.host.project.splineFoil()->showOutPoints;
    const QVariant before = index.data(Qt::CheckStateRole);

    bool result = false;
    if (how == "space" || how == "key") {
        // The events are built by hand and passed directly to the delegate, which makes the result
        // independent of focus and of an exposed view.
        QKeyEvent key(QEvent::KeyPress, how == "space" ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier);
        result = f.module.FoilDelegate()->editorEvent(&key, model, option, index);
    } else {
        // The outside point lies near the left edge at half the cell's height of 24, so it misses
        // the indicator by its horizontal position.
        const QPointF at = how == "outside" ? QPointF(3, 12) : QPointF(check.center());
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        result = f.module.FoilDelegate()->editorEvent(&release, model, option, index);
    }
    QCOMPARE(result, toggles);
    QCOMPARE(index.data(Qt::CheckStateRole) != before, toggles && before.isValid());
    // Columns 12 and 13 must carry through to the foil's own flags; a change in the table model
    // alone would leave the drawing as it was.
    if (column == 12) QCOMPARE(f.host.project.splineFoil()->visible, toggles ? !visible : visible);
    if (column == 13) QCOMPARE(f.host.project.splineFoil()->showOutPoints, toggles ? !points : points);

    // Row 0's style sample is the spline foil's line.
    QImage image(120, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixel is read, since painting on the image
        // has to be finished first.
        QPainter painter(&image);
        f.module.FoilTable()->resize(800, 300);
        QStyleOptionViewItem sample;
        sample.rect = QRect(0, 0, 120, 24);
        f.module.FoilDelegate()->paint(&painter, sample, model->index(0, 15));
    }
    // Pixel (60, 12) is the middle of the 120 by 24 cell, where the sample line crosses the white
    // background.
    QCOMPARE(image.pixelColor(60, 12), f.host.project.splineFoil()->color);
}

// Unlike the spline dialog, this one keeps what was already applied: Return commits the unit 0.1,
// and the later Cancel does not take it back.
void TestAFoilDialogs::gridApplyThenCancel()
{
    Fixture f;
    QAFoil &m = f.module;
    onNextModal([](QWidget *w) {
        auto *dlg = qobject_cast<AFoilGridDlg *>(w);
        QVERIFY(dlg);
        dlg->gridCheck[0]->click();
        // The unit field takes part once its grid is checked, so this has to hold before any text
        // is typed into it.
        QVERIFY(dlg->gridButton[0]->isEnabled() && dlg->unitEdit[0]->isEnabled());
        typeInto(dlg->unitEdit[0], "0.1");
        // Return in a field applied the grid and moved the focus to Accept (the dialog's focus
        // child: whether its window is active yet depends on the machine's load).
        QCOMPARE(dlg->focusWidget(), static_cast<QWidget *>(dlg->okButton));
        dlg->cancelButton->click();
    });
    m.OnGrid();
    QVERIFY(m.display().grid[0].shown);
    QCOMPARE(m.display().grid[0].unit, 0.1);
}

void TestAFoilDialogs::gridRefusesBadUnits_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    // Fields 0 and 1 are major units, standing at 0.05, and fields 2 and 3 are minor units,
    // standing at 0.01. A minor unit of 0.2 is therefore coarser than either major.
    QTest::newRow("zero major") << 0 << "0";
    QTest::newRow("negative minor") << 3 << "-0.01";
    QTest::newRow("minor above major") << 2 << "0.2";
}

void TestAFoilDialogs::gridRefusesBadUnits()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    Fixture f;
    QAFoil &m = f.module;
    AFoilDisplay display = m.display();
    // Turning the four grids on first means that no refused unit belongs to a hidden grid.
    for (auto &g : display.grid) g.shown = true;
    m.SetDisplay(display);
    onNextModal([field, typed](QWidget *w) {
        auto *dlg = qobject_cast<AFoilGridDlg *>(w);
        QVERIFY(dlg);
        // The value is set without key presses, so Return does not apply it beforehand and the
        // refusal has to come from the OK button.
        dlg->unitEdit[field]->SetValue(typed.toDouble());
        dlg->unitEdit[field]->StoreValue(typed.toDouble());
        auto answer = answerNextMessageBox(QMessageBox::Ok, dlg);
        dlg->okButton->click();
        QTRY_VERIFY(answer->seen);
        // A refusal must leave the dialog open for correction. Cancel is then needed to let OnGrid
        // return.
        QVERIFY(dlg->isVisible());
        dlg->cancelButton->click();
    });
    m.OnGrid();
    // The four units are checked whichever field was wrong, so a partly applied set would be
    // noticed as well.
    QCOMPARE(m.display().grid[0].unit, 0.05);
    QCOMPARE(m.display().grid[1].unit, 0.05);
    QCOMPARE(m.display().grid[2].unit, 0.01);
    QCOMPARE(m.display().grid[3].unit, 0.01);
}

void TestAFoilDialogs::tableColumns()
{
    Fixture f;
    onNextModal([](QWidget *w) {
        auto *dlg = qobject_cast<AFoilTableDlg *>(w);
        QVERIFY(dlg);
        QVERIFY(dlg->check[1]->isChecked());
        QVERIFY(!dlg->check[9]->isChecked());
        // Check box 1 governs column 1, so clearing it must hide that column once the dialog is
        // accepted.
        dlg->check[1]->click();
        dlg->okButton->click();
    });
    f.host.dlgPos = QPoint(40, 50);
    f.module.OnAFoilTableColumns();
    QVERIFY(f.module.FoilTable()->isColumnHidden(1));
    // The check box columns and the style sample stay visible when the column choice is applied.
    for (int c = 12; c < 16; ++c) QVERIFY(!f.module.FoilTable()->isColumnHidden(c));
}

void TestAFoilDialogs::leCircle()
{
    Fixture f;
    onNextModal([](QWidget *w) {
        auto *dlg = qobject_cast<LECircleDlg *>(w);
        QVERIFY(dlg);
        // The radius is in percent of the chord and is stored as entered: 2.5 stays 2.5 and is not
        // turned into 0.025.
        dlg->radiusEdit->SetValue(2.5);
        dlg->radiusEdit->StoreValue(2.5);
        dlg->showCheck->click();
        dlg->okButton->click();
    });
    f.module.OnAFoilLECircle();
    QCOMPARE(f.module.display().leCircleRadius, 2.5);
    QVERIFY(f.module.display().showLECircle);
}

void TestAFoilDialogs::dialogsReopenWhereTheyWereLeft()
{
    Fixture f;
    f.host.dlgPos = QPoint(40, 50);
    QList<QPoint> opened;
    // The first visit drags the dialog, the second shows that the place was remembered, and the
    // third would reveal an offset that adds up at each opening.
    for (int visit = 0; visit < 3; ++visit) {
        onNextModal([&opened, visit](QWidget *w) {
            auto *dlg = qobject_cast<LECircleDlg *>(w);
            QVERIFY(dlg);
            // geometry() gives the client area, while pos() includes the window frame. Moving by a
            // difference shifts both alike, so (40, 50) plus (200, 100) gives (240, 150) with any
            // frame.
            opened << dlg->geometry().topLeft();
            // The user drags it away on the first visit.
            if (visit == 0)
                dlg->move(dlg->pos() + QPoint(200, 100));
            dlg->cancelButton->click();
        });
        f.module.OnAFoilLECircle();
    }
    QCOMPARE(opened.size(), 3);
    // The client area opens where it was left, whatever frame the platform puts around it.
    QCOMPARE(opened[0], QPoint(40, 50));
    QCOMPARE(opened[1], QPoint(240, 150));
    QCOMPARE(opened[2], QPoint(240, 150));
    // The position is kept although each visit ended with Cancel: cancelling drops the settings,
    // not the place.
    QCOMPARE(f.host.dlgPos, QPoint(240, 150));
}

void TestAFoilDialogs::leCircleRefusesRadiusOutsideChord_data()
{
    QTest::addColumn<double>("typed");
    QTest::newRow("negative") << -1.0;
    QTest::newRow("beyond the chord") << 150.0;
}

void TestAFoilDialogs::leCircleRefusesRadiusOutsideChord()
{
    QFETCH(double, typed);
    Fixture f;
    AFoilDisplay display = f.module.display();
    // A valid radius of 1.5 is set first, so the final check can tell a kept value from a refused
    // one.
    display.leCircleRadius = 1.5;
    f.module.SetDisplay(display);
    // The lambdas capture by value. Shared pointers let the test read what was written inside
    // them.
    auto seen = std::make_shared<QString>();
    auto stayedOpen = std::make_shared<bool>(false);
    onNextModal([typed, seen, stayedOpen](QWidget *w) {
        auto *dlg = qobject_cast<LECircleDlg *>(w);
        QVERIFY(dlg);
        dlg->radiusEdit->SetValue(typed);
        dlg->radiusEdit->StoreValue(typed);
        auto answer = std::make_shared<QString>();
        // A second handler, for the message box above the dialog, is registered before OK is
        // clicked, because that click opens the box.
        onNextModal([answer](QWidget *box) {
            auto *message = qobject_cast<QMessageBox *>(box);
            if (!message) return;
            *answer = message->text();
            const QString dir = qEnvironmentVariable("PLUMO_DIALOG_PNG_DIR");
            if (!dir.isEmpty()) message->grab().save(dir + "/lecircle_refused.png");
            message->accept();
        }, dlg);
        dlg->okButton->click();
        // The dialog's visibility is read after the message has been answered and before Cancel,
        // which would hide the dialog in any case.
        QTRY_VERIFY(!answer->isEmpty());
        *seen = *answer;
        *stayedOpen = dlg->isVisible();
        dlg->cancelButton->click();
    });
    f.module.OnAFoilLECircle();
    QCOMPARE(*seen, QString("The leading-edge circle radius must lie between 0 and 100 % of the chord"));
    QVERIFY(*stayedOpen);
    QCOMPARE(f.module.display().leCircleRadius, 1.5);
}

// The test class is declared in this source file, so moc's output for it has to be included below
// for Q_OBJECT to link.
QTEST_MAIN(TestAFoilDialogs)
#include "test_afoildialogs.moc"

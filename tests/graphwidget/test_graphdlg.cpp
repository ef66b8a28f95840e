// The graph settings dialog and its variable lists, driven as a user would.

#include "graphwidget/GraphDlg.h"
#include "graph/QGraph.h"
#include "widgets/FloatEdit.h"
#include "widgets/LineButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The number is set directly, without key events, so nothing here depends on focus or on the
// window being shown.
void typeValue(FloatEdit *field, double v)
{
    field->SetValue(v);
}

// Answers the next modal box with OK and keeps its text.
QString *answerNextMessageBox()
{
    // The caller owns the string and must keep it until the timer has fired. If no message box was
    // open by then, it stays empty and the caller's comparison fails.
    auto *text = new QString;
    // The timer has to be started before the call that opens the box. That call blocks in the
    // box's own event loop, which is where the timer fires and closes it.
    QTimer::singleShot(0, [text]() {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *text = box->windowTitle() + ": " + box->text();
            box->accept();
        }
    });
    return text;
}

// Grabs every page of the shown dialog into dir as prefix_<page>.png and returns the images.
QList<QImage> grabPages(GraphDlg &dlg, const QString &dir, const QString &prefix)
{
    QList<QImage> pages;
    QDir().mkpath(dir);
    dlg.show();
    // Pending show and layout events are handled first, so that the grab gets the final geometry;
    // the same is done after each page switch.
    QCoreApplication::processEvents();
    for (int i = 0; i < dlg.m_pTabWidget->count(); ++i) {
        dlg.m_pTabWidget->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const QPixmap shot = dlg.grab();
        // The result of saving is not checked here; screenshots() reads the files back and would
        // notice a missing one.
        shot.save(QDir(dir).filePath(QString("%1_%2.png").arg(prefix).arg(i)));
        pages.append(shot.toImage());
    }
    dlg.hide();
    return pages;
}

// The number of distinct colours in the image, up to limit.
int colourCount(const QImage &image, int limit)
{
    // Every second pixel in both directions is looked at, a quarter of the image, and the search
    // ends once the limit is reached. With a limit of 8, a result of 8 means "8 or more".
    QSet<QRgb> seen;
    for (int y = 0; y < image.height() && seen.size() < limit; y += 2)
        for (int x = 0; x < image.width() && seen.size() < limit; x += 2)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

} // namespace

// The tests share one pattern: set m_pGraph and, where needed, the graph type and further graphs,
// then call SetParams(), then work the controls. Most never show the dialog, since values and
// enabled states can be read while it is hidden. The page last used is static, so tests that
// switch pages set it back to 0.
class TestGraphDlg : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheTabUsedLast();
    void variableLists_data();
    void variableLists();
    void pagesFilledFromGraph();
    void minorGridEnableRules();
    void immediateSlotsChangeGraph();
    void applyTakesRangesNotVariables();
    void okTakesVariables();
    void okWithoutListsKeepsVariables();
    void doubleClickRunsOk();
    void restoreBringsBackLookAndRanges();
    void equalRangeEndsAreRefused();
    void furtherGraphCountIsBounded();
    void keys();
    void screenshots();
};

void TestGraphDlg::opensOnTheTabUsedLast()
{
    // The static page number outlives each dialog, so the test starts from a known value.
    GraphDlg::s_ActivePage = 0;
    QGraph g;
    {
        GraphDlg dlg;
        dlg.m_pGraph = &g;
        dlg.SetParams();
        QCOMPARE(dlg.windowTitle(), QString("Graph Settings"));
        QCOMPARE(dlg.m_pTabWidget->currentWidget(), dlg.m_pVariablePage);
        // Apply doesn't take over the variables, so it is disabled while their page is in front.
        QVERIFY(!dlg.ApplyButton->isEnabled());
        const QStringList tabs = {"Variables", "Scales", "Axis and Grids", "Fonts and BackGround"};
        for (int i = 0; i < tabs.size(); ++i) QCOMPARE(dlg.m_pTabWidget->tabText(i), tabs[i]);
        // A focused button with autoDefault reacts to Return itself. Cancel and Apply go without
        // it, so Return on them reaches the dialog, as keys() checks for Cancel.
        QVERIFY(dlg.OKButton->autoDefault());
        QVERIFY(dlg.RestoreButton->autoDefault());
        QVERIFY(!dlg.CancelButton->autoDefault());
        QVERIFY(!dlg.ApplyButton->autoDefault());
        // Switching the page does two things at once: it enables Apply and records the page for
        // the next dialog.
        dlg.m_pTabWidget->setCurrentIndex(2);
        QVERIFY(dlg.ApplyButton->isEnabled());
    }
    GraphDlg next;
    next.m_pGraph = &g;
    next.SetParams();
    QCOMPARE(next.m_pTabWidget->currentWidget(), next.m_pGridPage);
    // Opening straight on a later page has to enable Apply as well, not just a switch made by the
    // user.
    QVERIFY(next.ApplyButton->isEnabled());
    GraphDlg::s_ActivePage = 0;
}

void TestGraphDlg::variableLists_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("xRows");
    QTest::addColumn<int>("yRows");
    // Rows checked: "row:text" entries for X, then for Y.
    QTest::addColumn<QStringList>("xSamples");
    QTest::addColumn<QStringList>("ySamples");
    QTest::newRow("31 speed") << 31 << 1 << 1 << QStringList{"0:X - Chord"} << QStringList{"0:Q - Speed"};
    QTest::newRow("51 operating point") << 51 << 1 << 2 << QStringList{"0:X - chord"}
                                        << QStringList{"0:Cp", "1:Q - Speed"};
    // With 15 rows the last index is 14, so these samples pin both ends of the list.
    QTest::newRow("52 foil polar") << 52 << 15 << 15
                                   << QStringList{"0:Alpha", "3:Cd x 10000", "11:|Cl|^(3/2)/Cd", "14:XCp"}
                                   << QStringList{"0:Alpha", "12:1/Cl^1/2", "13:Re", "14:XCp"};
    QTest::newRow("61 span") << 61 << 1 << 15 << QStringList{"0:Y - span"}
                             << QStringList{"0:Induced Angle", "3:Local Lift C.Cl/M.A.C.",
                                            "11:Top Transition x-pos%", "14:Bending moment"};
    QTest::newRow("62 wing polar") << 62 << 43 << 43
                                   << QStringList{"0:Alpha", "13:Power factor Cl^(3/2)/Cd",
                                                  "21:Descent angle atan(Cd/Cl)", "31:(XCp-Xcg)/MAC",
                                                  "42:Spiral Damping"}
                                   << QStringList{"22:Pitching Moment", "29:m.g.Vz", "41:Roll Damping"};
    QTest::newRow("64 wing Cp") << 64 << 1 << 1 << QStringList{"0:X - Chord"} << QStringList{"0:Cp"};
    // A type without variables gives two empty lists rather than those of some other type.
    QTest::newRow("1 none") << 1 << 0 << 0 << QStringList{} << QStringList{};
    QTest::newRow("53 none") << 53 << 0 << 0 << QStringList{} << QStringList{};
}

void TestGraphDlg::variableLists()
{
    QFETCH(int, type);
    QFETCH(QStringList, xSamples);
    QFETCH(QStringList, ySamples);
    QGraph g;
    // Y variable 1 is row 1 for type 51, but lies past the end of one-row lists such as that of
    // type 31, and SetParams() has to cope with that too.
    g.SetVariables(0, 1);
    GraphDlg dlg;
    // The type decides which rows are filled in, so it has to be set before SetParams().
    dlg.m_iGraphType = type;
    dlg.m_pGraph = &g;
    dlg.SetParams();
    // The list must be emptied before it is filled, or the 15 rows of type 52 would become 30.
    dlg.FillVariableList(); // a second fill gives the same rows
    QTEST(dlg.m_pctrlXSel->count(), "xRows");
    QTEST(dlg.m_pctrlYSel->count(), "yRows");
    // Only the first colon separates the row from the text, so "3:Cd x 10000" means row 3 with
    // text "Cd x 10000". A failed QCOMPARE leaves just this lambda; Qt Test still records the
    // failure, and the test goes on.
    auto check = [](QListWidget *list, const QStringList &samples) {
        for (const QString &s : samples) {
            const int row = s.section(':', 0, 0).toInt();
            QCOMPARE(list->item(row)->text(), s.section(':', 1));
        }
    };
    check(dlg.m_pctrlXSel, xSamples);
    check(dlg.m_pctrlYSel, ySamples);
    if (type == 51) {
        // The extra fill above replaced the rows, so SetParams() runs again to select the one that
        // belongs to Y variable 1.
        dlg.SetParams();
        QCOMPARE(dlg.m_pctrlYSel->currentItem()->text(), QString("Q - Speed"));
    }
    // In the polar types both axes offer the same quantities, so a variable number means the same
    // on either axis.
    if (type == 52 || type == 62) {
        for (int i = 0; i < dlg.m_pctrlXSel->count(); ++i)
            QCOMPARE(dlg.m_pctrlXSel->item(i)->text(), dlg.m_pctrlYSel->item(i)->text());
    }
}

void TestGraphDlg::pagesFilledFromGraph()
{
    QGraph g;
    g.SetWindow(-2, 8, -1, 3);
    g.SetXUnit(2);
    g.SetYUnit(0.5);
    g.SetXOrigin(1);
    g.SetYOrigin(-0.5);
    g.SetAutoY(false);
    g.SetInverted(true);
    g.SetBorder(false);
    g.SetXMajGrid(false, QColor(1, 2, 3), 2, 3);
    QFont f("DejaVu Serif");
    f.setPointSize(12);
    g.SetTitleFont(f);
    GraphDlg dlg;
    dlg.m_pGraph = &g;
    dlg.SetParams();
    // A new graph scales automatically; giving it a window has turned that off, and the box
    // follows.
    QVERIFY(!dlg.m_pctrlXAuto->isChecked());
    QCOMPARE(dlg.m_pctrlXMin->Value(), -2.0);
    QCOMPARE(dlg.m_pctrlXMax->Value(), 8.0);
    QCOMPARE(dlg.m_pctrlXOrigin->Value(), 1.0);
    QCOMPARE(dlg.m_pctrlXUnit->Value(), 2.0);
    QCOMPARE(dlg.m_pctrlYMin->Value(), -1.0);
    QCOMPARE(dlg.m_pctrlYOrigin->Value(), -0.5);
    QVERIFY(dlg.m_pctrlXMin->isEnabled());
    QVERIFY(dlg.m_pctrlYInverted->isChecked());
    QVERIFY(!dlg.m_pctrlGraphBorder->isChecked());
    QVERIFY(!dlg.m_pctrlXMajGridShow->isChecked());
    // A hidden grid disables its style button, but the button still gets the colour and style,
    // ready for when the grid is shown again.
    QVERIFY(!dlg.m_pctrlXMajGridStyle->isEnabled());
    QCOMPARE(dlg.m_pctrlXMajGridStyle->GetColor(), QColor(1, 2, 3));
    QCOMPARE(dlg.m_pctrlXMajGridStyle->GetStyle(), 2);
    // The button is its own preview: its text is the font family and it is drawn in that font.
    QCOMPARE(dlg.m_pctrlTitleButton->text(), QString("DejaVu Serif"));
    QCOMPARE(dlg.m_pctrlTitleButton->font().pointSize(), 12);
    // The colour button previews the title as it will look, in the title colour on the graph's
    // background.
    QCOMPARE(dlg.m_pctrlTitleClr->palette().color(QPalette::Button), g.GetBackColor());
    QCOMPARE(dlg.m_pctrlTitleClr->palette().color(QPalette::ButtonText), g.GetTitleColor());
    // The flag stands for a choice by the user, so filling the pages must leave it unset.
    QVERIFY(!dlg.m_bVariableChanged);
    // Filling the pages changed nothing in the graph.
    QVERIFY(!g.GetBorder());
    QVERIFY(!g.GetXMajGridShow());

    // click() toggles the box and sends clicked(), as a user would. The range fields are disabled
    // because automatic scaling doesn't use them.
    dlg.m_pctrlXAuto->click();
    QVERIFY(!dlg.m_pctrlXMin->isEnabled());
    QVERIFY(!dlg.m_pctrlXUnit->isEnabled());
}

void TestGraphDlg::minorGridEnableRules()
{
    QGraph g;
    // The grid is shown and its step is not automatic, the one combination in which all three
    // controls are enabled.
    g.SetXMinGrid(true, false, QColor(50, 50, 50), 1, 1, 0.05);
    GraphDlg dlg;
    dlg.m_pGraph = &g;
    dlg.SetParams();
    QVERIFY(dlg.m_pctrlXMinGridStyle->isEnabled());
    QVERIFY(dlg.m_pctrlAutoXMinUnit->isEnabled());
    QVERIFY(dlg.m_pctrlXMinorUnit->isEnabled());
    QCOMPARE(dlg.m_pctrlXMinorUnit->Value(), 0.05);

    // Hiding the grid disables the automatic box and the step field along with the style, and the
    // graph changes without Apply.
    dlg.m_pctrlXMinGridShow->click();
    QVERIFY(!g.GetXMinGridShow());
    QVERIFY(!dlg.m_pctrlXMinGridStyle->isEnabled());
    QVERIFY(!dlg.m_pctrlAutoXMinUnit->isEnabled());
    QVERIFY(!dlg.m_pctrlXMinorUnit->isEnabled());
    dlg.m_pctrlXMinGridShow->click();
    QVERIFY(dlg.m_pctrlXMinorUnit->isEnabled()); // the step is not automatic

    dlg.m_pctrlAutoXMinUnit->click(); // automatic: a fifth of the major step at once
    QVERIFY(g.GetAutoXMinUnit());
    QCOMPARE(g.GetXMinorUnit(), g.GetXUnit() / 5);
    QVERIFY(!dlg.m_pctrlXMinorUnit->isEnabled());
    dlg.m_pctrlXMinGridShow->click();
    dlg.m_pctrlXMinGridShow->click();
    // Showing the grid must look at the automatic box before it enables the step field, not just
    // enable everything.
    QVERIFY(!dlg.m_pctrlXMinorUnit->isEnabled()); // shown again, but the step is automatic

    // The Y minor grid of a new graph is hidden: all its controls start disabled.
    QVERIFY(!dlg.m_pctrlYMinGridStyle->isEnabled());
    QVERIFY(!dlg.m_pctrlAutoYMinUnit->isEnabled());
    QVERIFY(!dlg.m_pctrlYMinorUnit->isEnabled());
}

void TestGraphDlg::immediateSlotsChangeGraph()
{
    QGraph g;
    GraphDlg dlg;
    dlg.m_pGraph = &g;
    dlg.SetParams();
    // These switches write to the graph from their own slots, without OnApply(). A new graph has
    // its major grids and border on, so the first click turns each off.
    dlg.m_pctrlXMajGridShow->click();
    QVERIFY(!g.GetXMajGridShow());
    QVERIFY(!dlg.m_pctrlXMajGridStyle->isEnabled());
    dlg.m_pctrlYMajGridShow->click();
    QVERIFY(!g.GetYMajGridShow());
    dlg.m_pctrlGraphBorder->click();
    QVERIFY(!g.GetBorder());
    dlg.m_pctrlYInverted->click();
    QVERIFY(g.GetInverted());
    // The ranges wait for Apply or OK.
    dlg.m_pctrlXAuto->click();
    typeValue(dlg.m_pctrlXMax, 42);
    // Only the dialog's controls have changed: the graph still scales automatically and keeps its
    // initial maximum of 0.1.
    QVERIFY(g.GetAutoX());
    QCOMPARE(g.GetXMax(), 0.1);
}

void TestGraphDlg::applyTakesRangesNotVariables()
{
    int repaints = 0;
    QGraph g;
    g.SetVariables(2, 3);
    // The minor grid is hidden here, yet its step of 0.3 must still be replaced by Apply.
    g.SetXMinGrid(false, false, QColor(50, 50, 50), 1, 1, 0.3);
    // The vector owns the graphs while the dialog gets plain pointers. Each graph has its own
    // allocation, so the pointers stay valid as the vector grows. It is declared before the dialog
    // and so outlives it.
    std::vector<std::unique_ptr<QGraph>> further;
    GraphDlg dlg;
    dlg.updateView = [&repaints]() { ++repaints; };
    dlg.m_pGraph = &g;
    for (int i = 0; i < 21; ++i) {
        further.emplace_back(new QGraph);
        further.back()->SetXMinorUnit(0.7);
        dlg.m_GraphArray[i] = further.back().get();
    }
    dlg.m_NGraph = 21;
    dlg.m_iGraphType = 52;
    dlg.SetParams();

    dlg.m_pctrlXAuto->click();
    typeValue(dlg.m_pctrlXMin, -5);
    typeValue(dlg.m_pctrlXMax, 15);
    typeValue(dlg.m_pctrlXOrigin, 1);
    typeValue(dlg.m_pctrlXUnit, 5);
    typeValue(dlg.m_pctrlXMinorUnit, 2.5);
    // Unlike click(), setChecked() sends no clicked() signal.
    dlg.m_pctrlYInverted->setChecked(true);
    // Selecting a row sets the flag, but the choice waits for OK: after Apply the X variable is
    // still 2, not 7.
    dlg.m_pctrlXSel->setCurrentRow(7);
    QVERIFY(dlg.m_bVariableChanged);
    dlg.OnApply();

    QVERIFY(!g.GetAutoX());
    QCOMPARE(g.GetXMin(), -5.0);
    QCOMPARE(g.GetXMax(), 15.0);
    QCOMPARE(g.GetXOrigin(), 1.0);
    QCOMPARE(g.GetXUnit(), 5.0);
    QCOMPARE(g.GetXMinorUnit(), 2.5);
    QVERIFY(g.GetInverted());
    QCOMPARE(g.GetXVariable(), 2);
    // The axes are handled separately; taking X off automatic scaling leaves Y as it was.
    QVERIFY(g.GetAutoY());
    // One Apply means one repaint, even with 21 further graphs to update.
    QCOMPARE(repaints, 1);
    for (const auto &f : further) {
        QCOMPARE(f->GetXMin(), -5.0);
        QCOMPARE(f->GetXUnit(), 5.0);
        QVERIFY(!f->GetAutoX());
        QVERIFY(f->GetInverted());
        QCOMPARE(f->GetXMinorUnit(), 0.7); // minor steps are not passed on
    }
}

void TestGraphDlg::okTakesVariables()
{
    QGraph g;
    g.SetVariables(0, 1);
    GraphDlg dlg;
    dlg.m_pGraph = &g;
    dlg.m_iGraphType = 62;
    dlg.SetParams();
    // The row number is the variable number, so row 12 gives variable 12; rows must keep their
    // order for this to hold.
    dlg.m_pctrlXSel->setCurrentRow(12);
    dlg.m_pctrlYSel->setCurrentRow(30);
    // OK also takes the minor steps, here for a Y minor grid that is hidden. The X step was not
    // touched and stays automatic.
    dlg.m_pctrlAutoYMinUnit->setChecked(false);
    typeValue(dlg.m_pctrlYMinorUnit, 0.02);
    dlg.OnOK();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(g.GetXVariable(), 12);
    QCOMPARE(g.GetYVariable(), 30);
    QVERIFY(!g.GetAutoYMinUnit());
    QCOMPARE(g.GetYMinorUnit(), 0.02);
    QVERIFY(g.GetAutoXMinUnit());
    // The flag is still set after OK, so code that ran the dialog can tell that the variables were
    // chosen anew.
    QVERIFY(dlg.m_bVariableChanged);
}

void TestGraphDlg::okWithoutListsKeepsVariables()
{
    QGraph g;
    g.SetVariables(4, 9);
    GraphDlg dlg; // type 1: no lists
    dlg.m_pGraph = &g;
    dlg.SetParams();
    // Empty lists have no current row, which Qt reports as -1. OK must keep 4 and 9 rather than
    // store that.
    dlg.OnOK();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(g.GetXVariable(), 4);
    QCOMPARE(g.GetYVariable(), 9);
}

void TestGraphDlg::doubleClickRunsOk()
{
    QGraph g;
    GraphDlg dlg;
    dlg.m_pGraph = &g;
    dlg.m_iGraphType = 52;
    dlg.SetParams();
    dlg.show();
    // Mouse events and item rectangles need a window that is really laid out on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QListWidgetItem *item = dlg.m_pctrlYSel->item(5);
    const QRect r = dlg.m_pctrlYSel->visualItemRect(item);
    // The viewport receives the mouse events of a list, not the list itself. The single click
    // comes first, as in a real double click, and selects row 5.
    QTest::mouseClick(dlg.m_pctrlYSel->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(dlg.m_pctrlYSel->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(g.GetYVariable(), 5);
}

void TestGraphDlg::restoreBringsBackLookAndRanges()
{
    QGraph real;
    real.SetWindow(0, 10, -1, 1);
    real.SetBackColor(QColor(10, 20, 30));
    real.SetVariables(3, 4);
    QGraph copy;
    // The copy is taken before any change and is what Restore goes back to.
    copy.CopySettings(&real);
    QGraph further;
    further.SetXMinorUnit(0.9);

    GraphDlg dlg;
    dlg.m_pGraph = &real;
    dlg.m_pMemGraph = &copy;
    dlg.m_GraphArray[0] = &further;
    dlg.m_NGraph = 1;
    dlg.SetParams();
    dlg.m_pctrlGraphBorder->click();
    dlg.m_pctrlXMajGridShow->click();
    typeValue(dlg.m_pctrlXMax, 99);
    dlg.OnApply();
    // The background and variables are changed behind the dialog's back, to show that Restore
    // covers the whole look but leaves the variables at 5 and 6.
    real.SetBackColor(QColor(1, 1, 1));
    real.SetVariables(5, 6);
    QCOMPARE(further.GetXMax(), 99.0);

    // Clicking the button, instead of calling OnRestoreParams(), also checks that the two are
    // connected.
    dlg.RestoreButton->click();
    // The further graph never had this background or range; it gets them because Restore copies
    // the same settings to every graph.
    for (QGraph *g : {&real, &further}) {
        QVERIFY(g->GetBorder());
        QVERIFY(g->GetXMajGridShow());
        QCOMPARE(g->GetXMax(), 10.0);
        QCOMPARE(g->GetBackColor(), QColor(10, 20, 30));
    }
    QCOMPARE(real.GetXVariable(), 5); // variables and minor steps stay
    QCOMPARE(further.GetXMinorUnit(), 0.9);
    // The fields are filled again too. If 99 stayed in the field, the next Apply would undo the
    // restored range.
    QCOMPARE(dlg.m_pctrlXMax->Value(), 10.0);
    QVERIFY(dlg.m_pctrlGraphBorder->isChecked());
}

void TestGraphDlg::equalRangeEndsAreRefused()
{
    QGraph g;
    // Setting the window turns automatic scaling off for both axes, so the ends of both ranges are
    // checked.
    g.SetWindow(0, 1, 0, 1);
    GraphDlg dlg;
    dlg.m_pGraph = &g;
    dlg.SetParams();
    typeValue(dlg.m_pctrlYMin, 2);
    typeValue(dlg.m_pctrlYMax, 2);
    // The X range is valid and could be applied, so it shows that both axes are checked before
    // anything is written.
    typeValue(dlg.m_pctrlXMax, 5);

    std::unique_ptr<QString> shown(answerNextMessageBox());
    dlg.OnOK();
    QCOMPARE(*shown, QString("Warning: The minimum and the maximum of the Y axis must differ"));
    // The refused OK leaves the dialog open for a correction.
    QVERIFY(dlg.result() != int(QDialog::Accepted));
    QCOMPARE(g.GetYMax(), 1.0); // nothing applied, X included
    QCOMPARE(g.GetXMax(), 1.0);

    // Each call answers one box, so the helper is started again. The first string can be deleted
    // now because its timer has already fired.
    shown.reset(answerNextMessageBox());
    dlg.OnApply();
    QVERIFY(shown->startsWith("Warning: "));
    QCOMPARE(g.GetXMax(), 1.0);

    // With automatic scaling on, the fields are not used for the range and are not checked.
    dlg.m_pctrlYAuto->click();
    // The Y fields still hold 2 and 2, but they no longer stop the X maximum of 5 from being
    // applied.
    dlg.OnApply();
    QVERIFY(g.GetAutoY());
    QCOMPARE(g.GetXMax(), 5.0);
}

void TestGraphDlg::furtherGraphCountIsBounded()
{
    QGraph g;
    std::vector<std::unique_ptr<QGraph>> further;
    GraphDlg dlg;
    dlg.m_pGraph = &g;
    // Every slot gets a valid graph, so a loop that runs to the bound finds no unset pointer.
    for (int i = 0; i < GraphDlg::MaxFurtherGraphs; ++i) {
        further.emplace_back(new QGraph);
        dlg.m_GraphArray[i] = further.back().get();
    }
    dlg.m_NGraph = 99; // more than the array holds: only the 30 entries are used
    dlg.SetParams();
    dlg.m_pctrlGraphBorder->click();
    dlg.OnApply();
    // No m_pMemGraph was given, so there is nothing to go back to and the border stays off in all
    // 30 graphs.
    dlg.OnRestoreParams();
    for (const auto &f : further) QVERIFY(!f->GetBorder());
}

void TestGraphDlg::keys()
{
    QGraph g;
    {
        // Each case has its own dialog, so the result of one can't pass for that of the other.
        GraphDlg dlg;
        dlg.m_pGraph = &g;
        dlg.SetParams();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
    }
    {
        GraphDlg dlg;
        dlg.m_pGraph = &g;
        dlg.SetParams();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // A widget has keyboard focus only in the active window; without this, the hasFocus()
        // check below would fail.
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // The page has to be in front first, as a widget on a hidden page can't take the focus.
        dlg.m_pTabWidget->setCurrentWidget(dlg.m_pScalePage);
        dlg.m_pctrlYInverted->setFocus();
        QTest::keyClick(dlg.m_pctrlYInverted, Qt::Key_Return); // elsewhere: focus moves to OK
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.OKButton->hasFocus());
        dlg.CancelButton->setFocus();
        QTest::keyClick(dlg.CancelButton, Qt::Key_Return); // on Cancel: runs OK
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
    }
    GraphDlg::s_ActivePage = 0;
}

void TestGraphDlg::screenshots()
{
    QGraph g;
    g.SetGraphName("Polar Graph");
    g.SetXMinGrid(true, false, QColor(50, 50, 50), 2, 1, 0.05);
    GraphDlg dlg;
    dlg.m_pGraph = &g;
    dlg.m_iGraphType = 52;
    dlg.SetParams();
    // The scratch directory is deleted at the end of the test, so it has to last until the images
    // are read back. Setting the environment variable keeps the pictures elsewhere.
    QTemporaryDir scratch;
    const QString envDir = qEnvironmentVariable("PLUMO_GRAPH_PNG_DIR");
    const QString dir = envDir.isEmpty() ? scratch.path() : envDir;
    const QList<QImage> pages = grabPages(dlg, dir, "graphdlg");
    // The page is reset before the checks, because a failed check returns at once and would leave
    // the last page to later dialogs.
    GraphDlg::s_ActivePage = 0;

    QCOMPARE(pages.size(), 4);
    for (int i = 0; i < pages.size(); ++i) {
        const QImage &page = pages[i];
        QVERIFY2(!page.isNull() && page.width() >= 200 && page.height() >= 150,
                 qPrintable(QString("page %1 is %2 x %3").arg(i).arg(page.width()).arg(page.height())));
        // Labels, fields and frames: a page of one or two colours drew nothing.
        QVERIFY2(colourCount(page, 8) >= 8, qPrintable(QString("page %1 is blank").arg(i)));
        // Reading the file back shows that it was written and is a valid image; comparing the
        // sizes is enough for that.
        const QImage saved(QDir(dir).filePath(QString("graphdlg_%1.png").arg(i)));
        QCOMPARE(saved.size(), page.size());
        // Each tab shows its own page.
        for (int j = 0; j < i; ++j)
            QVERIFY2(page != pages[j], qPrintable(QString("pages %1 and %2 look the same").arg(j).arg(i)));
    }
}

// The macro creates the QApplication before any test runs, and no widget can be built without one.
QTEST_MAIN(TestGraphDlg)
#include "test_graphdlg.moc"

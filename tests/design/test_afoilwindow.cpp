// The foil design module in the real main window, driven as a user would: drag a control
// point in the 2-D view, undo and redo with the keys, store the splines with F4, make a NACA
// foil, run each geometry command accepted and cancelled, export, show a background image and
// keep the settings over a restart. Screenshots go to PLUMO_SCREENSHOTS when it is set.
#include "widgets/ModalHelper.h"

#include "app/MainFrame.h"
#include "app/TwoDWidget.h"
#include "design/QAFoil.h"
#include "foil/Foil.h"
#include "widgets/NacaFoilDlg.h"
#include "foilanalysis/QXDirect.h"
#include "widgets/FloatEdit.h"
#include "widgets/RenameDlg.h"
#include "xfoil/XFoil.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QSettings>
#include <QStandardItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Answers the next name dialog with a name (an empty name cancels it).
void answerName(const QString &name, QWidget *below = nullptr)
{
    // OnOK is queued instead of called, so this handler has returned before the dialog starts to
    // close. A modal widget that is not a RenameDlg is left alone.
    onNextModal([name](QWidget *w) {
        auto *dlg = qobject_cast<RenameDlg *>(w);
        if (!dlg) return;
        if (name.isEmpty()) {
            dlg->reject();
            return;
        }
        dlg->findChild<QLineEdit *>()->setText(name);
        QMetaObject::invokeMethod(dlg, "OnOK", Qt::QueuedConnection);
    }, below);
}

void shot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("PLUMO_SCREENSHOTS");
    // The result of save() is not checked, so a folder that cannot be written does not fail a
    // test.
    if (!dir.isEmpty()) window->grab().save(dir + "/" + name + ".png");
}

} // namespace

// The tests share one main window and its project, and they run in the order declared. That order
// matters: dragUndoRedoStore creates "Designed", which the splines menu test selects, and nacaFoil
// creates "NACA 0012", from which the geometry commands start.
class TestAFoilWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dragUndoRedoStore();
    void nacaFoil();
    void splinesMenuSaysWhyItIsGreyedOut();
    void tableHeadersWhole();
    void geometryCommands_data();
    void geometryCommands();
    void backgroundImage();
    void settingsSurviveRestart();

private:
    // Held as a member so that the folder lasts through the whole run; it is removed when the test
    // object is destroyed.
    QTemporaryDir m_settingsDir;
    MainFrame *m_frame = nullptr;
    QAFoil *module() const { return m_frame->pAFoil; }
    QStringList names() const
    {
        QStringList n;
        for (const Foil *f : m_frame->project.foils()) n << f->name;
        return n;
    }
};

void TestAFoilWindow::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // The redirection has to come before the first MainFrame::self(), so that the window's
    // settings go to the temporary folder and not to the user's own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_frame = MainFrame::self();
    m_frame->resize(1200, 800);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    m_frame->AFoilAct->trigger(); // "&Direct Foil Design"
    // Pending layout and resize events are handled here, so that later tests work with the final
    // view size.
    QCoreApplication::processEvents();
    QCOMPARE(m_frame->appId, int(MainFrame::DirectDesign));
}

void TestAFoilWindow::dragUndoRedoStore()
{
    QAFoil &m = *module();
    TwoDWidget *view = m_frame->twoDWidget;
    // The view rectangle must match the widget, because positions from FoilToClient are used below
    // as mouse positions in that widget.
    QCOMPARE(m.ViewRect().width(), view->width());
    shot(m_frame, "afoil-start");

    SplineFoil &sf = *m_frame->project.splineFoil();
    // This is a copy, since the drag changes the point in the live foil and the original y is
    // needed for the undo check.
    const Vector3d c = sf.upper.controlPoints[3];
    const double y0 = c.y, t0 = m.FoilModel()->index(0, 1).data().toDouble();
    const QPoint from = m.FoilToClient(c.x, c.y);
    const QPoint to = m.FoilToClient(c.x, c.y + 0.03);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    // A short first step of 5 pixels starts the drag before the jump to the target. Client y grows
    // downwards, so -5 moves the point up.
    QTest::mouseMove(view, from + QPoint(0, -5));
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    // The mouse moves in whole pixels, so the point lands near 0.03 above its start, not exactly
    // on it. The tolerance covers that rounding.
    QVERIFY(std::fabs(sf.upper.controlPoints[3].y - (y0 + 0.03)) < 2e-3);
    const double t1 = m.FoilModel()->index(0, 1).data().toDouble();
    // The curve follows a control point by less than the point's own move, so a rise of 0.03 is
    // only required to add more than 0.01 to the thickness fraction.
    QVERIFY2(t1 > t0 + 0.01, qPrintable(QString("%1 -> %2").arg(t0).arg(t1)));
    shot(m_frame, "afoil-dragged");

    m_frame->activateWindow();
    // Shortcuts reach the window only while it is active, so the test waits before it sends
    // Ctrl+Z.
    QVERIFY(QTest::qWaitForWindowActive(m_frame));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    // Undo puts the stored position back and involves no pixel rounding, so this tolerance is far
    // tighter than the drag's. The table's thickness must follow too.
    QVERIFY(std::fabs(sf.upper.controlPoints[3].y - y0) < 1e-6);
    QVERIFY(std::fabs(m.FoilModel()->index(0, 1).data().toDouble() - t0) < 1e-9);
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(std::fabs(sf.upper.controlPoints[3].y - (y0 + 0.03)) < 2e-3);

    // The name is prepared before F4 because the key opens a modal dialog. Its OK is queued, hence
    // the retrying check afterwards.
    answerName("Designed");
    QTest::keyClick(view, Qt::Key_F4);
    QTRY_VERIFY(names().contains("Designed"));
    const Foil *stored = m_frame->GetFoil("Designed");
    QCOMPARE(stored->n, 157);
    QCOMPARE(MainFrame::self()->CurFoil(), stored);
    // Storing the splines makes the new foil current and marks the project as changed.
    QVERIFY(!m_frame->saved);
    shot(m_frame, "afoil-stored");
}

void TestAFoilWindow::nacaFoil()
{
    const int before = int(m_frame->project.foils().size());
    onNextModal([](QWidget *w) {
        auto *dlg = qobject_cast<NacaFoilDlg *>(w);
        QVERIFY(dlg);
        dlg->numberEdit->setFocus();
        dlg->numberEdit->selectAll();
        QTest::keyClicks(dlg->numberEdit, "12");
        // The handler is called directly so that the typed number is taken over before the queued
        // OnOK runs. The entry 12 is padded to four digits, which gives "NACA 0012".
        dlg->EditingFinished();
        QMetaObject::invokeMethod(dlg, "OnOK", Qt::QueuedConnection);
    });
    m_frame->pAFoil->ui().afNacaAct->trigger();
    QTRY_COMPARE(int(m_frame->project.foils().size()), before + 1);
    const Foil *naca = m_frame->GetFoil("NACA 0012");
    QVERIFY(naca);
    // Row of the new foil shows 12.00 % thickness.
    QStandardItemModel *model = module()->FoilModel();
    int row = -1;
    // The search starts at row 1 because row 0 belongs to the spline foil. A row still at -1 means
    // the name was not found.
    for (int r = 1; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString() == "NACA 0012") row = r;
    QVERIFY(row > 0);
    QCOMPARE(module()->FoilDelegate()->CellText(model->index(row, 1)), QString("12.00"));
    QVERIFY(!module()->PreviewShown());
    shot(m_frame, "afoil-naca");
}

void TestAFoilWindow::splinesMenuSaysWhyItIsGreyedOut()
{
    QAFoil &m = *module();
    QTableView *table = m.FoilTable();
    QMenu *menu = m_frame->pAFoil->ui().afSplinesMenu;
    const auto clickRow = [table](int row) {
        // visualRect is in viewport coordinates, so the click is sent to the viewport and not to
        // the table itself.
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCoreApplication::processEvents();
    };
    clickRow(0);
    QVERIFY(menu->isEnabled());
    // An action without its own tooltip reports its text without the ampersand, so that fallback
    // counts as having no hint.
    QVERIFY(menu->menuAction()->toolTip().isEmpty() || menu->menuAction()->toolTip() == menu->title().remove('&'));
    // Clearing the status bar ensures that the hint found later was put there by selecting the
    // other row.
    m_frame->statusBar()->clearMessage();

    int row = -1;
    for (int r = 1; r < m.FoilModel()->rowCount(); ++r)
        if (m.FoilModel()->index(r, 0).data().toString() == "Designed") row = r;
    QVERIFY(row > 0);
    clickRow(row);
    QCOMPARE(MainFrame::self()->CurFoil(), m_frame->GetFoil("Designed"));
    // With a stored foil selected the menu is disabled, and one hint text must appear in three
    // places: the status tip, the tooltip and the status bar.
    QVERIFY(!menu->isEnabled());
    const QString hint = QAFoil::SplinesMenuHint();
    QVERIFY(hint.contains("first of the foil table"));
    QCOMPARE(menu->menuAction()->statusTip(), hint);
    QCOMPARE(menu->menuAction()->toolTip(), hint);
    QCOMPARE(m_frame->statusBar()->currentMessage(), hint);
    shot(m_frame, "afoil-splines-hint");

    clickRow(0);
    QVERIFY(menu->isEnabled());
    // Going back to row 0 must remove the reason along with the disabled state.
    QVERIFY(menu->menuAction()->statusTip().isEmpty());
}

// The foil table's headers are never cut: at the window's default size, when the window narrows,
// and when hidden columns are shown again.
void TestAFoilWindow::tableHeadersWhole()
{
    QAFoil &m = *module();
    QTableView *table = m.FoilTable();
    QHeaderView *header = table->horizontalHeader();
    const auto check = [&](const char *when) {
        QCoreApplication::processEvents();
        for (int c = 0; c < m.FoilModel()->columnCount(); ++c) {
            // A hidden column has width 0 and would fail the comparison although no header is cut.
            if (table->isColumnHidden(c)) continue;
            QVERIFY2(table->columnWidth(c) >= header->sectionSizeHint(c),
                     qPrintable(QString("%1: \"%2\" %3 px wide, needs %4")
                                    .arg(when, m.FoilModel()->headerData(c, Qt::Horizontal).toString())
                                    .arg(table->columnWidth(c)).arg(header->sectionSizeHint(c))));
        }
    };
    check("default size");
    shot(m_frame, "afoil-table");
    // The size is kept and set again at the end, because the following tests use the same window.
    const QSize size = m_frame->size();
    m_frame->resize(800, 600);
    // The window system may apply a resize late, so the width is polled before the headers are
    // measured.
    QTRY_VERIFY(m_frame->width() <= 800);
    check("narrow window");
    for (int c : {9, 10, 11}) table->setColumnHidden(c, false);
    m.OnColumnWidths(); // hides the leading-edge columns again and refits
    check("column widths reset");
    m_frame->resize(size);
}

void TestAFoilWindow::geometryCommands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("accept");
    // Eight commands, accepted and cancelled in turn, give sixteen rows.
    for (const char *a : {"afSetLERadiusAct", "afSetTEGapAct", "afScaleFoilAct", "afRefineGlobalAct",
                          "afSetFlapAct", "afEditCoordsAct", "afRefineLocalAct", "afInterpolateAct"}) {
        QTest::newRow(qPrintable(QString(a) + " accepted")) << QString(a) << true;
        QTest::newRow(qPrintable(QString(a) + " cancelled")) << QString(a) << false;
    }
}

void TestAFoilWindow::geometryCommands()
{
    QFETCH(QString, action);
    QFETCH(bool, accept);
    // The rows start from the same foil, so a result added by one accepted command does not become
    // the input of the next.
    Foil *current = m_frame->GetFoil("NACA 0012");
    QVERIFY(current);
    module()->SelectFoil(current);
    // The controls are brought up to date after the selection, before the action's enabled state
    // is checked below.
    module()->SetControls();
    const QStringList before = names();
    const int rows = module()->FoilModel()->rowCount();
    const QMap<QString, QAction *> actions = {
        {"afSetLERadiusAct", m_frame->pAFoil->ui().afSetLERadiusAct}, {"afSetTEGapAct", m_frame->pAFoil->ui().afSetTEGapAct},
        {"afScaleFoilAct", m_frame->pAFoil->ui().afScaleFoilAct},     {"afRefineGlobalAct", m_frame->pAFoil->ui().afRefineGlobalAct},
        {"afSetFlapAct", m_frame->pAFoil->ui().afSetFlapAct},         {"afEditCoordsAct", m_frame->pAFoil->ui().afEditCoordsAct},
        {"afRefineLocalAct", m_frame->pAFoil->ui().afRefineLocalAct}, {"afInterpolateAct", m_frame->pAFoil->ui().afInterpolateAct}};
    QAction *act = actions.value(action);
    QVERIFY(act && act->isEnabled());

    const QString newName = "Result " + action;
    bool previewShown = false;
    // Captures by reference are sound here, since trigger() returns after the dialog has closed.
    // The preview flag is read inside because the preview exists only while the dialog is open.
    onNextModal([&](QWidget *w) {
        auto *dlg = qobject_cast<QDialog *>(w);
        QVERIFY(dlg);
        previewShown = module()->PreviewShown();
        if (!accept) {
            dlg->reject();
            return;
        }
        // The name can be asked for in two ways: in a field of the dialog itself, or in a separate
        // name dialog above it. Both are prepared before accept().
        if (auto *name = dlg->findChild<QLineEdit *>("newFoilName")) name->setText(newName);
        answerName(newName, dlg);
        dlg->accept();
    });
    act->trigger();
    // The preview must have been there during the dialog and be gone afterwards, whichever way the
    // dialog ended.
    QVERIFY(previewShown);
    QVERIFY(!module()->PreviewShown());
    if (accept) {
        QTRY_COMPARE(int(m_frame->project.foils().size()), int(before.size()) + 1);
        QCOMPARE(module()->FoilModel()->rowCount(), rows + 1);
        // The accepted result becomes the current foil, as an object distinct from the one it was
        // made from, with line style 0 and width 1.
        const Foil *made = MainFrame::self()->CurFoil();
        QVERIFY(made && made != current);
        QCOMPARE(made->style, 0);
        QCOMPARE(made->width, 1);
    } else {
        // Cancelling must leave no trace: the same names in the same order, the same row count and
        // the same current foil.
        QCOMPARE(names(), before);
        QCOMPARE(module()->FoilModel()->rowCount(), rows);
        QCOMPARE(MainFrame::self()->CurFoil(), current);
    }
    // The analysis module's solver holds its own current foil again; a cancelled flap,
    // coordinates or local refinement also clears its foil name.
    const XFoil &solver = *m_frame->pXDirect->Solver();
    const bool clears = !accept && (action == "afSetFlapAct" || action == "afEditCoordsAct" || action == "afRefineLocalAct");
    QCOMPARE(solver.foilName, clears ? QString() : MainFrame::self()->CurFoil()->name);
    // After an accepted command the current foil is the new one, so the solver must hold its
    // points; after a cancelled one it must hold those of "NACA 0012" again.
    QCOMPARE(solver.bufferCount, MainFrame::self()->CurFoil()->n);
}

void TestAFoilWindow::backgroundImage()
{
    QTemporaryDir dir;
    QImage image(200, 100, QImage::Format_RGB32);
    // One flat colour lets a single pixel show that the image was drawn.
    image.fill(QColor(0, 200, 255));
    const QString path = dir.filePath("trace.png");
    QVERIFY(image.save(path));
    // The asker takes the place of the file dialog and returns the path at once, so no modal
    // window has to be answered.
    module()->SetFileNameAsker([&](bool, const QString &, const QString &, const QString &) { return path; });
    module()->SelectFoil(nullptr);
    m_frame->twoDWidget->setFocus();
    QTest::keyClick(m_frame->twoDWidget, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(module()->BackImageShown());
    const QImage grabbed = m_frame->twoDWidget->grab().toImage();
    const QPoint centre = module()->ViewRect().center();
    // The image is 200 by 100, so it reaches 100 and 50 pixels from its centre. An offset of 80
    // and 30 is still inside when it is centred at its own size.
    QCOMPARE(grabbed.pixelColor(centre.x() + 80, centre.y() + 30), QColor(0, 200, 255));
    shot(m_frame, "afoil-background");
    // The same shortcut switches the image off again.
    QTest::keyClick(m_frame->twoDWidget, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!module()->BackImageShown());
    // The asker refers to the local path, so it is removed before that variable goes out of scope.
    module()->SetFileNameAsker(nullptr);
}

void TestAFoilWindow::settingsSurviveRestart()
{
    QAFoil &m = *module();
    AFoilDisplay display = m.display();
    display.grid[1].shown = true;
    // The value differs from the 0.05 that a new module starts with, so a load that did nothing
    // would be noticed.
    display.grid[1].unit = 0.02;
    display.neutralColor = QColor(10, 20, 30);
    m.SetDisplay(display);
    m_frame->project.splineFoil()->upper.outputCount = 99;
    m_frame->SaveSettings();

    // A new module reads what the window saved, as the next start would.
    QAFoil fresh;
    // Format, scope and organisation must match those the window saves with, or another file would
    // be read. The path set in initTestCase applies here as well.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Plumo"), QString());
    // childGroups() is relative to the current group, so the top level is inspected before
    // LoadSettings uses the same object.
    const bool found = settings.childGroups().contains("DirectDesign");
    fresh.LoadSettings(settings);
    QVERIFY(found);
    QVERIFY(fresh.display().grid[1].shown);
    QCOMPARE(fresh.display().grid[1].unit, 0.02);
    QCOMPARE(fresh.display().neutralColor, QColor(10, 20, 30));
    // The count was set on the project's spline foil but is read from the new module's own
    // splines, so it has passed through the saved file.
    QCOMPARE(fresh.Splines().upper.outputCount, 99);
}

QTEST_MAIN(TestAFoilWindow)
#include "test_afoilwindow.moc"

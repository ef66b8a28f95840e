// A fuselage made in the real window as a new user would: millimetres chosen in "Units...", F10,
// a definition file read in inches, a frame's x typed, a point added with Shift+click and a
// frame dragged in the views, Ctrl+Z and Ctrl+Y, the context menu's translation, scaling, grid
// setup and geometry export, F12 with a volume mass, "Save and Close"; then the project saved
// and reopened, and the program started again in a second process, where the editor's settings
// and the body come back. Set PLUMO_VIEW3D_SHOTS to a folder to keep pictures of the editor.

#include "AppTestHelpers.h"
#include "WalkHelpers.h"
#include "widgets/ModalHelper.h"

#include "app/MainFrame.h"
#include "editors/BodyDialogs.h"
#include "editors/GL3dBodyDlg.h"
#include "editors/InertiaDlg.h"
#include "planemodule/QVentrix.h"
#include "plane/Body.h"
#include "widgets/FloatEdit.h"
#include "widgets/UnitsDlg.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cmath>

namespace {

// Set in the second process only, to the path of the first one's temporary folder: it both marks
// the process and tells it where the files are.
const char *const kChildEnv = "PLUMO_BODY_WALK_CHILD";
// 1 / 0.0254; the definition file is written in inches while the body works in metres.
constexpr double kInch = 39.37007874015748; // inches per metre
// Full height of the section at each frame, in metres; the points lie at half of it from the axis.
constexpr double kHeights[5] = {0.02, 0.06, 0.1, 0.05, 0.01};

// Takes an image, so that the OpenGL view's framebuffer and a grab of the whole window can both be
// kept.
void shot(const QImage &img, const QString &name)
{
    const QByteArray dir = qgetenv("PLUMO_VIEW3D_SHOTS");
    if (!dir.isEmpty()) img.save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
}

// Five frames at x = 0, 0.25, ... 1 m of five points round a half section, written in inches.
QByteArray definitionInInches()
{
    QString text = "Walk fuselage\nBODYTYPE\n1\n";
    for (int i = 0; i < 5; ++i) {
        text += "FRAME\n";
        const double x = 0.25 * i, h = kHeights[i];
        for (int j = 0; j < 5; ++j) {
            // The angle goes from 0 to 180 degrees in steps of 45, so the points run from the top
            // down to the bottom on the side of positive y. Frame 2 has h = 0.1: its first point
            // is at z = 0.05 m, written as about 1.97 inches. 17 digits keep the rounding far
            // below the 1e-12 m allowed after the import.
            const double a = M_PI * j / 4;
            text += QString("%1 %2 %3\n")
                        .arg(x * kInch, 0, 'g', 17)
                        .arg(0.5 * h * std::sin(a) * kInch, 0, 'g', 17)
                        .arg(0.5 * h * std::cos(a) * kInch, 0, 'g', 17);
        }
    }
    return text.toUtf8();
}

// Picks a unit in the units dialog's first box with the arrow keys, as a user does, then OK.
void chooseLength(QWidget *modal, const QString &unit)
{
    DialogCloser closer(modal);
    auto *dlg = qobject_cast<UnitsDlg *>(modal);
    QVERIFY(dlg);
    QComboBox *box = nullptr;
    // Boxes for other quantities do not list the unit, and hidden ones cannot be used, so the
    // first visible box that knows it is taken.
    for (QComboBox *b : dlg->findChildren<QComboBox *>())
        if (b->isVisible() && b->findText(unit) >= 0) {
            box = b;
            break;
        }
    QVERIFY(box);
    box->setFocus();
    // Starts from the first entry, so going down is enough to reach the others. The loop is
    // bounded by the number of entries; if the unit is never reached, the comparison after it
    // fails instead of the loop running on.
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < box->count() && box->currentText() != unit; ++i) QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), unit);
    QPushButton *ok = buttonNamed(dlg, "OK");
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// Types into a field and leaves it with Tab, which makes its dialog read it.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

// Null when no body has the name, which the tests use both to show that it is there and that it is
// gone. The pointer belongs to the project and ends with it.
const Body *bodyNamed(MainFrame *frame, const QString &name)
{
    for (const Body *b : frame->project.bodies())
        if (b->name == name) return b;
    return nullptr;
}

} // namespace

// The slots run in the order declared. In the first process newBodyInTheWindow makes the body and
// notes its values, bodySurvivesSaveAndReopen saves and reads it, and restartBringsTheEditorBack
// closes the window and starts this program again. In the second process initTestCase runs on the
// same folder, followed by afterRestart. Whatever belongs to the other process is skipped.
class TestBodyEditorWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newBodyInTheWindow();
    void bodySurvivesSaveAndReopen();
    void restartBringsTheEditorBack();
    void afterRestart(); // runs only in the second process

private:
    bool child() const { return qEnvironmentVariableIsSet(kChildEnv); }
    // The same folder in both processes, so the second finds the settings and the project that the
    // first one wrote. The second process's own m_dir is left unused.
    QString dir() const { return child() ? qEnvironmentVariable(kChildEnv) : m_dir.path(); }
    // Opens the editor's context menu at a point of its view and picks an entry with the keyboard.
    void contextPick(GL3dBodyDlg *dlg, const QPoint &at, const QString &entry);
    // Turns a position on the body into a pixel of the side view: scaled, shifted by the view's
    // offset, then converted by the widget. Offset and scale are read at each call, because
    // resizing and dialogs may change them.
    QPoint bodyViewPoint(GL3dBodyDlg *dlg, double x, double z) const
    {
        const Vector3d v = dlg->m_BodyScaledOffset + Vector3d(x, z, 0.0) * dlg->m_BodyScale;
        return dlg->m_3dWidget.GLToClient(v.x, v.y);
    }
    // The same for the frame view, where y runs across and z up.
    QPoint frameViewPoint(GL3dBodyDlg *dlg, double y, double z) const
    {
        const Vector3d v = dlg->m_FrameScaledOffset + Vector3d(y, z, 0.0) * dlg->m_FrameScale;
        return dlg->m_3dWidget.GLToClient(v.x, v.y);
    }
    // Built by hand so that the move carries the pressed button; without it the view would take it
    // for plain hovering and not for a drag.
    void move(QWidget *w, const QPoint &p, Qt::MouseButtons buttons)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
    // Path of the saved project in the folder shared by both processes.
    QString m_project;
    // What the walk left, compared after the reopening and the restart.
    QList<double> m_frameX;
    // Points per frame, noted from the first frame and compared with each frame after the
    // reopening.
    int m_points = 0;
    double m_volumeMass = 0.0;
};

// The menu runs its own event loop, so sendEvent does not return until it has closed. A timer that
// fires inside that loop finds the menu and presses the key. An entry that opens a dialog runs it
// in here as well, so the dialog's answer must be armed before this call.
void TestBodyEditorWalk::contextPick(GL3dBodyDlg *dlg, const QPoint &at, const QString &entry)
{
    auto *timer = new QTimer;
    // Shared with the timer's lambda, so the flag still exists should the timer fire after this
    // function has returned.
    auto picked = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [timer, entry, picked]() {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) return;
        // Stopped before the key is sent: the entry may open a dialog with an event loop of its
        // own, in which the timer would otherwise fire again.
        timer->stop();
        timer->deleteLater();
        // The start of the text is compared, so dots or a shortcut after the name do not matter.
        for (QAction *a : menu->actions())
            if (a->text().startsWith(entry)) {
                menu->setActiveAction(a);
                *picked = true;
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        // Without a matching entry the menu has to be closed, or sendEvent would never return; the
        // check at the end then reports the entry's name.
        menu->close();
    });
    timer->start(5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, dlg->m_3dWidget.mapToGlobal(at));
    QApplication::sendEvent(&dlg->m_3dWidget, &event);
    QVERIFY2(*picked, qPrintable(entry));
}

void TestBodyEditorWalk::initTestCase()
{
    if (!child()) QVERIFY(m_dir.isValid());
    // Set before the window is made. In the second process this is how the window comes to read
    // the settings of the first.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir());
    m_project = QDir(dir()).filePath("walk.wpa");
    m_frame = MainFrame::self();
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    m_frame->OnVentrix();
}

void TestBodyEditorWalk::newBodyInTheWindow()
{
    if (child()) QSKIP("first process only");
    // Millimetres for the project.
    onNextModal([](QWidget *modal) { chooseLength(modal, "mm"); }, m_frame);
    m_frame->unitsAct->trigger();
    // Units per metre: fields and tables now show millimetres, while the body's own values stay in
    // metres.
    QCOMPARE(m_frame->mtoUnit, 1000.0);

    const QString definition = m_dir.filePath("fuselage.txt");
    {
        QFile f(definition);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(definitionInInches());
    }
    const QString csv = m_dir.filePath("fuselage.csv");
    // Fixed paths stand in for the file questions. They are captured by value, so the functions
    // can still be called after this test has ended.
    GL3dBodyDlg::s_AskOpenFile = [definition](const QString &, const QString &, const QString &) { return definition; };
    GL3dBodyDlg::s_AskSaveFile = [csv](const QString &, const QString &, const QString &) { return csv; };

    bool walked = false;
    // The whole session with the editor takes place in this handler, which runs while the key
    // press further down is waiting for the editor to close.
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<GL3dBodyDlg *>(modal);
            QVERIFY(dlg);
            DialogCloser closer(dlg);
            QCOMPARE(dlg->windowTitle(), QString("Body Edition"));
            QVERIFY(QTest::qWaitForWindowExposed(dlg));
            // The size that afterRestart expects to find again. The short wait lets the resize
            // reach the view before any pixel position is computed from it.
            dlg->resize(1000, 720);
            QTest::qWait(50);
            ThreeDWidget *view = &dlg->m_3dWidget;
            // The body being edited. It is read through this pointer up to the end, after undo and
            // redo as well, so those must change this object and not replace it.
            Body *body = dlg->m_pBody;
            QVERIFY(body);

            // The definition file, read in inches.
            onNextModal([](QWidget *units) { chooseLength(units, "in"); }, dlg);
            contextPick(dlg, dlg->m_3DRect.center(), "Import Body Definition");
            QCOMPARE(body->FrameCount(), 5);
            // Frame 1 stood at 9.84 inches in the file and must come out at 0.25 m: the file's
            // unit is separate from the project's millimetres.
            for (int i = 0; i < 5; ++i) QVERIFY(std::fabs(body->FramePosition(i) - 0.25 * i) < 1e-12);
            QVERIFY(std::fabs(body->GetFrame(2)->points[0].z - 0.05) < 1e-12);
            QCOMPARE(dlg->m_pFrameModel->headerData(0, Qt::Horizontal).toString(), QString("x (mm)"));
            // The display text and not the raw value, as the delegate adds the three decimals.
            QCOMPARE(dlg->m_pFrameDelegate->DisplayText(dlg->m_pFrameModel->index(1, 0)), QString("250.000"));
            QVERIFY(!dlg->m_pUndo->isEnabled());

            // Frame 3 moved to 600 mm in the table: clicked, typed, Return.
            QTableView *table = dlg->m_pFrameTable;
            const QModelIndex cell = dlg->m_pFrameModel->index(2, 0);
            // The cells belong to the table's viewport, and the rectangle is in its coordinates,
            // so the click goes there and not to the table.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(cell).center());
            QCOMPARE(body->activeFrame, 2);
            // The table opens its editor on a click.
            auto openEditor = [table]() -> QLineEdit * {
                for (QLineEdit *e : table->viewport()->findChildren<QLineEdit *>())
                    if (e->isVisible()) return e;
                return nullptr;
            };
            // Only when the click has not opened an editor already; a cell takes one at a time.
            if (!openEditor()) table->edit(cell);
            QLineEdit *editor = openEditor();
            QVERIFY(editor);
            editor->selectAll();
            QTest::keyClicks(editor, "600");
            QTest::keyClick(editor, Qt::Key_Return);
            // The delegate commits the value through the event loop after Return, so the check is
            // repeated until it holds or time runs out.
            QTRY_VERIFY2(std::fabs(body->FramePosition(2) - 0.6) < 1e-12, qPrintable(QString::number(body->FramePosition(2))));
            QVERIFY(std::fabs(body->FramePosition(3) - 0.75) < 1e-12); // not re-sorted

            // Shift+click right of the axis in the frame view: a point in every frame.
            QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, frameViewPoint(dlg, 0.04, 0.0));
            // The click was made with one frame active, yet all five must go from five points to
            // six, so that the frames keep the same count.
            for (int i = 0; i < 5; ++i) QCOMPARE(body->GetFrame(i)->points.size(), 6);
            QCOMPARE(dlg->m_pPointModel->rowCount(), 6);

            // Frame 2 dragged from 250 mm to about 300 mm in the side view.
            const QPoint from = bodyViewPoint(dlg, 0.25, 0.0), to = bodyViewPoint(dlg, 0.30, 0.0);
            QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
            QCOMPARE(body->activeFrame, 1);
            // Sent in five steps as a real mouse would; the last, k = 5, lands on the end point.
            for (int k = 1; k <= 5; ++k) move(view, from + (to - from) * k / 5, Qt::LeftButton);
            QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
            // The view is two units wide, so 2 / width is one pixel, and dividing by the scale
            // gives metres. With 800 pixels and a scale of 2 that is 0.00125 m. Two pixels are
            // allowed, because the start and the end of the drag were both rounded to whole ones.
            const double pixel = 2.0 / view->width() / dlg->m_BodyScale;
            const double dragged = body->FramePosition(1);
            QVERIFY2(std::fabs(dragged - 0.30) < 2 * pixel, qPrintable(QString::number(dragged)));
            QCOMPARE(dlg->m_pFrameModel->index(1, 0).data().toDouble(), dragged * 1000.0);
            shot(view->grabFramebuffer(), "bodywalk_dragged");

            // Ctrl+Z takes the drag back, Ctrl+Y brings it again.
            view->setFocus();
            QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(std::fabs(body->FramePosition(1) - 0.25) < 1e-12);
            // Just the drag is undone; the point added before it must still be there.
            QCOMPARE(body->GetFrame(1)->points.size(), 6);
            QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(body->FramePosition(1), dragged);

            // "Translate" by 100 mm in x.
            onNextModal(
                [](QWidget *w) {
                    DialogCloser closer(w);
                    auto *t = qobject_cast<BodyTransDlg *>(w);
                    QVERIFY(t);
                    // x and z: a body stays symmetric about its plane.
                    QList<FloatEdit *> fields;
                    // The field for y is disabled, so the two that are left are x and z, in that
                    // order. 100 typed in millimetres is 0.1 m.
                    for (FloatEdit *f : t->findChildren<FloatEdit *>())
                        if (f->isEnabled()) fields << f;
                    QCOMPARE(fields.size(), 2);
                    typeInto(fields[0], "100");
                    QTest::mouseClick(buttonNamed(t, "OK"), Qt::LeftButton);
                },
                dlg);
            contextPick(dlg, dlg->m_3DRect.center(), "Translate");
            QVERIFY(std::fabs(body->FramePosition(0) - 0.1) < 1e-12);
            // The last frame goes from 1.0 to 1.1 m; together with the first one this shows that
            // the body moved as a whole.
            QVERIFY(std::fabs(body->FramePosition(4) - 1.1) < 1e-12);

            // "Scale" from the side view: the whole body, twice as long.
            const double length = body->Length();
            onNextModal(
                [](QWidget *w) {
                    DialogCloser closer(w);
                    auto *s = qobject_cast<BodyScaleDlg *>(w);
                    QVERIFY(s);
                    // The choice is not made here: it has to be preset, or the factor below would
                    // apply to less than the body.
                    for (QRadioButton *r : s->findChildren<QRadioButton *>())
                        if (r->text() == "Whole Body") QVERIFY(r->isChecked());
                    FloatEdit *x = nullptr;
                    // The field has no name to look for, so it is known by its state: the first
                    // enabled one with the value 1.0 and three decimals.
                    for (FloatEdit *f : s->findChildren<FloatEdit *>())
                        if (f->isEnabled() && f->Value() == 1.0 && !x && f->Precision() == 3) x = f;
                    QVERIFY(x);
                    typeInto(x, "2");
                    QTest::mouseClick(buttonNamed(s, "OK"), Qt::LeftButton);
                },
                dlg);
            contextPick(dlg, dlg->m_BodyRect.center(), "Scale");
            QVERIFY2(std::fabs(body->Length() - 2.0 * length) < 1e-9, qPrintable(QString::number(body->Length())));

            // Grid setup: the side view's main grid at 50 mm, scales shown.
            onNextModal(
                [](QWidget *w) {
                    DialogCloser closer(w);
                    auto *g = qobject_cast<BodyGridDlg *>(w);
                    QVERIFY(g);
                    QCheckBox *main = nullptr;
                    for (QGroupBox *box : g->findChildren<QGroupBox *>())
                        if (box->title() == "Body Grid")
                            for (QCheckBox *c : box->findChildren<QCheckBox *>())
                                if (c->text() == "Main Grid") main = c;
                    QVERIFY(main);
                    QTest::mouseClick(main, Qt::LeftButton);
                    QVERIFY(main->isChecked());
                    FloatEdit *unit = nullptr;
                    for (FloatEdit *f : main->parentWidget()->findChildren<FloatEdit *>())
                        if (f->isEnabled() && !unit) unit = f;
                    QVERIFY(unit);
                    // The preset spacing is 0.2 m, shown in millimetres.
                    QCOMPARE(unit->text().trimmed(), QString("200.000"));
                    typeInto(unit, "50");
                    for (QCheckBox *c : g->findChildren<QCheckBox *>())
                        if (c->text() == "Show Scales") // on its box, not beside its text
                            QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(8, c->height() / 2));
                    QTest::mouseClick(buttonNamed(g, "OK"), Qt::LeftButton);
                },
                dlg);
            contextPick(dlg, dlg->m_BodyRect.center(), "Grid Setup");
            // The grid dialog is a member of the editor and outlives its closing, so its values
            // can be read after OK. Entry 0 is the side view's main grid, and 50 mm is kept there
            // as 0.05 m.
            QVERIFY(dlg->m_pGridDlg->grids[0].shown);
            QCOMPARE(dlg->m_pGridDlg->grids[0].unit, 0.05);
            QVERIFY(dlg->m_pGridDlg->showScales);

            // F12 with a volume mass.
            const double kf = m_frame->kgtoUnit;
            onNextModal(
                [kf](QWidget *w) {
                    DialogCloser closer(w);
                    auto *inertia = qobject_cast<InertiaDlg *>(w);
                    QVERIFY(inertia);
                    FloatEdit *vm = inertiaVolumeMassField(inertia);
                    QVERIFY(vm);
                    typeInto(vm, QString::number(0.15 * kf));
                    QTest::mouseClick(buttonNamed(inertia, "OK"), Qt::LeftButton);
                },
                dlg);
            // Gives the view the focus back after the dialogs, as F12 is sent to it.
            view->setFocus();
            QTest::keyClick(view, Qt::Key_F12);
            QVERIFY(std::fabs(body->volumeMass - 0.15) < 1e-12);

            // The geometry as CSV, read by a stock CSV reader.
            contextPick(dlg, dlg->m_3DRect.center(), "Export Body Geometry");
            QVERIFY(QFile::exists(csv));
            const QString python = QStandardPaths::findExecutable("python3");
            // Without Python the content of the file goes unchecked, and just its existence is
            // tested.
            if (!python.isEmpty()) {
                QProcess p;
                // Rows with a field that is not a number, such as headings, raise ValueError and
                // are dropped, and so are rows without exactly three fields. What is printed is
                // the number of points, the smallest x and the largest x.
                p.start(python, {"-c",
                                 "import csv,sys\n"
                                 "pts=[]\n"
                                 "for r in csv.reader(open(sys.argv[1])):\n"
                                 "  try: pts.append([float(c) for c in r])\n"
                                 "  except ValueError: pass\n"
                                 "pts=[q for q in pts if len(q)==3]\n"
                                 "print(len(pts), min(q[0] for q in pts), max(q[0] for q in pts))",
                                 csv});
                QVERIFY(p.waitForFinished(10000));
                QCOMPARE(p.exitCode(), 0);
                const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
                QCOMPARE(out.size(), 3);
                // One row for each point of the grid of positions along the body and round the
                // hoop.
                QCOMPARE(out[0].toInt(), GL3dBodyDlg::s_NXPoints * GL3dBodyDlg::s_NHoopPoints);
                // In millimetres, from the nose to the tail.
                QVERIFY(std::fabs(out[1].toDouble() - body->NosePoint().x * 1000.0) < 0.01);
                QVERIFY(std::fabs(out[2].toDouble() - (body->NosePoint().x + body->Length()) * 1000.0) < 0.01);
            }
            shot(view->grabFramebuffer(), "bodywalk_final");
            shot(dlg->grab().toImage(), "bodywalk_window");

            // Noted before the editor closes; the stored body, the reopened one and the one in the
            // second process are compared with these values.
            for (int i = 0; i < body->FrameCount(); ++i) m_frameX << body->FramePosition(i);
            m_points = int(body->GetFrame(0)->points.size());
            m_volumeMass = body->volumeMass;
            dlg->m_pBodyName->setFocus();
            dlg->m_pBodyName->selectAll();
            QTest::keyClicks(dlg->m_pBodyName, "Walk fuselage");
            // Set last, so it stays false if any check above has left the handler early.
            walked = true;
            QTest::mouseClick(dlg->m_pOK, Qt::LeftButton);
        },
        m_frame, 20000);
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame));
    QTest::keyClick(m_frame, Qt::Key_F10);
    QVERIFY(walked);

    const Body *stored = bodyNamed(m_frame, "Walk fuselage");
    QVERIFY(stored);
    QCOMPARE(stored->FrameCount(), m_frameX.size());
    // No file lies between the editor and the project at this point, so the positions are held to
    // far closer limits than the 1e-6 allowed after reading.
    for (int i = 0; i < m_frameX.size(); ++i) QCOMPARE(stored->FramePosition(i), m_frameX[i]);
    QCOMPARE(stored->volumeMass, m_volumeMass);
    QVERIFY(!m_frame->saved);
}

void TestBodyEditorWalk::bodySurvivesSaveAndReopen()
{
    if (child()) QSKIP("first process only");
    // Fails when the test before this one did not get through, since an empty list would leave the
    // loop below with nothing to compare.
    QVERIFY(!m_frameX.isEmpty());
    QString path = m_project;
    QVERIFY(m_frame->SaveProject(path));
    m_frame->DeleteProject();
    // Shows that the body is gone, so the one found after loading can come from the file alone.
    QVERIFY(!bodyNamed(m_frame, "Walk fuselage"));
    QVERIFY(m_frame->LoadFile(m_project) != 0);
    const Body *b = bodyNamed(m_frame, "Walk fuselage");
    QVERIFY(b);
    QCOMPARE(b->FrameCount(), m_frameX.size());
    for (int i = 0; i < m_frameX.size(); ++i) {
        QVERIFY(std::fabs(b->FramePosition(i) - m_frameX[i]) < 1e-6);
        QCOMPARE(int(b->GetFrame(i)->points.size()), m_points);
    }
    QVERIFY(std::fabs(b->volumeMass - m_volumeMass) < 1e-6);
}

void TestBodyEditorWalk::restartBringsTheEditorBack()
{
    if (child()) QSKIP("first process only");
    QVERIFY(!m_frameX.isEmpty());
    // Closing the window writes the settings; the project was saved, so nothing is asked.
    QVERIFY(m_frame->saved);
    m_frame->close();
    // Opened after the window has closed, so that it sees what the closing wrote.
    QSettings written(QSettings::IniFormat, QSettings::UserScope, "Plumo", QString());
    QVERIFY(written.childGroups().contains("GL3dBody"));

    QProcessEnvironment env;
    env.insert(kChildEnv, m_dir.path());
    QStringList xs;
    // 17 digits bring a double back unchanged from text, so the tolerance in the second process is
    // left for the project file alone.
    for (double x : m_frameX) xs << QString::number(x, 'g', 17);
    env.insert("PLUMO_BODY_WALK_FRAMES", xs.join(','));
    QString output;
    // The output of the second process becomes the message on failure; its own failed checks would
    // not show otherwise.
    QVERIFY2(runInSecondProcess("afterRestart", env, &output), qPrintable(output));
}

void TestBodyEditorWalk::afterRestart()
{
    if (!child()) QSKIP("run by restartBringsTheEditorBack in a second process");
    // The settings as the start read them, in the module's fresh editor.
    GL3dBodyDlg *fresh = m_frame->pVentrix->BodyEditor();
    QVERIFY(fresh->m_pGridDlg->grids[0].shown);
    QCOMPARE(fresh->m_pGridDlg->grids[0].unit, 0.05);
    QVERIFY(fresh->m_pGridDlg->showScales);
    QCOMPARE(GL3dBodyDlg::s_WindowSize, QSize(1000, 720));
    // Checked before the project is loaded, so the unit must come from the settings and not from
    // the project file.
    QCOMPARE(m_frame->mtoUnit, 1000.0);

    QVERIFY(m_frame->LoadFile(m_project) != 0);
    const Body *b = bodyNamed(m_frame, "Walk fuselage");
    QVERIFY(b);
    const QStringList xs = qEnvironmentVariable("PLUMO_BODY_WALK_FRAMES").split(',');
    QCOMPARE(b->FrameCount(), xs.size());
    for (int i = 0; i < xs.size(); ++i) QVERIFY(std::fabs(b->FramePosition(i) - xs[i].toDouble()) < 1e-6);

    // A new body opens the editor at the stored size, with the grid dialog showing the stored grid.
    bool seen = false;
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<GL3dBodyDlg *>(modal);
            QVERIFY(dlg);
            DialogCloser closer(dlg);
            // The editor must take the stored size when it opens, and not merely hold it in the
            // static member.
            QCOMPARE(dlg->size(), QSize(1000, 720));
            onNextModal(
                [&](QWidget *w) {
                    DialogCloser closer(w);
                    auto *g = qobject_cast<BodyGridDlg *>(w);
                    QVERIFY(g);
                    for (QGroupBox *box : g->findChildren<QGroupBox *>())
                        if (box->title() == "Body Grid")
                            for (QCheckBox *c : box->findChildren<QCheckBox *>())
                                if (c->text() == "Main Grid") {
                                    // The flag is set inside the innermost check, so it stays
                                    // false if either dialog fails to open or the box is not
                                    // found.
                                    QVERIFY(c->isChecked());
                                    seen = true;
                                }
                    QTest::mouseClick(buttonNamed(g, "Cancel"), Qt::LeftButton);
                },
                dlg);
            contextPick(dlg, dlg->m_BodyRect.center(), "Grid Setup");
            // Cancelled, as this session is there to look at the editor and not to make a second
            // body.
            QTest::mouseClick(dlg->m_pCancel, Qt::LeftButton);
        },
        m_frame, 20000);
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame));
    QTest::keyClick(m_frame, Qt::Key_F10);
    QVERIFY(seen);
}

// Qt Test's main accepts names of test functions as arguments and runs initTestCase before them,
// so the same program can serve as the second process.
QTEST_MAIN(TestBodyEditorWalk)
#include "test_bodyeditorwalk.moc"

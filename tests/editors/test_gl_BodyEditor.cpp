// The body editor on a real GL window: undo through its commands, the tables in display units,
// definition and geometry files, closing, settings, and its three views (splits, resets, wheel,
// picking, dragging, and what the framebuffer shows).
#include "editors/GL3dBodyDlg.h"
#include "project/Project.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModalHelper.h"
#include "widgets/ModuleHost.h"
#include "widgets/UnitsDlg.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTextStream>
#include <QWheelEvent>

#include <cmath>

namespace {

// A minimal host for the editor. Its saved flag is what the tests read to learn whether an edit
// reached the project; the graph is null and the update calls do nothing.
struct FakeHost : ModuleHost
{
    QWidget window;
    bool saved = true;
    QWidget *Window() override { return &window; }
    // A project only in the tests that give one; as the window, every change it reports
    // leaves it unsaved.
    Project *project = nullptr;
    Project *GetProject() override { return project; }
    // Stores the project and turns saved false on each Changed signal. The window is the
    // connection's context object, so Qt drops the connection when either the project or the
    // window is destroyed.
    void Follow(Project *p)
    {
        project = p;
        QObject::connect(p, &Project::Changed, &window, [this] { saved = false; });
    }
    QGraph *RefGraph() override { return nullptr; }
    void SetSaveState(bool s) override { saved = s; }
    void UpdateView() override {}
    void UpdateFoilCombo() override {}
    void UpdatePolarCombo() override {}
    void UpdateOppCombo() override {}
    Polar *AddPolar(Polar *p) override { return p; }
    Foil *DeleteFoil(Foil *, bool) override { return nullptr; }
    QColor GetUnusedColor(int) override { return Qt::red; }
};

// Frames at x = 0, 0.25, 0.5, 0.75, 1 of five points, heights growing then shrinking; frame 2
// the largest (0.1 m high).
void MakeBody(Body &b, int frames = 5)
{
    b.splineSurface.ClearFrames();
    // Frame i takes heights[i % 5], so the pattern repeats when more than five frames are asked
    // for, while x goes on growing by 0.25 m a frame.
    const double heights[5] = {0.02, 0.06, 0.1, 0.05, 0.01};
    for (int i = 0; i < frames; ++i) {
        auto *f = new Frame(0);
        const double x = 0.25 * i, h = heights[i % 5];
        f->SetXPosition(x);
        for (int j = 0; j < 5; ++j) {
            // The angle runs from 0 to pi, top to bottom along the side with positive y. For frame
            // 1, h = 0.06: point 0 is at z = 0.03, point 2 at y = 0.03 and point 4 at z = -0.03.
            const double a = 3.14159265358979 * j / 4;
            f->AppendPoint(Vector3d(x, 0.5 * h * std::sin(a), 0.5 * h * std::cos(a)));
        }
        b.splineSurface.frames.append(f);
    }
    b.name = QStringLiteral("Fuselage");
    b.activeFrame = 1;
    // Comes last because a spline's knots depend on how many frames and points it has.
    b.SetKnots();
}

// A body of the project the host follows, as the editor edits it from the wing and plane module.
struct StoredBody
{
    // The body goes in before the host follows the project, and saved is set at the end, so a test
    // starts from a saved project. The pointer kept is the one InsertBody returns, not the one
    // passed in.
    explicit StoredBody(FakeHost &h) : host(h)
    {
        auto *b = new Body;
        MakeBody(*b);
        body = project.InsertBody(b);
        host.Follow(&project);
        host.saved = true;
    }
    // The project dies with this struct while the host lives on for the next test, so the host
    // must not keep its pointer. Declare a StoredBody before the dialog: the dialog is then
    // destroyed first.
    ~StoredBody() { host.project = nullptr; }
    FakeHost &host;
    Project project;
    Body *body = nullptr;
};

// Hands the event straight to the dialog's GL input handler, so no window has to be shown. button
// is the one that caused the event, buttons those still held: a drag's move has NoButton and
// LeftButton.
void SendMouse(GL3dBodyDlg &dlg, QEvent::Type type, const QPoint &p, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const QPointF pf(p);
    QMouseEvent e(type, pf, pf, button, buttons, mods);
    dlg.GLInput(nullptr, &e);
}

} // namespace

// Each test makes its own body and dialog but shares the host, the temporary folder and the
// dialog's static members. Tests of the logic use Prepared and Layout on a hidden dialog; those
// that need focus or a modal result go through execWith, and those that read pixels show the
// window. Modal dialogs block their caller, so their answers are arranged before the call that
// opens them.
class TestBodyEditorGL : public QObject
{
    Q_OBJECT

public:

private slots:
    // Runs before each test and data row. A factor of 1.0 makes the figures in the tables metres;
    // the tests in millimetres set 1000 before they build the dialog.
    void init()
    {
        host.lengthUnit = 3;
        host.mtoUnit = 1.0;
        host.saved = true;
    }
    void undoThroughTheEditor();
    void editsMarkTheProjectUnsaved();
    void framesInMillimetres();
    void importInInches();
    void exportThenImportGivesTheSameFrames();
    void refusedImportSaysWhy_data();
    void refusedImportSaysWhy();
    void geometryExportFormat_data();
    void geometryExportFormat();
    void closing_data();
    void closing();
    void settingsRoundTrip();
    void badSettings();
    void splitsAndResets();
    void zeroLengthBodyKeepsScales();
    void wheelZoom();
    void markerClickAndDrags();
    void insertBeyondTheLimitWarns();
    void commandsThroughTheirDialogs();
    void keys();
    void framebufferShowsTheViews();
    void scalesAndArcball();

private:
    FakeHost host;
    GL3dBodyDlg *Prepared(Body &body, GL3dBodyDlg &dlg)
    {
        dlg.resize(900, 700);
        dlg.InitDialog(&body);
        return &dlg;
    }
    // Lays the view out as a 900 x 600 widget without showing the dialog.
    void Layout(GL3dBodyDlg &dlg, int w = 900, int h = 600)
    {
        // A hidden widget gets no resize from the window system, so its client and view rectangles
        // are filled in by hand first; GLResize then works out the splits and scales from them.
        dlg.m_3dWidget.rCltRect = QRect(0, 0, w, h);
        dlg.m_3dWidget.GLViewRect = ThreeDWidget::viewRect(w, h);
        dlg.GLResize(&dlg.m_3dWidget, w, h);
    }
    QString TempFile(const QString &name, const QByteArray &content = QByteArray())
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(content);
        return path;
    }
    QTemporaryDir dir;
};

void TestBodyEditorGL::undoThroughTheEditor()
{
    Body body;
    MakeBody(body);
    GL3dBodyDlg dlg(nullptr, &host);
    Prepared(body, dlg);
    QVERIFY(!dlg.m_pUndo->isEnabled());
    // Three edits of frame 1's x.
    for (int k = 1; k <= 3; ++k) {
        // The new figure goes into the model and the slot then carries it to the body. The steps
        // are 0.26, 0.27 and 0.28, so each undo has its own value to return to.
        dlg.m_pFrameModel->setData(dlg.m_pFrameModel->index(1, 0), 0.25 + 0.01 * k);
        dlg.OnFrameCellChanged();
    }
    QCOMPARE(body.GetFrame(1)->position.x, 0.28);
    dlg.OnUndo();
    QCOMPARE(body.GetFrame(1)->position.x, 0.27);
    QCOMPARE(dlg.m_pFrameModel->index(1, 0).data().toDouble(), 0.27);
    dlg.OnUndo();
    dlg.OnUndo();
    QCOMPARE(body.GetFrame(1)->position.x, 0.25);
    QVERIFY(!dlg.m_pUndo->isEnabled());
    dlg.OnUndo();
    QCOMPARE(body.GetFrame(1)->position.x, 0.25);
    for (int k = 0; k < 3; ++k) dlg.OnRedo();
    QCOMPARE(body.GetFrame(1)->position.x, 0.28);
    QVERIFY(!dlg.m_pRedo->isEnabled());
    QVERIFY(dlg.m_pUndo->isEnabled());

    // A load empties the stack; a type change takes no snapshot but counts as a change.
    Body other;
    MakeBody(other);
    dlg.InitDialog(&other);
    QVERIFY(!dlg.m_pUndo->isEnabled());
    dlg.m_bChanged = false;
    host.saved = true;
    dlg.m_pFlatPanels->click();
    QCOMPARE(other.bodyType, int(Body::FlatPanels));
    QVERIFY(dlg.m_bChanged);
    QCOMPARE(dlg.m_Undo.Size(), 0);
    QVERIFY(!dlg.m_pXDegree->isEnabled());
    QVERIFY(host.saved);
}

void TestBodyEditorGL::editsMarkTheProjectUnsaved()
{
    // A body not yet in the project (a new one) changes nothing of the project.
    {
        Body loose;
        MakeBody(loose);
        GL3dBodyDlg dlg(nullptr, &host);
        Prepared(loose, dlg);
        // The slot takes the list's index, and the degree is one more: index 3 gives degree 4, the
        // highest that five frames allow.
        dlg.OnSelChangeXDegree(3);
        QCOMPARE(loose.splineSurface.uDegree, 4);
        QVERIFY(host.saved);
    }
    StoredBody stored(host);
    Body &body = *stored.body;
    GL3dBodyDlg dlg(nullptr, &host);
    Prepared(body, dlg);
    dlg.OnSelChangeXDegree(3);
    QCOMPARE(body.splineSurface.uDegree, 4);
    QVERIFY(!host.saved);
    // Set back before each edit, so that the next check cannot pass on the strength of the
    // previous one.
    host.saved = true;
    dlg.m_pFrameModel->setData(dlg.m_pFrameModel->index(0, 0), -0.1);
    dlg.OnFrameCellChanged();
    QVERIFY(!host.saved);
    host.saved = true;
    // Both counts are out of range, one far too big and one zero. The editor must bring them to at
    // least 1 each and keep 2 * nx * nh within 5000; with one hoop panel that leaves at most 2500
    // along x.
    dlg.m_pNXPanels->SetValue(1.0e9);
    dlg.m_pNHoopPanels->SetValue(0);
    dlg.OnNURBSPanels();
    QVERIFY(!host.saved);
    QVERIFY(body.nxPanels >= 1 && body.nhPanels >= 1);
    QVERIFY(2 * body.nxPanels * body.nhPanels <= 5000);
}

void TestBodyEditorGL::framesInMillimetres()
{
    host.lengthUnit = 0;
    host.mtoUnit = 1000.0;
    Body body;
    MakeBody(body);
    GL3dBodyDlg dlg(nullptr, &host);
    Prepared(body, dlg);
    QCOMPARE(dlg.m_pFrameDelegate->DisplayText(dlg.m_pFrameModel->index(1, 0)), QStringLiteral("250.000"));
    QCOMPARE(dlg.m_pFrameModel->headerData(0, Qt::Horizontal).toString(), QStringLiteral("x (mm)"));
    // 1000 mm puts frame 1 at x = 1.0 m, behind frame 2 at 0.5 m. Each point of the frame carries
    // its own x and has to move with it.
    dlg.m_pFrameModel->setData(dlg.m_pFrameModel->index(1, 0), 1000.0);
    dlg.OnFrameCellChanged();
    QCOMPARE(body.GetFrame(1)->position.x, 1.0);
    for (const Vector3d &p : body.GetFrame(1)->points) QCOMPARE(p.x, 1.0);
    // Not re-sorted: the editor will not close on a body that folds back on itself.
    QCOMPARE(body.GetFrame(2)->position.x, 0.5);
    auto box = answerNextMessageBox(QMessageBox::Ok, &dlg);
    dlg.OnOK();
    QVERIFY(box->seen);
    // The message counts frames from one, the code from zero: frame 3 here is index 2, which the
    // refused OK also makes the current frame.
    QCOMPARE(box->text, QStringLiteral("Frame 3 is not behind frame 2: the frames must stand from the nose to the tail"));
    QVERIFY(dlg.result() != QDialog::Accepted);
    QCOMPARE(body.activeFrame, 2);
    // Frame 2 is current after the refusal, so row 1 is picked again before its cell is edited.
    // 400 mm lies between the neighbours at 0 and 500 mm, and FrameOutOfOrder answers -1 when the
    // order is good.
    dlg.OnFrameItemClicked(dlg.m_pFrameModel->index(1, 0));
    dlg.m_pFrameModel->setData(dlg.m_pFrameModel->index(1, 0), 400.0);
    dlg.OnFrameCellChanged();
    QCOMPARE(body.FrameOutOfOrder(), -1);
    dlg.OnOK();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestBodyEditorGL::importInInches()
{
    Body body;
    MakeBody(body);
    // The three lists run side by side, one entry per mass. The file names no masses, so the
    // import has to leave this one in place.
    body.pointMasses.append(0.1);
    body.pointMassPositions.append(Vector3d());
    body.pointMassTags.append(QStringLiteral("servo"));
    GL3dBodyDlg dlg(nullptr, &host);
    Prepared(body, dlg);
    dlg.OnSelChangeXDegree(2); // an undo state the import must drop
    QString frames;
    // Three frames at 0, 1 and 2 m, written in inches: 1 m is 39.37007874015748 in. Seventeen
    // significant digits carry a double through text without loss, so the comparisons below can
    // expect 1.0.
    for (int i = 0; i < 3; ++i) {
        frames += QStringLiteral("FRAME\n");
        for (int j = 0; j < 3; ++j)
            frames += QStringLiteral("%1 %2 %3\n")
                          .arg(39.37007874015748 * i, 0, 'g', 17)
                          .arg(j ? 39.37007874015748 : 0.0, 0, 'g', 17)
                          .arg(-j);
    }
    const QString path = TempFile(QStringLiteral("in.txt"), ("Imported\nBODYTYPE\n1\n" + frames).toUtf8());
    // Takes the place of the file dialog. The hook is static and outlives this test, so the lambda
    // holds its own copy of the path.
    GL3dBodyDlg::s_AskOpenFile = [path](const QString &, const QString &, const QString &) { return path; };
    onNextModal([](QWidget *w) {
        auto *units = qobject_cast<QDialog *>(w);
        QVERIFY(units);
        const auto boxes = units->findChildren<QComboBox *>();
        QVERIFY(!boxes.isEmpty());
        // Entry 4 is inches. setCurrentIndex emits no activated signal, so OnSelChanged is called
        // as well, and the choice is read whichever signal the dialog listens to.
        boxes.first()->setCurrentIndex(4);
        if (auto *u = qobject_cast<UnitsDlg *>(units)) u->OnSelChanged();
        units->accept();
    });
    dlg.OnImportBodyDef();
    QCOMPARE(body.FrameCount(), 3);
    QCOMPARE(body.GetFrame(1)->position.x, 1.0);
    QCOMPARE(body.GetFrame(2)->points[1].y, 1.0);
    QCOMPARE(body.name, QStringLiteral("Imported"));
    QCOMPARE(body.pointMasses.size(), 1);
    QVERIFY(!dlg.m_pUndo->isEnabled());
    QCOMPARE(dlg.m_pFrameModel->rowCount(), 3);
    QCOMPARE(GL3dBodyDlg::s_LastDirectory, dir.path());
}

void TestBodyEditorGL::exportThenImportGivesTheSameFrames()
{
    Body body;
    MakeBody(body);
    GL3dBodyDlg dlg(nullptr, &host);
    Prepared(body, dlg);
    const QString path = dir.filePath(QStringLiteral("def.txt"));
    GL3dBodyDlg::s_AskSaveFile = [path](const QString &, const QString &, const QString &) { return path; };
    GL3dBodyDlg::s_AskOpenFile = GL3dBodyDlg::s_AskSaveFile;
    dlg.OnExportBodyDef();
    Body copy;
    MakeBody(copy, 2);
    dlg.InitDialog(&copy);
    onNextModal([](QWidget *w) {
        // Entry 3 is the unit the file was written in: the host's lengthUnit is 3, with a factor
        // of 1.0.
        qobject_cast<QDialog *>(w)->findChildren<QComboBox *>().first()->setCurrentIndex(3);
        if (auto *u = qobject_cast<UnitsDlg *>(w)) u->OnSelChanged();
        qobject_cast<QDialog *>(w)->accept();
    });
    dlg.OnImportBodyDef();
    QCOMPARE(copy.FrameCount(), body.FrameCount());
    for (int i = 0; i < body.FrameCount(); ++i) {
        QCOMPARE(copy.GetFrame(i)->position.x, body.GetFrame(i)->position.x);
        QCOMPARE(copy.GetFrame(i)->points.size(), body.GetFrame(i)->points.size());
        for (int j = 0; j < body.GetFrame(i)->points.size(); ++j) {
            const Vector3d a = copy.GetFrame(i)->points[j], b = body.GetFrame(i)->points[j];
            // An absolute tolerance, as the file holds decimal text and the sine of a rounded pi
            // leaves the last point a tiny y instead of 0, where QCOMPARE's relative test is too
            // strict.
            QVERIFY2(std::abs(a.y - b.y) < 1e-7 && std::abs(a.z - b.z) < 1e-7, qPrintable(QString::number(j)));
        }
    }
}

void TestBodyEditorGL::refusedImportSaysWhy_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe\x00garbage\x7f", 14);
    QTest::newRow("unequal frames") << QByteArray("B\nFRAME\n0 0 0\n0 1 1\nFRAME\n1 0 0\n");
    QTest::newRow("nan") << QByteArray("B\nFRAME\nnan nan nan\n");
}

void TestBodyEditorGL::refusedImportSaysWhy()
{
    QFETCH(QByteArray, content);
    Body body;
    MakeBody(body);
    GL3dBodyDlg dlg(nullptr, &host);
    Prepared(body, dlg);
    const QString path = TempFile(QStringLiteral("bad.txt"), content);
    GL3dBodyDlg::s_AskOpenFile = [path](const QString &, const QString &, const QString &) { return path; };
    // Accepts the units dialog as it stands. The handler set up after it is for the warning and
    // does nothing with a window that is not a message box.
    onNextModal([](QWidget *w) { qobject_cast<QDialog *>(w)->accept(); });
    std::shared_ptr<MessageBoxAnswer> answer;
    QTimer::singleShot(0, [&] {}); // keep the order: units dialog first, then the box
    bool boxSeen = false;
    onNextModal(
        [&](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                boxSeen = true;
                QCOMPARE(box->windowTitle(), QStringLiteral("Warning"));
                QVERIFY(!box->text().isEmpty());
                box->accept();
            }
        },
        nullptr, 3000);
    dlg.OnImportBodyDef();
    // An import the reader takes (a one-frame "nan" file may be refused or read) must leave
    // finite frames; one it refuses leaves the body as it was with a message.
    if (body.FrameCount() == 5) {
        // Five frames mean the body is still the one MakeBody built, so the import was refused and
        // must have said why.
        QVERIFY(boxSeen);
        QCOMPARE(body.GetFrame(1)->position.x, 0.25);
    }
    for (const Frame *f : body.splineSurface.frames)
        for (const Vector3d &p : f->points) QVERIFY(std::isfinite(p.y) && std::isfinite(p.z));
}

void TestBodyEditorGL::geometryExportFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("csv");
    QTest::newRow(".csv") << "g.csv" << true;
    // The suffix is matched with its case, so .CSV gets the plain text form, as .txt does.
    QTest::newRow(".CSV") << "G.CSV" << false;
    QTest::newRow(".txt") << "g.txt" << false;
}

void TestBodyEditorGL::geometryExportFormat()
{
    QFETCH(QString, name);
    QFETCH(bool, csv);
    Body body;
    MakeBody(body);
    GL3dBodyDlg dlg(nullptr, &host);
    Prepared(body, dlg);
    const QString path = dir.filePath(name);
    GL3dBodyDlg::s_AskSaveFile = [path](const QString &, const QString &, const QString &) { return path; };
    dlg.OnExportBodyGeom();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QCOMPARE(text.contains(QStringLiteral(", ")), csv);
    if (!csv) return;
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) QSKIP("no python3 for the stock CSV reader");
    QProcess p;
    // Counts the rows of three numeric cells as Python's csv module reads them. One dot, one minus
    // and one e are stripped before isdigit, so -0.25 becomes 025 and passes, while titles and
    // headings do not.
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import csv,sys\nrows=[r for r in csv.reader(open(sys.argv[1]))]\n"
                                    "pts=[r for r in rows if len(r)==3 and all(c.strip().replace('.','',1)"
                                    ".replace('-','',1).replace('e','',1).isdigit() for c in r)]\n"
                                    "print(len(pts))"),
                     path});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed().toInt(),
             GL3dBodyDlg::s_NXPoints * GL3dBodyDlg::s_NHoopPoints);

    // A file that cannot be opened says so.
    GL3dBodyDlg::s_AskSaveFile = [this](const QString &, const QString &, const QString &) {
        return dir.filePath(QStringLiteral("missing/folder/g.csv"));
    };
    auto answer = answerNextMessageBox(QMessageBox::Ok);
    dlg.OnExportBodyGeom();
    QVERIFY(answer->seen);
    QCOMPARE(answer->title, QStringLiteral("Warning"));
}

void TestBodyEditorGL::closing_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result"); // -1 still open
    QTest::newRow("no edit") << false << 0 << int(QDialog::Rejected);
    QTest::newRow("Cancel keeps it open") << true << int(QMessageBox::Cancel) << -1;
    QTest::newRow("No") << true << int(QMessageBox::No) << int(QDialog::Rejected);
    QTest::newRow("Yes saves") << true << int(QMessageBox::Yes) << int(QDialog::Accepted);
}

void TestBodyEditorGL::closing()
{
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QFETCH(int, result);
    Body body;
    MakeBody(body);
    GL3dBodyDlg dlg(nullptr, &host);
    bool leftOpen = false;
    QString asked;
    const int code = execWith(
        dlg,
        [&] {
            dlg.InitDialog(&body);
            // Index 0 is degree 1, and setting it counts as an edit. The texts typed below do not:
            // the row without an edit closes unasked.
            if (edited) dlg.OnSelChangeXDegree(0);
            dlg.m_pBodyName->setText(QStringLiteral("Typed name"));
            dlg.m_pDescription->setPlainText(QStringLiteral("Typed description"));
            std::shared_ptr<MessageBoxAnswer> a;
            if (edited) a = answerNextMessageBox(QMessageBox::StandardButton(answer), &dlg);
            dlg.reject();
            if (a) asked = a->text; // the box ran inside reject
            // Still open: let the helper close it without asking again.
            if (dlg.isVisible()) {
                QVERIFY(dlg.m_pBody == &body);
                dlg.m_bChanged = false;
            }
        },
        &leftOpen);
    if (edited) QCOMPARE(asked, QStringLiteral("Save the Body ?"));
    if (result < 0) {
        QVERIFY(leftOpen);
        // Cancel keeps the dialog open, yet the typed name has already been read into the body.
        QCOMPARE(body.name, QStringLiteral("Typed name"));
        return;
    }
    QVERIFY(!leftOpen);
    QCOMPARE(code, result);
    if (answer == QMessageBox::Yes) {
        QCOMPARE(body.name, QStringLiteral("Typed name"));
        QCOMPARE(body.description, QStringLiteral("Typed description"));
    }
}

void TestBodyEditorGL::settingsRoundTrip()
{
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    {
        GL3dBodyDlg dlg(nullptr, &host);
        dlg.m_pGridDlg->grids[1].shown = true;
        dlg.m_pGridDlg->grids[2].unit = 0.004;
        dlg.m_pGridDlg->grids[3].color = QColor(1, 2, 3);
        dlg.m_pGridDlg->showScales = true;
        GL3dBodyDlg::s_WindowSize = QSize(1000, 800);
        // The QSettings object writes the file when it goes out of scope, so each save and load
        // has a block of its own and the file is complete before it is read.
        QSettings s(path, QSettings::IniFormat);
        dlg.SaveSettings(&s);
    }
    // Spoiled on purpose: the size is static and would otherwise still be right without a load.
    GL3dBodyDlg::s_WindowSize = QSize(1, 1);
    GL3dBodyDlg dlg(nullptr, &host);
    {
        QSettings s(path, QSettings::IniFormat);
        dlg.LoadSettings(&s);
    }
    QVERIFY(dlg.m_pGridDlg->grids[1].shown);
    QCOMPARE(dlg.m_pGridDlg->grids[2].unit, 0.004);
    QCOMPARE(dlg.m_pGridDlg->grids[3].color, QColor(1, 2, 3));
    QVERIFY(dlg.m_pGridDlg->showScales);
    QCOMPARE(GL3dBodyDlg::s_WindowSize, QSize(1000, 800));
    // Written again, the file is the same.
    const QString again = dir.filePath(QStringLiteral("s2.ini"));
    {
        QSettings s(again, QSettings::IniFormat);
        dlg.SaveSettings(&s);
    }
    QFile a(path), b(again);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) QSKIP("no python3 for configparser");
    QProcess p;
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import configparser,sys\nc=configparser.ConfigParser()\nc.read(sys.argv[1])\n"
                                    "print(c['GL3dBody']['Unit2'], c['GL3dBody']['MinGrid'])"),
                     path});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("0.004 true"));
}

void TestBodyEditorGL::badSettings()
{
    // Each grid value here is unusable: a zero, a negative and a NaN spacing, a negative width, a
    // style out of range, an unknown colour. Loading must leave a usable value in place of each.
    // The window position is valid, in the notation Qt writes for a QPoint, and is taken.
    const QString path = TempFile(QStringLiteral("bad.ini"),
                                  "[GL3dBody]\nUnit=0\nMinorUnit=-1\nUnit2=nan\nWidth=-3\nStyle=99\n"
                                  "Color=notacolour\nBodyWindowPos=@Point(5 6)\n");
    GL3dBodyDlg dlg(nullptr, &host);
    QSettings s(path, QSettings::IniFormat);
    dlg.LoadSettings(&s);
    const BodyGridDlg::Grid *g = dlg.m_pGridDlg->grids;
    QCOMPARE(g[0].unit, 0.2);
    QCOMPARE(g[1].unit, 0.05);
    QCOMPARE(g[2].unit, 0.01);
    QCOMPARE(g[0].width, 1);
    QCOMPARE(g[0].style, 1);
    QCOMPARE(g[0].color, QColor(150, 150, 150));
    // The file gives no window size, so it becomes 900 x 700, whatever an earlier test left in the
    // static.
    QCOMPARE(GL3dBodyDlg::s_WindowSize, QSize(900, 700));
    QCOMPARE(GL3dBodyDlg::s_WindowPos, QPoint(5, 6));
}

void TestBodyEditorGL::splitsAndResets()
{
    Body body;
    MakeBody(body);
    GL3dBodyDlg dlg(nullptr, &host);
    Prepared(body, dlg);
    Layout(dlg);
    QCOMPARE(dlg.m_VerticalSplit, 1.0 / 3.0);
    QVERIFY(std::abs(dlg.m_HorizontalSplit - 2.0 / 9.0) < 1e-12);
    // The body fills 70 % of the body view's width, centred.
    const double left = dlg.m_3dWidget.GLViewRect.left, vs = dlg.m_VerticalSplit;
    // The body runs from x = 0 to 1 m, so its ends on the view are at offset + scale * 0 and
    // offset + scale * 1.
    const double x0 = dlg.m_BodyScaledOffset.x + dlg.m_BodyScale * 0.0;
    const double x1 = dlg.m_BodyScaledOffset.x + dlg.m_BodyScale * 1.0;
    QVERIFY(std::abs((x1 - x0) - 0.7 * (vs - left)) < 1e-12);
    QVERIFY(std::abs((x0 + x1) / 2 - (left + vs) / 2) < 1e-12);
    // The largest frame (0.1 m) is half the frame view's height (view units: 0.5).
    QVERIFY(std::abs(dlg.m_FrameScale * 0.1 - 0.5) < 1e-12);
    QCOMPARE(dlg.m_BodyScale / dlg.m_BodyRefScale, 1.0);
    // With the split at 1/3 this is 0.75 * 4/3 / 1.0 = 1.0, where the divisor is the body's length
    // in metres.
    QCOMPARE(dlg.m_3DScale, double(float(0.75 * (1 + vs) / 1.0)));
    // The regions: body view above the 3-D view on the left, frame view on the right.
    QCOMPARE(dlg.RegionAt(QPoint(100, 50)), GL3dBodyDlg::BodyView);
    QCOMPARE(dlg.RegionAt(QPoint(100, 400)), GL3dBodyDlg::View3D);
    QCOMPARE(dlg.RegionAt(QPoint(800, 300)), GL3dBodyDlg::FrameView);
}

void TestBodyEditorGL::zeroLengthBodyKeepsScales()
{
    Body body;
    MakeBody(body, 1);
    // One frame gives a length of zero, and flat points give a height of zero. The scales are
    // fitted to both, so a plain division would give infinity.
    for (Vector3d &p : body.GetFrame(0)->points) p.z = 0.0;
    GL3dBodyDlg dlg(nullptr, &host);
    Prepared(body, dlg);
    // MakeBody sets the current frame to 1, which does not exist in a body of one frame.
    body.activeFrame = 0;
    Layout(dlg);
    QVERIFY(std::isfinite(dlg.m_BodyScale) && dlg.m_BodyScale > 0);
    QVERIFY(std::isfinite(dlg.m_FrameScale) && dlg.m_FrameScale > 0);
    QVERIFY(std::isfinite(dlg.m_3DScale) && dlg.m_3DScale > 0);
    QVERIFY(std::isfinite(dlg.m_BodyScaledOffset.x));
}

void TestBodyEditorGL::wheelZoom()
{
    Body body;
    MakeBody(body);
    GL3dBodyDlg dlg(nullptr, &host);
    Prepared(body, dlg);
    Layout(dlg);
    auto wheel = [&](const QPoint &p, int delta) {
        const QPointF pf(p);
        // 120 is one notch of a usual wheel. It goes in as the angle delta; the pixel delta stays
        // empty.
        QWheelEvent e(pf, pf, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        dlg.GLInput(nullptr, &e);
    };
    const double body0 = dlg.m_BodyScale, s3d = dlg.m_3DScale, frame0 = dlg.m_FrameScale;
    wheel(QPoint(100, 50), -120);
    QCOMPARE(dlg.m_BodyScale, body0 * 1.06);
    wheel(QPoint(100, 400), -120);
    // The 3-D view multiplies by 1.06 held as a float, which is 1.059999942779541 as a double; the
    // other two views use the double 1.06. A notch of -120 multiplies the scale, one of +120
    // divides it.
    QCOMPARE(dlg.m_3DScale, s3d * 1.059999942779541);
    wheel(QPoint(800, 300), 120);
    QCOMPARE(dlg.m_FrameScale, frame0 / 1.06);
    QCOMPARE(dlg.m_FrameCenter.x, dlg.m_FrameOffset.x);
}

void TestBodyEditorGL::markerClickAndDrags()
{
    StoredBody stored(host);
    Body &body = *stored.body;
    GL3dBodyDlg dlg(nullptr, &host);
    Prepared(body, dlg);
    Layout(dlg);
    // Frame 3's marker in the body view.
    const Frame *f3 = body.GetFrame(3);
    // The marker stands midway between the frame's first and last points, here (0.025 - 0.025) / 2
    // = 0. A body point maps to the view as offset + scale * coordinate, and GLToClient turns that
    // into pixels.
    const double mid = (f3->points.first().z + f3->points.last().z) / 2;
    const QPoint marker = dlg.m_3dWidget.GLToClient(dlg.m_BodyScaledOffset.x + dlg.m_BodyScale * f3->position.x,
                                                    dlg.m_BodyScaledOffset.y + dlg.m_BodyScale * mid);
    QCOMPARE(dlg.RegionAt(marker), GL3dBodyDlg::BodyView);
    SendMouse(dlg, QEvent::MouseButtonPress, marker, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(body.activeFrame, 3);
    QCOMPARE(dlg.m_pFrame, body.GetFrame(3));
    // The press itself takes the undo snapshot, before the drag moves anything, so an undo can
    // return to the position held before the drag.
    QCOMPARE(dlg.m_Undo.Size(), 1);
    QCOMPARE(dlg.m_pFrameTable->selectionModel()->selectedRows().value(0).row(), 3);
    // Dragging moves it along x; releasing rewrites its row.
    const QPoint to = marker + QPoint(20, 0);
    SendMouse(dlg, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(dlg, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QVERIFY(body.GetFrame(3)->position.x > 0.75);
    QCOMPARE(dlg.m_pFrameModel->index(3, 0).data().toDouble(), body.GetFrame(3)->position.x);
    QVERIFY(!host.saved);

    // A point of frame 3 dragged left of the axis stops on it.
    const Vector3d p1 = body.GetFrame(3)->points[1];
    // The frame view draws y across and z up. p1 is a copy, so it still holds the old position
    // when the undo is checked.
    const QPoint point = dlg.m_3dWidget.GLToClient(dlg.m_FrameScaledOffset.x + dlg.m_FrameScale * p1.y,
                                                   dlg.m_FrameScaledOffset.y + dlg.m_FrameScale * p1.z);
    QCOMPARE(dlg.RegionAt(point), GL3dBodyDlg::FrameView);
    SendMouse(dlg, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(body.GetFrame(3)->selectedPoint, 1);
    // 0.05 view units left of the axis at z = 0: y would turn negative and is held at 0, while z
    // follows the mouse to within a pixel or so.
    const QPoint left = dlg.m_3dWidget.GLToClient(dlg.m_FrameScaledOffset.x - 0.05, dlg.m_FrameScaledOffset.y);
    SendMouse(dlg, QEvent::MouseMove, left, Qt::NoButton, Qt::LeftButton);
    SendMouse(dlg, QEvent::MouseButtonRelease, left, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(body.GetFrame(3)->points[1].y, 0.0);
    QVERIFY(std::abs(body.GetFrame(3)->points[1].z) < 0.01);
    // Undo takes the point back.
    dlg.OnUndo();
    QCOMPARE(body.GetFrame(3)->points[1].y, p1.y);

    // Shift+click right of the axis adds a point to every frame; left of it nothing.
    const int n = body.SideLineCount();
    const QPoint right = dlg.m_3dWidget.GLToClient(dlg.m_FrameScaledOffset.x + 0.05, dlg.m_FrameScaledOffset.y);
    SendMouse(dlg, QEvent::MouseButtonPress, right, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    SendMouse(dlg, QEvent::MouseButtonRelease, right, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(body.SideLineCount(), n + 1);
    // The point goes into all frames at once because the frames of a body must keep equal point
    // counts.
    for (const Frame *f : body.splineSurface.frames) QCOMPARE(f->points.size(), n + 1);
    QCOMPARE(dlg.m_pPointModel->rowCount(), n + 1);
    SendMouse(dlg, QEvent::MouseButtonPress, left, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    SendMouse(dlg, QEvent::MouseButtonRelease, left, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(body.SideLineCount(), n + 1);
}

void TestBodyEditorGL::insertBeyondTheLimitWarns()
{
    Body body;
    MakeBody(body, Body::MaxFrames);
    GL3dBodyDlg dlg(nullptr, &host);
    Prepared(body, dlg);
    Layout(dlg);
    const QPoint p = dlg.m_3dWidget.GLToClient(dlg.m_BodyScaledOffset.x + dlg.m_BodyScale * 0.3,
                                               dlg.m_BodyScaledOffset.y);
    auto answer = answerNextMessageBox(QMessageBox::Ok);
    SendMouse(dlg, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(answer->seen);
    QCOMPARE(answer->title, QStringLiteral("Warning"));
    QCOMPARE(body.FrameCount(), int(Body::MaxFrames));
    QCOMPARE(dlg.m_pFrameModel->rowCount(), int(Body::MaxFrames));
}

void TestBodyEditorGL::commandsThroughTheirDialogs()
{
    host.lengthUnit = 0;
    host.mtoUnit = 1000.0;
    StoredBody stored(host);
    Body &body = *stored.body;
    body.volumeMass = 0.3;
    GL3dBodyDlg dlg(nullptr, &host);
    Prepared(body, dlg);
    Layout(dlg);

    // F12, then Cancel: the volume mass stays.
    onNextModal([](QWidget *w) {
        if (auto *d = qobject_cast<QDialog *>(w)) {
            if (auto *f = d->findChild<FloatEdit *>()) f->SetValue(9.0);
            d->reject();
        }
    });
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    dlg.keyPressEvent(&f12);
    QCOMPARE(body.volumeMass, 0.3);

    // Scaling asked for from the frame view scales that frame only.
    dlg.m_ContextPoint = QPoint(800, 300);
    body.activeFrame = 2;
    const double x2 = body.GetFrame(2)->position.x, y2 = body.GetFrame(2)->points[2].y;
    onNextModal([](QWidget *w) {
        auto *d = qobject_cast<BodyScaleDlg *>(w);
        QVERIFY(d);
        QVERIFY(d->frameOnly);
        QCOMPARE(d->frameIndex, 2);
        // The fields are found by their place among the dialog's children, in the order they were
        // created. A field added before this one would shift the index; the same holds for the
        // translation below.
        d->findChildren<FloatEdit *>().at(2)->SetValue(2.0); // Y Scale
        d->OnOK();
    });
    dlg.OnScaleBody();
    QCOMPARE(body.GetFrame(2)->points[2].y, 2 * y2);
    QCOMPARE(body.GetFrame(2)->position.x, x2);
    // Frame 1 keeps its widest y of 0.06 / 2, so the scaling did not reach it.
    QCOMPARE(body.GetFrame(1)->points[2].y, 0.03);
    QVERIFY(!host.saved);

    // A translation of 10 mm moves the body by 0.01 m in x; undo takes it back.
    onNextModal([](QWidget *w) {
        auto *d = qobject_cast<BodyTransDlg *>(w);
        QVERIFY(d);
        d->findChildren<FloatEdit *>().at(1)->SetValue(10.0); // X Translation
        d->OnOK();
    });
    dlg.OnTranslateBody();
    QCOMPARE(body.GetFrame(0)->position.x, 0.01);
    QCOMPARE(dlg.m_pFrameModel->index(0, 0).data().toDouble(), 10.0);
    dlg.OnUndo();
    QCOMPARE(body.GetFrame(0)->position.x, 0.0);
    dlg.OnUndo();
    QCOMPARE(body.GetFrame(2)->points[2].y, y2);
}

void TestBodyEditorGL::keys()
{
    Body body;
    MakeBody(body);
    GL3dBodyDlg dlg(nullptr, &host);
    bool leftOpen = false;
    const int code = execWith(
        dlg,
        [&] {
            // A failed check must not leave a question box behind.
            struct Clear
            {
                GL3dBodyDlg &d;
                ~Clear() { d.m_bChanged = false; }
            } clear{dlg};
            dlg.activateWindow();
            // Qt gives keyboard focus within the active window, and the hasFocus check below
            // depends on it.
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            dlg.InitDialog(&body);
            // Degrees the body's frames allow (a degree is at most the frame count less one).
            dlg.OnSelChangeXDegree(1);
            // Index 1 then 2 gives degree 2 then 3, so Ctrl+Z must return to 2 and Ctrl+Y to 3.
            dlg.OnSelChangeXDegree(2);
            QKeyEvent z(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
            dlg.keyPressEvent(&z);
            QCOMPARE(body.splineSurface.uDegree, 2);
            QKeyEvent y(QEvent::KeyPress, Qt::Key_Y, Qt::ControlModifier);
            dlg.keyPressEvent(&y);
            QCOMPARE(body.splineSurface.uDegree, 3);
            // Z without Ctrl is passed on.
            QKeyEvent plain(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
            dlg.keyPressEvent(&plain);
            // A QKeyEvent starts out accepted, so finding it not accepted shows that the editor
            // ignored it.
            QVERIFY(!plain.isAccepted());
            dlg.m_pDescription->setFocus();
            QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            dlg.keyPressEvent(&ret);
            // The first Return only moves the focus to OK; the second, sent as a fresh event,
            // closes the dialog as accepted.
            QVERIFY(dlg.isVisible());
            QVERIFY(dlg.m_pOK->hasFocus());
            QKeyEvent ret2(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            dlg.keyPressEvent(&ret2);
        },
        &leftOpen);
    QVERIFY(!leftOpen);
    QCOMPARE(code, int(QDialog::Accepted));
}

void TestBodyEditorGL::framebufferShowsTheViews()
{
    Body body;
    MakeBody(body);
    body.bodyType = Body::FlatPanels;
    GL3dBodyDlg dlg(nullptr, &host);
    dlg.resize(1200, 900);
    dlg.InitDialog(&body);
    dlg.show();
    // The pixels are worth reading only once the window is exposed; the short wait after it lets
    // pending resize and paint events run.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTest::qWait(50);
    QImage image = dlg.m_3dWidget.grabFramebuffer();
    QVERIFY(!image.isNull());
    const QString out = QDir::currentPath() + QStringLiteral("/body_editor_views.png");
    image.save(out);
    // The vertical region line, in the text colour (white without a host's colour).
    const QPoint top = dlg.m_3dWidget.GLToClient(dlg.m_VerticalSplit, dlg.m_Top * 0.5);
    // Client positions are in logical pixels, the grabbed image in device pixels. At a ratio of 2,
    // client point (100, 50) is image pixel (200, 100).
    const qreal dpr = image.devicePixelRatio();
    auto pixel = [&](const QPoint &p) { return image.pixelColor(int(p.x() * dpr), int(p.y() * dpr)); };
    QVERIFY2(pixel(top).lightness() > 200, qPrintable(pixel(top).name()));
    // The current frame in blue somewhere in the 3-D view.
    bool blue = false;
    // Stops at the first pixel of strong blue with little red or green. One is enough, as the
    // place of the frame on the screen depends on the view's rotation and scale.
    for (int y = dlg.m_3DRect.top(); y < dlg.m_3DRect.bottom() && !blue; y += 1)
        for (int x = dlg.m_3DRect.left(); x < dlg.m_3DRect.right() && !blue; x += 1) {
            const QColor c = pixel(QPoint(x, y));
            blue = c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    QVERIFY(blue);
    auto countLit = [&](const QImage &img) {
        int lit = 0;
        // The two-pixel margin keeps the region lines at the edges out of the count. Lit means a
        // lightness above 30, which leaves out a dark background.
        for (int y = dlg.m_3DRect.top() + 2; y < dlg.m_3DRect.bottom() - 2; ++y)
            for (int x = dlg.m_3DRect.left() + 2; x < dlg.m_3DRect.right() - 2; ++x) {
                const QColor c = img.pixelColor(int(x * dpr), int(y * dpr));
                if (c.lightness() > 30) ++lit;
            }
        return lit;
    };
    const int full = countLit(image);
    // setValue signals the change as moving the slider would. Clipping at 0 hides part of the
    // body, so fewer pixels stay lit than in the first grab.
    dlg.m_pClipPlane->setValue(0);
    QCOMPARE(dlg.m_ClipPosition, 0.0);
    QImage cut = dlg.m_3dWidget.grabFramebuffer();
    cut.save(QDir::currentPath() + QStringLiteral("/body_editor_clip0.png"));
    const int clipped = countLit(cut);
    QVERIFY2(clipped < full, qPrintable(QStringLiteral("%1 %2").arg(clipped).arg(full)));
    dlg.hide();
}

void TestBodyEditorGL::scalesAndArcball()
{
    Body body;
    MakeBody(body);
    GL3dBodyDlg dlg(nullptr, &host);
    dlg.resize(1200, 900);
    dlg.InitDialog(&body);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTest::qWait(50);
    const qreal dpr = dlg.m_3dWidget.devicePixelRatio();
    // Pixels that differ between two frames inside a client rectangle.
    auto changed = [&](const QImage &a, const QImage &b, const QRect &r) {
        int n = 0;
        for (int y = r.top(); y < r.bottom(); ++y)
            for (int x = r.left(); x < r.right(); ++x)
                if (a.pixel(int(x * dpr), int(y * dpr)) != b.pixel(int(x * dpr), int(y * dpr))) ++n;
        return n;
    };
    const QImage plain = dlg.m_3dWidget.grabFramebuffer();

    // Ticks hang below the body view's origin, one grid spacing apart, with their values.
    dlg.m_pGridDlg->showScales = true;
    // Writing the grid field directly tells the dialog nothing, so the flag that has the 2-D body
    // view rebuilt is raised here too.
    dlg.m_bResetglBody2D = true;
    const QImage scaled = dlg.m_3dWidget.grabFramebuffer();
    scaled.save(QDir::currentPath() + QStringLiteral("/body_editor_scales.png"));
    const Vector3d o = dlg.m_BodyScaledOffset;
    const double step = dlg.m_BodyScale * dlg.m_pGridDlg->Spacing(0);
    const QPoint tick = dlg.m_3dWidget.GLToClient(o.x + step, o.y - 0.01);
    QVERIFY(changed(plain, scaled, QRect(tick - QPoint(2, 2), QSize(5, 5))) > 0);
    QVERIFY(changed(plain, scaled, dlg.m_BodyRect) > 20);
    QVERIFY(changed(plain, scaled, dlg.m_FrameRect) > 20);
    // An absurd spacing draws nothing and does not hang.
    dlg.m_pGridDlg->grids[0].unit = 1e-9;
    // At 1e-9 m a body of 1 m would need a thousand million ticks. The view must then match the
    // one without scales, pixel for pixel.
    QCOMPARE(changed(plain, dlg.m_3dWidget.grabFramebuffer(), dlg.m_BodyRect), 0);
    dlg.m_pGridDlg->showScales = false;

    // Holding Control shows the arcball sphere over the 3-D view; releasing it hides it.
    QTest::keyPress(&dlg.m_3dWidget, Qt::Key_Control);
    const QImage ball = dlg.m_3dWidget.grabFramebuffer();
    ball.save(QDir::currentPath() + QStringLiteral("/body_editor_arcball.png"));
    int sphere = 0;
    for (int y = dlg.m_3DRect.top(); y < dlg.m_3DRect.bottom(); ++y)
        for (int x = dlg.m_3DRect.left(); x < dlg.m_3DRect.right(); ++x) {
            const QColor c = ball.pixelColor(int(x * dpr), int(y * dpr));
            // The sphere's colour is about (77, 77, 128); the margin of 5 on each channel allows
            // for rounding.
            if (std::abs(c.red() - 77) < 6 && std::abs(c.green() - 77) < 6 && std::abs(c.blue() - 128) < 6) ++sphere;
        }
    QVERIFY2(sphere > 50, qPrintable(QString::number(sphere)));
    QTest::keyRelease(&dlg.m_3dWidget, Qt::Key_Control);
    // Equal to the first picture over the whole 3-D view, so the key left neither the sphere nor a
    // turned body behind.
    QCOMPARE(changed(plain, dlg.m_3dWidget.grabFramebuffer(), dlg.m_3DRect), 0);
    dlg.hide();
}

// Supplies a main with a QApplication, which the widgets need. The .moc include below brings in
// the code moc writes for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestBodyEditorGL)
#include "test_gl_BodyEditor.moc"

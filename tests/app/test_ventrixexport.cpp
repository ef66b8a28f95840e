// The wing and plane files in the real window, answered through its own file dialogs: point,
// polar, AVL and body exports, the polar import back and the body import in inches with its
// editor accepted and cancelled, and the X3D debugging key.

#include "ModalDriver.h"
#include "WalkHelpers.h"
#include "VentrixBoxes.h"

#include "app/MainFrame.h"
#include "foil/Foil.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "project/ProjectFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cmath>

namespace {

// A file that can't be opened gives an empty string, not an error, so a test that checks for
// absent text also checks that something else is present.
QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

// Sets the names, type and method and leaves the rest at the defaults of WPolar. The caller owns
// the result until it goes into a project's list. The VLM method is replaced by Panels for the
// polars that initTestCase writes.
WPolar *makePolar(const QString &ufo, const QString &name, WPolarType type)
{
    auto *p = new WPolar;
    p->ufoName = ufo;
    p->polarName = name;
    p->polarType = type;
    p->analysisMethod = WPolar::VLM;
    return p;
}

} // namespace

// Drives one main window through its export and import actions, with a ModalDriver answering the
// dialogs each action opens, and then reads the files or the project to judge the result. Qt Test
// runs the slots in the order they are declared, and they share the window, the project and the
// files in m_dir. That order matters: polarOfNoObject edits the file polarRoundTrip wrote, and the
// numbers expected for imported polars count the earlier imports. A slot that needs a certain
// object or polar chooses it again at its start.
class TestVentrixExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsDir;
    // Holds the project file and what the tests export. It lasts for the whole run, so a slot can
    // read back a file written by an earlier one.
    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;

    // Usable once initTestCase has set m_frame, like project() below.
    QVentrix *module() const { return m_frame->pVentrix; }
    Project &project() const { return *m_frame->GetProject(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    void choose(QComboBox *box, const QString &text) { chooseEntry(m_frame, box, text); }

    // A point of the current wing and polar with one Cp per panel of the mesh just built.
    void addPanelPoint(WPolarType polarType)
    {
        // Works on the current selection, so the caller must have chosen the wing and the polar,
        // and the panel mesh must be built. A failed check here returns from this helper alone;
        // the calling slot goes on, already marked as failed.
        Wing *wing = module()->selection().wing();
        WPolar *polar = module()->selection().wpolar();
        QVERIFY(wing && polar && module()->panelMesh() && module()->panelMesh()->wingParts[0].panelCount > 0);
        auto *opp = new WOpp;
        opp->WingName = wing->name;
        opp->PolarName = polar->polarName;
        opp->PolarType = polarType;
        opp->Alpha = 2.0;
        opp->QInf = 10.0;
        opp->Method = WPolar::Panels;
        opp->ThinSurfaces = true;
        // The count comes from the mesh itself, because panelPoint later expects one CSV row for
        // each of these panels.
        opp->PanelCount = module()->panelMesh()->wingParts[0].panelCount;
        // The values rise along the panels, -0.5 for panel 0 and -0.4 for panel 100, so the rows
        // differ.
        for (int p = 0; p < opp->PanelCount; ++p) opp->Cp[p] = float(-0.5 + 0.001 * p);
        if (polarType == WPolar::Stability) {
            for (int m = 0; m < 8; ++m) {
                // Odd modes get a zero second part and even ones -1.25: mode 0 is (-0.5, -1.25)
                // and mode 1 is (-1.0, 0.0). The text export thus meets both kinds.
                opp->EigenValue[m] = {-0.5 * (m + 1), m % 2 ? 0.0 : -1.25};
                for (int c = 0; c < 4; ++c) opp->EigenVector[m][c] = {1.0, 0.0};
            }
            // A value that is easy to find again: stabilityPoint looks for 4.500000 in both files.
            opp->CLa = 4.5;
        }
        // The polar takes its data from the point by reference, while the project's list below
        // receives the pointer itself, so the point is not deleted here.
        polar->AddWOpp(*opp);
        ProjectFixture::wopps(project()).append(opp);
        // The point went straight into the project's list, so the box has to be refilled before
        // its entry can be chosen.
        m_frame->UpdateWOppCombo();
        // The box shows the control value of a stability point.
        choose(m_frame->woppCombo, polarType == WPolar::Stability ? "    0.00" : "    2.00");
        // The export acts on the current point, so it must be this very object and not another
        // with the same label.
        QCOMPARE(module()->selection().wopp(), opp);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid() && m_dir.isValid());
        // The path applies to QSettings objects made after this call, so it has to come before the
        // window is created. Ini settings of the user scope then live in the temporary folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));

        // This project serves just to produce a file. The window gets its own objects by loading
        // that file, so later slots look them up by name and keep no pointer from here.
        Project source;
        auto *wing = new Wing;
        wing->name = "alpha";
        ProjectFixture::wings(source).append(wing);
        auto *body = new Body;
        body->name = "Fuse";
        ProjectFixture::bodies(source).append(body);
        auto *plane = new Plane;
        // The slash is deliberate: avlOfPlane checks that the file name offered for this plane
        // does without it.
        plane->PlaneName = "Beta/2";
        plane->RenameWings();
        plane->SetBody(body);
        plane->HasBody = true;
        // With a fin and no elevator the AVL export has two surfaces to write, which avlOfPlane
        // counts.
        plane->HasElevator = false;
        plane->HasFin = true;
        ProjectFixture::planes(source).append(plane);
        WPolar *b1 = makePolar("Beta/2", "B1", WPolar::FixedSpeed);
        // Two points with different values, 1.0 with 0.1 and 3.0 with 0.3, so a swapped or
        // repeated row shows in the round trip.
        for (double a : {1.0, 3.0}) b1->AddPoint(a, 0.1 * a, 0.01, 0.002, 0, -0.01, 0, 0, 0, 0, 0, 10.0, 0.1);
        ProjectFixture::wpolars(source) << b1 << makePolar("alpha", "T1", WPolar::FixedSpeed)
                       << makePolar("alpha", "T7", WPolar::Stability);
        // Matches the method of the points that addPanelPoint makes for these polars.
        for (WPolar *p : source.wpolars()) p->analysisMethod = WPolar::Panels;
        QByteArray bytes;
        {
            QDataStream ar(&bytes, QIODevice::WriteOnly);
            // The stream is set up before the first write, since its settings decide how
            // everything after it is encoded.
            ProjectFile::SetUpStream(ar);
            QVERIFY(source.WriteProject(ar, ProjectFile::Header(), false, nullptr, 6));
        }
        QFile file(path("exports.wpa"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the file, so that LoadFile below reads all of it.
        file.close();
        // A driver without answers: a dialog that opens during the load or the switch of module is
        // noted in its list, which must still be empty at the end.
        ModalDriver none;
        m_frame->LoadFile(file.fileName());
        m_frame->OnVentrix();
        QCOMPARE(none.seen, QStringList());
        // The file dialogs start from this folder, so the names they propose lie in the temporary
        // folder and not in one of the user's.
        m_frame->lastDirectory = m_dir.path();
    }
    // Deletes the window while the temporary folders still exist; they go later, with the test
    // object.
    void cleanupTestCase() { delete m_frame; }

    // A panel point as text and as CSV: the extension decides, and the choice is remembered for
    // the next dialog's filter.
    void panelPoint()
    {
        // The object is chosen before the polar, because a change of object can also change the
        // current polar.
        choose(m_frame->ufoCombo, "alpha");
        choose(m_frame->wpolarCombo, "T1");
        addPanelPoint(WPolar::FixedSpeed);
        QString proposed, filter;
        // Notes what the dialog offers before the answer changes it. Both strings are overwritten
        // for each dialog, and a widget that is no file dialog leaves them empty, so the checks
        // that follow fail.
        const auto look = [&](QWidget *w) {
            auto *dlg = qobject_cast<QFileDialog *>(w);
            proposed = dlg ? dlg->selectedFiles().value(0) : QString();
            filter = dlg ? dlg->selectedNameFilter() : QString();
        };
        {
            // Looks first and answers second: once the name has been typed, the proposal can no
            // longer be read.
            ModalDriver driver({[&](QWidget *w) {
                look(w);
                return ModalDriver::file(path("point.csv"))(w);
            }});
            m_frame->pVentrix->findChild<QAction *>("wExportCurWOppAct")->trigger();
            QCOMPARE(driver.unanswered(), 0);
        }
        // The digits survive the dialog's swap of the extension for the filter's.
        QVERIFY2(proposed.endsWith("/alpha_a=2.00_v=10.00ms.txt"), qPrintable(proposed));
        QCOMPARE(filter, QString("Text File (*.txt)"));
        // The dialog opened with the text filter, yet typing point.csv set the type to 2. The next
        // dialog then opens with the CSV filter, and point.txt sets the type back to 1.
        QCOMPARE(m_frame->exportFileType, 2);
        {
            ModalDriver driver({[&](QWidget *w) {
                look(w);
                return ModalDriver::file(path("point.txt"))(w);
            }});
            m_frame->pVentrix->findChild<QAction *>("wExportCurWOppAct")->trigger();
        }
        QCOMPARE(filter, QString("Comma Separated Values (*.csv)"));
        QCOMPARE(m_frame->exportFileType, 1);

        const QString csv = readAll(path("point.csv"));
        const QString text = readAll(path("point.txt"));
        QVERIFY(csv.contains("Panel,CtrlPt.x,CtrlPt.y,CtrlPt.z,Cp"));
        QVERIFY(!text.contains("CtrlPt.x,"));
        // Also proves that the text file was written, which the check for missing commas above
        // would not notice.
        QVERIFY(text.startsWith(m_frame->versionName));
        const QString python = QStandardPaths::findExecutable("python3");
        // Without Python on the machine the slot ends here and passes on the checks made so far.
        if (python.isEmpty()) return;
        // A real CSV reader judges the file. The script finds the header row, skips the row after
        // it, passes over blank rows and those starting with "Strip ", and insists on five cells
        // in the rest. It prints how many rows it counted.
        const QString script = QStringLiteral(R"(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8')))
start = [i for i, r in enumerate(rows) if r == ['Panel', 'CtrlPt.x', 'CtrlPt.y', 'CtrlPt.z', 'Cp']][0]
n = 0
for r in rows[start + 2:]:
    if not r or r[0].startswith('Strip '): continue
    assert len(r) == 5, r
    n += 1
print(n)
)");
        QProcess p;
        p.start(python, {"-c", script, path("point.csv")});
        // Waits at most 20 seconds. A Python that fails to start makes this check fail as well.
        QVERIFY(p.waitForFinished(20000));
        // A failed assert in the script ends it with a non-zero code, and its error output, with
        // the offending row, becomes the message.
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed().toInt(), module()->panelMesh()->wingParts[0].panelCount);
    }

    // A stability point adds its modes to the text and its derivatives alone to the CSV.
    void stabilityPoint()
    {
        choose(m_frame->ufoCombo, "alpha");
        choose(m_frame->wpolarCombo, "T7");
        // The reference lengths are set before the point is added, so they are in place both for
        // AddWOpp and for the export.
        module()->selection().wpolar()->refChord = 0.2;
        module()->selection().wpolar()->refSpan = 2.0;
        addPanelPoint(WPolar::Stability);
        for (const QString name : {"stab.txt", "stab.csv"}) {
            // The same action serves both passes; the extension typed picks the format.
            ModalDriver driver({ModalDriver::file(path(name))});
            m_frame->pVentrix->findChild<QAction *>("wExportCurWOppAct")->trigger();
            QVERIFY2(driver.seen.size() == 1, qPrintable(driver.seen.join(";")));
        }
        const QString text = readAll(path("stab.txt"));
        const QString csv = readAll(path("stab.csv"));
        QVERIFY(text.contains("___Longitudinal modes____"));
        QVERIFY(text.contains("CLa =    4.500000\n"));
        // The line breaks on both sides make this a whole row: nothing stands before the name or
        // after the value. The text file pads the same 4.5 with blanks instead.
        QVERIFY(csv.contains("\nCLa,4.500000\n"));
        QVERIFY(!csv.contains("Eigenvalue"));
    }

    // The polar goes out as text or CSV and comes back as a numbered polar of the same object,
    // current in the boxes; a file naming no object is refused with the user told.
    void polarRoundTrip_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("back");
        // The rows depend on each other. The text import takes the name B1 (2), so the CSV import
        // after it finds that name in use and becomes B1 (3).
        QTest::newRow("text") << "B1.txt" << "B1 (2)";
        QTest::newRow("csv") << "B1.csv" << "B1 (3)";
    }
    void polarRoundTrip()
    {
        QFETCH(QString, file);
        QFETCH(QString, back);
        choose(m_frame->ufoCombo, "Beta/2");
        // Chosen again for each row, because the row before left its imported polar as the current
        // one.
        choose(m_frame->wpolarCombo, "B1");
        const WPolar *source = module()->selection().wpolar();
        QString proposed;
        {
            ModalDriver driver({[&](QWidget *w) {
                if (auto *dlg = qobject_cast<QFileDialog *>(w)) proposed = dlg->selectedFiles().value(0);
                return ModalDriver::file(path(file))(w);
            }});
            m_frame->pVentrix->findChild<QAction *>("wExportCurWPolarAct")->trigger();
            // The driver notes a dialog as its title, a bar and its message; a file dialog has
            // nothing after the bar.
            QCOMPARE(driver.seen.value(0), QString("Export Polar|"));
        }
        // Either extension will do, since the proposal is made before the row's own file name is
        // typed.
        QVERIFY2(proposed.endsWith("/B1.txt") || proposed.endsWith("/B1.csv"), qPrintable(proposed));
        {
            ModalDriver driver({ModalDriver::file(path(file))});
            m_frame->pVentrix->findChild<QAction *>("wImportWPolarAct")->trigger();
            // One dialog, the one for the file: the clash with the existing B1 is settled by
            // numbering, without asking for a name.
            QCOMPARE(driver.seen.size(), 1);
        }
        const WPolar *imported = module()->selection().wpolar();
        QVERIFY(imported && imported != source);
        QCOMPARE(imported->ufoName, QString("Beta/2"));
        QCOMPARE(imported->polarName, back);
        QCOMPARE(imported->PointCount(), source->PointCount());
        for (int i = 0; i < source->PointCount(); ++i) {
            // The numbers have passed through decimal text, so they are compared within a
            // tolerance and not for equality.
            QVERIFY(std::fabs(imported->Alpha[i] - source->Alpha[i]) < 1e-5);
            QVERIFY(std::fabs(imported->CL[i] - source->CL[i]) < 1e-5);
        }
        QCOMPARE(m_frame->wpolarCombo->currentText(), back);
        QVERIFY(!m_frame->saved);
    }
    void polarOfNoObject()
    {
        // Relies on polarRoundTrip having written B1.txt in its text row.
        QString text = readAll(path("B1.txt"));
        // If the name were not in the file, the replacement below would change nothing and the
        // import would find its object after all.
        QVERIFY(text.contains("Beta/2"));
        text.replace("Beta/2", "Nobody");
        QFile f(path("nobody.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        const qsizetype polars = project().wpolars().size();
        // The answers are used in order: the file dialog first, then the warning.
        ModalDriver driver({ModalDriver::file(f.fileName()), ModalDriver::press("OK")});
        m_frame->pVentrix->findChild<QAction *>("wImportWPolarAct")->trigger();
        QCOMPARE(driver.seen.value(1),
                 QString("Warning|No UFO with the name Nobody\ncould be found. The polar(s) will not be stored"));
        QCOMPARE(project().wpolars().size(), polars);
    }

    // The plane as AVL input: the name offered without its slash, one surface per wing with
    // the drawn index, R for the main wing and R + 3 for the fin.
    void avlOfPlane()
    {
        // A foil whose name holds a blank, on every section of the plane's wings.
        const QString naca = path("naca2412.dat");
        writeNacaFile(naca, "2412");
        QVERIFY(m_frame->LoadFile(naca) != 0);
        // Back to the wing and plane module after the foil is loaded, as the export action used
        // below belongs to it.
        m_frame->OnVentrix();
        Plane *beta = project().FindPlane("Beta/2");
        QVERIFY(beta);
        // Takes the addresses of the plane's own wings, so the plane in the project is changed and
        // not a copy. These two are the surfaces it exports.
        for (Wing *w : {&beta->MainWing, &beta->Fin})
            for (WingSection *s : w->sections) s->rightFoilName = s->leftFoilName = "NACA 2412";
        choose(m_frame->ufoCombo, "Beta/2");
        // Two generators with the same seed give the same first number. One is handed to the
        // module, the other tells the test in advance which index the export will draw, so R must
        // use the same bound.
        QRandomGenerator seeded(7);
        const int R = QRandomGenerator(7).bounded(32768);
        m_frame->pVentrix->testSeam().avlRandom = &seeded;
        QString proposed;
        {
            ModalDriver driver({[&](QWidget *w) {
                if (auto *dlg = qobject_cast<QFileDialog *>(w)) proposed = dlg->selectedFiles().value(0);
                return ModalDriver::file(path("beta.avl"))(w);
            }});
            m_frame->pVentrix->findChild<QAction *>("wExportAVLAct")->trigger();
            QCOMPARE(driver.seen.value(0), QString("Export UFO|"));
        }
        // The generator is a local of this slot, so the module's pointer to it is cleared once the
        // export is done.
        m_frame->pVentrix->testSeam().avlRandom = nullptr;
        // A slash in a proposed file name would be taken for a folder, so a blank stands in its
        // place.
        QVERIFY2(proposed.endsWith("/Beta 2"), qPrintable(proposed));
        const QStringList lines = readAll(path("beta.avl")).split('\n');
        // The title names the plane exported, not the project it sits in.
        QCOMPARE(lines.value(0), QString("Beta/2"));
        QCOMPARE(lines.value(1), QString("0.0                          | Mach"));
        QStringList indices;
        // The number stands on the line after the INDEX keyword, before any remark behind a bar.
        // Stopping one line early keeps i + 1 in range.
        for (int i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].trimmed().startsWith("INDEX", Qt::CaseInsensitive)) indices << lines[i + 1].section('|', 0, 0).trimmed();
        QCOMPARE(lines.filter(QRegularExpression("^SURF", QRegularExpression::CaseInsensitiveOption)).size(), 2);
        // The fin keeps its offset of 3 although just two surfaces are written: if R were 100, the
        // list would be 100 and 103.
        QCOMPARE(indices, QStringList({QString::number(R), QString::number(R + 3)}));
        // Each AFIL file is one word AVL reads whole, written beside the AVL file.
        int foils = 0;
        for (int i = 0; i + 1 < lines.size(); ++i) {
            if (!lines[i].startsWith("AFIL")) continue;
            const QString file = lines[i + 1];
            // The foil is called "NACA 2412", so its name can't be used unchanged as the file
            // name.
            QVERIFY2(!file.contains(' ') && file.endsWith(".dat"), qPrintable(file));
            const QStringList dat = readAll(path(file)).split('\n');
            QVERIFY2(dat.size() > 10, qPrintable(file));
            // The line after the first must already be a pair of coordinates.
            QCOMPARE(dat[1].simplified().split(' ').size(), 2);
            ++foils;
        }
        // The loop would pass without a check if no AFIL line were found, hence the count.
        QVERIFY(foils > 0);
    }

    // The AVL file is written from the geometry and foils as they stand when it is asked for:
    // a wing edited and a foil given a flap since the wing was chosen are both in it.
    void avlFollowsTheGeometry()
    {
        const QString naca = path("naca0012.dat");
        writeNacaFile(naca, "0012");
        QVERIFY(m_frame->LoadFile(naca) != 0);
        m_frame->OnVentrix();
        Foil *foil = nullptr;
        for (Foil *f : project().foils())
            if (f->name == "NACA 0012") foil = f;
        QVERIFY(foil);
        Wing *alpha = project().FindWing("alpha");
        QVERIFY(alpha);
        // The foil is set on both sides of each section before the wing is chosen; the edits that
        // come after the choice are the ones under test.
        for (WingSection *s : alpha->sections) s->rightFoilName = s->leftFoilName = foil->name;
        choose(m_frame->ufoCombo, "alpha");
        QCOMPARE(m_frame->pVentrix->selection().wing(), alpha);
        // Each call writes to a name of its own, so the files from before and after the edits stay
        // apart.
        auto exported = [&](const QString &name) {
            ModalDriver driver({ModalDriver::file(path(name))});
            m_frame->pVentrix->findChild<QAction *>("wExportAVLAct")->trigger();
            return readAll(path(name)).split('\n');
        };
        // The largest span position of a section (Yle of the lines after SECTION).
        auto tipY = [](const QStringList &lines) {
            // Takes the second number of the line after each SECTION: "0.1 1.5 0.0" would give
            // 1.5. A line with too few numbers counts as 0.
            double y = 0.0;
            for (int i = 0; i + 1 < lines.size(); ++i)
                if (lines[i].startsWith("SECTION")) y = std::max(y, lines[i + 1].simplified().split(' ').value(1).toDouble());
            return y;
        };
        const QStringList before = exported("alpha-before.avl");
        const double span = alpha->planformSpan;
        // Also needed because this value is the divisor in the ratio below.
        QVERIFY(tipY(before) > 0.0);
        QVERIFY(before.filter(QRegularExpression("^CONTROL")).isEmpty());

        // The wing is edited in the project and not chosen again, so an export made from data kept
        // since the choice would still show the old span.
        project().Edit(alpha, [&](Wing &w) {
            w.ScaleSpan(2.0 * span);
            w.ComputeGeometry();
        });
        project().Edit(foil, [](Foil &f) { f.teFlap = true; });
        const QStringList after = exported("alpha-after.avl");
        // Checks the ratio and not a length, so it holds for whatever span the default wing has: a
        // tip at 1.5 has to move to 3.0.
        QVERIFY2(std::fabs(tipY(after) / tipY(before) - 2.0) < 1e-6, qPrintable(QString::number(tipY(after))));
        QVERIFY(!after.filter(QRegularExpression("^CONTROL")).isEmpty());
        // The foil stays in the shared project, so the flap is taken off again for the slots that
        // follow.
        project().Edit(foil, [](Foil &f) { f.teFlap = false; });
    }

    // The current body's definition and its surface points, as text or CSV by the name typed.
    void bodyExports()
    {
        choose(m_frame->ufoCombo, "Beta/2");
        QVERIFY(module()->CurrentBody());
        {
            ModalDriver driver({ModalDriver::file(path("fuse.txt"))});
            m_frame->pVentrix->findChild<QAction *>("wExportBodyDefAct")->trigger();
            QCOMPARE(driver.seen.size(), 1);
        }
        QVERIFY(readAll(path("fuse.txt")).contains("Fuse"));
        for (const QString name : {"geom.csv", "geom.txt"}) {
            ModalDriver driver({ModalDriver::file(path(name))});
            m_frame->pVentrix->findChild<QAction *>("wExportBodyGeomAct")->trigger();
            QCOMPARE(driver.seen.value(0), QString("Export Body Geometry|"));
        }
        const QString csv = readAll(path("geom.csv")), text = readAll(path("geom.txt"));
        QVERIFY(!csv.isEmpty() && !text.isEmpty());
        // More than a hundred commas means rows of points and not just a header.
        QVERIFY(csv.count(',') > 100);
        QCOMPARE(text.count(','), 0);
    }

    // A definition file in inches comes in as metres whatever the project's unit; the editor
    // accepted keeps it, cancelled keeps it as read; a text the reader refuses is told.
    void bodyImport_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("accepted") << "Save and Close";
        QTest::newRow("cancelled") << "Cancel";
    }
    void bodyImport()
    {
        QFETCH(QString, editor);
        Body model;
        // The name differs from row to row, so the second import does not meet the body kept by
        // the first and open the rename dialog.
        model.name = "Inch " + editor;
        // Moves the body off its default place, so that a wrong unit or a default body shows in
        // the frame positions.
        model.Translate(0.01, 0.0, 0.02, false, 0);
        QFile f(path("inches.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        {
            // The inner block destroys the text stream, which flushes its buffer, before the file
            // is closed.
            QTextStream out(&f);
            // The factor is inches per metre: a position of 0.01 is written as about 0.394, and
            // reading it back as inches must give 0.01 again.
            model.WriteDefinition(out, 39.37007874015748);
        }
        f.close();
        // Runs inside the unit dialog. Setting the index alone does not send textActivated, so the
        // signal is emitted by hand. The boxes after the first must be disabled.
        const auto inches = [](QWidget *w) {
            const QList<QComboBox *> boxes = w->findChildren<QComboBox *>();
            QVERIFY(!boxes.isEmpty());
            boxes.first()->setCurrentIndex(4);
            emit boxes.first()->textActivated(boxes.first()->currentText()); // as a user's choice does
            for (int i = 1; i < boxes.size(); ++i) QVERIFY(!boxes[i]->isEnabled());
        };
        const qsizetype bodies = project().bodies().size();
        {
            // Three dialogs in this order: the unit, the file, then the body editor, which the row
            // accepts or cancels.
            ModalDriver driver({ModalDriver::inspect(inches, "OK"), ModalDriver::file(f.fileName()),
                                ModalDriver::press(editor)});
            m_frame->pVentrix->findChild<QAction *>("wImportBodyAct")->trigger();
            QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
        }
        // Expected in both rows, since cancelling the editor does not take back the import.
        QCOMPARE(project().bodies().size(), bodies + 1);
        Body *read = nullptr;
        for (Body *b : project().bodies())
            if (b->name == model.name) read = b;
        QVERIFY(read);
        QCOMPARE(read->FrameCount(), model.FrameCount());
        for (int i = 0; i < model.FrameCount(); ++i)
            QVERIFY(std::fabs(read->FramePosition(i) - model.FramePosition(i)) < 1e-6);
        QVERIFY(!m_frame->saved);
    }
    // A name the project already has goes to the name dialog; given up, nothing is stored and
    // the editor does not open.
    void bodyImportNameGivenUp()
    {
        Body model;
        // Body "Fuse" came with the project file, so this name is already in use.
        model.name = "Fuse";
        QFile f(path("clash.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        {
            QTextStream out(&f);
            model.WriteDefinition(out, 1.0);
        }
        f.close();
        const qsizetype bodies = project().bodies().size();
        ModalDriver driver({ModalDriver::press("OK"), ModalDriver::file(f.fileName()), ModalDriver::rename("", "Cancel")});
        m_frame->pVentrix->findChild<QAction *>("wImportBodyAct")->trigger();
        QCOMPARE(driver.unanswered(), 0);
        QCOMPARE(driver.seen.value(2), QString("Rename|Enter the new name for the Body :"));
        QCOMPARE(driver.seen.size(), 3); // no editor after it
        QCOMPARE(project().bodies().size(), bodies);
    }
    void bodyImportRefused()
    {
        QFile f(path("junk.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a body\n");
        f.close();
        const qsizetype bodies = project().bodies().size();
        ModalDriver driver({ModalDriver::press("OK"), ModalDriver::file(f.fileName()), ModalDriver::press("OK")});
        m_frame->pVentrix->findChild<QAction *>("wImportBodyAct")->trigger();
        QCOMPARE(driver.seen.value(2).section('|', 0, 0), QString("Warning"));
        // The warning has to name the file that was refused.
        QVERIFY(driver.seen.value(2).contains(f.fileName()));
        QCOMPARE(project().bodies().size(), bodies);
    }

    // The current body, not a default one, to the file the user picks: from the Body menu and
    // with F12 before any module is open; the body itself is left as it was.
    void bodyX3D()
    {
        choose(m_frame->ufoCombo, "Beta/2");
        Body *body = module()->CurrentBody();
        QVERIFY(body);
        Body before;
        // A copy taken before the two exports, for the comparison at the end.
        before.CopyFrom(body);
        const int app = m_frame->appId;
        // The first pass uses the menu action, the second the key with no module open.
        for (const bool fromStart : {false, true}) {
            const QString name = fromStart ? "start.x3d" : "menu.x3d";
            QString proposed;
            ModalDriver driver({[&](QWidget *w) {
                if (auto *dlg = qobject_cast<QFileDialog *>(w)) proposed = dlg->selectedFiles().value(0);
                return ModalDriver::file(path(name))(w);
            }});
            if (fromStart) {
                m_frame->appId = MainFrame::NoApp;
                QTest::keyClick(m_frame, Qt::Key_F12);
                // Restored right after the key press and before the checks, so a failing check
                // does not leave the window without its module.
                m_frame->appId = app;
            } else {
                m_frame->pVentrix->findChild<QAction *>("wExportBodyX3DAct")->trigger();
            }
            QCOMPARE(driver.seen.value(0), QString("Export Body to X3D|"));
            QVERIFY2(proposed.endsWith("/" + body->name + ".x3d"), qPrintable(proposed));
            const QString doc = readAll(path(name));
            QVERIFY(doc.contains("NurbsPatchSurface"));
            // The patch has the body's frames: as many control rows along it.
            QVERIFY2(doc.contains(QString("uDimension=\"%1\"").arg(body->FrameCount())), qPrintable(doc.left(2000)));
        }
        QCOMPARE(body->FrameCount(), before.FrameCount());
        QCOMPARE(body->splineSurface.uDegree, before.splineSurface.uDegree);
        QCOMPARE(body->splineSurface.vDegree, before.splineSurface.vDegree);
    }
};

// The class above uses Q_OBJECT inside a source file, so its generated moc file has to be included
// after it.
QTEST_MAIN(TestVentrixExport)
#include "test_ventrixexport.moc"

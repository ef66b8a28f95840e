// plumo-wing on a project file: a lifting-line polar stored in the project is run and saved back
// with its points, the saved file reads as a project again, and what cannot be run exits 2 with
// one line on stderr, leaving no file behind. A plane's stability polar runs from the file and
// gives what the engine gives on the plane read from it.

#include "ThickWingFixture.h"
#include "analysis3d/RunRequest.h"
#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PanelSweep.h"
#include "StabilityPlaneFixture.h"

#include "analysis3d/ObjectMesh.h"
#include "analysis3d/StabilityRun.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/Project.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <complex>
#include <tuple>

namespace {

// Outcome of one run of the driver as a child process. A value left at its defaults means that the
// process did not finish, so a test that compares the status first fails there and does not go on
// to index an empty list of points.
struct Run
{
    // The exit code, 0, 1 or 2 in the tests below. It is -1 when the process did not start, ran
    // past the time limit or crashed, which matches none of those, so no test can take a crash for
    // a refusal.
    int status = -1;
    // One object per non-blank line of standard output. The lines are rows of results when the run
    // was given --json; a line of plain text does not parse and still adds an empty object, so the
    // size means something for --json runs alone.
    QList<QJsonObject> points;
    QString stderrText;
    QString stdoutText;
};

// Runs the driver to its end and gathers all it said. The arguments go to the process as a list,
// without a shell, so a range such as "-4:4:4" or a path with spaces arrives as one argument. The
// path of the program comes from the build through PLUMO_WING.
Run runDriver(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(PLUMO_WING), arguments);
    Run r;
    // False after 60 s, and also when the program could not be started. The Run then goes back
    // with status -1 and empty texts, and the destructor of QProcess kills a child that is still
    // running.
    if (!process.waitForFinished(60000)) return r;
    // After a crash the exit code has no meaning and could happen to be one that a test expects,
    // so a crash is folded into -1.
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Reading takes the bytes out of the process's buffer, so a second read would give nothing.
    // They are held here once and used both for the whole text and for the split into lines.
    const QByteArray out = process.readAllStandardOutput();
    r.stdoutText = QString::fromUtf8(out);
    // The newline that ends the last row leaves an empty piece behind it: "a\nb\nc\n" splits into
    // four pieces. Blank pieces are skipped so that three rows give three points.
    for (const QByteArray &line : out.split('\n'))
        if (!line.trimmed().isEmpty()) r.points.append(QJsonDocument::fromJson(line).object());
    // Decoded by the locale's encoding, while standard output above is taken as UTF-8. Messages
    // with signs outside ASCII, such as "Ixx·Izz above Ixz²", are matched against the text as
    // decoded here.
    r.stderrText = QString::fromLocal8Bit(process.readAllStandardError());
    return r;
}

// Reads a whole project file into the given project and tells if it was accepted. Callers pass a
// newly made Project, so what they count afterwards comes from the file. The header and the error
// text are dropped: a refusal shows up as false, without its reason.
bool readProject(const QString &path, Project &project)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QDataStream ar(&file);
    // Must come before the first read, just as the functions that write a project call it before
    // the first write. Both ends have to set the stream up alike for the bytes to be read as they
    // were written.
    ProjectFile::SetUpStream(ar);
    ProjectFile::Header header;
    QString error;
    return project.ReadProject(ar, header, nullptr, error);
}

// The glider of the stability fixture with a stability polar of elevator gain 0.5 (and that
// gain on its right flap), written to a project file.
bool writeGlider(const QString &path, bool thick, double flapGain = 0.0)
{
    // The fixture is used as a source of parts: its foils and polar settings are copied, its plane
    // is moved into the project. It lives for this call only, so nothing in the project may go on
    // pointing into it.
    StabilityPlaneFixture fx(thick);
    Project project;
    // The project gets foils of its own, copied from the fixture's. They go in ahead of the plane,
    // whose sections refer to foils that a reader of the file must be able to find.
    auto *plain = new Foil(*fx.plain), *flapped = new Foil(*fx.flapped);
    if (!project.AddFoil(plain) || !project.AddFoil(flapped)) return false;
    fx.plane->PlaneName = "Glider";
    auto *polar = new WPolar;
    // The settings are copied first and then overridden below; the other way round the copy could
    // overwrite the names and gains set here.
    polar->CopySettings(fx.polar);
    // A polar belongs to its plane or wing by name, not by pointer, so this must equal the
    // PlaneName set above.
    polar->ufoName = "Glider";
    polar->polarName = "T7-elevator";
    polar->usePlaneInertia = false;
    polar->controlCount = 4;
    // A gain is degrees turned per unit of the control value. Index 1 is the elevator and index 3
    // the right flap: at control value 1 and a flapGain of 3 the flap turns by 3°, the angle that
    // flapGainOfAStoredPlane looks for in the log; with the default of 0 it stays where it is.
    polar->controlGains[1] = 0.5;
    polar->controlGains[3] = flapGain;
    // The plane goes in before the polar that names it. release() passes the plane to the project,
    // so fx.plane is null from here on and must not be used again.
    if (!project.InsertPlane(fx.plane.release()) || !project.InsertWPolar(polar)) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QDataStream ar(&file);
    ProjectFile::SetUpStream(ar);
    return project.WriteProject(ar, ProjectFile::Header(), true, nullptr, 6);
}

// A NACA 0012 wing "Kinked" of three sections (two joins a half), written to a project file, as
// the driver's --section arguments below describe it.
bool writeKinkedWing(const QString &path)
{
    Project project;
    project.AddFoil(MakeNacaFoil(12).release());
    // A new Wing comes with sections of its own (defaultMeshIsANewWings reads the first of them).
    // They are taken off, last one first, so that the wing consists of just the sections appended
    // below.
    auto *wing = new Wing;
    wing->name = "Kinked";
    while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
    // The values come as chord, twist, span position, dihedral and offset, an order unlike that of
    // --section, which takes span position, chord, offset, dihedral, twist and foil. The next
    // section, (0.25, -1, 0.45, 4, 0.05), is therefore "0.45,0.25,0.05,4,-1,0012" on the command
    // line. Change the two descriptions together, or sectionWingMeshedAsAProjectWing compares
    // different wings.
    wing->AppendSectionValues(0.3, 0.0, 0.0, 4.0, 0.0, 8, 6, CosineSpacing, UniformSpacing, "NACA 0012", "NACA 0012");
    wing->AppendSectionValues(0.25, -1.0, 0.45, 4.0, 0.05, 8, 6, CosineSpacing, UniformSpacing, "NACA 0012", "NACA 0012");
    wing->AppendSectionValues(0.15, -2.0, 0.9, 4.0, 0.15, 8, 6, CosineSpacing, UniformSpacing, "NACA 0012", "NACA 0012");
    // Derives the wing's geometry from its sections, so it has to follow the last change to them
    // and precede the writing of the file.
    wing->ComputeGeometry();
    if (!project.InsertWing(wing)) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QDataStream ar(&file);
    ProjectFile::SetUpStream(ar);
    return project.WriteProject(ar, ProjectFile::Header(), true, nullptr, 6);
}

// A NACA 0012 wing "Rect" and its 3-D panel polar "T1-Panel", written to a project file.
bool writeThickRect(const QString &path)
{
    Project project;
    project.AddFoil(MakeNacaFoil(12).release());
    auto *wing = new Wing;
    wing->name = "Rect";
    while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
    // The spacings are given here as numbers: 1 is cosine along the chord and 0 uniform along the
    // span, the same choice as in writeKinkedWing.
    wing->AppendSectionValues(0.3, 0.0, 0.0, 0.0, 0.0, 8, 6, 1, 0, "NACA 0012", "NACA 0012");
    wing->AppendSectionValues(0.3, 0.0, 0.9, 0.0, 0.0, 8, 6, 1, 0, "NACA 0012", "NACA 0012");
    wing->ComputeGeometry();
    if (!project.InsertWing(wing)) return false;
    auto *polar = new WPolar;
    polar->ufoName = "Rect";
    polar->polarName = "T1-Panel";
    // The method Panels covers both the lattice and the thick model, and thinSurfaces tells them
    // apart: false gives the panels on both skins, true the lattice, as for the polar "T1-VLM2" in
    // initTestCase.
    polar->analysisMethod = WPolar::Panels;
    polar->thinSurfaces = false;
    polar->viscous = false;
    polar->QInf = 12.0;
    // Read after ComputeGeometry, which sets both values. They cover both halves of the wing: a
    // chord of 0.3 m out to 0.9 m a side gives an area of 0.54 m² and a span of 1.8 m.
    polar->refArea = wing->planformArea;
    polar->refSpan = wing->planformSpan;
    if (!project.InsertWPolar(polar)) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QDataStream ar(&file);
    ProjectFile::SetUpStream(ar);
    return project.WriteProject(ar, ProjectFile::Header(), true, nullptr, 6);
}

// The coefficients c0..c4 (c4 = 1) of det(λI − A) by the Faddeev–LeVerrier recursion.
std::array<double, 5> characteristicPolynomial(const double A[4][4])
{
    // Each step k forms AM = A(M + c[5-k]I) from the step before and takes c[4-k] as minus its
    // trace over k. For A = diag(1, 2, 3, 4) the first step gives c3 = -10; the second has the
    // diagonal -9, -16, -21, -24, whose sum of -70 gives c2 = 35.
    std::array<double, 5> c{};
    c[4] = 1.0;
    // M starts at zero, so with c4 = 1 the first step yields A itself and needs no case of its
    // own.
    double M[4][4] = {}, AM[4][4];
    for (int k = 1; k <= 4; ++k) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                AM[i][j] = 0.0;
                // c[5 - k] was set in the step before this one (c4 for k = 1), so the steps must
                // run in rising order of k. It is added on the diagonal alone, which stands for c
                // times the unit matrix.
                for (int l = 0; l < 4; ++l) AM[i][j] += A[i][l] * (M[l][j] + (l == j ? c[5 - k] : 0.0));
            }
        double trace = 0.0;
        for (int i = 0; i < 4; ++i) trace += AM[i][i];
        c[4 - k] = -trace / k;
        // The product becomes the M of the next step. It is built in AM and copied only when
        // complete, since every element of AM reads a whole column of M. The sixteen values lie in
        // one block, row after row.
        std::copy(&AM[0][0], &AM[0][0] + 16, &M[0][0]);
    }
    return c;
}

// |p(λ)| against the size of its terms: near 0 at a root of p.
double rootResidual(const std::array<double, 5> &c, std::complex<double> lambda)
{
    // power holds λ to the k-th and is raised in the loop's own step, after it has been used, so
    // the constant term is taken with power 1.
    std::complex<double> value = 0.0, power = 1.0;
    double scale = 0.0;
    for (int k = 0; k <= 4; ++k, power *= lambda) {
        value += c[k] * power;
        scale += std::fabs(c[k]) * std::abs(power);
    }
    // The division makes the result independent of the size of the coefficients, so one limit
    // serves slow and fast modes alike. For λ⁴ - 1 the root 1 gives 0/2 = 0, while λ = 2, no root,
    // gives 15/17, about 0.88.
    return std::abs(value) / scale;
}

} // namespace

// Tests of the built program from the outside: they write project files, run it through runDriver
// and compare its status, its lines and the files it saves with the engine run in this process.
// All files go into one temporary folder that the tests share, so a test that saves under a name
// used by several rows removes the old file first.
class TestWingDriver : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // The project of the wing "Rect", set by initTestCase, which Qt Test runs ahead of all other
    // slots, the _data ones included. The tests read this file and save under other names, so the
    // number of its polars, two, and its lack of stored points can be relied on.
    QString projectPath;

private slots:
    // Writes the project that most tests start from. If a check in here fails, Qt Test skips the
    // other tests, which would have no file to run on.
    void initTestCase()
    {
        Project project;
        auto *wing = new Wing;
        wing->name = "Rect";
        while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
        // Chord 1 m out to 3 m a side: area 6 m², span 6 m, with 4 uniform panels along the chord
        // and 10 along each half. Tests that give the same wing by --section repeat these numbers,
        // and others count on them: 20 x 4 panels in a table, 6 m² in a lift.
        wing->AppendSectionValues(1.0, 0.0, 0.0, 0.0, 0.0, 4, 10, 0, 0, QString(), QString());
        wing->AppendSectionValues(1.0, 0.0, 3.0, 0.0, 0.0, 4, 10, 0, 0, QString(), QString());
        wing->ComputeGeometry();
        QVERIFY(project.InsertWing(wing));
        auto *polar = new WPolar;
        polar->ufoName = "Rect";
        polar->polarName = "T1-LLT";
        polar->analysisMethod = WPolar::LLT;
        polar->polarType = WPolar::FixedSpeed;
        polar->QInf = 12.0;
        polar->refArea = wing->planformArea;
        polar->refSpan = wing->planformSpan;
        QVERIFY(project.InsertWPolar(polar));
        // Copied from the lifting-line polar once that is complete, so speed, reference values and
        // wing name are shared. Only the name and the method settings differ, and the name has to
        // change before the insertion, as polars of one wing are told apart by it.
        auto *vlm = new WPolar(*polar);
        vlm->polarName = "T1-VLM2";
        vlm->analysisMethod = WPolar::Panels;
        vlm->thinSurfaces = true;
        // Picks the second of the two lattices, the one the driver calls vlm2.
        vlm->vlm1 = false;
        vlm->viscous = false;
        QVERIFY(project.InsertWPolar(vlm));
        projectPath = dir.filePath("rect.wpa");
        // Closed when this function returns, with its contents flushed, and so complete before a
        // test starts the driver on it.
        QFile file(projectPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QDataStream ar(&file);
        ProjectFile::SetUpStream(ar);
        QVERIFY(project.WriteProject(ar, ProjectFile::Header(), true, nullptr, 6));
    }

    void storedPolarSavedWithItsPoints()
    {
        const QString saved = dir.filePath("saved.wpa");
        // A range is first:last:step with both ends included, so 0:4:2 asks for 0°, 2° and 4°. No
        // speed is given: the 12 m/s checked below can come only from the stored polar.
        const Run r = runDriver({"--wpa", projectPath, "--object", "Rect", "--polar", "T1-LLT", "--alpha", "0:4:2",
                                 "--save", saved, "--json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.points.size(), 3);
        QCOMPARE(r.points[2]["speed"].toDouble(), 12.0);
        QVERIFY(r.points[2]["converged"].toBool());

        Project project;
        QVERIFY(readProject(saved, project));
        QCOMPARE(project.wings().size(), 1);
        QCOMPARE(project.wpolars().size(), 2); // with the lattice polar of the fixture
        const WPolar *polar = project.wpolars().first();
        QCOMPARE(polar->polarName, QString("T1-LLT"));
        QCOMPARE(polar->PointCount(), 3);
        // Stored as single precision in the file.
        QVERIFY(std::fabs(polar->CL.last() - r.points[2]["CL"].toDouble()) < 1e-6);
        // One operating point per angle goes into the file beside the polar's own row of values.
        // Each carries the names of its wing and polar, which is how the reader ties it to them.
        QCOMPARE(project.wopps().size(), 3);
        for (const WOpp *opp : project.wopps()) {
            QCOMPARE(opp->WingName, QString("Rect"));
            QCOMPARE(opp->PolarName, QString("T1-LLT"));
            // The station count used when --stations is not given; the same 20 stands behind the
            // 19 rows of the first case in stationCount.
            QCOMPARE(opp->StationCount, 20);
        }
    }

    // Without --polar the arguments define a new polar, which the saved project holds.
    void newPolarFromArguments()
    {
        const QString saved = dir.filePath("fixedlift.wpa");
        // With --wpa and no --method the lifting line runs. Type 2 looks for the speed at which
        // the lift at the given angle carries the mass.
        const Run r = runDriver({"--wpa", projectPath, "--object", "Rect", "--type", "2", "--mass", "2", "--alpha",
                                 "3", "--save", saved, "--json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.points.size(), 1);
        Project project;
        QVERIFY(readProject(saved, project));
        // The two polars of the project plus the new one: the run adds to what the file held and
        // replaces nothing.
        QCOMPARE(project.wpolars().size(), 3);
        QCOMPARE(project.wopps().size(), 1);
        const double V = r.points[0]["speed"].toDouble();
        const double CL = r.points[0]["CL"].toDouble();
        // Lift over weight must be 1, with the wing's 6 m² and a weight of 2 x 9.81 = 19.62 N. For
        // example, a CL of 0.25 needs V² = 19.62 / (0.5 x 1.225 x 6 x 0.25), about 21.4, a speed
        // of 4.6 m/s.
        QVERIFY(std::fabs(0.5 * 1.225 * V * V * 6.0 * CL / (2.0 * 9.81) - 1.0) < 1e-6);
    }

    // A stored vortex-lattice polar runs through the program's own sweep: the driver's points are
    // those of the same sweep run here, and they are saved in decreasing angle order.
    void panelPolarSameAsInProcess_data()
    {
        QTest::addColumn<bool>("thick");
        QTest::newRow("vortex lattice") << false;
        QTest::newRow("thick panels") << true;
    }
    void panelPolarSameAsInProcess()
    {
        // The rows differ in the project they read: the lattice polar is in the shared file, the
        // thick one needs a wing with real foils and gets a file of its own. From there on both
        // follow the same path, with the comparison run built by hand from the same source file.
        QFETCH(bool, thick);
        QString source = projectPath, polarName = "T1-VLM2";
        if (thick) {
            // A project of its own: a NACA 0012 wing and a 3-D panel polar.
            source = dir.filePath("thick.wpa");
            polarName = "T1-Panel";
            QVERIFY(writeThickRect(source));
        }
        const QString saved = dir.filePath(thick ? "thicksaved.wpa" : "vlm.wpa");
        const Run r = runDriver({"--wpa", source, "--object", "Rect", "--polar", polarName, "--alpha", "0:4:2",
                                 "--save", saved, "--json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.points.size(), 3);

        Project project;
        QVERIFY(readProject(source, project));
        Wing *wing = project.FindWing("Rect");
        WPolar *polar = nullptr;
        // Polars are looked up by name since a project may hold several for one wing. The pointer
        // stays null when none matches, which the check below catches before it is used.
        for (WPolar *p : project.wpolars())
            if (p->polarName == polarName) polar = p;
        QVERIFY(wing && polar);
        Wing *wingSlots[4];
        Body *body = nullptr;
        Surface *surfaces[240];
        // Sets up the wing's surfaces and fills wingSlots and body, so it must come before the
        // mesh is built from them. The null in first place says that there is no plane; 240 is the
        // length of the surfaces array.
        CreateObjectSurfaces(nullptr, wing, wingSlots, body, surfaces, 240, project.FoilFinder());
        auto mesh = std::make_unique<PanelMesh>();
        QVERIFY(BuildObjectMesh(*mesh, wingSlots, nullptr, body, polar));
        RunObject object;
        // The run object holds plain pointers to the wing and the mesh. Both are declared before
        // the request and the engine and therefore outlive them.
        object.wing = wing;
        std::copy(std::begin(wingSlots), std::end(wingSlots), object.wingSlots);
        object.mesh = mesh.get();
        RunRequest request(*polar, object, {0.0, 4.0, 2.0, true});
        request.foilPolars = &project.polars();
        auto engine = std::make_unique<PanelAnalysis>();
        PanelSweep sweep(*engine);
        QList<double> cl;
        // The engine has one CL, that of the point just solved, so it is copied out in the
        // callback, while it still belongs to that point.
        sweep.pointSink = [&](int, double, double) { cl << engine->CL; };
        QVERIFY(request.Start(*engine, sweep));
        QCOMPARE(cl.size(), 3);
        // The limit is relative above 1 and absolute below it: a CL of 0.3 may differ by 1e-9.
        // That is far below the step of single precision, so the comparison has to be made on the
        // printed line, not on the saved file.
        for (int i = 0; i < 3; ++i)
            QVERIFY(std::fabs(r.points[i]["CL"].toDouble() - cl[i]) <= 1e-9 * std::max(1.0, std::fabs(cl[i])));
        // Without this, two runs that both gave zero lift would agree and pass.
        QVERIFY(cl[2] > 0.1);
        // An untwisted wing of symmetric sections has no lift at 0°. The thin lattice meets that
        // nearly to rounding; the thick panels are allowed a little more, since their lift is the
        // balance of two skins.
        QVERIFY(std::fabs(cl[0]) < (thick ? 1e-6 : 1e-12));

        Project back;
        QVERIFY(readProject(saved, back));
        QCOMPARE(back.wopps().size(), 3);
        // The saved points run from the highest angle down, the opposite of the printed lines: the
        // first stored point is the one at 4° and pairs with cl[2].
        QCOMPARE(back.wopps()[0]->Alpha, 4.0);
        QCOMPARE(back.wopps()[2]->Alpha, 0.0);
        QCOMPARE(back.wopps()[0]->Method, WPolar::Panels);
        QVERIFY(std::fabs(back.wopps()[0]->CL - cl[2]) < 1e-6);
    }

    void badInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown object") << QStringList{"--object", "Nothing"} << "no wing or plane 'Nothing'";
        QTest::newRow("unknown polar") << QStringList{"--object", "Rect", "--polar", "T9"} << "has no polar 'T9'";
        QTest::newRow("no object") << QStringList{} << "--wpa needs --object";
        QTest::newRow("stability type") << QStringList{"--object", "Rect", "--type", "7"} << "--type 7";
    }
    void badInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QString saved = dir.filePath("never.wpa");
        // The row's arguments are added to a shared start, so the row without arguments tests
        // --wpa and --save alone. The saved path is the same for all rows: a file left by one of
        // them would make the later ones fail too.
        const Run r = runDriver(QStringList{"--wpa", projectPath, "--save", saved} + arguments);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.stderrText.contains(message), qPrintable(r.stderrText));
        // One newline means one complete line: a message without its line end counts 0, and a
        // second message counts 2.
        QCOMPARE(r.stderrText.count('\n'), 1);
        QVERIFY(!QFile::exists(saved));
    }

    // A plane with an elevator, its flapped wing and a stability polar of elevator gain 0.5 over
    // 0, 1, 2, thin and thick, written to a project; the driver's lines are the engine's results
    // on the plane read back from that file.
    void stabilityPolarOfAPlane_data()
    {
        QTest::addColumn<bool>("thick");
        QTest::newRow("thin") << false;
        QTest::newRow("thick") << true;
    }
    void stabilityPolarOfAPlane()
    {
        QFETCH(bool, thick);
        const QString path = dir.filePath(thick ? "glider-thick.wpa" : "glider.wpa");
        QVERIFY(writeGlider(path, thick));
        const Run r = runDriver({"--wpa", path, "--object", "Glider", "--polar", "T7-elevator", "--type", "7", "--ctrl",
                                 "0:2:1", "--json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.points.size(), 3);
        for (const QJsonObject &p : r.points) QVERIFY(p["converged"].toBool());
        // The elevator's moment derivative is negative (checked below), so a larger control value
        // turns the nose down. The plane then trims at a smaller angle with less lift, and has to
        // fly faster to carry the same mass.
        QVERIFY(r.points[2]["speed"].toDouble() > r.points[0]["speed"].toDouble());

        // The same run in process, on the plane as the file holds it.
        Project project;
        QVERIFY(readProject(path, project));
        Plane *plane = project.FindPlane("Glider");
        QVERIFY(plane);
        WPolar *polar = project.wpolars().first();
        QCOMPARE(polar->controlGains[1], 0.5);
        // The plane from the file names its foils; they are looked up in the project here. The
        // surfaces this makes are the ones the side points and the mesh below are computed from,
        // so the order of these three steps matters.
        plane->CreateSurfaces(project.FoilFinder());
        // The place in the array says which part it is: main wing, second wing, elevator, fin. The
        // glider has no second wing, so that place stays null rather than being closed up.
        Wing *slots4[4] = {&plane->MainWing, nullptr, &plane->Elevator, &plane->Fin};
        // Just the wings that exist, since the loop below follows each pointer without a test for
        // null.
        Wing *const present[3] = {slots4[0], slots4[2], slots4[3]};
        for (Wing *w : present)
            for (int k = 0; k < w->surfaceCount; ++k) w->surfaces[k].ComputeSidePoints(nullptr, 0.0, 0.0);
        // Meshed, linked across every join, as the driver meshes a project's plane.
        PanelMesh mesh;
        QVERIFY(BuildObjectMesh(mesh, slots4, plane, nullptr, polar, AnalysisSettings3d()));
        RunObject object;
        object.wing = &plane->MainWing;
        object.plane = plane;
        std::copy(std::begin(slots4), std::end(slots4), object.wingSlots);
        object.mesh = &mesh;
        // For a stability run the range is one of control values, not of angles: 0, 1 and 2, as
        // --ctrl 0:2:1 asks of the driver.
        RunRequest request(*polar, object, {0.0, 2.0, 1.0, true});
        PanelAnalysis engine;
        PanelSweep sweep(engine);
        StabilityRun run(engine);
        // Only prepares the run and returns the reason when it cannot be made, an empty text when
        // it can. The points are computed later, by StabilityLoop, which leaves room to set
        // onPoint in between.
        QCOMPARE(request.SetUp(engine, sweep, &run), QString());
        int k = 0;
        const auto close = [](double a, double b) { return std::fabs(a - b) <= 1e-8 * std::max(1.0, std::fabs(b)); };
        // Called once per control value, in the order of the driver's lines, so k picks the line
        // that belongs to it. A failing check leaves just this callback, not the test; k has
        // already been raised by then, so the points after it still meet their own lines.
        run.onPoint = [&](double ctrl) {
            const QJsonObject &p = r.points[k++];
            QCOMPARE(p["ctrl"].toDouble(), ctrl);
            QVERIFY(close(p["alpha"].toDouble(), run.alphaEq));
            QVERIFY(close(p["speed"].toDouble(), run.u0));
            Complex eig[8];
            run.Eigenvalues(eig);
            const QJsonArray e = p["eigenvalues"].toArray();
            QCOMPARE(e.size(), 8);
            for (int j = 0; j < 8; ++j) {
                QVERIFY(close(e[j].toArray()[0].toDouble(), eig[j].real()));
                QVERIFY(close(e[j].toArray()[1].toDouble(), eig[j].imag()));
            }
            const QJsonObject d = p["derivatives"].toObject();
            QCOMPARE(d.size(), 24);
            QVERIFY(close(d["Cma"].toDouble(), run.Cma));
            // The run keeps CLa with the opposite sign of the printed one, as its axes have z
            // pointing down while lift is counted upwards. The other derivatives compared here are
            // printed as they are.
            QVERIFY(close(d["CLa"].toDouble(), -run.CLa));
            QVERIFY(close(d["Cnr"].toDouble(), run.Cnr));
            QVERIFY(close(d["CMde"].toDouble(), run.CMde));
            QVERIFY(d["CMde"].toDouble() < 0.0);
        };
        QVERIFY(run.StabilityLoop());
        // The checks sit in a callback and would pass unseen if it were not called; the count
        // proves that they ran for all three control values.
        QCOMPARE(k, 3);

        // With --save the points enter the polar, keyed by their control value, with their modes;
        // the printed rows stay the same.
        const QString saved = dir.filePath(thick ? "glider-thick-saved.wpa" : "glider-saved.wpa");
        // Ends with --save on purpose: each of the two runs below appends the path that option
        // takes.
        const QStringList args{"--wpa", path, "--object", "Glider", "--polar", "T7-elevator", "--type", "7", "--ctrl",
                               "0:2:1", "--json", "--save"};
        const Run s = runDriver(args + QStringList{saved});
        QCOMPARE(s.status, 0);
        // Whole rows are compared, so saving may change no value and add no key.
        QCOMPARE(s.points, r.points);
        Project stored;
        QVERIFY(readProject(saved, stored));
        const WPolar *storedPolar = stored.wpolars().first();
        QCOMPARE(storedPolar->PointCount(), 3);
        // The polar's points are picked by the names of plane and polar, the way a stored point
        // refers to them.
        QList<const PlaneOpp *> points;
        for (const PlaneOpp *o : stored.popps())
            if (o->PlaneName == "Glider" && o->PolarName == "T7-elevator") points << o;
        QCOMPARE(points.size(), 3);
        // Stored points run from the highest control value down, the printed rows upwards: for i =
        // 0 the stored point has control value 2 and pairs with row 2.
        for (int i = 0; i < 3; ++i) {
            const PlaneOpp &o = *points[i];
            const QJsonObject &p = r.points[2 - i];
            QCOMPARE(o.Ctrl, double(2 - i));
            QCOMPARE(o.WingOpp[0].Ctrl, o.Ctrl);
            // The file keeps single precision, so angles, speeds and eigenvalues agree to about
            // 1e-5 only. The control values 0, 1 and 2 are exact in it and are compared as equal
            // above.
            QVERIFY(std::fabs(o.Alpha - p["alpha"].toDouble()) < 1e-5);
            QVERIFY(std::fabs(o.QInf - p["speed"].toDouble()) < 1e-5 * o.QInf);
            const QJsonArray e = p["eigenvalues"].toArray();
            for (int j = 0; j < 8; ++j)
                QVERIFY(std::abs(o.WingOpp[0].EigenValue[j] - Complex(e[j].toArray()[0].toDouble(), e[j].toArray()[1].toDouble()))
                        < 1e-5 * std::max(1.0, std::abs(o.WingOpp[0].EigenValue[j])));
            QVERIFY(std::fabs(o.WingOpp[0].Cma - p["derivatives"].toObject()["Cma"].toDouble()) < 1e-5);
        }
        // A file that cannot be written is refused, and nothing is left behind.
        const QString nowhere = dir.filePath("missing/glider.wpa");
        const Run refused = runDriver(args + QStringList{nowhere});
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.stderrText.contains("--save"), qPrintable(refused.stderrText));
        QVERIFY(!QFile::exists(nowhere));
    }

    // The flaps of a plane read from a file count from the file's foils: the run turns them by
    // the polar's gains, as it does on the plane before it was written.
    void flapGainOfAStoredPlane()
    {
        const QString path = dir.filePath("glider-flap.wpa");
        QVERIFY(writeGlider(path, false, 3.0));
        const QString logPath = dir.filePath("glider-flap.log");
        // Control value 1 times the flap's gain of 3 is the 3° that the log must name below. The
        // log shows that the flap was turned; the comparison after it shows that the turn acted on
        // the result.
        const Run r = runDriver({"--wpa", path, "--object", "Glider", "--polar", "T7-elevator", "--type", "7", "--ctrl",
                                 "1", "--json", "--log", logPath});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.points.size(), 1);
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QString::fromUtf8("Rotating the flap by  3.00°")));

        // The plane before it was written (single-precision records: close, not equal), with the
        // flap turned and not.
        for (const double flapGain : {3.0, 0.0}) {
            // A fresh plane and engine for each gain, so that the pass without a flap angle cannot
            // inherit geometry turned by the pass before it.
            StabilityPlaneFixture fx(false);
            fx.polar.controlGains[1] = 0.5;
            fx.polar.controlGains[3] = flapGain;
            PanelAnalysis engine;
            fx.attach(engine);
            StabilityRun run(engine);
            // Equal ends give a single point, at the control value the driver was given.
            run.ctrlMin = run.ctrlMax = 1.0;
            int points = 0;
            run.onPoint = [&](double) {
                ++points;
                const double gap = std::fabs(r.points[0]["alpha"].toDouble() - run.alphaEq);
                QVERIFY2(flapGain != 0.0 ? gap < 1e-5 : gap > 1e-2, qPrintable(QString::number(gap)));
                if (flapGain != 0.0)
                    QVERIFY(std::fabs(r.points[0]["speed"].toDouble() - run.u0) < 1e-5 * run.u0);
            };
            QVERIFY(run.StabilityLoop());
            // Shows that onPoint, which holds the comparisons, was called, and just once.
            QCOMPARE(points, 1);
        }
    }

    void stabilityBadInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // A usable wing of type 7 that lacks nothing but its inertia. Each row adds what leads to
        // its own message, so the order in which the driver checks its input decides what a new
        // row will see.
        const QStringList wing{"--section", "0,0.2,0,0,0,0009", "--section", "0.6,0.15,0.12,3,-4,0009", "--type", "7"};
        QTest::newRow("no inertia") << wing << "give --inertia";
        // With Ixx = Izz = 1 and Ixz = 2 the value Ixx·Izz - Ixz² is -3. It divides the lateral
        // equations and must be positive, as it is for a real body.
        QTest::newRow("bad inertia") << wing + QStringList{"--inertia", "1,1,1,2"} << "Ixx·Izz above Ixz²";
        // A turn at bank φ needs 1/cos φ times the lift, which has no finite value at 90°.
        QTest::newRow("bank") << wing + QStringList{"--inertia", "1,1,1,0", "--bank", "90"} << "--bank";
        QTest::newRow("lifting line") << wing + QStringList{"--method", "llt"} << "types 1, 2 and 4 only";
        QTest::newRow("no polar") << QStringList{"--wpa", projectPath, "--object", "Rect", "--type", "7"} << "give --polar";
        QTest::newRow("not a stability polar")
            << QStringList{"--wpa", projectPath, "--object", "Rect", "--type", "7", "--polar", "T1-LLT"}
            << "is not a stability polar";
    }
    void stabilityBadInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run r = runDriver(arguments);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.stderrText.contains(message), qPrintable(r.stderrText));
        QCOMPARE(r.stderrText.count('\n'), 1);
    }

    // A lone swept wing on its own flies level and gives a stable short period and roll.
    void stabilityOfASectionWing()
    {
        for (const char *method : {"vlm1", "panel"}) {
            // No --ctrl is given and the run still makes one point. The centre of gravity at 0.08
            // m is what gives the wing without a tail its negative Cma, checked at the end.
            const Run r = runDriver({"--section", "0,0.2,0,0,0,0009", "--section", "0.6,0.15,0.12,3,-4,0009", "--nx", "4",
                                     "--ny", "6", "--type", "7", "--method", method, "--mass", "0.5", "--cog", "0.08,0,0",
                                     "--inertia", "0.01,0.01,0.02,0", "--json"});
            QCOMPARE(r.status, 0);
            QCOMPARE(r.points.size(), 1);
            const QJsonObject &p = r.points[0];
            const double V = p["speed"].toDouble(), CL = p["CL"].toDouble();
            // Two trapezoids 0.6 m long with chords of 0.2 and 0.15 m: 2 x 0.6 x 0.35 / 2 = 0.21
            // m². The lift on this area has to carry 0.5 x 9.81 = 4.9 N within 2 %.
            const double S = 0.6 * (0.2 + 0.15);
            QVERIFY(std::fabs(0.5 * 1.225 * V * V * S * CL - 0.5 * 9.81) < 0.02 * 0.5 * 9.81);
            const QJsonArray e = p["eigenvalues"].toArray();
            // The first four eigenvalues belong to the motion in the plane of symmetry, the last
            // four to the lateral one. A negative real part is a motion that dies out; the first
            // lateral one has no imaginary part either, as a roll that decays without swinging.
            QVERIFY(e[0].toArray()[0].toDouble() < 0.0);
            QVERIFY(e[4].toArray()[0].toDouble() < 0.0);
            QCOMPARE(e[4].toArray()[1].toDouble(), 0.0);
            QVERIFY(p["derivatives"].toObject()["Cma"].toDouble() < 0.0);
        }
    }

    // --help names every option the driver reads, with the axes, the conventions and the exit
    // statuses, on stdout with status 0.
    void helpNamesTheWholeInterface_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("long") << "--help";
        QTest::newRow("short") << "-h";
    }
    void helpNamesTheWholeInterface()
    {
        QFETCH(QString, option);
        // One section is not a wing, so this command line would be refused without the help
        // option. Help has to win over the rest of the arguments.
        const Run r = runDriver({"--section", "0,1,0,0,0", option});
        QCOMPARE(r.status, 0);
        QVERIFY(r.stderrText.isEmpty());
        QVERIFY(r.stdoutText.startsWith("usage: plumo-wing"));
        // The list of options is taken from the driver's source, so an option added there without
        // a line in the help fails here. The path comes from the build through PLUMO_WING_SOURCE.
        QFile source(QStringLiteral(PLUMO_WING_SOURCE));
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Finds an option where the source compares arg with its name in exactly this form. An
        // option read in another way escapes the test.
        const QRegularExpression read(QStringLiteral("arg == \"(--[a-z-]+)\""));
        int options = 0;
        for (auto m = read.globalMatch(QString::fromUtf8(source.readAll())); m.hasNext(); ++options) {
            // The blank after the name keeps a longer option that starts with the same letters
            // from counting as this one.
            const QString name = m.next().captured(1);
            QVERIFY2(r.stdoutText.contains(name + ' '), qPrintable(name));
        }
        // If the source came to read its options in another form, the loop above would find none
        // and check nothing; this minimum makes that a failure.
        QVERIFY(options >= 25);
        for (const char *text : {"x downstream, y to the right wing tip, z up", "the wind from the", "-sum(m*dx*dz)",
                                 "Exit status: 0", "1 when some did not, 2 on bad input", "2 to 250"})
            QVERIFY2(r.stdoutText.contains(text), text);
    }

    // --stations sets the lifting line's station count: its span table has one row per station
    // inside the tips; a count the solver cannot take is refused with one line.
    // Without mesh options a wing of sections gets the mesh a new wing gets in the wing editor
    // (a mesh as coarse as 4 uniform chordwise panels made thickness lower the panels' lift).
    // A wing given by its sections is meshed as the same wing of a project: every join linked,
    // not only the centre one.
    void sectionWingMeshedAsAProjectWing_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("beta");
        QTest::newRow("thick") << "panel" << 0.0;
        QTest::newRow("thick in sideslip") << "panel" << 4.0;
        QTest::newRow("vlm2") << "vlm2" << 0.0;
    }
    void sectionWingMeshedAsAProjectWing()
    {
        QFETCH(QString, method);
        QFETCH(double, beta);
        const QString path = dir.filePath("kinked.wpa");
        QVERIFY(writeKinkedWing(path));
        // Shared by both runs, so that the description of the wing is the one thing that differs
        // between them.
        const QStringList analysis{"--method", method, "--alpha", "4", "--speed", "12", "--beta", QString::number(beta),
                                   "--json"};
        const Run fromProject = runDriver(QStringList{"--wpa", path, "--object", "Kinked"} + analysis);
        // The mesh is spelt out to match the one writeKinkedWing stores: 8 panels along the chord,
        // 6 along the span of each part, cosine and uniform. Left out, the defaults would apply
        // and the comparison would be of two meshes.
        const Run fromSections = runDriver(QStringList{"--section", "0,0.3,0,4,0,0012", "--section", "0.45,0.25,0.05,4,-1,0012",
                                                       "--section", "0.9,0.15,0.15,4,-2,0012", "--nx", "8", "--ny", "6",
                                                       "--xdist", "cosine", "--ydist", "uniform"}
                                           + analysis);
        // The status and the size come before points[0] is read; on failure the driver's own line
        // becomes the test's message.
        QVERIFY2(fromProject.status == 0 && fromProject.points.size() == 1, qPrintable(fromProject.stderrText));
        QVERIFY2(fromSections.status == 0 && fromSections.points.size() == 1, qPrintable(fromSections.stderrText));
        for (const char *key : {"CL", "CDi", "Cm"}) {
            const double a = fromSections.points[0][key].toDouble(), b = fromProject.points[0][key].toDouble();
            // The project keeps its geometry in single precision: 1e-8 apart, the unlinked kink
            // put Cm 1e-5 off.
            QVERIFY2(std::fabs(a - b) <= 1e-7 * std::max(1.0, std::fabs(b)),
                     qPrintable(QString("%1: %2 from the sections, %3 from the project").arg(key).arg(a, 0, 'g', 12).arg(b, 0, 'g', 12)));
        }
    }

    void defaultMeshIsANewWings()
    {
        const Wing fresh;
        const WingSection &s = *fresh.sections.first();
        // Indexed by the spacing's number, 0 for uniform and 1 for cosine, to get the word the
        // command line takes. The two checks that follow keep the index inside the array.
        const QString dist[] = {"uniform", "cosine"};
        QVERIFY(s.xPanelDist == UniformSpacing || s.xPanelDist == CosineSpacing);
        QVERIFY(s.yPanelDist == UniformSpacing || s.yPanelDist == CosineSpacing);
        const QStringList wing{"--section", "0,0.2,0,0,0,0012", "--section", "0.6,0.15,0.12,3,-4,0012", "--method",
                               "panel", "--alpha", "4", "--json"};
        const Run implicit = runDriver(wing);
        // The mesh is read from the new wing and not written down as numbers, so a change of the
        // default there is followed here, and the test fails only if the driver does not follow it
        // too.
        const Run explicitMesh = runDriver(wing + QStringList{"--nx", QString::number(s.nxPanels), "--ny",
                                                              QString::number(s.nyPanels), "--xdist", dist[s.xPanelDist],
                                                              "--ydist", dist[s.yPanelDist]});
        QCOMPARE(implicit.status, 0);
        QCOMPARE(explicitMesh.status, 0);
        QCOMPARE(implicit.points.size(), 1);
        QCOMPARE(explicitMesh.points.size(), 1);
        // No tolerance of its own is needed: both runs are of the same wing on the same mesh, and
        // QCOMPARE allows doubles just a difference in about the twelfth digit.
        for (const char *key : {"CL", "CDi", "Cm"})
            QCOMPARE(implicit.points[0][key].toDouble(), explicitMesh.points[0][key].toDouble());
    }

    void stationCount_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rows");
        // N stations give N - 1 rows, as the two tips are left out: 20 give 19, 2 give 1 and 250
        // give 249. The rows 1 and 251 lie just outside the range that the solver takes.
        QTest::newRow("module's") << QStringList{} << 0 << 19;
        QTest::newRow("2") << QStringList{"--stations", "2"} << 0 << 1;
        QTest::newRow("57") << QStringList{"--stations", "57"} << 0 << 56;
        QTest::newRow("250") << QStringList{"--stations", "250"} << 0 << 249;
        QTest::newRow("1") << QStringList{"--stations", "1"} << 2 << 0;
        QTest::newRow("251") << QStringList{"--stations", "251"} << 2 << 0;
        QTest::newRow("not whole") << QStringList{"--stations", "20.5"} << 2 << 0;
        // The count itself is acceptable here; it is the lattice that has no stations to set.
        QTest::newRow("not a lifting line") << QStringList{"--stations", "30", "--method", "vlm2"} << 2 << 0;
    }
    void stationCount()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(int, rows);
        const QString table = dir.filePath("stations.txt");
        // All rows write to the same path. A table left by the row before would be counted as this
        // one's if the driver wrote none.
        QFile::remove(table);
        // Each option is given once: a row that names its method replaces the lifting line.
        const QStringList method = arguments.contains("--method") ? QStringList{} : QStringList{"--method", "llt"};
        const Run r = runDriver(QStringList{"--section", "0,0.2,0,0,0", "--section", "0.8,0.2,0,0,0", "--alpha", "4",
                                            "--json", "--cp", table}
                                + method + arguments);
        QCOMPARE(r.status, status);
        if (status == 2) {
            QVERIFY2(r.stderrText.contains("--stations"), qPrintable(r.stderrText));
            QCOMPARE(r.stderrText.count('\n'), 1);
            QVERIFY(r.points.isEmpty());
            return;
        }
        QCOMPARE(r.points.size(), 1);
        QFile file(table);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // Matches a row of the table: a number with a decimal point followed by at least three
        // more, with or without an exponent, and nothing else. Titles and headings contain words
        // and are not counted.
        const QRegularExpression numbers(QStringLiteral("^\\s*-?\\d+\\.\\d+(\\s+-?\\d+\\.?\\d*(e[-+]\\d+)?){3,}\\s*$"));
        int found = 0;
        for (const QByteArray &line : file.readAll().split('\n'))
            if (numbers.match(QString::fromUtf8(line)).hasMatch()) ++found;
        QCOMPARE(found, rows);
    }

    // Under type 2 an angle whose lift cannot carry the mass is a line of nulls with every method,
    // in its place among the asked angles, and the run exits 1.
    void untrimmablePointHasItsLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Thin-plate sections where the method takes them: no foil polars to make first.
        const QStringList plate{"--section", "0,0.2,0,0,0", "--section", "0.6,0.15,0.05,0,0"};
        for (const char *method : {"llt", "vlm1", "vlm2"})
            QTest::newRow(method) << plate + QStringList{"--method", method};
        // The panel method needs foils with thickness, so this row cannot use the plate sections
        // of the others.
        QTest::newRow("panel") << QStringList{"--section", "0,0.2,0,0,0,0009", "--section", "0.6,0.15,0.05,0,0,0009",
                                              "--method", "panel"};
        QTest::newRow("project, vlm2") << QStringList{"--wpa", projectPath, "--object", "Rect", "--method", "vlm2"};
    }
    // A speed sweep at one angle (type 4) of a wing given by its sections: each point is the
    // fixed-speed point at that speed. The section path once checked the range before it held it
    // and refused every such sweep as one of zero speed.
    void sectionSpeedSweep_data() { untrimmablePointHasItsLine_data(); }
    void sectionSpeedSweep()
    {
        QFETCH(QStringList, arguments);
        // 8:16:8 gives 8 and 16 m/s. The single runs below use type 1, the default, so the two
        // types are checked against each other at both speeds.
        const Run sweep = runDriver(arguments + QStringList{"--type", "4", "--alpha", "3", "--speed", "8:16:8", "--json"});
        QVERIFY2(sweep.status == 0, qPrintable(sweep.stderrText));
        QCOMPARE(sweep.points.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const double speed = 8.0 + 8.0 * i;
            const Run one = runDriver(arguments + QStringList{"--alpha", "3", "--speed", QString::number(speed), "--json"});
            QVERIFY2(one.status == 0 && one.points.size() == 1, qPrintable(one.stderrText));
            QCOMPARE(sweep.points[i]["speed"].toDouble(), speed);
            QCOMPARE(sweep.points[i]["alpha"].toDouble(), 3.0);
            for (const char *key : {"CL", "CDi", "Cm"})
                QVERIFY2(std::fabs(sweep.points[i][key].toDouble() - one.points[0][key].toDouble()) <= 1e-9, key);
        }
    }

    void untrimmablePointHasItsLine()
    {
        QFETCH(QStringList, arguments);
        // Angles of -4°, 0° and 4°. At -4° the lift points down and no speed can carry 0.5 kg; at
        // 4° one can. The middle point lies at or near zero lift, so only its angle is checked.
        const Run r = runDriver(arguments + QStringList{"--type", "2", "--mass", "0.5", "--alpha", "-4:4:4", "--json"});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.points.size(), 3);
        // The angle is given even on a line of nulls, so that a reader can tell which of the asked
        // points is missing.
        for (int i = 0; i < 3; ++i) QCOMPARE(r.points[i]["alpha"].toDouble(), -4.0 + 4.0 * i);
        for (const char *key : {"speed", "CL", "CD", "Cm"}) {
            QVERIFY2(r.points[0][key].isNull(), key);
            QVERIFY2(r.points[2][key].isDouble(), key);
        }
        QVERIFY(!r.points[0]["converged"].toBool());
        QVERIFY(r.points[2]["converged"].toBool());
        QVERIFY(r.points[2]["CL"].toDouble() > 0.0);
    }

    // With a product of inertia the eigenvalues are those of the textbook lateral equations
    // (Ixx·ṗ − Ixz·ṙ = L, Izz·ṙ − Ixz·ṗ = N with Ixz = +∫x·z dm) when --inertia's IXZ is the
    // tensor's element −∫x·z dm; the log prints Ibxz and Isxz in that same convention.
    void productOfInertiaConvention()
    {
        const QString path = dir.filePath("glider-ixz.wpa"), logPath = dir.filePath("glider-ixz.log");
        QVERIFY(writeGlider(path, false));
        // The same numbers as in --inertia and --mass below, which has them as text; change both
        // together. They replace the values of the stored polar for this run.
        const double Ixx = 0.06, Iyy = 0.075, Izz = 0.125, Ixz = 0.05, mass = 2.0;
        const Run r = runDriver({"--wpa", path, "--object", "Glider", "--polar", "T7-elevator", "--type", "7",
                                 "--inertia", "0.06,0.075,0.125,0.05", "--mass", "2", "--log", logPath, "--json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.points.size(), 1);
        const QJsonObject &p = r.points[0];
        QFile logFile(logPath);
        QVERIFY(logFile.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString log = QString::fromUtf8(logFile.readAll());
        // Reads the first value the log gives under a name. A name that is missing yields NaN,
        // which fails every comparison, so a changed log cannot pass by chance; the word boundary
        // keeps a name from matching inside a longer one.
        const auto logged = [&log](const char *name) {
            const QRegularExpression line(QString("\\b%1=\\s*(\\S+)").arg(name));
            const QRegularExpressionMatch m = line.match(log);
            return m.hasMatch() ? m.captured(1).toDouble() : std::nan("");
        };
        const auto near = [](double a, double b, double rel) { return std::fabs(a - b) <= rel * std::fabs(b); };
        QVERIFY(near(logged("Ibxz"), Ixz, 1e-3));

        // The tensor turned to the stability axes: x along the flight path, forward, z down.
        const double a = p["alpha"].toDouble() * M_PI / 180.0, ca = std::cos(a), sa = std::sin(a);
        // Unit vectors in the model's axes, where x points downstream and z up. At an angle of 0
        // they are (-1, 0, 0) and (0, 0, -1), forward and down; the angle then turns both about y.
        const double x[3] = {-ca, 0.0, -sa}, z[3] = {sa, 0.0, -ca};
        // The product of inertia stands here with the sign it has in --inertia, as the element of
        // the tensor itself and not as the integral of x·z.
        const double Ib[3][3] = {{Ixx, 0.0, Ixz}, {0.0, Iyy, 0.0}, {Ixz, 0.0, Izz}};
        // Gives u·I·v, one element of the tensor in the turned axes. At an angle of 0 this returns
        // 0.06 for x with x, 0.125 for z with z, and 0.05 for x with z: both axes change sign
        // there, so the product keeps its own.
        const auto turned = [&Ib](const double *u, const double *v) {
            double t = 0.0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) t += u[i] * Ib[i][j] * v[j];
            return t;
        };
        const double Isxx = turned(x, x), Iszz = turned(z, z), Isxz = turned(x, z);
        QVERIFY(near(logged("Isxx"), Isxx, 1e-3));
        QVERIFY(near(logged("Iszz"), Iszz, 1e-3));
        QVERIFY(near(logged("Isxz"), Isxz, 1e-3));

        const double u0 = p["speed"].toDouble(), g = 9.81;
        const double Yv = logged("Yv"), Yp = logged("Yp"), Yr = logged("Yr"), Lv = logged("Lv"), Lp = logged("Lp"),
                     Lr = logged("Lr"), Nv = logged("Nv"), Np = logged("Np"), Nr = logged("Nr");
        // A name missing from the log would be NaN here. Caught now, it is not carried through the
        // matrix to a residual that says nothing of the cause.
        for (double v : {Yv, Yp, Yr, Lv, Lp, Lr, Nv, Np, Nr}) QVERIFY(std::isfinite(v));
        const QJsonArray e = p["eigenvalues"].toArray();
        QCOMPARE(e.size(), 8);
        // The lateral matrix in (v, p, r, φ) for a product of inertia J = ∫x·z dm.
        const auto worstResidual = [&](double J) {
            // Comes from solving the two coupled equations for ṗ and ṙ. At an angle of 0 it is
            // 0.06 x 0.125 - 0.05² = 0.005. J enters squared, so its sign shows only in the terms
            // that couple roll and yaw.
            const double det = Isxx * Iszz - J * J;
            const double A[4][4] = {{Yv / mass, Yp / mass, Yr / mass - u0, g},
                                    {(Iszz * Lv + J * Nv) / det, (Iszz * Lp + J * Np) / det, (Iszz * Lr + J * Nr) / det, 0.0},
                                    {(J * Lv + Isxx * Nv) / det, (J * Lp + Isxx * Np) / det, (J * Lr + Isxx * Nr) / det, 0.0},
                                    {0.0, 1.0, 0.0, 0.0}};
            const std::array<double, 5> c = characteristicPolynomial(A);
            double worst = 0.0;
            for (int k = 4; k < 8; ++k)
                worst = std::max(worst, rootResidual(c, {e[k].toArray()[0].toDouble(), e[k].toArray()[1].toDouble()}));
            return worst;
        };
        // The tensor's element is minus the integral, so -Isxz is the J of the stated convention.
        // The opposite sign has to fail clearly, or else the product would be too small in this
        // case to tell the conventions apart.
        const double stated = worstResidual(-Isxz), opposite = worstResidual(Isxz);
        QVERIFY2(stated < 1e-3, qPrintable(QString::number(stated)));
        QVERIFY2(opposite > 1e-2, qPrintable(QString::number(opposite)));
    }

    // Every failure, of the input, the run or the output file, says why in exactly one line.
    void everyFailureSaysWhyInOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QStringList wing{"--section", "0,0.2,0,0,0,2412", "--section", "0.6,0.12,0.05,3,0,2412"};
        // PROJECT and DIR stand for paths and are replaced when the row runs; the messages use DIR
        // in the same way.
        const QStringList project{"--wpa", "PROJECT", "--object", "Rect", "--alpha", "2"};
        // Thin-plate sections: no foil polars to compute first.
        QTest::newRow("lift beyond reach")
            << QStringList{"--section", "0,0.2,0,0,0", "--section", "0.6,0.12,0.05,3,0", "--method", "llt", "--type", "2",
                           "--alpha", "-6"}
            << 1 << "no point could be computed";
        // A speed of 1e151 m/s is no answer, however sound its coefficients.
        for (const char *method : {"llt", "vlm2"})
            QTest::newRow(qPrintable(QString("mass beyond reach, %1").arg(method)))
                << QStringList{"--section", "0,0.2,0,0,0", "--section", "0.6,0.12,0.05,3,0", "--method", method, "--type",
                               "2", "--mass", "1e300"}
                << 2 << "--mass: from 1e-06 to 1000 kg";
        // One chordwise panel lays both skins on the chord.
        QTest::newRow("skins on each other") << wing + QStringList{"--method", "panel", "--nx", "1", "--ny", "1"} << 2
                                             << "Two panels of the model lie on each other";
        QTest::newRow("too many panels") << wing + QStringList{"--method", "panel", "--nx", "40", "--ny", "49"} << 2
                                         << "the panel mesh cannot be built: The total number of panels is";
        QTest::newRow("save without project") << wing + QStringList{"--save", "DIR/x.wpa"} << 2
                                              << "--save stores the run into a project";
        QTest::newRow("cp, no folder") << wing + QStringList{"--cp", "DIR/none/cp.txt"} << 2
                                       << "--cp: DIR/none/cp.txt: No such file or directory";
        // /dev/full can be opened but refuses every write for lack of space. The failure therefore
        // appears when the data is written or flushed, not at opening, and the row passes only if
        // the driver checks that step.
        QTest::newRow("cp, full device") << wing + QStringList{"--cp", "/dev/full"} << 2
                                         << "--cp: /dev/full: No space left on device";
        QTest::newRow("lifting line cp, full device") << project + QStringList{"--cp", "/dev/full"} << 2
                                                      << "--cp: /dev/full: No space left on device";
        QTest::newRow("save, full device") << project + QStringList{"--save", "/dev/full"} << 2
                                           << "--save: /dev/full: No space left on device";
        QTest::newRow("log, full device")
            << QStringList{"--section", "0,0.2,0,0,0,0009", "--section", "0.6,0.15,0.12,3,-4,0009", "--nx", "4", "--ny",
                           "6", "--type", "7", "--mass", "0.5", "--cog", "0.08,0,0", "--inertia", "0.01,0.01,0.02,0",
                           "--log", "/dev/full"}
            << 2 << "--log: /dev/full: No space left on device";
    }
    void everyFailureSaysWhyInOneLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        // The device exists on Linux but not on every platform, so its rows are skipped where it
        // is missing instead of failing there.
        if (arguments.contains("/dev/full") && !QFileInfo::exists("/dev/full")) QSKIP("no /dev/full");
        for (QString &a : arguments) a.replace("PROJECT", projectPath).replace("DIR", dir.path());
        message.replace("DIR", dir.path());
        const Run r = runDriver(arguments);
        QCOMPARE(r.status, status);
        QVERIFY2(r.stderrText.startsWith("plumo-wing: ") && r.stderrText.contains(message), qPrintable(r.stderrText));
        QCOMPARE(r.stderrText.count('\n'), 1);
        // A device is written in place, never replaced by a file.
        QVERIFY(!QFileInfo("/dev/full").isFile());
        QVERIFY(!QFile::exists(dir.filePath("x.wpa")));
    }

    // Every kind of run the driver makes of a project's wing or plane, saved and opened again:
    // a plane's lifting-line save once held points of a wing the file did not hold, and the reader
    // refused the whole file.
    void everySavedRunOpensAgain_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QStringList>("arguments");
        // Each type with the options it needs: type 2 a mass, type 4 a single angle and a range of
        // speeds. The loop below crosses them with the methods; the lifting line is left out for
        // planes, which it does not run.
        const QList<QPair<const char *, QStringList>> types{
            {"type 1", {"--alpha", "2"}},
            {"type 2", {"--type", "2", "--mass", "0.3", "--alpha", "4"}},
            {"type 4", {"--type", "4", "--alpha", "3", "--speed", "10:12:2"}}};
        for (const auto &type : types) {
            for (const char *method : {"llt", "vlm1", "vlm2"})
                QTest::newRow(qPrintable(QString("wing, %1, %2").arg(method, type.first)))
                    << "rect" << "Rect" << QStringList{"--method", method} + type.second;
            QTest::newRow(qPrintable(QString("thick wing, panel, %1").arg(type.first)))
                << "thick" << "Rect" << QStringList{"--method", "panel"} + type.second;
            for (const char *method : {"vlm1", "vlm2"})
                QTest::newRow(qPrintable(QString("plane, %1, %2").arg(method, type.first)))
                    << "glider" << "Glider" << QStringList{"--method", method} + type.second;
            QTest::newRow(qPrintable(QString("thick plane, panel, %1").arg(type.first)))
                << "glider-thick" << "Glider" << QStringList{"--method", "panel"} + type.second;
        }
        QTest::newRow("wing, stored lifting-line polar") << "rect" << "Rect" << QStringList{"--polar", "T1-LLT", "--alpha", "2"};
        QTest::newRow("wing, stored lattice polar") << "rect" << "Rect" << QStringList{"--polar", "T1-VLM2", "--alpha", "2"};
        QTest::newRow("plane, stability") << "glider" << "Glider"
                                          << QStringList{"--polar", "T7-elevator", "--type", "7", "--ctrl", "0:1:1"};
    }
    void everySavedRunOpensAgain()
    {
        QFETCH(QString, project);
        QFETCH(QString, object);
        QFETCH(QStringList, arguments);
        QString source = projectPath;
        // The assignment inside the call sets source and passes it on, so the file written is the
        // one the driver is given. The rows on "rect" keep the shared project.
        if (project == "thick") QVERIFY(writeThickRect(source = dir.filePath("saves-thick.wpa")));
        if (project.startsWith("glider"))
            QVERIFY(writeGlider(source = dir.filePath("saves-" + project + ".wpa"), project == "glider-thick"));
        const QString saved = dir.filePath("saved-run.wpa");
        // The path is shared by the rows, and an old file would pass for the one this run has to
        // write.
        QFile::remove(saved);
        const Run r = runDriver(QStringList{"--wpa", source, "--object", object, "--save", saved, "--json"} + arguments);
        QVERIFY2(r.status == 0, qPrintable(r.stderrText));
        QVERIFY(!r.points.isEmpty());
        Project back;
        QVERIFY2(readProject(saved, back), qPrintable(saved));
        // A wing's points and a plane's are kept in two lists. Both are searched by name and added
        // up, so the same code serves either kind of object; the sum must equal the number of
        // lines printed, two for the speeds 10:12:2.
        int stored = 0;
        for (const WOpp *o : back.wopps()) stored += o->WingName == object ? 1 : 0;
        for (const PlaneOpp *o : back.popps()) stored += o->PlaneName == object ? 1 : 0;
        QCOMPARE(stored, int(r.points.size()));
        // And the saved file runs again.
        const Run again = runDriver({"--wpa", saved, "--object", object, "--method", "vlm2", "--alpha", "4", "--json"});
        QVERIFY2(again.status == 0, qPrintable(again.stderrText));
    }

    // The wing given by --section runs the project's sweep: a point the plausibility check refuses
    // is told alike on both paths, with the reason (the --section path once ran the engine's loop
    // itself and gave none).
    void sectionAndProjectRefuseAlike()
    {
        // Two points, at 80° and 89°, far beyond the angles a lattice is meant for, which brings
        // the plausibility check into play.
        const QStringList run{"--method", "vlm2", "--alpha", "80:89:9", "--json"};
        // The wing of the shared project in every number, its 4 x 10 uniform mesh included, so
        // that the two runs can be compared line by line.
        const Run section = runDriver(QStringList{"--section", "0,1,0,0,0", "--section", "3,1,0,0,0", "--nx", "4", "--ny", "10",
                                                  "--xdist", "uniform"} + run);
        const Run project = runDriver(QStringList{"--wpa", projectPath, "--object", "Rect"} + run);
        QCOMPARE(section.status, 1);
        QCOMPARE(project.status, 1);
        QVERIFY2(section.stderrText.contains("is not sound"), qPrintable(section.stderrText));
        QCOMPARE(section.stderrText, project.stderrText);
        QCOMPARE(section.points.size(), project.points.size());
        for (int i = 0; i < section.points.size(); ++i) {
            QJsonObject a = section.points[i], b = project.points[i];
            // The time a point took differs from run to run; everything else in the two rows must
            // be equal.
            a.remove("ms"), b.remove("ms");
            QCOMPARE(a, b);
        }
    }

    // A polar made from the arguments is saved under a name of its type, kind and the value it runs
    // at (the lifting line's) or of the driver and its method (the panel engine's).
    void argumentsPolarNames_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("name");
        // The value in a name keeps a fixed form: a mass has three decimals, so 0.3 becomes "0.300
        // kg", and an angle two, so 3.1 becomes "3.10°".
        QTest::newRow("lifting line, type 1") << QStringList{"--speed", "12.5", "--alpha", "2"} << "T1-LLT-12.5 m/s";
        QTest::newRow("lifting line, type 2") << QStringList{"--type", "2", "--mass", "0.3", "--alpha", "4"} << "T2-LLT-0.300 kg";
        QTest::newRow("lifting line, type 4") << QStringList{"--type", "4", "--alpha", "3.1", "--speed", "10:12:2"}
                                              << QString::fromUtf8("T4-LLT-3.10°");
        QTest::newRow("ring lattice") << QStringList{"--method", "vlm2", "--alpha", "2"} << "plumo-wing-vlm2";
    }
    void argumentsPolarNames()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, name);
        const QString saved = dir.filePath("named-run.wpa");
        QFile::remove(saved);
        const Run r = runDriver(QStringList{"--wpa", projectPath, "--object", "Rect", "--save", saved, "--json"} + arguments);
        QVERIFY2(r.status == 0, qPrintable(r.stderrText));
        Project back;
        QVERIFY(readProject(saved, back));
        // The file also holds the two stored polars, so the new name is looked for among all of
        // them, and the whole list is shown when it is missing.
        QStringList names;
        for (const WPolar *polar : back.wpolars()) names << polar->polarName;
        QVERIFY2(names.contains(name), qPrintable(names.join(" | ")));
    }

    // What a command line asks that the run cannot honour is refused with one line and exit 2,
    // on the --section and the --wpa paths alike, before anything is printed or saved.
    void refusedArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // A complete wing of sections, to which a row adds the arguments that are to be refused.
        // PROJECT and GLIDER below stand for files and are replaced when the row runs.
        const QStringList wing{"--section", "0,1,0,0,0", "--section", "3,1,0,0,0"};
        const QStringList rect{"--wpa", "PROJECT", "--object", "Rect"};
        const QStringList glider{"--wpa", "GLIDER", "--object", "Glider"};
        // The lifting line runs wings only; it once ran a plane's main wing as the plane.
        QTest::newRow("plane, lifting line by default") << glider + QStringList{"--alpha", "2"}
                                                        << "'Glider' is a plane, which the lifting line does not run";
        QTest::newRow("plane, lifting line") << glider + QStringList{"--method", "llt", "--type", "2"}
                                             << "'Glider' is a plane, which the lifting line does not run";
        QTest::newRow("fuzz corpus plane") << QStringList{"--wpa", "SRC/fuzz/project/corpus/project_file/planes_6.wpa",
                                                          "--object", "Glider", "--alpha", "2"}
                                           << "'Glider' is a plane";
        // The lifting line's refusals in full, their kinds and types told by the run kinds.
        QTest::newRow("plane, whole message") << glider + QStringList{"--method", "llt"}
                                              << "--method llt: 'Glider' is a plane, which the lifting line does not run: give "
                                                 "--method vlm1, vlm2 or panel";
        QTest::newRow("lifting line, stability") << wing + QStringList{"--method", "llt", "--type", "7", "--inertia", "1,1,1,0"}
                                                 << "--method llt: types 1, 2 and 4 only, without sideslip or ground";
        QTest::newRow("sections, stations of a lattice") << wing + QStringList{"--stations", "30"}
                                                         << "--stations: the lifting line's station count, for --method llt";
        QTest::newRow("unknown type") << wing + QStringList{"--type", "3"} << "--type: expected 1, 2, 4 or 7";
        // The types' refusals in full, their codes told by the type table.
        QTest::newRow("mass of a fixed speed") << wing + QStringList{"--mass", "2"}
                                               << "--mass: types 2 and 7 find the speed that carries it; type 1 runs at --speed";
        QTest::newRow("log of a fixed angle") << wing + QStringList{"--type", "4", "--log", "x.log"}
                                              << "--log: a setting of the stability run, for --type 7";
        QTest::newRow("angle of a stability run") << wing + QStringList{"--type", "7", "--alpha", "2"}
                                                  << "--alpha: type 7 finds the trimmed angle";
        QTest::newRow("stability without inertia") << wing + QStringList{"--type", "7"}
                                                   << "--type 7: give --inertia IXX,IYY,IZZ,IXZ of the model about its CoG";
        QTest::newRow("fixed angle, two angles") << wing + QStringList{"--type", "4", "--alpha", "1:2:1"}
                                                 << "--type 4 sweeps the speed: give one --alpha";
        QTest::newRow("stability of a project, no polar") << rect + QStringList{"--type", "7"}
                                                          << "--type 7 --wpa: give --polar, the name of a stability polar";
        // Options the lifting line (the default with --wpa) has no use for.
        QTest::newRow("project, sideslip") << rect + QStringList{"--beta", "30"} << "without sideslip or ground";
        QTest::newRow("project, ground") << rect + QStringList{"--ground", "0.5"} << "without sideslip or ground";
        QTest::newRow("project, stations of a lattice") << rect + QStringList{"--method", "vlm2", "--stations", "30"}
                                                        << "--stations: the lifting line's";
        // The checks of the values on both paths.
        const QList<std::tuple<const char *, QStringList, const char *>> values{
            {"viscosity -1", {"--viscosity", "-1"}, "--viscosity: from 1e-08"},
            {"viscosity 0", {"--viscosity", "0"}, "--viscosity: from 1e-08"},
            {"speed -5", {"--speed", "-5"}, "--speed: speeds from 0.01 to 1000"},
            {"speeds 1e-10 to 1e10", {"--type", "4", "--speed", "1e-10:1e10:1e9"}, "--speed: speeds from 0.01"},
            {"density 0", {"--density", "0"}, "--density: from 0.001"},
            {"cog 1e308", {"--method", "vlm2", "--cog", "1e308,0,0"}, "--cog: coordinates within"},
            {"ground 1e308", {"--method", "vlm2", "--ground", "1e308"}, "--ground: heights from 1e-06 to 100000 m"},
            {"ground 1e-300", {"--method", "vlm2", "--ground", "1e-300"}, "--ground: heights from 1e-06"},
            {"mass 1e-300", {"--type", "2", "--mass", "1e-300"}, "--mass: from 1e-06 to 1000 kg"},
            {"empty cp", {"--method", "vlm2", "--cp", ""}, "--cp: an empty value"},
            {"log of type 1", {"--method", "vlm2", "--log", "x.log"}, "--log: a setting of the stability run"},
            {"ctrl of type 1", {"--method", "vlm2", "--ctrl", "1"}, "--ctrl: a setting of the stability run"},
            {"mass of type 1", {"--method", "vlm2", "--mass", "2"}, "--mass: types 2 and 7"},
            {"speed of type 2", {"--type", "2", "--speed", "12"}, "--speed: type 2 finds the speed"},
            {"given twice", {"--alpha", "2", "--alpha", "4"}, "--alpha: given more than once"}};
        // Every entry of the list is tried on a wing of sections and on a project's wing, since
        // the two ways into the driver must refuse the same values in the same words. A new entry
        // gives two rows.
        for (const QStringList &path : {wing, rect})
            for (const auto &[name, options, message] : values)
                QTest::newRow(qPrintable(QString("%1, %2").arg(path == wing ? "sections" : "project", name)))
                    << path + options << message;
        QTest::newRow("project, mesh option") << rect + QStringList{"--method", "vlm2", "--nx", "8"}
                                              << "--nx: a mesh option of --section wings";
        // A stored polar holds its own definition.
        QTest::newRow("stored polar, speed") << rect + QStringList{"--polar", "T1-LLT", "--speed", "20"}
                                             << "--speed: the polar 'T1-LLT' holds its own speed";
        QTest::newRow("stored polar, mass") << rect + QStringList{"--polar", "T1-VLM2", "--mass", "2"}
                                            << "--mass: the polar 'T1-VLM2' holds its own";
        QTest::newRow("stored polar, method") << rect + QStringList{"--polar", "T1-LLT", "--method", "vlm2"}
                                              << "--method: the polar 'T1-LLT' runs by llt";
        QTest::newRow("stored polar, sideslip") << rect + QStringList{"--polar", "T1-VLM2", "--beta", "5"}
                                                << "--beta: the polar 'T1-VLM2' holds its own";
        QTest::newRow("stability polar, method") << glider + QStringList{"--polar", "T7-elevator", "--type", "7", "--method", "vlm1"}
                                                 << "--method: the stability polar holds its own";
        QTest::newRow("stability, cp") << glider + QStringList{"--polar", "T7-elevator", "--type", "7", "--cp", "x.txt"}
                                       << "--cp: the table of a point of types 1, 2 and 4";
        // A foil without thickness makes the panels' matrix singular.
        QTest::newRow("panels on flat foils") << QStringList{"--section", "0,1,0,0,0,0000", "--section", "3,1,0,0,0,0000",
                                                             "--method", "panel"}
                                              << "the foil 'NACA 0000' is 0 % thick";
    }
    void refusedArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QString glider = dir.filePath("refused-glider.wpa");
        // Written by the first row that gets here and used by all the others, as a refused run
        // changes nothing in it.
        if (!QFile::exists(glider)) QVERIFY(writeGlider(glider, false));
        // The root of the source tree, two folders above the driver's source; a row finds a
        // project of the fuzz corpus from there.
        const QString source = QFileInfo(QStringLiteral(PLUMO_WING_SOURCE)).absolutePath() + "/../..";
        // The replacement is case-sensitive, so GLIDER becomes the path while the object name
        // "Glider" stays as it is.
        for (QString &a : arguments) a.replace("PROJECT", projectPath).replace("GLIDER", glider).replace("SRC", source);
        const QString saved = dir.filePath("refused.wpa");
        // Given with a project only: without one, --save is itself refused, and its message would
        // take the place of the one the row expects.
        if (arguments.contains("--wpa")) arguments << "--save" << saved;
        const Run r = runDriver(arguments);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.stderrText.startsWith("plumo-wing: ") && r.stderrText.contains(message), qPrintable(r.stderrText));
        QCOMPARE(r.stderrText.count('\n'), 1);
        // The refusal must come before the first result. A program that reads the output would
        // otherwise take a part of it for a finished run.
        QVERIFY(r.stdoutText.isEmpty());
        QVERIFY(!QFile::exists(saved));
    }

    // Options that the --wpa path once dropped reach the run: the ground under a project's wing
    // acts as under the same wing given by --section, and --cp writes a project lattice's table.
    void projectRunHonoursTheOptions()
    {
        // The project wing's own mesh: 4 uniform chordwise, 10 spanwise panels.
        const QStringList wing{"--section", "0,1,0,0,0", "--section", "3,1,0,0,0", "--nx", "4", "--ny", "10", "--xdist", "uniform",
                               "--method", "vlm2", "--alpha", "4", "--json"};
        const QStringList rect{"--wpa", projectPath, "--object", "Rect", "--method", "vlm2", "--alpha", "4", "--json"};
        const Run free = runDriver(rect), grounded = runDriver(rect + QStringList{"--ground", "0.5"});
        const Run sectionFree = runDriver(wing), sectionGrounded = runDriver(wing + QStringList{"--ground", "0.5"});
        for (const Run *r : {&free, &grounded, &sectionFree, &sectionGrounded}) {
            QVERIFY2(r->status == 0, qPrintable(r->stderrText));
            QCOMPARE(r->points.size(), 1);
        }
        const double clFree = free.points[0]["CL"].toDouble(), clGround = grounded.points[0]["CL"].toDouble();
        const double clSectionGround = sectionGrounded.points[0]["CL"].toDouble();
        // At half a metre under a span of 6 m the ground raises the lift. An increase of 2 % is
        // asked for, so a --ground that was accepted and then ignored fails.
        QVERIFY2(clGround > 1.02 * clFree, qPrintable(QString("%1 %2").arg(clGround).arg(clFree)));
        // The gain in lift is compared as a ratio on each path, so a small difference between the
        // two free lifts does not count as a difference in the ground's effect.
        QVERIFY2(std::fabs(clGround / clFree - clSectionGround / sectionFree.points[0]["CL"].toDouble()) < 1e-3,
                 qPrintable(QString("%1 %2").arg(clGround).arg(clSectionGround)));

        const QString table = dir.filePath("project-cp.txt");
        const Run cp = runDriver(rect + QStringList{"--cp", table});
        QCOMPARE(cp.status, 0);
        QFile file(table);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // Trimmed before the split: the newline at the end would otherwise add an empty piece, 82
        // in place of the 81 checked below.
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        QCOMPARE(lines.first(), QByteArray("# x y z Cp mu"));
        QCOMPARE(lines.size(), 1 + 2 * 4 * 10); // both halves, 4 x 10 panels each
    }

    // --bank reaches a stored stability polar's run: a banked turn needs 1/cos φ times the lift,
    // so the trimmed speed grows by 1/sqrt(cos φ).
    void bankOfAStoredStabilityPolar()
    {
        const QString path = dir.filePath("glider-bank.wpa");
        QVERIFY(writeGlider(path, false));
        const QStringList run{"--wpa", path, "--object", "Glider", "--polar", "T7-elevator", "--type", "7", "--json"};
        const Run level = runDriver(run), banked = runDriver(run + QStringList{"--bank", "30"});
        QCOMPARE(level.status, 0);
        QCOMPARE(banked.status, 0);
        const double ratio = banked.points[0]["speed"].toDouble() / level.points[0]["speed"].toDouble();
        // For 30° the cosine is 0.866 and the ratio expected 1/sqrt(0.866) = 1.075. A bank that
        // did not reach the run would give 1, well outside the limit of 0.01.
        QVERIFY2(std::fabs(ratio - 1.0 / std::sqrt(std::cos(M_PI / 6.0))) < 0.01, qPrintable(QString::number(ratio)));
    }

    // Standard output on a full device: the run ends with status 2 and the reason in one line,
    // not with status 0 and an empty or cut file.
    void standardOutputIsChecked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("sections") << QStringList{"--section", "0,1,0,0,0", "--section", "3,1,0,0,0", "--alpha", "0:8:2", "--json"};
        QTest::newRow("lifting line") << QStringList{"--section", "0,1,0,0,0", "--section", "3,1,0,0,0", "--method", "llt",
                                                     "--alpha", "2"};
        QTest::newRow("project") << QStringList{"--wpa", "PROJECT", "--object", "Rect", "--method", "vlm2", "--alpha", "2"};
        QTest::newRow("help") << QStringList{"--help"};
    }
    void standardOutputIsChecked()
    {
        QFETCH(QStringList, arguments);
        if (!QFileInfo::exists("/dev/full")) QSKIP("no /dev/full");
        for (QString &a : arguments) a.replace("PROJECT", projectPath);
        QProcess process;
        // The output goes straight to the device, so the driver itself meets the failing write.
        // runDriver cannot be used here, as it reads the output through a pipe that has room.
        process.setStandardOutputFile("/dev/full");
        process.start(QStringLiteral(PLUMO_WING), arguments);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        // The whole text is compared, so the driver may say nothing else, even when many lines
        // were still to be printed.
        QCOMPARE(process.readAllStandardError(), QByteArray("plumo-wing: standard output: No space left on device\n"));
    }

    // A damaged project's names reach messages with their control characters spelt out: an
    // escape sequence once reached the terminal and a NUL cut the message short.
    void namesFromAFileArePrintedEscaped()
    {
        Project project;
        auto *wing = new Wing;
        // The length is given because the name contains a NUL, at which a plain C string would
        // end: W, the escape, [, 2, J, the NUL and tail make 10 characters.
        wing->name = QString::fromLatin1("W\x1b[2J\0tail", 10);
        while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
        // Both sections at the root: a wing without span, which the reader refuses by name.
        wing->AppendSectionValues(1.0, 0.0, 0.0, 0.0, 0.0, 4, 10, 0, 0, QString(), QString());
        wing->AppendSectionValues(1.0, 0.0, 0.0, 0.0, 0.0, 4, 10, 0, 0, QString(), QString());
        QVERIFY(project.InsertWing(wing));
        const QString path = dir.filePath("control-name.wpa");
        {
            // The block around this closes and flushes the file before the driver opens it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QDataStream ar(&file);
            ProjectFile::SetUpStream(ar);
            QVERIFY(project.WriteProject(ar, ProjectFile::Header(), true, nullptr, 6));
        }
        const Run r = runDriver({"--wpa", path, "--object", "W", "--alpha", "2"});
        QCOMPARE(r.status, 2);
        // The escape comes out as \e and the NUL as \x00, and "tail" after it shows that the name
        // was not cut there. The file is refused while being read, so --object, which names no
        // wing in it, is not reached.
        QVERIFY2(r.stderrText.contains("The wing \"W\\e[2J\\x00tail\" of the file has no span"), qPrintable(r.stderrText));
        QVERIFY(!r.stderrText.contains(QChar(0x1b)) && !r.stderrText.contains(QChar(0)));
        QCOMPARE(r.stderrText.count('\n'), 1);
    }

    void unreadableProject_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a project\n");
        // Empty as well, but filled by the test from the first half of the shared project, which
        // the row cannot do itself in one expression.
        QTest::newRow("truncated") << QByteArray();
    }
    void unreadableProject()
    {
        QFETCH(QByteArray, bytes);
        // The row's tag tells the truncated case from the empty one, since both start without
        // bytes. Renaming the row would turn it silently into a second empty case.
        if (bytes.isEmpty() && QByteArray(QTest::currentDataTag()) == "truncated") {
            QFile whole(projectPath);
            QVERIFY(whole.open(QIODevice::ReadOnly));
            bytes = whole.readAll().left(int(whole.size() / 2));
        }
        const QString path = dir.filePath("bad.wpa");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed by hand since the driver reads the file while this object still exists; bytes
        // left in its buffer would not be there yet.
        file.close();
        const Run r = runDriver({"--wpa", path, "--object", "Rect", "--alpha", "2"});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.stderrText.startsWith("plumo-wing: --wpa: "), qPrintable(r.stderrText));
        QCOMPARE(r.stderrText.count('\n'), 1);
    }
};

// Makes a main() with a QCoreApplication, so the tests run without a display. The include after it
// brings in the code moc makes for the class; as the class is declared in this source and not in a
// header, the program would not link without it.
QTEST_GUILESS_MAIN(TestWingDriver)
#include "test_wingdriver.moc"

// plumo-wing on a project file: a lifting-line polar stored in the project is run and saved back
// with its points, the saved file reads as a project again, and what cannot be run exits 2 with
// one line on stderr, leaving no file behind.

#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PanelSweep.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/Project.h"

#include <QDataStream>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int status = -1;
    QList<QJsonObject> points;
    QString stderrText;
};

Run runDriver(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(PLUMO_WING), arguments);
    Run r;
    if (!process.waitForFinished(60000)) return r;
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty()) r.points.append(QJsonDocument::fromJson(line).object());
    r.stderrText = QString::fromLocal8Bit(process.readAllStandardError());
    return r;
}

bool readProject(const QString &path, Project &project)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QDataStream ar(&file);
    ProjectFile::SetUpStream(ar);
    ProjectFile::Header header;
    QString error;
    return project.ReadProject(ar, header, nullptr, error);
}

} // namespace

class TestWingDriver : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString projectPath;

private slots:
    void initTestCase()
    {
        Project project;
        auto *wing = new Wing;
        wing->name = "Rect";
        while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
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
        auto *vlm = new WPolar(*polar);
        vlm->polarName = "T1-VLM2";
        vlm->analysisMethod = WPolar::Panels;
        vlm->thinSurfaces = true;
        vlm->vlm1 = false;
        vlm->viscous = false;
        QVERIFY(project.InsertWPolar(vlm));
        projectPath = dir.filePath("rect.wpa");
        QFile file(projectPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QDataStream ar(&file);
        ProjectFile::SetUpStream(ar);
        QVERIFY(project.WriteProject(ar, ProjectFile::Header(), true, nullptr, 6));
    }

    void storedPolarSavedWithItsPoints()
    {
        const QString saved = dir.filePath("saved.wpa");
        const Run r = runDriver({"--wpa", projectPath, "--object", "Rect", "--polar", "T1-LLT", "--alpha", "0:4:2",
                                 "--save", saved, "--json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.points.size(), 3);
        QCOMPARE(r.points[2]["speed"].toDouble(), 12.0);
        QVERIFY(r.points[2]["converged"].toBool());

        Project project;
        QVERIFY(readProject(saved, project));
        QCOMPARE(project.wings.size(), 1);
        QCOMPARE(project.wpolars.size(), 2); // with the lattice polar of the fixture
        const WPolar *polar = project.wpolars.first();
        QCOMPARE(polar->polarName, QString("T1-LLT"));
        QCOMPARE(polar->PointCount(), 3);
        // Stored as single precision in the file.
        QVERIFY(std::fabs(polar->CL.last() - r.points[2]["CL"].toDouble()) < 1e-6);
        QCOMPARE(project.wopps.size(), 3);
        for (const WOpp *opp : project.wopps) {
            QCOMPARE(opp->WingName, QString("Rect"));
            QCOMPARE(opp->PolarName, QString("T1-LLT"));
            QCOMPARE(opp->StationCount, 20);
        }
    }

    // Without --polar the arguments define a new polar, which the saved project holds.
    void newPolarFromArguments()
    {
        const QString saved = dir.filePath("fixedlift.wpa");
        const Run r = runDriver({"--wpa", projectPath, "--object", "Rect", "--type", "2", "--mass", "2", "--alpha",
                                 "3", "--save", saved, "--json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.points.size(), 1);
        Project project;
        QVERIFY(readProject(saved, project));
        QCOMPARE(project.wpolars.size(), 3);
        QCOMPARE(project.wopps.size(), 1);
        const double V = r.points[0]["speed"].toDouble();
        const double CL = r.points[0]["CL"].toDouble();
        QVERIFY(std::fabs(0.5 * 1.225 * V * V * 6.0 * CL / (2.0 * 9.81) - 1.0) < 1e-6);
    }

    // A stored vortex-lattice polar runs through the program's own sweep: the driver's points are
    // those of the same sweep run here, and they are saved in decreasing angle order.
    void panelPolarSameAsInProcess()
    {
        const QString saved = dir.filePath("vlm.wpa");
        const Run r = runDriver({"--wpa", projectPath, "--object", "Rect", "--polar", "T1-VLM2", "--alpha", "0:4:2",
                                 "--save", saved, "--json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.points.size(), 3);

        Project project;
        QVERIFY(readProject(projectPath, project));
        Wing *wing = project.FindWing("Rect");
        WPolar *polar = nullptr;
        for (WPolar *p : project.wpolars)
            if (p->polarName == "T1-VLM2") polar = p;
        QVERIFY(wing && polar);
        Wing *wingSlots[4];
        Body *body = nullptr;
        Surface *surfaces[240];
        const int n = CreateObjectSurfaces(nullptr, wing, wingSlots, body, surfaces, 240);
        PanelMesh mesh;
        PanelMeshWing meshWings[4];
        QVERIFY(BuildObjectMesh(mesh, wingSlots, nullptr, body, polar, meshWings, surfaces, n));
        PanelAnalysis engine;
        engine.SetMesh(mesh, meshWings, wingSlots);
        engine.SetPolar(polar, wing->MAC);
        engine.qInf = polar->QInf;
        engine.alpha = 0.0;
        engine.alphaMax = 4.0;
        engine.alphaDelta = 2.0;
        PanelSweep sweep(engine);
        sweep.mesh = &mesh;
        QList<double> cl;
        sweep.pointSink = [&](int, double, double) { cl << engine.CL; };
        sweep.InitRun();
        QVERIFY(sweep.Analyze());
        QCOMPARE(cl.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(std::fabs(r.points[i]["CL"].toDouble() - cl[i]) <= 1e-9 * std::max(1.0, std::fabs(cl[i])));
        QVERIFY(cl[2] > 0.2);

        Project back;
        QVERIFY(readProject(saved, back));
        QCOMPARE(back.wopps.size(), 3);
        QCOMPARE(back.wopps[0]->Alpha, 4.0);
        QCOMPARE(back.wopps[2]->Alpha, 0.0);
        QCOMPARE(back.wopps[0]->Method, int(WPolar::Panels));
        QVERIFY(std::fabs(back.wopps[0]->CL - cl[2]) < 1e-6);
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
        const Run r = runDriver(QStringList{"--wpa", projectPath, "--save", saved} + arguments);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.stderrText.contains(message), qPrintable(r.stderrText));
        QCOMPARE(r.stderrText.count('\n'), 1);
        QVERIFY(!QFile::exists(saved));
    }

    void unreadableProject_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a project\n");
        QTest::newRow("truncated") << QByteArray();
    }
    void unreadableProject()
    {
        QFETCH(QByteArray, bytes);
        if (bytes.isEmpty() && QByteArray(QTest::currentDataTag()) == "truncated") {
            QFile whole(projectPath);
            QVERIFY(whole.open(QIODevice::ReadOnly));
            bytes = whole.readAll().left(int(whole.size() / 2));
        }
        const QString path = dir.filePath("bad.wpa");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const Run r = runDriver({"--wpa", path, "--object", "Rect", "--alpha", "2"});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.stderrText.startsWith("plumo-wing: --wpa: "), qPrintable(r.stderrText));
        QCOMPARE(r.stderrText.count('\n'), 1);
    }
};

QTEST_GUILESS_MAIN(TestWingDriver)
#include "test_wingdriver.moc"

// The module's share of the lifting line: its settings as a settings file may hold them, and the
// points of a run entering the current polar and the operating point list.

#include "analysis3d/dialogs/LLTAnalysisDlg.h"
#include "planemodule/QVentrix.h"
#include "project/Project.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/ProjectFixture.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

#include "VentrixEdits.h"

class TestVentrixLLT : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", dir.path().toLocal8Bit()); }

    void settingsClamped_data()
    {
        QTest::addColumn<QVariant>("stations");
        QTest::addColumn<QVariant>("relax");
        QTest::addColumn<QVariant>("precision");
        QTest::addColumn<QVariant>("iterations");
        QTest::addColumn<int>("expectedStations");
        QTest::addColumn<double>("expectedRelax");
        QTest::addColumn<double>("expectedPrecision");
        QTest::addColumn<int>("expectedIterations");
        QTest::newRow("zero") << QVariant(0) << QVariant(0.0) << QVariant(0.0) << QVariant(0) << 2 << 20.0 << 0.01 << 1;
        QTest::newRow("negative") << QVariant(-4) << QVariant(-2.0) << QVariant(-1e-3) << QVariant(-7) << 2 << 20.0
                                  << 0.01 << 1;
        QTest::newRow("huge") << QVariant(1 << 30) << QVariant(1e200) << QVariant(1e200) << QVariant(1 << 30) << 250
                              << 1000.0 << 10.0 << 1000;
        QTest::newRow("text") << QVariant("many") << QVariant("x") << QVariant("y") << QVariant("z") << 2 << 20.0
                              << 0.01 << 1;
        QTest::newRow("kept") << QVariant(40) << QVariant(12.5) << QVariant(0.002) << QVariant(150) << 40 << 12.5
                              << 0.002 << 150;
    }
    void settingsClamped()
    {
        QFETCH(QVariant, stations);
        QFETCH(QVariant, relax);
        QFETCH(QVariant, precision);
        QFETCH(QVariant, iterations);
        QFETCH(int, expectedStations);
        QFETCH(double, expectedRelax);
        QFETCH(double, expectedPrecision);
        QFETCH(int, expectedIterations);
        const QString path = dir.filePath("settings.ini");
        {
            QSettings file(path, QSettings::IniFormat);
            file.clear();
            file.beginGroup("Ventrix");
            file.setValue("NLLTStations", stations);
            file.setValue("RelaxMax", relax);
            file.setValue("CvPrec", precision);
            file.setValue("Iter", iterations);
            file.endGroup();
        }
        QVentrix ventrix;
        QSettings file(path, QSettings::IniFormat);
        QVERIFY(ventrix.LoadSettings(file));
        QCOMPARE(ventrix.runSettings().Settings3d.NStation, expectedStations);
        QCOMPARE(ventrix.runSettings().Settings3d.RelaxMax, expectedRelax);
        QCOMPARE(ventrix.runSettings().Settings3d.CvPrec, expectedPrecision);
        QCOMPARE(ventrix.runSettings().iterLimit, expectedIterations);
    }

    // Each module's run takes that module's settings: one with other settings, loaded or set
    // after the first, changes nothing in the first's runs.
    void runTakesItsModulesSettings()
    {
        Wing wing;
        wing.name = "Rect";
        while (wing.SectionCount() > 0) wing.RemoveSection(wing.SectionCount() - 1);
        wing.AppendSectionValues(1.0, 0.0, 0.0, 0.0, 0.0, 1, 10, 0, 0, QString(), QString());
        wing.AppendSectionValues(1.0, 0.0, 3.0, 0.0, 0.0, 1, 10, 0, 0, QString(), QString());
        wing.ComputeGeometry();
        Project project;
        WPolar polarA, polarB;
        QVentrix a, b;
        for (auto [module, polar, name] : {std::tuple{&a, &polarA, "A"}, std::tuple{&b, &polarB, "B"}}) {
            polar->ufoName = "Rect";
            polar->polarName = name;
            module->SetProject(&project);
            module->selection().set<Wing>(&wing);
            module->selection().set<WPolar>(polar);
            changeRunSettings(*module, [&](VentrixRunSettings &s) { s.LogFile = false; });
        }
        changeRunSettings(a, [&](VentrixRunSettings &s) { s.Settings3d.NStation = 12; });
        changeRunSettings(b, [&](VentrixRunSettings &s) { s.Settings3d.NStation = 30; });
        a.LaunchLLTAnalysis(2.0, 2.0, 1.0, false, true);
        b.LaunchLLTAnalysis(2.0, 2.0, 1.0, false, true);
        a.LaunchLLTAnalysis(4.0, 4.0, 1.0, false, true);
        QCOMPARE(polarA.PointCount(), 2);
        QCOMPARE(polarB.PointCount(), 1);
        for (const WOpp *opp : project.wopps())
            QCOMPARE(opp->StationCount, opp->PolarName == "A" ? 12 : 30);
    }

    // A run of the module's window: every converged point reaches the polar and the list; a
    // second run at the same angles replaces the points rather than adding them.
    void pointsEnterPolarAndList()
    {
        QVentrix ventrix;
        Wing wing;
        wing.name = "Rect";
        while (wing.SectionCount() > 0) wing.RemoveSection(wing.SectionCount() - 1);
        wing.AppendSectionValues(1.0, 0.0, 0.0, 0.0, 0.0, 1, 10, 0, 0, QString(), QString());
        wing.AppendSectionValues(1.0, 0.0, 3.0, 0.0, 0.0, 1, 10, 0, 0, QString(), QString());
        wing.ComputeGeometry();
        WPolar polar;
        polar.ufoName = "Rect";
        polar.polarName = "T1";
        Project project;
        QList<WOpp *> &opps = ProjectFixture::wopps(project);
        ventrix.SetProject(&project);
        ventrix.selection().set<Wing>(&wing);
        ventrix.selection().set<WPolar>(&polar);

        LLTAnalysisDlg &dlg = *ventrix.LLTDialog();
        dlg.sweep.AnalysedWing = &wing;
        dlg.sweep.AnalysedPolar = &polar;
        dlg.sweep.Sequence = true;
        dlg.sweep.IterLimit = ventrix.runSettings().iterLimit;
        for (int run = 0; run < 2; ++run) {
            dlg.SetRange(0.0, 4.0, 2.0);
            dlg.InitDialog();
            QVERIFY(dlg.Analyze());
        }
        QCOMPARE(polar.PointCount(), 3);
        QCOMPARE(opps.size(), 3);
        // The list holds the points of one polar in decreasing key order.
        QCOMPARE(opps.first()->Alpha, 4.0);
        QCOMPARE(opps.last()->Alpha, 0.0);
        QCOMPARE(opps.first()->WingName, QString("Rect"));
        QCOMPARE(polar.CL.last(), opps.first()->CL);

        // A point outside the polars is dropped unless the module keeps such points.
        ventrix.AddWOpp(10.0, 6.0, true, nullptr, nullptr, nullptr);
        QCOMPARE(polar.PointCount(), 3);
        changeRunSettings(ventrix, [&](VentrixRunSettings &s) { s.keepOutOpps = true; });
        ventrix.AddWOpp(10.0, 6.0, true, nullptr, nullptr, nullptr);
        QCOMPARE(polar.PointCount(), 4);
        changeRunSettings(ventrix, [&](VentrixRunSettings &s) { s.storeWOpp = false; });
        ventrix.AddWOpp(10.0, 8.0, false, nullptr, nullptr, nullptr);
        QCOMPARE(polar.PointCount(), 5);
        QCOMPARE(opps.size(), 4);
    }
};

QTEST_MAIN(TestVentrixLLT)
#include "test_ventrixllt.moc"

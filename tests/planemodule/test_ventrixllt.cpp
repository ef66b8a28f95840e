// The module's share of the lifting line: its settings as a settings file may hold them, and the
// points of a run entering the current polar and the operating point list.

#include "analysis3d/dialogs/LLTAnalysisDlg.h"
#include "foil/Foil.h"
#include "foil/Polar.h"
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

#include <cmath>
#include <functional>
#include <tuple>

#include "VentrixEdits.h"

// Exercises the lifting-line side of QVentrix with Qt Test, from settings read out of an INI file
// to points stored in a WPolar and in the project's WOpp list. The run cases build a small wing in
// memory, select it and a polar in the module, sweep a range of angles, then check how many points
// arrived and with what values. Sweeps start either through LaunchLLTAnalysis or by driving the
// dialog directly. Each case builds its own modules and projects, so the cases share only the
// temporary directory and the cache path that initTestCase points at it.
class TestVentrixLLT : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // Qt Test calls this once before the other slots, so the cache path is already redirected when
    // the first QVentrix is built.
    void initTestCase() { qputenv("XDG_CACHE_HOME", dir.path().toLocal8Bit()); }

    // Qt Test runs settingsClamped once per row added here. The four inputs are QVariant columns
    // so that a row can put text where a number belongs.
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
        // The values expected for zero are not all lower bounds: the "kept" row lets 12.5 and
        // 0.002 through, both below the 20.0 and 0.01 expected here. For those two settings an
        // unusable value is replaced, not raised to the nearest limit.
        QTest::newRow("zero") << QVariant(0) << QVariant(0.0) << QVariant(0.0) << QVariant(0) << 2 << 20.0 << 0.01 << 1;
        QTest::newRow("negative") << QVariant(-4) << QVariant(-2.0) << QVariant(-1e-3) << QVariant(-7) << 2 << 20.0
                                  << 0.01 << 1;
        // The upper limits are 250 stations, 1000.0 for the relaxation, 10.0 for the precision and
        // 1000 iterations.
        QTest::newRow("huge") << QVariant(1 << 30) << QVariant(1e200) << QVariant(1e200) << QVariant(1 << 30) << 250
                              << 1000.0 << 10.0 << 1000;
        // Text that is not a number must end up with the same four values as zero.
        QTest::newRow("text") << QVariant("many") << QVariant("x") << QVariant("y") << QVariant("z") << 2 << 20.0
                              << 0.01 << 1;
        QTest::newRow("kept") << QVariant(40) << QVariant(12.5) << QVariant(0.002) << QVariant(150) << 40 << 12.5
                              << 0.002 << 150;
    }
    // Writes the row's raw values to an INI file, loads them into a new module and compares what
    // the module then holds.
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
            // The inner scope destroys this writer, which flushes the values to disk before the
            // file is opened again for loading. All rows reuse the same path, hence the clear.
            QSettings file(path, QSettings::IniFormat);
            file.clear();
            file.beginGroup("Ventrix");
            file.setValue("NLLTStations", stations);
            file.setValue("RelaxMax", relax);
            file.setValue("CvPrec", precision);
            file.setValue("Iter", iterations);
            file.endGroup();
        }
        // A new module for each row keeps values loaded by an earlier row from passing for this
        // one's.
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
        // The wing is emptied first, so the two sections added here are its only ones, whatever a
        // new Wing starts with.
        wing.AppendSectionValues(1.0, 0.0, 0.0, 0.0, 0.0, 1, 10, 0, 0, QString(), QString());
        wing.AppendSectionValues(1.0, 0.0, 3.0, 0.0, 0.0, 1, 10, 0, 0, QString(), QString());
        wing.ComputeGeometry();
        Project project;
        WPolar polarA, polarB;
        QVentrix a, b;
        // The tuples hold pointers, so the loop configures the real modules and polars. Both
        // modules share one project and one wing, leaving the polar and the settings as the only
        // differences.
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
        // The order a, b, a matters: the third run starts after b has been both configured and
        // run, so a station count leaking from b would show up as 30 in a's second point.
        a.LaunchLLTAnalysis(2.0, 2.0, 1.0, false, true);
        b.LaunchLLTAnalysis(2.0, 2.0, 1.0, false, true);
        a.LaunchLLTAnalysis(4.0, 4.0, 1.0, false, true);
        // Each launch covers a single angle. Polar A is run at 2 and 4 degrees and gets two
        // points, polar B only at 2 and gets one.
        QCOMPARE(polarA.PointCount(), 2);
        QCOMPARE(polarB.PointCount(), 1);
        for (const WOpp *opp : project.wopps())
            QCOMPARE(opp->StationCount, opp->PolarName == "A" ? 12 : 30);
    }

    // A window's run reads its own copies of the polar, the foils and the foil polars: what the
    // project does to them once the first point is in changes nothing in the points that follow.
    void editsDuringTheRunDoNotReachIt_data()
    {
        // The number selects the branch of the switch in the test body; 3 is handled by its
        // default branch.
        QTest::addColumn<int>("edit");
        QTest::newRow("foil polar removed") << 0;
        QTest::newRow("foil polar reshaped") << 1;
        QTest::newRow("foil renamed") << 2;
        QTest::newRow("polar's speed edited") << 3;
    }
    void editsDuringTheRunDoNotReachIt()
    {
        QFETCH(int, edit);
        // One complete setup of project, module, wing and polar. Two instances built alike give a
        // reference and an edited run that differ only by the edit.
        struct Run
        {
            // Declared before the module so that it is destroyed after it, since the module is
            // given a pointer to this project.
            Project project;
            QVentrix module;
            Wing *wing = new Wing;
            WPolar *polar = new WPolar;
            Run()
            {
                auto *foil = new Foil;
                foil->name = "Soft stall";
                ProjectFixture::foils(project).append(foil);
                // Two Reynolds numbers, so that the speed moves the lift through the interpolation.
                for (const double re : {3e4, 4e5}) {
                    // Foil polars and wing sections refer to the foil by name, which is what makes
                    // the rename row a meaningful edit.
                    auto *p = new Polar;
                    p->foilName = foil->name;
                    p->reynolds = re;
                    const double slope = re < 1e5 ? 0.095 : 0.105;
                    for (double a = -10.0; a <= 15.0 + 1e-9; a += 0.5) {
                        // The curve crosses zero at -2 degrees, rises there by slope per degree
                        // and levels off towards 1.2. At 4 degrees it gives about 0.531 for the
                        // lower Reynolds number and 0.578 for the higher, so a change of
                        // interpolation changes the lift.
                        const double cl = 1.2 * std::tanh(slope * (a + 2.0) / 1.2);
                        p->InsertResult(a, 0.01 + 0.01 * cl * cl, 0.005, cl, -0.05, 0.5, 0.6, 0.0, -1.0, re, 0.25);
                    }
                    ProjectFixture::polars(project).append(p);
                }
                wing->name = "Tapered";
                while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
                wing->AppendSectionValues(0.25, 0.0, 0.0, 0.0, 0.0, 1, 10, 0, 0, foil->name, foil->name);
                wing->AppendSectionValues(0.15, -2.0, 1.0, 0.0, 0.05, 1, 10, 0, 0, foil->name, foil->name);
                wing->ComputeGeometry();
                ProjectFixture::wings(project).append(wing);
                polar->ufoName = wing->name;
                polar->polarName = "T1";
                polar->QInf = 8.0;
                polar->viscous = true;
                ProjectFixture::wpolars(project).append(polar);
                module.SetProject(&project);
                changeRunSettings(module, [](VentrixRunSettings &s) { s.LogFile = false; });
                module.selection().set<Wing>(wing);
                module.selection().set<WPolar>(polar);
            }
            // Sweeps 0 to 6 degrees and returns four numbers per operating point in list order. If
            // an edit was requested but never made, the result is empty, because an undisturbed
            // run would match the reference and prove nothing.
            QList<double> run(const std::function<void()> &duringRun = {})
            {
                bool done = false;
                // The lambda runs directly inside the emission of Changed, so the edit lands in
                // the middle of the sweep. It captures locals by reference and therefore has to be
                // disconnected before this function returns.
                QMetaObject::Connection c = QObject::connect(&project, &Project::Changed, [&] {
                    if (duringRun && !done && module.LLTDialog()->IsRunning()) {
                        // Set before the call, so that a Changed signal raised by the edit itself
                        // cannot start the edit a second time.
                        done = true;
                        duringRun();
                    }
                });
                module.LaunchLLTAnalysis(0.0, 6.0, 1.0, true, true);
                QObject::disconnect(c);
                if (duringRun && !done) return {};
                QList<double> lift;
                for (const WOpp *o : project.wopps()) lift << o->Alpha << o->CL << o->ICD << o->VCD;
                return lift;
            }
        };
        Run reference, edited;
        const QList<double> expected = reference.run();
        // Seven angles from 0 to 6 with four values each make 28, which also shows that every
        // reference point converged and was stored.
        QCOMPARE(expected.size(), 7 * 4);
        const QList<double> got = edited.run([&] {
            Project &p = edited.project;
            // Each branch alters something the run depends on: a foil polar disappears, all lift
            // values are halved, the name linking foil and polars changes, or the speed goes from
            // 8 to 40.
            switch (edit) {
            case 0: p.DeletePolar(p.polars().first()); break;
            case 1:
                for (Polar *foilPolar : p.polars())
                    p.Edit(foilPolar, [](Polar &q) {
                        for (double &cl : q.cl) cl *= 0.5;
                    });
                break;
            case 2: p.Edit(p.foils().first(), [](Foil &f) { f.name = "Renamed"; }); break;
            default: p.Edit(edited.polar, [](WPolar &q) { q.QInf = 40.0; });
            }
        });
        QVERIFY2(!got.isEmpty(), "the edit was not made during the run");
        QCOMPARE(got, expected);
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
        // A reference to the project's own list, so the later size checks see points as they are
        // added.
        QList<WOpp *> &opps = ProjectFixture::wopps(project);
        ventrix.SetProject(&project);
        ventrix.selection().set<Wing>(&wing);
        ventrix.selection().set<WPolar>(&polar);

        LLTAnalysisDlg &dlg = *ventrix.LLTDialog();
        // The dialog is driven without LaunchLLTAnalysis here, so the test fills in the sweep's
        // wing, polar and iteration limit itself before InitDialog and Analyze.
        dlg.sweep.AnalysedWing = &wing;
        dlg.sweep.AnalysedPolar = &polar;
        dlg.sweep.Sequence = true;
        dlg.sweep.IterLimit = ventrix.runSettings().iterLimit;
        for (int run = 0; run < 2; ++run) {
            dlg.SetRange(0.0, 4.0, 2.0);
            dlg.InitDialog();
            QVERIFY(dlg.Analyze());
        }
        // Angles 0, 2 and 4 give three points. Had the second pass added its points instead of
        // replacing them, there would be six.
        QCOMPARE(polar.PointCount(), 3);
        QCOMPARE(opps.size(), 3);
        // The list holds the points of one polar in decreasing key order.
        QCOMPARE(opps.first()->Alpha, 4.0);
        QCOMPARE(opps.last()->Alpha, 0.0);
        QCOMPARE(opps.first()->WingName, QString("Rect"));
        // The polar ends with the highest angle while the list begins with it, so these two
        // entries describe the same point at 4 degrees.
        QCOMPARE(polar.CL.last(), opps.first()->CL);

        // A point outside the polars is dropped unless the module keeps such points.
        ventrix.AddWOpp(10.0, 6.0, true, nullptr, nullptr, nullptr);
        // The third argument marks the point as outside, and with keepOutOpps still unset the
        // polar stays at three points. The same call after the setting changes brings it to four.
        QCOMPARE(polar.PointCount(), 3);
        changeRunSettings(ventrix, [&](VentrixRunSettings &s) { s.keepOutOpps = true; });
        ventrix.AddWOpp(10.0, 6.0, true, nullptr, nullptr, nullptr);
        QCOMPARE(polar.PointCount(), 4);
        changeRunSettings(ventrix, [&](VentrixRunSettings &s) { s.storeWOpp = false; });
        ventrix.AddWOpp(10.0, 8.0, false, nullptr, nullptr, nullptr);
        QCOMPARE(polar.PointCount(), 5);
        // With storeWOpp off, the last point raises the polar from four to five but skips the
        // list, which holds the three swept points and the one kept at 6.0.
        QCOMPARE(opps.size(), 4);
    }
};

// The generated main creates the application object that the dialogs need. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestVentrixLLT)
#include "test_ventrixllt.moc"

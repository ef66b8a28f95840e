// The run kinds and polar types as the window, the driver and the records name and key them.

#include "analysis3d/RunKinds.h"
#include "plane/RecordCodes.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "core/OutputSettings.h"

#include <QTextStream>

#include <QTest>

class TestRunKinds : public QObject
{
    Q_OBJECT
private slots:
    // Each --method word selects its kind in a polar, the polar reads back as that kind, and the
    // properties texts of the polar and of its points name it alike.
    void wordsSelectAndNameTheirKind_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("thin");
        QTest::addColumn<bool>("vlm1");
        QTest::addColumn<QString>("text");
        QTest::newRow("llt") << "llt" << int(AnalysisMethod::LLT) << true << true << "LLT";
        QTest::newRow("vlm1") << "vlm1" << int(AnalysisMethod::Panels) << true << true << "3D-Panels/VLM1";
        QTest::newRow("vlm2") << "vlm2" << int(AnalysisMethod::Panels) << true << false << "3D-Panels/VLM2";
        QTest::newRow("panel") << "panel" << int(AnalysisMethod::Panels) << false << true << "3D-Panels";
    }
    void wordsSelectAndNameTheirKind()
    {
        QFETCH(QString, word);
        QFETCH(int, method);
        QFETCH(bool, thin);
        QFETCH(bool, vlm1);
        QFETCH(QString, text);
        const RunKindDescriptor *kind = RunKinds::ByWord(word);
        QVERIFY(kind);
        WPolar polar;
        // Start from the settings of another kind so that every field must be set.
        polar.analysisMethod = AnalysisMethod::VLM;
        polar.thinSurfaces = !thin;
        polar.vlm1 = !vlm1;
        kind->SelectIn(polar);
        QCOMPARE(polar.analysisMethod, AnalysisMethod(method));
        QCOMPARE(polar.thinSurfaces, thin);
        QCOMPARE(polar.vlm1, vlm1);
        QCOMPARE(&RunKinds::Of(polar), kind);
        QCOMPARE(QLatin1String(RunKinds::Describe(kind->kind).word), word);
        QCOMPARE(kind->WindowText(), text);

        QString polarText;
        polar.PropertiesText(polarText);
        QVERIFY2(polarText.contains("\n" + text + "\n"), qPrintable(polarText));
        WOpp opp;
        opp.Method = polar.analysisMethod;
        opp.ThinSurfaces = polar.thinSurfaces;
        opp.VLM1 = polar.vlm1;
        QString oppText;
        opp.PropertiesText(oppText);
        QVERIFY2(oppText.contains(")\n" + text + "\n"), qPrintable(oppText));
    }

    // The polar windows choose the method and surfaces and leave the vortices to the module's
    // choice; the older lattice method runs a lattice whatever its surfaces say, as the engine
    // meshes it.
    void windowsKeepTheVortices()
    {
        for (const bool vlm1 : {true, false})
            for (RunKind k : {RunKind::LiftingLine, RunKind::HorseshoeLattice, RunKind::RingLattice, RunKind::ThickPanels}) {
                WPolar polar;
                polar.vlm1 = vlm1;
                RunKinds::Describe(k).SelectIn(polar, RunKindDescriptor::Vortices::Kept);
                QCOMPARE(polar.vlm1, vlm1);
                QCOMPARE(polar.analysisMethod, RunKinds::Describe(k).method);
                QCOMPARE(polar.thinSurfaces, RunKinds::Describe(k).thinSurfaces);
            }
        QCOMPARE(RunKinds::Lattice(true).kind, RunKind::HorseshoeLattice);
        QCOMPARE(RunKinds::Lattice(false).kind, RunKind::RingLattice);
        WPolar old;
        old.analysisMethod = AnalysisMethod::VLM;
        old.thinSurfaces = false;
        old.vlm1 = false;
        QCOMPARE(RunKinds::Of(old).kind, RunKind::RingLattice);
    }

    // Automatic names: a lattice is named by the module's vortices (which the run takes), a
    // plane's thick panels not at all.
    void nameParts()
    {
        const RunKindDescriptor &llt = RunKinds::Describe(RunKind::LiftingLine);
        const RunKindDescriptor &thick = RunKinds::Describe(RunKind::ThickPanels);
        QCOMPARE(llt.NamePart(false, false), QString("-LLT"));
        QCOMPARE(RunKinds::Lattice(true).NamePart(false, true), QString("-VLM2"));
        QCOMPARE(RunKinds::Lattice(false).NamePart(true, false), QString("-VLM1"));
        QCOMPARE(thick.NamePart(true, false), QString("-Panel"));
        QCOMPARE(thick.NamePart(true, true), QString());
    }

    // The descriptors are the one place a kind is told: each is reached from its word, its
    // settings and its button; its engine, mesh and refusals agree with its method; the run log
    // opens on the line of the engine it goes to.
    void everyKindIsReachedAndConsistent()
    {
        int count = 0;
        for (const RunKindDescriptor &kind : RunKinds::All()) {
            ++count;
            const QString word = QLatin1String(kind.word);
            QCOMPARE(RunKinds::ByWord(word), &kind);
            QCOMPARE(&RunKinds::Describe(kind.kind), &kind);
            QVERIFY2(RunKinds::WordList().contains(word), kind.word);
            WPolar polar;
            kind.SelectIn(polar);
            QCOMPARE(&RunKinds::Of(polar), &kind);
            QCOMPARE(RunKinds::WindowRun(polar), &kind);
            QCOMPARE(RunKinds::OfButton(QLatin1String(kind.button.objectName), kind.vlm1), &kind);

            const bool line = kind.method == AnalysisMethod::LLT;
            QCOMPARE(kind.engine, line ? RunEngine::LiftingLine : RunEngine::Panels);
            QCOMPARE(kind.runsPlanes, !line);
            QCOMPARE(kind.runsStability, !line);
            QCOMPARE(kind.alwaysViscous, line);
            QCOMPARE(kind.fixedGeometry, line);
            QCOMPARE(kind.sideslipAndGround, !line);
            QCOMPARE(RunKinds::TypeCodeList([&kind](WPolarType t) { return kind.RunsType(t); }, "and"), QString(line ? "1, 2 and 4" : "1, 2, 4 and 7"));
            QCOMPARE(kind.twoSkins, AnalysisKinds::IsThickPanels(kind.method, kind.thinSurfaces));
            QVERIFY(!kind.WindowText().isEmpty());
            if (!line)
                QCOMPARE(RunKinds::LaunchLines(kind.method, kind.vlm1, true).front(),
                         QString("Launching 3D Panel Analysis....\n"));
        }
        QCOMPARE(count, 4);
        QCOMPARE(RunKinds::TypeCodeList({}, "or"), QString("1, 2, 4 or 7"));
        QCOMPARE(RunKinds::WordList([](const RunKindDescriptor &k) { return k.runsPlanes; }), QString("vlm1, vlm2 or panel"));
        QCOMPARE(RunKinds::OfButton("VLMMethod", false), &RunKinds::Lattice(false));
        QVERIFY(!RunKinds::OfButton("PlaneMethod", true));

        // The older files' lattice method: the window runs its stability polars only, and its
        // log names the vortices.
        WPolar old;
        old.analysisMethod = AnalysisMethod::VLM;
        QVERIFY(!RunKinds::WindowRun(old));
        old.polarType = WPolarType::Stability;
        QCOMPARE(RunKinds::WindowRun(old), &RunKinds::Lattice(old.vlm1));
        QCOMPARE(RunKinds::LaunchLines(AnalysisMethod::VLM, false, true), QStringList{"Launching VLM2 Analysis....\n"});
        QCOMPARE(RunKinds::LaunchLines(AnalysisMethod::Panels, true, false),
                 QStringList({"Launching 3D Panel Analysis....\n", "Using Neumann boundary conditions\n"}));
    }

    // Each polar type is told once: its code reads back, its key is the value it sweeps, what
    // it holds is what its export and import name, its run log line carries its code.
    void everyPolarTypeIsConsistent()
    {
        using namespace AnalysisKinds;
        int count = 0;
        for (const PolarTypeTraits &t : PolarTypes) {
            ++count;
            QCOMPARE(TypeTraits(t.type), &t);
            WPolarType back = WPolarType(-1);
            QVERIFY(RecordCodes::PolarTypeFromCode(t.code, false, back));
            QCOMPARE(back, t.type);
            QCOMPARE(TypeOf(t.swept, t.holdsSpeed, t.holdsAngle), t.type);
            const double key = PointKey(t.type, 1.0, 2.0, 3.0);
            QCOMPARE(key, t.swept == Swept::Angle ? 1.0 : t.swept == Swept::Speed ? 2.0 : 3.0);
            // A polar cannot hold the value it sweeps.
            QVERIFY(!(t.holdsSpeed && t.swept == Swept::Speed) && !(t.holdsAngle && t.swept == Swept::Angle));
            QVERIFY(QString::fromLatin1(t.runLine).startsWith(QString("Type %1 - ").arg(t.code)));
            QVERIFY(!TypeName(t.type).isEmpty());

            WPolar polar;
            polar.polarType = t.type;
            polar.QInf = 12.5;
            polar.alpha = 3.25;
            QString text;
            QTextStream out(&text);
            OutputSettings units;
            polar.Export(out, 1, false, units);
            out.flush();
            QCOMPARE(text.contains("Freestream speed :"), t.holdsSpeed);
            QCOMPARE(text.contains("Alpha = 3.25"), t.holdsAngle);
        }
        QCOMPARE(count, 4);
        QVERIFY(!IsKnownType(WPolarType(5)));
        QCOMPARE(PointTolerance(WPolarType(5), KeyMatch::PolarRow), 0.001);
        QVERIFY(!KeysMatch(WPolarType(5), KeyMatch::PolarRow, 1.0, 1.0));
    }

    void unknownWordsAreRefused()
    {
        for (const char *word : {"", "LLT", "vlm", "panels", "vlm3"})
            QVERIFY2(!RunKinds::ByWord(QString::fromLatin1(word)), word);
        QCOMPARE(RunKinds::WordList(), QString("llt, vlm1, vlm2 or panel"));
        // Only the lifting line refuses planes and stability polars.
        for (RunKind k : {RunKind::LiftingLine, RunKind::HorseshoeLattice, RunKind::RingLattice, RunKind::ThickPanels}) {
            const RunKindDescriptor &d = RunKinds::Describe(k);
            QCOMPARE(d.runsPlanes, k != RunKind::LiftingLine);
            QCOMPARE(d.runsStability, k != RunKind::LiftingLine);
        }
    }

    // The file code of each type is the number the polar names it by; the older stability code 6
    // is read only where it is accepted; unknown codes leave the type as it was.
    void typeCodesRoundTrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("fixed speed") << int(WPolarType::FixedSpeed) << 1 << "Type 1: Fixed speed";
        QTest::newRow("fixed lift") << int(WPolarType::FixedLift) << 2 << "Type 2: Fixed lift";
        QTest::newRow("fixed angle") << int(WPolarType::FixedAngle) << 4 << "Type 4: Fixed angle of attack";
        QTest::newRow("stability") << int(WPolarType::Stability) << 7 << "Type 7: Stability analysis";
    }
    void typeCodesRoundTrip()
    {
        QFETCH(int, type);
        QFETCH(int, code);
        QFETCH(QString, name);
        const WPolarType t = WPolarType(type);
        QCOMPARE(RecordCodes::PolarTypeCode(t), code);
        WPolarType back = t == WPolarType::FixedSpeed ? WPolarType::Stability : WPolarType::FixedSpeed;
        QVERIFY(RecordCodes::PolarTypeFromCode(code, false, back));
        QCOMPARE(back, t);
        WPolar polar;
        polar.polarType = t;
        QString text;
        polar.PropertiesText(text);
        QVERIFY2(text.startsWith(name + "\n"), qPrintable(text));

        for (int unknown : {0, 3, 5, 8, -1}) {
            WPolarType kept = t;
            QVERIFY(!RecordCodes::PolarTypeFromCode(unknown, true, kept));
            QCOMPARE(kept, t);
        }
        WPolarType six = t;
        QVERIFY(!RecordCodes::PolarTypeFromCode(6, false, six));
        QCOMPARE(six, t);
        QVERIFY(RecordCodes::PolarTypeFromCode(6, true, six));
        QCOMPARE(six, WPolarType::Stability);
    }

    void methodCodes()
    {
        for (AnalysisMethod m : {AnalysisMethod::LLT, AnalysisMethod::VLM, AnalysisMethod::Panels}) {
            AnalysisMethod back = m == AnalysisMethod::LLT ? AnalysisMethod::Panels : AnalysisMethod::LLT;
            QVERIFY(RecordCodes::MethodFromCode(RecordCodes::MethodCode(m), back));
            QCOMPARE(back, m);
        }
        QCOMPARE(RecordCodes::MethodCode(AnalysisMethod::LLT), 1);
        QCOMPARE(RecordCodes::MethodCode(AnalysisMethod::Panels), 3);
        AnalysisMethod kept = AnalysisMethod::VLM;
        for (int unknown : {0, 4, -1})
            QVERIFY(!RecordCodes::MethodFromCode(unknown, kept));
        QCOMPARE(kept, AnalysisMethod::VLM);
    }

    // A point is keyed by its angle, its speed or its control value as its polar sweeps them; a
    // polar's rows match closer than the project's lists, which match a computed speed loosely.
    void pointKeysAndTolerances_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("key");
        QTest::addColumn<double>("row");
        QTest::addColumn<double>("computed");
        QTest::addColumn<double>("loaded");
        QTest::addColumn<double>("plane");
        QTest::addColumn<double>("typed");
        QTest::newRow("fixed speed") << int(WPolarType::FixedSpeed) << 2.5 << 0.001 << 0.005 << 0.005 << 0.005 << 0.001;
        QTest::newRow("fixed lift") << int(WPolarType::FixedLift) << 2.5 << 0.001 << 0.005 << 0.005 << 0.005 << 0.001;
        QTest::newRow("fixed angle") << int(WPolarType::FixedAngle) << 12.0 << 0.001 << 0.1 << 0.005 << 0.1 << 1.0;
        QTest::newRow("stability") << int(WPolarType::Stability) << -0.25 << 0.0001 << 0.001 << 0.001 << 0.005 << 0.001;
    }
    void pointKeysAndTolerances()
    {
        using namespace AnalysisKinds;
        QFETCH(int, type);
        QFETCH(double, key);
        QFETCH(double, row);
        QFETCH(double, computed);
        QFETCH(double, loaded);
        QFETCH(double, plane);
        QFETCH(double, typed);
        const WPolarType t = WPolarType(type);
        QCOMPARE(PointKey(t, 2.5, 12.0, -0.25), key);
        QCOMPARE(SweepsAngle(t), key == 2.5);
        QCOMPARE(PointTolerance(t, KeyMatch::PolarRow), row);
        QCOMPARE(PointTolerance(t, KeyMatch::ComputedWing), computed);
        QCOMPARE(PointTolerance(t, KeyMatch::LoadedWing), loaded);
        QCOMPARE(PointTolerance(t, KeyMatch::Plane), plane);
        QCOMPARE(PointTolerance(t, KeyMatch::Selection), 0.005);
        QCOMPARE(PointTolerance(t, KeyMatch::TypedValue), typed);
        QVERIFY(KeysMatch(t, KeyMatch::PolarRow, key, key + 0.9 * row));
        QVERIFY(!KeysMatch(t, KeyMatch::PolarRow, key, key + 1.1 * row));

        // A polar stores one row per key and keeps its rows in key order.
        WPolar polar;
        polar.polarType = t;
        polar.refArea = polar.refChord = polar.refSpan = 1.0;
        WOpp o;
        o.PolarType = t;
        for (double k : {3.0, 1.0, 2.0, 1.0 + 0.5 * row}) {
            o.Alpha = SweepsAngle(t) ? k : 2.0;
            o.QInf = t == WPolarType::FixedAngle ? k : 10.0;
            o.Ctrl = t == WPolarType::Stability ? k : 0.0;
            o.CL = k;
            polar.AddWOpp(o);
        }
        QCOMPARE(polar.PointCount(), 3);
        const QList<double> &keys = t == WPolarType::FixedAngle ? polar.V : t == WPolarType::Stability ? polar.Ctrl : polar.Alpha;
        // The later point replaced its twin, key and all.
        QCOMPARE(keys, QList<double>({1.0 + 0.5 * row, 2.0, 3.0}));
        QCOMPARE(polar.CL.front(), 1.0 + 0.5 * row);
    }
};

QTEST_GUILESS_MAIN(TestRunKinds)
#include "test_runkinds.moc"

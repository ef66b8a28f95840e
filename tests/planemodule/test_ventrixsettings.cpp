// The module's settings in an INI store: the keys written, what a store without some keys gives,
// a save after a load giving the same file, and damaged stores that must leave a usable module.

#include "planemodule/QVentrix.h"

#include "analysis3d/LLTAnalysis.h"
#include "analysis3d/dialogs/StabPolarDlg.h"
#include "analysis3d/dialogs/WPolarDlg.h"
#include "plane/Panel.h"
#include "plane/WOpp.h"
#include "plane/Wing.h"
#include "planemodule/StabViewDlg.h"
#include "resources/Resources.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

#include "VentrixEdits.h"

namespace {

// The groups and keys of an INI file as another program reads them (the store writes a space of
// a group name as "%20").
QString readWithConfigParser(const QString &path, const QString &script)
{
    // With -c the script finds the path in sys.argv[1], as argv[0] is the option itself.
    QProcess python;
    python.start("python3", {"-c", script, path});
    // A missing interpreter, a timeout of 20 seconds and a script error all give an empty string,
    // which splits into one field where the caller wants four.
    if (!python.waitForFinished(20000) || python.exitCode() != 0) return QString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// Prints four fields parted by ';': the number of keys in [Ventrix], whether all 20 forced time
// and amplitude pairs are there, whether 3DAXisWidth is, and the other groups sorted and joined by
// '|'. The raw parser leaves '%' alone, which the encoded group names need; strict mode fails on a
// repeated group or key, and the optionxform line keeps the case of keys.
const char *const kGroupsScript = R"(
import configparser, sys, urllib.parse
c = configparser.RawConfigParser(strict=True)
c.optionxform = str
c.read(sys.argv[1], encoding='utf-8')
v = c['Ventrix']
forced = all(('ForcedTime%d' % i) in v and ('ForcedAmplitude%d' % i) in v for i in range(20))
print(len(v), int(forced), int('3DAXisWidth' in v), '|'.join(sorted(urllib.parse.unquote(s) for s in c.sections() if s != 'Ventrix')), sep=';')
)";

// The file without its groups that a load may rightly change: the time graphs share one style,
// and the main wing's curves are always shown.
QString comparable(const QString &path)
{
    QFile f(path);
    // Two unreadable files would compare as equal, so the caller also checks that the text isn't
    // empty.
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QStringList kept;
    bool skip = false;
    for (const QString &line : QString::fromUtf8(f.readAll()).split('\n')) {
        // Decided anew at each group header, so the groups after the skipped one are kept again.
        // Both spellings of the blank are accepted.
        if (line.startsWith('[')) skip = line == "[Time%20Response]" || line == "[Time Response]";
        if (skip || line.startsWith("ShowWing=")) continue;
        kept << line;
    }
    return kept.join('\n');
}

} // namespace

// One module and one panel serve all the tests, so settings and views carry over from one to the
// next. readingRules counts on this: it expects the 3-D view to be showing before its first load.
class TestVentrixSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<QVentrix> m_module;
    std::unique_ptr<StabViewDlg> m_panel; // holds the forced-response table
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A store holding only the given "Ventrix" keys.
    QString store(const QString &name, const QList<QPair<QString, QVariant>> &values)
    {
        const QString file = path(name);
        // QSettings merges into a file that exists, so without this the keys of an earlier row
        // would remain.
        QFile::remove(file);
        QSettings s(file, QSettings::IniFormat);
        s.beginGroup("Ventrix");
        for (const auto &[key, value] : values) s.setValue(key, value);
        s.endGroup();
        // Puts the keys on disk now, for the separate reader that opens the file next. With an
        // empty list nothing is written and the load meets a store without keys.
        s.sync();
        return file;
    }
    void load(const QString &file)
    {
        QSettings s(file, QSettings::IniFormat);
        // A failed check here returns from this helper only; the calling test goes on, but is
        // still reported as failed.
        QVERIFY(m_module->LoadSettings(s));
        // The load must close each group it opens, or the caller's later keys would be looked up
        // inside it.
        QVERIFY(s.group().isEmpty());
    }
    void save(const QString &file)
    {
        // The key count in keysWritten is that of one save, so nothing old may be left in the
        // file.
        QFile::remove(file);
        QSettings s(file, QSettings::IniFormat);
        m_module->SaveSettings(s);
        QVERIFY(s.group().isEmpty());
        s.sync();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PlumoResources::init();
        m_module = std::make_unique<QVentrix>();
        m_panel = std::make_unique<StabViewDlg>(nullptr, nullptr, m_module.get());
        // The panel needs the module to be built, so the module learns of it afterwards. Loads and
        // saves reach the forced-response table through this link.
        m_module->AttachViews(nullptr, nullptr, m_panel.get());
    }
    void cleanupTestCase()
    {
        // The panel was given the module's address, so it goes while the module still exists.
        m_panel.reset();
    }

    void keysWritten_data()
    {
        QTest::addColumn<int>("stabView");
        // The same number in each row: which stability view is showing must not change the set of
        // keys saved.
        QTest::addColumn<int>("keys");
        QTest::newRow("time response") << int(QVentrix::TimeResponse) << 191;
        QTest::newRow("root locus") << int(QVentrix::RootLocus) << 191;
        QTest::newRow("3-D mode") << int(QVentrix::Mode3D) << 191;
    }
    void keysWritten()
    {
        QFETCH(int, stabView);
        QFETCH(int, keys);
        if (QStandardPaths::findExecutable("python3").isEmpty()) QSKIP("python3 is not installed");
        showView(*m_module, QVentrix::StabilityView, stabView);
        save(path("keys.ini"));
        // Later tests start from the 3-D view, so it is restored before any check can return
        // early.
        showView(*m_module, QVentrix::StabilityView, QVentrix::TimeResponse);
        showView(*m_module, QVentrix::View3D);
        const QString out = readWithConfigParser(path("keys.ini"), kGroupsScript);
        const QStringList fields = out.split(';');
        // The shared failure sign of the script: any trouble in running it leaves fewer fields.
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields[0].toInt(), keys);
        QCOMPARE(fields[1], QString("1"));
        QCOMPARE(fields[2], QString("1"));
        const QStringList groups = fields[3].split('|');
        for (const char *g : {"Cp Graph", "Longitudinal Modes", "Lateral Modes", "Time Response", "GL3dBody",
                              "GLLight", "Wing Graph 1", "Wing Graph 4", "Wing Polar Graph 1", "Wing Polar Graph 4"})
            QVERIFY2(groups.contains(g), g);
    }

    // Save, Load, Save: the same file but for the shared time-graph style and ShowWing.
    void saveLoadSave()
    {
        QVentrix &v = *m_module;
        changeDisplay(v, [&](VentrixDisplay &d) { d.bXCP = true; });
        changeRunSettings(v, [&](VentrixRunSettings &s) { s.AlphaMin = -3.5; });
        changeDisplay(v, [&](VentrixDisplay &d) {
            d.CpStyle = 2;
            d.CpColor = QColor(10, 20, 30);
            d.VLM.color = QColor(1, 2, 3);
            d.MassColor = QColor(4, 5, 6);
            d.ShowWing = false;
        });
        m_panel->ForcedAmplitude[3] = 2.5;
        m_panel->WriteForcedResponseTable();
        showView(v, QVentrix::PolarView);
        // The index counts from 0, so this is WPlrGraph[2]. The choice must outlast both the
        // return to the 3-D view and the trip through the file.
        graphLayout(v, 1, 2); // the third polar graph current
        showView(v, QVentrix::View3D);
        // Only the first of the time graphs is coloured; since they share one style in the file,
        // the first and the fourth must agree after the load.
        v.TimeRespGraph[0].SetBackColor(QColor(9, 9, 9));
        save(path("a.ini"));
        load(path("a.ini"));
        QVERIFY(v.display().ShowWing);
        QCOMPARE(v.TimeRespGraph[0].GetBackColor(), v.TimeRespGraph[3].GetBackColor());
        QCOMPARE(v.display().CpColor, QColor(10, 20, 30));
        QCOMPARE(v.display().MassColor, QColor(4, 5, 6));
        QCOMPARE(m_panel->ForcedAmplitude[3], 2.5);
        QCOMPARE(v.CurrentPolarGraph(), &v.WPlrGraph[2]);
        save(path("b.ini"));
        const QString a = comparable(path("a.ini")), b = comparable(path("b.ini"));
        QVERIFY(!a.isEmpty());
        // Compares the text line by line in effect, so a changed order or number format fails as
        // surely as a changed value.
        QCOMPARE(b, a);
    }

    // What a store without some keys, or with some values, gives.
    void readingRules()
    {
        QVentrix &v = *m_module;
        load(store("missing.ini", {{"ShowWing", false}, {"VLMColorRed", 200}, {"iView", 7}}));
        QCOMPARE(v.TimeGraphCount(), 4);
        QCOMPARE(v.response().Delta_t, 0.01);
        QCOMPARE(v.runSettings().iterLimit, 1); // read as 0, the least the lifting line can run
        QVERIFY(v.display().ShowWing);
        // Only the red part is in the store; the missing green and blue read as 0.
        QCOMPARE(v.display().VLM.color, QColor(200, 0, 0));
        // The default of a forced time is its own row number here, 7 giving 7.0, with an amplitude
        // of 0.
        QCOMPARE(m_panel->ForcedTime[7], 7.0);
        QCOMPARE(m_panel->ForcedAmplitude[7], 0.0);
        QCOMPARE(v.display().bICd, true);
        QCOMPARE(v.display().bVLMPanels, false);
        QCOMPARE(v.display().StreamLines.color, QColor(150, 140, 255));
        // A load also sets the static template polars of the two dialogs, whose defaults for a
        // missing inertia key are opposite.
        QCOMPARE(StabPolarDlg::TemplatePolar.usePlaneInertia, true);
        QCOMPARE(WPolarDlg::TemplatePolar.usePlaneInertia, false);
        QCOMPARE(v.CurrentView(), int(QVentrix::View3D)); // 7 keeps the view

        pressRight(v, QPoint(10, 10)); // no graph in the 3-D view: none current
        QVERIFY(!v.CurrentGraph());
        load(store("cp.ini", {{"iView", 3}}));
        QCOMPARE(v.CurrentView(), int(QVentrix::CpView));
        QVERIFY(!v.CurrentGraph());

        // Graph numbers in the store count from 1: 3 is WPlrGraph[2], and 2 is the second
        // root-locus graph, the lateral one.
        load(store("polars.ini", {{"iView", 1}, {"CurWPlrGraph", 3}, {"CurRLStabGraph", 2}}));
        QCOMPARE(v.CurrentPolarGraph(), &v.WPlrGraph[2]);
        QCOMPARE(v.CurrentGraph(), &v.WPlrGraph[2]);
        QCOMPARE(v.CurrentRootLocusGraph(), &v.LatRLGraph);
        // 0 names no graph in a count from 1; the lateral one, current since the load before, is
        // expected still.
        load(store("rl.ini", {{"iView", 4}, {"CurRLStabGraph", 0}}));
        QCOMPARE(v.CurrentRootLocusGraph(), &v.LatRLGraph);
        QCOMPARE(v.CurrentGraph(), &v.LatRLGraph);

        // After a save in the span view the current graph is the current span graph.
        showView(v, QVentrix::OppView);
        graphLayout(v, 1, 1); // the second span graph current
        showView(v, QVentrix::View3D);
        showView(v, QVentrix::OppView); // entering the span view: no graph under the mouse yet
        QVERIFY(!v.CurrentGraph());
        // Saving has an effect on the module here: no graph was current a line ago, and afterwards
        // the second span graph is. Its place as the current span graph had survived leaving the
        // view.
        save(path("span.ini"));
        QCOMPARE(v.CurrentGraph(), &v.WingGraph[1]);
        showView(v, QVentrix::View3D);
    }

    // Damaged stores: no crash, every current graph one of its own, every count usable.
    void damagedStores_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        // Each row damages one key and leaves the others out, so they take their defaults. The
        // values cover zero, negative, just past the end, huge, not finite and plain text; "nan"
        // and "inf" are stored as text, which Qt converts to the real thing.
        const QList<QPair<const char *, QVariant>> rows = {
            {"CurrentWingGraph", 0},        {"CurWPlrGraph", -5},         {"TimeGraph", 99},
            {"CurRLStabGraph", 3},          {"iView", -1},                {"iWStabView", 1000000},
            {"iWingView", 3},               {"iWPlrView", -2},            {"StabTimeView", 0},
            {"Iter", -7},                   {"Iter", "many"},             {"NStation", 2147483647},
            {"NLLTStations", -1},           {"WakeInterNodes", 0},        {"MaxWakeIter", -3},
            {"NHoopPoints", 1000000000},    {"NXPoints", 0},              {"CoreSize", "nan"},
            {"CoreSize", -1.0},             {"Delta_t", 0.0},             {"Delta_t", "inf"},
            {"Delta_t", 1e-300},            {"TotalTime", "-inf"},        {"TotalTime", 1e300},
            {"LiftScale", "nan"},           {"VelocityScale", 1e308},     {"CvPrec", "nan"},
            {"RelaxMax", 0.0},              {"CtrlPos", 7.0},             {"VortexPos", "nan"},
            {"MinPanelSize", "inf"},        {"AlphaMin", "nan"},          {"ForcedTime3", "inf"},
            {"StabCurveType", 12},          {"StreamLinesColor", "not a colour"},
            {"MassColor", "@Variant(\\0\\0\\0\\x43\\x1\\xff)"}, {"bXCP", "maybe"}};
        // The value is part of the row's name, as several keys have more than one row: "Iter=-7"
        // and "Iter=many".
        for (const auto &[key, value] : rows)
            QTest::addRow("%s=%s", key, qPrintable(value.toString())) << QString(key) << value;
        QTest::newRow("empty group") << QString() << QVariant();
    }
    void damagedStores()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QVentrix &v = *m_module;
        QList<QPair<QString, QVariant>> values;
        if (!key.isEmpty()) values << qMakePair(key, value);
        const QString file = store("damaged.ini", values);
        if (key == "MassColor") {
            // A corrupt serialised value as a damaged file holds it.
            QFile f(file);
            // Written as raw bytes because setValue would escape the leading '@' and store a
            // harmless string. The file closes at the end of this block, before the load opens it.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("[Ventrix]\nMassColor=@Variant(\\0\\0\\0\\x43\\x1\\xff)\nVLMColorRed=@Variant(garbage\n");
        }
        load(file);

        // Looks for the very address among the graphs, so a null pointer or one just past the
        // array fails.
        auto oneOf = [](const QGraph *g, const QGraph *graphs, int n) {
            for (int i = 0; i < n; ++i)
                if (g == &graphs[i]) return true;
            return false;
        };
        QVERIFY(oneOf(v.CurrentWingGraph(), v.WingGraph, 4));
        QVERIFY(oneOf(v.CurrentPolarGraph(), v.WPlrGraph, 4));
        QVERIFY(oneOf(v.CurrentTimeGraph(), v.TimeRespGraph, 4));
        QVERIFY(v.CurrentRootLocusGraph() == &v.LongRLGraph || v.CurrentRootLocusGraph() == &v.LatRLGraph);
        QVERIFY(v.CurrentView() >= 0 && v.CurrentView() <= 4);
        QVERIFY(v.CurrentStabView() >= 0 && v.CurrentStabView() <= 2);
        // Only these three layouts exist, so a stored StabTimeView of 0 must not come through.
        for (int layout : {v.WingGraphCount(), v.PolarGraphCount(), v.TimeGraphCount()}) QVERIFY(layout == 1 || layout == 2 || layout == 4);
        // "many" converts to 0, which like -7 lies below the least count of 1.
        QVERIFY(v.runSettings().iterLimit >= 1 && v.runSettings().iterLimit <= LLTAnalysis::MaxIterLimit);
        // Two different station counts, each with its own bounds: this one by what a WOpp can
        // hold, the one in Settings3d by the lifting line's limits.
        QVERIFY(v.runSettings().NStation >= 1 && v.runSettings().NStation <= WOpp::MaxStations);
        QVERIFY(v.runSettings().Settings3d.NStation >= LLTAnalysis::MinStationCount && v.runSettings().Settings3d.NStation <= LLTAnalysis::MaxStations);
        QVERIFY(v.runSettings().WakeInterNodes >= 1 && v.runSettings().MaxWakeIter >= 1);
        // Infinity is greater than 0, so the comparison alone would let it pass.
        QVERIFY(std::isfinite(v.runSettings().CoreSize) && v.runSettings().CoreSize > 0.0);
        QVERIFY(std::isfinite(v.runSettings().Settings3d.MinPanelSize) && v.runSettings().Settings3d.MinPanelSize > 0.0);
        QVERIFY(std::isfinite(v.runSettings().Settings3d.CvPrec) && v.runSettings().Settings3d.CvPrec > 0.0);
        QVERIFY(v.runSettings().Settings3d.RelaxMax >= LLTAnalysis::MinRelax);
        QVERIFY(v.runSettings().Settings3d.VortexPos >= 0.0 && v.runSettings().Settings3d.VortexPos <= 1.0 && v.runSettings().Settings3d.CtrlPos >= 0.0
                && v.runSettings().Settings3d.CtrlPos <= 1.0);
        // Being in range isn't enough: the value that replaces a bad VortexPos must not fall on
        // CtrlPos.
        QVERIFY(v.runSettings().Settings3d.VortexPos != v.runSettings().Settings3d.CtrlPos);
        // A scale of 0 is accepted, unlike the sizes above.
        for (double scale : {v.display().LiftScale, v.display().DragScale, v.display().VelocityScale})
            QVERIFY(std::isfinite(scale) && scale >= 0.0 && scale <= QVentrix::MaxDisplayScale);
        QVERIFY(std::isfinite(v.response().TotalTime) && v.response().TotalTime > 0.0 && v.response().TotalTime <= QVentrix::MaxResponseTime);
        QVERIFY(std::isfinite(v.response().Delta_t) && v.response().Delta_t > 0.0);
        // A step of 1e-300 is finite and positive and passes the line above; only the number of
        // steps shows it as unusable. The small factor leaves room for rounding in the division.
        QVERIFY(v.response().TotalTime / v.response().Delta_t <= QVentrix::MaxResponseSteps * 1.000001);
        // Angles have no bounds checked, only that they are finite; index 3 is the forced time
        // that one of the rows damages.
        for (double d : {v.runSettings().AlphaMin, v.runSettings().AlphaMax, m_panel->ForcedTime[3]}) QVERIFY(std::isfinite(d));
        QVERIFY(v.response().StabCurveType >= 0 && v.response().StabCurveType <= 2);
        // The module still saves what it read, the body's point counts within bounds.
        save(path("after.ini"));
        // The body's point counts are checked through a second save, read back by group and key. A
        // key absent from the file would read as 0.
        QSettings after(path("after.ini"), QSettings::IniFormat);
        for (const char *count : {"Ventrix/NHoopPoints", "Ventrix/NXPoints"}) {
            const int n = after.value(count).toInt();
            QVERIFY(n >= QVentrix::MinBodyPoints && n <= QVentrix::MaxBodyPoints);
        }
    }
};

QTEST_MAIN(TestVentrixSettings)
#include "test_ventrixsettings.moc"

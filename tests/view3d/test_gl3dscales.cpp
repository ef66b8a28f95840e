// The "3D Scales" panel: slider mappings on the module's values, stale marks, and its settings
// group read with missing and absurd keys.
#include "view3d/GL3DScales.h"

#include "widgets/FloatEdit.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

// Stands in for the module that owns the scales: the panel edits these members through pointers.
// There is no per-test reset, so values carry over between cases and each case sets what it relies
// on.
class TestGL3DScales : public QObject
{
    Q_OBJECT

    bool autoCp = false;
    double legendMin = -1.0, legendMax = 1.0, lift = 0.7, drag = 0.7, velocity = 0.7;
    unsigned changes = 0;

    GL3DScales::ScaleTarget target()
    {
        GL3DScales::ScaleTarget t;
        t.autoCpScale = &autoCp;
        t.legendMin = &legendMin;
        t.legendMax = &legendMax;
        t.liftScale = &lift;
        t.dragScale = &drag;
        t.velocityScale = &velocity;
        // Marks are collected with OR, so several reports from one action add up. The cases clear
        // the mask just before the action they examine.
        t.changed = [this](unsigned c) { changes |= c; };
        return t;
    }

private slots:
    void slidersMarkTheirLists()
    {
        GL3DScales panel;
        panel.SetTarget(target());
        changes = 0;
        // The slot is called directly with a slider position. The top position 100 maps to 10.0,
        // and 0 maps to 0.0 further down.
        panel.OnLiftScale(100);
        QCOMPARE(lift, 10.0);
        QCOMPARE(changes, unsigned(GL3DScales::Lift | GL3DScales::PanelForce));
        changes = 0;
        panel.OnVelocityScale(0);
        QCOMPARE(velocity, 0.0);
        QCOMPARE(changes, unsigned(GL3DScales::Downwash));
        panel.autoCheck->setChecked(true);
        panel.OnCpScale();
        QVERIFY(autoCp);
        // With the automatic range on, the legend minimum can no longer be typed in.
        QVERIFY(!panel.minEdit->isEnabled());
    }

    void settings_data()
    {
        QTest::addColumn<QString>("nx");
        QTest::addColumn<QString>("deltaL");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("legendMin");
        QTest::addColumn<int>("expectedNX");
        QTest::addColumn<double>("expectedDeltaL");
        QTest::addColumn<double>("expectedFactor");
        QTest::addColumn<double>("expectedMin");
        // A null string means that the key is not written at all, which differs from writing an
        // empty or zero value.
        QTest::newRow("missing keys keep the defaults") << QString() << QString() << QString() << QString() << 30
                                                        << 0.01 << 1.1 << -1.0;
        // Zero or negative stream values fall back to the defaults instead of being raised to a
        // minimum, while a legend minimum of -2 is accepted.
        QTest::newRow("NX 0, DeltaL < 0, XFactor 0") << "0" << "-0.5" << "0" << "-2" << 30 << 0.01 << 1.1 << -2.0;
        // Too large stream values are cut to their upper limits 500, 1.0 and 1.5. The legend
        // minimum has no such limit and keeps any finite number, even 1e308.
        QTest::newRow("huge") << "1000000000" << "1e300" << "1e9" << "1e308" << 500 << 1.0 << 1.5 << 1e308;
        // Text, NaN and infinity count as missing, so the legend minimum keeps the -1.0 it had
        // before loading.
        QTest::newRow("not numbers") << "many" << "nan" << "inf" << "nan" << 30 << 0.01 << 1.1 << -1.0;
    }
    void settings()
    {
        QFETCH(QString, nx);
        QFETCH(QString, deltaL);
        QFETCH(QString, factor);
        QFETCH(QString, legendMin);
        // An earlier row may have left -2 or 1e308 here, and the rows with a missing or unusable
        // key expect -1.0.
        this->legendMin = -1.0;
        // Declared before the settings object, so the directory is removed only after that object
        // has been destroyed and has written its file.
        QTemporaryDir dir;
        QSettings s(dir.filePath("s.ini"), QSettings::IniFormat);
        s.beginGroup("GL3DScales");
        const std::pair<const char *, QString> keys[] = {
            {"NX", nx}, {"DeltaL", deltaL}, {"XFactor", factor}, {"LegendMin", legendMin}};
        for (const auto &[key, value] : keys)
            if (!value.isNull()) s.setValue(key, value);
        s.endGroup();
        GL3DScales panel;
        // The target must be set before loading, because the legend minimum is written through its
        // pointer.
        panel.SetTarget(target());
        QVERIFY(panel.LoadSettings(s));
        QTEST(panel.stream.NX, "expectedNX");
        QTEST(panel.stream.DeltaL, "expectedDeltaL");
        QTEST(panel.stream.XFactor, "expectedFactor");
        QTEST(this->legendMin, "expectedMin");
    }

    void roundTrip()
    {
        QTemporaryDir dir;
        QSettings s(dir.filePath("s.ini"), QSettings::IniFormat);
        GL3DScales a;
        a.SetTarget(target());
        autoCp = true;
        legendMin = -0.8;
        a.stream.start = StreamlineParams::SpanLine;
        a.stream.NX = 12;
        a.stream.ZOffset = 0.02;
        a.SaveSettings(s);
        // Both panels share one target, so these values are spoiled after saving. Only loading can
        // bring them back.
        autoCp = false;
        legendMin = 0.0;
        GL3DScales b;
        b.SetTarget(target());
        b.LoadSettings(s);
        QVERIFY(autoCp);
        QCOMPARE(legendMin, -0.8);
        QCOMPARE(b.stream.start, int(StreamlineParams::SpanLine));
        QCOMPARE(b.stream.NX, 12);
        QCOMPARE(b.stream.ZOffset, 0.02);
    }

    void applyReadsTheEdits()
    {
        GL3DScales panel;
        panel.SetTarget(target());
        // The count is cut, not rounded: 12.9 becomes 12.
        panel.nxEdit->SetValue(12.9);
        panel.deltaLEdit->SetValue(0.02);
        panel.xFactorEdit->SetValue(1.2);
        panel.leButton->setChecked(true);
        changes = 0;
        panel.OnApply();
        QCOMPARE(panel.stream.NX, 12);
        QCOMPARE(panel.stream.DeltaL, 0.02);
        QCOMPARE(panel.stream.start, int(StreamlineParams::LeadingEdge));
        // Only the stream bit is tested, so applying may set other marks as well.
        QVERIFY(changes & GL3DScales::Stream);
    }
};

QTEST_MAIN(TestGL3DScales)
#include "test_gl3dscales.moc"

// The wing scale dialog: references, ratios and what it reads back, on the offscreen platform.
#include "editors/WingScaleDlg.h"
#include "widgets/FloatEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

// Each slot builds its own dialog, loads it with Prepare (span, chord, sweep, twist) and drives
// the widgets directly, without exec. The unit settings are static and outlive a slot.
class TestWingScaleDlg : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test and data row. The factor is static, so without it the 1000
    // set for millimetres would reach the later tests, which work in metres.
    void cleanup() { WingScaleDlg::s_LengthFactor = 1.0; }
    void spanInMillimetres();
    void ratios_data();
    void ratios();
    void flagsKeptBetweenUses();
    void valueTypedWithoutLeavingCounts();
};

void TestWingScaleDlg::spanInMillimetres()
{
    WingScaleDlg::s_LengthFactor = 1000.0;
    WingScaleDlg::s_LengthUnit = 0;
    WingScaleDlg dlg;
    dlg.Prepare(1.5, 0.2, 3.0, -2.0);
    QCOMPARE(dlg.m_pRefSpan->text(), QString("1500.000"));
    QCOMPARE(dlg.m_pNewSpan->text(), QString("1500.000"));
    QCOMPARE(dlg.m_pRefChord->text(), QString(" 200.000"));
    QCOMPARE(dlg.m_pLength1->text().trimmed(), QString("mm"));

    dlg.m_pSpan->click();
    QVERIFY(dlg.m_pNewSpan->isEnabled());
    dlg.m_pNewSpan->setText("2000");
    // setText does not emit editingFinished, so it is sent by hand. 2000 mm / 1000 gives a span of
    // 2.0 m, and 2.0 / 1.5 gives the ratio 1.333.
    emit dlg.m_pNewSpan->editingFinished();
    QCOMPARE(dlg.NewSpan, 2.0);
    QCOMPARE(dlg.m_pSpanRatio->text(), QString(" 1.333"));
}

void TestWingScaleDlg::ratios_data()
{
    QTest::addColumn<double>("reference");
    QTest::addColumn<double>("newValue");
    QTest::addColumn<QString>("ratio");
    QTest::newRow("positive") << 2.0 << 3.0 << " 1.500";
    // A ratio is formed for a positive reference; with a negative or zero one the text stays at
    // 1.000, whatever the new value.
    QTest::newRow("negative twist") << -2.0 << 5.0 << " 1.000";
    QTest::newRow("forward sweep") << -10.0 << -20.0 << " 1.000";
    QTest::newRow("zero reference") << 0.0 << 4.0 << " 1.000";
}

void TestWingScaleDlg::ratios()
{
    QFETCH(double, reference);
    QFETCH(double, newValue);
    QTEST(WingScaleDlg::RatioText(newValue, reference), "ratio");
}

void TestWingScaleDlg::flagsKeptBetweenUses()
{
    WingScaleDlg dlg;
    dlg.Prepare(2.0, 0.2, 1.0, -1.0);
    for (FloatEdit *e : {dlg.m_pNewSpan, dlg.m_pNewChord, dlg.m_pNewSweep, dlg.m_pNewTwist}) QVERIFY(!e->isEnabled());
    dlg.m_pTwist->click();
    QVERIFY(dlg.bTwist);
    dlg.m_pNewTwist->setText("4");
    dlg.m_pTwist->click(); // unticked: the field is disabled but keeps its text
    QVERIFY(!dlg.m_pNewTwist->isEnabled());
    QCOMPARE(dlg.m_pNewTwist->text().trimmed(), QString("4"));
    dlg.m_pTwist->click();
    dlg.reject();
    // A cancelled use leaves its ticks for the next.
    dlg.Prepare(3.0, 0.3, 2.0, 1.0);
    QVERIFY(dlg.m_pTwist->isChecked());
    QVERIFY(dlg.m_pNewTwist->isEnabled());
    QVERIFY(!dlg.m_pSpan->isChecked());
    // The second Prepare replaces the typed 4 with its own twist, while the tick stays.
    QCOMPARE(dlg.NewTwist, 1.0);
}

void TestWingScaleDlg::valueTypedWithoutLeavingCounts()
{
    WingScaleDlg dlg;
    dlg.Prepare(2.0, 0.2, 1.0, -1.0);
    dlg.m_pChord->click();
    dlg.m_pNewChord->setText("0.25");
    // No editingFinished was sent, so OnOK must itself read 0.25 from the field.
    dlg.OnOK();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(dlg.bChord && !dlg.bSpan);
    QCOMPARE(dlg.NewChord, 0.25);
    QCOMPARE(dlg.NewSpan, 2.0);
}

QTEST_MAIN(TestWingScaleDlg)
#include "test_WingScaleDlg.moc"

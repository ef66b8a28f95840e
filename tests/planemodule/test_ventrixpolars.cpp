#include "analysis3d/LLTAnalysis.h"
#include "analysis3d/dialogs/WAdvancedDlg.h"
#include "plane/Panel.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Presses the named buttons of the open settings dialog in order.
void pressLater(const QStringList &buttons)
{
    QTimer::singleShot(0, [buttons] {
        auto *dlg = qobject_cast<WAdvancedDlg *>(QApplication::activeModalWidget());
        if (!dlg) return;
        for (const QString &name : buttons) dlg->findChild<QPushButton *>(name)->click();
    });
}

} // namespace

class TestVentrixPolars : public QObject
{
    Q_OBJECT

private slots:
    void advancedSettings_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("stored");
        QTest::newRow("reset then cancel") << QStringList{"ResetButton", "CancelButton"} << false;
        QTest::newRow("reset then OK") << QStringList{"ResetButton", "OKButton"} << true;
    }

    void advancedSettings()
    {
        QFETCH(QStringList, buttons);
        QFETCH(bool, stored);
        QVentrix ventrix;
        ventrix.Dirichlet = false;
        ventrix.keepOutOpps = true;
        ventrix.MaxWakeIter = 12;
        ventrix.Trefftz = false;
        LLTAnalysis::SetSettings(40, 30.0, 0.02);
        QVentrix::CoreSize = 0.01;
        pressLater(buttons);
        ventrix.OnAdvancedSettings();
        QCOMPARE(ventrix.Dirichlet, stored);
        QCOMPARE(ventrix.keepOutOpps, !stored);
        QCOMPARE(ventrix.MaxWakeIter, stored ? 5 : 12);
        QCOMPARE(ventrix.Trefftz, stored);
        QCOMPARE(LLTAnalysis::NStation, stored ? 20 : 40);
        QCOMPARE(QVentrix::CoreSize, stored ? 0.0001 : 0.01);
        LLTAnalysis::SetSettings(20, 20.0, 0.01);
        QVentrix::CoreSize = 0.0001;
    }
};

QTEST_MAIN(TestVentrixPolars)
#include "test_ventrixpolars.moc"

// A first start with no settings, then a switch to the wing and plane module: the "Ventrix" dock
// shows the module's side panel, whole and readable. With PLUMO_SCREENSHOT_DIR set the window
// and the dock are saved there as images for a look by eye.

#include "app/MainFrame.h"
#include "planemodule/QVentrix.h"

#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

class TestVentrixDock : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsDir;
    MainFrame *m_frame = nullptr;

    void save(QWidget *w, const QString &name)
    {
        const QString dir = qEnvironmentVariable("PLUMO_SCREENSHOT_DIR");
        if (!dir.isEmpty()) w->grab().save(QDir(dir).filePath(name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        m_frame = MainFrame::self();
        m_frame->resize(1000, 760);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    }
    void cleanupTestCase() { delete m_frame; }

    void switchShowsSidePanel()
    {
        m_frame->OnVentrix();
        QDockWidget *dock = m_frame->ventrixDock;
        QVERIFY(dock->isVisible());
        QCOMPARE(dock->windowTitle(), QString("Ventrix"));
        QVentrix *v = m_frame->pVentrix;
        QCOMPARE(dock->widget(), v);
        QTRY_VERIFY(v->isVisible());
        dock->adjustSize();
        QCoreApplication::processEvents();

        // Everything of the top group and the pages shown for the 3-D view is on screen, inside
        // the panel, at no less than its size hint.
        auto *analysis = v->findChild<QGroupBox *>("analysisSettingsGroup");
        QVERIFY(analysis && analysis->isVisible());
        const QRect panel = v->rect();
        for (QWidget *w : analysis->findChildren<QWidget *>()) {
            if (!w->isVisible()) continue;
            const QRect r(w->mapTo(v, QPoint()), w->size());
            QVERIFY2(panel.contains(r), qPrintable(w->objectName()));
            QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(w->objectName()));
        }
        for (auto *label : analysis->findChildren<QLabel *>())
            if (label->isVisible()) QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        QCOMPARE(v->findChild<QLabel *>("deltaLabel")->text(), QString::fromUtf8("\u0394="));
        QVERIFY(v->findChild<QPushButton *>("analyzeButton")->isVisible());
        QVERIFY(!v->findChild<QCheckBox *>("lightCheck")->isVisible());
        QVERIFY(!v->findChild<QCheckBox *>("vorticesCheck")->isVisible());
        save(m_frame, "mainframe_ventrix.png");
        save(dock, "ventrix_dock.png");
        for (int page = 0; page < 3; ++page) {
            v->findChild<QStackedWidget *>("upperStack")->setCurrentIndex(page);
            v->findChild<QStackedWidget *>("lowerStack")->setCurrentIndex(page % 2);
            QCoreApplication::processEvents();
            save(v, QString("ventrix_pages_%1.png").arg(page));
        }
    }
};

QTEST_MAIN(TestVentrixDock)
#include "test_ventrixdock.moc"

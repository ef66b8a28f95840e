// The panel engine's work arrays when the memory is not there: a message in the run's log and a
// refused run, never a crash.

#include "analysis3d/PanelAnalysis.h"
#include "core/TaskFeedback.h"

#include <QFile>
#include <QTest>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define PLUMO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLUMO_ASAN 1
#endif
#endif

class TestStorage : public QObject
{
    Q_OBJECT

private slots:
    void failedAllocationIsReported()
    {
#ifdef PLUMO_ASAN
        QSKIP("the sanitizer's shadow memory does not live under an address-space limit");
#else
        QFile statm("/proc/self/statm");
        QVERIFY(statm.open(QIODevice::ReadOnly));
        const long long pages = statm.readAll().split(' ').value(0).toLongLong();
        QVERIFY(pages > 0);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);

        PanelAnalysis engine;
        QString log;
        TaskFeedback feedback;
        feedback.logObserver = [&log](const QString &text) { log += text; };
        engine.feedback = &feedback;
        engine.panelCount = PanelAnalysis::MaxPanels; // a 200 MB influence matrix
        engine.nodeCount = 100;

        // Room for a little more than the process has now, far less than the matrix needs.
        rlimit tight = saved;
        tight.rlim_cur = rlim_t(pages) * rlim_t(4096) + rlim_t(64) * 1024 * 1024;
        QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        const bool ok = engine.PrepareStorage(10);
        setrlimit(RLIMIT_AS, &saved);

        QVERIFY(!ok);
        QVERIFY(engine.warning);
        QVERIFY2(log.contains("Not enough memory"), qPrintable(log));

        // With the memory back the same engine sizes its arrays.
        engine.panelCount = 100;
        log.clear();
        QVERIFY(engine.PrepareStorage(10));
#endif
    }
};

QTEST_MAIN(TestStorage)
#include "test_storage.moc"

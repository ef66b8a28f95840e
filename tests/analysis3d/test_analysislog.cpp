// The 3-D runs' log file: in the private per-user folder, never through a link, and never
// truncating the log that another run still holds.

#include "analysis3d/AnalysisLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestAnalysisLog : public QObject
{
    Q_OBJECT

    QTemporaryDir cache;

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit()); }

    void secondRunKeepsFirstLog()
    {
        AnalysisLog first, second;
        QVERIFY(first.Open());
        QVERIFY(first.Path().startsWith(cache.path()));
        QVERIFY(first.Path().endsWith("/Plumo.log"));
        first.Write("first run\n");
        // Another run while the first holds its log writes elsewhere.
        QVERIFY(second.Open());
        QVERIFY(second.Path() != first.Path());
        second.Write("second run\n");
        first.Close();
        second.Close();
        QFile f(first.Path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QString("first run\n"));

        // Once released, the next run takes Plumo.log again and starts it afresh.
        AnalysisLog third;
        QVERIFY(third.Open());
        QCOMPARE(third.Path(), first.Path());
        third.Write("°\n");
        third.Close();
        QVERIFY(f.seek(0));
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QString("°\n"));
    }

    void linkIsNotFollowed()
    {
        AnalysisLog probe;
        QVERIFY(probe.Open());
        const QString path = probe.Path();
        probe.Close();
        QFile::remove(path);
        const QString target = cache.filePath("victim.txt");
        QFile victim(target);
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.write("keep me");
        victim.close();
        QVERIFY(QFile::link(target, path));
        AnalysisLog log;
        QVERIFY(!log.Open());
        QVERIFY(victim.open(QIODevice::ReadOnly));
        QCOMPARE(victim.readAll(), QByteArray("keep me"));
    }
};

QTEST_GUILESS_MAIN(TestAnalysisLog)
#include "test_analysislog.moc"

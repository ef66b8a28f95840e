// A real project saved onto a disk that fills up at every point of its write: either the save
// succeeds and the file is complete, or it fails, names the reason and the old file is whole.
#include "core/FileWriter.h"
#include "project/Project.h"
#include "project/ProjectFile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// PLUMO_TEST_DATA has to be a string literal, since it is joined to the relative path at compile
// time.
const char *const source = PLUMO_TEST_DATA "/../../../fuzz/project/corpus/project_file/planes_6.wpa";

// A file that cannot be opened comes back as empty bytes, the same as an empty file, so
// initTestCase checks the source for emptiness.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool load(Project &project, ProjectFile::Header &header, const QByteArray &bytes, QString &error)
{
    QDataStream ar(bytes);
    ProjectFile::SetUpStream(ar);
    return project.ReadProject(ar, header, nullptr, error);
}

// The unlimited and the limited saves pass the same arguments through here, which is what makes
// their bytes comparable.
bool save(const Project &project, const ProjectFile::Header &header, const QString &path, QString &error)
{
    return ProjectFile::WriteFile(path, [&](QDataStream &ar) { return project.WriteProject(ar, header, true, nullptr, 6); },
                                  error);
}

} // namespace

class TestFullSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void saveOntoFillingDisk_data();
    void saveOntoFillingDisk();
    void cleanupTestCase() { FileWriter::SetWriteLimit(-1); }

private:
    QByteArray old;      // the file as it lies on the disk before the save
    QByteArray complete; // the loaded project saved without a limit
    Project project;
    ProjectFile::Header header;
};

void TestFullSave::initTestCase()
{
    old = readAll(source);
    QVERIFY(!old.isEmpty());
    QString error;
    QVERIFY2(load(project, header, old, error), qPrintable(error));
    QVERIFY(!project.planes().isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("whole.wpa");
    QVERIFY2(save(project, header, path, error), qPrintable(error));
    complete = readAll(path);
    // Keeps the edge rows at 4095 and 4096 below the full size, so both are saves that must fail.
    QVERIFY(complete.size() > 4096);
    Project reopened;
    ProjectFile::Header h;
    QVERIFY2(load(reopened, h, complete, error), qPrintable(error));
    QCOMPARE(reopened.planes().size(), project.planes().size());
}

void TestFullSave::saveOntoFillingDisk_data()
{
    QTest::addColumn<qint64>("limit");
    const qint64 size = complete.size();
    // The added 1 keeps the step above zero for a small file. For 10000 bytes the step is 251,
    // which gives 40 limits from 0 to 9789.
    for (qint64 n = 0; n < size; n += size / 40 + 1) QTest::addRow("%lld", static_cast<long long>(n)) << n;
    // size - 1 is the largest limit that must fail and size the smallest that must succeed.
    for (qint64 n : {qint64(1), qint64(4095), qint64(4096), qint64(4097), size - 1, size})
        QTest::addRow("edge %lld", static_cast<long long>(n)) << n;
}

void TestFullSave::saveOntoFillingDisk()
{
    QFETCH(qint64, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath("old.wpa");
    {
        // The inner scope closes the file, so the old bytes are on the disk before the save
        // starts.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    FileWriter::SetWriteLimit(limit);
    QString error;
    const bool saved = save(project, header, path, error);
    // Lifted before the checks, because a failing check returns at once and would leave the limit
    // set.
    FileWriter::SetWriteLimit(-1);
    if (limit >= complete.size()) {
        QVERIFY2(saved, qPrintable(error));
        QCOMPARE(readAll(path), complete);
    } else {
        QVERIFY(!saved);
        QCOMPARE(error, path + ": No space left on device");
        QCOMPARE(readAll(path), old);
    }
    // Hidden files are listed too, so a temporary file left behind by either outcome fails the
    // test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.wpa"});
}

QTEST_GUILESS_MAIN(TestFullSave)
#include "test_fullsave.moc"

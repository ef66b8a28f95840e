// The one routine that offers an export: it asks with the export's own title and filters, the
// remembered format preselected, completes the name, keeps the folder, and writes only what was
// chosen; a writer's failure reaches the user and leaves no path behind.
#include "widgets/ExportDialog.h"

#include "ModalHelper.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

class TestExportDialog : public QObject
{
    Q_OBJECT

private slots:
    void exportsWhatWasChosen_data();
    void exportsWhatWasChosen();
    void writerFailure();
};

void TestExportDialog::exportsWhatWasChosen_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("preselected");
    QTest::addColumn<QString>("answer");        // the dialog's answer; empty: cancelled
    QTest::addColumn<QString>("expectedFilter"); // the one preselected; empty: none
    QTest::addColumn<QString>("written");        // the path written; empty: nothing
    QTest::addColumn<QString>("folder");         // the folder kept afterwards
    const QString before = QStringLiteral("/before");
    QTest::newRow("text, csv remembered") << int(ExportKind::Polar) << 1 << "/d/T1.csv"
                                          << "Comma Separated Values (*.csv)" << "/d/T1.csv" << "/d";
    QTest::newRow("no preselection") << int(ExportKind::XFoilResults) << -1 << "/d/bl.txt" << "" << "/d/bl.txt"
                                     << "/d";
    QTest::newRow("completed name") << int(ExportKind::PolarFile) << -1 << "/e/s1223" << "" << "/e/s1223.plr"
                                    << "/e";
    QTest::newRow("cancelled") << int(ExportKind::Foil) << -1 << "" << "" << "" << before;
    QTest::newRow("name without folder") << int(ExportKind::Foil) << -1 << "naca.dat" << "" << "naca.dat"
                                         << before;
}

void TestExportDialog::exportsWhatWasChosen()
{
    QFETCH(int, kind);
    QFETCH(int, preselected);
    QFETCH(QString, answer);
    QFETCH(QString, expectedFilter);
    QFETCH(QString, written);
    QFETCH(QString, folder);
    QString lastDirectory = QStringLiteral("/before");
    const ExportType &type = ExportTypeOf(ExportKind(kind));
    ExportDialog::Request request(ExportKind(kind), QStringLiteral("/start/name"), &lastDirectory, preselected);
    int asked = 0;
    QStringList seen; // title, start, filters, preselected filter
    request.asker = [&](const QString &caption, const QString &start, const QString &filters, QString *selected) {
        ++asked;
        seen = {caption, start, filters, selected ? *selected : QString()};
        return answer;
    };
    QStringList writes;
    const QString path = ExportDialog::Export(nullptr, request, [&](const QString &p, QString &) {
        writes << p;
        return true;
    });
    QCOMPARE(asked, 1);
    QCOMPARE(seen, (QStringList{type.Caption(), QStringLiteral("/start/name"), type.Filters(), expectedFilter}));
    QCOMPARE(path, written);
    QCOMPARE(writes, written.isEmpty() ? QStringList() : QStringList{written});
    QCOMPARE(lastDirectory, folder);
}

void TestExportDialog::writerFailure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A file inside a folder that does not exist cannot be written.
    const QString target = dir.filePath(QStringLiteral("missing/graph.txt"));
    ExportDialog::Request request(ExportKind::Graph, dir.path());
    request.asker = [&](const QString &, const QString &, const QString &, QString *) { return target; };
    auto box = answerNextMessageBox(QMessageBox::Ok);
    const QString path = ExportDialog::Export(nullptr, request, ExportDialog::TextWriter([](QTextStream &out, const QString &) {
        out << "x\n";
    }));
    QVERIFY(path.isEmpty());
    QVERIFY(box->seen);
    QCOMPARE(box->title, QStringLiteral("Warning"));
    QVERIFY2(box->text.startsWith(QStringLiteral("Could not write the file\n") + target), qPrintable(box->text));
    QVERIFY(!QFile::exists(target));
}

QTEST_MAIN(TestExportDialog)
#include "test_ExportDialog.moc"

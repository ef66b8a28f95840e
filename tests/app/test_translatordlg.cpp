// The language dialog on real translation files compiled by lrelease into a private folder.

#include "app/TranslatorDlg.h"
#include "widgets/ModalHelper.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Prefers the tool of the Qt in use. The fallback path is returned unchecked: if nothing is there,
// the process fails to start and makeQm() returns false.
QString lreleasePath()
{
    const QString fromQt = QLibraryInfo::path(QLibraryInfo::BinariesPath) + "/lrelease";
    if (QFile::exists(fromQt))
        return fromQt;
    return "/usr/lib/qt6/bin/lrelease";
}

// Compiles a translation whose entry "English" of the dialog's context reads 'language'.
bool makeQm(const QString &dir, const QString &baseName, const QString &language)
{
    const QString ts = dir + "/" + baseName + ".ts";
    QFile file(ts);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // Context and source text form the key of the lookup, so both must match what the dialog asks
    // for. The language goes in without XML escaping, so it must not contain characters such as &
    // or <.
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\">\n"
               "<context>\n  <name>TranslatorDlg</name>\n  <message>\n    <source>English</source>\n"
               "    <translation>");
    file.write(language.toUtf8());
    file.write("</translation>\n  </message>\n</context>\n</TS>\n");
    // Closing flushes the text to disk before lrelease opens the file.
    file.close();
    QProcess lrelease;
    lrelease.start(lreleasePath(), {"-silent", ts, "-qm", dir + "/" + baseName + ".qm"});
    // waitForFinished() is false both when the tool cannot be started and when it takes longer
    // than 20 seconds.
    const bool ok = lrelease.waitForFinished(20000) && lrelease.exitCode() == 0;
    // Removed on failure too, so that the folder holds just the files a test means to offer.
    QFile::remove(ts);
    return ok && QFile::exists(dir + "/" + baseName + ".qm");
}

QStringList rows(const TranslatorDlg &dlg)
{
    QStringList texts;
    for (int i = 0; i < dlg.m_pctrlLanguageList->count(); ++i)
        texts << dlg.m_pctrlLanguageList->item(i)->text();
    return texts;
}

} // namespace

// The tests share one set of files, made once in initTestCase() and only read afterwards. Row
// numbers in the tables refer to that set: 0 is the default, 1 to 5 are the files from a_fr to
// e_broken.
class TestTranslatorDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsTranslationsInPathOrder();
    void openSelectsTheStoredLanguage_data();
    void openSelectsTheStoredLanguage();
    void okStoresTheChosenFile_data();
    void okStoresTheChosenFile();
    void doubleClickActsAsOk();
    void cancelKeepsTheStoredLanguage();
    void missingFolderWarns_data();
    void missingFolderWarns();

private:
    // Deletes the folder with all its files when the test object is destroyed.
    QTemporaryDir m_root;
    QString m_dir;
};

void TestTranslatorDlg::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Paths are compared as strings, so symbolic links in the temporary path are resolved first;
    // two spellings of one folder would not compare equal.
    m_dir = QDir(m_root.path()).canonicalPath() + "/translations";
    QVERIFY(QDir().mkpath(m_dir));
    // Names chosen so that path order differs from name order; two files share a language
    // and one names itself "English".
    QVERIFY2(makeQm(m_dir, "a_fr", QString::fromUtf8("Français")), "lrelease failed");
    QVERIFY(makeQm(m_dir, "b_de", "Deutsch"));
    QVERIFY(makeQm(m_dir, "c_de", "Deutsch"));
    QVERIFY(makeQm(m_dir, "d_en", "English"));
    // Neither a damaged file nor a folder or another extension may break the list.
    QFile broken(m_dir + "/e_broken.qm");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a translation");
    broken.close();
    // Its name matches the extension, so only a check for real files keeps it out of the list.
    QVERIFY(QDir().mkpath(m_dir + "/f_folder.qm"));
    QFile other(m_dir + "/readme.txt");
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
}

void TestTranslatorDlg::listsTranslationsInPathOrder()
{
    TranslatorDlg dlg;
    dlg.TranslationDirPath = m_dir;
    dlg.InitDialog();
    // The damaged file keeps a row with empty text, while the folder and readme.txt get none.
    QCOMPARE(rows(dlg), QStringList({"English (default)", QString::fromUtf8("Français"), "Deutsch", "Deutsch",
                                     "English", ""}));
    QCOMPARE(dlg.m_pctrlLanguageList->currentRow(), 0);
    QCOMPARE(dlg.windowTitle(), QString("Language settings"));
}

void TestTranslatorDlg::openSelectsTheStoredLanguage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("row");
    QTest::newRow("english") << QString() << 0;
    QTest::newRow("french") << "a_fr.qm" << 1;
    // The row is found by path: going by the text "Deutsch" would give row 2 or could not tell the
    // two apart.
    QTest::newRow("second german") << "c_de.qm" << 3;
    // A stored file that has vanished falls back to the default row.
    QTest::newRow("no longer there") << "z_gone.qm" << 0;
}

void TestTranslatorDlg::openSelectsTheStoredLanguage()
{
    QFETCH(QString, stored);
    QFETCH(int, row);
    TranslatorDlg dlg;
    dlg.TranslationDirPath = m_dir;
    dlg.LanguageFilePath = stored.isEmpty() ? QString() : m_dir + "/" + stored;
    dlg.InitDialog();
    QCOMPARE(dlg.m_pctrlLanguageList->currentRow(), row);
}

void TestTranslatorDlg::okStoresTheChosenFile_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("file");
    QTest::newRow("default") << 0 << QString();
    QTest::newRow("french") << 1 << "a_fr.qm";
    // Both German rows stand for the later file of the two.
    QTest::newRow("first german") << 2 << "c_de.qm";
    QTest::newRow("second german") << 3 << "c_de.qm";
    // A file that calls itself "English" is treated like the default, and an empty path is stored.
    QTest::newRow("named English") << 4 << QString();
    QTest::newRow("unreadable") << 5 << "e_broken.qm";
}

void TestTranslatorDlg::okStoresTheChosenFile()
{
    QFETCH(int, row);
    QFETCH(QString, file);
    TranslatorDlg dlg;
    dlg.TranslationDirPath = m_dir;
    // Starting from a stored file makes the empty result of the default row a real change. In the
    // French row the choice stays the same, and the message is still expected.
    dlg.LanguageFilePath = m_dir + "/a_fr.qm";
    dlg.InitDialog();
    dlg.m_pctrlLanguageList->setCurrentRow(row);

    // Armed before the dialog runs, because the message box opened by OK blocks until it is
    // answered.
    auto box = answerNextMessageBox(QMessageBox::Ok, &dlg);
    const int result = execWith(dlg, [&dlg]() { buttonNamed(&dlg, "OK")->click(); });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(box->seen);
    QCOMPARE(box->title, QString("Warning"));
    QCOMPARE(box->text, QString("The change will take effect at the next session"));
    QCOMPARE(dlg.LanguageFilePath, file.isEmpty() ? QString() : m_dir + "/" + file);
}

void TestTranslatorDlg::doubleClickActsAsOk()
{
    TranslatorDlg dlg;
    dlg.TranslationDirPath = m_dir;
    dlg.InitDialog();
    auto box = answerNextMessageBox(QMessageBox::Ok, &dlg);
    const int result = execWith(dlg, [&dlg]() {
        QListWidget *list = dlg.m_pctrlLanguageList;
        list->setCurrentRow(2);
        // visualItemRect() gives viewport coordinates, so the mouse events go to the viewport and
        // not to the list widget.
        const QRect rect = list->visualItemRect(list->item(2));
        // A plain click comes first, as it does in a real double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(box->seen);
    // Row 2 is the first German one, so the later file is stored here just as with OK.
    QCOMPARE(dlg.LanguageFilePath, m_dir + "/c_de.qm");
}

void TestTranslatorDlg::cancelKeepsTheStoredLanguage()
{
    TranslatorDlg dlg;
    dlg.TranslationDirPath = m_dir;
    dlg.LanguageFilePath = m_dir + "/b_de.qm";
    dlg.InitDialog();
    // Moves away from the stored b_de row, so an unchanged path shows that selecting a row alone
    // writes nothing.
    dlg.m_pctrlLanguageList->setCurrentRow(1);
    const int result = execWith(dlg, [&dlg]() { buttonNamed(&dlg, "Cancel")->click(); });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(dlg.LanguageFilePath, m_dir + "/b_de.qm");
}

void TestTranslatorDlg::missingFolderWarns_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("warned");
    // Lies in the private folder next to "translations" and is never created.
    const QString missing = m_root.path() + "/nowhere";
    QTest::newRow("given folder") << missing << missing;
    // Without a folder the dialog looks beside the program, where these tests keep none.
    QTest::newRow("beside the program") << QString() << TranslatorDlg::DefaultTranslationsDir();
}

void TestTranslatorDlg::missingFolderWarns()
{
    QFETCH(QString, folder);
    QFETCH(QString, warned);
    // With such a folder present there would be no warning to wait for, so the row is skipped, not
    // failed.
    if (QDir(warned).exists())
        QSKIP("a translations folder exists beside the test program");
    TranslatorDlg dlg;
    dlg.TranslationDirPath = folder;
    // The warning appears during InitDialog() itself, so the answer has to be prepared before that
    // call.
    auto box = answerNextMessageBox(QMessageBox::Ok);
    dlg.InitDialog();
    QVERIFY(box->seen);
    QCOMPARE(box->title, QString("Warning"));
    QCOMPARE(box->text, "The directory " + warned + "does not exist");
    // The dialog remains usable after the warning, with the default as its single, selected row.
    QCOMPARE(rows(dlg), QStringList{"English (default)"});
    QCOMPARE(dlg.m_pctrlLanguageList->currentRow(), 0);
}

QTEST_MAIN(TestTranslatorDlg)
#include "test_translatordlg.moc"

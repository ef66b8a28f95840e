// Start-up of the program: window placement from the settings, language, style, style sheet,
// and the files named on the command line or sent by the desktop. Each case runs the
// application object in a child process of this test (one application object per process),
// which reports what it built.

#include "app/MainFrame.h"
#include "app/PlumoApplication.h"
#include "core/WarningSink.h"
#include "foilanalysis/QXDirect.h"
#include "inverse/QXInverse.h"

#include <QFile>
#include <QFileOpenEvent>
#include <QMessageBox>
#include <QProcess>
#include <QSplashScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <thread>

namespace {

// ---- child side

QStringList g_messages;
// Latches to true once any message box is caught while a splash screen is still visible; nothing
// resets it during the child's run.
bool g_splashBehindMessage = false;

// Answers every message box the start-up raises, recording its text.
void installMessageCatcher()
{
    // Owned by the application object, so the timer lives as long as that object. Its ticks are
    // also delivered inside the nested event loop of a modal box, which is how a box that blocks
    // start-up gets answered.
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, []() {
        if (auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // The splash has to be looked for before the box is closed, because start-up carries
            // on as soon as the box returns.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<QSplashScreen *>(w) && w->isVisible()) g_splashBehindMessage = true;
            g_messages << box->text();
            box->done(QMessageBox::Ok);
        }
    });
    timer->start(5);
}

// Puts a text on one line, since the parent splits the report at newlines. Backslashes are doubled
// first; in the other order the backslash written for a newline would be doubled too. A line break
// between "a" and "b" comes out as a\nb in four characters.
QString escaped(QString text)
{
    return text.replace('\\', "\\\\").replace('\n', "\\n");
}

// argv: test --child <config dir> [--fileopen PATH] -- <program arguments...>
int runChild(int argc, char **argv)
{
    // Set before the application object exists, so that settings are looked up in the folder where
    // run() wrote Plumo.ini.
    qputenv("XDG_CONFIG_HOME", argv[2]);
    QString fileOpen;
    int first = 3;
    // With "--child D --fileopen P -- a.wpa", first goes from 3 to 5 here and to 6 past the "--",
    // where the program's own arguments start. Without the option it goes from 3 to 4.
    if (first + 1 < argc && QByteArray(argv[first]) == "--fileopen") {
        fileOpen = QString::fromLocal8Bit(argv[first + 1]);
        first += 2;
    }
    ++first; // "--"
    // Qt's application object keeps using the argument array after construction, so the strings
    // and pointers must outlive it.
    static QByteArrayList storage;
    static std::vector<char *> args;
    storage << argv[0];
    for (int i = first; i < argc; ++i) storage << argv[i];
    // Pointers are taken only once storage is complete, as a later append could move the strings
    // they point to. The closing null mirrors a real argv and is not included in count.
    for (QByteArray &a : storage) args.push_back(a.data());
    args.push_back(nullptr);
    int count = int(storage.size());

    // Qt calls this routine while the base application object is being constructed, so the catcher
    // is already running when the PlumoApplication constructor raises its first box.
    qAddPreRoutine(installMessageCatcher);
    PlumoApplication app(count, args.data());
    MainFrame *frame = MainFrame::self();
    QCoreApplication::processEvents();
    if (!fileOpen.isEmpty()) {
        // sendEvent delivers directly, without the queue, so the event may live on the stack and
        // its accepted flag can be read on the next line. This report line exists only when a file
        // was passed.
        QFileOpenEvent event(fileOpen);
        QCoreApplication::sendEvent(&app, &event);
        std::printf("fileopen-accepted=%d\n", event.isAccepted() ? 1 : 0);
    }
    QCoreApplication::processEvents();

    // From here each line is key=value. The parent cuts at the first "=", so values may contain
    // that sign but no raw newline, hence escaped() on the free texts.
    std::printf("title=%s\n", qPrintable(frame->windowTitle()));
    std::printf("pos=%d,%d\n", frame->pos().x(), frame->pos().y());
    std::printf("size=%d,%d\n", frame->width(), frame->height());
    std::printf("maximized=%d\n", frame->isMaximized() ? 1 : 0);
    std::printf("app=%d\n", frame->appId);
    std::printf("style=%s\n", qPrintable(QApplication::style()->name()));
    std::printf("ready=%s\n", qPrintable(frame->statusBar()->currentMessage()));
    std::printf("stylesheet=%s\n", qPrintable(escaped(frame->pXDirect->styleSheet())));
    std::printf("fullinverse=%d\n", frame->pXInverse->FullInverse() ? 1 : 0);
    std::printf("messages=%s\n", qPrintable(escaped(g_messages.join("//"))));
    std::printf("splash-behind-message=%d\n", g_splashBehindMessage ? 1 : 0);

    // The numerical code's warnings: a box in the GUI thread, never one from a worker thread.
    g_messages.clear();
    // The start-up messages are already printed and the list emptied, so "warnings" holds only
    // what these two calls raise.
    WarningSink::warn("Warning", "from the GUI thread");
    std::thread worker([]() { WarningSink::warn("Warning", "from a worker"); });
    // Joining first and then running the event loop gives anything the worker may have queued for
    // the GUI thread the chance to appear, so a box caused by it would be recorded.
    worker.join();
    QCoreApplication::processEvents();
    std::printf("warnings=%s\n", qPrintable(escaped(g_messages.join("//"))));
    std::fflush(stdout);
    // The window is destroyed while the application object still exists; app itself goes only when
    // the function returns.
    delete frame;
    return 0;
}

} // namespace

// ---- test side

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: the one ending in _data fills a table, and its partner runs
    // once per row.
    void startUp_data();
    void startUp();
    void styleSheetBesideProgram();
    void settingsMarker_data();
    void settingsMarker();
    void startupFile_data();
    void startupFile();

private:
    // An empty ini means no settings file and an empty fileOpen means no desktop request. The
    // result holds "error" alone if the child does not finish, otherwise "exit" plus the keys the
    // child printed.
    QHash<QString, QString> run(const QString &program, const QString &ini, const QStringList &arguments,
                                const QString &fileOpen, const QString &workingDir);
};

QHash<QString, QString> TestStartup::run(const QString &program, const QString &ini, const QStringList &arguments,
                                         const QString &fileOpen, const QString &workingDir)
{
    // A fresh folder for each call keeps settings from leaking between cases; it is removed on
    // return, after the child has ended.
    QTemporaryDir config;
    QFile file(config.filePath("Plumo.ini"));
    // The text lands under [MainFrame], but it may open further groups itself, as the
    // settingsMarker rows do.
    if (!ini.isEmpty() && file.open(QIODevice::WriteOnly)) file.write("[MainFrame]\n" + ini.toUtf8() + "\n");
    // Closing flushes the settings to disk before the child reads them.
    file.close();

    QStringList childArgs = {"--child", config.path()};
    if (!fileOpen.isEmpty()) childArgs << "--fileopen" << fileOpen;
    childArgs << "--" << arguments;

    QProcess child;
    child.setWorkingDirectory(workingDir);
    // Error output goes straight to the test's own, leaving standard output for the report.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, childArgs);
    QHash<QString, QString> report;
    if (!child.waitForFinished(15000)) {
        // A child stuck at start-up, for instance in a dialog nobody answers, ends here. The
        // second wait lets the killed process finish before the QProcess is destroyed.
        child.kill();
        child.waitForFinished();
        report["error"] = "timed out";
        return report;
    }
    report["exit"] = QString::number(child.exitCode());
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        // Lines without "=" or beginning with it are dropped, so stray output does not break the
        // report. A repeated key keeps its last value.
        const int eq = line.indexOf('=');
        if (eq > 0) report[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
    }
    return report;
}

void TestStartup::startUp_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("fileOpen");
    QTest::addColumn<QString>("pos");
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<QString>("messages");

    // The doubled backslash stands for the two characters that escaped() writes, so expected
    // messages are compared in escaped form.
    const QString unread = "Could not read the file\\n";
    const QString missing = "\\nno such file";
    QTest::newRow("first start") << "" << QStringList() << "" << "150,50" << "800,700" << false << "";
    QTest::newRow("stored placement") << "FrameGeometryx=20\nFrameGeometryy=30\nSizeWidth=640\nSizeHeight=480"
                                      << QStringList() << "" << "20,30" << "640,480" << false << "";
    // Zero must not be mistaken for a missing value: the position becomes 0,0 while the absent
    // sizes still take 800,700.
    QTest::newRow("stored zero is kept") << "FrameGeometryx=0\nFrameGeometryy=0" << QStringList() << ""
                                         << "0,0" << "800,700" << false << "";
    QTest::newRow("not a number takes the default") << "SizeWidth=wide\nSizeHeight=" << QStringList() << ""
                                                    << "150,50" << "800,700" << false << "";
    // Position and size are left empty, which startUp() takes as "do not compare"; the stored 300
    // by 200 is not what a maximized window shows.
    QTest::newRow("maximized") << "SizeMaximized=true\nSizeWidth=300\nSizeHeight=200" << QStringList() << ""
                               << "" << "" << true << "";
    // The file does not exist on purpose: the loader's complaint proves that it was asked to open
    // this path.
    QTest::newRow("project in capitals reaches the loader")
        << "" << QStringList{"/nonexistent/plane.WPA"} << "" << "150,50" << "800,700" << false
        << unread + "/nonexistent/plane.WPA" + missing;
    QTest::newRow("polar file reaches the loader")
        << "" << QStringList{"/nonexistent/foils.plr"} << "" << "150,50" << "800,700" << false
        << unread + "/nonexistent/foils.plr" + missing;
    QTest::newRow("bare extension is a name") << "" << QStringList{".plr"} << "" << "150,50" << "800,700" << false
                                              << unread + ".plr" + missing;
    // An empty message list shows that the loader was not called, as this path would otherwise
    // give the "no such file" text.
    QTest::newRow("foil file is not opened at start") << "" << QStringList{"/nonexistent/naca.dat"} << ""
                                                      << "150,50" << "800,700" << false << "";
    QTest::newRow("short argument") << "" << QStringList{"wpa"} << "" << "150,50" << "800,700" << false << "";
    QTest::newRow("only the first argument counts")
        << "" << QStringList{"/nonexistent/naca.dat", "/nonexistent/plane.wpa"} << "" << "150,50" << "800,700"
        << false << "";
    // Unlike the command line, this route does not filter by extension: the same .dat path that is
    // ignored above now reaches the loader.
    QTest::newRow("desktop request for any file") << "" << QStringList() << "/nonexistent/naca.dat" << "150,50"
                                                  << "800,700" << false << unread + "/nonexistent/naca.dat" + missing;
}

void TestStartup::startUp()
{
    QFETCH(QString, ini);
    QFETCH(QStringList, arguments);
    QFETCH(QString, fileOpen);
    QFETCH(QString, pos);
    QFETCH(QString, size);
    QFETCH(bool, maximized);
    QFETCH(QString, messages);

    QTemporaryDir cwd;
    // The program started is this test binary itself; main() sends it to runChild() on seeing
    // "--child".
    const QHash<QString, QString> report =
        run(QCoreApplication::applicationFilePath(), ini, arguments, fileOpen, cwd.path());
    // Checked first because after a timeout the other keys are missing and their comparisons would
    // only mislead.
    QVERIFY2(!report.contains("error"), qPrintable(report.value("error")));
    QCOMPARE(report.value("exit"), QString("0"));
    QCOMPARE(report.value("title"), QString("Plumo v6.09.06"));
    if (!pos.isEmpty()) QCOMPARE(report.value("pos"), pos);
    if (!size.isEmpty()) QCOMPARE(report.value("size"), size);
    QCOMPARE(report.value("maximized"), QString(maximized ? "1" : "0"));
    QCOMPARE(report.value("messages"), messages);
    QCOMPARE(report.value("splash-behind-message"), QString("0"));
    // No loader result names a module yet, so none is active whatever was asked.
    QCOMPARE(report.value("app"), QString("0"));
    if (!fileOpen.isEmpty()) QCOMPARE(report.value("fileopen-accepted"), QString("1"));
    QCOMPARE(report.value("ready"), QString("Ready"));
    QCOMPARE(report.value("warnings"), QString("from the GUI thread"));
}

// The style sheet and the translation are taken beside the program; files of the same names in
// the folder the program is started from are ignored.
void TestStartup::styleSheetBesideProgram()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir dir(root.path());
    QVERIFY(dir.mkpath("bin/qss") && dir.mkpath("bin/translations") && dir.mkpath("cwd/qss") &&
            dir.mkpath("cwd/translations"));
    const QString program = dir.filePath("bin/plumo_startup_child");
    // Copying the test binary moves the program's own folder to bin, so the files placed there are
    // the ones beside it.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));

    auto write = [&](const QString &path, const QByteArray &data) {
        QFile file(dir.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    };
    // Latin-1 on disk: 0xE9 is "é".
    write("bin/qss/appwidget.css", "QWidget { color: #123456; } /* caf\xe9 */");
    // A different colour makes it visible in the report if this sheet were picked up instead.
    write("cwd/qss/appwidget.css", "QWidget { color: #ff0000; }");
    QVERIFY(QFile::copy(QFINDTESTDATA("data/startup_fr.qm"), dir.filePath("bin/translations/fr.qm")));

    // The working folder has no fr.qm yet, so a translated "Ready" can only come from
    // bin/translations.
    const QHash<QString, QString> beside =
        run(program, "LanguageFilePath=translations/fr.qm", {}, {}, dir.filePath("cwd"));
    QCOMPARE(beside.value("exit"), QString("0"));
    QCOMPARE(beside.value("stylesheet"), QString::fromUtf8("QWidget { color: #123456; } /* café */"));
    QCOMPARE(beside.value("ready"), QString::fromUtf8("Prêt"));

    // Started from the build folder, the program finds neither beside itself.
    QVERIFY(QFile::copy(QFINDTESTDATA("data/startup_fr.qm"), dir.filePath("cwd/translations/fr.qm")));
    // Now the working folder holds both a sheet and a translation under the right relative paths,
    // and neither may take effect.
    const QHash<QString, QString> elsewhere =
        run(QCoreApplication::applicationFilePath(), "LanguageFilePath=translations/fr.qm", {}, {},
            dir.filePath("cwd"));
    QCOMPARE(elsewhere.value("exit"), QString("0"));
    QCOMPARE(elsewhere.value("stylesheet"), QString());
    QCOMPARE(elsewhere.value("ready"), QString("Ready"));

    // A named style is applied; an unknown name leaves the platform's style.
    const QString platformStyle = elsewhere.value("style");
    // The expected name is lower case although the setting is written "Windows".
    QCOMPARE(run(program, "StyleName=Windows", {}, {}, dir.filePath("cwd")).value("style"), QString("windows"));
    QCOMPARE(run(program, "StyleName=NoSuchStyle", {}, {}, dir.filePath("cwd")).value("style"), platformStyle);
}

void TestStartup::settingsMarker_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("fullInverse");
    QTest::addColumn<QString>("size");
    const QString modules = "\n[XInverse]\nFullInverse=true";
    // The modules text begins with a newline and its own group header, closing [MainFrame]. Only
    // the width is stored, so 700,700 combines it with the default height and shows that the
    // placement was read.
    QTest::newRow("valid marker") << "SettingsFormat=100623\nSizeWidth=700" + modules << true << "700,700";
    QTest::newRow("other marker") << "SettingsFormat=100622\nSizeWidth=700" + modules << false << "700,700";
    QTest::newRow("no marker") << "SizeWidth=700" + modules << false << "700,700";
}

// The modules read their groups only under a valid marker; the placement is read regardless.
void TestStartup::settingsMarker()
{
    QFETCH(QString, ini);
    QFETCH(bool, fullInverse);
    QFETCH(QString, size);
    QTemporaryDir cwd;
    const QHash<QString, QString> report = run(QCoreApplication::applicationFilePath(), ini, {}, {}, cwd.path());
    QCOMPARE(report.value("exit"), QString("0"));
    QCOMPARE(report.value("fullinverse"), QString(fullInverse ? "1" : "0"));
    QCOMPARE(report.value("size"), size);
}

// These rows call startupFile() directly, without a child. The first element is the program's
// name, so the second one decides, and it is returned in its original spelling.
void TestStartup::startupFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("no argument") << QStringList{"plumo"} << "";
    QTest::newRow("project") << QStringList{"plumo", "/a/b.wpa"} << "/a/b.wpa";
    QTest::newRow("mixed case") << QStringList{"plumo", "B.WpA"} << "B.WpA";
    QTest::newRow("polar") << QStringList{"plumo", "x.PLR", "y.wpa"} << "x.PLR";
    QTest::newRow("foil") << QStringList{"plumo", "n.dat"} << "";
    // The extension has to end the name; ".wpa" in the middle does not count.
    QTest::newRow("backup of a project") << QStringList{"plumo", "a.wpa.bak"} << "";
    QTest::newRow("three characters") << QStringList{"plumo", "wpa"} << "";
}

void TestStartup::startupFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QCOMPARE(PlumoApplication::startupFile(arguments), file);
}

int main(int argc, char **argv)
{
    // Decided before any application object is made, since the child must build its own and a
    // process can hold just one. The count check guarantees that argv[2], the settings folder, is
    // there.
    if (argc > 2 && QByteArray(argv[1]) == "--child") return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestStartup test;
    // Records where the source lies so that QFINDTESTDATA can find the data folder.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup.moc"

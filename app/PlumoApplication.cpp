#include "app/PlumoApplication.h"

#include "app/MainFrame.h"
#include "core/WarningSink.h"
#include "resources/Resources.h"

#include <QDateTime>
#include <QDir>
#include <QFileOpenEvent>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QSplashScreen>
#include <QThread>
#include <QTranslator>
#include <cstdlib>

namespace {

// The start-up splash; it goes before any message box, which it would otherwise cover.
QPointer<QSplashScreen> s_splash;

void closeSplash()
{
    if (s_splash) {
        s_splash->close();
        s_splash->deleteLater();
        s_splash = nullptr;
    }
}

// Warnings of the numerical code appear as message boxes over the main window. Off the GUI
// thread no box may open; the warning goes to the program's log output instead.
void showWarning(const QString &title, const QString &text, bool guiThread)
{
    if (!guiThread) {
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
        return;
    }
    closeSplash();
    QWidget *parent = QApplication::activeWindow();
    QMessageBox::warning(parent, title, text);
}

int readInt(QSettings &settings, const char *key, int fallback)
{
    bool ok = false;
    const int value = settings.value(QLatin1String(key)).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

PlumoApplication::PlumoApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    PlumoResources::init();
    WarningSink::setHandler(showWarning);

    QPixmap pixmap(QStringLiteral(":/images/splash.png"));
    s_splash = new QSplashScreen(pixmap);
    s_splash->setWindowFlags(Qt::SplashScreen);
    s_splash->show();

    QSettings *settings =
        new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Plumo"), QString());

    // Seeds the generator behind std::rand, which stands in for the toolkit's old qrand.
    std::srand(static_cast<unsigned>(QDateTime::currentDateTime().toSecsSinceEpoch()));

    settings->beginGroup(QStringLiteral("MainFrame"));
    const int x = readInt(*settings, "FrameGeometryx", 150);
    const int y = readInt(*settings, "FrameGeometryy", 50);
    const int width = readInt(*settings, "SizeWidth", 800);
    const int height = readInt(*settings, "SizeHeight", 700);
    const bool maximized = settings->value(QStringLiteral("SizeMaximized"), false).toBool();
    const QString languagePath = settings->value(QStringLiteral("LanguageFilePath")).toString();
    const QString styleName = settings->value(QStringLiteral("StyleName")).toString();
    settings->endGroup();

    QTranslator *translator = new QTranslator(this);
    if (!languagePath.isEmpty() && translator->load(resolveLanguageFile(languagePath)))
        installTranslator(translator);

    if (!styleName.isEmpty()) setStyle(styleName);

    MainFrame *frame = MainFrame::self();
    if (maximized) {
        frame->showMaximized();
    } else {
        frame->resize(width, height);
        frame->move(x, y);
        frame->show();
    }

    // The window is up: the splash goes before a file given on the command line can bring a
    // message box.
    if (s_splash) s_splash->finish(frame);
    closeSplash();

    const QString path = startupFile(arguments());
    if (!path.isEmpty()) openFile(frame, path);
    delete settings;
}

QString PlumoApplication::startupFile(const QStringList &arguments)
{
    if (arguments.size() < 2) return QString();
    const QString path = arguments.at(1);
    const QString end = path.right(4).toLower();
    return end == QLatin1String(".wpa") || end == QLatin1String(".plr") ? path : QString();
}

void PlumoApplication::openFile(MainFrame *frame, const QString &path)
{
    const int app = frame->LoadFile(path);
    if (app == MainFrame::WingAndPlane) frame->OnVentrix();
    else if (app == MainFrame::XFoilAnalysis) frame->OnXDirect();
}

QString PlumoApplication::resolveLanguageFile(const QString &path)
{
    if (QDir::isAbsolutePath(path)) return path;
    return QDir(applicationDirPath()).filePath(path);
}

bool PlumoApplication::event(QEvent *event)
{
    if (event->type() != QEvent::FileOpen) return QApplication::event(event);
    openFile(MainFrame::self(), static_cast<QFileOpenEvent *>(event)->file());
    return true;
}

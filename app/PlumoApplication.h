#pragma once
// The application object: the whole start-up (splash, window placement, language, style, the
// main window, a file named on the command line) and the desktop's requests to open files.

#include <QApplication>

class MainFrame;

class PlumoApplication : public QApplication
{
    Q_OBJECT
public:
    PlumoApplication(int &argc, char **argv);

    // The file to open at start: the first argument when it ends in ".wpa" or ".plr" (any case),
    // else an empty string.
    static QString startupFile(const QStringList &arguments);

    // Opens a file in the main window and activates the module that the loader reports.
    static void openFile(MainFrame *frame, const QString &path);

    // Where the translation file named in the settings is looked for: absolute paths stand,
    // relative ones are taken beside the program, never in the current directory.
    static QString resolveLanguageFile(const QString &path);

protected:
    bool event(QEvent *event) override;
};

#pragma once
// The modal "Language settings" dialog: lists the translation files ("*.qm") of the program's
// "translations" folder by the language each names itself in, and returns the chosen file's
// path (empty for English, the program's own language). The choice takes effect at the next
// start.

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

class QListWidget;

class TranslatorDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TranslatorDlg(QWidget *parent = nullptr);

    void SetupLayout();
    QStringList FindQmFiles();
    QString LanguageName(const QString &qmFile) const;
    void InitDialog();

    // The "translations" folder beside the program.
    static QString DefaultTranslationsDir();

    QListWidget *m_pctrlLanguageList = nullptr;
    QMap<QString, QString> m_Languages; // language name -> translation file
    QString LanguageFilePath;           // in: current choice; out: the chosen file, empty for English
    QString TranslationDirPath;         // searched by InitDialog; empty means DefaultTranslationsDir()

public slots:
    void OnOK();
};

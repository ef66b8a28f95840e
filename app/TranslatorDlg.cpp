/*
 * Lets the user choose the translation file for the next session. The caller sets the folder and
 * the current file, then calls InitDialog, which lists the .qm files by the language name each one
 * carries and maps that name to its file. OK or a double click looks the selected name up in the
 * map and leaves the path in LanguageFilePath, which the caller reads after exec.
 */
#include "app/TranslatorDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QVBoxLayout>

#include <algorithm>

TranslatorDlg::TranslatorDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Language settings"));
    // Every translation names its own language through this entry.
    (void)tr("English");
    SetupLayout();
}

void TranslatorDlg::SetupLayout()
{
    auto *label = new QLabel(tr("Select the application's default language:"));
    m_pctrlLanguageList = new QListWidget;
    m_pctrlLanguageList->setMinimumHeight(300);

    auto *ok = new QPushButton(tr("OK"));
    auto *cancel = new QPushButton(tr("Cancel"));
    ok->setAutoDefault(true);
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto *main = new QVBoxLayout;
    main->addWidget(label);
    main->addStretch(1);
    main->addWidget(m_pctrlLanguageList);
    main->addStretch(1);
    main->addLayout(buttons);
    main->addStretch(1);
    setLayout(main);

    connect(ok, &QPushButton::clicked, this, &TranslatorDlg::OnOK);
    connect(m_pctrlLanguageList, &QListWidget::itemDoubleClicked, this, &TranslatorDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &TranslatorDlg::reject);
}

QString TranslatorDlg::DefaultTranslationsDir()
{
    return QDir(QCoreApplication::applicationDirPath()).canonicalPath() + "/translations";
}

// A missing folder brings a warning and an empty list, so InitDialog then offers only the default
// row.
QStringList TranslatorDlg::FindQmFiles()
{
    QDir dir(TranslationDirPath);
    if (TranslationDirPath.isEmpty() || !dir.exists()) {
        QMessageBox::warning(this, tr("Warning"),
                             tr("The directory ") + TranslationDirPath + tr("does not exist"), QMessageBox::Ok);
        return QStringList();
    }
    QStringList files;
    const QStringList names = dir.entryList(QStringList("*.qm"), QDir::Files, QDir::Name);
    for (const QString &name : names)
        files << dir.absoluteFilePath(name);
    return files;
}

// Loads the file into a temporary translator, without installing it. The context and the text must
// match the class name and the tr("English") entry in the constructor. A file that does not load
// gives an empty name.
QString TranslatorDlg::LanguageName(const QString &qmFile) const
{
    QTranslator translator;
    if (!translator.load(qmFile))
        return QString();
    return translator.translate("TranslatorDlg", "English");
}

void TranslatorDlg::InitDialog()
{
    if (TranslationDirPath.isEmpty())
        TranslationDirPath = DefaultTranslationsDir();

    QStringList files = FindQmFiles();
    std::sort(files.begin(), files.end());

    m_Languages.clear();
    m_pctrlLanguageList->clear();
    m_pctrlLanguageList->addItem("English (default)");
    for (const QString &file : files) {
        const QString name = LanguageName(file);
        m_Languages.insert(name, file); // a later file of the same language wins
        m_pctrlLanguageList->addItem(name);
    }

    m_pctrlLanguageList->setCurrentRow(0);
    // Row 0 is the default entry, so file i stands in row i + 1: index 2 selects row 3. A stored
    // path that is not in the list leaves the default selected.
    const int index = files.indexOf(LanguageFilePath);
    if (!LanguageFilePath.isEmpty() && index >= 0)
        m_pctrlLanguageList->setCurrentRow(index + 1);
}

void TranslatorDlg::OnOK()
{
    QListWidgetItem *item = m_pctrlLanguageList->currentItem();
    // The default row reads "English (default)" and is not put in the map, so its lookup below
    // also gives an empty path. With an empty path, no translator is installed at start-up.
    if (!item || item->text() == "English")
        LanguageFilePath.clear();
    else
        LanguageFilePath = m_Languages.value(item->text());

    QMessageBox::warning(this, tr("Warning"), tr("The change will take effect at the next session"),
                         QMessageBox::Ok);
    accept();
}

#pragma once
// The about box of the Help menu: icon, version label, web site, credits and the terms of use.

#include <QDialog>

class AboutPlumo : public QDialog
{
    Q_OBJECT

public:
    // The parent is the main window: its title is the program's version label.
    explicit AboutPlumo(QWidget *parent = nullptr);

private:
    QWidget *m_pMainFrame;
};

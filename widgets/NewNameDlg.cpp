#include "widgets/NewNameDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewNameDlg::NewNameDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle("Curve Name Dialog");
    m_pctrlName = new QLineEdit;

    m_pctrlOK = new QPushButton(tr("OK"));
    auto *cancel = new QPushButton(tr("Cancel"));
    m_pctrlOK->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pctrlOK);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout;
    layout->addStretch(1);
    layout->addWidget(m_pctrlName);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setLayout(layout);

    connect(m_pctrlOK, &QPushButton::clicked, this, &NewNameDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void NewNameDlg::InitDialog()
{
    m_pctrlName->setText(startName);
    m_pctrlName->selectAll();
    m_pctrlName->setFocus();
}

void NewNameDlg::OnOK()
{
    newName = m_pctrlName->text();
    accept();
}

void NewNameDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_pctrlOK->hasFocus())
            OnOK();
        else
            m_pctrlOK->setFocus();
        break;
    default:
        event->ignore(); // left to the parent
        break;
    }
}

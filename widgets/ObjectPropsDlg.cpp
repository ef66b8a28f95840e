/*
 * Shows a text that the chosen object writes about itself; the dialog only picks the object and
 * the matching title. Callers set the pointers and output settings first, then call InitDialog,
 * which does the reading once, so later changes to the object do not appear.
 */
#include "widgets/ObjectPropsDlg.h"

#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

ObjectPropsDlg::ObjectPropsDlg(QWidget *parent)
    : QDialog(parent)
{
    setMinimumSize(700, 400);
    m_pctrlText = new QTextEdit;
    m_pctrlText->setFont(QFont("Courier"));
    m_pctrlText->setReadOnly(true);
    // With wrapping off, long lines scroll sideways and keep their layout.
    m_pctrlText->setLineWrapMode(QTextEdit::NoWrap);
    m_pctrlText->setWordWrapMode(QTextOption::NoWrap);

    auto *ok = new QPushButton(tr("OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout;
    layout->addWidget(m_pctrlText);
    layout->addSpacing(20);
    layout->addLayout(buttons);
    setLayout(layout);
}

// The first match wins: foil mode before wing mode, and in each a polar before an operating point.
// A pointer left over from an earlier use can therefore hide the one meant. With no match the box
// is emptied and the title stays.
void ObjectPropsDlg::InitDialog()
{
    QString text;
    if (xDirect) {
        if (polar) {
            polar->PropertiesText(text, true, output);
            setWindowTitle(tr("Polar Properties"));
        } else if (opp) {
            opp->PropertiesText(text, true, output);
            setWindowTitle(tr("Operating Point Properties"));
        }
    } else if (ventrix) {
        if (wPolar) {
            wPolar->PropertiesText(text, true, output, ufos);
            setWindowTitle(tr("Polar Properties"));
        } else if (wOpp) {
            wOpp->PropertiesText(text, output);
            setWindowTitle(tr("Operating Point Properties"));
        }
    }
    // Plain text, so characters such as < in a name are not read as markup.
    m_pctrlText->setPlainText(text);
}

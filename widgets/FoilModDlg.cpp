/*
 * Shared behaviour of the foil modification dialogs: messages for refused reshapes, repainting the
 * opener, key handling and tracking of edits. report turns a reshape result into a message through
 * ResultText, while rememberControls stores a snapshot that controlsChanged later compares with
 * the live controls.
 */
#include "widgets/FoilModDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

FoilModDlg::FoilModDlg(QWidget *parent)
    : QDialog(parent)
{
}

QString FoilModDlg::ResultText(FoilReshape::Result result)
{
    using FoilReshape::Result;
    switch (result) {
    case Result::Ok:
        return QString();
    case Result::NotPrepared:
        return tr("Unrecognized foil format");
    case Result::TooManyNodes:
        return tr("The total number of panels cannot exceed %1").arg(FoilReshape::MaxPanelNodes);
    case Result::TooFewNodes:
        return tr("The total number of panels cannot be less than %1").arg(FoilReshape::MinContourPoints);
    case Result::Failed:
        break;
    }
    return tr("The foil could not be modified with these values");
}

// Calls the slot by name through Qt's meta-object system, so no module header is needed here.
// UpdateView must stay invokable under exactly that name, or the preview stops repainting.
void FoilModDlg::UpdateOpenerView()
{
    if (AnalysisModule)
        QMetaObject::invokeMethod(AnalysisModule, "UpdateView");
    else if (DesignModule)
        QMetaObject::invokeMethod(DesignModule, "UpdateView");
}

void FoilModDlg::warn(const QString &text) { QMessageBox::information(this, tr("Warning"), text); }

// Too many nodes, too few nodes and a failed reshape still give true after the warning;
// NotPrepared alone gives false.
bool FoilModDlg::report(FoilReshape::Result result)
{
    if (result != FoilReshape::Result::Ok)
        warn(ResultText(result));
    return result != FoilReshape::Result::NotPrepared;
}

QPushButton *FoilModDlg::makeButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QHBoxLayout *FoilModDlg::buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *button : buttons) {
        row->addWidget(button);
        row->addStretch(1);
    }
    return row;
}

void FoilModDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *button = qobject_cast<QPushButton *>(focusWidget())) {
            button->click();
            return;
        }
        applyFromKey();
        Applied = true;
        // With the focus on okButton, a second Return takes the button branch above and clicks it.
        if (okButton)
            okButton->setFocus();
        return;
    default:
        event->ignore();
    }
}

// Edit texts come first, then check boxes, and the lists are compared position by position. Texts
// count as written, so 1.0 and 1.00 differ.
QStringList FoilModDlg::controlState() const
{
    QStringList state;
    for (const QLineEdit *edit : findChildren<QLineEdit *>())
        state << edit->text();
    for (const QCheckBox *box : findChildren<QCheckBox *>())
        state << (box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return state;
}

void FoilModDlg::rememberControls() { m_appliedState = controlState(); }

bool FoilModDlg::controlsChanged() const { return controlState() != m_appliedState; }

/*
 * Turns a typed number and panel count into a foil written to the working buffer, and refreshes
 * the opener's view after each success. Finishing an edit, pressing Return or pressing OK all take
 * the same path: readInput stores the fields in the static members, then GenerateFoil builds from
 * those. Generated records whether the last attempt worked, and OK closes the dialog only when it
 * did.
 */
#include "widgets/NacaFoilDlg.h"

#include "foil/Foil.h"
#include "widgets/DialogButtons.h"
#include "widgets/FloatEdit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

int NacaFoilDlg::NacaNumber = 0;
int NacaFoilDlg::PanelCount = 100;

NacaFoilDlg::NacaFoilDlg(QWidget *parent)
    : FoilModDlg(parent)
{
    setWindowTitle(tr("NACA Foils"));

    numberEdit = new FloatEdit(0.0, 0);
    numberEdit->setAlignment(Qt::AlignRight);
    panelEdit = new FloatEdit(100.0, 0);
    panelEdit->setAlignment(Qt::AlignRight);
    messageLabel = new QLabel;
    messageLabel->setMinimumWidth(120);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("4 or 5 digits")), 1, 1);
    grid->addWidget(numberEdit, 1, 2);
    grid->addWidget(messageLabel, 2, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Number of Panels")), 3, 1);
    grid->addWidget(panelEdit, 3, 2);

    okButton = makeButton(tr("OK"));
    cancelButton = makeButton(tr("Cancel"));
    auto *main = new QVBoxLayout;
    main->addLayout(grid);
    main->addStretch(1);
    main->addSpacing(30);
    main->addLayout(DialogButtons::okCancelRow(okButton, cancelButton));
    setLayout(main);

    connect(numberEdit, &QLineEdit::editingFinished, this, &NacaFoilDlg::EditingFinished);
    connect(panelEdit, &QLineEdit::editingFinished, this, &NacaFoilDlg::EditingFinished);
    connect(okButton, &QPushButton::clicked, this, &NacaFoilDlg::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &NacaFoilDlg::reject);

    // The statics outlive the dialog, so a new one opens with the previous input.
    numberEdit->SetValue(NacaNumber);
    panelEdit->SetValue(PanelCount);
}

// Must run before GenerateFoil, which reads the statics and not the fields. Text that is empty,
// not a whole number or too large for an int becomes 0. Leading zeros vanish: "0012" is stored as
// 12.
void NacaFoilDlg::readInput()
{
    bool ok = false;
    const int number = numberEdit->text().trimmed().toInt(&ok, 10);
    NacaNumber = ok ? number : 0;
    PanelCount = FoilReshape::PanelCountFromValue(panelEdit->Value());
}

// Needs Solver and BufferFoil set by the opener; without either it fails with no message. On a
// refusal the offending field is selected for retyping, the reason is shown, and the opener's view
// is not refreshed.
void NacaFoilDlg::GenerateFoil()
{
    if (!Solver || !BufferFoil) {
        Generated = false;
        return;
    }
    switch (FoilReshape::GenerateNaca(*Solver, NacaNumber, PanelCount, *BufferFoil)) {
    case FoilReshape::NacaResult::Ok:
        messageLabel->setText(QStringLiteral(" "));
        Generated = true;
        UpdateOpenerView();
        return;
    case FoilReshape::NacaResult::IllegalNumber:
        numberEdit->selectAll();
        messageLabel->setText(tr("Illegal NACA Number"));
        break;
    case FoilReshape::NacaResult::TooFewPanels:
        panelEdit->selectAll();
        messageLabel->setText(tr("Too few panels to make a foil"));
        break;
    }
    Generated = false;
}

// Runs on Return and also when a field loses the focus, so the preview follows as the user moves
// between fields.
void NacaFoilDlg::EditingFinished()
{
    readInput();
    GenerateFoil();
    // After the key that ended the edit has been handled: the Return that finished typing
    // must not also press OK.
    QTimer::singleShot(0, okButton, [this] { okButton->setFocus(); });
}

// Generates again even if an edit has just done so, so that the accepted foil matches what the
// fields hold now.
void NacaFoilDlg::OnOK()
{
    readInput();
    GenerateFoil();
    if (Generated)
        accept();
}

void NacaFoilDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return acts by focus. On OK it accepts if the foil can be made; in a field it generates
        // and moves to OK, so a second Return confirms; on Cancel it does nothing here.
        if (okButton->hasFocus()) {
            OnOK();
        } else if (!cancelButton->hasFocus()) {
            readInput();
            GenerateFoil();
            if (Generated)
                okButton->setFocus();
            else
                numberEdit->selectAll();
        }
        return;
    default:
        event->ignore();
    }
}

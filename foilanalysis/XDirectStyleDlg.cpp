/*
 * Lets the user choose style, width and colour for three lines, each shown on a button that opens
 * a line picker. The public members are the working values: picks and Defaults write to them at
 * once, and the buttons are redrawn from them. Rejecting the dialog does not undo those writes, so
 * a caller should read the members only after acceptance. The caller sets the members first and
 * then calls InitDialog to show them.
 */
#include "foilanalysis/XDirectStyleDlg.h"

#include "widgets/LineButton.h"
#include "widgets/LinePickerDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

XDirectStyleDlg::XDirectStyleDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("XDirect Styles"));
    // The layout must come first, because OnRestoreDefaults draws on the line buttons created
    // there.
    SetupLayout();
    OnRestoreDefaults();
}

void XDirectStyleDlg::SetupLayout()
{
    auto *grid = new QGridLayout;
    NeutralButton = new LineButton;
    BLButton = new LineButton;
    PressureButton = new LineButton;
    grid->addWidget(new QLabel(tr("Neutral Line")), 1, 1);
    grid->addWidget(NeutralButton, 1, 2);
    grid->addWidget(new QLabel(tr("Boundary Layer")), 2, 1);
    grid->addWidget(BLButton, 2, 2);
    grid->addWidget(new QLabel(tr("Pressure")), 3, 1);
    grid->addWidget(PressureButton, 3, 2);

    auto *buttons = new QHBoxLayout;
    OKButton = new QPushButton(tr("OK"));
    auto *defaultsButton = new QPushButton(tr("Defaults"));
    auto *cancelButton = new QPushButton(tr("Cancel"));
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addStretch(1);
    buttons->addWidget(defaultsButton);
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout;
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    setLayout(layout);

    connect(NeutralButton, &QPushButton::clicked, this, &XDirectStyleDlg::OnNeutralStyle);
    connect(BLButton, &QPushButton::clicked, this, &XDirectStyleDlg::OnBLStyle);
    connect(PressureButton, &QPushButton::clicked, this, &XDirectStyleDlg::OnPressureStyle);
    // OK can go straight to accept, since the members already hold the current choices.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(defaultsButton, &QPushButton::clicked, this, &XDirectStyleDlg::OnRestoreDefaults);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void XDirectStyleDlg::InitDialog()
{
    // Replaces the defaults drawn by the constructor with whatever the caller has put in the
    // members.
    BLButton->SetLine(BLStyle, BLWidth, BLColor);
    PressureButton->SetLine(PressureStyle, PressureWidth, PressureColor);
    NeutralButton->SetLine(NeutralStyle, NeutralWidth, NeutralColor);
}

// The references are bound to one line's members, so an accepted pick changes the dialog's own
// values directly; a cancelled pick leaves them and the button as they were.
void XDirectStyleDlg::pick(int &style, int &width, QColor &color, LineButton *button)
{
    LinePickerDlg dlg(this);
    dlg.InitDialog(style, width, color);
    if (dlg.exec() == QDialog::Accepted) {
        style = dlg.GetStyle();
        width = dlg.GetWidth();
        color = dlg.GetColor();
        button->SetLine(style, width, color);
    }
    // Runs after a cancelled pick too, so the next Return presses OK instead of reopening the
    // picker.
    OKButton->setFocus();
}

void XDirectStyleDlg::OnNeutralStyle() { pick(NeutralStyle, NeutralWidth, NeutralColor, NeutralButton); }
void XDirectStyleDlg::OnBLStyle() { pick(BLStyle, BLWidth, BLColor, BLButton); }
void XDirectStyleDlg::OnPressureStyle() { pick(PressureStyle, PressureWidth, PressureColor, PressureButton); }

// These values repeat the member initialisers in the header, so a changed default has to be
// changed in both places.
void XDirectStyleDlg::OnRestoreDefaults()
{
    NeutralStyle = 2;
    NeutralWidth = 1;
    NeutralColor = QColor(200, 200, 255);
    BLStyle = 1;
    BLWidth = 1;
    BLColor = QColor(200, 70, 70);
    PressureStyle = 0;
    PressureWidth = 1;
    PressureColor = QColor(0, 255, 0);
    BLButton->SetLine(BLStyle, BLWidth, BLColor);
    PressureButton->SetLine(PressureStyle, PressureWidth, PressureColor);
    NeutralButton->SetLine(NeutralStyle, NeutralWidth, NeutralColor);
}

void XDirectStyleDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The cast gives null when the focus is on no push button, and Return then moves to OK.
        // Otherwise the focused button is clicked, so Return on a line button opens its picker and
        // on Cancel rejects.
        auto *button = qobject_cast<QPushButton *>(focusWidget());
        if (button) button->click();
        else OKButton->setFocus();
        return;
    }
    default:
        // Ignoring the event lets it pass on to the parent widget.
        event->ignore();
    }
}

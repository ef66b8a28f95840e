/*
 * Lets the user change the look of four lines in the inverse design view through a picker. The
 * module is the sole store of the styles: InitDialog reads them from it onto the buttons, and a
 * click runs pick, which writes an accepted choice back and refreshes the button. The owner sets
 * module after construction and before InitDialog. The caller repaints its view after the dialog
 * has closed, as nothing here does so.
 */
#include "inverse/InverseOptionsDlg.h"

#include "inverse/QXInverse.h"

#include "foil/Foil.h"
#include "widgets/DialogButtons.h"
#include "widgets/LineButton.h"
#include "widgets/LinePickerDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

InverseOptionsDlg::InverseOptionsDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("XInverse Style"));
    auto *grid = new QGridLayout;
    refFoilButton = new LineButton;
    modFoilButton = new LineButton;
    splineButton = new LineButton;
    reflectedButton = new LineButton;
    // Labels and buttons are matched by position, so both arrays must keep the same order and
    // length.
    const QStringList labels = {tr("Reference Foil"), tr("Modified Foil"), tr("Spline"), tr("Reflected Curve")};
    LineButton *buttons[] = {refFoilButton, modFoilButton, splineButton, reflectedButton};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(labels[i]);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, i + 1, 1);
        grid->addWidget(buttons[i], i + 1, 2);
    }
    auto *ok = new QPushButton(tr("OK"));
    auto *cancel = new QPushButton(tr("Cancel"));
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(DialogButtons::okCancelRow(ok, cancel));

    connect(refFoilButton, &LineButton::clicked, this, &InverseOptionsDlg::OnRefStyle);
    connect(modFoilButton, &LineButton::clicked, this, &InverseOptionsDlg::OnModStyle);
    connect(splineButton, &LineButton::clicked, this, &InverseOptionsDlg::OnSplineStyle);
    connect(reflectedButton, &LineButton::clicked, this, &InverseOptionsDlg::OnReflectedStyle);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void InverseOptionsDlg::InitDialog()
{
    // The constructor runs before module can be set, which is why filling the buttons is a
    // separate step; without a module they keep their own initial look.
    if (!module) return;
    const auto show = [this](LineButton *button, QXInverse::Line line) {
        const QXInverse::LineStyle look = module->StyleOf(line);
        button->SetLine(look.style, look.width, look.color);
    };
    show(refFoilButton, QXInverse::Line::ReferenceFoil);
    show(modFoilButton, QXInverse::Line::ModifiedFoil);
    show(splineButton, QXInverse::Line::Spline);
    show(reflectedButton, QXInverse::Line::Reflected);
}

// Needs module to be set; the four slots test it first. The picker works on a copy of the style,
// so cancelling it leaves both module and button untouched. After acceptance the module is written
// first and the button then shows the same values.
bool InverseOptionsDlg::pick(LineButton *button, QXInverse::Line line)
{
    QXInverse::LineStyle look = module->StyleOf(line);
    LinePickerDlg dlg(this);
    dlg.InitDialog(look.style, look.width, look.color);
    if (dlg.exec() != QDialog::Accepted) return false;
    look.style = dlg.GetStyle();
    look.width = dlg.GetWidth();
    look.color = dlg.GetColor();
    module->SetStyleOf(line, look);
    button->SetLine(look.style, look.width, look.color);
    return true;
}

void InverseOptionsDlg::OnRefStyle()
{
    if (module) pick(refFoilButton, QXInverse::Line::ReferenceFoil);
}

void InverseOptionsDlg::OnModStyle()
{
    if (module) pick(modFoilButton, QXInverse::Line::ModifiedFoil);
}

void InverseOptionsDlg::OnSplineStyle()
{
    if (module) pick(splineButton, QXInverse::Line::Spline);
}

void InverseOptionsDlg::OnReflectedStyle()
{
    if (module) pick(reflectedButton, QXInverse::Line::Reflected);
}

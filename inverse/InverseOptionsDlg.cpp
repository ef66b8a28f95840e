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
    if (!module) return;
    refFoilButton->SetLine(module->refFoil->style, module->refFoil->width, module->refFoil->color);
    modFoilButton->SetLine(module->modFoil->style, module->modFoil->width, module->modFoil->color);
    splineButton->SetLine(module->spline.style, module->spline.width, module->spline.color);
    reflectedButton->SetLine(module->reflectedStyle, module->reflectedWidth, module->reflectedColor);
}

bool InverseOptionsDlg::pick(LineButton *button, int &style, int &width, QColor &color)
{
    LinePickerDlg dlg(this);
    dlg.InitDialog(style, width, color);
    if (dlg.exec() != QDialog::Accepted) return false;
    style = dlg.GetStyle();
    width = dlg.GetWidth();
    color = dlg.GetColor();
    button->SetLine(style, width, color);
    return true;
}

void InverseOptionsDlg::OnRefStyle()
{
    if (module) pick(refFoilButton, module->refFoil->style, module->refFoil->width, module->refFoil->color);
}

void InverseOptionsDlg::OnModStyle()
{
    if (module) pick(modFoilButton, module->modFoil->style, module->modFoil->width, module->modFoil->color);
}

void InverseOptionsDlg::OnSplineStyle()
{
    if (module) pick(splineButton, module->spline.style, module->spline.width, module->spline.color);
}

void InverseOptionsDlg::OnReflectedStyle()
{
    if (module) pick(reflectedButton, module->reflectedStyle, module->reflectedWidth, module->reflectedColor);
}

/*
 * Asks for a new-to-old ratio of the leading-edge radius and a blending distance, and applies both
 * to the foil being edited through FoilReshape::ScaleLERadius. The caller sets Solver, MemFoil and
 * BufferFoil and calls InitDialog before showing the dialog; without those three pointers Apply
 * does nothing. Applied turns false when the fields hold edits still to be applied, and Modified
 * decides whether OK closes the dialog as accepted.
 */
#include "foilanalysis/LEDlg.h"

#include "foil/Foil.h"
#include "widgets/FloatEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LEDlg::LEDlg(QWidget *parent)
    : FoilModDlg(parent)
{
    setWindowTitle(tr("Leading Edge"));
    Applied = true;
    ratioEdit = new FloatEdit(Ratio, 2);
    blendEdit = new FloatEdit(Blend * 100.0, 2);

    auto *grid = new QGridLayout;
    auto *ratioLabel = new QLabel(tr("Approximate new/old ratio for L.E. radius"));
    ratioLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ratioLabel->setMinimumWidth(200);
    auto *unit = new QLabel(tr("ratio"));
    unit->setMinimumWidth(80);
    grid->addWidget(ratioLabel, 1, 1);
    grid->addWidget(ratioEdit, 1, 2);
    grid->addWidget(unit, 1, 3);
    auto *blendLabel = new QLabel(tr("Blending Distance from L.E."));
    blendLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(blendLabel, 2, 1);
    grid->addWidget(blendEdit, 2, 2);
    grid->addWidget(new QLabel(tr("% chord")), 2, 3);

    applyButton = makeButton(tr("Apply"));
    okButton = makeButton(tr("OK"));
    cancelButton = makeButton(tr("Cancel"));
    auto *buttons = buttonRow({applyButton, okButton, cancelButton});
    auto *main = new QVBoxLayout;
    main->addLayout(grid);
    main->addLayout(buttons);
    setLayout(main);

    connect(ratioEdit, &QLineEdit::editingFinished, this, &LEDlg::OnChanged);
    connect(blendEdit, &QLineEdit::editingFinished, this, &LEDlg::OnChanged);
    connect(applyButton, &QPushButton::clicked, this, &LEDlg::OnApply);
    connect(okButton, &QPushButton::clicked, this, &LEDlg::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &LEDlg::reject);
}

// The distance is shown in percent of chord but kept as a fraction: a Blend of 0.05 appears as 5.
// rememberControls comes last, so that OnChanged compares later edits with the values set here.
void LEDlg::InitDialog()
{
    ratioEdit->SetMin(0.0);
    ratioEdit->SetMax(100.0);
    ratioEdit->SetValue(Ratio);
    blendEdit->SetMin(0.001);
    blendEdit->SetMax(100.0);
    blendEdit->SetValue(Blend * 100.0);
    rememberControls();
}

void LEDlg::OnChanged()
{
    if (controlsChanged())
        Applied = false;
}

void LEDlg::OnApply()
{
    if (Applied || !Solver || !MemFoil || !BufferFoil)
        return;
    Ratio = ratioEdit->Value();
    Blend = blendEdit->Value() / 100.0;
    const FoilReshape::Result result = FoilReshape::ScaleLERadius(*Solver, *MemFoil, *BufferFoil, Ratio, Blend);
    if (!report(result))
        return;
    rememberControls();
    Applied = true;
    // A result that report lets through without being Ok counts as applied but leaves Modified as
    // it was.
    if (result == FoilReshape::Result::Ok)
        Modified = true;
    UpdateOpenerView();
}

void LEDlg::OnOK()
{
    // Pending edits are applied first, because the outcome can still set Modified.
    if (!Applied)
        OnApply();
    if (Modified)
        accept();
    else
        reject();
}

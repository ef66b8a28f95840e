/*
 * Lets the user set a trailing-edge gap and blending distance and applies them to a foil through
 * FoilReshape. Applied tells whether the fields still match the last apply, and Modified whether a
 * reshape has succeeded; OK uses the first to decide if it must apply and the second to choose
 * between accept and reject. The fields show percent of chord, while the reshape takes fractions.
 * InitDialog loads the fields and records them as the baseline for later comparisons.
 */
#include "foilanalysis/TEGapDlg.h"

#include "foil/Foil.h"
#include "widgets/FloatEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TEGapDlg::TEGapDlg(QWidget *parent)
    : FoilModDlg(parent)
{
    setWindowTitle(tr("T.E. Gap"));
    // Nothing is pending until a field changes, so Apply does nothing before that.
    Applied = true;
    gapEdit = new FloatEdit(Gap, 2);
    blendEdit = new FloatEdit(Blend * 100.0, 2);

    auto *grid = new QGridLayout;
    auto *gapLabel = new QLabel(tr("T.E. Gap Value"));
    gapLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(gapLabel, 1, 1);
    grid->addWidget(gapEdit, 1, 2);
    grid->addWidget(new QLabel(tr("% chord")), 1, 3);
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

    connect(gapEdit, &QLineEdit::editingFinished, this, &TEGapDlg::OnChanged);
    connect(blendEdit, &QLineEdit::editingFinished, this, &TEGapDlg::OnChanged);
    connect(applyButton, &QPushButton::clicked, this, &TEGapDlg::OnApply);
    connect(okButton, &QPushButton::clicked, this, &TEGapDlg::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &TEGapDlg::reject);
}

void TEGapDlg::InitDialog()
{
    gapEdit->SetMin(0.0);
    gapEdit->SetMax(100.0);
    // teGap is a fraction of the chord: 0.005 is shown as 0.5. Without a foil the field keeps its
    // value.
    if (MemFoil)
        gapEdit->SetValue(MemFoil->teGap * 100.0);
    blendEdit->SetMin(0.0);
    blendEdit->SetMax(100.0);
    blendEdit->SetValue(Blend * 100.0);
    // Must follow the SetValue calls, so that the loaded values are the ones later edits are
    // compared with.
    rememberControls();
}

void TEGapDlg::OnChanged()
{
    // editingFinished also fires when a field merely loses focus, so only a real difference marks
    // the dialog as unapplied.
    if (controlsChanged())
        Applied = false;
}

void TEGapDlg::OnApply()
{
    if (Applied || !Solver || !MemFoil || !BufferFoil)
        return;
    // Gap stays in percent and is divided in the call below, whereas Blend is stored as a
    // fraction: 80 in the field becomes 0.8.
    Gap = gapEdit->Value();
    Blend = blendEdit->Value() / 100.0;
    const FoilReshape::Result result = FoilReshape::SetTEGap(*Solver, *MemFoil, *BufferFoil, Gap / 100.0, Blend);
    // Leaving here keeps Applied false, so the same values can be tried again.
    if (!report(result))
        return;
    rememberControls();
    Applied = true;
    // A result that report lets through without being Ok counts as applied but does not set
    // Modified.
    if (result == FoilReshape::Result::Ok)
        Modified = true;
    UpdateOpenerView();
}

void TEGapDlg::OnOK()
{
    // Pending edits are applied first, so OK does not need Apply to be pressed before it.
    if (!Applied)
        OnApply();
    if (Modified)
        accept();
    else
        reject();
}

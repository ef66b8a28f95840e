/*
 * Runs the subclass's reshape() on a value and a blending distance, with two flags steering the
 * buttons. Applied drops when an edit changes the controls and rises again after a successful
 * OnApply, so the same values are not applied twice. Modified rises only on an Ok result and
 * decides whether OK accepts or rejects.
 */
#include "widgets/BlendedShapeDlg.h"

#include "widgets/FloatEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BlendedShapeDlg::BlendedShapeDlg(QWidget *parent)
    : FoilModDlg(parent)
{
    Applied = true;
    valueEdit = new FloatEdit(0.0, 2);
    blendEdit = new FloatEdit(0.0, 2);
    // Created without text, as is the unit label, for the subclass to fill in.
    valueLabel = new QLabel;
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueUnitLabel = new QLabel;

    auto *grid = new QGridLayout;
    grid->addWidget(valueLabel, 1, 1);
    grid->addWidget(valueEdit, 1, 2);
    grid->addWidget(valueUnitLabel, 1, 3);
    auto *blendLabel = new QLabel(tr("Blending Distance from L.E."));
    blendLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(blendLabel, 2, 1);
    grid->addWidget(blendEdit, 2, 2);
    grid->addWidget(new QLabel(tr("% chord")), 2, 3);

    applyButton = makeButton(tr("Apply"));
    okButton = makeButton(tr("OK"));
    cancelButton = makeButton(tr("Cancel"));
    auto *main = new QVBoxLayout;
    main->addLayout(grid);
    main->addLayout(buttonRow({applyButton, okButton, cancelButton}));
    setLayout(main);

    connect(valueEdit, &QLineEdit::editingFinished, this, &BlendedShapeDlg::OnChanged);
    connect(blendEdit, &QLineEdit::editingFinished, this, &BlendedShapeDlg::OnChanged);
    connect(applyButton, &QPushButton::clicked, this, &BlendedShapeDlg::OnApply);
    connect(okButton, &QPushButton::clicked, this, &BlendedShapeDlg::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &BlendedShapeDlg::reject);
}

void BlendedShapeDlg::OnChanged()
{
    // editingFinished also fires when a field merely loses the focus, hence the test for a real
    // change.
    if (controlsChanged())
        Applied = false;
}

void BlendedShapeDlg::OnApply()
{
    if (Applied || !Solver || !MemFoil || !BufferFoil)
        return;
    const FoilReshape::Result result = reshape();
    // On failure Applied stays false, so the next Apply or OK tries again.
    if (!report(result))
        return;
    rememberControls();
    Applied = true;
    if (result == FoilReshape::Result::Ok)
        Modified = true;
    UpdateOpenerView();
}

void BlendedShapeDlg::OnOK()
{
    if (!Applied)
        OnApply();
    // If nothing has ever been modified, OK closes the dialog as Cancel does.
    if (Modified)
        accept();
    else
        reject();
}

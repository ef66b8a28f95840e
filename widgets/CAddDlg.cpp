/*
 * Sets up and runs a corner refinement of the foil. InitDialog takes its starting values from the
 * solver, and OnApply passes the fields to FoilReshape::RefineCorners and shows the new point
 * count and largest angle. Both need a Solver and return without doing anything when there is
 * none.
 */
#include "widgets/CAddDlg.h"

#include "foil/Foil.h"
#include "widgets/FloatEdit.h"
#include "xfoil/XFoil.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

CAddDlg::CAddDlg(QWidget *parent)
    : FoilModDlg(parent)
{
    setWindowTitle(tr("Local Panel Refinement"));
    setMinimumHeight(300);

    angleEdit = new FloatEdit;
    fromEdit = new FloatEdit;
    toEdit = new FloatEdit;
    // The two radios end up with the dialog as their common parent, so Qt makes them exclusive:
    // checking one clears the other.
    uniformRadio = new QRadioButton(tr("Uniform"));
    arcLengthRadio = new QRadioButton(tr("Arc Length"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Angle Criterion ") + QString::fromUtf8("(\u00b0)")), 1, 1);
    grid->addWidget(angleEdit, 1, 2);
    grid->addWidget(new QLabel(tr("Type of Spline")), 2, 1);
    grid->addWidget(uniformRadio, 2, 2);
    grid->addWidget(arcLengthRadio, 2, 3);
    auto *from = new QLabel(tr("From"));
    auto *to = new QLabel(tr("To"));
    from->setAlignment(Qt::AlignCenter);
    to->setAlignment(Qt::AlignCenter);
    grid->addWidget(from, 4, 2);
    grid->addWidget(to, 4, 3);
    grid->addWidget(new QLabel(tr("Refinement X Limits")), 5, 1);
    grid->addWidget(fromEdit, 5, 2);
    grid->addWidget(toEdit, 5, 3);

    // These four texts are placeholders that stay until InitDialog runs with a solver.
    totalLabel = new QLabel(tr("Total"));
    addedLabel = new QLabel(tr("Added"));
    maxAngleLabel = new QLabel(tr("MaxAngle"));
    atPanelLabel = new QLabel(tr("At Panel"));

    applyButton = makeButton(tr("Apply"));
    okButton = makeButton(tr("Accept"));
    cancelButton = makeButton(tr("Cancel"));
    auto *buttons = buttonRow({applyButton, okButton, cancelButton});

    auto *main = new QVBoxLayout;
    main->addLayout(grid);
    main->addStretch(1);
    main->addWidget(totalLabel);
    main->addWidget(addedLabel);
    main->addWidget(maxAngleLabel);
    main->addWidget(atPanelLabel);
    main->addStretch(1);
    main->addLayout(buttons);
    setLayout(main);

    connect(applyButton, &QPushButton::clicked, this, &CAddDlg::OnApply);
    // Goes to accept and not to OnApply, so values typed since the last Apply are not used for a
    // refinement here.
    connect(okButton, &QPushButton::clicked, this, &CAddDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CAddDlg::reject);
}

void CAddDlg::InitDialog()
{
    if (!Solver)
        return;
    double xmin = 0.0, xmax = 0.0;
    if (Solver->bufferCount > 0) {
        // The buffer is read from index 1 to bufferCount inclusive. With an empty buffer both
        // limits stay 0.
        xmin = xmax = Solver->xBuffer[1];
        for (int i = 2; i <= Solver->bufferCount; ++i) {
            xmin = std::min(xmin, Solver->xBuffer[i]);
            xmax = std::max(xmax, Solver->xBuffer[i]);
        }
    }
    AngleCriterion = Solver->cornerAngleMax / 2.0;
    uniformRadio->setChecked(true);
    SplineType = 1;
    // Widens the range by a tenth of the foil's length at each end, so that every point starts
    // inside the limits: a foil from 0 to 1 gives -0.1 and 1.1.
    fromEdit->SetValue(xmin - 0.1 * (xmax - xmin));
    toEdit->SetValue(xmax + 0.1 * (xmax - xmin));
    angleEdit->SetValue(AngleCriterion);
    // Has to run before the two labels below are filled, as they show the corner angle and its
    // position.
    Solver->CheckCornerAngles();
    maxAngleLabel->setText(tr("Maximum panel angle is %1 deg").arg(Solver->cornerAngleMax, 0, 'f', 1));
    atPanelLabel->setText(tr("at panel position %1").arg(Solver->cornerAngleNode));
    // Blanks out the count left by an earlier run.
    addedLabel->setText(QStringLiteral("  "));
    totalLabel->setText(tr("Total number of points is %1").arg(Solver->nodeCount));
}

void CAddDlg::OnUniform() { SplineType = uniformRadio->isChecked() ? 1 : 2; }

void CAddDlg::OnApply()
{
    if (!Solver || !MemFoil || !BufferFoil)
        return;
    // Read again from the radio, so the result does not depend on OnUniform having been called.
    SplineType = uniformRadio->isChecked() ? 1 : 2;
    AngleCriterion = angleEdit->Value();
    int added = 0;
    const FoilReshape::Result result = FoilReshape::RefineCorners(*Solver, *MemFoil, *BufferFoil, SplineType,
                                                                  AngleCriterion, fromEdit->Value(),
                                                                  toEdit->Value(), added);
    // Only NotPrepared stops here, leaving the labels as they were. After any other result the
    // labels and the opener's view are refreshed, even if no point was added.
    if (result == FoilReshape::Result::NotPrepared) {
        warn(ResultText(result));
        return;
    }
    totalLabel->setText(tr("Total number of points is %1").arg(Solver->nodeCount));
    addedLabel->setText(tr("(added %1 points to original foil)").arg(added));
    // Shown with one decimal: 12.34 appears as 12.3.
    maxAngleLabel->setText(tr("Maximum panel angle is %1").arg(Solver->cornerAngleMax, 0, 'f', 1));
    atPanelLabel->setText(tr("at panel position %1").arg(Solver->cornerAngleNode));
    UpdateOpenerView();
}

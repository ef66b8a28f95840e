/*
 * Edits the solver's paneling parameters and repanels the foil each time an edit is finished.
 * InitDialog fills the fields; from then on OnChanged, the Apply button and OnOK all lead to
 * OnApply, which writes the fields to the solver and calls FoilReshape::Repanel. Applied tells
 * whether the current entries have already been run, and Modified whether a run has succeeded,
 * which decides if OK accepts or rejects.
 */
#include "widgets/TwoDPanelDlg.h"

#include "foil/Foil.h"
#include "widgets/FloatEdit.h"
#include "xfoil/XFoil.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TwoDPanelDlg::TwoDPanelDlg(QWidget *parent)
    : FoilModDlg(parent)
{
    setWindowTitle(tr("Global Panel Refinement"));
    setMinimumHeight(250);

    panelCountEdit = new QLineEdit;
    panelCountEdit->setAlignment(Qt::AlignRight);
    panelCountEdit->setValidator(new QIntValidator(0, 1000000, panelCountEdit));
    // Holds the addresses of the members, not their values, so the first loop can fill them in and
    // the last one can connect the finished widgets.
    FloatEdit **edits[] = {&bunchingEdit, &teLeRatioEdit, &refinedRatioEdit, &topStartEdit,
                           &topEndEdit, &bottomStartEdit, &bottomEndEdit};
    for (FloatEdit **edit : edits)
        *edit = new FloatEdit;

    auto *grid = new QGridLayout;
    auto label = [grid](int row, const QString &text) {
        auto *l = new QLabel(text);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 1);
    };
    label(1, tr("Number of Panels"));
    label(2, tr("Panel Bunching Parameter"));
    label(3, tr("TE/LE Panel Density Ratio"));
    label(4, tr("Refined area/LE Panel Density Ratio"));
    label(5, tr("Top Side Refined Area x/c limits"));
    label(6, tr("Bottom Side Refined Area x/c limits"));
    grid->addWidget(panelCountEdit, 1, 2);
    grid->addWidget(bunchingEdit, 2, 2);
    grid->addWidget(teLeRatioEdit, 3, 2);
    grid->addWidget(refinedRatioEdit, 4, 2);
    grid->addWidget(topStartEdit, 5, 2);
    grid->addWidget(topEndEdit, 5, 3);
    grid->addWidget(bottomStartEdit, 6, 2);
    grid->addWidget(bottomEndEdit, 6, 3);

    applyButton = makeButton(tr("Apply"));
    okButton = makeButton(tr("OK"));
    cancelButton = makeButton(tr("Cancel"));
    auto *buttons = buttonRow({applyButton, okButton, cancelButton});

    auto *main = new QVBoxLayout;
    main->addLayout(grid);
    main->addStretch(1);
    main->addLayout(buttons);
    setLayout(main);

    connect(applyButton, &QPushButton::clicked, this, &TwoDPanelDlg::OnApply);
    connect(okButton, &QPushButton::clicked, this, &TwoDPanelDlg::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &TwoDPanelDlg::reject);
    connect(panelCountEdit, &QLineEdit::editingFinished, this, &TwoDPanelDlg::OnChanged);
    for (FloatEdit **edit : edits)
        connect(*edit, &QLineEdit::editingFinished, this, &TwoDPanelDlg::OnChanged);
}

void TwoDPanelDlg::InitDialog()
{
    if (!MemFoil || !Solver)
        return;
    // The count is that of the foil as it stands, not Solver->panelCount; the other fields come
    // from the solver.
    panelCountEdit->setText(QString::number(MemFoil->nb));
    bunchingEdit->SetValue(Solver->panelBunching);
    teLeRatioEdit->SetValue(Solver->teLeDensityRatio);
    refinedRatioEdit->SetValue(Solver->refinedLeDensityRatio);
    topStartEdit->SetValue(Solver->xRefinedTop1);
    topEndEdit->SetValue(Solver->xRefinedTop2);
    bottomStartEdit->SetValue(Solver->xRefinedBottom1);
    bottomEndEdit->SetValue(Solver->xRefinedBottom2);
    panelCountEdit->setFocus();
    // Comes after the last field is filled, so that later edits are measured against these values.
    rememberControls();
}

// Needs a non-null Solver, which OnApply checks before calling. The values go straight into the
// solver, and OnApply does not put the old ones back if the repaneling fails.
void TwoDPanelDlg::ReadParams()
{
    bool ok = false;
    const int count = panelCountEdit->text().toInt(&ok, 10);
    // Text that is not a whole number gives 0, for instance when Apply is clicked with the field
    // empty.
    Solver->panelCount = ok ? count : 0;
    Solver->panelBunching = bunchingEdit->Value();
    Solver->teLeDensityRatio = teLeRatioEdit->Value();
    Solver->refinedLeDensityRatio = refinedRatioEdit->Value();
    Solver->xRefinedTop1 = topStartEdit->Value();
    Solver->xRefinedTop2 = topEndEdit->Value();
    Solver->xRefinedBottom1 = bottomStartEdit->Value();
    Solver->xRefinedBottom2 = bottomEndEdit->Value();
}

void TwoDPanelDlg::OnApply()
{
    if (Applied || !Solver || !MemFoil || !BufferFoil)
        return;
    ReadParams();
    const FoilReshape::Result result = FoilReshape::Repanel(*Solver, *MemFoil, *BufferFoil);
    // On failure Applied stays false, so the same entries can be tried again, and Modified keeps
    // what earlier runs made it.
    if (!report(result))
        return;
    rememberControls();
    Applied = true;
    Modified = true;
    UpdateOpenerView();
}

void TwoDPanelDlg::OnChanged()
{
    // editingFinished can also come when a field merely loses focus; without this test, tabbing
    // through the fields would repanel each time.
    if (!controlsChanged())
        return;
    // Must be cleared first, since OnApply returns at once while Applied is true.
    Applied = false;
    OnApply();
}

void TwoDPanelDlg::OnOK()
{
    if (!Modified) {
        reject();
        return;
    }
    // Does nothing if the last entries have already been applied; otherwise it runs them before
    // the dialog closes.
    OnApply();
    accept();
}

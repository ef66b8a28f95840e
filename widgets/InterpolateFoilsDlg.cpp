/*
 * Blends two foils chosen by name into BufferFoil and shows the result in the opener's view. The
 * combo boxes, the edit field and the slider all end in Update, which reads the names from the
 * combos and the share from Frac. The edit field and the slider show the share of foil 1, whereas
 * Frac holds that of foil 2, so the handlers convert between them. FoilList, BufferFoil and Solver
 * must be set before InitDialog for the first blend to appear.
 */
#include "widgets/InterpolateFoilsDlg.h"

#include "foil/Foil.h"
#include "widgets/DialogButtons.h"
#include "widgets/FloatEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

InterpolateFoilsDlg::InterpolateFoilsDlg(QWidget *parent)
    : FoilModDlg(parent)
{
    setWindowTitle(tr("Interpolate Foils"));
    setMinimumWidth(400);
    setMinimumHeight(400);

    foil1Combo = new QComboBox;
    foil2Combo = new QComboBox;
    auto label = [](const QString &text) {
        auto *l = new QLabel(text);
        l->setMinimumWidth(250);
        return l;
    };
    camber1Label = label(tr("Camb1"));
    thickness1Label = label(tr("Thick1"));
    camber2Label = label(tr("Camb2"));
    thickness2Label = label(tr("Thick2"));
    camber3Label = label(tr("Camb3"));
    thickness3Label = label(tr("Thick3"));

    fracSlider = new QSlider(Qt::Vertical);
    // Hundredths of a percent of foil 1. A vertical slider has its maximum at the top, so full
    // foil 1 lies beside the foil 1 controls and full foil 2 at the bottom.
    fracSlider->setRange(0, 10000);
    fracSlider->setTickInterval(1000);
    fracSlider->setTickPosition(QSlider::TicksLeft);
    fracSlider->setMinimumHeight(300);
    fracEdit = new FloatEdit(100.0, 2);

    auto *left = new QVBoxLayout;
    left->addWidget(foil1Combo);
    left->addWidget(camber1Label);
    left->addWidget(thickness1Label);
    left->addStretch(1);
    left->addWidget(foil2Combo);
    left->addWidget(camber2Label);
    left->addWidget(thickness2Label);
    auto *right = new QVBoxLayout;
    right->addWidget(fracEdit);
    right->addStretch(1);
    right->addWidget(camber3Label);
    right->addWidget(thickness3Label);
    right->addStretch(1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(fracSlider);
    columns->addLayout(right);

    okButton = makeButton(tr("OK"));
    cancelButton = makeButton(tr("Cancel"));
    auto *main = new QVBoxLayout;
    main->addLayout(columns);
    main->addLayout(DialogButtons::okCancelRow(okButton, cancelButton));
    setLayout(main);

    connect(foil1Combo, &QComboBox::activated, this, &InterpolateFoilsDlg::OnSelChangeFoil1);
    connect(foil2Combo, &QComboBox::activated, this, &InterpolateFoilsDlg::OnSelChangeFoil2);
    // sliderMoved is emitted while the user drags, not by setValue, so OnFrac can place the slider
    // without triggering OnVScroll. In the same way, activated ignores index changes made by code.
    connect(fracSlider, &QSlider::sliderMoved, this, &InterpolateFoilsDlg::OnVScroll);
    connect(fracEdit, &QLineEdit::editingFinished, this, &InterpolateFoilsDlg::OnFrac);
    connect(okButton, &QPushButton::clicked, this, &InterpolateFoilsDlg::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &InterpolateFoilsDlg::reject);
}

// Gives the first foil of that name, or null for an empty name, a missing list or no match. The
// list must not hold null entries.
Foil *InterpolateFoilsDlg::foilNamed(const QString &name) const
{
    if (!FoilList || name.isEmpty())
        return nullptr;
    for (Foil *foil : *FoilList)
        if (foil->name == name)
            return foil;
    return nullptr;
}

void InterpolateFoilsDlg::InitDialog()
{
    foil1Combo->clear();
    foil2Combo->clear();
    if (FoilList)
        for (const Foil *foil : *FoilList) {
            foil1Combo->addItem(foil->name);
            foil2Combo->addItem(foil->name);
        }
    foil1Combo->setCurrentIndex(0);
    // Starts with two different foils when there are at least two; a single foil is blended with
    // itself.
    foil2Combo->setCurrentIndex(foil2Combo->count() > 1 ? 1 : 0);
    Frac = 0.0;
    fracEdit->SetValue(100.0);
    fracSlider->setValue(10000);
    // setCurrentIndex does not emit activated, so the labels and the first blend need these direct
    // calls. They come after Frac is reset because each one blends.
    OnSelChangeFoil1();
    OnSelChangeFoil2();
}

// The foil holds fractions of the chord: a maxCamber of 0.0234 at 0.4 reads 2.34% at x=40.0%.
void InterpolateFoilsDlg::setLabels(const Foil *foil, QLabel *camber, QLabel *thickness)
{
    camber->setText(tr("Camb.=%1").arg(foil->maxCamber * 100.0, 5, 'f', 2) + QStringLiteral("%") +
                    tr(" at x=%1").arg(foil->maxCamberX * 100.0, 5, 'f', 1) + QStringLiteral("%"));
    thickness->setText(tr("Thick.=%1").arg(foil->maxThickness * 100.0, 5, 'f', 2) + QStringLiteral("%") +
                       tr(" at x=%1").arg(foil->maxThicknessX * 100.0, 5, 'f', 1) + QStringLiteral("%"));
}

void InterpolateFoilsDlg::OnSelChangeFoil1(int)
{
    if (const Foil *foil = foilNamed(foil1Combo->currentText())) {
        setLabels(foil, camber1Label, thickness1Label);
        // The result is named after foil 1; choosing another foil 2 leaves the name as it is.
        NewFoilName = foil->name;
    }
    Update();
}

void InterpolateFoilsDlg::OnSelChangeFoil2(int)
{
    if (const Foil *foil = foilNamed(foil2Combo->currentText()))
        setLabels(foil, camber2Label, thickness2Label);
    Update();
}

// An entry of 75 puts the slider at 7500 and sets Frac to 25.
void InterpolateFoilsDlg::OnFrac()
{
    const double v = fracEdit->Value();
    // The slider keeps itself in its range; the position is bounded before it becomes an int.
    fracSlider->setValue(int(std::clamp(v / 100.0 * 10000.0, 0.0, 10000.0)));
    Frac = 100.0 - v;
    Update();
}

// The reverse of OnFrac: position 7500 gives Frac 25 and shows 75 in the edit field.
void InterpolateFoilsDlg::OnVScroll(int position)
{
    Frac = (10000.0 - position) / 10000.0 * 100.0;
    fracEdit->SetValue(100.0 - Frac);
    Update();
}

// Frac goes to the solver as a fraction, 25 becoming 0.25. If a foil, the buffer or the solver is
// missing, or the blend fails, the result labels and the opener's view are left as they were.
void InterpolateFoilsDlg::Update()
{
    const Foil *foil1 = foilNamed(foil1Combo->currentText());
    const Foil *foil2 = foilNamed(foil2Combo->currentText());
    if (!foil1 || !foil2 || !BufferFoil || !Solver)
        return;
    if (!FoilReshape::Interpolate(*Solver, *foil1, *foil2, Frac / 100.0, *BufferFoil))
        return;
    setLabels(BufferFoil, camber3Label, thickness3Label);
    UpdateOpenerView();
}

// Does not blend again: what is accepted is the working foil as the last Update left it, now given
// its name.
void InterpolateFoilsDlg::OnOK()
{
    if (BufferFoil)
        BufferFoil->name = NewFoilName;
    accept();
}

/*
 * Changes a foil's camber, thickness and the positions of their maxima, each through a number
 * field paired with a slider. An edit or a slide updates its partner, marks the change as pending
 * and calls Apply, which reads all four fields and reshapes MemFoil into BufferFoil. Since MemFoil
 * is the starting point each time, successive changes do not add up. ScaleApplied and MoveApplied
 * hold what is still pending, and Modified decides whether OK accepts or rejects.
 */
#include "widgets/FoilGeomDlg.h"

#include "foil/Foil.h"
#include "widgets/FloatEdit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

FoilGeomDlg::FoilGeomDlg(QWidget *parent)
    : FoilModDlg(parent)
{
    setWindowTitle(tr("Foil Geometry"));
    setMinimumWidth(500);
    setMinimumHeight(300);

    auto slider = [](int max, int tick) {
        auto *s = new QSlider(Qt::Horizontal);
        s->setMinimumWidth(200);
        s->setRange(0, max);
        s->setTickInterval(tick);
        s->setTickPosition(QSlider::TicksBelow);
        return s;
    };
    camberEdit = new FloatEdit(0.0, 2);
    xCamberEdit = new FloatEdit(0.0, 2);
    thicknessEdit = new FloatEdit(0.0, 2);
    xThicknessEdit = new FloatEdit(0.0, 2);
    // One slider step is 0.1 % of the chord throughout: 100 steps make the 10 % of camber, 200 the
    // 20 % of thickness and 1000 the full chord of the positions.
    camberSlider = slider(100, 5);
    xCamberSlider = slider(1000, 100);
    thicknessSlider = slider(200, 5);
    xThicknessSlider = slider(1000, 100);

    auto row = [](const QString &text, FloatEdit *edit, const QString &low, QSlider *s, const QString &high) {
        auto *layout = new QHBoxLayout;
        auto *label = new QLabel(text);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(label);
        layout->addWidget(edit);
        layout->addWidget(new QLabel(tr("%Chord")));
        layout->addStretch(1);
        layout->addWidget(new QLabel(low));
        layout->addWidget(s);
        layout->addWidget(new QLabel(high));
        return layout;
    };
    auto *camberBox = new QGroupBox(tr("Camber"));
    auto *camberLayout = new QVBoxLayout;
    camberLayout->addLayout(row(tr("Value"), camberEdit, tr("0%"), camberSlider, tr("10%")));
    camberLayout->addLayout(row(tr("Max x-pos"), xCamberEdit, tr("0%"), xCamberSlider, tr("100%")));
    camberBox->setLayout(camberLayout);
    auto *thicknessBox = new QGroupBox(tr("Thickness"));
    auto *thicknessLayout = new QVBoxLayout;
    thicknessLayout->addLayout(row(tr("Value"), thicknessEdit, tr("0%"), thicknessSlider, tr("20%")));
    thicknessLayout->addLayout(row(tr("Max x-pos"), xThicknessEdit, tr("0%"), xThicknessSlider, tr("100%")));
    thicknessBox->setLayout(thicknessLayout);

    restoreButton = makeButton(tr("Restore"));
    okButton = makeButton(tr("OK"));
    cancelButton = makeButton(tr("Cancel"));
    auto *buttons = buttonRow({restoreButton, okButton, cancelButton});

    auto *main = new QVBoxLayout;
    main->addWidget(camberBox);
    main->addWidget(thicknessBox);
    main->addLayout(buttons);
    setLayout(main);

    connect(camberEdit, &QLineEdit::editingFinished, this, &FoilGeomDlg::OnCamber);
    connect(xCamberEdit, &QLineEdit::editingFinished, this, &FoilGeomDlg::OnXCamber);
    connect(thicknessEdit, &QLineEdit::editingFinished, this, &FoilGeomDlg::OnThickness);
    connect(xThicknessEdit, &QLineEdit::editingFinished, this, &FoilGeomDlg::OnXThickness);
    // sliderMoved reports the user's dragging and not setValue, so a slider placed by the code
    // does not start another Apply.
    connect(camberSlider, &QSlider::sliderMoved, this, &FoilGeomDlg::OnCamberSlide);
    connect(xCamberSlider, &QSlider::sliderMoved, this, &FoilGeomDlg::OnXCamberSlide);
    connect(thicknessSlider, &QSlider::sliderMoved, this, &FoilGeomDlg::OnThickSlide);
    connect(xThicknessSlider, &QSlider::sliderMoved, this, &FoilGeomDlg::OnXThickSlide);
    connect(restoreButton, &QPushButton::clicked, this, &FoilGeomDlg::OnRestore);
    connect(okButton, &QPushButton::clicked, this, &FoilGeomDlg::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &FoilGeomDlg::reject);
}

// Typed values may lie far outside a slider's range; the position is bounded before it
// becomes an integer.
void FoilGeomDlg::setSlider(QSlider *slider, double position)
{
    // Keeps the slider's own signals from going out while the code places it.
    const QSignalBlocker blocker(slider);
    // clamp would pass a NaN through, and converting that to int is undefined. Infinities go to 0
    // as well.
    if (!std::isfinite(position))
        position = 0.0;
    // A camber of 25 % asks for position 250 and is held at 100, while the field keeps the 25.
    // Fractions of a step are cut off: 23.4 becomes 23.
    slider->setValue(int(std::clamp(position, double(slider->minimum()), double(slider->maximum()))));
}

// Loads the controls from MemFoil, which the caller must have checked for null. MemFoil holds
// fractions of the chord, the fields show percent and the sliders count tenths of a percent: a
// camber of 0.0234 shows as 2.34 and puts the slider at 23. SetValue does not emit
// editingFinished, so no Apply starts from here.
void FoilGeomDlg::fillFromMemFoil()
{
    Camber = MemFoil->maxCamber;
    XCamber = MemFoil->maxCamberX;
    Thickness = MemFoil->maxThickness;
    XThickness = MemFoil->maxThicknessX;
    camberEdit->SetValue(Camber * 100.0);
    xCamberEdit->SetValue(XCamber * 100.0);
    thicknessEdit->SetValue(Thickness * 100.0);
    xThicknessEdit->SetValue(XThickness * 100.0);
    setSlider(camberSlider, Camber * 1000.0);
    setSlider(xCamberSlider, XCamber * 1000.0);
    setSlider(thicknessSlider, Thickness * 1000.0);
    setSlider(xThicknessSlider, XThickness * 1000.0);
}

void FoilGeomDlg::InitDialog()
{
    if (!MemFoil)
        return;
    fillFromMemFoil();
    // A camber below 0.01 % of the chord, of either sign, counts as none, and its value cannot be
    // edited. The field for its position stays enabled.
    const bool cambered = std::fabs(MemFoil->maxCamber) >= 0.0001;
    camberEdit->setEnabled(cambered);
    camberSlider->setEnabled(cambered);
    ScaleApplied = true;
    MoveApplied = true;
    // Comes after the fields are filled, so that leaving one unchanged does not count as an edit.
    rememberControls();
}

// Return and loss of focus both report a finished entry, even for an unchanged number; the test
// keeps those from reshaping the foil again. The other three edit slots work the same way.
void FoilGeomDlg::OnCamber()
{
    if (!controlsChanged())
        return;
    ScaleApplied = false;
    Camber = camberEdit->Value();
    // From percent to slider steps: 2.5 becomes 25.
    setSlider(camberSlider, Camber * 10.0);
    Apply();
}

void FoilGeomDlg::OnXCamber()
{
    if (!controlsChanged())
        return;
    // A shifted maximum is marked in MoveApplied, a new height in ScaleApplied. Either one makes
    // OnOK apply, and Apply settles both together.
    MoveApplied = false;
    XCamber = xCamberEdit->Value();
    setSlider(xCamberSlider, XCamber * 10.0);
    Apply();
}

void FoilGeomDlg::OnThickness()
{
    if (!controlsChanged())
        return;
    ScaleApplied = false;
    Thickness = thicknessEdit->Value();
    setSlider(thicknessSlider, Thickness * 10.0);
    Apply();
}

void FoilGeomDlg::OnXThickness()
{
    if (!controlsChanged())
        return;
    MoveApplied = false;
    XThickness = xThicknessEdit->Value();
    setSlider(xThicknessSlider, XThickness * 10.0);
    Apply();
}

// Position 25 becomes 2.5 %. The field must be set before Apply, which reads the fields and not
// the sliders. The other slide slots follow the same order.
void FoilGeomDlg::OnCamberSlide(int position)
{
    Camber = position / 10.0;
    camberEdit->SetValue(Camber);
    ScaleApplied = false;
    Apply();
}

void FoilGeomDlg::OnXCamberSlide(int position)
{
    XCamber = position / 10.0;
    xCamberEdit->SetValue(XCamber);
    MoveApplied = false;
    Apply();
}

void FoilGeomDlg::OnThickSlide(int position)
{
    Thickness = position / 10.0;
    thicknessEdit->SetValue(Thickness);
    ScaleApplied = false;
    Apply();
}

void FoilGeomDlg::OnXThickSlide(int position)
{
    XThickness = position / 10.0;
    xThicknessEdit->SetValue(XThickness);
    MoveApplied = false;
    Apply();
}

// Sends all four values each time, whichever one was changed, because the result is built anew
// from MemFoil and would otherwise lose the earlier changes. If the solver or a foil is not set,
// it returns with the change still pending.
void FoilGeomDlg::Apply()
{
    if (!Solver || !MemFoil || !BufferFoil)
        return;
    // Percent to fraction of the chord: 2.5 becomes 0.025.
    const double c = camberEdit->Value() / 100.0;
    const double t = thicknessEdit->Value() / 100.0;
    const double xc = xCamberEdit->Value() / 100.0;
    const double xt = xThicknessEdit->Value() / 100.0;
    const FoilReshape::Result result = FoilReshape::ScaleThicknessCamber(*Solver, *MemFoil, *BufferFoil, c, t, xc, xt);
    // When report gives false, the pending flags stay as they are and OnOK will try again.
    if (!report(result))
        return;
    setSlider(camberSlider, c * 1000.0);
    setSlider(thicknessSlider, t * 1000.0);
    setSlider(xCamberSlider, xc * 1000.0);
    setSlider(xThicknessSlider, xt * 1000.0);
    ScaleApplied = true;
    MoveApplied = true;
    // Only Ok counts as a change; another result that report lets through leaves Modified as it
    // was.
    if (result == FoilReshape::Result::Ok)
        Modified = true;
    rememberControls();
    UpdateOpenerView();
}

void FoilGeomDlg::OnRestore()
{
    if (!MemFoil || !BufferFoil)
        return;
    // Puts the reference shape back, so later changes start from the same foil as the first one
    // did.
    BufferFoil->CopyFrom(*MemFoil);
    fillFromMemFoil();
    ScaleApplied = true;
    MoveApplied = true;
    // With nothing modified, a following OK closes the dialog as rejected.
    Modified = false;
    rememberControls();
    UpdateOpenerView();
}

void FoilGeomDlg::OnOK()
{
    // Applied before Modified is read, since this call may be the one that sets it.
    if (!ScaleApplied || !MoveApplied)
        Apply();
    if (Modified)
        accept();
    else
        reject();
}

void FoilGeomDlg::applyFromKey()
{
    // The edit that Return finished has already applied itself.
    if (!ScaleApplied || !MoveApplied)
        Apply();
    // Set even if Apply returned early, so that OnOK does not repeat the same attempt.
    ScaleApplied = true;
    MoveApplied = true;
}

/*
 * Builds three option dialogs that edit their own copies of the view's settings. The public fields
 * are filled first, InitDialog then pushes them into the widgets, and after acceptance the fields
 * hold the result. The circle and table dialogs read their widgets only in OnOK, so a cancel
 * leaves their fields alone. The grid dialog writes check boxes and line styles to its fields at
 * once, takes the units only through ReadUnits, and can send the whole set to the module while it
 * stays open.
 */
#include "design/AFoilOptionDlgs.h"

#include "design/DesignLimits.h"
#include "design/QAFoil.h"
#include "widgets/FloatEdit.h"
#include "widgets/LineButton.h"
#include "widgets/LinePickerDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Stretches before, between and after the buttons spread them evenly. Auto-default is switched off
// because such a button takes Return as a click, and the dialogs give Return a meaning of their
// own in keyPressEvent.
QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : buttons) {
        b->setAutoDefault(false);
        row->addWidget(b);
        row->addStretch(1);
    }
    return row;
}

} // namespace

// The owner doubles as the parent when none is given. The widgets show the class defaults only in
// part until InitDialog runs.
AFoilGridDlg::AFoilGridDlg(QAFoil *owner, QWidget *parent)
    : QDialog(parent ? parent : owner)
    , module(owner)
{
    setWindowTitle(tr("Grid Options"));
    // The minor grids start dotted, darker and finer than the major ones. This must precede the
    // loop below, which creates each unit field from grid[i].unit.
    grid[2].style = grid[3].style = 2;
    grid[2].color = grid[3].color = QColor(70, 70, 70);
    grid[2].unit = grid[3].unit = 0.01;

    auto *layout = new QGridLayout;
    neutralCheck = new QCheckBox(tr("Neutral Line"));
    neutralButton = new LineButton;
    scaleCheck = new QCheckBox(tr("X-Scale"));
    layout->addWidget(neutralCheck, 1, 1);
    layout->addWidget(neutralButton, 1, 2);
    layout->addWidget(scaleCheck, 1, 3);
    // In the index order of grid, since the same i picks the caption, the widgets and the settings
    // entry.
    const QString captions[4] = {tr("X Major Grid"), tr("Y Major Grid"), tr("X Minor Grid"), tr("Y Minor Grid")};
    for (int i = 0; i < 4; ++i) {
        gridCheck[i] = new QCheckBox(captions[i]);
        gridButton[i] = new LineButton;
        unitEdit[i] = new FloatEdit(grid[i].unit, 3);
        layout->addWidget(gridCheck[i], i + 2, 1);
        layout->addWidget(gridButton[i], i + 2, 2);
        layout->addWidget(unitEdit[i], i + 2, 3);
        // The index is captured by value because i changes with each pass. The clicked signal
        // comes only from the user, so the setChecked calls in InitDialog do not run these slots.
        connect(gridCheck[i], &QCheckBox::clicked, this, [this, i](bool c) { OnGridShow(i, c); });
        connect(gridButton[i], &QPushButton::clicked, this, [this, i] { OnGridStyle(i); });
    }
    applyButton = new QPushButton(tr("Apply"));
    okButton = new QPushButton(tr("Accept"));
    cancelButton = new QPushButton(tr("Cancel"));
    auto *main = new QVBoxLayout;
    main->addLayout(layout);
    main->addLayout(buttonRow({applyButton, okButton, cancelButton}));
    setLayout(main);

    connect(applyButton, &QPushButton::clicked, this, &AFoilGridDlg::OnApply);
    connect(okButton, &QPushButton::clicked, this, &AFoilGridDlg::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(scaleCheck, &QCheckBox::clicked, this, &AFoilGridDlg::OnScale);
    connect(neutralCheck, &QCheckBox::clicked, this, &AFoilGridDlg::OnNeutralShow);
    connect(neutralButton, &QPushButton::clicked, this, &AFoilGridDlg::OnNeutralStyle);
}

// Call this after filling the fields and before showing the dialog. It changes no field; the line
// button and unit field of a grid that is not shown are greyed out.
void AFoilGridDlg::InitDialog()
{
    neutralButton->SetLine(neutralStyle, neutralWidth, neutralColor);
    neutralCheck->setChecked(neutralShown);
    neutralButton->setEnabled(neutralShown);
    scaleCheck->setChecked(scaleShown);
    for (int i = 0; i < 4; ++i) {
        gridButton[i]->SetLine(grid[i].style, grid[i].width, grid[i].color);
        gridCheck[i]->setChecked(grid[i].shown);
        gridButton[i]->setEnabled(grid[i].shown);
        unitEdit[i]->setEnabled(grid[i].shown);
        unitEdit[i]->SetValue(grid[i].unit);
    }
}

// All four values go into a local array first, so a refusal leaves every unit as it was. Units of
// hidden grids are checked too, although their fields are disabled.
bool AFoilGridDlg::ReadUnits()
{
    double u[4];
    for (int i = 0; i < 4; ++i) u[i] = unitEdit[i]->Value();
    // X major is paired with X minor (0 and 2), Y major with Y minor (1 and 3). A major unit of
    // 0.05 accepts a minor one of 0.01 but refuses 0.1.
    if (!DesignLimits::GridUnitsUsable(u[0], u[2]) || !DesignLimits::GridUnitsUsable(u[1], u[3])) {
        QMessageBox::warning(this, tr("Warning"),
                             tr("The grid units must be positive and each minor unit no larger than its major unit"));
        return false;
    }
    for (int i = 0; i < 4; ++i) grid[i].unit = u[i];
    return true;
}

// Changes the dialog's own copy only; the module sees it through OnApply or when the fields are
// copied back.
void AFoilGridDlg::OnGridShow(int i, bool checked)
{
    grid[i].shown = checked;
    gridButton[i]->setEnabled(checked);
    unitEdit[i]->setEnabled(checked);
}

void AFoilGridDlg::OnNeutralShow(bool checked)
{
    neutralShown = checked;
    neutralButton->setEnabled(checked);
}

void AFoilGridDlg::OnScale() { scaleShown = scaleCheck->isChecked(); }

// The picker opens on the current line, and cancelling it returns before any field is written. The
// button is redrawn from the new values as its preview.
void AFoilGridDlg::OnNeutralStyle()
{
    LinePickerDlg dlg(this);
    dlg.InitDialog(neutralStyle, neutralWidth, neutralColor);
    if (dlg.exec() != QDialog::Accepted) return;
    neutralStyle = dlg.GetStyle();
    neutralWidth = dlg.GetWidth();
    neutralColor = dlg.GetColor();
    neutralButton->SetLine(neutralStyle, neutralWidth, neutralColor);
}

// Works as OnNeutralStyle does, on grid line i.
void AFoilGridDlg::OnGridStyle(int i)
{
    LinePickerDlg dlg(this);
    dlg.InitDialog(grid[i].style, grid[i].width, grid[i].color);
    if (dlg.exec() != QDialog::Accepted) return;
    grid[i].style = dlg.GetStyle();
    grid[i].width = dlg.GetWidth();
    grid[i].color = dlg.GetColor();
    gridButton[i]->SetLine(grid[i].style, grid[i].width, grid[i].color);
}

// Leaves the module alone: accepting closes the dialog with the fields up to date. Refused units
// keep it open.
void AFoilGridDlg::OnOK()
{
    if (ReadUnits()) accept();
}

void AFoilGridDlg::OnApply()
{
    // The units are read before the first write to the module, so a refused unit leaves the view
    // entirely as it was. Without a module nothing is read and no warning appears.
    if (!module || !ReadUnits()) return;
    module->showScale = scaleShown;
    module->neutralLine = neutralShown;
    module->neutralStyle = neutralStyle;
    module->neutralWidth = neutralWidth;
    module->neutralColor = neutralColor;
    // Copied member by member because the dialog and the module each have their own type for a
    // grid line; a setting added to both needs a line here.
    for (int i = 0; i < 4; ++i) {
        module->grid[i].shown = grid[i].shown;
        module->grid[i].style = grid[i].style;
        module->grid[i].width = grid[i].width;
        module->grid[i].color = grid[i].color;
        module->grid[i].unit = grid[i].unit;
    }
    module->UpdateView();
}

// Return from a field applies the settings and moves the focus to Accept, so that a second Return
// closes the dialog. With the focus on Accept or Cancel it acts as that button.
void AFoilGridDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (okButton->hasFocus()) OnOK();
        else if (cancelButton->hasFocus()) reject();
        else {
            OnApply();
            okButton->setFocus();
        }
        return;
    default: QDialog::keyPressEvent(event);
    }
}

// The radius field holds 0 until InitDialog loads the real value.
LECircleDlg::LECircleDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("L.E. Circle"));
    showCheck = new QCheckBox(tr("Show"));
    radiusEdit = new FloatEdit(0.0, 3);
    okButton = new QPushButton(tr("OK"));
    cancelButton = new QPushButton(tr("Cancel"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *r = new QLabel(tr("r="));
    r->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(r);
    row->addWidget(radiusEdit);
    row->addWidget(new QLabel(tr("% Chord")));
    auto *main = new QVBoxLayout;
    main->addWidget(showCheck);
    main->addStretch(1);
    main->addLayout(row);
    main->addStretch(1);
    main->addLayout(buttonRow({okButton, cancelButton}));
    main->addStretch(1);
    setLayout(main);
    connect(okButton, &QPushButton::clicked, this, &LECircleDlg::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void LECircleDlg::InitDialog()
{
    radiusEdit->SetValue(radius);
    showCheck->setChecked(show);
}

void LECircleDlg::OnOK()
{
    // A radius outside the chord is refused and the dialog stays open on the field.
    const double r = radiusEdit->Value();
    // Both ends are allowed, so 0 and 100 pass and 100.5 is refused. The test comes before either
    // field is written, so a refusal also leaves show unchanged.
    if (!(std::isfinite(r) && r >= 0.0 && r <= 100.0)) {
        QMessageBox::warning(this, tr("Warning"),
                             tr("The leading-edge circle radius must lie between 0 and 100 % of the chord"));
        // With the whole text selected, the next key typed replaces the refused value.
        radiusEdit->setFocus();
        radiusEdit->selectAll();
        return;
    }
    radius = r;
    show = showCheck->isChecked();
    accept();
}

// Return first moves the focus to OK, even from Cancel, and accepts only when it is already there.
void LECircleDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (okButton->hasFocus()) OnOK();
        else okButton->setFocus();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

// The captions follow the first twelve columns of the design view's table, so index c here is
// column c there. The check columns and the style column after them are not offered.
AFoilTableDlg::AFoilTableDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Foil Table Columns"));
    const QString captions[Columns] = {tr("Foil Name"),
                                       tr("Thickness"),
                                       tr("Thickness max. position"),
                                       tr("Camber"),
                                       tr("Camber max. position"),
                                       tr("Number of points"),
                                       tr("Trailing edge flap angle"),
                                       tr("Trailing edge hinge x-position"),
                                       tr("Trailing edge hinge y-position"),
                                       tr("Leading edge flap angle"),
                                       tr("Leading edge hinge x-position"),
                                       tr("Leading edge hinge y-position")};
    auto *main = new QVBoxLayout;
    for (int c = 0; c < Columns; ++c) {
        // The array has no initialiser in the class, so this gives it a defined state before the
        // caller sets it.
        shown[c] = true;
        check[c] = new QCheckBox(captions[c]);
        main->addWidget(check[c]);
    }
    main->addStretch(1);
    okButton = new QPushButton(tr("OK"));
    cancelButton = new QPushButton(tr("Cancel"));
    // Done by hand because this row is not built by buttonRow.
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    main->addLayout(row);
    setLayout(main);
    connect(okButton, &QPushButton::clicked, this, &AFoilTableDlg::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void AFoilTableDlg::InitDialog()
{
    for (int c = 0; c < Columns; ++c) check[c]->setChecked(shown[c]);
}

// The only place where the check boxes reach shown, so ticks made before a cancel are dropped.
void AFoilTableDlg::OnOK()
{
    for (int c = 0; c < Columns; ++c) shown[c] = check[c]->isChecked();
    accept();
}

// Return accepts on OK, rejects on Cancel, and from a check box only moves the focus to OK.
void AFoilTableDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (okButton->hasFocus()) OnOK();
        else if (cancelButton->hasFocus()) reject();
        else okButton->setFocus();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

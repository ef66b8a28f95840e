/*
 * Edits the flap settings of a foil and puts them on the working foil. InitDialog loads the
 * controls from MemFoil, and OnApply copies them into the members and on to BufferFoil. Applied
 * links the slots: a changed number clears it and waits for Apply or OK, while a flap box clears
 * it and applies at once. OnApply sets it again, so a second Apply without a change does no work.
 */
#include "widgets/FlapDlg.h"

#include "foil/Foil.h"
#include "widgets/FloatEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

FlapDlg::FlapDlg(QWidget *parent)
    : FoilModDlg(parent)
{
    setWindowTitle(tr("Flap Dlg"));
    Applied = true;

    leFlapCheck = new QCheckBox(tr("L.E. Flap"));
    teFlapCheck = new QCheckBox(tr("T.E. Flap"));
    // These numbers are stored but not yet shown: a FloatEdit has no text until SetValue or the
    // end of an entry formats it.
    leAngleEdit = new FloatEdit(0.0, 2);
    teAngleEdit = new FloatEdit(0.0, 2);
    leXHingeEdit = new FloatEdit(20.0, 2);
    teXHingeEdit = new FloatEdit(80.0, 2);
    leYHingeEdit = new FloatEdit(50.0, 2);
    teYHingeEdit = new FloatEdit(50.0, 2);

    auto *grid = new QGridLayout;
    grid->addWidget(leFlapCheck, 1, 2);
    grid->addWidget(teFlapCheck, 1, 3);
    grid->addWidget(new QLabel(tr("Flap Angle")), 2, 1);
    grid->addWidget(leAngleEdit, 2, 2);
    grid->addWidget(teAngleEdit, 2, 3);
    grid->addWidget(new QLabel(QString::fromUtf8("\u00b0 (") + tr("+ is down") + QStringLiteral(")")), 2, 4);
    grid->addWidget(new QLabel(tr("Hinge X Position")), 3, 1);
    grid->addWidget(leXHingeEdit, 3, 2);
    grid->addWidget(teXHingeEdit, 3, 3);
    grid->addWidget(new QLabel(tr("% Chord")), 3, 4);
    grid->addWidget(new QLabel(tr("Hinge Y Position")), 4, 1);
    grid->addWidget(leYHingeEdit, 4, 2);
    grid->addWidget(teYHingeEdit, 4, 3);
    grid->addWidget(new QLabel(tr("% Thickness")), 4, 4);

    applyButton = makeButton(tr("Apply"));
    okButton = makeButton(tr("OK"));
    cancelButton = makeButton(tr("Cancel"));
    auto *buttons = buttonRow({applyButton, okButton, cancelButton});
    auto *main = new QVBoxLayout;
    main->addLayout(grid);
    main->addLayout(buttons);
    setLayout(main);

    connect(applyButton, &QPushButton::clicked, this, &FlapDlg::OnApply);
    connect(okButton, &QPushButton::clicked, this, &FlapDlg::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &FlapDlg::reject);
    connect(leFlapCheck, &QCheckBox::stateChanged, this, &FlapDlg::OnLEFlapCheck);
    connect(teFlapCheck, &QCheckBox::stateChanged, this, &FlapDlg::OnTEFlapCheck);
    for (FloatEdit *edit : {leAngleEdit, teAngleEdit, leXHingeEdit, teXHingeEdit, leYHingeEdit, teYHingeEdit})
        connect(edit, &QLineEdit::editingFinished, this, &FlapDlg::OnChanged);
}

void FlapDlg::InitDialog()
{
    if (!MemFoil)
        return;
    // setChecked would otherwise run the check slots, which call OnApply and would write
    // half-loaded controls into BufferFoil.
    const QSignalBlocker blockLE(leFlapCheck), blockTE(teFlapCheck);
    teFlapCheck->setChecked(MemFoil->teFlap);
    teAngleEdit->SetValue(MemFoil->teFlapAngle);
    teXHingeEdit->SetValue(MemFoil->teXHinge);
    teYHingeEdit->SetValue(MemFoil->teYHinge);
    for (FloatEdit *edit : {teAngleEdit, teXHingeEdit, teYHingeEdit})
        edit->setEnabled(MemFoil->teFlap);
    leFlapCheck->setChecked(MemFoil->leFlap);
    leAngleEdit->SetValue(MemFoil->leFlapAngle);
    leXHingeEdit->SetValue(MemFoil->leXHinge);
    leYHingeEdit->SetValue(MemFoil->leYHinge);
    for (FloatEdit *edit : {leAngleEdit, leXHingeEdit, leYHingeEdit})
        edit->setEnabled(MemFoil->leFlap);
    // Must come after the last SetValue, so that OnChanged compares with the values just loaded.
    rememberControls();
}

// A FloatEdit reports a finished entry whenever it loses focus with a valid number, changed or
// not, hence the test. The foil is not touched here; the new number waits for the next OnApply.
void FlapDlg::OnChanged()
{
    if (controlsChanged())
        Applied = false;
}

void FlapDlg::OnLEFlapCheck(int)
{
    const bool on = leFlapCheck->isChecked();
    for (FloatEdit *edit : {leAngleEdit, leXHingeEdit, leYHingeEdit})
        edit->setEnabled(on);
    if (on)
        leAngleEdit->setFocus();
    // OnApply returns at once while Applied is true, so the flag has to be cleared before the
    // call.
    Applied = false;
    OnApply();
}

void FlapDlg::OnTEFlapCheck(int)
{
    const bool on = teFlapCheck->isChecked();
    for (FloatEdit *edit : {teAngleEdit, teXHingeEdit, teYHingeEdit})
        edit->setEnabled(on);
    if (on)
        teAngleEdit->setFocus();
    Applied = false;
    OnApply();
}

// Takes both flaps from the controls each time, whichever one was changed, so the foil gets what
// the dialog shows. Without a BufferFoil it returns with Applied still false, and the change stays
// pending.
void FlapDlg::OnApply()
{
    if (Applied || !BufferFoil)
        return;
    LEFlap = leFlapCheck->isChecked();
    LEFlapAngle = leAngleEdit->Value();
    LEXHinge = leXHingeEdit->Value();
    LEYHinge = leYHingeEdit->Value();
    TEFlap = teFlapCheck->isChecked();
    TEFlapAngle = teAngleEdit->Value();
    TEXHinge = teXHingeEdit->Value();
    TEYHinge = teYHingeEdit->Value();
    if (LEFlap && TEFlap && LEXHinge >= TEXHinge) {
        warn(tr("The trailing edge hinge must be downstream of the leading edge hinge"));
        leXHingeEdit->setFocus();
        leXHingeEdit->selectAll();
    }
    // Both flaps are handed over before the one ApplyFlaps call, so that it works with the new
    // data of each.
    BufferFoil->SetTEFlapData(TEFlap, TEXHinge, TEYHinge, TEFlapAngle);
    BufferFoil->SetLEFlapData(LEFlap, LEXHinge, LEYHinge, LEFlapAngle);
    BufferFoil->ApplyFlaps();
    rememberControls();
    Applied = true;
    UpdateOpenerView();
}

// Applies a pending change first, then closes as accepted, also when nothing was changed.
void FlapDlg::OnOK()
{
    if (!Applied)
        OnApply();
    accept();
}

/*
 * Edits four analysis settings: VAccel, the iteration limit and two on/off options. The members
 * carry the values in and out: the caller sets them, InitDialog copies them to the controls, and
 * OnOK copies the controls back before accepting. Cancelling leaves the members untouched, since
 * nothing is written to them while the user edits.
 */
#include "foilanalysis/XFoilAdvancedDlg.h"

#include "widgets/DialogButtons.h"
#include "widgets/FloatEdit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

XFoilAdvancedDlg::XFoilAdvancedDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("XFoil Settings"));

    VAccelEdit = new FloatEdit(VAccel, 3);
    IterLimEdit = new QLineEdit;
    IterLimEdit->setAlignment(Qt::AlignRight);
    // The edit is the validator's parent and so deletes it. The validator limits typing to
    // 0..100000000, which fits an int.
    IterLimEdit->setValidator(new QIntValidator(0, 100000000, IterLimEdit));

    // Builds a right-aligned label and field in one row. The layout has no parent yet; addLayout
    // below hands it to the main layout.
    auto row = [](const QString &text, QWidget *field) {
        auto *label = new QLabel(text);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *layout = new QHBoxLayout;
        layout->addStretch(1);
        layout->addWidget(label);
        layout->addWidget(field);
        return layout;
    };

    AutoInitBLCheck = new QCheckBox(tr("Re-initialize BLs after an unconverged iteration"));
    FullReportCheck = new QCheckBox(tr("Show full log report for an XFoil analysis"));

    OKButton = new QPushButton(tr("OK"));
    CancelButton = new QPushButton(tr("Cancel"));
    // Return is handled by the dialog: on OK it accepts, on Cancel it does nothing.
    auto *buttons = DialogButtons::okCancelRow(OKButton, CancelButton);

    auto *main = new QVBoxLayout;
    main->addLayout(row(tr("VAccel"), VAccelEdit));
    main->addLayout(row(tr("Iteration Limit"), IterLimEdit));
    main->addWidget(AutoInitBLCheck);
    main->addWidget(FullReportCheck);
    main->addLayout(buttons);
    setLayout(main);

    connect(OKButton, &QPushButton::clicked, this, &XFoilAdvancedDlg::OnOK);
    connect(CancelButton, &QPushButton::clicked, this, &XFoilAdvancedDlg::reject);
}

// Call it after setting the members and before showing the dialog; otherwise the iteration limit
// and the check boxes do not show the members' values.
void XFoilAdvancedDlg::InitDialog()
{
    VAccelEdit->SetValue(VAccel);
    IterLimEdit->setText(QString("%1").arg(IterLim));
    AutoInitBLCheck->setChecked(AutoInitBL);
    FullReportCheck->setChecked(FullReport);
}

void XFoilAdvancedDlg::OnOK()
{
    bool ok = false;
    const int limit = IterLimEdit->text().toInt(&ok, 10);
    // Text that is not a number, such as an empty field, gives a limit of 0, while "250" gives
    // 250.
    IterLim = ok ? limit : 0;
    VAccel = VAccelEdit->Value();
    AutoInitBL = AutoInitBLCheck->isChecked();
    FullReport = FullReportCheck->isChecked();
    // Comes last, so that the members are up to date when the caller sees the dialog accepted.
    accept();
}

void XFoilAdvancedDlg::keyPressEvent(QKeyEvent *event)
{
    // The key handler is given OnOK, not accept, so that accepting by keyboard also reads the
    // controls. Keys it does not handle go to QDialog.
    if (!DialogButtons::handleKey(this, event, OKButton, [this] { OnOK(); }, CancelButton,
                                  DialogButtons::ReturnOnCancel::Nothing))
        QDialog::keyPressEvent(event);
}

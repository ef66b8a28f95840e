/*
 * Lets the user pick a unit for each of six quantities and shows the conversion both ways beside
 * each box. InitDialog fills the boxes from the public indices and calls OnSelChanged, which also
 * runs on each choice the user makes. That slot reads all the boxes back into the indices, has
 * SetUnits compute the factors and rewrites the labels. The Quantity enum ties it together: the
 * local tables and widget arrays are indexed by it, so their order must match.
 */
#include "widgets/UnitsDlg.h"

#include "core/Units.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UnitsDlg::UnitsDlg(QWidget *parent)
    : QDialog(parent), question(tr("Select units for this project :"))
{
    setWindowTitle(tr("Units Dialog"));

    // In enum order, Speed before Mass, whereas the header declares massUnit before speedUnit.
    const QString names[QuantityCount] = {tr("Length"), tr("Area"), tr("Speed"),
                                          tr("Mass"),   tr("Force"), tr("Moment")};
    auto *grid = new QGridLayout;
    for (int q = 0; q < QuantityCount; ++q) {
        m_pctrlUnit[q] = new QComboBox;
        m_pctrlFactor[q] = new QLabel(" ");
        m_pctrlInverse[q] = new QLabel(" ");
        m_pctrlFactor[q]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_pctrlInverse[q]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_pctrlInverse[q]->setMinimumWidth(220);
        grid->addWidget(new QLabel(names[q]), q + 1, 1);
        grid->addWidget(m_pctrlFactor[q], q + 1, 2);
        grid->addWidget(m_pctrlUnit[q], q + 1, 3);
        grid->addWidget(m_pctrlInverse[q], q + 1, 4);
        // textActivated is emitted for the user's choices, not for changes made by code, so
        // filling the boxes in InitDialog does not overwrite the indices halfway.
        connect(m_pctrlUnit[q], &QComboBox::textActivated, this, &UnitsDlg::OnSelChanged);
    }
    // The other columns have no stretch, so spare width goes to the inverse conversions.
    grid->setColumnStretch(4, 2);

    auto *ok = new QPushButton(tr("OK"));
    auto *cancel = new QPushButton(tr("Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    m_pctrlQuestion = new QLabel(tr("Define the project units"));
    auto *layout = new QVBoxLayout;
    layout->addWidget(m_pctrlQuestion);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addSpacing(20);
    layout->addLayout(buttons);
    layout->addStretch(1);
    setLayout(layout);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void UnitsDlg::InitDialog()
{
    // Unit names are symbols: they are not translated.
    const QStringList units[QuantityCount] = {
        {"mm", "cm", "dm", "m", "in", "ft"},
        {"mm²", "cm²", "dm²", "m²", "in²", "ft²"},
        {"m/s", "km/h", "ft/s", "kt (int.)", "mph"},
        {"g", "kg", "oz", "lb"},
        {"N", "lbf"},
        {"N.m", "lbf.in", "lbf.ft"},
    };
    const int index[QuantityCount] = {lengthUnit, areaUnit, speedUnit, massUnit, forceUnit, momentUnit};
    for (int q = 0; q < QuantityCount; ++q) {
        // Emptied first, or a second InitDialog would list each unit twice. The position of a unit
        // in the list is its index, so the lists must keep the order given in the header.
        m_pctrlUnit[q]->clear();
        m_pctrlUnit[q]->addItems(units[q]);
        m_pctrlUnit[q]->setCurrentIndex(index[q]);
        m_pctrlUnit[q]->setEnabled(true);
    }
    m_pctrlUnit[Length]->setFocus();

    // Setting the indices from code has not triggered the slot, so the factors and labels are
    // brought up to date by hand.
    OnSelChanged();

    // The loop above enabled the boxes, so a dialog reused without lengthOnly gets them back.
    // Disabled boxes keep their unit and still take part in OnSelChanged. Starting at Area relies
    // on Length being first in the enum.
    if (lengthOnly)
        for (int q = Area; q < QuantityCount; ++q)
            m_pctrlUnit[q]->setEnabled(false);

    m_pctrlQuestion->setText(question);
}

// The text is ignored, since the indices are read from the boxes. They are stored at once, not on
// OK, so after Cancel they hold the last choices made; a caller that wants the old units must keep
// them.
void UnitsDlg::OnSelChanged(const QString &)
{
    lengthUnit = m_pctrlUnit[Length]->currentIndex();
    areaUnit = m_pctrlUnit[Area]->currentIndex();
    speedUnit = m_pctrlUnit[Speed]->currentIndex();
    massUnit = m_pctrlUnit[Mass]->currentIndex();
    forceUnit = m_pctrlUnit[Force]->currentIndex();
    momentUnit = m_pctrlUnit[Moment]->currentIndex();

    // Takes the six indices and fills in the six factors, which the labels below are built from.
    SetUnits(lengthUnit, areaUnit, speedUnit, massUnit, forceUnit, momentUnit,
             lengthFactor, areaFactor, speedFactor, massFactor, forceFactor, momentFactor);

    QString label[QuantityCount];
    GetLengthUnitLabel(label[Length], lengthUnit);
    GetAreaUnitLabel(label[Area], areaUnit);
    GetSpeedUnitLabel(label[Speed], speedUnit);
    GetMassUnitLabel(label[Mass], massUnit);
    GetForceUnitLabel(label[Force], forceUnit);
    GetMomentUnitLabel(label[Moment], momentUnit);

    const double factor[QuantityCount] = {lengthFactor, areaFactor, speedFactor,
                                          massFactor,   forceFactor, momentFactor};
    // Left of the box, so that the row reads "1 m = 1000.00000 mm".
    const char *siLeft[QuantityCount] = {"     1 m = %1",  "     1 m² = %1", "     1 m/s = %1",
                                         "     1 kg = %1", "     1 N = %1",  "     1 N.m = %1"};
    const QString siRight[QuantityCount] = {"%1 m", QString("%1 m") + QString::fromUtf8("²"),
                                            "%1 m/s", "%1 kg", "%1 N", "%1 N.m"};
    for (int q = 0; q < QuantityCount; ++q) {
        const double f = factor[q];
        m_pctrlFactor[q]->setText(QString(siLeft[q]).arg(f, 15, 'f', 5));
        // With areas in cm² the factor is 10000, so the left label shows 10000.00000 and this one
        // 1/10000 as 0.00010. Both are padded to 15 characters, and five decimals are kept, so a
        // smaller inverse loses digits.
        m_pctrlInverse[q]->setText("1 " + label[q] + " = " + siRight[q].arg(1.0 / f, 15, 'f', 5));
    }
}

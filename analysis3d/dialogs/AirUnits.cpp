/*
 * Shows air data held in SI units in the edit fields, converting on the way out only; nothing is
 * read back. Show fills the viscosity and both labels, then leaves the density to ShowDensity,
 * which does not touch the labels.
 */
#include "analysis3d/dialogs/AirUnits.h"

#include "analysis3d/PolarDefinition.h"
#include "widgets/FloatEdit.h"

#include <QLabel>

namespace AirUnits {

void ShowDensity(int unitType, double density, FloatEdit *densityEdit)
{
    const double shown = density * (unitType == 1 ? 1.0 : PolarDefinition::ImperialDensityFactor);
    // The decimals follow the converted number, because the same air reads far smaller in
    // slugs/ft3 than in kg/m3.
    densityEdit->SetPrecision(PolarDefinition::DensityDecimals(shown));
    densityEdit->SetValue(shown);
}

void Show(int unitType, double density, double viscosity, FloatEdit *densityEdit, QLabel *densityUnit,
          FloatEdit *viscosityEdit, QLabel *viscosityUnit)
{
    if (unitType == 1) {
        viscosityEdit->SetValue(viscosity);
        densityUnit->setText(QStringLiteral("kg/m3"));
        viscosityUnit->setText(QStringLiteral("m²/s"));
    } else {
        viscosityEdit->SetValue(viscosity * PolarDefinition::ImperialViscosityFactor);
        densityUnit->setText(QStringLiteral("slugs/ft3"));
        viscosityUnit->setText(QStringLiteral("ft²/s"));
    }
    ShowDensity(unitType, density, densityEdit);
}

} // namespace AirUnits

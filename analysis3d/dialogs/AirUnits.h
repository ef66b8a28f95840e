#pragma once
// The air-data fields both polar definition dialogs show: density and kinematic viscosity in SI
// (unitType 1) or imperial units (unitType 2).

class FloatEdit;
class QLabel;

namespace AirUnits {

// The density in the chosen units, with the decimals its size asks for.
void ShowDensity(int unitType, double density, FloatEdit *densityEdit);
// Both values and their unit labels in the chosen units.
void Show(int unitType, double density, double viscosity, FloatEdit *densityEdit, QLabel *densityUnit,
          FloatEdit *viscosityEdit, QLabel *viscosityUnit);

} // namespace AirUnits

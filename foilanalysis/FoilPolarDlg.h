#pragma once
// The modal "Foil Polar Definition" dialog: type, Reynolds and Mach numbers, transition
// settings and name of a new polar of the current foil. For fixed-lift polars it can derive
// Re.sqrt(Cl) from a plane's chord, span, mass and the air data.
//
// The caller sets the numeric members, calls InitDialog, runs the dialog and, after acceptance,
// reads Type, Reynolds, Mach, ASpec, NCrit, XTop, XBot and PolarName.

#include <QDialog>
#include <QString>

class FloatEdit;
class ModuleHost;
class QXDirect;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FoilPolarDlg : public QDialog
{
    Q_OBJECT

public:
    // Air data in imperial units per SI unit: ft²/s per m²/s and slug/ft³ per kg/m³, from the
    // exact foot (0.3048 m), pound (0.45359237 kg) and standard gravity (9.80665 m/s²).
    static constexpr double FootInMetres = 0.3048;
    static constexpr double SlugInKg = 0.45359237 * 9.80665 / 0.3048;
    static constexpr double ViscosityToImperial = 1.0 / (FootInMetres * FootInMetres);
    static constexpr double DensityToImperial = FootInMetres * FootInMetres * FootInMetres / SlugInKg;

    explicit FoilPolarDlg(QWidget *parent = nullptr);

    void InitDialog();
    void ReadParams();
    void SetPolarName();
    void SetDensity();

    // The automatic name shown by this dialog, e.g. "T1_Re 0.10_M0.00_N9.0".
    static QString AutoPolarName(int type, double reynolds, double mach, double aSpec, double nCrit);
    // The automatic name the batch analyses give their polars, e.g. "T1_Re0.100_M0.00_N9.0".
    static QString BatchPolarName(int type, double reynolds, double mach, double aSpec, double nCrit);
    // Re.sqrt(Cl) of a rectangular wing whose lift carries the mass at the given air data (SI
    // units); not finite when span, density or viscosity is zero.
    static double PlaneReSqrtCl(double chord, double span, double mass, double density, double viscosity);

    bool AutoName = true;
    int Type = 0;       // 0 fixed speed, 1 fixed lift, 2 fixed Re.Cl, 3 fixed angle of attack
    int UnitSystem = 1; // 1 International, 2 Imperial
    double Reynolds = 100000.0;
    double Viscosity = 1.5e-5; // m²/s
    double Density = 1.225;    // kg/m³
    double Chord = 0.0;        // m
    double Span = 0.0;         // m
    double Mass = 0.0;         // kg
    double Mach = 0.0;
    double ASpec = 0.0;        // degrees
    double XTop = 1.0, XBot = 1.0;
    double NCrit = 9.0;
    QString FoilName;
    QString PolarName;

    // Set by the module before InitDialog: the window gives the units, the module the foil.
    ModuleHost *OwnerFrame = nullptr;
    QXDirect *XDirect = nullptr;

public slots:
    void OnAutoName();
    void OnOK();
    // Why the fields hold values no analysis can use, naming the field; empty when they are usable.
    QString InputProblem() const;
    void OnPolarType();
    void OnNameChanged();
    void EditingFinished();
    void OnUnit();
    void OnEditingFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SetupLayout();
    void ShowReynoldsField();
    double LengthFactor() const;
    double MassFactor() const;

    QRadioButton *m_pctrlAuto1, *m_pctrlAuto2;
    QLineEdit *m_pctrlAnalysisName;
    QRadioButton *m_pctrlType1, *m_pctrlType2, *m_pctrlType3, *m_pctrlType4;
    QLabel *m_pctrlReLabel, *m_pctrlMachLabel;
    FloatEdit *m_pctrlReynolds, *m_pctrlMach;
    FloatEdit *m_pctrlChord, *m_pctrlSpan, *m_pctrlMass;
    QLabel *m_pctrlLengthUnit1, *m_pctrlLengthUnit2, *m_pctrlMassUnit;
    QRadioButton *m_pctrlUnit1, *m_pctrlUnit2;
    FloatEdit *m_pctrlDensity, *m_pctrlViscosity;
    QLabel *m_pctrlDensityUnit, *m_pctrlViscosityUnit;
    FloatEdit *m_pctrlNCrit, *m_pctrlXTopTr, *m_pctrlXBotTr;
    QPushButton *OKButton, *CancelButton;
};

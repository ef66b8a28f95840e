#pragma once
// "Analysis Definition": defines a fixed-speed, fixed-lift or fixed-angle analysis of a wing or
// a plane. The dialog edits one class-wide template polar, which therefore remembers the last
// definition (also after Cancel); the caller copies the accepted template into a new polar.

#include "analysis3d/PolarDefinition.h"
#include "analysis3d/dialogs/MethodButtons.h"
#include "plane/WPolar.h"

#include <QDialog>

class FloatEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class Plane;
class Wing;

class WPolarDlg : public QDialog
{
    Q_OBJECT

public:
    explicit WPolarDlg(QWidget *parent = nullptr);

    void InitDialog(Plane *plane, Wing *wing, WPolar *polar = nullptr);

    static WPolar TemplatePolar;

    // The module's horseshoe-vortex choice, which the automatic name shows; set before InitDialog.
    bool vlm1 = true;
    const OutputSettings *settings = nullptr; // units, set before InitDialog; none: SI
    Plane *pPlane = nullptr;
    Wing *pWing = nullptr;
    bool bAutoName = true;
    int UnitType = 1; // 1 International, 2 Imperial
    double WingLoad = 0.0;

    QLabel *UFOName = nullptr;
    QCheckBox *AutoNameCheck = nullptr;
    QLineEdit *WPolarName = nullptr;
    QList<QRadioButton *> typeButtons;
    QRadioButton *Type1 = nullptr, *Type2 = nullptr, *Type4 = nullptr;
    FloatEdit *QInfEdit = nullptr, *AlphaEdit = nullptr, *BetaEdit = nullptr;
    QCheckBox *PlaneInertia = nullptr;
    FloatEdit *WeightEdit = nullptr, *XCmRefEdit = nullptr, *ZCmRefEdit = nullptr;
    QLabel *WingLoadLabel = nullptr, *TipReLabel = nullptr, *RootReLabel = nullptr, *QInfCl = nullptr;
    QStackedWidget *MethodStack = nullptr;
    MethodButtons methods{false};
    QRadioButton *LLTMethod = nullptr, *VLMMethod = nullptr, *PanelMethod = nullptr, *PlaneMethod = nullptr;
    QRadioButton *UnitSI = nullptr, *UnitImperial = nullptr;
    FloatEdit *DensityEdit = nullptr, *ViscosityEdit = nullptr;
    QLabel *DensityUnit = nullptr, *ViscosityUnit = nullptr;
    QCheckBox *Viscous = nullptr, *TiltedGeom = nullptr, *IgnoreBodyPanels = nullptr, *GroundEffect = nullptr;
    FloatEdit *HeightEdit = nullptr;
    QRadioButton *Area1 = nullptr, *Area2 = nullptr;
    QLabel *SpeedUnit = nullptr, *WeightUnit = nullptr, *LengthUnit1 = nullptr, *LengthUnit2 = nullptr,
           *LengthUnit3 = nullptr;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr;

    void ReadControls();
    void SetDensity();
    void SetWingLoading();
    void SetReynolds();
    void UpdateControlStates();
    void MakeAutoName();

public slots:
    void OnOK();
    void OnAutoName();
    void OnWPolarName();
    void OnPolarType();
    void OnUnit();
    void OnMethod();
    void OnArea();
    void OnPlaneInertia();
    void OnViscous();
    void OnTiltedGeom();
    void OnIgnoreBodyPanels();
    void OnGroundEffect();
    void OnEditingFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SetupLayout();
    bool planeWithBody() const;
    PolarDefinition::Units units() const;
};

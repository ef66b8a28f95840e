#pragma once
// "Stability Polar Definition": the flight attitude, air data, inertia, method and the gain of
// each control of a stability analysis. Like the analysis definition it edits a class-wide
// template that outlives the dialog; each construction makes the template a stability polar.

#include "analysis3d/PolarDefinition.h"
#include "analysis3d/dialogs/MethodButtons.h"
#include "plane/WPolar.h"

#include <QDialog>

class CtrlTableDelegate;
class FloatEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;
class QStandardItemModel;
class QTableView;
class Plane;
class Wing;

class StabPolarDlg : public QDialog
{
    Q_OBJECT

public:
    explicit StabPolarDlg(QWidget *parent = nullptr);

    void InitDialog(Plane *plane, Wing *wing, WPolar *polar = nullptr);

    static WPolar TemplatePolar;

    // The module's horseshoe-vortex choice, which the automatic name shows; set before InitDialog.
    bool vlm1 = true;
    const OutputSettings *settings = nullptr; // units, set before InitDialog; none: SI
    FoilLookup foils; // where the sections find their foils (the flap rows), set before InitDialog
    Plane *pPlane = nullptr;
    Wing *pWingList[4] = {nullptr, nullptr, nullptr, nullptr};
    bool bAutoName = true;
    int UnitType = 1;
    // The rows of the control table, which are also the surfaces each gain moves.
    QList<PolarDefinition::StabControl> Controls;

    QLabel *UFOName = nullptr;
    QCheckBox *AutoNameCheck = nullptr;
    QLineEdit *WPolarName = nullptr;
    FloatEdit *BetaEdit = nullptr, *PhiEdit = nullptr;
    QCheckBox *ViscousCheck = nullptr;
    QRadioButton *UnitSI = nullptr, *UnitImperial = nullptr;
    FloatEdit *DensityEdit = nullptr, *ViscosityEdit = nullptr;
    QLabel *DensityUnit = nullptr, *ViscosityUnit = nullptr;
    QRadioButton *Area1 = nullptr, *Area2 = nullptr;
    QCheckBox *AutoInertia = nullptr;
    FloatEdit *MassEdit = nullptr, *CoGxEdit = nullptr, *CoGzEdit = nullptr;
    FloatEdit *IxxEdit = nullptr, *IyyEdit = nullptr, *IzzEdit = nullptr, *IxzEdit = nullptr;
    QLabel *MassUnit = nullptr, *LengthUnit1 = nullptr, *LengthUnit2 = nullptr;
    QLabel *InertiaUnit[4] = {};
    QStackedWidget *MethodStack = nullptr;
    // VLM (thin surfaces) or 3D Panels (thick): on the wing page for a wing, on the plane page
    // for a plane, whose surfaces are one or the other.
    MethodButtons methods{true};
    QRadioButton *VLMMethod = nullptr, *PanelMethod = nullptr, *PlaneMethod = nullptr;
    QCheckBox *IgnoreBodyPanels = nullptr;
    QTableView *pCtrlTable = nullptr;
    QStandardItemModel *pCtrlModel = nullptr;
    CtrlTableDelegate *pCtrlDelegate = nullptr;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr;

    void FillControlTable();
    void ReadControlTable();
    void CheckViscous();
    void ReadControls();
    void SetDensity();
    void MakeAutoName();

public slots:
    void OnOK();
    void OnAutoName();
    void OnWPolarName();
    void OnArea();
    void OnEditingFinished();
    void OnViscous();
    void OnIgnoreBodyPanels();
    void OnUnit();
    void OnCellChanged();
    void OnMethod();
    void OnAutoInertia();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *wingMethodLayout = nullptr, *planeMethodLayout = nullptr;
    void SetupLayout();
    void FillInertiaEdits();
    int tiltRows() const;
    PolarDefinition::Units units() const;
    int m_Precision[6] = {2, 0, 3, 3, 3, 3};
};

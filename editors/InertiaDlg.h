#pragma once
// "Inertia Properties": the volume mass and point masses of a wing, a body or a plane, with the
// volume-only results and the totals, and the export of the mass model as an AVL mass file.
// The dialog edits a working copy; the object receives the masses only on OK, and a plane's
// component buttons open a nested dialog on one part.

#include "plane/MassModel.h"

#include <QDialog>

class Body;
class FloatEdit;
class FloatEditDelegate;
class Plane;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class Wing;

class InertiaDlg : public QDialog
{
    Q_OBJECT

public:
    explicit InertiaDlg(QWidget *parent = nullptr);

    // Display units: factors from SI and the unit indices of the labels (length 0 mm .. 5 ft,
    // mass 0 g .. 3 lb). Shared by every dialog; the main window sets them.
    static void SetUnits(int lengthUnit, double lengthFactor, int massUnit, double massFactor);
    // Where the export starts and remembers its folder.
    static QString lastDirectory;
    // Asks for the mass file's name; the file dialog unless replaced.
    static MassFileAsker askSaveFile;

    void InitDialog();
    // The foils and panel-size rule a wing's or plane's volume is built with (none: no foils).
    void SetSurfaceBuild(const FoilLookup &foils, double minPanelSize);

    const PointMassList &PointMasses() const { return m_PointMasses; }
    double VolumeMass() const { return m_VolumeMass; }
    const MassResults &Results() const { return m_Results; }

    // Exactly one is set before InitDialog.
    Wing *m_pWing = nullptr;
    Body *m_pBody = nullptr;
    Plane *m_pPlane = nullptr;
    bool m_bChanged = false;

public slots:
    void OnOK();
    void OnBodyInertia();
    void OnWingInertia();
    void OnWing2Inertia();
    void OnStabInertia();
    void OnFinInertia();
    void OnCellChanged(QWidget *editor = nullptr);
    void OnExportToAVL();
    void OnInsertMassRow();
    void OnDeleteMassRow();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    friend class TestInertiaDlg;

    void BuildLayout();
    void FillMassModel();
    void ReadData();
    void ComputeInertia();
    MassObject Object() const { return MassObject{m_pWing, m_pBody, m_pPlane, m_Foils, m_MinPanelSize}; }
    // A nested dialog on one part of the plane.
    void EditComponent(Wing *wing, Body *body);

    static int s_LengthUnit, s_MassUnit;
    static double s_LengthFactor, s_MassFactor;

    FoilLookup m_Foils;
    double m_MinPanelSize = Wing::DefaultMinPanelSize;
    double m_VolumeMass = 0.0;
    PointMassList m_PointMasses;
    MassResults m_Results;
    int m_Precision[5] = {3, 3, 3, 3, -1};

    QStackedWidget *m_pStack = nullptr;
    QLabel *m_pObjectMassLabel = nullptr;
    FloatEdit *m_pVolumeMass = nullptr;
    FloatEdit *m_pVolumeCoG[3] = {};
    FloatEdit *m_pVolumeInertia[4] = {};
    FloatEdit *m_pTotalMass = nullptr;
    FloatEdit *m_pTotalCoG[3] = {};
    FloatEdit *m_pTotalInertia[4] = {};
    QList<QLabel *> m_MassUnitLabels, m_LengthUnitLabels, m_InertiaUnitLabels;
    QPushButton *m_pWingButton = nullptr, *m_pWing2Button = nullptr, *m_pStabButton = nullptr;
    QPushButton *m_pFinButton = nullptr, *m_pBodyButton = nullptr;
    QPushButton *m_pExportButton = nullptr, *m_pOKButton = nullptr, *m_pCancelButton = nullptr;
    QTableView *m_pMassTable = nullptr;
    QStandardItemModel *m_pMassModel = nullptr;
    FloatEditDelegate *m_pDelegate = nullptr;
    QMenu *m_pContextMenu = nullptr;
    QAction *m_pInsertMassRow = nullptr, *m_pDeleteMassRow = nullptr;
};

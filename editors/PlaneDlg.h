#pragma once
// Assembles a plane from its main wing, optional second wing, elevator, fin and body: places
// and tilts, name and description, with area, span, tail volume and panel figures that follow
// each edit. Edits the caller's plane in place; OK checks the two panel limits.

#include "plane/Wing.h"

#include <QDialog>
#include <QList>

#include <functional>

class Body;
class FloatEdit;
class Foil;
class GL3dWingDlg;
class ModuleHost;
class Plane;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class PlaneDlg : public QDialog
{
    Q_OBJECT

public:
    // Limits of OnOK, both inclusive.
    static constexpr int MaxVLMPanels = 5000;
    static constexpr int MaxWingPanels = 60;

    explicit PlaneDlg(QWidget *parent = nullptr);
    void Prepare();

    // 3-D panels of the whole plane as the panel analysis meshes it.
    static int TotalPanelCount(Plane &plane, double minPanelSize = Wing::DefaultMinPanelSize);
    // VLM panels the limit counts: main wing, elevator, fin (the second wing is left out).
    static int VLMLimitCount(Plane &plane, double minPanelSize = Wing::DefaultMinPanelSize);
    // The panels of the plane's thin-surface mesh without its body, every wing included: the
    // least any analysis of it meshes.
    static int ThinPanelCount(Plane &plane, double minPanelSize = Wing::DefaultMinPanelSize);
    // Wing panels the limit counts: segments longer than the minimum panel size.
    static int WingPanelCount(Plane &plane, double minPanelSize = Wing::DefaultMinPanelSize);
    // Chordwise panels of a wing's last segment; 0 for a wing without one.
    static int TipPanelCount(const Wing &wing);

    // The module's panel-size rule ("MinPanelSize"), m: the counts and surfaces follow it.
    double minPanelSize = Wing::DefaultMinPanelSize;
    Plane *m_pPlane = nullptr;
    bool m_bChanged = false;
    bool m_bDescriptionChanged = false;
    bool m_bAcceptName = true;

    // This editor's context; the owning module sets them before Prepare.
    ModuleHost *host = nullptr;
    GL3dWingDlg *wingDlg = nullptr;
    const QList<Wing *> *wingList = nullptr;
    const QList<Body *> *bodyList = nullptr;
    const QList<Foil *> *foils = nullptr;
    // Takes ownership of an exported wing: names it and stores it, or deletes it.
    std::function<void(Wing *)> insertWing;
    // Runs the body editor on a body; true when accepted.
    std::function<bool(Body *)> editBody;
    // Repaints the owner's views after a project change made from here.
    std::function<void()> refresh;

public slots:
    void OnOK();
    void OnFin();
    void OnStab();
    void OnBodyCheck();
    void OnDefineWing();
    void OnDefineFin();
    void OnDefineStab();
    void OnChanged();
    void OnDescriptionChanged();
    void OnImportWing();
    void OnPlaneName();
    void OnSymFin();
    void OnDoubleFin();
    void OnExportWing();
    void OnBiplane();
    void OnDefineWing2();
    void OnImportWing2();
    void OnExportWing2();
    void OnEditBody();
    void OnInertia();
    void OnSelChangeBodyList(int index = 0);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void BuildLayout();
    void FillBodyCombo();
    void ReadControls();
    void SetResults();
    void UpdatePlaneGeometry();
    void DefineWing(int index);
    void ImportWing(int index);
    void ExportWing(int index);
    Body *FindBody(const QString &name) const;
    void CreateWingSurfaces(int index);

    Wing m_BackupWing;

    QLineEdit *m_pctrlPlaneName = nullptr;
    QTextEdit *m_pctrlPlaneDescription = nullptr;
    QPushButton *m_pctrlInertia = nullptr;
    QPushButton *m_pctrlDefineWing[4] = {};
    QPushButton *m_pctrlImportWing[2] = {};
    QPushButton *m_pctrlExportWing[2] = {};
    FloatEdit *m_pctrlX[4] = {};
    FloatEdit *m_pctrlZ[4] = {};
    FloatEdit *m_pctrlTilt[4] = {};
    FloatEdit *m_pctrlFinY = nullptr;
    QCheckBox *m_pctrlBiplane = nullptr, *m_pctrlStab = nullptr, *m_pctrlFin = nullptr;
    QCheckBox *m_pctrlSymFin = nullptr, *m_pctrlDoubleFin = nullptr, *m_pctrlBody = nullptr;
    QComboBox *m_pctrlBodyList = nullptr;
    QPushButton *m_pctrlEditBody = nullptr;
    FloatEdit *m_pctrlXBody = nullptr, *m_pctrlZBody = nullptr;
    QLabel *m_pctrlWingArea = nullptr, *m_pctrlWingSpan = nullptr, *m_pctrlStabArea = nullptr;
    QLabel *m_pctrlLeverArm = nullptr, *m_pctrlFinArea = nullptr, *m_pctrlTailVolume = nullptr;
    QLabel *m_pctrlPanels = nullptr;
    QList<QLabel *> m_LengthLabels, m_AreaLabels;
    QPushButton *m_pctrlOK = nullptr, *m_pctrlCancel = nullptr;

    friend class PlaneDlgTest;
};

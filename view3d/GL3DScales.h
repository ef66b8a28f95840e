#pragma once
// The panel of the "3D Scales" dock: the Cp colour range, the lift, drag and velocity scales of
// the 3-D result lines and the streamline settings. The range and the scales belong to the
// wing and plane module, which lends them through a ScaleTarget; the streamline settings are
// the panel's own.

#include "view3d/gl/FlowLists.h"

#include <QWidget>

#include <functional>

class ModuleHost;
class QVentrix;
class QSettings;
class QCheckBox;
class QRadioButton;
class QSlider;
class QLabel;
class QPushButton;
class FloatEdit;

class GL3DScales : public QWidget
{
    Q_OBJECT
public:
    explicit GL3DScales(QWidget *parent = nullptr);

    // What the panel edits, and what it marks stale.
    enum Change : unsigned { CpRange = 1, Legend = 2, Lift = 4, PanelForce = 8, Drag = 16, Downwash = 32,
                             Stream = 64 };
    struct ScaleTarget
    {
        bool *autoCpScale = nullptr;
        double *legendMin = nullptr, *legendMax = nullptr;
        double *liftScale = nullptr, *dragScale = nullptr, *velocityScale = nullptr;
        std::function<void(unsigned changes)> changed; // sets the flags and repaints
    };
    void SetTarget(const ScaleTarget &target) { m_Target = target; }

    QVentrix *ventrix = nullptr;
    QWidget *mainFrame = nullptr;
    ModuleHost *host = nullptr; // units and the dock

    StreamlineParams stream;

    void InitDialog();
    void ReadStreamlineParams();
    bool LoadSettings(QSettings &settings);
    bool SaveSettings(QSettings &settings);

    // The widgets, for the module's tests.
    QCheckBox *autoCheck = nullptr;
    FloatEdit *minEdit = nullptr, *maxEdit = nullptr;
    QSlider *liftSlider = nullptr, *dragSlider = nullptr, *velocitySlider = nullptr;
    FloatEdit *nxEdit = nullptr, *deltaLEdit = nullptr, *xFactorEdit = nullptr, *xOffsetEdit = nullptr,
              *zOffsetEdit = nullptr;
    QRadioButton *leButton = nullptr, *teButton = nullptr, *lineButton = nullptr;
    QPushButton *applyButton = nullptr;

public slots:
    void OnCpScale();
    void OnLiftScale(int position);
    void OnDragScale(int position);
    void OnVelocityScale(int position);
    void OnApply();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void SetupLayout();
    void notify(unsigned changes);
    double lengthFactor() const;

    ScaleTarget m_Target;
    QLabel *m_UnitLabels[3] = {};
};

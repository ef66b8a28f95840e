#pragma once
// "OpenGL Light Options": the one light, the front material and the GL options shared by every
// 3-D view. The values are class-wide; every slider move applies them at once and repaints the
// view that opened the dialog.

#include <QDialog>

class QCheckBox;
class QSettings;
class QSlider;
class ThreeDWidget;

struct GLLightValues
{
    float Red = 1.f, Green = 1.f, Blue = 1.f;
    float Ambient = 0.18f, Diffuse = 0.83f, Specular = 0.05f;
    float MatAmbient = -0.51f, MatDiffuse = -0.43f, MatSpecular = -0.08f, MatEmission = -0.06f;
    int MatShininess = 0;
    float XLight = 0.f, YLight = 0.f, ZLight = 0.f;
    bool CullFaces = false, Smooth = true, Shade = true, LocalView = true, DepthTest = true;
    bool ColorMaterial = true, Light = true;

    // The values of "Reset Defaults"; the light sits at the reference size times a direction.
    static GLLightValues resetDefaults(double referenceSize = 5.0);
};

class GLLightDlg : public QDialog
{
    Q_OBJECT
public:
    explicit GLLightDlg(QWidget *parent = nullptr);

    static GLLightValues s_Values;

    ThreeDWidget *pGLWidget = nullptr;

    void SetDefaults();
    void SetControls();
    void EnableControls();
    void ReadParams();
    void Apply();

    // Group "GLLight"; a key that is missing or not a finite number reads as its stored default.
    static void LoadSettings(QSettings &settings);
    static void SaveSettings(QSettings &settings);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void OnSlider(int);
    void OnChanged();
    void OnLight();
    void OnDefaults();

private:
    void SetupLayout();
    void repaintView();

    double m_RefSize = 5.0;

    QSlider *m_pDiffuse, *m_pAmbient, *m_pSpecular;
    QSlider *m_pRed, *m_pGreen, *m_pBlue;
    QSlider *m_pXLight, *m_pYLight, *m_pZLight;
    QSlider *m_pMatDiffuse, *m_pMatAmbient, *m_pMatSpecular, *m_pMatEmission, *m_pMatShininess;
    QCheckBox *m_pColorMaterial, *m_pCullFaces, *m_pSmooth, *m_pDepthTest, *m_pShade, *m_pLocalView;
    QCheckBox *m_pLight;
};

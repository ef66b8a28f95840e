/*
 * Keeps one class-wide set of light, material and GL option values and edits it through sliders
 * and check boxes. Data runs both ways: SetControls copies the values to the widgets, and
 * ReadParams copies the widgets back. A user's change goes through Apply, which reads the widgets
 * and asks the attached view to repaint. Widgets are filled when the dialog is shown, not when it
 * is built, so showEvent must fill them before anything reads them. Loading and saving work on the
 * shared values alone and need no dialog.
 */
#include "view3d/GLLightDlg.h"

#include "view3d/ThreeDWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

// Filled at program start with the default reference size of 5, so the values can be used before a
// dialog exists. The light then stands at about (2.8, 0.1, 25).
GLLightValues GLLightDlg::s_Values = GLLightValues::resetDefaults();

// Only the light position is computed here, since it scales with the reference size. The other
// fields keep the initializers of the struct, so changing a default colour or material there also
// changes what a reset gives.
GLLightValues GLLightValues::resetDefaults(double referenceSize)
{
    GLLightValues v;
    v.XLight = float(referenceSize * double(0.56f));
    v.YLight = float(referenceSize * double(0.02f));
    v.ZLight = float(referenceSize * double(5.f));
    return v;
}

namespace {

// Slider positions truncate toward zero; the slider clamps what lies outside its range.
int toPosition(float value, double scale, double offset = 0.0)
{
    // The offset is added before scaling, so it is in units of the value and not in slider steps.
    // With scale 10 and offset 5, a value of 2.5 gives (2.5 + 5) * 10 = 75.
    const double p = (double(value) + offset) * scale;
    // Converting NaN or infinity to int is undefined, so such values go to position 0.
    if (!std::isfinite(p)) return 0;
    // The bound of one million keeps the conversion to int within range. It is far wider than the
    // sliders here, whose own limits do the real clamping.
    return int(std::trunc(std::max(-1.0e6, std::min(1.0e6, p))));
}

// The range is set before the caller connects valueChanged, so building a slider cannot trigger an
// Apply while other widgets are still missing.
QSlider *makeSlider(QWidget *parent, const char *name, int min, int max, int tick)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setTickInterval(tick);
    s->setTickPosition(QSlider::TicksBelow);
    return s;
}

// The key is looked up in the group the caller has opened. A missing key yields the fallback
// through value(), while text that does not parse, or a NaN or infinity, is caught by the test
// below.
float readFloat(QSettings &settings, const char *key, float fallback)
{
    bool ok = false;
    const double v = settings.value(key, double(fallback)).toDouble(&ok);
    return ok && std::isfinite(v) ? float(v) : fallback;
}

// Same scheme as readFloat: toInt reports through ok whether the stored value could be converted,
// and a failure gives the fallback.
int readInt(QSettings &settings, const char *key, int fallback)
{
    bool ok = false;
    const int v = settings.value(key, fallback).toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

// Building the dialog resets the shared values through SetDefaults. Settings loaded earlier are
// overwritten by this, so LoadSettings has to come after construction for its values to last.
GLLightDlg::GLLightDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("OpenGL Light Options"));
    setModal(false);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    SetDefaults();
    SetupLayout();
}

// Creates the widgets that the other methods use without null checks, so it must run before any of
// them except SetDefaults, LoadSettings and SaveSettings. Parents and layouts take ownership, so
// nothing is deleted by hand.
void GLLightDlg::SetupLayout()
{
    // Labels and sliders are paired by index, so both lists must have the same length and order.
    // All sliders share one slot because Apply reads the full set of controls anyway.
    auto addRows = [this](QGroupBox *box, const QStringList &labels, const QList<QSlider *> &sliders) {
        auto *grid = new QGridLayout(box);
        for (int i = 0; i < sliders.size(); ++i) {
            auto *label = new QLabel(labels[i], box);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(label, i, 0);
            grid->addWidget(sliders[i], i, 1);
            connect(sliders[i], &QSlider::valueChanged, this, &GLLightDlg::OnSlider);
        }
    };

    auto *intensity = new QGroupBox(tr("Light Intensity"), this);
    m_pDiffuse = makeSlider(intensity, "Diffuse", 0, 100, 10);
    m_pAmbient = makeSlider(intensity, "Ambient", 0, 100, 10);
    m_pSpecular = makeSlider(intensity, "Specular", 0, 100, 10);
    addRows(intensity, {tr("Diffuse"), tr("Ambient"), tr("Specular")},
            {m_pDiffuse, m_pAmbient, m_pSpecular});

    auto *color = new QGroupBox(tr("Light Color"), this);
    m_pRed = makeSlider(color, "Red", 0, 100, 10);
    m_pGreen = makeSlider(color, "Green", 0, 100, 10);
    m_pBlue = makeSlider(color, "Blue", 0, 100, 10);
    addRows(color, {tr("Red"), tr("Green"), tr("Blue")}, {m_pRed, m_pGreen, m_pBlue});

    auto *position = new QGroupBox(tr("Light Position"), this);
    // These ranges belong with the conversions in SetControls and ReadParams. For x and y,
    // positions 0 to 100 stand for -5 to 5 with 50 as zero; for z they stand for 0 to 10. A new
    // range needs both conversions changed too.
    m_pXLight = makeSlider(position, "XLight", 0, 100, 10);
    m_pYLight = makeSlider(position, "YLight", 0, 100, 10);
    m_pZLight = makeSlider(position, "ZLight", 0, 100, 10);
    addRows(position, {tr("x"), tr("y"), tr("z")}, {m_pXLight, m_pYLight, m_pZLight});

    auto *material = new QGroupBox(tr("Material"), this);
    // Material sliders go below zero: -100 to 100 stands for -1 to 1, so a stored -0.51 has a
    // place on the scale.
    m_pMatDiffuse = makeSlider(material, "MatDiffuse", -100, 100, 20);
    m_pMatAmbient = makeSlider(material, "MatAmbient", -100, 100, 20);
    m_pMatSpecular = makeSlider(material, "MatSpecular", -100, 100, 20);
    m_pMatEmission = makeSlider(material, "MatEmission", -100, 100, 20);
    // Shininess is a whole number used without scaling; 0 to 128 is the range OpenGL accepts for
    // it.
    m_pMatShininess = makeSlider(material, "MatShininess", 0, 128, 16);
    addRows(material, {tr("Diffuse"), tr("Ambient"), tr("Specular"), tr("Emissions"), tr("Shininess")},
            {m_pMatDiffuse, m_pMatAmbient, m_pMatSpecular, m_pMatEmission, m_pMatShininess});

    auto *options = new QGroupBox(tr("Options"), this);
    auto *optionGrid = new QGridLayout(options);
    m_pColorMaterial = new QCheckBox(tr("Color Material"), options);
    m_pCullFaces = new QCheckBox(tr("Cull Faces"), options);
    m_pSmooth = new QCheckBox(tr("Smooth Quads"), options);
    m_pDepthTest = new QCheckBox(tr("Depth Test"), options);
    m_pShade = new QCheckBox(tr("Smooth Shading"), options);
    m_pLocalView = new QCheckBox(tr("Local View"), options);
    const QList<QCheckBox *> boxes = {m_pColorMaterial, m_pCullFaces, m_pSmooth,
                                      m_pDepthTest,     m_pShade,     m_pLocalView};
    for (int i = 0; i < boxes.size(); ++i) {
        // Fills two columns row by row: box 3 lands in row 1, column 1.
        optionGrid->addWidget(boxes[i], i / 2, i % 2);
        // clicked is emitted for user action but not for setChecked, so SetControls can set the
        // boxes without starting an Apply.
        connect(boxes[i], &QCheckBox::clicked, this, &GLLightDlg::OnChanged);
    }

    m_pLight = new QCheckBox(tr("Light"), this);
    connect(m_pLight, &QCheckBox::clicked, this, &GLLightDlg::OnLight);
    auto *defaults = new QPushButton(tr("Reset Defaults"), this);
    auto *close = new QPushButton(tr("Close"), this);
    connect(defaults, &QPushButton::clicked, this, &GLLightDlg::OnDefaults);
    // accept hides the dialog and undoes nothing, as changes have already been applied while it
    // was open.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *left = new QVBoxLayout;
    left->addWidget(intensity);
    left->addWidget(color);
    left->addWidget(position);
    auto *right = new QVBoxLayout;
    right->addWidget(material);
    right->addWidget(options);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pLight);
    buttons->addStretch(1);
    buttons->addWidget(defaults);
    buttons->addWidget(close);
    auto *main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addLayout(buttons);
}

// Changes the values only. Callers that want the widgets or the view to follow must call
// SetControls and repaintView themselves, as OnDefaults does.
void GLLightDlg::SetDefaults()
{
    s_Values = GLLightValues::resetDefaults(m_RefSize);
}

void GLLightDlg::SetControls()
{
    // This is a reference to the shared values, not a copy, so anything that ran ReadParams during
    // this method would change what is still to be copied.
    const GLLightValues &v = s_Values;
    const QList<QSlider *> all = findChildren<QSlider *>();
    // Without blocking, the first setValue that moved a slider would call Apply, and ReadParams
    // would overwrite the values not yet shown with the old positions of their sliders.
    for (QSlider *s : all) s->blockSignals(true);
    m_pDiffuse->setValue(toPosition(v.Diffuse, 100));
    m_pAmbient->setValue(toPosition(v.Ambient, 100));
    m_pSpecular->setValue(toPosition(v.Specular, 100));
    m_pRed->setValue(toPosition(v.Red, 100));
    m_pGreen->setValue(toPosition(v.Green, 100));
    m_pBlue->setValue(toPosition(v.Blue, 100));
    m_pXLight->setValue(toPosition(v.XLight, 10, 5));
    m_pYLight->setValue(toPosition(v.YLight, 10, 5));
    // No offset here, as z starts at zero. The default of 25 asks for position 250 and the slider
    // stops at 100, which ReadParams would turn into 10.
    m_pZLight->setValue(toPosition(v.ZLight, 10));
    m_pMatDiffuse->setValue(toPosition(v.MatDiffuse, 100));
    m_pMatAmbient->setValue(toPosition(v.MatAmbient, 100));
    m_pMatSpecular->setValue(toPosition(v.MatSpecular, 100));
    m_pMatEmission->setValue(toPosition(v.MatEmission, 100));
    m_pMatShininess->setValue(v.MatShininess);
    for (QSlider *s : all) s->blockSignals(false);
    m_pColorMaterial->setChecked(v.ColorMaterial);
    m_pCullFaces->setChecked(v.CullFaces);
    m_pSmooth->setChecked(v.Smooth);
    m_pDepthTest->setChecked(v.DepthTest);
    m_pShade->setChecked(v.Shade);
    m_pLocalView->setChecked(v.LocalView);
    m_pLight->setChecked(v.Light);
}

// Follows the stored Light value, not the check box, so that value must be up to date first. The
// Light box itself is left out, otherwise switching the light off would leave no way to switch it
// on again.
void GLLightDlg::EnableControls()
{
    const bool on = s_Values.Light;
    for (QSlider *s : findChildren<QSlider *>()) s->setEnabled(on);
    for (QCheckBox *b : {m_pColorMaterial, m_pCullFaces, m_pSmooth, m_pDepthTest, m_pShade, m_pLocalView})
        b->setEnabled(on);
}

// Inverse of SetControls, with results limited to the slider steps: 0.01 for intensities, colours
// and materials, 0.1 for positions. Light is not read here; OnLight stores it.
void GLLightDlg::ReadParams()
{
    GLLightValues &v = s_Values;
    v.Diffuse = float(m_pDiffuse->value() / 100.0);
    v.Ambient = float(m_pAmbient->value() / 100.0);
    v.Specular = float(m_pSpecular->value() / 100.0);
    v.Red = float(m_pRed->value() / 100.0);
    v.Green = float(m_pGreen->value() / 100.0);
    v.Blue = float(m_pBlue->value() / 100.0);
    // Removes the shift of 50 steps before scaling: position 75 gives (75 - 50) / 10 = 2.5.
    v.XLight = float((m_pXLight->value() - 50) / 10.0);
    v.YLight = float((m_pYLight->value() - 50) / 10.0);
    v.ZLight = float(m_pZLight->value() / 10.0);
    v.MatDiffuse = float(m_pMatDiffuse->value() / 100.0);
    v.MatAmbient = float(m_pMatAmbient->value() / 100.0);
    v.MatSpecular = float(m_pMatSpecular->value() / 100.0);
    v.MatEmission = float(m_pMatEmission->value() / 100.0);
    v.MatShininess = m_pMatShininess->value();
    v.ColorMaterial = m_pColorMaterial->isChecked();
    v.CullFaces = m_pCullFaces->isChecked();
    v.Smooth = m_pSmooth->isChecked();
    v.DepthTest = m_pDepthTest->isChecked();
    v.Shade = m_pShade->isChecked();
    v.LocalView = m_pLocalView->isChecked();
}

void GLLightDlg::repaintView()
{
    if (pGLWidget) pGLWidget->update();
}

void GLLightDlg::Apply()
{
    ReadParams();
    repaintView();
}

// Controls are filled before Apply reads them; the other way round, stale widget positions would
// replace the shared values. Because Apply runs here, showing the dialog already rounds the values
// to slider steps.
void GLLightDlg::showEvent(QShowEvent *event)
{
    SetControls();
    EnableControls();
    Apply();
    QDialog::showEvent(event);
}

void GLLightDlg::OnSlider(int) { Apply(); }
void GLLightDlg::OnChanged() { Apply(); }

void GLLightDlg::OnLight()
{
    // Stored first because EnableControls looks at this value and the ReadParams inside Apply does
    // not fetch it.
    s_Values.Light = m_pLight->isChecked();
    EnableControls();
    Apply();
}

// Repaints without going through Apply, so the exact defaults stay in force instead of being read
// back in rounded and clamped form from the sliders.
void GLLightDlg::OnDefaults()
{
    SetDefaults();
    SetControls();
    EnableControls();
    repaintView();
}

// Writes the shared values only. Widgets pick them up at the next showEvent, and no repaint is
// requested.
void GLLightDlg::LoadSettings(QSettings &settings)
{
    // The defaults for missing keys are not those of "Reset Defaults".
    GLLightValues &v = s_Values;
    settings.beginGroup("GLLight");
    v.Ambient = readFloat(settings, "Ambient", 0.18f);
    v.Diffuse = readFloat(settings, "Diffuse", 0.26f);
    v.Specular = readFloat(settings, "Specular", 0.05f);
    v.MatAmbient = readFloat(settings, "MatAmbient", -0.51f);
    v.MatDiffuse = readFloat(settings, "MatDiffuse", -0.43f);
    v.MatSpecular = readFloat(settings, "MatSpecular", -0.08f);
    v.MatEmission = readFloat(settings, "MatEmission", -0.04f);
    v.MatShininess = readInt(settings, "MatShininess", 0);
    v.XLight = readFloat(settings, "XLight", 0.56f);
    v.YLight = readFloat(settings, "YLight", 0.02f);
    v.ZLight = readFloat(settings, "ZLight", 0.68f);
    // The colour keys, and bLight below, differ from the field names. They must match those in
    // SaveSettings or the stored values would be ignored.
    v.Red = readFloat(settings, "RedLight", 1.f);
    v.Green = readFloat(settings, "GreenLight", 1.f);
    v.Blue = readFloat(settings, "BlueLight", 1.f);
    v.CullFaces = settings.value("CullFaces", false).toBool();
    v.Smooth = settings.value("Smooth", true).toBool();
    v.Shade = settings.value("Shade", true).toBool();
    v.LocalView = settings.value("LocalView", true).toBool();
    v.DepthTest = settings.value("DepthTest", true).toBool();
    v.ColorMaterial = settings.value("ColorMaterial", true).toBool();
    v.Light = settings.value("bLight", true).toBool();
    settings.endGroup();
}

// Writes the same keys LoadSettings reads, so a new field has to be added to both. The group must
// be closed at the end, or later keys of the same QSettings object would land inside it.
void GLLightDlg::SaveSettings(QSettings &settings)
{
    const GLLightValues &v = s_Values;
    settings.beginGroup("GLLight");
    settings.setValue("Ambient", double(v.Ambient));
    settings.setValue("Diffuse", double(v.Diffuse));
    settings.setValue("Specular", double(v.Specular));
    settings.setValue("MatAmbient", double(v.MatAmbient));
    settings.setValue("MatDiffuse", double(v.MatDiffuse));
    settings.setValue("MatSpecular", double(v.MatSpecular));
    settings.setValue("MatEmission", double(v.MatEmission));
    settings.setValue("MatShininess", v.MatShininess);
    settings.setValue("XLight", double(v.XLight));
    settings.setValue("YLight", double(v.YLight));
    settings.setValue("ZLight", double(v.ZLight));
    settings.setValue("RedLight", double(v.Red));
    settings.setValue("GreenLight", double(v.Green));
    settings.setValue("BlueLight", double(v.Blue));
    settings.setValue("CullFaces", v.CullFaces);
    settings.setValue("Smooth", v.Smooth);
    settings.setValue("Shade", v.Shade);
    settings.setValue("LocalView", v.LocalView);
    settings.setValue("DepthTest", v.DepthTest);
    settings.setValue("ColorMaterial", v.ColorMaterial);
    settings.setValue("bLight", v.Light);
    settings.endGroup();
}

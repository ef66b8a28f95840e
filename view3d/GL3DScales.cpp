/*
 * Edits the 3-D view's display scales and the streamline parameters. The scales belong to someone
 * else and are reached through the pointers in m_Target; the streamline values live in stream.
 * Slider and Cp edits are written through at once, streamline edits only on Apply, and each write
 * ends in notify with flags naming what has to be redrawn. InitDialog carries the values the other
 * way, from storage to the widgets, whenever the panel is shown and after Apply.
 */
#include "view3d/GL3DScales.h"

#include "core/Units.h"
#include "view3d/gl/ViewControls.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModuleHost.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

GL3DScales::GL3DScales(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(tr("3D Scales Settings"));
    // Creates the widgets, so it must run before the connections below. Those signals report user
    // actions, which lets InitDialog fill the widgets without triggering a write back.
    SetupLayout();
    connect(autoCheck, &QCheckBox::clicked, this, &GL3DScales::OnCpScale);
    connect(minEdit, &QLineEdit::editingFinished, this, &GL3DScales::OnCpScale);
    connect(maxEdit, &QLineEdit::editingFinished, this, &GL3DScales::OnCpScale);
    connect(liftSlider, &QSlider::sliderMoved, this, &GL3DScales::OnLiftScale);
    connect(dragSlider, &QSlider::sliderMoved, this, &GL3DScales::OnDragScale);
    connect(velocitySlider, &QSlider::sliderMoved, this, &GL3DScales::OnVelocityScale);
    connect(applyButton, &QPushButton::clicked, this, &GL3DScales::OnApply);
}

// Widgets are created without a parent here; installing each layout on its group box, and finally
// on the panel, gives them their owner.
void GL3DScales::SetupLayout()
{
    auto rightLabel = [](const QString &text) {
        auto *l = new QLabel(text);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto makeSlider = [](const char *name) {
        auto *s = new QSlider(Qt::Horizontal);
        s->setObjectName(name);
        s->setRange(0, 100);
        // A neutral position until InitDialog sets the one that matches the stored scale.
        s->setSliderPosition(50);
        s->setTickInterval(5);
        s->setTickPosition(QSlider::TicksBelow);
        return s;
    };
    auto edit = [](int decimals, const char *name) {
        auto *e = new FloatEdit(0.0, decimals);
        e->setObjectName(name);
        return e;
    };

    liftSlider = makeSlider("liftSlider");
    dragSlider = makeSlider("dragSlider");
    velocitySlider = makeSlider("velocitySlider");
    auto *vectorGrid = new QGridLayout;
    const QString names[3] = {tr("Lift "), tr("Drag "), tr("Velocity ")};
    QSlider *sliders[3] = {liftSlider, dragSlider, velocitySlider};
    for (int i = 0; i < 3; ++i) {
        vectorGrid->addWidget(rightLabel(names[i]), i, 0);
        vectorGrid->addWidget(sliders[i], i, 1);
    }
    auto *vectorGroup = new QGroupBox(tr("Vector Scales"));
    vectorGroup->setLayout(vectorGrid);

    autoCheck = new QCheckBox(tr("Auto Scales"));
    autoCheck->setObjectName("autoCheck");
    minEdit = edit(2, "minEdit");
    maxEdit = edit(2, "maxEdit");
    auto *cpGrid = new QGridLayout;
    cpGrid->addWidget(autoCheck, 1, 2);
    cpGrid->addWidget(rightLabel(tr("Min")), 2, 1);
    cpGrid->addWidget(minEdit, 2, 2);
    cpGrid->addWidget(rightLabel(tr("Max")), 3, 1);
    cpGrid->addWidget(maxEdit, 3, 2);
    auto *cpGroup = new QGroupBox(tr("Cp Scale"));
    cpGroup->setLayout(cpGrid);

    nxEdit = edit(0, "nxEdit");
    deltaLEdit = edit(2, "deltaLEdit");
    xFactorEdit = edit(2, "xFactorEdit");
    xOffsetEdit = edit(3, "xOffsetEdit");
    zOffsetEdit = edit(3, "zOffsetEdit");
    // Metres agree with the factor 1 that lengthFactor returns without a host; InitDialog replaces
    // the text once a host is known.
    for (QLabel *&l : m_UnitLabels) l = new QLabel(QStringLiteral("m"));
    auto *lengthGrid = new QGridLayout;
    lengthGrid->addWidget(rightLabel(tr("X-axis points")), 1, 1);
    lengthGrid->addWidget(nxEdit, 1, 2);
    lengthGrid->addWidget(rightLabel(tr("1st segment")), 2, 1);
    lengthGrid->addWidget(deltaLEdit, 2, 2);
    lengthGrid->addWidget(m_UnitLabels[0], 2, 3);
    lengthGrid->addWidget(rightLabel(tr("X factor")), 3, 1);
    lengthGrid->addWidget(xFactorEdit, 3, 2);
    auto *lengthGroup = new QGroupBox(tr("Streamline length"));
    lengthGroup->setLayout(lengthGrid);

    leButton = new QRadioButton(tr("L.E."));
    teButton = new QRadioButton(tr("T.E."));
    lineButton = new QRadioButton(tr("Y-Line"));
    auto *radioRow = new QHBoxLayout;
    for (QRadioButton *b : {leButton, teButton, lineButton}) radioRow->addWidget(b);
    auto *offsetGrid = new QGridLayout;
    offsetGrid->addWidget(rightLabel(tr("X-Offset")), 1, 1);
    offsetGrid->addWidget(xOffsetEdit, 1, 2);
    offsetGrid->addWidget(m_UnitLabels[1], 1, 3);
    offsetGrid->addWidget(rightLabel(tr("Z-Offset")), 2, 1);
    offsetGrid->addWidget(zOffsetEdit, 2, 2);
    offsetGrid->addWidget(m_UnitLabels[2], 2, 3);
    auto *startLayout = new QVBoxLayout;
    startLayout->addLayout(radioRow);
    startLayout->addLayout(offsetGrid);
    auto *startGroup = new QGroupBox(tr("Start Streamline at"));
    // The three radio buttons become children of this box, and sharing a parent is what makes them
    // mutually exclusive.
    startGroup->setLayout(startLayout);

    applyButton = new QPushButton(tr("Apply"));
    auto *streamLayout = new QVBoxLayout;
    streamLayout->addWidget(lengthGroup);
    streamLayout->addWidget(startGroup);
    streamLayout->addStretch(1);
    streamLayout->addWidget(applyButton);
    streamLayout->addStretch(1);
    auto *streamGroup = new QGroupBox(tr("Streamlines"));
    streamGroup->setLayout(streamLayout);

    auto *main = new QVBoxLayout;
    main->addStretch(1);
    main->addWidget(vectorGroup);
    main->addSpacing(15);
    main->addStretch(1);
    main->addWidget(cpGroup);
    main->addSpacing(15);
    main->addStretch(1);
    main->addWidget(streamGroup);
    main->addStretch(1);
    setLayout(main);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

// Display units per metre. The result is finite and positive in every case, because
// ReadStreamlineParams divides by it.
double GL3DScales::lengthFactor() const
{
    const double f = host ? host->mtoUnit : 1.0;
    return std::isfinite(f) && f > 0.0 ? f : 1.0;
}

// The flags are combined with |, so one call can report several changes. Callers store the new
// values first, as the receiver may read them during the call.
void GL3DScales::notify(unsigned changes)
{
    if (m_Target.changed) m_Target.changed(changes);
}

// Without a host nothing is refreshed, neither units nor values.
void GL3DScales::InitDialog()
{
    if (!host) return;
    QString unit;
    GetLengthUnitLabel(unit, host->lengthUnit);
    for (QLabel *l : m_UnitLabels) l->setText(unit);
    // This one pointer stands for the whole set: the legend limits and vector scales are
    // dereferenced on the strength of it, so a target has to supply them together.
    if (m_Target.autoCpScale) {
        autoCheck->setChecked(*m_Target.autoCpScale);
        minEdit->SetValue(*m_Target.legendMin);
        maxEdit->SetValue(*m_Target.legendMax);
        // The limits can be typed only while automatic scaling is off.
        minEdit->setEnabled(!*m_Target.autoCpScale);
        maxEdit->setEnabled(!*m_Target.autoCpScale);
        liftSlider->setSliderPosition(SliderFromScale(*m_Target.liftScale));
        dragSlider->setSliderPosition(SliderFromScale(*m_Target.dragScale));
        velocitySlider->setSliderPosition(SliderFromScale(*m_Target.velocityScale));
    }
    leButton->setChecked(stream.start == StreamlineParams::LeadingEdge);
    teButton->setChecked(stream.start == StreamlineParams::TrailingEdge);
    lineButton->setChecked(stream.start == StreamlineParams::SpanLine);
    // Lengths are stored in metres and shown in the user's unit: with a factor of 1000, a DeltaL
    // of 0.01 appears as 10, and ReadStreamlineParams divides it back to 0.01. XFactor and NX are
    // not lengths and stay unscaled.
    const double f = lengthFactor();
    deltaLEdit->SetValue(stream.DeltaL * f);
    xOffsetEdit->SetValue(stream.XOffset * f);
    zOffsetEdit->SetValue(stream.ZOffset * f);
    xFactorEdit->SetValue(stream.XFactor);
    nxEdit->SetValue(stream.NX);
}

// Takes the typed values into stream, undoing the unit conversion of InitDialog. If no radio
// button is checked, the start position keeps its value.
void GL3DScales::ReadStreamlineParams()
{
    const double f = lengthFactor();
    const double nx = nxEdit->Value();
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined: 3e9 becomes 1000000. A value that is not finite becomes 0, and Bound has the last
    // word on the count.
    stream.NX = std::isfinite(nx) ? int(std::clamp(nx, -1.0, 1.0e6)) : 0;
    stream.XOffset = xOffsetEdit->Value() / f;
    stream.ZOffset = zOffsetEdit->Value() / f;
    stream.DeltaL = deltaLEdit->Value() / f;
    stream.XFactor = xFactorEdit->Value();
    if (leButton->isChecked()) stream.start = StreamlineParams::LeadingEdge;
    else if (teButton->isChecked()) stream.start = StreamlineParams::TrailingEdge;
    else if (lineButton->isChecked()) stream.start = StreamlineParams::SpanLine;
    stream.Bound();
}

// Writes the switch and both limits together, whichever of the three widgets was edited. The
// limits are stored even in automatic mode, so they are kept for when it is turned off.
void GL3DScales::OnCpScale()
{
    if (!m_Target.autoCpScale) return;
    *m_Target.autoCpScale = autoCheck->isChecked();
    *m_Target.legendMax = maxEdit->Value();
    *m_Target.legendMin = minEdit->Value();
    minEdit->setEnabled(!autoCheck->isChecked());
    maxEdit->setEnabled(!autoCheck->isChecked());
    notify(CpRange | Legend);
}

// The lift scale also affects the panel forces, hence the second flag. Each slider handler tests
// just its own pointer, so it works without the rest of the target.
void GL3DScales::OnLiftScale(int p)
{
    if (!m_Target.liftScale) return;
    *m_Target.liftScale = ScaleFromSlider(p);
    notify(Lift | PanelForce);
}

void GL3DScales::OnDragScale(int p)
{
    if (!m_Target.dragScale) return;
    *m_Target.dragScale = ScaleFromSlider(p);
    notify(Drag);
}

// The velocity scale is reported as a downwash change only; streamlines are not flagged.
void GL3DScales::OnVelocityScale(int p)
{
    if (!m_Target.velocityScale) return;
    *m_Target.velocityScale = ScaleFromSlider(p);
    notify(Downwash);
}

// Commits everything except the sliders, which have already written their values while being
// dragged. Storing has to precede InitDialog, which would otherwise overwrite the typed text with
// the old values. The notification comes last, so the receiver finds the bounded parameters.
void GL3DScales::OnApply()
{
    if (m_Target.autoCpScale) {
        *m_Target.legendMax = maxEdit->Value();
        *m_Target.legendMin = minEdit->Value();
        *m_Target.autoCpScale = autoCheck->isChecked();
    }
    ReadStreamlineParams();
    InitDialog(); // shows the values as bounded
    notify(Stream | CpRange | Legend);
}

// Values may have changed while the panel was hidden, through LoadSettings for instance, which
// does not touch the widgets. Streamline edits typed but not applied are discarded here.
void GL3DScales::showEvent(QShowEvent *event)
{
    InitDialog();
    QWidget::showEvent(event);
}

void GL3DScales::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // In the window the panel is a dock: the dock goes, not only its contents.
        if (host && host->PanelShown(ModuleHost::Panel::Scales3d)) host->ShowPanel(ModuleHost::Panel::Scales3d, false);
        else hide();
        event->accept();
        return;
    }
    // Other keys are left unaccepted, so that they travel on to the parent widget.
    event->ignore();
}

namespace {

double finiteOr(const QVariant &v, double fallback)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : fallback;
}

} // namespace

// Restores the stored values only; the widgets follow at the next InitDialog. Without a target the
// Cp keys are skipped, but the streamline keys are still read.
bool GL3DScales::LoadSettings(QSettings &settings)
{
    // A missing or unreadable key keeps the value the panel and the module already hold.
    settings.beginGroup("GL3DScales");
    if (m_Target.autoCpScale) {
        *m_Target.autoCpScale = settings.value("AutoCpScale", *m_Target.autoCpScale).toBool();
        *m_Target.legendMin = finiteOr(settings.value("LegendMin"), *m_Target.legendMin);
        *m_Target.legendMax = finiteOr(settings.value("LegendMax"), *m_Target.legendMax);
    }
    bool ok = false;
    int start = settings.value("Position", stream.start).toInt(&ok);
    // Text that is not an integer leaves the current start position in place. An integer of any
    // size gets through, so Bound must run after all the values are read.
    if (ok) stream.start = start;
    const int nx = settings.value("NX", stream.NX).toInt(&ok);
    if (ok) stream.NX = nx;
    stream.DeltaL = finiteOr(settings.value("DeltaL"), stream.DeltaL);
    stream.XFactor = finiteOr(settings.value("XFactor"), stream.XFactor);
    stream.XOffset = finiteOr(settings.value("XOffset"), stream.XOffset);
    stream.ZOffset = finiteOr(settings.value("ZOffset"), stream.ZOffset);
    stream.Bound();
    settings.endGroup();
    return true;
}

// Writes the values in use, not the text in the edits, with lengths in metres, so a later change
// of display unit does not alter them. The keys must match those in LoadSettings. The lift, drag
// and velocity scales are not part of this group.
bool GL3DScales::SaveSettings(QSettings &settings)
{
    settings.beginGroup("GL3DScales");
    if (m_Target.autoCpScale) {
        settings.setValue("AutoCpScale", *m_Target.autoCpScale);
        settings.setValue("LegendMin", *m_Target.legendMin);
        settings.setValue("LegendMax", *m_Target.legendMax);
    }
    settings.setValue("Position", stream.start);
    settings.setValue("NX", stream.NX);
    settings.setValue("DeltaL", stream.DeltaL);
    settings.setValue("XFactor", stream.XFactor);
    settings.setValue("XOffset", stream.XOffset);
    settings.setValue("ZOffset", stream.ZOffset);
    settings.endGroup();
    return true;
}

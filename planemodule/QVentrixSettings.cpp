// The module's preferences in the application's settings store: the group "Ventrix", then one
// group per graph, the body editor's and the light dialog's.
//
// A store may have been edited by hand or damaged: every value read is brought into what the
// views and the analyses can use (counts and sizes bounded, non-finite numbers replaced), and
// each current-graph pointer keeps designating one of its own graphs.

#include "planemodule/QVentrix.h"

#include "analysis3d/LLTAnalysis.h"
#include "analysis3d/PolarDefinition.h"
#include "analysis3d/dialogs/StabPolarDlg.h"
#include "analysis3d/dialogs/WPolarDlg.h"
#include "editors/GL3dBodyDlg.h"
#include "plane/Panel.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/StabViewDlg.h"
#include "planemodule/WingViewData.h"
#include "view3d/GLLightDlg.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

// In these readers the fallback serves only a missing key. A value that is present but does not
// convert comes back from QVariant as 0 or false, which is why the results are bounded later.
bool readBool(QSettings &s, const char *key, bool fallback = false) { return s.value(key, fallback).toBool(); }
int readInt(QSettings &s, const char *key, int fallback = 0) { return s.value(key, fallback).toInt(); }
int readInt(QSettings &s, const QString &key, int fallback = 0) { return s.value(key, fallback).toInt(); }

// "nan" and "inf" convert to doubles: they are taken as a missing value.
double readDouble(QSettings &s, const QString &key, double fallback = 0.0)
{
    const double v = s.value(key, fallback).toDouble();
    return std::isfinite(v) ? v : fallback;
}

// Reads one line style from five keys that share a prefix, for example "VLMStyle" and
// "VLMColorRed". Missing keys read as 0, which gives style 0, width 0 and black.
void readStyle(QSettings &s, const QString &prefix, QVentrix::LineStyle &style)
{
    style.style = readInt(s, prefix + "Style");
    // The width key of the axis family is spelt so in every store written before.
    style.width = readInt(s, prefix == QLatin1String("3DAxis") ? QStringLiteral("3DAXisWidth") : prefix + "Width");
    const int r = readInt(s, prefix + "ColorRed");
    const int g = readInt(s, prefix + "ColorGreen");
    const int b = readInt(s, prefix + "ColorBlue");
    // QColor becomes invalid if a component lies outside 0 to 255, so a stored 300 gives no usable
    // colour instead of a wrong one.
    style.color = QColor(r, g, b, 255);
}

// Has to spell its keys exactly as readStyle does, including the odd axis width, or the value is
// lost at the next start. Opacity is not written; every colour reads back opaque.
void writeStyle(QSettings &s, const QString &prefix, const QVentrix::LineStyle &style)
{
    s.setValue(prefix + "Style", style.style);
    s.setValue(prefix == QLatin1String("3DAxis") ? QStringLiteral("3DAXisWidth") : prefix + "Width", style.width);
    s.setValue(prefix + "ColorRed", style.color.red());
    s.setValue(prefix + "ColorGreen", style.color.green());
    s.setValue(prefix + "ColorBlue", style.color.blue());
}

// A stored colour value that is not a colour reads as an invalid colour.
QColor readColorValue(QSettings &s, const char *key, const QColor &fallback)
{
    const QVariant v = s.value(key, fallback);
    return v.canConvert<QColor>() ? v.value<QColor>() : QColor();
}

// Position 1-4 of a graph among its four; 0 when the pointer designates none of them.
int position(const QGraph *graphs, const QGraph *graph)
{
    for (int i = 0; i < 4; ++i)
        if (graph == &graphs[i]) return i + 1;
    return 0;
}

// The graph at a stored position; a position outside 1-4 keeps the current one.
QGraph *atPosition(QGraph *graphs, int stored, QGraph *current)
{
    // A stored 3 gives graphs[2]. A stored 7 keeps the current graph if it is one of these four;
    // otherwise the first is taken, so the result is never null.
    if (stored >= 1 && stored <= 4) return &graphs[stored - 1];
    return position(graphs, current) ? current : &graphs[0];
}

// Layouts show one, two or four graphs.
int layoutOr(int stored, int current) { return (stored == 1 || stored == 2 || stored == 4) ? stored : current; }

} // namespace

// Brings the settings into their usable ranges after LoadSettings has read them. Some values are
// bounded together, so it runs once everything is read and not key by key.
void QVentrix::BoundSettings()
{
    // The lifting line and the panel engines share one rule for what they accept.
    PolarDefinition::AdvancedSettings a;
    // The values are copied into the shared structure, bounded there and copied back. A field
    // added to one half needs its counterpart in the other, or its bound has no effect.
    a.Iter = iterLimit;
    a.NLLTStations = Settings3d.NStation;
    a.RelaxMax = Settings3d.RelaxMax;
    a.CvPrec = Settings3d.CvPrec;
    a.MaxWakeIter = MaxWakeIter;
    a.WakeInterNodes = WakeInterNodes;
    a.CoreSize = CoreSize;
    a.MinPanelSize = Settings3d.MinPanelSize;
    a.Bound();
    iterLimit = a.Iter;
    Settings3d.NStation = a.NLLTStations;
    Settings3d.RelaxMax = a.RelaxMax;
    Settings3d.CvPrec = a.CvPrec;
    MaxWakeIter = a.MaxWakeIter;
    WakeInterNodes = a.WakeInterNodes;
    CoreSize = a.CoreSize;
    Settings3d.MinPanelSize = a.MinPanelSize;

    // This is the module's own station count, separate from Settings3d.NStation, which was bounded
    // above.
    NStation = std::clamp(NStation, 1, WOpp::MaxStations);
    NHoopPoints = std::clamp(NHoopPoints, MinBodyPoints, MaxBodyPoints);
    NXPoints = std::clamp(NXPoints, MinBodyPoints, MaxBodyPoints);

    // A control point on its bound vortex makes the influence system singular.
    const auto fraction = [](double v) { return std::isfinite(v) && v >= 0.0 && v <= 1.0; };
    // Both positions are reset together, since replacing just one could make them equal again. A
    // store without these keys reads 0 for both; they are then equal and the defaults apply.
    if (!fraction(Settings3d.VortexPos) || !fraction(Settings3d.CtrlPos) || Settings3d.VortexPos == Settings3d.CtrlPos) {
        Settings3d.VortexPos = Panel::DefaultVortexPos;
        Settings3d.CtrlPos = Panel::DefaultCtrlPos;
    }

    // The test for finite numbers comes first because std::clamp lets NaN through: each of its
    // comparisons with NaN is false.
    for (double *scale : {&LiftScale, &DragScale, &VelocityScale})
        *scale = std::isfinite(*scale) ? std::clamp(*scale, 0.0, MaxDisplayScale) : 0.7;

    // The duration is settled before the time step, whose limits depend on it.
    if (!std::isfinite(TotalTime) || TotalTime <= 0.0) TotalTime = 10.0;
    TotalTime = std::min(TotalTime, MaxResponseTime);
    if (!std::isfinite(Delta_t) || Delta_t <= 0.0) Delta_t = 0.01;
    // The lower limit keeps the number of steps within MaxResponseSteps, the upper one leaves at
    // least one step. With TotalTime at 10, a stored step of 25 becomes 10, and 0.01 would mean
    // 1000 steps.
    Delta_t = std::clamp(Delta_t, TotalTime / MaxResponseSteps, TotalTime);
}

// Reads back what SaveSettings wrote; each key must be spelt alike in both. The module's own
// values come first, inside their group, and are then bounded. The body editor, the light dialog
// and the graphs follow, and the stability graph titles come last. It returns true in every case,
// as missing or damaged values are replaced and not reported.
bool QVentrix::LoadSettings(QSettings &s)
{
    s.beginGroup("Ventrix");

    bXTop = readBool(s, "bXTop", false);
    bXBot = readBool(s, "bXBot", false);
    bXCP = readBool(s, "bXCP", false);
    bPanelForce = readBool(s, "bPanelForce", false);
    bXCmRef = readBool(s, "bXCmRef");
    bICd = readBool(s, "bICd", true);
    bVCd = readBool(s, "bVCd", true);
    bWakePanels = readBool(s, "bWakePanels");
    bSurfaces = readBool(s, "bSurfaces");
    bOutline = readBool(s, "bOutline");
    bVLMPanels = readBool(s, "bVLMPanels");
    bAxes = readBool(s, "bAxes");
    b3DCp = readBool(s, "b3DCp");
    bDownwash = readBool(s, "bDownwash");
    bMoments = readBool(s, "bMoments");
    bAutoCpScale = readBool(s, "bAutoCpScale");
    bShowCpScale = readBool(s, "bShowCpScale");
    CurWOppOnly = readBool(s, "CurWOppOnly");
    bShowElliptic = readBool(s, "bShowElliptic");
    LogFile = readBool(s, "LogFile");
    Dirichlet = readBool(s, "Dirichlet");
    bVLM1 = readBool(s, "bVLM1");
    Trefftz = readBool(s, "Trefftz");
    keepOutOpps = readBool(s, "KeepOutOpps");
    ResetWake = readBool(s, "ResetWake");
    ShowWing = readBool(s, "ShowWing");
    ShowWing2 = readBool(s, "ShowWing2");
    ShowStab = readBool(s, "ShowStab");
    ShowFin = readBool(s, "ShowFin");
    ShowWing = true; // the main wing's curves are always shown
    storeWOpp = readBool(s, "StoreWOpp");
    Sequence = readBool(s, "Sequence");
    HighlightOpp = readBool(s, "HighlightOpp");

    AlphaMin = readDouble(s, "AlphaMin");
    AlphaMax = readDouble(s, "AlphaMax");
    AlphaDelta = readDouble(s, "AlphaDelta");
    QInfMin = readDouble(s, "QInfMin");
    QInfMax = readDouble(s, "QInfMax");
    QInfDelta = readDouble(s, "QInfDelta");
    ControlMin = readDouble(s, "ControlMin");
    ControlMax = readDouble(s, "ControlMax");
    ControlDelta = readDouble(s, "ControlDelta");
    // This flag has no member in the module. It lives in the dialog's static template, where the
    // next wing polar definition finds it.
    WPolarDlg::TemplatePolar.usePlaneInertia = readBool(s, "bAutoInertia", false);

    // The table from styleFamilies drives both loading and saving, so a line style added there is
    // covered in both directions.
    for (const auto &[prefix, style] : styleFamilies()) readStyle(s, prefix, *style);
    // The Cp style is kept in three separate members, so it is read through a temporary to use the
    // same key scheme.
    LineStyle cp;
    readStyle(s, "Cp", cp);
    CpStyle = cp.style;
    CpWidth = cp.width;
    CpColor = cp.color;
    StreamLines.style = readInt(s, "StreamLinesStyle", 0);
    StreamLines.width = readInt(s, "StreamLinesWidth", 1);
    // Stored as one colour value under a single key, unlike the families above with a key per
    // component.
    StreamLines.color = readColorValue(s, "StreamLinesColor", QColor(150, 140, 255));
    MassColor = readColorValue(s, "MassColor", QColor(100, 100, 200));

    Settings3d.CvPrec = readDouble(s, "CvPrec");
    Settings3d.RelaxMax = readDouble(s, "RelaxMax");
    Settings3d.NStation = readInt(s, "NLLTStations");

    const int storedView = readInt(s, "iView");
    // A number outside the views' range leaves the present view as it is, so the switches on view
    // always meet a value they know or their default.
    if (storedView >= OppView && storedView <= StabilityView) view = storedView;
    iWingView = layoutOr(readInt(s, "iWingView"), iWingView);
    iWPlrView = layoutOr(readInt(s, "iWPlrView"), iWPlrView);
    const int storedStab = readInt(s, "iWStabView");
    if (storedStab >= TimeResponse && storedStab <= Mode3D) stabView = storedStab;
    pCurWingGraph = atPosition(WingGraph, readInt(s, "CurrentWingGraph"), pCurWingGraph);
    pCurWPlrGraph = atPosition(WPlrGraph, readInt(s, "CurWPlrGraph"), pCurWPlrGraph);
    // Position 1 is the longitudinal graph and 2 the lateral one. Any other number keeps the
    // present pointer, and the check below replaces it if it is neither of the two.
    const int rl = readInt(s, "CurRLStabGraph");
    if (rl == 1) pCurRLStabGraph = &LongRLGraph;
    else if (rl == 2) pCurRLStabGraph = &LatRLGraph;
    if (pCurRLStabGraph != &LongRLGraph && pCurRLStabGraph != &LatRLGraph) pCurRLStabGraph = &LongRLGraph;

    // Done after the pointers above are settled, because curGraph copies one of them. In the
    // remaining views it is left unchanged.
    if (view == OppView) curGraph = pCurWingGraph;
    else if (view == PolarView) curGraph = pCurWPlrGraph;
    else if (view == StabilityView) curGraph = pCurRLStabGraph;

    // Values from here on are taken raw; most counts, scales and sizes are brought into range by
    // BoundSettings at the end of the group.
    iterLimit = readInt(s, "Iter");
    NStation = readInt(s, "NStation");
    NHoopPoints = readInt(s, "NHoopPoints");
    NXPoints = readInt(s, "NXPoints");
    InducedDragPoint = readInt(s, "InducedDragPoint");
    LiftScale = readDouble(s, "LiftScale");
    DragScale = readDouble(s, "DragScale");
    VelocityScale = readDouble(s, "VelocityScale");
    WakeInterNodes = readInt(s, "WakeInterNodes");
    MaxWakeIter = readInt(s, "MaxWakeIter");
    Settings3d.CtrlPos = readDouble(s, "CtrlPos");
    Settings3d.VortexPos = readDouble(s, "VortexPos");
    CoreSize = readDouble(s, "CoreSize");
    Settings3d.MinPanelSize = readDouble(s, "MinPanelSize");

    RampTime = readDouble(s, "RampTime", 0.1);
    RampAmplitude = readDouble(s, "RampAmplitude", 1.0);
    TotalTime = readDouble(s, "TotalTime", 10.0);
    Delta_t = readDouble(s, "Delta_t", 0.01);
    TimeIn0 = readDouble(s, "TimeIn0", 0.0);
    TimeIn1 = readDouble(s, "TimeIn1", 0.0);
    TimeIn2 = readDouble(s, "TimeIn2", 0.0);
    TimeIn3 = readDouble(s, "TimeIn3", 0.0);
    DynamicsMode = readBool(s, "DynamicsMode");
    StabTimeView = layoutOr(readInt(s, "StabTimeView", 4), StabTimeView);
    const int curveType = readInt(s, "StabCurveType", 0);
    // A curve type other than 0, 1 or 2 is ignored and the present one stays.
    if (curveType >= 0 && curveType <= 2) StabCurveType = curveType;
    pCurTimeGraph = atPosition(TimeRespGraph, readInt(s, "TimeGraph"), pCurTimeGraph);

    // The stability panel's forced-response table; without the panel the rows are not kept.
    double forcedTime[StabViewDlg::ForcedRows], forcedAmplitude[StabViewDlg::ForcedRows];
    // Rows missing from the store get their own index as time and, below, 0 as amplitude: times 0,
    // 1, 2 and so on, which amounts to no input.
    for (int i = 0; i < StabViewDlg::ForcedRows; ++i)
        forcedTime[i] = readDouble(s, QString("ForcedTime%1").arg(i), double(i));
    for (int i = 0; i < StabViewDlg::ForcedRows; ++i)
        forcedAmplitude[i] = readDouble(s, QString("ForcedAmplitude%1").arg(i), 0.0);
    if (stabPanel) {
        std::copy(forcedTime, forcedTime + StabViewDlg::ForcedRows, stabPanel->ForcedTime);
        std::copy(forcedAmplitude, forcedAmplitude + StabViewDlg::ForcedRows, stabPanel->ForcedAmplitude);
        // The table on screen is filled from the two arrays, so they have to be copied first.
        stabPanel->WriteForcedResponseTable();
    }

    // A reference, so the values go straight into the template that OnDefineStabPolar opens its
    // dialog with.
    WPolar &stab = StabPolarDlg::TemplatePolar;
    stab.usePlaneInertia = readBool(s, "StabPolarAutoInertia", true);
    stab.mass = readDouble(s, "StabPolarMass", 0.0);
    stab.CoG.x = readDouble(s, "StabPolarCoGx", 0.0);
    stab.CoG.y = readDouble(s, "StabPolarCoGy", 0.0);
    stab.CoG.z = readDouble(s, "StabPolarCoGz", 0.0);
    stab.Ixx = readDouble(s, "StabPolarCoGIxx", 0.0);
    stab.Iyy = readDouble(s, "StabPolarCoGIyy", 0.0);
    stab.Izz = readDouble(s, "StabPolarCoGIzz", 0.0);
    stab.Ixz = readDouble(s, "StabPolarCoGIxz", 0.0);

    // QSettings groups nest. If this one stayed open, the groups of the editor, the light and the
    // graphs would be looked for inside "Ventrix".
    s.endGroup();
    BoundSettings();

    BodyEditor()->LoadSettings(&s);
    GLLightDlg::LoadSettings(s);

    CpGraph.LoadSettings(s);
    for (int i = 0; i < 4; ++i) {
        TimeRespGraph[i].LoadSettings(s);
        WingGraph[i].LoadSettings(s);
        WPlrGraph[i].LoadSettings(s);
        // Set after the graph has loaded its own settings, so that the titles match the units now
        // in use.
        WingView::SetWPolarGraphTitles(&WPlrGraph[i], Units());
    }
    LongRLGraph.LoadSettings(s);
    LatRLGraph.LoadSettings(s);
    SetStabilityGraphTitles();
    return true;
}

// Writes the keys that LoadSettings reads, under the same groups. It is not purely a writer: it
// takes in pending edits of the analysis ranges and of the forced-response table, and may change
// curGraph.
void QVentrix::SaveSettings(QSettings &s)
{
    // Range edits not yet confirmed are saved too.
    OnReadAnalysisData();

    // Opened after the pending edits are read and closed before the graphs are saved, so that only
    // the module's own keys end up in it.
    s.beginGroup("Ventrix");

    s.setValue("bXTop", bXTop);
    s.setValue("bXBot", bXBot);
    s.setValue("bXCP", bXCP);
    s.setValue("bPanelForce", bPanelForce);
    s.setValue("bXCmRef", bXCmRef);
    s.setValue("bICd", bICd);
    s.setValue("bVCd", bVCd);
    s.setValue("bWakePanels", bWakePanels);
    s.setValue("bSurfaces", bSurfaces);
    s.setValue("bOutline", bOutline);
    s.setValue("bVLMPanels", bVLMPanels);
    s.setValue("bAxes", bAxes);
    s.setValue("b3DCp", b3DCp);
    s.setValue("bDownwash", bDownwash);
    s.setValue("bMoments", bMoments);
    s.setValue("bAutoCpScale", bAutoCpScale);
    s.setValue("bShowCpScale", bShowCpScale);
    s.setValue("CurWOppOnly", CurWOppOnly);
    s.setValue("bShowElliptic", bShowElliptic);
    s.setValue("LogFile", LogFile);
    s.setValue("bVLM1", bVLM1);
    s.setValue("Dirichlet", Dirichlet);
    s.setValue("Trefftz", Trefftz);
    s.setValue("KeepOutOpps", keepOutOpps);
    s.setValue("ResetWake", ResetWake);
    s.setValue("ShowWing", ShowWing);
    s.setValue("ShowWing2", ShowWing2);
    s.setValue("ShowStab", ShowStab);
    s.setValue("ShowFin", ShowFin);
    s.setValue("StoreWOpp", storeWOpp);
    s.setValue("Sequence", Sequence);
    s.setValue("HighlightOpp", HighlightOpp);

    s.setValue("AlphaMin", AlphaMin);
    s.setValue("AlphaMax", AlphaMax);
    s.setValue("AlphaDelta", AlphaDelta);
    s.setValue("QInfMin", QInfMin);
    s.setValue("QInfMax", QInfMax);
    s.setValue("QInfDelta", QInfDelta);
    s.setValue("ControlMin", ControlMin);
    s.setValue("ControlMax", ControlMax);
    s.setValue("ControlDelta", ControlDelta);
    s.setValue("bAutoInertia", WPolarDlg::TemplatePolar.usePlaneInertia);

    for (const auto &[prefix, style] : styleFamilies()) writeStyle(s, prefix, *style);
    // Packs the three Cp members into a temporary, the reverse of what LoadSettings does.
    writeStyle(s, "Cp", LineStyle{CpStyle, CpWidth, CpColor});
    s.setValue("StreamLinesStyle", StreamLines.style);
    s.setValue("StreamLinesWidth", StreamLines.width);
    s.setValue("StreamLinesColor", StreamLines.color);
    s.setValue("MassColor", MassColor);

    s.setValue("CvPrec", Settings3d.CvPrec);
    s.setValue("RelaxMax", Settings3d.RelaxMax);
    s.setValue("NLLTStations", Settings3d.NStation);

    s.setValue("iView", view);
    s.setValue("iWingView", iWingView);
    s.setValue("iWPlrView", iWPlrView);
    // A mode outside the range is not written, and the value already in the store stays.
    if (stabView >= TimeResponse && stabView <= Mode3D) s.setValue("iWStabView", stabView);
    // position gives 0 if the pointer is none of the four graphs. Raising that to 1 stores the
    // first graph, so the file always names a real one.
    s.setValue("CurrentWingGraph", std::max(position(WingGraph, pCurWingGraph), 1));
    s.setValue("CurWPlrGraph", std::max(position(WPlrGraph, pCurWPlrGraph), 1));
    // Anything but the lateral graph is stored as 1, the longitudinal one.
    s.setValue("CurRLStabGraph", pCurRLStabGraph == &LatRLGraph ? 2 : 1);
    if (view == OppView) curGraph = pCurWingGraph;
    else if (view == PolarView) curGraph = pCurWPlrGraph;

    s.setValue("Iter", iterLimit);
    s.setValue("NStation", NStation);
    s.setValue("InducedDragPoint", InducedDragPoint);
    s.setValue("NHoopPoints", NHoopPoints);
    s.setValue("NXPoints", NXPoints);
    s.setValue("LiftScale", LiftScale);
    s.setValue("DragScale", DragScale);
    s.setValue("VelocityScale", VelocityScale);
    s.setValue("WakeInterNodes", WakeInterNodes);
    s.setValue("MaxWakeIter", MaxWakeIter);
    s.setValue("CtrlPos", Settings3d.CtrlPos);
    s.setValue("VortexPos", Settings3d.VortexPos);
    s.setValue("CoreSize", CoreSize);
    s.setValue("MinPanelSize", Settings3d.MinPanelSize);

    s.setValue("TotalTime", TotalTime);
    s.setValue("Delta_t", Delta_t);
    s.setValue("RampTime", RampTime);
    s.setValue("RampAmplitude", RampAmplitude);
    s.setValue("TimeIn0", TimeIn0);
    s.setValue("TimeIn1", TimeIn1);
    s.setValue("TimeIn2", TimeIn2);
    s.setValue("TimeIn3", TimeIn3);
    s.setValue("DynamicsMode", DynamicsMode);
    s.setValue("StabCurveType", StabCurveType);
    s.setValue("StabTimeView", StabTimeView);
    s.setValue("TimeGraph", std::max(position(TimeRespGraph, pCurTimeGraph), 1));

    // Takes over what is typed in the table but not yet in the arrays, which are what gets written
    // below.
    if (stabPanel) stabPanel->ReadForcedResponseTable();
    // Without the panel the default rows are written, the same ones LoadSettings assumes for
    // missing keys. They replace rows stored earlier.
    for (int i = 0; i < StabViewDlg::ForcedRows; ++i)
        s.setValue(QString("ForcedTime%1").arg(i), stabPanel ? stabPanel->ForcedTime[i] : double(i));
    for (int i = 0; i < StabViewDlg::ForcedRows; ++i)
        s.setValue(QString("ForcedAmplitude%1").arg(i), stabPanel ? stabPanel->ForcedAmplitude[i] : 0.0);

    const WPolar &stab = StabPolarDlg::TemplatePolar;
    s.setValue("StabPolarAutoInertia", stab.usePlaneInertia);
    s.setValue("StabPolarMass", stab.mass);
    s.setValue("StabPolarCoGx", stab.CoG.x);
    s.setValue("StabPolarCoGy", stab.CoG.y);
    s.setValue("StabPolarCoGz", stab.CoG.z);
    s.setValue("StabPolarCoGIxx", stab.Ixx);
    s.setValue("StabPolarCoGIyy", stab.Iyy);
    s.setValue("StabPolarCoGIzz", stab.Izz);
    s.setValue("StabPolarCoGIxz", stab.Ixz);

    // From here each object opens its own group, so the order of these calls does not matter to
    // the store.
    s.endGroup();

    CpGraph.SaveSettings(s);
    LongRLGraph.SaveSettings(s);
    LatRLGraph.SaveSettings(s);
    for (int i = 0; i < 4; ++i) {
        WPlrGraph[i].SaveSettings(s);
        WingGraph[i].SaveSettings(s);
        TimeRespGraph[i].SaveSettings(s);
    }
    GLLightDlg::SaveSettings(s);
    BodyEditor()->SaveSettings(&s);
}

// Pairs each key prefix with the member it belongs to. The pointers lead to this module's own
// styles, so readStyle changes them directly, and they are valid as long as the module exists. The
// prefixes are part of the stored keys: renaming one makes existing stores read as zeros for that
// style.
QList<std::pair<QString, QVentrix::LineStyle *>> QVentrix::styleFamilies()
{
    return {{"3DAxis", &Axis3D},   {"VLM", &VLM},         {"Outline", &Outline}, {"XCP", &XCP},
            {"Moment", &Moment},   {"IDrag", &IDrag},     {"VDrag", &VDrag},     {"XTop", &XTop},
            {"XBot", &XBot},       {"Downwash", &Downwash}, {"Wake", &Wake}};
}

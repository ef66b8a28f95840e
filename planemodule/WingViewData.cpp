/*
 * Builds what the wing, polar and Cp views show: graph rectangles, axis limits, curves, data text
 * and legends. Most of the code is free functions that take records, unit factors and a target and
 * keep no state between calls. Layout comes first, since hit testing and the wing graph rectangles
 * read the Layout it returns. Curve builders scale stored values into display units and leave out
 * what cannot be plotted, while text builders return lines that separate paint functions place.
 * Records are changed only by the two visibility functions, which can report the records they
 * covered.
 */
#include "planemodule/WingViewData.h"

#include "plane/RecordCodes.h"

#include "analysis3d/PolarDefinition.h"
#include "core/Units.h"
#include "core/OutputSettings.h"
#include "graph/CCurve.h"
#include "graph/Graph.h"
#include "plane/Panel.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/RecordCodes.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace WingView {

namespace {

// Looks texts up in the "QVentrix" translation context, so a string used here must be registered
// under that context to be translated.
QString tr(const char *text) { return QCoreApplication::translate("QVentrix", text); }

// QRect counts both corner points as inside, so corners(0, 0, 9, 9) is 10 pixels wide. That is why
// the callers subtract 1 from a right or bottom edge computed from a size.
QRect corners(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); }

// A value that cannot be shown (a division by a zero span, area or drag, a NaN from a file)
// keeps its field as blanks so that the columns stay aligned.
QString field(double v, int width, int decimals)
{
    if (!std::isfinite(v))
        return QString(width, QLatin1Char(' '));
    // The width is a minimum: a shorter number is padded on the left, a longer one is written in
    // full and pushes the text after it along.
    return QString("%1").arg(v, width, 'f', decimals);
}

// Returns NaN rather than infinity for a zero, infinite or NaN denominator. Callers rely on it:
// field() turns the NaN into blanks, and FillWOppCurve() skips the station.
double ratio(double num, double den)
{
    if (den == 0.0 || !std::isfinite(den))
        return std::nan("");
    return num / den;
}

// Adapts the unit label getters, which write into a string passed by reference, so that a label
// can be used within an expression.
QString label(void (*get)(QString &, int), int unit)
{
    QString s;
    get(s, unit);
    return s;
}

} // namespace

QString FixedField(double value, int width, int decimals) { return field(value, width, decimals); }

// Computes the rectangles and the wing scale for one client size. For a client of 1000 by 800
// pixels at the origin, the Cp area ends at row 599, the single graph spans (40, 10) to (958,
// 578), and each of the four cells is 500 by 300.
Layout ComputeLayout(const QRect &client, int margin, bool halfWing, bool hasWing, double span)
{
    Layout lay;
    lay.client = client;
    const int w = client.right() - client.left() + 1;
    const int h = client.bottom() - client.top() + 1;
    lay.cpRect = corners(0, 0, client.right() - client.left(), 3 * h / 4 - 1);
    // A half wing is drawn from its root at the left margin; a full wing is centred on the middle
    // of the width.
    lay.wingOffset = QPoint(halfWing ? client.left() + margin : int(w * 0.5), client.bottom() - 185);
    lay.singleGraphRect = corners(40, 10, client.right() - 41, client.bottom() - 221);
    // Two rows of 3/8 of the height fill the same upper three quarters as the Cp rectangle,
    // leaving the rest for the wing and the texts.
    const int cw = w / 2, ch = 3 * h / 8;
    lay.wingCells[0] = corners(0, 0, cw - 1, ch - 1);
    lay.wingCells[1] = corners(cw, 0, 2 * cw - 1, ch - 1);
    lay.wingCells[2] = corners(0, ch, cw - 1, 2 * ch - 1);
    lay.wingCells[3] = corners(cw, ch, 2 * cw - 1, 2 * ch - 1);
    if (hasWing) {
        lay.scaled = true;
        // With a zero or non-finite span the scale keeps the value Layout starts with, although
        // scaled is already set.
        if (span > 0.0 && std::isfinite(span)) {
            const QRect &s = lay.singleGraphRect;
            // Pixels per unit of span, fitted to the width of the single graph less both margins.
            // With that graph 918 pixels from edge to edge, a margin of 10 and a span of 10, this
            // gives 899 / 10 = 89.9.
            lay.wingScale = (s.right() - s.left() - 2 * margin + 1) / span;
            // Only half the span is drawn, so doubling the scale makes it fill the same width.
            if (halfWing)
                lay.wingScale *= 2.0;
        }
    }
    return lay;
}

// Layout 1 is one graph over 70% of the width, layout 2 puts two side by side, and any other value
// gives a two by two grid. At a width of 1000 each grid column is 350 pixels, which leaves 300
// free on the right.
QRect PolarRect(const QRect &client, int layout, int index)
{
    const int w = client.right() - client.left() + 1;
    const int h = client.bottom() - client.top() + 1;
    const int p = int(0.35 * w);
    if (layout == 1)
        return corners(0, 0, 2 * p - 1, client.bottom() - 1);
    if (layout == 2)
        return index == 0 ? corners(0, 0, w / 2 - 1, 2 * h / 3 - 1) : corners(w / 2, 0, w - 1, 2 * h / 3 - 1);
    // Indices run along the rows: 0 and 1 are on top, 2 and 3 below.
    const int col = index % 2, row = index / 2;
    return corners(col * p, row * (h / 2), (col + 1) * p - 1, (row + 1) * (h / 2) - 1);
}

// The counterpart of PolarRect() for the wing graphs. The single and four graph cases come from
// the Layout, so it must have been computed for the same client rectangle.
QRect WingGraphRect(const QRect &client, int layout, int index, const Layout &lay)
{
    const int w = client.right() - client.left() + 1;
    const int h = client.bottom() - client.top() + 1;
    if (layout == 1)
        return lay.singleGraphRect;
    if (layout == 2)
        return index == 0 ? corners(client.left(), client.top(), client.left() + w / 2 - 1, client.top() + 2 * h / 3 - 1)
                          : corners(w / 2, client.top(), w - 1, client.top() + 2 * h / 3 - 1);
    // The clamp keeps an index outside 0 to 3 from reading past the four cells.
    return lay.wingCells[std::clamp(index, 0, 3)];
}

// Returns the index of the graph under a point, or -1 when there is none. View 0 tests the wing
// graph rectangles and view 1 those of the polars; other views have no graphs to hit.
int GraphIndexAt(int view, int layout, int currentIndex, const QPoint &pt, const Layout &lay)
{
    if (view != 0 && view != 1)
        return -1;
    if (layout == 1) {
        // A single polar graph takes the point wherever it lies, while the single wing graph must
        // contain it.
        if (view == 1)
            return currentIndex;
        return lay.singleGraphRect.contains(pt) ? currentIndex : -1;
    }
    const int count = layout == 2 ? 2 : 4;
    for (int i = 0; i < count; ++i) {
        const QRect r = view == 0 ? WingGraphRect(lay.client, layout, i, lay) : PolarRect(lay.client, layout, i);
        if (r.contains(pt))
            return i;
    }
    return -1;
}

// Fixes the X axis to the span in display units: a span of 10 with a factor of 1 gives -5 to 5, or
// 0 to 5 for a half wing. It returns false and leaves the graph untouched when there is no usable
// span.
bool FixSpanAxis(Graph &graph, const Wing *wing, bool halfWing, double lengthFactor)
{
    if (!wing)
        return false;
    const double half = wing->planformSpan / 2.0 * lengthFactor;
    // Written as a negated comparison so that a NaN is rejected together with zero and negative
    // values.
    if (!(half > 0.0) || !std::isfinite(half))
        return false;
    graph.SetAutoX(false);
    graph.SetXMax(half);
    graph.SetXMin(halfWing ? 0.0 : -half);
    return true;
}

// Prepares the four span graphs; null entries are skipped. The X unit is chosen automatically only
// once the limits are fixed.
void SetSpanAxes(Graph *const graphs[4], const Wing *wing, bool halfWing, double lengthFactor)
{
    for (int i = 0; i < 4; ++i) {
        Graph *g = graphs[i];
        if (!g)
            continue;
        if (FixSpanAxis(*g, wing, halfWing, lengthFactor)) {
            g->SetAutoXUnit();
        } else {
            // Without a usable span the axis falls back to a fixed range of -100 to 100 in steps
            // of 10.
            g->SetAuto(false);
            g->SetXUnit(10.0);
            g->SetXMin(-100.0);
            g->SetXMax(100.0);
        }
    }
}

// Returns the graph to automatic scaling but holds X to the span. The span comes last because
// SetAuto() and ResetLimits() act on the whole graph; if no span can be applied, X stays automatic
// as well.
void ResetWingGraphScale(Graph &graph, const Wing *wing, bool halfWing, double lengthFactor)
{
    graph.SetAuto(true);
    graph.ResetLimits();
    FixSpanAxis(graph, wing, halfWing, lengthFactor);
}

// The array is indexed by type code, so the entries for 0 and 3, which have no box, are false. A
// code outside the array does not pass either.
bool TypeFilter::Passes(WPolarType polarType) const
{
    // The boxes are those of the type codes.
    const bool shown[] = {false, type1, type2, false, type4, type5, type6, type7};
    const int code = RecordCodes::PolarTypeCode(polarType);
    return code > 0 && code < int(std::size(shown)) && shown[code];
}

// Describes the polar point to mark: object name, polar name and angle. The plane is preferred
// over the wing, and the highlight stays off when neither is available, even though the angle is
// already filled in.
Highlight MakeHighlight(bool enabled, const WOpp *curWOpp, const PlaneOpp *curPOpp, const Plane *curPlane,
                        const Wing *curWing)
{
    Highlight h;
    if (!enabled || !curWOpp)
        return h;
    h.alpha = curWOpp->Alpha;
    if (curPOpp && curPlane) {
        h.on = true;
        h.ufoName = curPlane->PlaneName;
        h.polarName = curPOpp->PolarName;
    } else if (curWing) {
        h.on = true;
        h.ufoName = curWing->name;
        h.polarName = curWOpp->PolarName;
    }
    return h;
}

// Copies two columns of a polar into a curve in display units and selects the point at the
// highlighted angle. Both names must match the highlight, as polars of different objects may share
// a name.
void FillWPolarCurve(CCurve *curve, const WPolar &polar, int xVar, int yVar, const OutputSettings &units,
                     const Highlight &highlight)
{
    // Clears the earlier selection first, so a polar without a matching point ends up with no
    // marker.
    curve->SetSelected(-1);
    const QList<double> &xs = polar.GetVariable(xVar);
    const QList<double> &ys = polar.GetVariable(yVar);
    // A column shorter than the angle column (a damaged record) ends the curve where it ends.
    const qsizetype n = std::min({polar.Alpha.size(), xs.size(), ys.size()});
    const bool mark = highlight.on && polar.ufoName == highlight.ufoName && polar.polarName == highlight.polarName;

    // Maps a variable's index to its unit factor; indices not listed are plotted as stored. The
    // ranges must follow the column numbering used by WPolar::GetVariable().
    auto factor = [&units](int var) {
        if (var >= 15 && var <= 17)
            return units.NtoUnit;
        if (var >= 18 && var <= 20)
            return units.mstoUnit;
        if ((var >= 22 && var <= 24) || var == 28)
            return units.NmtoUnit;
        if ((var >= 25 && var <= 27) || var == 34)
            return units.mtoUnit;
        return 1.0;
    };
    // For these three variables a negative value drops the whole point, whichever axis the
    // variable is on.
    auto rootOrForce = [](int var) { return var == 14 || var == 17 || var == 18; };
    const double fx = factor(xVar), fy = factor(yVar);

    for (qsizetype i = 0; i < n; ++i) {
        const double x = xs[i], y = ys[i];
        // The test uses the stored values, before the unit factors are applied.
        if ((rootOrForce(xVar) && x < 0.0) || (rootOrForce(yVar) && y < 0.0))
            continue;
        if (!curve->AppendPoint(x * fx, y * fy))
            break; // the curve is full
        // The curve's own index: skipped points would otherwise shift the marker.
        if (mark && std::fabs(polar.Alpha[i] - highlight.alpha) < 0.0001)
            curve->SetSelected(curve->GetCount() - 1);
    }
}

// The titles depend on both the chosen variables and the units, so they have to be set again when
// either changes.
void SetWPolarGraphTitles(Graph *graph, const OutputSettings &units)
{
    QString name;
    WPolar::VariableName(graph->GetXVariable(), name, units);
    graph->SetXTitle(name);
    WPolar::VariableName(graph->GetYVariable(), name, units);
    graph->SetYTitle(name);
}

// Rebuilds the polar graphs from nothing: each visible polar that has points and passes the filter
// gets one curve in each graph. Null graphs are skipped.
void BuildWPolarCurves(Graph *const graphs[4], const QList<WPolar *> &polars, const TypeFilter &filter,
                       const OutputSettings &units, const Highlight &highlight)
{
    // All graphs are emptied before any is filled, so they end up empty when no polar qualifies.
    for (int g = 0; g < 4; ++g)
        if (graphs[g])
            graphs[g]->DeleteCurves();
    for (const WPolar *polar : polars) {
        if (!polar || !polar->visible || polar->PointCount() <= 0 || !filter.Passes(polar->polarType))
            continue;
        for (int g = 0; g < 4; ++g) {
            if (!graphs[g])
                continue;
            CCurve *curve = graphs[g]->AddCurve();
            if (!curve)
                continue;
            curve->ShowPoints(polar->showPoints);
            curve->SetStyle(polar->style);
            curve->SetColor(polar->color);
            curve->SetWidth(polar->width);
            FillWPolarCurve(curve, *polar, graphs[g]->GetXVariable(), graphs[g]->GetYVariable(), units, highlight);
            curve->SetCurveName(polar->polarName);
        }
    }
}

// Sets the visibility of polars by object or for all. It returns false, changing nothing, when a
// command for one object comes without a name. The touched list receives each record the command
// covers, even if its flag already had the right value.
bool ApplyPolarVisibility(PolarShow command, const QList<WPolar *> &polars, const QString &objectName,
                          QList<WPolar *> *touched)
{
    const bool all = command == PolarShow::ShowAll || command == PolarShow::HideAll;
    if (!all && objectName.isEmpty())
        return false;
    for (WPolar *p : polars) {
        if (!p)
            continue;
        const bool own = p->ufoName == objectName;
        // ShowObjectOnly also hides the polars of other objects, so it reports every non-null
        // polar, not just the object's own.
        if (touched && (own || command == PolarShow::ShowObjectOnly || all)) *touched << p;
        switch (command) {
        case PolarShow::ShowObject:
            if (own)
                p->visible = true;
            break;
        case PolarShow::ShowObjectOnly: p->visible = own; break;
        case PolarShow::ShowAll: p->visible = true; break;
        case PolarShow::HideObject:
        case PolarShow::HideAll:
            if (own || command == PolarShow::HideAll) {
                p->visible = false;
                // PaintWPolarLegend() lists a stability polar when either its line or its points
                // are shown, so hiding one must clear both flags.
                if (p->polarType == WPolar::Stability)
                    p->showPoints = false;
            }
            break;
        }
    }
    return true;
}

// Shows or hides operating points in three scopes: everything, one object, or one polar of that
// object. Object and polar come from curPolar, so without it only the "all" commands run;
// otherwise the result is false and nothing changes.
bool ApplyOppVisibility(OppShow command, const QList<WOpp *> &wopps, const QList<PlaneOpp *> &popps,
                        const WPolar *curPolar, bool planeCurrent, bool wingCurrent, bool &curWOppOnly,
                        QList<WOpp *> *touchedWOpps, QList<PlaneOpp *> *touchedPOpps)
{
    const bool everything = command == OppShow::ShowAll || command == OppShow::HideAll;
    if (!everything && !curPolar)
        return false;
    const bool show = command == OppShow::ShowAll || command == OppShow::ShowObject || command == OppShow::ShowPolar;
    const bool byPolar = command == OppShow::ShowPolar || command == OppShow::HidePolar;
    // Commands for one object leave this flag alone; the wider ones and those for a polar clear
    // it, whether showing or hiding.
    if (everything || byPolar)
        curWOppOnly = false;
    const QString object = curPolar ? curPolar->ufoName : QString();
    const QString polar = curPolar ? curPolar->polarName : QString();
    // A polar command acts on one list only: plane points if a plane is current, otherwise wing
    // points if a wing is current. The other commands go through both lists and match by name.
    const bool wingsToo = !byPolar || (!planeCurrent && wingCurrent);
    const bool planesToo = !byPolar || planeCurrent;
    if (wingsToo)
        for (WOpp *o : wopps)
            if (o && (everything || (o->WingName == object && (!byPolar || o->PolarName == polar)))) {
                o->IsVisible = show;
                if (touchedWOpps) *touchedWOpps << o;
            }
    if (planesToo)
        for (PlaneOpp *o : popps)
            if (o && (everything || (o->PlaneName == object && (!byPolar || o->PolarName == polar)))) {
                o->IsVisible = show;
                if (touchedPOpps) *touchedPOpps << o;
            }
    return true;
}

// Both numbers are padded to five characters, so 12.5 and 3 give "Q=12.50 - Alpha= 3.00".
QString WOppCurveName(double qInf, double alpha)
{
    return QString("Q=%1 - Alpha=%2").arg(field(qInf, 5, 2), field(alpha, 5, 2));
}

// The order of the titles must match the cases of FillWOppCurve(). An unknown index gets title 0
// here and the induced angle there, so title and curve still agree.
QString SpanVariableTitle(int yVar, const OutputSettings &units)
{
    static const char *const titles[] = {"Induced Angle", "Total Angle",       "Cl",
                                         "Local lift",    "Airfoil drag",      "Induced drag",
                                         "Total drag",    "Local drag",        "Cm Airfoil",
                                         "Cm total",      "Re",                "Top Trans x-Pos %",
                                         "Bot Trans x-Pos %", "CP x-Pos %"};
    // Handled before the range check, which would turn 14 into 0; this title alone carries a unit.
    if (yVar == 14)
        return tr("BM (") + label(GetMomentUnitLabel, units.momentUnit) + ")";
    if (yVar < 0 || yVar > 13)
        yVar = 0;
    return tr(titles[yVar]);
}

// Plots one spanwise quantity against the station position, starting at the point's own first
// station.
void FillWOppCurve(CCurve *curve, const WOpp &opp, int yVar, const OutputSettings &units)
{
    // The station count is held to the size of the arrays, so a count that is too large or
    // negative cannot cause reads outside them.
    const int n = std::clamp(opp.StationCount, 0, WOpp::MaxStations + 1);
    for (int j = opp.FirstStation(); j < n; ++j) {
        const double chord = opp.Chord[j];
        double v;
        switch (yVar) {
        case 1: v = opp.Alpha + opp.Ai[j] + opp.Twist[j]; break;
        case 2: v = opp.Cl[j]; break;
        // Weights the coefficient by local chord over mean chord: a Cl of 0.5 on a chord of 0.2
        // with a MAC of 0.25 gives 0.4.
        case 3: v = ratio(opp.Cl[j] * chord, opp.MAC); break;
        case 4: v = opp.PCd[j]; break;
        case 5: v = opp.ICd[j]; break;
        case 6: v = double(opp.PCd[j]) + opp.ICd[j]; break;
        case 7: v = ratio((double(opp.PCd[j]) + opp.ICd[j]) * chord, opp.MAC); break;
        case 8: v = opp.CmAirf[j]; break;
        case 9: v = opp.CmGeom[j]; break;
        case 10: v = opp.Re[j]; break;
        case 11: v = opp.XTrTop[j]; break;
        case 12: v = opp.XTrBot[j]; break;
        case 13: v = opp.LocalXCP[j] * 100.0; break;
        case 14: v = opp.BendingMoment[j] * units.NmtoUnit; break;
        default: v = opp.Ai[j]; break;
        }
        // A station the graph cannot place (NaN from a file, zero mean chord) is left out.
        const double x = opp.SpanPos[j] * units.mtoUnit;
        if (!std::isfinite(x) || !std::isfinite(v))
            continue;
        if (!curve->AppendPoint(x, v))
            break;
    }
}

// Draws the elliptic lift distribution that has the same peak as the point, for comparison. It
// returns false and adds nothing when the station count, span or peak is unusable.
bool FillEllipticCurve(CCurve *curve, const WOpp &opp, const OutputSettings &units)
{
    if (opp.StationCount > WOpp::MaxStations + 1 || !(opp.Span > 0.0))
        return false;
    const double peak = opp.GetMaxLift();
    if (!std::isfinite(peak) || !std::isfinite(opp.Span))
        return false;
    const double b2 = opp.Span * opp.Span;
    for (int j = opp.FirstStation(); j < opp.StationCount; ++j) {
        // At a quarter of the span from the centre the curve is at 0.866 of the peak: with a span
        // of 2 and y = 0.5, e is 1 - 4 * 0.25 / 4 = 0.75, whose root is 0.866.
        const double y = opp.SpanPos[j];
        // Stations a hair outside the tips would give the root of a negative number.
        const double e = std::max(0.0, 1.0 - 4.0 * y * y / b2);
        if (!curve->AppendPoint(y * units.mtoUnit, peak * std::sqrt(e)))
            break;
    }
    return true;
}

// Finds the first panel of the strip at spanwise position yc, or -1. It starts at minus half the
// span and adds strip widths until yc is reached, so the panels must be ordered from that tip to
// the other. With a span of 10 and strips of width 1, yc = 0 gives the fifth strip.
int CpStripStart(const Wing &wing, const Panel *panels, int panelCount, const Vector3d *nodes, double yc)
{
    if (!panels || !nodes || panelCount <= 0 || !(wing.planformSpan > 0.0))
        return -1;
    const double span = wing.planformSpan;
    double s = -span / 2.0;
    for (int i = 0; i < panelCount; ++i) {
        const Panel &p = panels[i];
        // A strip starts at the trailing edge of its lower skin (or of its mean line); upper
        // skins and tip patches start none.
        if (!p.isTrailing || p.position > PanelMeanSurface)
            continue;
        s += p.GetWidth(nodes);
        // The tolerance of a thousandth of the span stops rounding in the summed widths from
        // pushing the answer one strip further.
        if (s >= yc || std::fabs(yc - s) / span < 0.001)
            return i;
    }
    return -1;
}

bool FillCpCurve(CCurve *curve, const Wing &wing, const Panel *panels, int panelCount, const Vector3d *nodes,
                 const WOpp &opp, double cpSection, bool thin)
{
    return FillCpCurve(curve, wing, panels, panelCount, nodes, opp, cpSection, opp.Span, thin);
}

// Plots Cp against chordwise position for one strip. cpSection is a fraction of the half span,
// from -1 at one tip to 1 at the other; the overload without a span takes the point's own.
bool FillCpCurve(CCurve *curve, const Wing &wing, const Panel *panels, int panelCount, const Vector3d *nodes,
                 const WOpp &opp, double cpSection, double sectionSpan, bool thin)
{
    // Reset before the lookup, so a false return does not leave the previous section's curve in
    // place.
    curve->ResetCurve();
    // The divisor is slightly over 2 so that a section of 1 falls just inside the tip: a span of
    // 10 gives 4.9999975 rather than 5.
    const double yc = cpSection * sectionSpan / 2.000001;
    const int i0 = CpStripStart(wing, panels, panelCount, nodes, yc);
    if (i0 < 0 || wing.surfaceCount <= 0)
        return false;
    // A thick surface has a lower and an upper skin, so its strip holds twice the NX panels of a
    // thin one.
    const int c = thin ? 1 : 2;
    // Neither the wing's mesh nor the point's stored panels may be overrun.
    const int last = std::min({i0 + c * wing.surfaces[0].NX, panelCount, std::clamp(opp.PanelCount, 0, WOpp::MaxPanels)});
    for (int j = i0; j < last; ++j)
        if (!curve->AppendPoint(panels[j].collPoint.x, opp.Cp[j]))
            break;
    return true;
}

// Builds the text block for the wing or plane. No wing gives no lines, and the mass and loading
// lines need a polar. The spaces in the templates and the field widths line the values up, so
// change them together.
QStringList ObjectDataLines(const Wing *wing, const Plane *plane, const WPolar *polar, const OutputSettings &units)
{
    QStringList lines;
    if (!wing)
        return lines;
    const QString len = label(GetLengthUnitLabel, units.lengthUnit);
    const QString area = label(GetAreaUnitLabel, units.areaUnit);
    const QString mass = label(GetMassUnitLabel, units.weightUnit);
    auto line = [](const char *lbl, const char *tmpl, double v, int width, const QString &suffix) {
        return tr(lbl) + QString(tmpl).arg(field(v, width, 3)) + suffix;
    };

    lines << wing->name;
    lines << line("Wing Span =", "   %1 ", wing->planformSpan * units.mtoUnit, 12, len);
    lines << line("xyProj. Span =", " %1 ", wing->projectedSpan * units.mtoUnit, 11, len);
    lines << line("Wing Area =", "  %1 ", wing->planformArea * units.m2toUnit, 13, area);
    lines << line("xyProj. Area =", " %1 ", wing->projectedArea * units.m2toUnit, 11, area);
    if (polar) {
        // The polar's own mass is used unless it follows the object's inertia; then the plane's
        // total is taken, or the wing's when there is no plane.
        double m = polar->mass;
        if (polar->usePlaneInertia)
            m = plane ? plane->TotalMass() : wing->TotalMass();
        lines << line("Plane Mass =", "    %1 ", m * units.kgtoUnit, 10, mass);
        // Three significant digits, so that 60 g/dm² in kg/cm² does not read 0.000.
        const double load = ratio(m * units.kgtoUnit, polar->refArea * units.m2toUnit);
        // An area of zero gives an empty text, which the padding below turns into blanks.
        const QString loadText = std::isfinite(load) ? PolarDefinition::WingLoadingText(load) : QString();
        lines << tr("Wing Load =") + QString("  %1 ").arg(loadText, 13) + mass + "/" + area;
    }
    if (plane && plane->HasElevator)
        lines << line("Tail Volume =", "      %1", plane->TailVolume(), 7, QString());
    const int sections = wing->SectionCount();
    // A wing without sections has no first or last one to read; NaN makes these two fields blank.
    const double rootChord = sections > 0 ? wing->sections.first()->chord : std::nan("");
    const double tipTwist = sections > 0 ? wing->sections.last()->twist : std::nan("");
    lines << line("Root Chord =", "   %1 ", rootChord * units.mtoUnit, 11, len);
    lines << line("MAC =", "          %1 ", wing->MAC * units.mtoUnit, 11, len);
    lines << line("TipTwist =", "   %1 deg", tipTwist, 13, QString());
    lines << line("Aspect Ratio =", "   %1", wing->aspectRatio, 9, QString());
    lines << line("Taper Ratio =", "   %1", wing->taperRatio, 10, QString());
    lines << line("Root-Tip Sweep =", " %1 deg", wing->AverageSweep(), 9, QString());
    return lines;
}

// Builds the rows for the operating point; a null or hidden point gives none. Values that cannot
// be computed keep their row with a blank number.
OppRows OppDataRows(const WOpp *opp, const Wing *wing, const WPolar *polar, const OutputSettings &units)
{
    OppRows out;
    if (!opp || !opp->IsVisible)
        return out;
    QStringList &rows = out.rows;
    auto row = [](const char *tmpl, double v, int width, int decimals, const QString &suffix) {
        return tr(tmpl).arg(field(v, width, decimals)) + suffix;
    };

    const QString speed = label(GetSpeedUnitLabel, units.speedUnit);
    // The number narrows as the label grows, so both together take 9 characters: 7 + 2, 6 + 3 or 5
    // + 4.
    switch (speed.length()) {
    case 2: rows << row("V = %1 ", opp->QInf * units.mstoUnit, 7, 2, speed); break;
    case 3: rows << row("V = %1 ", opp->QInf * units.mstoUnit, 6, 1, speed); break;
    case 4: rows << row("V = %1 ", opp->QInf * units.mstoUnit, 5, 1, speed); break;
    default: rows << tr("No unit defined for speed...") + speed; break;
    }
    rows << row("Alpha = %1 ", opp->Alpha, 9, 4, QString());
    if (opp->OutOfEnvelope) {
        // Recorded before the message is appended, so it is the message's own index;
        // PaintOppData() uses it to align that row differently.
        out.envelopeRow = int(rows.size());
        rows << tr("Point is out of the flight envelope");
    }
    // Without a wing the aspect ratio is 0, so the denominator of the efficiency is 0 and the
    // field stays blank.
    const double ar = wing ? wing->aspectRatio : 0.0;
    rows << row("Lift Coef. = %1 ", opp->CL, 9, 4, QString());
    rows << row("Drag Coef. = %1 ", opp->VCD + opp->ICD, 9, 4, QString());
    // CL² / (π · AR · induced drag): a CL of 0.5, an aspect ratio of 10 and an induced drag of
    // 0.01 give 0.7958.
    rows << row("Efficiency = %1 ", ratio(opp->CL * opp->CL / 3.14159265358979, ar * opp->ICD), 9, 4, QString());
    rows << row("Cl/Cd = %1 ", ratio(opp->CL, opp->ICD + opp->VCD), 9, 4, QString());
    rows << row("GCm = %1 ", opp->GCm, 9, 4, QString());
    rows << row("Rolling Moment Coef. = %1 ", opp->GRm, 9, 4, QString());
    rows << row("Induced Moment Coef = %1 ", opp->IYm, 9, 4, QString());
    rows << row("Profile Yawing Moment = %1 ", opp->VYm, 9, 4, QString());

    const QString len = label(GetLengthUnitLabel, units.lengthUnit);
    // As with the speed, number and label add up to 9 characters for labels of one to three
    // letters.
    const int lw = len.length() == 1 ? 8 : (len.length() == 2 ? 7 : 6);
    if (opp->PolarType == WPolar::Stability)
        rows << row("X_NP = %1 ", opp->XNP * units.mtoUnit, lw, 3, len);
    rows << row("X_CP = %1 ", opp->XCP * units.mtoUnit, lw, 3, len);
    // Without a current polar there is no centre of gravity to show.
    if (polar)
        rows << row("X_CG = %1 ", polar->CoG.x * units.mtoUnit, lw, 3, len);
    const QString moment = label(GetMomentUnitLabel, units.momentUnit);
    // Limits the loop to the stored flap moments, whatever count the record holds.
    const int flaps = std::clamp(opp->FlapCount, 0, WOpp::MaxFlaps);
    for (int i = 0; i < flaps; ++i)
        rows << tr("Flap %1 Moment =%2").arg(i + 1).arg(field(opp->FlapMoment[i] * units.NmtoUnit, 9, 4)) + moment;
    return out;
}

// Draws the lines upwards from the bottom left, so an optional line moves the start of the block
// and not its end.
void PaintObjectData(QPainter &painter, const QRect &client, const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    painter.save();
    const int D = QFontMetrics(painter.font()).height();
    const int h = client.bottom() - client.top() + 1;
    // The last line sits at h - D whatever lines are present.
    const int y0 = h - int(lines.size()) * D;
    for (int k = 0; k < lines.size(); ++k)
        painter.drawText(10, y0 + k * D, lines[k]);
    painter.restore();
}

void PaintOppData(QPainter &painter, const QRect &client, const OppRows &rows)
{
    if (rows.rows.isEmpty())
        return;
    painter.save();
    const QFontMetrics fm(painter.font());
    const int D = fm.height();
    // The box width and its left edge come from sample strings in the current font, so the block
    // scales with the font.
    const int w35 = fm.horizontalAdvance(tr("abcdefghijklmnopqrstuvwxyz012345678"));
    const int w34 = fm.horizontalAdvance(tr("abcdefghijklmnopqrstuvwxyz01234567"));
    const int h = client.bottom() - client.top() + 1;
    const int xl = client.right() - 10 - w34;
    // The last box ends at h - D - 1 whatever rows are present.
    const int y0 = h - (int(rows.rows.size()) + 1) * D;
    for (int k = 0; k < rows.rows.size(); ++k) {
        const int y = y0 + k * D;
        // The envelope message takes a row of its own from the box's left edge; written on the
        // row's top line as a baseline it would overwrite the angle above it.
        if (k == rows.envelopeRow)
            painter.drawText(QRect(xl, y, w35, D), Qt::AlignLeft | Qt::AlignTop, rows.rows[k]);
        else
            painter.drawText(QRect(xl, y, w35, D), Qt::AlignRight | Qt::AlignTop, rows.rows[k]);
    }
    painter.restore();
}

// Draws one block per object: its name, a line sample for each of its polars, then a gap. A block
// that does not fit below the previous one starts a new column 280 pixels to the right, so blocks
// are not split between columns.
void PaintWPolarLegend(QPainter &painter, int x, int y, int bottom, const QStringList &objectNames,
                       const QList<WPolar *> &polars, const TypeFilter &filter, bool stabilityView,
                       const QColor &textColor, const QColor &backgroundColor)
{
    painter.save();
    const int f = QFontMetrics(painter.font()).height();
    const QPen textPen(textColor, 1);
    painter.setBackgroundMode(Qt::TransparentMode);
    // The filled brush makes the point marker cover the line sample behind it.
    painter.setBrush(backgroundColor);

    // The same test counts the rows and draws them, so that a block never outgrows its room.
    auto shown = [&](const WPolar *p, const QString &name) {
        if (!p || p->ufoName != name || p->PointCount() <= 0)
            return false;
        if (stabilityView)
            return p->polarType == WPolar::Stability && filter.type7 && (p->visible || p->showPoints);
        return p->visible && filter.Passes(p->polarType);
    };

    // Rows used so far in the current column, including the gap after the last block.
    int r = 0;
    for (const QString &name : objectNames) {
        int k = 0;
        for (const WPolar *p : polars)
            if (shown(p, name))
                ++k;
        if (k == 0)
            continue;
        int v;
        painter.setPen(textPen);
        // The block needs its k rows plus two more, for the name and the gap. With y = 10, f = 15,
        // r = 0 and k = 2 it reaches 70, which fits a bottom of 300.
        if (std::abs(y + f * (r + k + 2)) < std::abs(bottom)) {
            painter.drawText(x, y - f / 2 + f * (r + 1), name);
            v = r + 1;
        } else {
            x += 280;
            painter.drawText(x, y + f - f / 2, name);
            v = 1;
        }
        for (const WPolar *p : polars) {
            if (!shown(p, name))
                continue;
            const int Y = y + v * f;
            painter.setPen(QPen(p->color, p->width, GetPenStyle(p->style)));
            painter.drawLine(x + 15, Y, x + 45, Y);
            if (p->showPoints)
                painter.drawRect(QRect(QPoint(x + 28, Y - 2), QPoint(x + 31, Y + 1)));
            painter.setPen(textPen);
            painter.drawText(x + 60, Y + f / 3, p->polarName);
            ++v;
        }
        // The extra row is the gap: after a first block with two polars v is 3, so r becomes 4 and
        // the next samples start at y + 5 * f.
        r = v + 1;
    }
    painter.restore();
}

// Lists the curves that have points, one every 14 pixels, moving to a new column when the height
// runs out. The time legend also leaves out hidden curves.
void PaintCurveLegend(QPainter &painter, int x, int y, int bottom, const Graph &graph, bool timeLegend,
                      const QColor &textColor)
{
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBrush(Qt::NoBrush);
    // c is the last row used and is raised before drawing, so the time legend starts at row 1 and
    // the other at row 0.
    int c = timeLegend ? 0 : -1;
    for (int i = 0; i < graph.GetCurveCount(); ++i) {
        const CCurve *curve = graph.GetCurve(i);
        if (!curve || curve->GetCount() <= 0 || (timeLegend && !curve->IsVisible()))
            continue;
        // Tests the row after the last one plus a spare one. With y = 10 and bottom = 115, row 5
        // is still drawn, and the next curve, finding 5 * 14 + 38 = 108 above 100, opens a column
        // 350 pixels further right.
        if (std::abs(bottom - 15) < std::abs(c * 14 + y + 28)) {
            c = 0;
            x += 350;
        } else {
            ++c;
        }
        const int Y = y + c * 14;
        painter.setPen(QPen(curve->GetColor(), curve->GetWidth(), GetPenStyle(curve->GetStyle())));
        painter.drawLine(x + 45, Y, x + 75, Y);
        if (curve->PointsVisible())
            painter.drawRect(QRect(QPoint(x + 58, Y - 2), QPoint(x + 61, Y + 1)));
        painter.setPen(QPen(textColor, 1));
        painter.drawText(x + 90, timeLegend ? Y + 4 : Y, curve->CurveName());
    }
    painter.restore();
}

} // namespace WingView

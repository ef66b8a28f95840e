#pragma once
// What the wing and plane module's 2-D views show, built without a window: the graph rectangles
// of each layout, the wing polar curves with their type filter and highlighted point, and the
// painted data texts of the current object and operating point. The module feeds these from its
// current objects; tests feed them fixtures.

#include "plane/AnalysisKinds.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class CCurve;
class Graph;
class Panel;
class Plane;
class PlaneOpp;
class QColor;
class QFont;
class QPainter;
class Vector3d;
class Wing;
class WOpp;
class WPolar;
struct OutputSettings;

namespace WingView {

// A number in fixed-point notation right-aligned in its field; blanks of the field's width for a
// value that cannot be shown (NaN or infinite), so that painted columns never read "nan".
QString FixedField(double value, int width, int decimals);

// Rectangles and places of the 2-D views for one client rectangle.
struct Layout
{
    QRect client;
    QRect cpRect;          // Cp and root-locus graphs
    QRect singleGraphRect; // operating-point graph in one-graph layout
    QRect wingCells[4];    // operating-point graphs in four-graph layout
    QPoint wingOffset;     // origin of the wing outline
    double wingScale = 0.0; // pixels per metre of span; 0 without a wing or a usable span
    bool scaled = false;   // a wing was there to scale the outline
};
// margin: the operating-point graphs' margin. span <= 0 or not finite leaves the outline unscaled.
Layout ComputeLayout(const QRect &client, int margin, bool halfWing, bool hasWing, double span);

// Drawing rectangles painted per view and layout, from the client rectangle.
QRect PolarRect(const QRect &client, int layout, int index);
QRect WingGraphRect(const QRect &client, int layout, int index, const Layout &layout4);
// Index (0..3) of the graph of view 0 or 1 under the point, -1 for none. In polar one-graph
// layout the current graph answers wherever the point lies; currentIndex is the graph shown.
int GraphIndexAt(int view, int layout, int currentIndex, const QPoint &pt, const Layout &lay);

// x axis of an operating-point graph fixed to the span of a current wing (from 0 with half the
// wing); without a wing, or with a span that cannot be shown, the axis is left as it was.
// Returns whether the axis was fixed.
bool FixSpanAxis(Graph &graph, const Wing *wing, bool halfWing, double lengthFactor);
// The operating-point graphs' x axes when the span is set: the wing's span, or -100 .. 100 by 10
// without a wing.
void SetSpanAxes(Graph *const graphs[4], const Wing *wing, bool halfWing, double lengthFactor);
// Scale reset of one operating-point graph: both ranges automatic, then the span x axis when a
// wing is current (x stays automatic without one).
void ResetWingGraphScale(Graph &graph, const Wing *wing, bool halfWing, double lengthFactor);

// Polar-type filter of the polar curves and legend.
struct TypeFilter
{
    bool type1 = true, type2 = true, type4 = true, type5 = true, type6 = true, type7 = true;
    // In-memory types 0 fixed speed, 1 fixed lift, 3 fixed angle, 4 stability.
    bool Passes(WPolarType polarType) const;
};

// The point to mark on the polar curves: the current operating point's angle, its object and polar.
struct Highlight
{
    bool on = false;
    double alpha = 0.0;
    QString ufoName;
    QString polarName;
};
// With a plane and its point current the plane's polar is marked, else the current wing's.
Highlight MakeHighlight(bool enabled, const WOpp *curWOpp, const PlaneOpp *curPOpp, const Plane *curPlane,
                        const Wing *curWing);

void FillWPolarCurve(CCurve *curve, const WPolar &polar, int xVar, int yVar, const OutputSettings &units,
                     const Highlight &highlight);
void SetWPolarGraphTitles(Graph *graph, const OutputSettings &units);
// Deletes and rebuilds the curves of the given polar graphs (nulls are skipped).
void BuildWPolarCurves(Graph *const graphs[4], const QList<WPolar *> &polars, const TypeFilter &filter,
                       const OutputSettings &units, const Highlight &highlight);

// Polar visibility commands. The object is the current plane's name, else the current wing's;
// false, nothing changed, when the command needs an object and there is none. The polars the
// command reached are added to touched, when given.
enum class PolarShow { ShowObject, ShowObjectOnly, ShowAll, HideObject, HideAll };
bool ApplyPolarVisibility(PolarShow command, const QList<WPolar *> &polars, const QString &objectName,
                          QList<WPolar *> *touched = nullptr);

// Operating-point visibility commands. The current polar names the object and the polar; the
// commands that need it change nothing without one (return false). curWOppOnly is cleared by the
// commands that show or hide all or a polar's points.
enum class OppShow { ShowAll, HideAll, ShowObject, HideObject, ShowPolar, HidePolar };
bool ApplyOppVisibility(OppShow command, const QList<WOpp *> &wopps, const QList<PlaneOpp *> &popps,
                        const WPolar *curPolar, bool planeCurrent, bool wingCurrent, bool &curWOppOnly,
                        QList<WOpp *> *touchedWOpps = nullptr, QList<PlaneOpp *> *touchedPOpps = nullptr);

// Span-wise curves of an operating point. The name is "Q=%1 - Alpha=%2" with the speed in m/s.
QString WOppCurveName(double qInf, double alpha);
// Title of an operating-point graph for its y variable; unknown variables read as 0.
QString SpanVariableTitle(int yVar, const OutputSettings &units);
// Lifting-line points skip their first station; counts beyond the arrays are cut to them.
void FillWOppCurve(CCurve *curve, const WOpp &opp, int yVar, const OutputSettings &units);
// Elliptic lift of the same peak local lift over the point's span; false, curve untouched, when
// the point gives no usable peak or span.
bool FillEllipticCurve(CCurve *curve, const WOpp &opp, const OutputSettings &units);

// Index of the first panel of the chordwise strip at span position yc (m) on the wing's own
// surfaces, -1 when the walk finds none. panels, panelCount: the wing's range in the mesh it was
// meshed into; nodes: that mesh's node table.
int CpStripStart(const Wing &wing, const Panel *panels, int panelCount, const Vector3d *nodes, double yc);
// Fills the Cp curve of one wing at section cpSection (-1 left tip .. 1 right tip, already
// clamped); thin: the polar's surfaces are thin, one panel per chordwise place. False when no
// strip lies there; the curve is then left empty.
bool FillCpCurve(CCurve *curve, const Wing &wing, const Panel *panels, int panelCount, const Vector3d *nodes,
                 const WOpp &opp, double cpSection, bool thin);
// The same with the section placed on the span of another point (the current one): the wings of
// a plane share the section position of its main wing.
bool FillCpCurve(CCurve *curve, const Wing &wing, const Panel *panels, int panelCount, const Vector3d *nodes,
                 const WOpp &opp, double cpSection, double sectionSpan, bool thin);

// Lines of the current wing or plane, top to bottom; empty without a wing.
QStringList ObjectDataLines(const Wing *wing, const Plane *plane, const WPolar *polar, const OutputSettings &units);

// Rows of the current operating point. envelopeRow is the index of the out-of-envelope message
// in the list, -1 when there is none; that row is written left-aligned.
struct OppRows
{
    QStringList rows;
    int envelopeRow = -1;
};
OppRows OppDataRows(const WOpp *opp, const Wing *wing, const WPolar *polar, const OutputSettings &units);

// Painters of the two texts into the lower corners of a client rectangle, with the painter's own
// font and pen; both keep the painter's state.
void PaintObjectData(QPainter &painter, const QRect &client, const QStringList &lines);
void PaintOppData(QPainter &painter, const QRect &client, const OppRows &rows);

// Legend of the polar view (stabilityView false) or of the root-locus view: for each object name
// in turn (wings, then planes) the object's shown polars, a block per object, continuing in a
// new column 280 pixels to the right when a block would pass the bottom limit.
void PaintWPolarLegend(QPainter &painter, int x, int y, int bottom, const QStringList &objectNames,
                       const QList<WPolar *> &polars, const TypeFilter &filter, bool stabilityView,
                       const QColor &textColor, const QColor &backgroundColor);
// Legend of the curves of a graph that have points: the Cp legend, or the time-response legend
// (timeLegend), which also leaves hidden curves out. Rows of 14 pixels, columns 350 apart.
void PaintCurveLegend(QPainter &painter, int x, int y, int bottom, const Graph &graph, bool timeLegend,
                      const QColor &textColor);

} // namespace WingView

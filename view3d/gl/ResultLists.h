#pragma once
// The results of an operating point in the 3-D view, recorded without a GL context: the lift
// arrow, the moment arcs, the lift, transition, drag and downwash lines, the Cp colour map with
// its colour bar, and the pressure force arrows on the panels. The module compiles the records.
//
// Counts read from operating points come from files: every loop stops at the capacity of the
// arrays it reads (251 stations, 250 strips) and at the strips the wing itself has.

#include "view3d/gl/GLRecorder.h"
#include "view3d/gl/LineStyle3D.h"

#include <vector>

class Panel;
class Wing;
class WOpp;

// An angle from a file that is not a finite number draws as 0.
inline double FiniteAngle(double degrees) { return degrees - degrees == 0.0 ? degrees : 0.0; }

// Line stipple on, front faces as lines, the style's pattern, width and colour.
void ApplyLineStyle(const LineStyle3D &style, GLRecorder &list);

// What the force lists take from the polar.
struct ForceReference
{
    double density = 1.225;
    double refArea = 0.0;
    double refChord = 0.0;
    double refSpan = 0.0;
    double beta = 0.0; // degrees
};

// Dynamic pressure of the point and its product with the reference area.
double DynamicPressure(const ForceReference &ref, const WOpp &opp);

// The total lift at the centre of pressure: qS·CL·liftScale/500 metres long.
void RecordLiftForce(const WOpp &opp, const ForceReference &ref, double liftScale, const LineStyle3D &style,
                     GLRecorder &list);

// The pitching, rolling and yawing moments as arcs of radius span/4 about the origin, π/500 per
// unit of the scaled moment; the arcs never turn more than MaxArcSteps steps.
constexpr int MaxArcSteps = 1000;
// The scaled moment of a coefficient and its reference length, and its step count.
double ScaledMoment(double qS, double refLength, double coefficient, double liftScale);
int ArcSteps(double scaledMoment);
void RecordMomentArcs(const Wing &wing, const WOpp &opp, const ForceReference &ref, double liftScale,
                      const LineStyle3D &style, GLRecorder &list);

void RecordLiftLine(const Wing &wing, const WOpp &opp, const ForceReference &ref, double liftScale,
                    const LineStyle3D &style, GLRecorder &list);
void RecordTransitions(const Wing &wing, const WOpp &opp, const LineStyle3D &top, const LineStyle3D &bottom,
                       GLRecorder &topList, GLRecorder &bottomList);
void RecordDragLines(const Wing &wing, const WOpp &opp, const ForceReference &ref, double dragScale,
                     bool induced, bool viscous, const LineStyle3D &inducedStyle, const LineStyle3D &viscousStyle,
                     GLRecorder &list);
void RecordDownwash(const Wing &wing, const WOpp &opp, double velocityScale, const LineStyle3D &style,
                    GLRecorder &list);

// Averages of the panels' Cp at every node, in three groups: lower skin and thin surfaces (0),
// upper skin (1) and body (2). A panel touches a node when one of its corners lies within a
// squared distance of 1e-9 m² of it; non-finite Cp values and panels past cpCount add nothing.
struct CpNodeMap
{
    std::vector<double> average[3];
    std::vector<int> count[3];
    double min = 10000.0, max = -10000.0; // over the averages that exist
    bool hasData() const { return min <= max; }
};
// Group of a panel position: 0 lower skin and thin surface, 1 upper skin, 2 body, -1 tip patch.
int CpGroup(int position);
CpNodeMap CpNodeAverages(const Vector3d *nodes, int nodeCount, const Panel *panels, int panelCount,
                         const float *cp, int cpCount);
// The same by comparing every node with every panel; the reference of the hashed search.
CpNodeMap CpNodeAveragesAllPairs(const Vector3d *nodes, int nodeCount, const Panel *panels, int panelCount,
                                 const float *cp, int cpCount);

// The place of a value on a colour scale: (value − min)/(max − min); 0.5 for an empty or
// non-finite range or value, so a uniform field gets one mid-scale colour.
double ScaleFraction(double value, double min, double max);

// Every panel as one quadrilateral coloured at its corners by its group's node average.
void RecordCpColors(const CpNodeMap &map, const Vector3d *nodes, int nodeCount, const Panel *panels,
                    int panelCount, double legendMin, double legendMax, GLRecorder &list);

// Where the colour bar and its 21 labels sit in view units for a client of w × h pixels.
struct LegendLayout
{
    double step = 0.05, y0 = -0.15, k = 1.0, pixel = 0.0;
    double level(int i) const { return y0 + i * step; }
};
LegendLayout CpLegendLayout(int width, int height);
void RecordCpLegendBar(int width, int height, GLRecorder &list);

// Pressure force S·Cp of each panel (before the dynamic pressure) and its range over the panels
// that have a finite value; the colours and the legend numbers both use this range.
struct PanelForceRange
{
    double min = 1e10, max = -1e10;
};
PanelForceRange PanelForces(const Panel *panels, int panelCount, const float *cp, int cpCount);
// The force arrows: qDyn·liftScale·S·Cp metres along each panel's normal; vortexLattice bases
// them on the control points, else on the centroids.
void RecordPanelForces(const Panel *panels, int panelCount, const float *cp, int cpCount, double qDyn,
                       double liftScale, bool vortexLattice, GLRecorder &list);

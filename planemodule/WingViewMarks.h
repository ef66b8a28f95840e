#pragma once
// What the one-graph operating-point view paints besides its graph: the legend of the shown
// operating points and the plan view of the current wing with its centre-of-pressure,
// transition and moment-reference marks. Painted without a window, so that tests can probe the
// pixels on an image.

#include "plane/AnalysisKinds.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class PlaneOpp;
class QPainter;
class Wing;
class WOpp;
class WPolar;
struct OutputSettings;

namespace WingView {

// A line style of the 2-D marks: style index, width in pixels and colour.
struct LinePen
{
    int style = 0;
    int width = 1;
    QColor color;
};

using AnalysisKinds::LegendSource;

// "V=10.00m/s_a= 2.00_LLT" and its suffixes. method, thin, tilted and out are those of the
// point (of its main-wing point for a plane point); polarThin is the current polar's surfaces
// flag, read in the current-point form only.
QString WOppLegendLabel(double qInf, double alpha, double beta, double ctrl, WPolarType polarType, AnalysisMethod method, bool vlm1,
                        bool thin, bool tilted, bool out, LegendSource source, bool polarThin,
                        const OutputSettings &units);

// The legend of the operating-point graphs: the shown points of each object in groups, a new
// column 300 pixels on when the bottom is reached. curOnly shows the current point alone.
void PaintWOppLegend(QPainter &painter, int x, int y, int bottom, const QList<WOpp *> &wopps,
                     const QList<PlaneOpp *> &popps, bool curOnly, const WOpp *curWOpp, const Wing *curWing,
                     const WPolar *curPolar, const OutputSettings &units, const QColor &textColor,
                     const QColor &backgroundColor);

// First station of the station lines: the middle one for half a wing, else the point's own.
int FirstMarkStation(const WOpp &opp, bool halfWing);

// The plan view of the wing (right half only with halfWing) and the root marker.
void PaintWingOutline(QPainter &painter, const Wing &wing, const QPoint &origin, double scale, bool halfWing,
                      const LinePen &pen);
// The overall centre of pressure, its span-wise line and its key at the bottom centre of client.
void PaintXCP(QPainter &painter, const Wing &wing, const WOpp &opp, const QPoint &origin, double scale,
              bool halfWing, const QRect &client, const LinePen &pen);
// The upper and lower transition lines as switched on, each with its key.
void PaintTransitions(QPainter &painter, const Wing &wing, const WOpp &opp, const QPoint &origin, double scale,
                      bool halfWing, const QRect &client, bool top, bool bottom, const LinePen &topPen,
                      const LinePen &bottomPen);
// The moment reference point, the polar's centre of gravity, with its label.
void PaintXCmRef(QPainter &painter, const WPolar &polar, const QPoint &origin, double scale,
                 const QColor &textColor);

} // namespace WingView

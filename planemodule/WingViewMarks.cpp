/*
 * Paints two things with a caller's QPainter: a legend of operating points, and a plan view of a
 * wing with its pressure, transition and moment marks. Legend rows get their text from
 * WOppLegendLabel through the two labelOf overloads, and drawEntry puts them beside a line sample.
 * The marks share one mapping: span times scale goes right and chordwise distance times scale goes
 * down from the same origin. They therefore line up only when the callers pass the same origin,
 * scale and halfWing to them. No state is kept between calls, and each public painter restores the
 * painter it was given.
 */
#include "planemodule/WingViewMarks.h"

#include "core/Units.h"
#include "core/OutputSettings.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/WingViewData.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace WingView {

namespace {

// The context string is part of the translation lookup, so texts moved to another context would
// appear untranslated.
QString tr(const char *text) { return QCoreApplication::translate("QVentrix", text); }

QPen penOf(const LinePen &p) { return QPen(p.color, p.width, GetPenStyle(p.style)); }

// Pixel offset of a length: truncated toward zero. Values from files may be NaN or huge; they
// give no pixel rather than an undefined conversion.
bool pixel(double v, int &out)
{
    // The limit is far inside the int range, so adding an origin afterwards does not overflow.
    // -3.7 gives -3, not -4.
    if (!std::isfinite(v) || std::fabs(v) > 1.0e7)
        return false;
    out = int(v);
    return true;
}

// For the outline, where a vertex is needed even for a bad value: it falls back to no displacement
// instead of being dropped.
int pixelOr0(double v)
{
    int p = 0;
    return pixel(v, p) ? p : 0;
}

// YL is the height of the line sample; the text baseline lies D / 3 lower so that the text looks
// centred on it. The point marker sits around X + 60, the middle of the sample, and is filled with
// whatever brush the caller has set.
void drawEntry(QPainter &painter, int X, int YL, int D, const QPen &curvePen, bool showPoints, const QPen &textPen,
               const QString &text)
{
    painter.setPen(curvePen);
    painter.drawLine(X + 45, YL, X + 75, YL);
    if (showPoints)
        painter.drawRect(QRect(QPoint(X + 58, YL - 2), QPoint(X + 61, YL + 1)));
    painter.setPen(textPen);
    painter.drawText(X + 90, YL + D / 3, text);
}

QString labelOf(const WOpp &o, LegendSource source, bool polarThin, const OutputSettings &units)
{
    return WOppLegendLabel(o.QInf, o.Alpha, o.Beta, o.Ctrl, o.PolarType, o.Method, o.VLM1, o.ThinSurfaces,
                           o.TiltedGeometry, o.OutOfEnvelope, source, polarThin, units);
}

// Speed, angles, control and the VLM1 flag come from the plane point itself, the remaining method
// and surface flags from its first wing point.
QString labelOf(const PlaneOpp &o, const OutputSettings &units)
{
    const WOpp &main = o.WingOpp[0];
    return WOppLegendLabel(o.QInf, o.Alpha, o.Beta, o.Ctrl, o.PolarType, main.Method, o.VLM1, main.ThinSurfaces,
                           main.TiltedGeometry, main.OutOfEnvelope, LegendSource::PlanePoint, false, units);
}

// The station line through fractions F of the local chord.
void paintStationLine(QPainter &painter, const Wing &wing, const WOpp &opp, const float *F, const QPoint &origin,
                      double scale, bool halfWing)
{
    // Written as a negated test so that a NaN span is refused too; the span is a divisor below.
    if (!(opp.Span > 0.0) || !std::isfinite(opp.Span))
        return;
    // Bounds the loop whatever count the point carries; a negative count gives no stations.
    const int n = std::clamp(opp.StationCount, 0, WOpp::MaxStations + 1);
    QPolygon line;
    for (int k = FirstMarkStation(opp, halfWing); k < n; ++k) {
        const double s = opp.SpanPos[k];
        // OffsetAt takes the position as a fraction of the half span: with a span of 10, s = 2.5
        // gives 0.5. A chord of 0.2 and F = 0.25 then place the mark 0.05 behind the offset found
        // there.
        const double c = wing.OffsetAt(2.0 * s / opp.Span) + double(opp.Chord[k]) * F[k];
        int dx = 0, dy = 0;
        // A station that cannot be placed is left out, and the polyline joins its neighbours
        // directly.
        if (!pixel(scale * s, dx) || !pixel(scale * c, dy))
            continue;
        line << QPoint(origin.x() + dx, origin.y() + dy);
    }
    if (line.size() > 1)
        painter.drawPolyline(line);
}

// The callers pass 20, 35 and 50 for above, which stacks their keys 15 pixels apart. The painter
// is left with the text pen, so a line pen must be set again before further marks.
void paintKey(QPainter &painter, const QRect &client, int above, const QString &text, const QPen &linePen,
              const QPen &textPen)
{
    const int w2 = client.width() / 2;
    const int b = client.bottom();
    painter.setPen(linePen);
    painter.drawLine(w2 - 60, b - above, w2 - 40, b - above);
    painter.setPen(textPen);
    painter.drawText(w2 - 35, b - above + 2, text);
}

} // namespace

QString WOppLegendLabel(double qInf, double alpha, double beta, double ctrl, WPolarType polarType, AnalysisMethod method, bool vlm1,
                        bool thin, bool tilted, bool out, LegendSource source, bool polarThin,
                        const OutputSettings &units)
{
    QString speed;
    GetSpeedUnitLabel(speed, units.speedUnit);
    // The speed is converted from m/s before formatting: 9.5 with a factor of 3.6 reads 34.20.
    QString s = "V=" + FixedField(qInf * units.mstoUnit, 5, 2) + speed;
    s += "_a=" + FixedField(alpha, 5, 2);
    // Sideslip is named only when it is not zero; a NaN fails this comparison and is left out as
    // well.
    if (std::fabs(beta) > 0.0)
        s += "_b=" + FixedField(beta, 5, 2);
    if (AnalysisKinds::Sweeps(polarType, AnalysisKinds::Swept::Control))
        s += "_Ctrl=" + FixedField(ctrl, 5, 2);

    s += AnalysisKinds::LegendPart(method, thin, vlm1, source, polarThin);
    if (tilted)
        s += "_TG";
    if (out)
        s += " (Out)";
    return s;
}

void PaintWOppLegend(QPainter &painter, int x, int y, int bottom, const QList<WOpp *> &wopps,
                     const QList<PlaneOpp *> &popps, bool curOnly, const WOpp *curWOpp, const Wing *curWing,
                     const WPolar *curPolar, const OutputSettings &units, const QColor &textColor,
                     const QColor &backgroundColor)
{
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    // This brush fills the point markers drawn by drawEntry.
    painter.setBrush(backgroundColor);
    const QPen textPen(textColor, 1);
    const int D = QFontMetrics(painter.font()).height();

    if (curOnly) {
        if (curWOpp && curWOpp->IsVisible) {
            painter.setPen(textPen);
            painter.drawText(x + 30, y + D - D / 2, curWing ? curWing->name : curWOpp->WingName);
            const bool polarThin = curPolar && curPolar->thinSurfaces;
            drawEntry(painter, x, y + D, D, QPen(curWOpp->Color, curWOpp->Width, GetPenStyle(curWOpp->Style)),
                      curWOpp->ShowPoints, textPen, labelOf(*curWOpp, LegendSource::CurrentPoint, polarThin, units));
        }
        painter.restore();
        return;
    }

    // Names are collected once, wings first, then planes. A wing and a plane with the same name
    // share one group.
    QStringList names;
    for (const WOpp *o : wopps)
        if (o && !names.contains(o->WingName))
            names << o->WingName;
    for (const PlaneOpp *o : popps)
        if (o && !names.contains(o->PlaneName))
            names << o->PlaneName;

    int X = x, r = 0;
    bool drawn = false;
    for (const QString &name : names) {
        // Counting the shown points first avoids a heading for an object whose points are hidden,
        // and gives the group's height for the column test.
        int N = 0;
        for (const WOpp *o : wopps)
            N += o && o->IsVisible && o->WingName == name;
        for (const PlaneOpp *o : popps)
            N += o && o->IsVisible && o->PlaneName == name;
        if (N == 0)
            continue;
        painter.setPen(textPen);
        // A group that would not fit moves to a new column as a whole. With y = 10, D = 12, r = 5
        // and N = 3 it reaches 130, so a bottom of 120 moves it. The first group drawn stays put
        // however tall it is. Both branches leave r at the row of the first entry, with the name
        // half a row above.
        if (drawn && std::abs(y + (N + 2 + r) * D) >= std::abs(bottom)) {
            X += 300;
            r = 1;
            painter.drawText(X + 30, y + D - D / 2, name);
        } else {
            ++r;
            painter.drawText(X + 30, y + r * D - D / 2, name);
        }
        for (const WOpp *o : wopps) {
            if (!o || !o->IsVisible || o->WingName != name)
                continue;
            // A group taller than the column still breaks between entries; the name is not
            // repeated in the new column.
            if (std::abs(y + (r + 1) * D) > std::abs(bottom)) {
                X += 300;
                r = 1;
            }
            drawEntry(painter, X, y + r * D, D, QPen(o->Color, o->Width, GetPenStyle(o->Style)), o->ShowPoints,
                      textPen, labelOf(*o, LegendSource::WingPoint, false, units));
            ++r;
        }
        for (const PlaneOpp *o : popps) {
            if (!o || !o->IsVisible || o->PlaneName != name)
                continue;
            if (std::abs(y + (r + 1) * D) > std::abs(bottom)) {
                X += 300;
                r = 2;
            }
            drawEntry(painter, X, y + r * D, D, QPen(o->Color, o->Width, GetPenStyle(o->Style)), o->ShowPoints,
                      textPen, labelOf(*o, units));
            ++r;
        }
        // Leaves a gap between groups. Two entries in rows 1 and 2 bring r to 4 here, and the next
        // group's first entry then lands in row 5.
        ++r;
        drawn = true;
    }
    painter.restore();
}

// With half a wing, 41 stations start at index 20. The count is clamped as in paintStationLine, so
// the start never passes the end of that loop.
int FirstMarkStation(const WOpp &opp, bool halfWing)
{
    if (halfWing)
        return std::clamp(opp.StationCount, 0, WOpp::MaxStations + 1) / 2;
    return opp.FirstStation();
}

// Each pass of the inner loop draws one panel's four edges, first towards the right tip, then
// mirrored to the left. Fewer than two sections draw nothing but the root marker, whose length is
// fixed in pixels and does not follow the scale.
void PaintWingOutline(QPainter &painter, const Wing &wing, const QPoint &origin, double scale, bool halfWing,
                      const LinePen &pen)
{
    painter.save();
    painter.setPen(penOf(pen));
    const int n = wing.SectionCount();
    auto le = [&](int k) { return origin.y() + pixelOr0(scale * wing.sections[k]->offset); };
    auto te = [&](int k) {
        return origin.y() + pixelOr0(scale * (wing.sections[k]->offset + wing.sections[k]->chord));
    };
    for (int side = 0; side < (halfWing ? 1 : 2); ++side) {
        const int sign = side == 0 ? 1 : -1;
        int x = origin.x();
        for (int i = 0; i + 1 < n; ++i) {
            // The increments are truncated one by one, as the outline has always accumulated them.
            x += sign * pixelOr0(wing.sections[i]->length * scale);
            const int xi = x;
            const int xj = xi + sign * pixelOr0(wing.sections[i + 1]->length * scale);
            painter.drawLine(xi, le(i), xj, le(i + 1));
            painter.drawLine(xj, le(i + 1), xj, te(i + 1));
            painter.drawLine(xj, te(i + 1), xi, te(i));
            painter.drawLine(xi, le(i), xi, te(i));
        }
    }
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(QPen(QColor(155, 128, 190)));
    painter.drawLine(origin.x(), origin.y() - 20, origin.x(), origin.y() + 75);
    painter.restore();
}

void PaintXCP(QPainter &painter, const Wing &wing, const WOpp &opp, const QPoint &origin, double scale,
              bool halfWing, const QRect &client, const LinePen &pen)
{
    painter.save();
    const QPen linePen = penOf(pen);
    // Taken before the line pen is set, because the key's text uses the caller's pen.
    const QPen textPen = painter.pen();
    painter.setPen(linePen);
    int dx = 0, dy = 0;
    // Without a usable centre of pressure the circle is left out, while the span-wise line and the
    // key are still attempted.
    if (pixel(scale * opp.YCP, dx) && pixel(scale * opp.XCP, dy))
        painter.drawEllipse(QRect(origin.x() + dx - 3, origin.y() + dy - 3, 6, 6));
    paintStationLine(painter, wing, opp, opp.LocalXCP, origin, scale, halfWing);
    paintKey(painter, client, 20, tr("Centre of Pressure"), linePen, textPen);
    painter.restore();
}

// Each key has its own fixed height, so it stays in place when the other line is switched off. The
// caller's pen is read first, as the text pen for both keys.
void PaintTransitions(QPainter &painter, const Wing &wing, const WOpp &opp, const QPoint &origin, double scale,
                      bool halfWing, const QRect &client, bool top, bool bottom, const LinePen &topPen,
                      const LinePen &bottomPen)
{
    painter.save();
    const QPen textPen = painter.pen();
    if (top) {
        painter.setPen(penOf(topPen));
        paintStationLine(painter, wing, opp, opp.XTrTop, origin, scale, halfWing);
        paintKey(painter, client, 50, tr("Top transition"), penOf(topPen), textPen);
    }
    if (bottom) {
        painter.setPen(penOf(bottomPen));
        paintStationLine(painter, wing, opp, opp.XTrBot, origin, scale, halfWing);
        paintKey(painter, client, 35, tr("Bottom transition"), penOf(bottomPen), textPen);
    }
    painter.restore();
}

void PaintXCmRef(QPainter &painter, const WPolar &polar, const QPoint &origin, double scale, const QColor &textColor)
{
    int dy = 0;
    // Returns before the save, so that save and restore stay paired.
    if (!pixel(scale * polar.CoG.x, dy))
        return;
    painter.save();
    painter.setPen(textColor);
    // Only the chordwise place is taken from the polar; the mark sits on the root line whatever
    // the other coordinates are.
    const int Y = origin.y() + dy;
    painter.drawEllipse(QRect(QPoint(origin.x() - 3, Y - 3), QPoint(origin.x() + 2, Y + 2)));
    painter.drawText(origin.x() + 10, Y - 5, tr("Moment ref. location"));
    painter.restore();
}

} // namespace WingView

/*
 * Builds a foil from two splines, one for each side, and derives the mid line, thickness and
 * camber from them. Edits reach the sides' control points first; the sides' curves must be current
 * before ComputeGeometry samples them, and StoreToFoil then joins their output points into one
 * outline. Style, width and colour are held here and passed to both sides. Serialize stores and
 * reloads the whole, with the helpers above it checking each part of a record before anything is
 * applied.
 */
#include "foil/SplineFoil.h"

#include "foil/MeanLine.h"

#include "core/Streams.h"
#include "foil/Foil.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QPainter>
#include <QPen>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QString defaultName()
{
    return QCoreApplication::translate("QObject", "Spline Foil");
}

// Converting a double outside the range of int is undefined, so the value is clamped to limits
// that fit in 32 bits; NaN fails the comparison with itself and becomes 0.
int toPixel(double v)
{
    if (!(v == v)) return 0;
    return int(std::clamp(v, -1.0e9, 1.0e9));
}

// One side of the record as read, before it is applied.
struct SideRecord {
    int degree = 0;
    QList<Vector3d> points;
};

// Reads count, degree and points in the order writeSide puts them. An empty side is accepted, but
// the degree must be at least 1.
bool readSide(QDataStream &ar, int version, SideRecord &side)
{
    qint32 count = 0, degree = 0;
    ar >> count;
    // The count is checked before the loop, so a damaged one cannot make it run on.
    if (ar.status() != QDataStream::Ok || count < 0 || count > Spline::MaxControlPoints) return false;
    ar >> degree;
    if (degree < 1 || degree >= Spline::MaxControlPoints) return false;
    side.degree = degree;
    side.points.clear();
    for (int k = 0; k < count; ++k) {
        float x = 0.0f, y = 0.0f;
        ar >> x >> y;
        if (!std::isfinite(x) || !std::isfinite(y)) return false;
        side.points.append(Vector3d(x, y, 0.0));
    }
    // Records before 100306 carry two more floats per side; they must be consumed or the next
    // field would be read from the wrong place.
    if (version < 100306) {
        float ignored = 0.0f;
        ar >> ignored >> ignored;
    }
    // Reads past the end yield zeros, which pass the finite test, so a truncated side is caught
    // here.
    return ar.status() == QDataStream::Ok;
}

// The count is capped at the limit readSide accepts. No extra floats follow the points, so
// RecordVersion has to be 100306 or higher. Coordinates are narrowed to single precision.
void writeSide(QDataStream &ar, const Spline &s)
{
    const int count = std::min(int(s.controlPoints.size()), int(Spline::MaxControlPoints));
    ar << qint32(count) << qint32(s.degree);
    for (int k = 0; k < count; ++k) ar << float(s.controlPoints[k].x) << float(s.controlPoints[k].y);
}

// Any value but 0 or 1 is taken as a damaged record, and flag is then left unchanged.
bool readFlag(QDataStream &ar, bool &flag)
{
    qint32 v = 0;
    ar >> v;
    if (ar.status() != QDataStream::Ok || (v != 0 && v != 1)) return false;
    flag = v == 1;
    return true;
}

} // namespace

// Only the style is handed on here; the starting shape comes from Reset.
SplineFoil::SplineFoil()
{
    upper.SetCurveParams(style, width, color);
    lower.SetCurveParams(style, width, color);
}

void SplineFoil::Reset()
{
    modified = false;
    name = defaultName();

    static const double points[7][2] = {{0.0, 0.0},           {0.0, 0.00774066},   {0.0306026, 0.0343829},
                                        {0.289036, 0.0504014}, {0.576, 0.0350933}, {0.736139, 0.0269428},
                                        {1.0, 0.0}};
    upper.SetCurveParams(style, width, color);
    upper.controlPoints.clear();
    for (const auto &p : points) upper.InsertPoint(p[0], p[1]);

    lower.SetCurveParams(style, width, color);
    lower.controlPoints.clear();
    // The lower side mirrors the upper one, which makes the starting foil symmetric with its mid
    // line on the axis.
    for (const auto &p : points) lower.InsertPoint(p[0], -p[1]);

    ComputeMidLine();
    outputCount = upper.outputCount + lower.outputCount;
}

// Averages the two sides at the same x, in steps of 0.001: heights of 0.06 and -0.02 put the mid
// line at 0.02. The same stations give the thickness and camber extremes, so the line and the
// figures agree.
void SplineFoil::ComputeMidLine()
{
    std::vector<MeanLine::Station> stations;
    stations.reserve(MidLinePoints);
    for (int i = 0; i < MidLinePoints; ++i) {
        const double x = i * 0.001;
        const double yu = upper.GetY(x);
        const double yl = lower.GetY(x);
        midLine[i] = Vector3d(x, (yu + yl) / 2.0, 0.0);
        stations.push_back({x, yu, yl});
    }
    const MeanLine::Extrema e = MeanLine::Of(stations);
    maxThickness = e.thickness;
    xThickness = e.thicknessX;
    maxCamber = e.camber;
    xCamber = e.camberX;
}

// Works from the curves as they stand and does not recompute them.
void SplineFoil::ComputeGeometry()
{
    ComputeMidLine();
    outputCount = upper.outputCount + lower.outputCount;
}

void SplineFoil::SetCurveParams(int s, int w, const QColor &c)
{
    style = s;
    width = w;
    color = c;
    upper.SetCurveParams(s, w, c);
    lower.SetCurveParams(s, w, c);
}

// The name, the modified mark, the display flags and the midLine array keep their own values;
// ComputeMidLine refills the array from the copied sides.
void SplineFoil::CopyFrom(const SplineFoil &other)
{
    color = other.color;
    style = other.style;
    width = other.width;
    upper.Copy(other.upper);
    lower.Copy(other.lower);
    outputCount = other.outputCount;
    maxCamber = other.maxCamber;
    maxThickness = other.maxThickness;
    xCamber = other.xCamber;
    xThickness = other.xThickness;
    symmetric = other.symmetric;
}

// Writes one continuous outline, from the last upper point back to the first and then out along
// the lower side. The foil's arrays must have room for mu + ml - 1 points.
void SplineFoil::StoreToFoil(Foil *foil) const
{
    if (!foil) return;
    const int mu = upper.UsableOutputCount();
    const int ml = lower.UsableOutputCount();
    int n = 0;
    for (int k = mu - 1; k >= 0; --k, ++n) {
        foil->x[n] = upper.outputPoints[k].x;
        foil->y[n] = upper.outputPoints[k].y;
    }
    // Starts at 1 because the first point is shared with the upper side. With 3 points on each
    // side the order is upper 2, 1, 0, then lower 1, 2, so n is 5.
    for (int k = 1; k < ml; ++k, ++n) {
        foil->x[n] = lower.outputPoints[k].x;
        foil->y[n] = lower.outputPoints[k].y;
    }
    foil->n = n;
    // The second coordinate set gets the same points, so both describe the same shape.
    for (int k = 0; k < n; ++k) {
        foil->xb[k] = foil->x[k];
        foil->yb[k] = foil->y[k];
    }
    foil->nb = n;
    foil->name = name;
}

void SplineFoil::ExportToText(QTextStream &out) const
{
    upper.ExportToText(out, true);
    lower.ExportToText(out, false);
}

// Counts are capped to the snapshot's limit, and array entries beyond them are left untouched. The
// degree is not part of a snapshot.
void SplineFoil::ExportCtrlPoints(SplineFoilSnapshot &snapshot) const
{
    snapshot.upperCount = std::min(int(upper.controlPoints.size()), int(Spline::MaxControlPoints));
    for (int i = 0; i < snapshot.upperCount; ++i) {
        snapshot.upperX[i] = upper.controlPoints[i].x;
        snapshot.upperY[i] = upper.controlPoints[i].y;
    }
    snapshot.lowerCount = std::min(int(lower.controlPoints.size()), int(Spline::MaxControlPoints));
    for (int i = 0; i < snapshot.lowerCount; ++i) {
        snapshot.lowerX[i] = lower.controlPoints[i].x;
        snapshot.lowerY[i] = lower.controlPoints[i].y;
    }
}

// Replaces the control points only. Knots, curves and geometry still describe the old points until
// they are recomputed, in the order Serialize uses.
void SplineFoil::ImportCtrlPoints(const SplineFoilSnapshot &snapshot)
{
    const int nu = std::clamp(snapshot.upperCount, 0, int(Spline::MaxControlPoints));
    const int nl = std::clamp(snapshot.lowerCount, 0, int(Spline::MaxControlPoints));
    upper.controlPoints.clear();
    for (int i = 0; i < nu; ++i) upper.controlPoints.append(Vector3d(snapshot.upperX[i], snapshot.upperY[i], 0.0));
    lower.controlPoints.clear();
    for (int i = 0; i < nl; ++i) lower.controlPoints.append(Vector3d(snapshot.lowerX[i], snapshot.lowerY[i], 0.0));
}

bool SplineFoil::Serialize(QDataStream &ar, bool store)
{
    if (store) {
        ar << qint32(RecordVersion);
        WriteAsciiString(ar, name);
        WriteColor(ar, color);
        ar << qint32(style) << qint32(width);
        writeSide(ar, upper);
        writeSide(ar, lower);
        // The output arrays hold 151 points; a larger count would make a record that cannot be
        // read back.
        ar << qint32(upper.UsableOutputCount()) << qint32(lower.UsableOutputCount());
        ar << qint32(visible ? 1 : 0) << qint32(showOutPoints ? 1 : 0) << qint32(showMidLine ? 1 : 0);
        // Storing counts as saving, so the modified mark is cleared.
        modified = false;
        return true;
    }

    // Everything is read into locals first: a damaged record leaves this spline foil intact.
    qint32 version = 0;
    ar >> version;
    if (ar.status() != QDataStream::Ok || version < 100000 || version > 110000) return false;

    QString storedName;
    ReadAsciiString(ar, storedName);
    QColor c;
    ReadColor(ar, c);
    int s = 0, w = 1;
    if (!ReadLineStyle(ar, s, w) || ar.status() != QDataStream::Ok) return false;

    SideRecord up, low;
    if (!readSide(ar, version, up) || !readSide(ar, version, low)) return false;

    qint32 upperOut = 0, lowerOut = 0;
    ar >> upperOut >> lowerOut;
    if (ar.status() != QDataStream::Ok) return false;
    // Each side needs at least one output point and no more than its array can hold.
    if (upperOut < 1 || upperOut > Spline::MaxOutputPoints || lowerOut < 1 || lowerOut > Spline::MaxOutputPoints)
        return false;

    bool vis = false, outPts = false, mid = false;
    if (!readFlag(ar, vis) || !readFlag(ar, outPts) || !readFlag(ar, mid)) return false;

    name = defaultName(); // the stored name is not kept
    color = c;
    style = s;
    width = w;
    upper.controlPoints = up.points;
    upper.degree = up.degree;
    lower.controlPoints = low.points;
    lower.degree = low.degree;
    upper.outputCount = upperOut;
    lower.outputCount = lowerOut;
    visible = vis;
    showOutPoints = outPts;
    showMidLine = mid;

    // Control points, degree and output counts are all in place by now. Knots come before the
    // curve on each side, and the geometry last because it samples both curves.
    upper.ComputeKnots();
    upper.ComputeCurve();
    lower.ComputeKnots();
    lower.ComputeCurve();
    ComputeGeometry();
    modified = false;
    return true;
}

void SplineFoil::DrawFoil(QPainter &painter, double xScale, double yScale, const QPointF &offset) const
{
    upper.DrawSpline(painter, xScale, yScale, offset);
    lower.DrawSpline(painter, xScale, yScale, offset);
}

void SplineFoil::DrawOutPoints(QPainter &painter, double xScale, double yScale, const QPointF &offset) const
{
    upper.DrawOutputPoints(painter, xScale, yScale, offset);
    lower.DrawOutputPoints(painter, xScale, yScale, offset);
}

void SplineFoil::DrawCtrlPoints(QPainter &painter, double xScale, double yScale, const QPointF &offset) const
{
    upper.DrawCtrlPoints(painter, xScale, yScale, offset);
    lower.DrawCtrlPoints(painter, xScale, yScale, offset);
}

// Draws the stored midLine, so ComputeMidLine must have run since the last change of shape. The
// painter's state is restored at the end, leaving the caller's pen as it was.
void SplineFoil::DrawMidLine(QPainter &painter, double xScale, double yScale, const QPointF &offset) const
{
    painter.save();
    QPen pen(color);
    pen.setStyle(Qt::DashLine);
    pen.setWidth(1);
    painter.setPen(pen);
    auto at = [&](const Vector3d &p) {
        // Screen y grows downwards, hence the minus sign: a height of 0.02 at scale 1000 with an
        // offset of 300 lands on 280. The sum is clamped again because the offset may push it out
        // of range.
        return QPoint(toPixel(toPixel(p.x * xScale) + offset.x()), toPixel(toPixel(-p.y * yScale) + offset.y()));
    };
    QPoint from = at(midLine[0]);
    // Every tenth station is enough for a dashed line, giving segments 0.01 long in x.
    for (int k = 10; k < MidLinePoints; k += 10) {
        const QPoint to = at(midLine[k]);
        painter.drawLine(from, to);
        from = to;
    }
    painter.restore();
}

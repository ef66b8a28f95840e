#include "foil/Foil.h"

#include "foil/MeanLine.h"
#include "core/MathConstants.h"

#include "core/Spline.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "core/WarningSink.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QPainter>
#include <QPolygon>
#include <QTextStream>

#include <cmath>
#include <vector>
#include <cstring>
#include <memory>

namespace {


// Index of the leading edge: the first point where x stops decreasing. A contour whose
// abscissas decrease all the way has its leading edge at its last point.
int LeadingEdgeIndex(int m, const double *xs)
{
    for (int i = 0; i < m - 1; ++i)
        if (xs[i] <= xs[i + 1])
            return i;
    return m > 0 ? m - 1 : 0;
}

void SetPoint(Vector3d &v, double px, double py)
{
    v.x = px;
    v.y = py;
    v.z = 0.0;
}

// Splits a contour into its two sides, both ordered from the leading edge. A contour that does
// not fit the sides is reduced to its leading-edge point so that nothing reads past the arrays.
bool SplitContour(int m, const double *xs, const double *ys, Vector3d *up, int &upLast, Vector3d *lo,
                  int &loLast)
{
    if (m <= 0) {
        SetPoint(up[0], 0.0, 0.0);
        SetPoint(lo[0], 0.0, 0.0);
        upLast = loLast = 0;
        return true;
    }
    const int le = LeadingEdgeIndex(m, xs);
    if (!Foil::ContourFits(m, xs)) {
        SetPoint(up[0], xs[le], ys[le]);
        SetPoint(lo[0], xs[le], ys[le]);
        upLast = loLast = 0;
        return false;
    }
    for (int k = 0; k <= le; ++k)
        SetPoint(up[k], xs[le - k], ys[le - k]);
    upLast = le;
    for (int k = 0; k <= m - 1 - le; ++k)
        SetPoint(lo[k], xs[le + k], ys[le + k]);
    loLast = m - 1 - le;
    return true;
}

// First segment k with a growing abscissa that contains xAt, or -1.
int FindSegment(const Vector3d *side, int last, double xAt)
{
    for (int k = 0; k < last; ++k)
        if (side[k].x < side[k + 1].x && side[k].x <= xAt && xAt <= side[k + 1].x)
            return k;
    return -1;
}

double SideY(const Vector3d *side, int last, double xAt)
{
    const int k = FindSegment(side, last, xAt);
    if (k < 0)
        return 0.0;
    return side[k].y + (side[k + 1].y - side[k].y) / (side[k + 1].x - side[k].x) * (xAt - side[k].x);
}

double ChordAbscissa(const Vector3d *side, int last, double t)
{
    return side[0].x + t * (side[last].x - side[0].x);
}

// Height and unit normal (to the left going along the side) at the fraction t of a side's
// chord; false, with nothing written, where the side has no segment there.
bool SideYNormal(const Vector3d *side, int last, double t, double &yOut, double &nxOut, double &nyOut)
{
    if (last < 1)
        return false;
    const double xAt = ChordAbscissa(side, last, t);
    const int k = FindSegment(side, last, xAt);
    if (k < 0)
        return false;
    const double dx = side[k + 1].x - side[k].x;
    const double dy = side[k + 1].y - side[k].y;
    const double d = std::sqrt(dx * dx + dy * dy);
    yOut = side[k].y + dy / dx * (xAt - side[k].x);
    nxOut = -dy / d;
    nyOut = dx / d;
    return true;
}

double SideSlope(const Vector3d *side, int last, double xAt)
{
    for (int k = 0; k < last; ++k)
        if (side[k].x <= xAt && xAt < side[k + 1].x)
            return -std::atan2(side[k + 1].y - side[k].y, side[k + 1].x - side[k].x);
    return 0.0;
}

} // namespace

Foil::Foil() = default;

bool Foil::ContourFits(int m, const double *xs)
{
    if (m < 0 || m > MaxPoints)
        return false;
    if (m == 0)
        return true;
    const int le = LeadingEdgeIndex(m, xs);
    return le + 1 <= MaxSidePoints && m - le <= MaxSidePoints;
}

void Foil::CopyFrom(const Foil &source)
{
    if (&source == this)
        return;
    n = source.n;
    nb = source.nb;
    std::memcpy(x, source.x, sizeof x);
    std::memcpy(y, source.y, sizeof y);
    std::memcpy(nx, source.nx, sizeof nx);
    std::memcpy(ny, source.ny, sizeof ny);
    std::memcpy(xb, source.xb, sizeof xb);
    std::memcpy(yb, source.yb, sizeof yb);
    for (int i = 0; i < MaxSidePoints; ++i) {
        baseUpper[i] = source.baseUpper[i];
        baseLower[i] = source.baseLower[i];
        upper[i] = source.upper[i];
        lower[i] = source.lower[i];
    }
    for (int i = 0; i < MidLinePoints; ++i)
        midLine[i] = source.midLine[i];
    upperLast = source.upperLast;
    lowerLast = source.lowerLast;
    baseUpperLast = source.baseUpperLast;
    baseLowerLast = source.baseLowerLast;
    teGap = source.teGap;
    leadingEdge.x = source.leadingEdge.x;
    leadingEdge.y = source.leadingEdge.y;
    maxCamber = source.maxCamber;
    maxCamberX = source.maxCamberX;
    maxThickness = source.maxThickness;
    maxThicknessX = source.maxThicknessX;
    name = source.name;
    teFlap = source.teFlap;
    teFlapAngle = source.teFlapAngle;
    teXHinge = source.teXHinge;
    teYHinge = source.teYHinge;
    leFlap = source.leFlap;
    leFlapAngle = source.leFlapAngle;
    leXHinge = source.leXHinge;
    leYHinge = source.leYHinge;
    color = source.color;
    style = source.style;
    width = source.width;
    showCenterLine = source.showCenterLine;
    showPoints = source.showPoints;
}

bool Foil::InitGeometry()
{
    if (nb < 1) {
        WarningSink::warn(QCoreApplication::translate("MainFrame", "Warning"),
                          QCoreApplication::translate("MainFrame", "Foil Error : no points"));
    }
    bool ok = SplitContour(nb, xb, yb, baseUpper, baseUpperLast, baseLower, baseLowerLast);

    teGap = baseUpper[baseUpperLast].y - baseLower[baseLowerLast].y;
    leadingEdge.x = (baseUpper[0].x + baseLower[0].x) / 2.0;
    leadingEdge.y = (baseUpper[0].y + baseLower[0].y) / 2.0;
    leadingEdge.z = 0.0;

    // The extrema describe the contour the foil has, flaps included, like everything shown
    // and analysed; a foil copied from it reports the same values.
    ok = SplitContour(n, x, y, upper, upperLast, lower, lowerLast) && ok;
    ComputeMidLine(true);
    return ok;
}

bool Foil::ComputeMidLine(bool withExtrema)
{
    const double x0 = upper[0].x;
    const double x1 = upper[upperLast].x;
    const double step = (x1 - x0) / 1000.0;
    std::vector<MeanLine::Station> stations;
    if (withExtrema)
        stations.reserve(MidLinePoints);
    for (int i = 0; i < MidLinePoints; ++i) {
        const double t = i * 0.001;
        const double xi = i == MidLinePoints - 1 ? x1 : x0 + i * step;
        const double yu = UpperY(t);
        const double yl = LowerY(t);
        SetPoint(midLine[i], xi, (yu + yl) / 2.0);
        if (withExtrema)
            stations.push_back({xi, yu, yl});
    }
    SetPoint(midLine[1000], 1.0, 0.0);
    if (withExtrema) {
        const MeanLine::Extrema e = MeanLine::Of(stations);
        maxThickness = e.thickness;
        maxThicknessX = e.thicknessX;
        maxCamber = e.camber;
        maxCamberX = e.camberX;
    }
    return true;
}

double Foil::UpperY(double t) const
{
    if (upperLast < 1)
        return 0.0;
    return SideY(upper, upperLast, ChordAbscissa(upper, upperLast, t));
}

double Foil::LowerY(double t) const
{
    if (lowerLast < 1)
        return 0.0;
    return SideY(lower, lowerLast, ChordAbscissa(lower, lowerLast, t));
}

double Foil::MidY(double t) const
{
    return (UpperY(t) + LowerY(t)) / 2.0;
}

double Foil::BaseUpperY(double xAt) const
{
    return SideY(baseUpper, baseUpperLast, xAt);
}

double Foil::BaseLowerY(double xAt) const
{
    return SideY(baseLower, baseLowerLast, xAt);
}

void Foil::UpperYNormal(double t, double &yOut, double &nxOut, double &nyOut) const
{
    SideYNormal(upper, upperLast, t, yOut, nxOut, nyOut);
}

void Foil::LowerYNormal(double t, double &yOut, double &nxOut, double &nyOut) const
{
    // The lower side runs from the leading edge aft too: its outward normal is to the right.
    double nx = 0.0, ny = 0.0;
    if (SideYNormal(lower, lowerLast, t, yOut, nx, ny)) {
        nxOut = -nx;
        nyOut = -ny;
    }
}

double Foil::Area() const
{
    double area = 0.0;
    for (int i = 0; i < nb - 1; ++i)
        area += std::abs((yb[i] + yb[i + 1]) / 2.0 * (xb[i + 1] - xb[i]));
    return area;
}

double Foil::NormalizeGeometry()
{
    if (nb < 1)
        return -1.0;
    double xmin = xb[0], xmax = xb[0];
    for (int i = 1; i < nb; ++i) {
        xmin = std::min(xmin, xb[i]);
        xmax = std::max(xmax, xb[i]);
    }
    const double chord = xmax - xmin;
    // A contour without extent cannot be scaled; leave it untouched rather than fill it with NaN.
    if (!(chord > 0.0))
        return chord;

    for (int i = 0; i < nb; ++i) {
        xb[i] = (xb[i] - xmin) / chord;
        yb[i] = yb[i] / chord;
    }
    const double yb0 = yb[0];
    for (int i = 0; i < nb; ++i)
        yb[i] -= yb0;

    for (int i = 0; i < n; ++i) {
        x[i] = (x[i] - xmin) / chord;
        y[i] = y[i] / chord;
    }
    if (n > 0) {
        const double y0 = y[0];
        for (int i = 0; i < n; ++i)
            y[i] -= y0;
    }
    return chord;
}

double Foil::DeRotate()
{
    const double xL = leadingEdge.x;
    const double yL = leadingEdge.y;
    for (int i = 0; i < nb; ++i) {
        xb[i] -= xL;
        yb[i] -= yL;
    }
    for (int i = 0; i < n; ++i) {
        x[i] -= xL;
        y[i] -= yL;
    }
    InitGeometry();

    const double xl = (upper[0].x + lower[0].x) / 2.0;
    const double yl = (upper[0].y + lower[0].y) / 2.0;
    const double xt = (upper[upperLast].x + lower[lowerLast].x) / 2.0;
    const double yt = (upper[upperLast].y + lower[lowerLast].y) / 2.0;
    const double theta = std::atan2(yt - yl, xt - xl);
    const double c = std::cos(theta);
    const double s = std::sin(theta);

    const double cx = leadingEdge.x;
    const double cy = leadingEdge.y;
    auto turn = [&](double &px, double &py) {
        const double dx = px - cx;
        const double dy = py - cy;
        px = dx * c + dy * s;
        py = dy * c - dx * s;
    };
    for (int i = 0; i < nb; ++i)
        turn(xb[i], yb[i]);
    for (int i = 0; i < n; ++i)
        turn(x[i], y[i]);
    InitGeometry();
    return theta * 180.0 / PI;
}

void Foil::SetTEFlapData(bool flap, double xHinge, double yHinge, double angle)
{
    teFlap = flap;
    teXHinge = xHinge;
    teYHinge = yHinge;
    teFlapAngle = angle;
}

void Foil::SetLEFlapData(bool flap, double xHinge, double yHinge, double angle)
{
    leFlap = flap;
    leXHinge = xHinge;
    leYHinge = yHinge;
    leFlapAngle = angle;
}

void Foil::GetFoilName(QString &out) const
{
    out = name;
}

double Foil::CamberAt(double xAt) const
{
    for (int i = 1; i < MidLinePoints; ++i)
        if (midLine[i - 1].x <= xAt && xAt < midLine[i].x)
            return (midLine[i].y + midLine[i - 1].y) / 2.0;
    return 0.0;
}

int Foil::IsPoint(double px, double py) const
{
    for (int i = 0; i < n; ++i)
        if (std::abs(px - x[i]) < 0.005 && std::abs(py - y[i]) < 0.005)
            return i;
    return -10;
}

double Foil::UpperSlope(double xAt) const
{
    return SideSlope(upper, upperLast, xAt);
}

double Foil::LowerSlope(double xAt) const
{
    return SideSlope(lower, lowerLast, xAt);
}

double Foil::MidSlope(double xAt) const
{
    for (int i = 0; i < MidLinePoints - 1; ++i)
        if (midLine[i].x <= xAt && xAt < midLine[i + 1].x)
            return std::atan2(midLine[i + 1].y - midLine[i].y, midLine[i + 1].x - midLine[i].x);
    if (xAt >= 1.0)
        return std::atan2(midLine[1000].y - midLine[999].y, midLine[1000].x - midLine[999].x);
    return 0.0;
}

double Foil::MidSlopeDegrees(double xAt) const
{
    for (int i = 0; i < MidLinePoints - 1; ++i)
        if (midLine[i].x <= xAt && xAt < midLine[i + 1].x)
            return std::atan((midLine[i + 1].y - midLine[i].y) / (midLine[i + 1].x - midLine[i].x)) * 180.0 / PI;
    return 0.0;
}

// ---------------------------------------------------------------------------------------------
// Record, text export and drawing

namespace {

// Reads a contour of count points into xs, ys (single precision pairs). The base contour is
// bounded as every coordinate; the current one, the base with its flaps deflected, may lie a
// little beyond that and need only be finite.
void ReadContour(QDataStream &in, int count, double *xs, double *ys, bool base)
{
    for (int i = 0; i < count; ++i) {
        xs[i] = base ? ReadCoordinate(in) : ReadFiniteFloat(in);
        ys[i] = base ? ReadCoordinate(in) : ReadFiniteFloat(in);
    }
}

bool ReadFlag(QDataStream &in)
{
    qint32 k = 0;
    in >> k;
    return k != 0;
}

float ReadFloat(QDataStream &in)
{
    float f = 0.0f;
    in >> f;
    return f;
}

} // namespace

bool Foil::Serialize(QDataStream &ar, bool storing, int archiveFormat)
{
    if (storing) {
        ar << qint32(archiveFormat > 4 ? 1006 : 1005);
        WriteAsciiString(ar, name);
        if (archiveFormat > 4)
            WriteAsciiString(ar, description);
        ar << qint32(style) << qint32(width);
        WriteColor(ar, color);
        ar << qint32(visible ? 1 : 0) << qint32(showPoints ? 1 : 0) << qint32(showCenterLine ? 1 : 0);
        ar << qint32(leFlap ? 1 : 0) << float(leFlapAngle) << float(leXHinge) << float(leYHinge);
        ar << qint32(teFlap ? 1 : 0) << float(teFlapAngle) << float(teXHinge) << float(teYHinge);
        ar << 1.0f << 1.0f << 9.0f;
        ar << qint32(nb);
        for (int i = 0; i < nb; ++i)
            ar << float(xb[i]) << float(yb[i]);
        ar << qint32(n);
        for (int i = 0; i < n; ++i)
            ar << float(x[i]) << float(y[i]);
        return ar.status() == QDataStream::Ok;
    }

    // Read into a copy so that a damaged record leaves this foil as it was (bar its name).
    auto tmp = std::make_unique<Foil>(*this);
    Foil &f = *tmp;
    auto fail = [this]() {
        name.clear();
        return false;
    };

    qint32 version = 0;
    ar >> version;
    ReadAsciiString(ar, f.name);
    if (version > 1005)
        ReadAsciiString(ar, f.description);
    if (version > 1001) {
        if (!ReadLineStyle(ar, f.style, f.width))
            return fail();
        ReadColor(ar, f.color);
    }
    if (version > 1002)
        f.visible = ReadFlag(ar);
    if (version > 1003) {
        f.showPoints = ReadFlag(ar);
        f.showCenterLine = ReadFlag(ar);
    }
    if (version > 1004) {
        f.leFlap = ReadFlag(ar);
        f.leFlapAngle = ReadFiniteFloat(ar);
        f.leXHinge = ReadCoordinate(ar);
        f.leYHinge = ReadCoordinate(ar);
    }
    f.teFlap = ReadFlag(ar);
    f.teFlapAngle = ReadFiniteFloat(ar);
    f.teXHinge = ReadCoordinate(ar);
    f.teYHinge = ReadCoordinate(ar);
    ReadFloat(ar);
    ReadFloat(ar);
    ReadFloat(ar);

    qint32 count = 0;
    ar >> count;
    if (ar.status() != QDataStream::Ok || count < 0 || count > MaxPoints)
        return fail();
    f.nb = count;
    ReadContour(ar, f.nb, f.xb, f.yb, true);

    if (version <= 1000) {
        f.n = f.nb;
        std::memcpy(f.x, f.xb, sizeof(double) * size_t(f.nb));
        std::memcpy(f.y, f.yb, sizeof(double) * size_t(f.nb));
    } else {
        ar >> count;
        if (ar.status() != QDataStream::Ok || count < 0 || count > MaxPoints)
            return fail();
        f.n = count;
        ReadContour(ar, f.n, f.x, f.y, false);
        if (f.nb == 0 && f.n != 0) {
            // The current contour becomes the base: it must then meet the base's bound.
            for (int i = 0; i < f.n; ++i)
                if (std::fabs(f.x[i]) > MaxCoordinate || std::fabs(f.y[i]) > MaxCoordinate)
                    return fail();
            f.nb = f.n;
            std::memcpy(f.xb, f.x, sizeof(double) * size_t(f.n));
            std::memcpy(f.yb, f.y, sizeof(double) * size_t(f.n));
        }
    }
    if (ar.status() != QDataStream::Ok)
        return fail();
    // A contour whose sides would not fit is kept as stored: InitGeometry refuses to split it.
    *this = f;
    return true;
}

void Foil::ExportToText(QTextStream &out) const
{
    out << name << "\n";
    for (int i = 0; i < n; ++i)
        out << QString("%1    %2\n").arg(x[i], 8, 'f', 5).arg(y[i], 8, 'f', 5);
}

void Foil::DrawFoil(QPainter &painter, double alpha, double scaleX, double scaleY, QPoint offset) const
{
    QPen outline(color);
    outline.setWidth(width);
    outline.setStyle(GetPenStyle(style));
    QPen highlight(QColor(255, 0, 0));
    highlight.setWidth(2);
    painter.setPen(outline);

    const double c = std::cos(alpha * PI / 180.0);
    const double s = std::sin(alpha * PI / 180.0);
    auto turned = [&](int i, double &px, double &py) {
        px = (x[i] - 0.5) * c - y[i] * s + 0.5;
        py = (x[i] - 0.5) * s + y[i] * c;
    };
    if (n < 1)
        return;

    double px = 0.0, py = 0.0;
    turned(0, px, py);
    QPoint from(int(px * scaleX + offset.x()), int(offset.y() - py * scaleY));
    if (showPoints) {
        const int xm = offset.x() + int(scaleX * px);
        const int ym = offset.y() + int(-scaleY * py);
        const QRect r(QPoint(xm - 2, ym - 2), QPoint(xm + 1, ym + 1));
        painter.drawRect(r);
        if (highlightedPoint == 0) {
            painter.setPen(highlight);
            painter.drawRect(r);
            painter.setPen(outline);
        }
    }
    for (int i = 1; i < n; ++i) {
        turned(i, px, py);
        const QPoint to(int(px * scaleX + offset.x()), int(offset.y() - py * scaleY));
        painter.drawLine(from, to);
        from = to;
        if (showPoints) {
            const int xm = offset.x() + int(scaleX * px);
            const int ym = offset.y() + int(-scaleY * py);
            const QRect r(QPoint(xm - 2, ym - 2), QPoint(xm, ym));
            painter.drawRect(r);
            if (i == highlightedPoint) {
                painter.setPen(highlight);
                painter.drawRect(r);
                painter.setPen(outline);
            }
        }
    }
}

void Foil::DrawPoints(QPainter &painter, double scaleX, double scaleY, QPoint offset) const
{
    QPen pen(color);
    pen.setWidth(width);
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    auto marker = [&](int i) {
        const int px = int(x[i] * scaleX + offset.x() - 2);
        const int py = int(offset.y() - y[i] * scaleY - 2);
        return QRect(QPoint(px, py), QPoint(px + 3, py + 3));
    };
    for (int i = 0; i < n; ++i)
        painter.drawRect(marker(i));
    if (highlightedPoint >= 0 && highlightedPoint < n) {
        QPen highlight(QColor(255, 0, 0));
        highlight.setWidth(2);
        painter.setPen(highlight);
        painter.drawRect(marker(highlightedPoint));
    }
}

void Foil::DrawMidLine(QPainter &painter, double scaleX, double scaleY, QPoint offset) const
{
    QPen pen(color);
    pen.setWidth(width);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    QPolygon line;
    auto at = [&](int i) {
        return QPoint(offset.x() + int(scaleX * midLine[i].x), offset.y() + int(-scaleY * midLine[i].y));
    };
    line << at(0);
    for (int i = 1; i < 1000; i += 10)
        line << at(i);
    painter.drawPolyline(line);
}

bool Foil::SetBuiltInSymmetricFoil()
{
    static const double upperSide[35][2] = {
        {1, 0},           {0.99572, 0.00057}, {0.98296, 0.00218}, {0.96194, 0.00463}, {0.93301, 0.0077},
        {0.89668, 0.01127}, {0.85355, 0.01522}, {0.80438, 0.01945}, {0.75, 0.02384},    {0.69134, 0.02823},
        {0.62941, 0.03247}, {0.56526, 0.03638}, {0.5, 0.03978},     {0.43474, 0.04248}, {0.37059, 0.04431},
        {0.33928, 0.04484}, {0.30866, 0.04509}, {0.27886, 0.04504}, {0.25, 0.04466},    {0.22221, 0.04397},
        {0.19562, 0.04295}, {0.17033, 0.04161}, {0.14645, 0.03994}, {0.12408, 0.03795}, {0.10332, 0.03564},
        {0.08427, 0.03305}, {0.06699, 0.03023}, {0.05156, 0.0272},  {0.03806, 0.02395}, {0.02653, 0.02039},
        {0.01704, 0.01646}, {0.00961, 0.01214}, {0.00428, 0.00767}, {0.00107, 0.00349}, {0, 0},
    };
    n = 69;
    for (int i = 0; i < 35; ++i) {
        x[i] = upperSide[i][0];
        y[i] = upperSide[i][1];
    }
    for (int k = 0; k <= 33; ++k) {
        x[35 + k] = x[33 - k];
        y[35 + k] = -y[33 - k];
    }
    nb = n;
    std::memcpy(xb, x, sizeof(double) * size_t(n));
    std::memcpy(yb, y, sizeof(double) * size_t(n));
    return InitGeometry();
}

// ---------------------------------------------------------------------------------------------
// Flaps

namespace {

void InsertPoint(Vector3d *side, int &last, int at, const Vector3d &v)
{
    for (int k = last; k >= at; --k)
        side[k + 1] = side[k];
    side[at] = v;
    ++last;
}

// Index of the hinge on a side, and whether a hinge point must be inserted there first.
int FindHinge(const Vector3d *side, int last, double xh, bool &insert)
{
    insert = false;
    if (last < 1 || std::abs(side[0].x - xh) < 0.001)
        return 0;
    if (side[0].x > xh) {
        insert = true;
        return 0;
    }
    for (int i = 1; i < last; ++i) {
        if (std::abs(side[i].x - xh) < 0.001)
            return i;
        if (side[i].x > xh) {
            insert = true;
            return i;
        }
    }
    return 0;
}

// Places the hinge points of a flap on both sides. The deflection needs points on either side of
// each hinge (minBefore before it, two after it) and room for the points it adds; a hinge that
// lies outside a side, or a side already full, leaves the sides untouched and returns false.
bool PlaceHinges(Vector3d *up, int &upLast, Vector3d *lo, int &loLast, double xh, double yu, double yl,
                 int minBefore, int &hu, int &hl)
{
    bool insertUp = false, insertLo = false;
    hu = FindHinge(up, upLast, xh, insertUp);
    hl = FindHinge(lo, loLast, xh, insertLo);
    const int newUpLast = upLast + (insertUp ? 1 : 0);
    const int newLoLast = loLast + (insertLo ? 1 : 0);
    // Besides the hinge point a deflection adds at most three points to a side.
    constexpr int room = Foil::MaxSidePoints - 1 - 3;
    if (hu < minBefore || hu > newUpLast - 2 || hl < minBefore || hl > newLoLast - 2 || newUpLast > room
        || newLoLast > room)
        return false;
    if (insertUp)
        InsertPoint(up, upLast, hu, Vector3d(xh, yu, 0.0));
    if (insertLo)
        InsertPoint(lo, loLast, hl, Vector3d(xh, yl, 0.0));
    return true;
}

// Doubles the hinge point h of the inner face and pushes both copies 30 segment lengths past the
// hinge, so that the fixed and the turned parts overlap and the trim finds their crossing.
void SplitInnerFace(Vector3d *side, int &last, int h)
{
    InsertPoint(side, last, h + 1, side[h]);
    side[h + 1] += 30.0 * (side[h + 1] - side[h + 2]);
    side[h] += 30.0 * (side[h] - side[h - 1]);
}

// Bridges the gap between p[a] and p[a + 1] with the two inner points of a quadratic spline
// through p[a], j and p[a + 1].
void Bridge(Vector3d *side, int &last, int a, const Vector3d &j)
{
    const Vector3d p0 = side[a];
    const Vector3d p2 = side[a + 1];
    Vector3d mid[2];
    Spline spline;
    spline.controlPoints.clear();
    spline.degree = 2;
    spline.outputCount = 4;
    spline.InsertPoint(p0.x, p0.y);
    spline.InsertPoint(j.x, j.y);
    spline.InsertPoint(p2.x, p2.y);
    if (spline.controlPoints.size() == 3) {
        spline.ComputeKnots();
        spline.ComputeCurve();
        mid[0] = spline.outputPoints[1];
        mid[1] = spline.outputPoints[2];
    } else {
        // The spline takes only points of the unit chord; off it, the same quadratic by hand.
        for (int k = 0; k < 2; ++k) {
            const double t = (k + 1) / 3.0;
            mid[k] = (1 - t) * (1 - t) * p0 + 2 * t * (1 - t) * j + t * t * p2;
        }
    }
    for (int k = last; k >= a + 1; --k)
        side[k + 2] = side[k];
    side[a + 1] = mid[0];
    side[a + 2] = mid[1];
    side[a + 1].z = side[a + 2].z = 0.0;
    last += 2;
}

Vector3d Midpoint(const Vector3d &a, const Vector3d &b)
{
    return Vector3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0);
}

// Trailing-edge trim: the first crossing of a flap segment (from the hinge outwards) with a fixed
// segment (from the hinge forwards) cuts the overlap away.
void TrimAft(Vector3d *side, int &last, int first, int hinge)
{
    if (first >= last || hinge <= 0)
        return;
    Vector3d cross;
    for (int a = first + 1; a <= last; ++a) {
        for (int b = hinge; b >= 1; --b) {
            if (Foil::Intersect(side[a - 1], side[a], side[b], side[b - 1], cross)) {
                side[b] = cross;
                const int moved = last - a + 1;
                for (int k = 0; k < moved; ++k)
                    side[b + 1 + k] = side[a + k];
                last = b + moved;
                return;
            }
        }
    }
}

// Leading-edge trim: flap segments from the hinge towards the nose, fixed segments aft.
void TrimFore(Vector3d *side, int &last, int w)
{
    if (w - 2 <= 0)
        return;
    Vector3d cross;
    for (int s = w - 2; s >= 1; --s) {
        for (int j = w; j <= last - 1; ++j) {
            if (Foil::Intersect(side[s], side[s + 1], side[j], side[j + 1], cross)) {
                side[s + 1] = cross;
                const int moved = last - j;
                for (int k = 0; k < moved; ++k)
                    side[s + 2 + k] = side[j + 1 + k];
                last = s + 1 + moved;
                return;
            }
        }
    }
}

// A flap's hinge: the deflection (radians) and its sine and cosine, the hinge point, and the
// hinge points' indices L, N on the upper and lower side.
struct FlapHinge
{
    double theta = 0.0, c = 1.0, s = 0.0, xh = 0.0, yh = 0.0;
    int L = 0, N = 0;
};

// Places a flap's hinge (angle in degrees, x in % of the chord, y in % of the thickness there)
// on both sides and splits the face the flap turns into; false when the hinge cannot be placed.
bool PrepareFlap(Foil &f, double angle, double xHinge, double yHinge, int minBefore, FlapHinge &h)
{
    h.theta = angle * PI / 180.0;
    h.c = std::cos(h.theta);
    h.s = std::sin(h.theta);
    h.xh = xHinge / 100.0;
    const double yl = f.BaseLowerY(h.xh);
    const double yu = f.BaseUpperY(h.xh);
    h.yh = yl + (yu - yl) * yHinge / 100.0;

    if (!PlaceHinges(f.upper, f.upperLast, f.lower, f.lowerLast, h.xh, yu, yl, minBefore, h.L, h.N))
        return false;
    if (h.theta > 0.0)
        SplitInnerFace(f.lower, f.lowerLast, h.N);
    else if (h.theta < 0.0)
        SplitInnerFace(f.upper, f.upperLast, h.L);
    return true;
}

// Joins a side across the gap a deflection opened after point h: at the crossing of the
// neighbouring segments, or midway when that falls outside the gap.
void BridgeGap(Vector3d *p, int &last, int h)
{
    Vector3d j;
    Foil::Intersect(p[h - 1], p[h], p[h + 1], p[h + 2], j);
    if (!(p[h].x < j.x && j.x < p[h + 1].x))
        j = Midpoint(p[h], p[h + 1]);
    Bridge(p, last, h, j);
}

} // namespace

bool Foil::Intersect(const Vector3d &a, const Vector3d &b, const Vector3d &c, const Vector3d &d, Vector3d &i)
{
    i = Vector3d(0.0, 0.0, 0.0);
    const double abx = b.x - a.x, aby = b.y - a.y;
    const double cdx = d.x - c.x, cdy = d.y - c.y;
    const double det = aby * cdx - abx * cdy;
    if (det == 0.0)
        return false;
    const double u = (cdy * (a.x - c.x) + cdx * (c.y - a.y)) / det;
    const double v = (aby * (a.x - c.x) + abx * (c.y - a.y)) / det;
    i = Vector3d(a.x + u * abx, a.y + u * aby, 0.0);
    return u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0;
}

int Foil::ApplyFlaps()
{
    // Without a base contour there is nothing to deflect, and no sides to build a contour from.
    if (nb < 1) {
        n = 0;
        return 0;
    }
    for (int i = 0; i <= baseUpperLast; ++i)
        upper[i] = baseUpper[i];
    for (int i = 0; i <= baseLowerLast; ++i)
        lower[i] = baseLower[i];
    upperLast = baseUpperLast;
    lowerLast = baseLowerLast;
    if (leFlap)
        DeflectLeadingEdgeFlap();
    if (teFlap)
        DeflectTrailingEdgeFlap();

    for (int k = 0; k <= upperLast; ++k) {
        x[k] = upper[upperLast - k].x;
        y[k] = upper[upperLast - k].y;
    }
    for (int j = 1; j <= lowerLast; ++j) {
        x[upperLast + j] = lower[j].x;
        y[upperLast + j] = lower[j].y;
    }
    n = upperLast + lowerLast + 1;
    return n;
}

bool Foil::DeflectTrailingEdgeFlap()
{
    FlapHinge h;
    if (!PrepareFlap(*this, teFlapAngle, teXHinge, teYHinge, 1, h))
        return false;
    const int L = h.L, N = h.N;
    const int I = L + 1;
    const int P = N + 1;

    auto turn = [&](Vector3d &p) {
        const double dx = p.x - h.xh, dy = p.y - h.yh;
        p.x = h.xh + h.c * dx + h.s * dy;
        p.y = h.yh - h.s * dx + h.c * dy;
    };
    for (int k = I; k <= upperLast; ++k)
        turn(upper[k]);
    for (int k = P; k <= lowerLast; ++k)
        turn(lower[k]);

    if (h.theta > 0.0)
        BridgeGap(upper, upperLast, L);
    else if (h.theta < 0.0)
        BridgeGap(lower, lowerLast, N);

    TrimAft(upper, upperLast, I, L);
    TrimAft(lower, lowerLast, P, N);
    return true;
}

bool Foil::DeflectLeadingEdgeFlap()
{
    FlapHinge h;
    if (!PrepareFlap(*this, leFlapAngle, leXHinge, leYHinge, 2, h))
        return false;
    const int w = h.theta < 0.0 ? h.L + 1 : h.L;
    const int v = h.theta > 0.0 ? h.N + 1 : h.N;

    auto turn = [&](Vector3d &p) {
        const double dx = p.x - h.xh, dy = p.y - h.yh;
        p.x = h.xh + h.c * dx - h.s * dy;
        p.y = h.yh + h.s * dx + h.c * dy;
    };
    for (int k = 0; k < w; ++k)
        turn(upper[k]);
    for (int k = 0; k < v; ++k)
        turn(lower[k]);

    if (h.theta > 0.0)
        BridgeGap(upper, upperLast, w - 1);
    else if (h.theta < 0.0)
        BridgeGap(lower, lowerLast, v - 1);

    TrimFore(upper, upperLast, w);
    TrimFore(lower, lowerLast, v);
    return true;
}

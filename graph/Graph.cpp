/*
 * Owns a set of curves and maps their values to pixels. Scaling handles one axis at a time: an
 * automatic axis first fits its range to the curves, then the units per pixel, the tick step and
 * the pixel offset follow from the range and the drawing rectangle. Drawing positions and point
 * picking use that stored mapping, so a changed range, margin or curve shows after SetScales has
 * run again. A range that cannot be mapped leaves the last good mapping in force.
 */
#include "graph/Graph.h"

#include "graph/CCurve.h"

#include <algorithm>
#include <cmath>

namespace {

const QColor s_Palette[10] = {
    QColor(255, 0, 0),    QColor(0, 0, 255),    QColor(0, 255, 0),    QColor(255, 255, 0),
    QColor(0, 255, 255),  QColor(255, 0, 255),  QColor(255, 125, 70), QColor(70, 125, 255),
    QColor(125, 255, 70), QColor(255, 70, 200),
};

bool takesPart(const CCurve *c)
{
    // A curve drawn as points without a line still counts for the automatic range.
    return c->IsVisible() || c->PointsVisible();
}

// 1, 2 or 5 times 10^e from the mantissa of a step.
double roundedUnit(int mantissa, int e)
{
    // Rounds the mantissa down, so a step does not exceed the one asked for: 4 with e = -1 gives
    // 0.2, and 7 gives 0.5.
    const double p = std::pow(10.0, e);
    if (mantissa <= 1) return p;
    if (mantissa < 5) return 2.0 * p;
    return 5.0 * p;
}

} // namespace

const QColor &Graph::PaletteColor(int i)
{
    // Adding 10 before the second modulus keeps a negative index in the table: -1 gives entry 9,
    // and 12 gives entry 2.
    return s_Palette[((i % 10) + 10) % 10];
}

Graph::Graph()
    : m_Type(1), m_bXMajGrid(true), m_bXMinGrid(false), m_bYMajGrid(true), m_bYMinGrid(false),
      m_bAutoXMin(true), m_bAutoYMin(true), m_bYInverted(false), m_bAutoX(true), m_bAutoY(true),
      m_bBorder(true), m_AxisStyle(0), m_AxisWidth(1), m_XMajStyle(1), m_YMajStyle(1),
      m_XMajWidth(1), m_YMajWidth(1), m_XMajClr(90, 90, 90), m_YMajClr(90, 90, 90),
      m_XMinStyle(1), m_YMinStyle(1), m_XMinWidth(1), m_YMinWidth(1), m_XMinClr(50, 50, 50),
      m_YMinClr(50, 50, 50), m_XMinorUnit(0.01), m_YMinorUnit(0.01), m_offsetX(0), m_offsetY(0),
      exp_x(0), exp_y(0), xo(0), yo(0), xunit(0.1), yunit(0.1), xmin(0), ymin(0), xmax(0.1),
      ymax(0.1), Cxmin(0), Cxmax(1), Cymin(0), Cymax(1), m_scalex(0.1), m_scaley(0.1), m_h(0),
      m_w(0), m_iMargin(44), m_AxisColor(200, 200, 200), m_TitleColor(255, 255, 255),
      m_LabelColor(255, 255, 255), m_BkColor(0, 10, 20), m_BorderColor(200, 200, 200),
      m_BorderStyle(0), m_BorderWidth(3), m_X(0), m_Y(0), m_PlotMargins(44, 44, 44, 44)
{
    // Runs after the initialisers and wins where both set a value: the minor units end at 0.1, not
    // 0.01. Ranges, margin and automatic flags keep the values above.
    SetDefaults();
}

Graph::~Graph() = default;

// Resets the look and the Y direction. Curves, ranges, automatic flags, the margin and the
// m_bBorder switch stay as they are.
void Graph::SetDefaults()
{
    m_BkColor = QColor(0, 10, 20);
    m_BorderColor = QColor(200, 200, 200);
    m_BorderStyle = 0;
    m_BorderWidth = 3;

    m_AxisStyle = 0;
    m_AxisWidth = 1;
    m_AxisColor = QColor(200, 200, 200);

    m_bYInverted = false;

    m_TitleFont = QFont();
    m_LabelFont = QFont();
    m_TitleColor = QColor(255, 255, 255);
    m_LabelColor = QColor(255, 255, 255);

    m_bXMajGrid = m_bYMajGrid = true;
    m_XMajStyle = m_YMajStyle = 1;
    m_XMajWidth = m_YMajWidth = 1;
    m_XMajClr = m_YMajClr = QColor(90, 90, 90);

    m_bXMinGrid = m_bYMinGrid = false;
    m_XMinStyle = m_YMinStyle = 1;
    m_XMinWidth = m_YMinWidth = 1;
    m_XMinClr = m_YMinClr = QColor(50, 50, 50);

    m_XMinorUnit = m_YMinorUnit = 0.1;
}

void Graph::CopySettings(const Graph *src, bool bScales)
{
    if (!src || src == this) return;
    // The pixel offsets are not copied, as they depend on this graph's own rectangle; SetScales
    // must run before positions fit the copied range.
    if (bScales) {
        xmin = src->xmin;
        xmax = src->xmax;
        xo = src->xo;
        xunit = src->xunit;
        ymin = src->ymin;
        ymax = src->ymax;
        yo = src->yo;
        yunit = src->yunit;
        m_scalex = src->m_scalex;
        m_scaley = src->m_scaley;
    }
    m_AxisColor = src->m_AxisColor;
    m_AxisStyle = src->m_AxisStyle;
    m_AxisWidth = src->m_AxisWidth;
    m_BkColor = src->m_BkColor;
    m_bBorder = src->m_bBorder;
    m_BorderColor = src->m_BorderColor;
    m_BorderStyle = src->m_BorderStyle;
    m_BorderWidth = src->m_BorderWidth;
    m_LabelColor = src->m_LabelColor;
    m_LabelFont = src->m_LabelFont;
    m_TitleColor = src->m_TitleColor;
    m_TitleFont = src->m_TitleFont;

    m_bXMajGrid = src->m_bXMajGrid;
    m_XMajClr = src->m_XMajClr;
    m_XMajStyle = src->m_XMajStyle;
    m_XMajWidth = src->m_XMajWidth;
    m_bYMajGrid = src->m_bYMajGrid;
    m_YMajClr = src->m_YMajClr;
    m_YMajStyle = src->m_YMajStyle;
    m_YMajWidth = src->m_YMajWidth;
    m_bXMinGrid = src->m_bXMinGrid;
    m_XMinClr = src->m_XMinClr;
    m_XMinStyle = src->m_XMinStyle;
    m_XMinWidth = src->m_XMinWidth;
    m_bYMinGrid = src->m_bYMinGrid;
    m_YMinClr = src->m_YMinClr;
    m_YMinStyle = src->m_YMinStyle;
    m_YMinWidth = src->m_YMinWidth;

    m_bAutoX = src->m_bAutoX;
    m_bAutoY = src->m_bAutoY;
    m_bAutoXMin = src->m_bAutoXMin;
    m_bAutoYMin = src->m_bAutoYMin;
    m_bYInverted = src->m_bYInverted;
}

// Converting a double outside the range of int is undefined in C++, so the limit is applied before
// the cast.
int Graph::ClampPixel(double v)
{
    if (!(v >= -PixelLimit)) return int(-PixelLimit); // NaN lands off-screen too
    if (v > PixelLimit) return int(PixelLimit);
    return int(v);
}

int Graph::xToClient(double xv) const
{
    // With a scale of 0.01 and an offset of 100, the value 0.5 lands on pixel 150.
    return ClampPixel(std::trunc(xv / m_scalex + m_offsetX));
}

int Graph::yToClient(double yv) const
{
    // The scale is negative for a normal upward axis: with -0.01 and an offset of 200, the value 1
    // lands on pixel 100, above the zero line.
    return ClampPixel(std::trunc(yv / m_scaley + m_offsetY));
}

bool Graph::IsInDrawRectAt(int px, int py) const
{
    return m_rDrawRect.contains(px, py);
}

// Takes the nearest point of one curve after another and accepts it if it lies close to the click
// in pixels. The first curve that passes wins, even if a later one is nearer.
CCurve *Graph::GetCurvePoint(int xClt, int yClt, int &nSel) const
{
    const double xv = ClientTox(xClt);
    const double yv = ClientToy(yClt);
    for (CCurve *c : m_oaCurves) {
        if (c->ValidCount() < 1) continue;
        double xs = 0, ys = 0, dist = 0;
        int idx = 0;
        c->GetClosestPoint(xv, yv, xs, ys, dist, idx);
        if (!(dist < 1.e40)) continue; // points too far away for any distance
        const double dx = double(xClt) - xToClient(xs);
        const double dy = double(yClt) - yToClient(ys);
        // A radius of about 3.9 pixels: offsets of 3 and 2 give 13 and hit, 4 and 0 give 16 and
        // miss.
        if (dy * dy + dx * dx <= 15.0) {
            nSel = idx;
            return c;
        }
    }
    nSel = -1;
    return nullptr;
}

CCurve *Graph::AddCurve()
{
    CCurve *c = new CCurve;
    // The count is read before the append, so the first curve gets colour 0 and the eleventh
    // starts the palette again.
    c->SetColor(PaletteColor(GetCurveCount()));
    c->SetStyle(0);
    // GetClosestPointIndex needs this link for the pixel scales and returns -1 without it.
    c->m_pParentGraph = this;
    m_oaCurves.append(c);
    return c;
}

CCurve *Graph::GetCurve(int i) const
{
    if (i < 0 || i >= GetCurveCount()) return nullptr;
    return m_oaCurves.at(i);
}

CCurve *Graph::GetCurveByName(const QString &name) const
{
    // With duplicate names the first curve added is found.
    for (CCurve *c : m_oaCurves)
        if (c->m_CurveName == name) return c;
    return nullptr;
}

void Graph::DeleteCurves()
{
    for (int i = GetCurveCount() - 1; i >= 0; --i) delete m_oaCurves.at(i);
    m_oaCurves.clear();
    // A type 1 graph keeps its range, because AutoRange goes on widening it from there. For type 0
    // the automatic axes go back to a small start range.
    if (m_Type == 0) {
        if (m_bAutoX) {
            xmin = 0.0;
            xmax = 0.1;
        }
        if (m_bAutoY) {
            ymin = 0.0;
            ymax = 0.1;
        }
    }
}

void Graph::DeleteCurveAt(int i)
{
    if (i < 0 || i >= GetCurveCount()) return;
    delete m_oaCurves.takeAt(i);
}

void Graph::DeleteCurveByName(const QString &name)
{
    // An unknown name gives a null pointer, which DeleteCurve ignores.
    DeleteCurve(GetCurveByName(name));
}

void Graph::DeleteCurve(CCurve *pCurve)
{
    if (!pCurve) return;
    const int i = int(m_oaCurves.indexOf(pCurve));
    // A curve that is not in this graph's list is left alone and not deleted.
    if (i >= 0) delete m_oaCurves.takeAt(i);
}

void Graph::ResetCurves()
{
    // Empties the curves but keeps them with their names and styles, so pointers to them stay
    // valid.
    for (CCurve *c : m_oaCurves) c->ResetCurve();
}

void Graph::DeselectPoint()
{
    for (CCurve *c : m_oaCurves) c->SetSelected(-1);
}

void Graph::SetAuto(bool on)
{
    SetAutoX(on);
    SetAutoY(on);
}

void Graph::SetAutoX(bool on)
{
    m_bAutoX = on;
    // Turning automatic scaling on starts from a small range, since a type 1 graph can only widen
    // it. Turning it off freezes the current range.
    if (on) {
        xmin = 0.0;
        xmax = 0.1;
        xo = 0.0;
    }
}

void Graph::SetAutoY(bool on)
{
    m_bAutoY = on;
    if (on) {
        ymin = 0.0;
        // The start range for Y is far smaller than for X: on a type 1 graph it is the least upper
        // end, and 0.1 would flatten curves of small values.
        ymax = 0.001;
        yo = 0.0;
    }
}

void Graph::ResetLimits()
{
    ResetXLimits();
    ResetYLimits();
}

void Graph::ResetXLimits()
{
    // A range fixed by the user survives a reset.
    if (!m_bAutoX) return;
    xmin = 0.0;
    xmax = 0.1;
    xo = 0.0;
}

void Graph::ResetYLimits()
{
    if (!m_bAutoY) return;
    ymin = 0.0;
    ymax = 0.001;
    yo = 0.0;
}

void Graph::SetWindow(double x1, double x2, double y1, double y2)
{
    // Both axes become fixed, or the next SetScales would replace these limits. They are stored
    // unchecked; MapX and MapY refuse an empty or non-finite range.
    m_bAutoX = m_bAutoY = false;
    xmin = x1;
    xmax = x2;
    ymin = y1;
    ymax = y2;
}

void Graph::Scale(double zoom)
{
    Scalex(zoom);
    Scaley(zoom);
}

void Graph::Scalex(double zoom)
{
    // NaN passes the comparison below, so it is refused first. The floor of 0.01 keeps the range
    // from collapsing or turning over.
    if (std::isnan(zoom)) return;
    if (zoom < 0.01) zoom = 0.01;
    m_bAutoX = false;
    // The centre is taken before either end moves. Zooming 0 to 10 by 0.5 gives 2.5 to 7.5.
    const double c = (xmin + xmax) * 0.5;
    xmin = c + zoom * (xmin - c);
    xmax = c + zoom * (xmax - c);
}

void Graph::Scaley(double zoom)
{
    if (std::isnan(zoom)) return;
    if (zoom < 0.01) zoom = 0.01;
    m_bAutoY = false;
    const double c = (ymin + ymax) * 0.5;
    ymin = c + zoom * (ymin - c);
    ymax = c + zoom * (ymax - c);
}

void Graph::SetAutoXMinUnit(bool on)
{
    m_bAutoXMin = on;
    // Uses the current major step; SetScales derives it again whenever that step may have changed.
    if (on) m_XMinorUnit = xunit / 5.0;
}

void Graph::SetAutoYMinUnit(bool on)
{
    m_bAutoYMin = on;
    if (on) m_YMinorUnit = yunit / 5.0;
}

void Graph::SetMarginFromDouble(double m)
{
    if (!(std::fabs(m) <= 1.0e6)) return; // no pixel margin of that size, nor a NaN
    m_iMargin = int(m);
}

void Graph::SetAxisData(int s, int w, const QColor &c)
{
    m_AxisStyle = s;
    m_AxisWidth = w;
    m_AxisColor = c;
}

void Graph::GetXMajGrid(bool &show, QColor &c, int &style, int &width) const
{
    show = m_bXMajGrid;
    c = m_XMajClr;
    style = m_XMajStyle;
    width = m_XMajWidth;
}

void Graph::SetXMajGrid(bool show, const QColor &c, int style, int width)
{
    m_bXMajGrid = show;
    m_XMajClr = c;
    m_XMajStyle = style;
    m_XMajWidth = width;
}

void Graph::GetYMajGrid(bool &show, QColor &c, int &style, int &width) const
{
    show = m_bYMajGrid;
    c = m_YMajClr;
    style = m_YMajStyle;
    width = m_YMajWidth;
}

void Graph::SetYMajGrid(bool show, const QColor &c, int style, int width)
{
    m_bYMajGrid = show;
    m_YMajClr = c;
    m_YMajStyle = style;
    m_YMajWidth = width;
}

void Graph::GetXMinGrid(bool &show, bool &autoUnit, QColor &c, int &style, int &width,
                        double &unit) const
{
    show = m_bXMinGrid;
    autoUnit = m_bAutoXMin;
    c = m_XMinClr;
    style = m_XMinStyle;
    width = m_XMinWidth;
    unit = m_XMinorUnit;
}

void Graph::SetXMinGrid(bool show, bool autoUnit, const QColor &c, int style, int width, double unit)
{
    m_bXMinGrid = show;
    m_bAutoXMin = autoUnit;
    m_XMinClr = c;
    m_XMinStyle = style;
    m_XMinWidth = width;
    // A zero, negative or NaN unit keeps the earlier one while the other settings still apply.
    // With autoUnit on, SetScales overwrites the unit anyway.
    if (unit > 0.0) m_XMinorUnit = unit;
}

void Graph::GetYMinGrid(bool &show, bool &autoUnit, QColor &c, int &style, int &width,
                        double &unit) const
{
    show = m_bYMinGrid;
    autoUnit = m_bAutoYMin;
    c = m_YMinClr;
    style = m_YMinStyle;
    width = m_YMinWidth;
    unit = m_YMinorUnit;
}

void Graph::SetYMinGrid(bool show, bool autoUnit, const QColor &c, int style, int width, double unit)
{
    m_bYMinGrid = show;
    m_bAutoYMin = autoUnit;
    m_YMinClr = c;
    m_YMinStyle = style;
    m_YMinWidth = width;
    if (unit > 0.0) m_YMinorUnit = unit;
}

// ---------------------------------------------------------------------------------------------
// Scaling

bool Graph::SetScales()
{
    const int m = m_iMargin;
    m_PlotMargins = QMargins(m, m, m, m);
    // The plotted size may be zero or negative for a small rectangle; MapX and MapY check for
    // that.
    m_w = double(m_rDrawRect.width()) - 2.0 * m;
    m_h = double(m_rDrawRect.height()) - 2.0 * m;
    // The ranges and steps first, with the margin all round; then the room the labels of those
    // steps need, and the mapping again if that differs.
    const bool x = SetXScale();
    // Both axes are scaled before either result is tested, so a failure in X does not stop Y from
    // being updated.
    const bool y = SetYScale();
    if (x && y) {
        const QMargins fit = FittedMargins();
        const double w = double(m_rDrawRect.width()) - fit.left() - fit.right();
        const double h = double(m_rDrawRect.height()) - fit.top() - fit.bottom();
        // A graph too small for its labels keeps the margin: a cut label beats no graph.
        if (fit != m_PlotMargins && w > 0.0 && h > 0.0) {
            const QMargins before = m_PlotMargins;
            const double w0 = m_w, h0 = m_h;
            // Margins and sizes change together, because the mapping reads both: the sizes for the
            // scale, the margins for the centre.
            m_PlotMargins = fit;
            m_w = w;
            m_h = h;
            if (!MapX() || !MapY()) {
                m_PlotMargins = before;
                m_w = w0;
                m_h = h0;
                // MapX may have succeeded before MapY failed, so restoring the sizes is not
                // enough: both axes are mapped again to match them.
                MapX();
                MapY();
            }
        }
    }
    if (m_bAutoXMin) m_XMinorUnit = xunit / 5.0;
    if (m_bAutoYMin) m_YMinorUnit = yunit / 5.0;
    return true;
}

QMargins Graph::FittedMargins() const
{
    // Equals the margins SetScales starts with, so this result does not trigger the second
    // mapping.
    return QMargins(m_iMargin, m_iMargin, m_iMargin, m_iMargin);
}

void Graph::AutoRange(bool xAxis)
{
    // References let one body serve both axes and write straight into the members.
    double &lo = xAxis ? xmin : ymin;
    double &hi = xAxis ? xmax : ymax;
    double &cmin = xAxis ? Cxmin : Cymin;
    double &cmax = xAxis ? Cxmax : Cymax;

    if (!m_oaCurves.isEmpty()) {
        bool found = false;
        for (const CCurve *c : m_oaCurves) {
            // One curve with two points is enough to take the range from the data; with single
            // points alone, the branch below just stretches the present range.
            if (takesPart(c) && c->ValidCount() >= 2) {
                found = true;
                break;
            }
        }
        if (found) {
            // The bounds start the wrong way round so that the first curve can set both.
            cmin = 9999999.0;
            cmax = -9999999.0;
            for (const CCurve *c : m_oaCurves) {
                if (!takesPart(c) || c->ValidCount() < 1) continue;
                cmin = std::min(cmin, xAxis ? c->GetxMin() : c->GetyMin());
                cmax = std::max(cmax, xAxis ? c->GetxMax() : c->GetyMax());
            }
            // Equal values have no width: if they are all 3, the upper end becomes (3 + 1) * 2 =
            // 8.
            if (!(cmin < cmax)) cmax = (cmin + 1.0) * 2.0;
            if (m_Type == 1) {
                // Type 1 widens the range it already has, so the axis does not shrink when data
                // goes away; other types follow the data.
                lo = std::min(lo, cmin);
                hi = std::max(hi, cmax);
            } else {
                lo = cmin;
                hi = cmax;
            }
            // Keeps zero on the axis: data from 2 to 5 shows 0 to 5, and data from -3 to -1 shows
            // -3 to 0.
            if (cmin >= 0.0) lo = 0.0;
            if (cmax <= 0.0) hi = 0.0;
        } else {
            for (const CCurve *c : m_oaCurves) {
                if (!takesPart(c) || c->ValidCount() < 1) continue;
                const double v = xAxis ? c->x[0] : c->y[0];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    }

    (xAxis ? xo : yo) = 0.0;

    // A lower end of 0 gives no finite ratio and leaves the range as it is.
    if (lo != 0.0 && std::fabs((lo - hi) / lo) < 0.001) {
        // A range narrower than a thousandth of its lower end is opened up. Near zero the upper
        // end becomes 1; otherwise 4 becomes 4 to 8, and -4 becomes -8 to -4 after the swap.
        if (std::fabs(lo) < 0.00001) {
            hi = 1.0;
        } else {
            hi = 2.0 * lo;
            if (hi < lo) {
                hi = lo;
                lo = 2.0 * lo;
            }
        }
    }
}

bool Graph::TickExponent(double unit, bool floorAtMinus4, int &e)
{
    // Written so that NaN fails too. On false, e keeps the caller's value.
    if (!(unit > 0.0) || !std::isfinite(unit)) return false;
    if (unit < 1.0) {
        // The cast truncates towards zero, so a step below 1 needs one more off: 0.033 has a
        // logarithm of about -1.5, which gives -1 and then -2. The small factor keeps an exact
        // power of ten such as 0.1 in its own decade.
        e = int(std::log10(unit * 1.00001)) - 1;
        if (floorAtMinus4 && e < -4) e = -4;
    } else {
        e = int(std::log10(unit * 1.00001));
    }
    return true;
}

// A zero-width, reversed-to-nothing or non-finite range would give a zero or infinite scale and
// then infinite pixel positions: such a range keeps the mapping of the last sound scaling, as a
// drawing rectangle too small for the margins does.
bool Graph::SetXScale()
{
    // The range must be settled before MapX, which SetScales also calls alone to map again without
    // refitting the curves.
    if (m_bAutoX) AutoRange(true);
    return MapX();
}

bool Graph::MapX()
{
    if (m_w <= 0.0) return false;

    // Units per pixel: 0 to 10 over 500 pixels gives 0.02. A reversed range gives a negative scale
    // and is accepted.
    const double scale = (xmax - xmin) / m_w;
    if (!std::isfinite(scale) || scale == 0.0) return false;
    // Halving before adding keeps two very large ends from overflowing.
    const double mid = (0.5 * xmin + 0.5 * xmax) / scale;
    if (!std::isfinite(mid)) return false;

    // Members change from here on, after the checks, so a refused range leaves the old mapping
    // whole.
    m_scalex = scale;
    if (m_bAutoX) {
        SetAutoXUnit();
    } else {
        // A fixed axis keeps its own step and just has the exponent brought into line with it.
        int e = exp_x;
        if (TickExponent(xunit, true, e)) exp_x = e;
    }
    // The centre of the plotted area.
    const int centre = (m_rDrawRect.left() + m_PlotMargins.left() + m_rDrawRect.right() - m_PlotMargins.right()) / 2;
    // Puts the middle of the range on the centre pixel. With centre 300 and middle 250 the offset
    // is 50, so 0 to 10 at 0.02 runs from pixel 50 to 550.
    m_offsetX = double(centre) - std::trunc(mid);
    return true;
}

bool Graph::SetYScale()
{
    if (m_bAutoY) AutoRange(false);
    return MapY();
}

bool Graph::MapY()
{
    if (m_h <= 0.0) return false;

    double scale = (ymax - ymin) / m_h;
    // Client pixels grow downwards, so the sign is turned unless the axis is meant to be inverted.
    if (!m_bYInverted) scale = -scale;
    if (!std::isfinite(scale) || scale == 0.0) return false;
    const double mid = (0.5 * ymin + 0.5 * ymax) / scale;
    if (!std::isfinite(mid)) return false;

    m_scaley = scale;
    if (m_bAutoY) {
        SetAutoYUnit();
    } else {
        int e = exp_y;
        if (TickExponent(yunit, true, e)) exp_y = e;
    }
    const int centre = (m_rDrawRect.top() + m_PlotMargins.top() + m_rDrawRect.bottom() - m_PlotMargins.bottom()) / 2;
    m_offsetY = double(centre) - std::trunc(mid);
    return true;
}

void Graph::SetAutoXUnit()
{
    // Aims for at least three major steps. A range of 10 gives 3.33, mantissa 3 and a step of 2,
    // hence five intervals.
    const double s = (xmax - xmin) / 3.0;
    int e = 0;
    if (!TickExponent(s, true, e)) return; // no step fits an empty or reversed range
    exp_x = e;
    // The factor keeps a quotient such as 4.9999999 from being cut to 4, which would choose 2
    // instead of 5. A step under the exponent floor gives mantissa 0, which roundedUnit treats as
    // 1.
    const int m = int(s / std::pow(10.0, e) * 1.000001);
    xunit = roundedUnit(m, e);
}

void Graph::SetAutoYUnit()
{
    // Aims for at least five steps: a range of 12 gives 2.4 and so a step of 2. The exponent has
    // no floor here, so Y steps can go below 0.0001.
    const double s = (ymax - ymin) / 5.0;
    int e = 0;
    if (!TickExponent(s, false, e)) return;
    exp_y = e;
    const int m = int(s / std::pow(10.0, e));
    yunit = roundedUnit(m, e);
}

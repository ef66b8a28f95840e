#include "graph/QGraph.h"

#include "core/Units.h"
#include "graph/CCurve.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QSettings>
#include <QTextStream>

#include <cmath>

namespace {

// Hard cap on the lines or labels of one family: a range far from its origin, or a step below
// the resolution of the range's doubles, must not turn the stepping loop into a hang.
constexpr int MaxSteps = 1000;

double limitedTo(double v, double lo, double hi)
{
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

// Calls f for each value origin + k * step (k of either sign) with min <= value <= limit.
// The first value is the one the stepping from the origin reaches just below min with the given
// tolerance; values that are zero but for rounding are passed as 0 so that labels read "0".
template <class F>
void forEachStep(double origin, double min, double limit, double step, double tolerance, F f)
{
    const double v0 = origin - step * std::trunc((origin - min) * tolerance / step);
    double k0 = 0.0;
    if (v0 < min) k0 = std::floor((min - v0) / step);
    if (!std::isfinite(v0) || !std::isfinite(k0)) return;
    for (int i = 0; i < MaxSteps; ++i) {
        double v = v0 + (k0 + i) * step;
        if (!(v <= limit)) break;
        if (v < min) continue;
        if (std::fabs(v) < step * 1.0e-6) v = 0.0;
        f(v);
    }
}

} // namespace

int QGraph::LabelStride(double spacing, int labelSize)
{
    if (!(spacing > 0.0) || labelSize <= 0) return 1;
    for (int k : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000})
        if (k * spacing >= labelSize) return k;
    return 1000;
}

namespace {

// A step family is drawn only for a sound step that the range holds at most maxSteps times.
bool familyDrawable(double range, double step, double maxSteps)
{
    return step >= 1.0e-8 && std::fabs(range) / step <= maxSteps;
}

constexpr int TickLength = 5;
// Pixels kept between a text and the edge of the drawing rectangle, where the border is drawn.
constexpr int EdgeRoom = 2;

// Where a y tick label sits, as offsets from the y axis: the start of the main text and, in the
// mantissa form, of the raised exponent. The exponent sits just after the mantissa, at most so
// far right that it ends clear of the tick marks.
struct YLabelPlace
{
    int main = 0;
    int exponent = 0;
};

YLabelPlace yLabelPlace(const QFontMetrics &fm, const QString &main, const QString &exponent, int tickExponent)
{
    const int w = fm.horizontalAdvance(main);
    if (exponent.isEmpty()) return {-10 - w, 0};
    const int e = std::min(tickExponent > 2 ? -15 : -13, -TickLength - 2 - fm.horizontalAdvance(exponent));
    return {(tickExponent > 2 ? e : e - 2) - w, e};
}

// Pixels from the start of a text to the left of its first painted glyph: tick labels are padded
// with leading blanks, which need no room.
int inkOffset(const QFontMetrics &fm, const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i) == u' ') ++i;
    if (i == text.size()) return fm.horizontalAdvance(text);
    return fm.horizontalAdvance(text.left(i)) + fm.leftBearing(text.at(i));
}

QPen stylePen(const QColor &color, int style, int width)
{
    QPen pen(color);
    pen.setStyle(GetPenStyle(style));
    pen.setWidth(width);
    return pen;
}

} // namespace

QGraph::QGraph() : m_bHighlightPoint(false)
{
    m_iMargin = 10;
    m_PlotMargins = QMargins(10, 10, 10, 10);
    m_rDrawRect = QRect(QPoint(0, 0), QPoint(199, 299));
    SetDefaults();
}

QGraph::~QGraph()
{
    DeleteCurves();
}

int QGraph::px(double v) const
{
    return ClampPixel(m_offsetX + std::trunc(v / m_scalex));
}

int QGraph::py(double v) const
{
    return ClampPixel(m_offsetY + std::trunc(v / m_scaley));
}

QPoint QGraph::GetOffset() const
{
    return QPoint(ClampPixel(m_offsetX), ClampPixel(m_offsetY));
}

void QGraph::ExpFormat(double &f, int &exp)
{
    if (f == 0.0 || !std::isfinite(f)) {
        if (f == 0.0) f = 0.0;
        exp = 0;
        return;
    }
    exp = int(std::floor(std::log10(std::fabs(f))));
    double m = f / std::pow(10.0, exp);
    // log10 may round across a power of ten; keep the mantissa within 1 .. 10.
    if (std::fabs(m) >= 10.0) {
        m /= 10.0;
        ++exp;
    } else if (std::fabs(m) < 1.0) {
        m *= 10.0;
        --exp;
    }
    f = m;
}

// A stepped tick value may lie a rounding error below a power of ten (2 x 4.9999e-6); its
// mantissa would then print as "10.00" with the exponent one too small.
static void MantissaForLabel(double &value, int &k)
{
    QGraph::ExpFormat(value, k);
    if (std::fabs(value) >= 9.995) {
        value /= 10.0;
        ++k;
    }
}

void QGraph::XTickLabel(double value, int e, QString &main, QString &exponent)
{
    exponent.clear();
    if (e > 3 || e < -3) {
        int k = 0;
        MantissaForLabel(value, k);
        main = QString("%1 10").arg(value, 5, 'f', 2);
        exponent = QString::number(k);
    } else if (e >= 1) {
        main = QString("%1").arg(value, 0, 'f', 0);
    } else if (e >= -1) {
        main = QString("%1").arg(value, 6, 'f', 1);
    } else if (e == -2) {
        main = QString("%1").arg(value, 6, 'f', 2);
    } else {
        main = QString("%1").arg(value, 6, 'f', 3);
    }
}

void QGraph::YTickLabel(double value, int e, QString &main, QString &exponent)
{
    exponent.clear();
    if (e > 2 || e < -2) {
        int k = 0;
        MantissaForLabel(value, k);
        main = QString("%1 10").arg(value, 5, 'f', 2);
        exponent = QString::number(k);
    } else if (e >= 0) {
        main = QString("%1").arg(value, 6, 'f', 0);
    } else if (e == -1) {
        main = QString("%1").arg(value, 6, 'f', 1);
    } else {
        main = QString("%1").arg(value, 6, 'f', 2);
    }
}

QMargins QGraph::FittedMargins() const
{
    const int m = m_iMargin;
    int left = m, right = m, top = m, bottom = m;
    const QFontMetrics fm(m_LabelFont), ft(m_TitleFont);
    const int h = fm.height();
    QString main, exponent;

    // Room each side of the y axis and above and below each y label.
    int yLeft = 0, yAbove = 0, yBelow = 0;
    if (familyDrawable(ymax - ymin, yunit, 30.0)) {
        forEachStep(yo, ymin, ymax * 1.0001, yunit, 1.0001, [&](double v) {
            YTickLabel(v, exp_y, main, exponent);
            const YLabelPlace at = yLabelPlace(fm, main, exponent, exp_y);
            // The painted text clear of the border, and the text as drawn, blanks and all, where
            // the painting would otherwise move it right.
            const int first = main.isEmpty() ? 0 : fm.leftBearing(main.front());
            yLeft = std::max({yLeft, -at.main - inkOffset(fm, main) + EdgeRoom, -at.main + 1 - first});
            yAbove = std::max(yAbove, exponent.isEmpty() ? fm.ascent() - h / 4 : fm.ascent());
            yBelow = std::max(yBelow, h / 4 - fm.ascent() + h);
        });
    }
    // Room below the x axis, and beside the first and last x ticks.
    int xBelow = 0, xLeft = 0, xRight = 0;
    if (familyDrawable(xmax - xmin, xunit, 30.0)) {
        xBelow = 10 + h / 2 - fm.ascent() + h;
        bool first = true;
        forEachStep(xo, xmin, xmax * 1.0001, xunit, 1.0, [&](double v) {
            XTickLabel(v, exp_x, main, exponent);
            const int w = fm.horizontalAdvance(main);
            if (first) xLeft = w / 2 - inkOffset(fm, main);
            first = false;
            xRight = w - w / 2 + (exponent.isEmpty() ? 0 : fm.horizontalAdvance(exponent));
        });
    }
    const bool xTitle = !m_XTitle.isEmpty(), yTitle = !m_YTitle.isEmpty();

    // The room is kept wherever the axes cross the plotted area, so that panning, which moves
    // them, leaves the mapping as it is.
    // A pixel for the truncations of the mapping.
    constexpr int Slack = 1;
    right = std::max({right, xRight + EdgeRoom, xTitle ? 5 + ft.horizontalAdvance(m_XTitle) + EdgeRoom : 0});
    left = std::max({left, xLeft + EdgeRoom, yLeft + Slack});
    top = std::max({top, yAbove + EdgeRoom, yTitle ? ft.ascent() + 5 + EdgeRoom : 0,
                    xTitle ? 10 + ft.ascent() + EdgeRoom + Slack : 0});
    bottom = std::max({bottom, yBelow + EdgeRoom, xBelow + EdgeRoom + Slack});
    return QMargins(left, top, right, bottom);
}

void QGraph::DrawGraphInRect(const QRect &rect, QPainter &painter)
{
    m_rDrawRect = rect;
    DrawGraph(painter);
}

void QGraph::DrawGraph(QPainter &painter)
{
    painter.save();

    const QPen borderPen = stylePen(m_bBorder ? m_BorderColor : m_BkColor, m_BorderStyle, m_BorderWidth);
    painter.fillRect(m_rDrawRect, m_BkColor);
    painter.setPen(borderPen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_rDrawRect);

    SetScales();

    painter.setClipRect(m_rDrawRect);
    painter.setBackgroundMode(Qt::TransparentMode);

    if (m_bXMinGrid) DrawXMinGrid(painter);
    if (m_bYMinGrid) DrawYMinGrid(painter);
    if (m_bXMajGrid) DrawXMajGrid(painter);
    if (m_bYMajGrid) DrawYMajGrid(painter);

    DrawAxes(painter);
    DrawXTicks(painter);
    DrawYTicks(painter);

    for (int i = 0; i < GetCurveCount(); ++i) DrawCurve(i, painter);

    DrawTitles(painter);

    painter.setClipping(false);
    painter.restore();
}

void QGraph::DrawXGridFamily(QPainter &painter, double unit, double minorUnit, bool minor,
                             const QColor &color, int style, int width)
{
    const double range = xmax - xmin;
    if (!familyDrawable(range, unit, 30.0)) return;
    if (minor && !familyDrawable(range, minorUnit, 100.0)) return;
    const double step = minor ? minorUnit : unit;

    painter.save();
    painter.setPen(stylePen(color, style, width));
    const int y0 = py(ymin), y1 = py(ymax);
    forEachStep(xo, xmin, xmax * 1.001, step, 1.0001, [&](double v) {
        painter.drawLine(px(v), y0, px(v), y1);
    });
    painter.restore();
}

void QGraph::DrawYGridFamily(QPainter &painter, double unit, double minorUnit, bool minor,
                             const QColor &color, int style, int width)
{
    const double range = ymax - ymin;
    if (!familyDrawable(range, unit, 30.0)) return;
    if (minor && !familyDrawable(range, minorUnit, 100.0)) return;
    const double step = minor ? minorUnit : unit;

    painter.save();
    painter.setPen(stylePen(color, style, width));
    int x0 = xToClient(xmin), x1 = xToClient(xmax);
    if (x0 < m_rDrawRect.left()) x0 = m_rDrawRect.left();
    if (x1 > m_rDrawRect.right()) x1 = m_rDrawRect.right();
    forEachStep(yo, ymin, ymax * 1.0001, step, 1.0001, [&](double v) {
        painter.drawLine(x0, py(v), x1, py(v));
    });
    painter.restore();
}

void QGraph::DrawXMinGrid(QPainter &painter)
{
    DrawXGridFamily(painter, xunit, m_XMinorUnit, true, m_XMinClr, m_XMinStyle, m_XMinWidth);
}

void QGraph::DrawYMinGrid(QPainter &painter)
{
    DrawYGridFamily(painter, yunit, m_YMinorUnit, true, m_YMinClr, m_YMinStyle, m_YMinWidth);
}

void QGraph::DrawXMajGrid(QPainter &painter)
{
    DrawXGridFamily(painter, xunit, 0.0, false, m_XMajClr, m_XMajStyle, m_XMajWidth);
}

void QGraph::DrawYMajGrid(QPainter &painter)
{
    DrawYGridFamily(painter, yunit, 0.0, false, m_YMajClr, m_YMajStyle, m_YMajWidth);
}

void QGraph::DrawAxes(QPainter &painter)
{
    painter.save();
    painter.setPen(stylePen(m_AxisColor, m_AxisStyle, m_AxisWidth));
    const double xa = limitedTo(xo, xmin, xmax);
    const double ya = limitedTo(yo, ymin, ymax);
    painter.drawLine(px(xa), py(ymin), px(xa), py(ymax));
    painter.drawLine(px(xmin), py(ya), px(xmax), py(ya));
    painter.restore();
}

void QGraph::DrawXTicks(QPainter &painter)
{
    m_xLabelBoxes.clear();
    if (!familyDrawable(xmax - xmin, xunit, 30.0)) return;

    painter.save();
    painter.setFont(m_LabelFont);
    const QFontMetrics fm = painter.fontMetrics();
    const int h = fm.height();
    const int tick = 5;
    const QPen tickPen = stylePen(m_AxisColor, m_AxisStyle, m_AxisWidth);
    const QPen labelPen(m_LabelColor);

    const double ya = limitedTo(yo, ymin, ymax);
    const int yb = py(ya);
    QString main, exponent;
    // Labels never overlap: when they are wider than the ticks' spacing, only every k-th tick
    // is labelled, k the first of 2, 5, 10, 20 ... whose spacing holds the widest label.
    int widest = 0;
    forEachStep(xo, xmin, xmax * 1.0001, xunit, 1.0, [&](double v) {
        XTickLabel(v, exp_x, main, exponent);
        widest = std::max(widest, fm.horizontalAdvance(main) + (exponent.isEmpty() ? 0 : fm.horizontalAdvance(exponent)));
    });
    const int every = LabelStride(std::fabs(double(px(xo + xunit) - px(xo))), widest + fm.horizontalAdvance(QLatin1Char(' ')));
    forEachStep(xo, xmin, xmax * 1.0001, xunit, 1.0, [&](double v) {
        const int xp = px(v);
        painter.setPen(tickPen);
        painter.drawLine(xp, yb + tick, xp, yb);
        if (std::llround((v - xo) / xunit) % every != 0) return;
        XTickLabel(v, exp_x, main, exponent);
        const int w = fm.horizontalAdvance(main);
        painter.setPen(labelPen);
        painter.drawText(xp - w / 2, yb + 10 + h / 2, main);
        QRect box(xp - w / 2, yb + 10 + h / 2 - fm.ascent(), w, h);
        if (!exponent.isEmpty()) {
            painter.drawText(xp + w / 2, yb + 10 + h / 2 - (h / 2) / 2, exponent);
            box |= QRect(xp + w / 2, yb + 10 + h / 2 - (h / 2) / 2 - fm.ascent(), fm.horizontalAdvance(exponent), h);
        }
        m_xLabelBoxes.append(box);
    });
    painter.restore();
}

void QGraph::DrawYTicks(QPainter &painter)
{
    m_yLabelBoxes.clear();
    if (!familyDrawable(ymax - ymin, yunit, 30.0)) return;

    painter.save();
    painter.setFont(m_LabelFont);
    const QFontMetrics fm = painter.fontMetrics();
    const int h = fm.height();
    const QPen tickPen = stylePen(m_AxisColor, m_AxisStyle, m_AxisWidth);
    const QPen labelPen(m_LabelColor);

    const double xa = limitedTo(xo, xmin, xmax);
    const int xb = px(xa);
    const int tick = TickLength;
    QString main, exponent;
    // As on the x axis, labels taller than the ticks' spacing are thinned out.
    const int every = LabelStride(std::fabs(double(py(yo + yunit) - py(yo))), h);
    forEachStep(yo, ymin, ymax * 1.0001, yunit, 1.0001, [&](double v) {
        const int yp = py(v);
        painter.setPen(tickPen);
        painter.drawLine(xb, yp, xb - tick, yp);
        if (std::llround((v - yo) / yunit) % every != 0) return;
        YTickLabel(v, exp_y, main, exponent);
        const int w = fm.horizontalAdvance(main);
        painter.setPen(labelPen);
        // The margins leave room for the labels; where the graph is too small for that, a label
        // is moved right to start at the graph's edge rather than be cut there.
        const int edge = m_rDrawRect.left() + 1 - fm.leftBearing(main.isEmpty() ? QChar(' ') : main.front());
        const YLabelPlace at = yLabelPlace(fm, main, exponent, exp_y);
        const int shift = std::max(0, edge - (xb + at.main));
        painter.drawText(xb + at.main + shift, yp + h / 4, main);
        QRect box(xb + at.main + shift, yp + h / 4 - fm.ascent(), w, h);
        if (!exponent.isEmpty()) {
            painter.drawText(xb + at.exponent + shift, yp, exponent);
            box |= QRect(xb + at.exponent + shift, yp - fm.ascent(), fm.horizontalAdvance(exponent), h);
        }
        m_yLabelBoxes.append(box);
    });
    painter.restore();
}

void QGraph::DrawCurve(int nIndex, QPainter &painter)
{
    const CCurve *c = GetCurve(nIndex);
    if (!c) return;
    const int count = c->ValidCount();

    painter.save();
    painter.setBrush(QBrush(m_BkColor, Qt::SolidPattern));
    QPen pen = stylePen(c->GetColor(), c->GetStyle(), c->GetWidth());
    painter.setPen(pen);

    auto finite = [c](int k) { return std::isfinite(c->x[k]) && std::isfinite(c->y[k]); };
    auto point = [this, c](int k) { return QPoint(xToClient(c->x[k]), yToClient(c->y[k])); };

    if (count > 0) {
        if (c->IsVisible()) {
            // Non-finite values break the line rather than send it to a made-up pixel.
            QPolygon run;
            run.reserve(count);
            for (int k = 0; k <= count; ++k) {
                if (k < count && finite(k)) {
                    run.append(point(k));
                    continue;
                }
                if (run.size() > 1) painter.drawPolyline(run);
                run.clear();
            }
        }
        if (c->PointsVisible()) {
            for (int k = 0; k < count; ++k) {
                if (k == c->GetSelected() || !finite(k)) continue;
                const QPoint p = point(k);
                painter.drawRect(QRect(QPoint(p.x() - 2, p.y() - 2), QPoint(p.x() + 1, p.y() + 1)));
            }
        }
    }

    const int sel = c->GetSelected();
    if (m_bHighlightPoint && sel >= 0 && sel < count && finite(sel)) {
        pen.setColor(QColor(0, 40, 150));
        painter.setPen(pen);
        const QPoint p = point(sel);
        painter.drawRect(QRect(QPoint(p.x() - 3, p.y() - 3), QPoint(p.x() + 2, p.y() + 2)));
    }
    painter.restore();
}

void QGraph::DrawTitles(QPainter &painter)
{
    constexpr int TitleClearance = 6;
    painter.save();
    painter.setFont(m_TitleFont);
    painter.setPen(QPen(m_TitleColor));
    const double xa = limitedTo(xo, xmin, xmax);
    const double ya = limitedTo(yo, ymin, ymax);
    const QFontMetrics fm = painter.fontMetrics();
    QList<QRect> labels = m_xLabelBoxes;
    labels += m_yLabelBoxes;
    // A title sits just off its axis; where tick labels are in the way (a label at the top end of
    // the y axis, its raised exponent) it moves up above them, or, with no room above, to the
    // right of them.
    auto place = [&](QPoint at, const QString &text) {
        if (text.isEmpty()) return at;
        const int w = fm.horizontalAdvance(text);
        // Room kept around the title: a label closer than that reads as part of it.
        auto boxAt = [&](QPoint p) {
            return QRect(p.x(), p.y() - fm.ascent(), w, fm.height()).adjusted(-TitleClearance, -1, TitleClearance, 1);
        };
        auto firstHit = [&](QPoint p) -> const QRect * {
            const QRect b = boxAt(p);
            for (const QRect &l : std::as_const(labels))
                if (b.intersects(l)) return &l;
            return nullptr;
        };
        if (!firstHit(at)) return at;
        QPoint p = at;
        for (int k = 0; k < labels.size() && firstHit(p); ++k) p.setY(firstHit(p)->top() - 2 - fm.descent());
        if (!firstHit(p) && p.y() - fm.ascent() >= m_rDrawRect.top() + 1) return p;
        p = at;
        for (int k = 0; k < labels.size() + 1; ++k) {
            const QRect *hit = firstHit(p);
            if (!hit) return p;
            p.setX(hit->right() + 1 + TitleClearance);
        }
        return at;
    };
    const QPoint xTitle = place(QPoint(px(xmax) + 5, py(ya) - 10), m_XTitle);
    const QPoint yTitle = place(QPoint(px(xa) - 5, m_rDrawRect.top() + m_PlotMargins.top() - 5), m_YTitle);
    painter.drawText(xTitle, m_XTitle);
    painter.drawText(yTitle, m_YTitle);
    painter.restore();
}

void QGraph::DrawLegend(QPainter &painter, QPoint place, const QFont &font, const QColor &textColor)
{
    painter.save();
    painter.setFont(font);
    const QPen textPen(textColor);
    int row = 0;
    for (const CCurve *c : m_oaCurves) {
        if (!c->IsVisible() || c->ValidCount() < 1 || c->CurveName().isEmpty()) continue;
        const int y = place.y() + 12 * row;
        painter.setPen(stylePen(c->GetColor(), c->GetStyle(), c->GetWidth()));
        painter.drawLine(place.x(), y, place.x() + 30, y);
        painter.setPen(textPen);
        painter.drawText(place.x() + 45, y + 6, c->CurveName());
        ++row;
    }
    painter.restore();
}

void QGraph::HighlightPoint(QPainter &painter, const CCurve *curve, int ref)
{
    if (!curve || ref < 0 || ref >= curve->ValidCount()) return;
    painter.save();
    QPen pen(QColor(255, 100, 100));
    pen.setWidth(2);
    painter.setPen(pen);
    const int x = px(curve->x[ref]);
    const int y = py(curve->y[ref]);
    painter.drawRect(QRect(QPoint(x - 3, y - 3), QPoint(x + 2, y + 2)));
    painter.restore();
}

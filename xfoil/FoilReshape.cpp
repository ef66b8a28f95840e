/*
 * Carries out foil reshaping as a round trip through the solver: a foil's undeflected points are
 * loaded into the 1-based solver buffer, the solver alters them there or panels them into its node
 * arrays, and the result is copied back to 0-based foil storage. The reshaping commands start with
 * LoadBase and finish in TakeContour, so repeated commands start from the same memorised shape and
 * do not pile up. Blending and NACA generation skip LoadBase and fill their output foil directly.
 * The point edits need no solver and leave the derived geometry as it was.
 */
#include "xfoil/FoilReshape.h"

#include "foil/Foil.h"

#include <algorithm>
#include <cmath>

namespace FoilReshape {

namespace {

// Both bounds are inclusive, to suit the solver's 1-based arrays. An empty range counts as finite,
// so takeBuffer and GenerateNaca test the point count separately.
bool finitePoints(const double x[], const double y[], int from, int to)
{
    for (int i = from; i <= to; ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return false;
    return true;
}

// The buffer's points after a reshaping that keeps the count; a result that is not finite is
// a refusal and leaves the working foil as it was.
Result takeBuffer(XFoil &xf, Foil &buffer, bool solverOk)
{
    // Everything is tested before TakeContour, the one step here that writes to the working foil,
    // so a refusal cannot leave it half changed.
    if (!solverOk || xf.bufferCount < MinContourPoints || !finitePoints(xf.xBuffer, xf.yBuffer, 1, xf.bufferCount))
        return Result::Failed;
    TakeContour(buffer, xf.xBuffer, xf.yBuffer, xf.bufferCount);
    return Result::Ok;
}

} // namespace

bool LoadBase(XFoil &xf, const Foil &mem)
{
    // Element 0 of the solver arrays stays unused, so an array of IBX elements holds at most IBX -
    // 1 points.
    const int n = std::clamp(mem.nb, 0, std::min(int(Foil::MaxPoints), XFoil::IBX - 1));
    for (int i = 0; i < n; ++i) {
        xf.xBuffer[i + 1] = mem.xb[i];
        xf.yBuffer[i + 1] = mem.yb[i];
    }
    xf.bufferCount = n;
    // Flap and hinge state left from an earlier foil would otherwise be taken to belong to this
    // undeflected contour.
    xf.bufferFlap = false;
    xf.hingeSet = false;
    if (!xf.PrepareBufferFoil())
        return false;
    xf.CheckCornerAngles();
    return true;
}

void TakeContour(Foil &foil, const double x[], const double y[], int n)
{
    n = std::clamp(n, 0, int(Foil::MaxPoints));
    for (int i = 0; i < n; ++i) {
        // Base and current contour start out equal. The foil's flap switches are not touched, so
        // ApplyFlaps below deflects the new shape just as it was set to deflect the old one.
        foil.xb[i] = foil.x[i] = x[i + 1];
        foil.yb[i] = foil.y[i] = y[i + 1];
    }
    foil.nb = foil.n = n;
    foil.InitGeometry();
    foil.ApplyFlaps();
}

Result Repanel(XFoil &xf, const Foil &mem, Foil &buffer)
{
    if (!LoadBase(xf, mem))
        return Result::NotPrepared;
    // Checked before the paneling writes a node: the count comes unchecked from an edit field.
    Result refusal = Result::Ok;
    // The order of this chain matters: PanGen runs only as the third condition, once the requested
    // count has passed both limits, and the tests after it look at the count it really produced.
    if (xf.panelCount > MaxPanelNodes)
        refusal = Result::TooManyNodes;
    else if (xf.panelCount < MinContourPoints)
        refusal = Result::TooFewNodes;
    else if (!xf.PanGen())
        refusal = Result::Failed;
    // Corners are doubled after the count is spaced, so the result is checked as well.
    else if (xf.nodeCount > MaxPanelNodes)
        refusal = Result::TooManyNodes;
    else if (xf.nodeCount < MinContourPoints)
        refusal = Result::TooFewNodes;

    if (refusal != Result::Ok) {
        // The result can be ignored, since the same contour was prepared successfully at the top.
        LoadBase(xf, mem);
        return refusal;
    }
    TakeContour(buffer, xf.xNode, xf.yNode, xf.nodeCount);
    return Result::Ok;
}

Result RefineCorners(XFoil &xf, const Foil &mem, Foil &buffer, int splineType, double angle, double xFrom,
                     double xTo, int &added)
{
    // Zeroed first so that a contour that cannot be prepared reports no added points.
    added = 0;
    if (!LoadBase(xf, mem))
        return Result::NotPrepared;
    added = xf.AddCornerPoints(splineType, angle, xFrom, xTo);
    // The analysis foil keeps mem when the refined buffer is too long to copy, and the
    // working foil follows the analysis foil either way.
    const bool copied = xf.abcopy();
    if (!copied)
        LoadBase(xf, mem);
    // Taken from the nodes and not the buffer, so the one call serves both outcomes: the refined
    // contour after a successful copy, mem's shape otherwise.
    TakeContour(buffer, xf.xNode, xf.yNode, xf.nodeCount);
    xf.CheckCornerAngles();
    return copied ? Result::Ok : Result::TooManyNodes;
}

Result ScaleThicknessCamber(XFoil &xf, const Foil &mem, Foil &buffer, double camber, double thickness,
                            double xCamber, double xThickness)
{
    if (!LoadBase(xf, mem))
        return Result::NotPrepared;
    bool ok = xf.ScaleThicknessCamber(camber, thickness);
    // Works on the buffer as the scaling left it, without reloading mem, so both changes add up.
    // The short circuit skips the move when the scaling was refused.
    ok = ok && xf.MoveThicknessCamberMax(xCamber, xThickness);
    return takeBuffer(xf, buffer, ok);
}

Result ScaleLERadius(XFoil &xf, const Foil &mem, Foil &buffer, double ratio, double blend)
{
    if (!LoadBase(xf, mem))
        return Result::NotPrepared;
    // The solver call is an argument, so it has finished reshaping the buffer before takeBuffer
    // reads it.
    return takeBuffer(xf, buffer, xf.ScaleLERadius(ratio, blend));
}

Result SetTEGap(XFoil &xf, const Foil &mem, Foil &buffer, double gap, double blend)
{
    if (!LoadBase(xf, mem))
        return Result::NotPrepared;
    return takeBuffer(xf, buffer, xf.SetTEGap(gap, blend));
}

bool Interpolate(XFoil &xf, const Foil &foil1, const Foil &foil2, double fraction, Foil &out)
{
    const int n1 = foil1.n;
    // At its ends the blend is the foil itself, point for point: the solver's blend places
    // the second contour on the first one's arc-length stations, which moves its points.
    const Foil *end = fraction == 0.0 ? &foil1 : (fraction == 1.0 && foil2.n == n1 ? &foil2 : nullptr);
    // The copy writes n1 points, which is why fraction 1 takes this path only when both counts
    // agree; with unequal counts the solver blends even at 1.
    if (end && n1 >= MinContourPoints && n1 <= Foil::MaxPoints) {
        for (int i = 0; i < n1; ++i) {
            out.xb[i] = out.x[i] = end->x[i];
            out.yb[i] = out.y[i] = end->y[i];
        }
        out.nb = out.n = n1;
        out.InitGeometry();
        return true;
    }
    if (!xf.InterpolateFoils(foil1.x, foil1.y, n1, foil2.x, foil2.y, foil2.n, fraction))
        return false;
    // Tested before the first write to out, which therefore keeps its shape when the blend is
    // refused.
    if (!finitePoints(xf.xBuffer, xf.yBuffer, 1, n1))
        return false;
    for (int i = 0; i < n1; ++i) {
        out.xb[i] = out.x[i] = xf.xBuffer[i + 1];
        out.yb[i] = out.y[i] = xf.yBuffer[i + 1];
    }
    out.nb = out.n = n1;
    out.InitGeometry();
    return true;
}

bool IsNacaDesignation(int designation)
{
    if (designation < 10000)
        return true;
    // Integer division drops the last two digits: 23012 gives 230 and is accepted, 24112 gives 241
    // and is not.
    const int series = designation / 100;
    return series == 210 || series == 220 || series == 230 || series == 240 || series == 250;
}

QString NacaName(int designation)
{
    // 12 becomes "NACA 0012", while 23012 takes the unpadded form below.
    if (designation >= 1 && designation <= 9999)
        return QStringLiteral("NACA ") + QStringLiteral("%1").arg(designation, 4, 10, QLatin1Char('0'));
    return QStringLiteral("NACA ") + QString::number(designation);
}

int PanelCountFromValue(double value)
{
    if (!(value > 0.0))
        return 0; // NaN and negative counts alike
    // Far above anything the generators keep; bounding here keeps the conversion defined.
    return int(std::min(value, 1.0e6));
}

NacaResult GenerateNaca(XFoil &xf, int designation, int panelCount, Foil &out)
{
    if (!IsNacaDesignation(designation))
        return NacaResult::IllegalNumber;
    xf.bufferFlap = false;
    xf.hingeSet = false;
    const bool fourDigit = designation < 10000;
    // For a four-digit section 160 panels give 80 points per side, and 250 give 125, cut to 100.
    // An odd count loses one: 3 gives 1 and is refused below.
    const int perSide = std::min(fourDigit ? panelCount / 2 : panelCount, MaxNacaPointsPerSide);
    // A side needs two stations to span the chord; fewer would leave no contour.
    if (perSide < 2)
        return NacaResult::TooFewPanels;
    if (fourDigit)
        xf.NACA4(designation, perSide);
    else if (!xf.NACA5(designation, perSide))
        return NacaResult::IllegalNumber;
    const int n = xf.bufferCount;
    if (n < MinContourPoints || n > Foil::MaxPoints || !finitePoints(xf.xBuffer, xf.yBuffer, 1, n))
        return NacaResult::TooFewPanels;
    for (int i = 0; i < n; ++i) {
        out.xb[i] = out.x[i] = xf.xBuffer[i + 1];
        out.yb[i] = out.y[i] = xf.yBuffer[i + 1];
    }
    out.nb = out.n = n;
    out.InitGeometry();
    return NacaResult::Ok;
}

double BaseChord(const Foil &foil)
{
    if (foil.nb < 1)
        return 0.0;
    double xmin = foil.xb[0], xmax = foil.xb[0];
    for (int i = 1; i < foil.nb; ++i) {
        xmin = std::min(xmin, foil.xb[i]);
        xmax = std::max(xmax, foil.xb[i]);
    }
    return xmax - xmin;
}

bool HasChord(const Foil &foil)
{
    const double c = BaseChord(foil);
    // A positive chord is required because points that all share one x give 0, which cannot be
    // divided by.
    return foil.nb >= MinContourPoints && std::isfinite(c) && c > 0.0;
}

bool InsertPoint(Foil &foil, int r)
{
    const int n = std::min(foil.n, foil.nb);
    // r must have a neighbour on each side in both contours, so the shorter one sets the limit,
    // and both need a free slot so that neither is changed alone.
    if (r < 1 || r >= n || foil.n >= Foil::MaxPoints || foil.nb >= Foil::MaxPoints)
        return false;
    auto insert = [r](double *x, double *y, int &count) {
        // Runs from the end downwards so no point is overwritten before it has moved. With x =
        // 1.0, 0.6, 0.2 and r = 1, the shift gives 1.0, 0.6, 0.6, 0.2, and the midpoint of slots 0
        // and 2 puts 0.8 in slot 1.
        for (int i = count; i > r; --i) {
            x[i] = x[i - 1];
            y[i] = y[i - 1];
        }
        x[r] = 0.5 * (x[r - 1] + x[r + 1]);
        y[r] = 0.5 * (y[r - 1] + y[r + 1]);
        ++count;
    };
    insert(foil.xb, foil.yb, foil.nb);
    insert(foil.x, foil.y, foil.n);
    return true;
}

bool DeletePoint(Foil &foil, int r)
{
    const int n = std::min(foil.n, foil.nb);
    // The shorter contour decides: at 4 points one may go, at 3 none.
    if (r < 0 || r >= n || n <= MinContourPoints)
        return false;
    auto remove = [r](double *x, double *y, int &count) {
        for (int i = r; i < count - 1; ++i) {
            x[i] = x[i + 1];
            y[i] = y[i + 1];
        }
        --count;
    };
    remove(foil.xb, foil.yb, foil.nb);
    remove(foil.x, foil.y, foil.n);
    return true;
}

void SetPoint(Foil &foil, int r, double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // Each contour has its own bounds test, so an index past the end of one still edits the other.
    if (r >= 0 && r < foil.n) {
        foil.x[r] = x;
        foil.y[r] = y;
    }
    if (r >= 0 && r < foil.nb) {
        foil.xb[r] = x;
        foil.yb[r] = y;
    }
}

void BakeFlaps(Foil &foil)
{
    const int n = std::clamp(foil.n, 0, int(Foil::MaxPoints));
    // The deflected points must become the base before the switches go off; otherwise the
    // deflection would be lost from the base contour.
    for (int i = 0; i < n; ++i) {
        foil.xb[i] = foil.x[i];
        foil.yb[i] = foil.y[i];
    }
    foil.nb = n;
    foil.teFlap = false;
    foil.leFlap = false;
    foil.InitGeometry();
}

bool HasFlap(const Foil &foil) { return foil.teFlap || foil.leFlap; }

} // namespace FoilReshape

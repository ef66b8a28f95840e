/*
 * Turns slider positions into clip and scale values, and a cursor position into the nearest panel
 * hit, keeping nothing between calls. ScaleFromSlider and SliderFromScale are algebraic inverses,
 * apart from the truncation to whole positions. PickPanel needs a scale above zero: at 0, which
 * the scale slider gives at its lowest position, it reports no hit.
 */
#include "view3d/gl/ViewControls.h"

#include "plane/Panel.h"
#include "view3d/gl/ResultLists.h"

#include <algorithm>
#include <cmath>

double ClipPlaneFromSlider(int value) { return 0.5 * std::sinh(value / 100.0); }

double ScaleFromSlider(int position)
{
    const double x = std::clamp(position, 0, 100) / 100.0;
    // 1.01 instead of 1 keeps the divisor above zero at x = 1, where the result is 1 / sqrt(0.01)
    // = 10.
    return x / std::sqrt(1.01 - x);
}

int SliderFromScale(double s)
{
    if (!std::isfinite(s) || s <= 0.0) return 0;
    // Positive root of x² + s²·x − 1.01·s² = 0, times 100: s = 10 gives 100·(102 − 100) / 2 = 100.
    const double p = 100.0 * (s * std::sqrt(s * s + 4.04) - s * s) / 2.0;
    if (!std::isfinite(p)) return 100; // s² overflows: the top of the slider
    return std::clamp(int(p), 0, 100);
}

double FitScale(double length)
{
    if (!std::isfinite(length) || length <= 0.0) return 0.0;
    const float s = float(1.5 / length);
    return std::isfinite(s) && s > 0.0f ? double(s) : 0.0;
}

PanelPick PickPanel(double x, double y, const float R[16], double s, const Vector3d &viewOffset,
                    bool rotateAlpha, double alpha, const Panel *panels, int panelCount, const Vector3d *nodes)
{
    PanelPick pick;
    if (!(s > 0.0) || !std::isfinite(s)) return pick;
    alpha = FiniteAngle(alpha);
    const double u = x / s - viewOffset.x, v = y / s + viewOffset.y;
    // Rᵀ · w for the column-major matrix.
    auto transposed = [R](double a, double b, double c) {
        return Vector3d(R[0] * a + R[1] * b + R[2] * c, R[4] * a + R[5] * b + R[6] * c,
                        R[8] * a + R[9] * b + R[10] * c);
    };
    // The ray runs from one unit in front of the view's zero plane, A, to one unit behind it, B.
    Vector3d A = transposed(u, v, 1.0), B = transposed(u, v, -1.0);
    if (rotateAlpha) {
        A.RotateY(-alpha);
        B.RotateY(-alpha);
    }
    Vector3d D = B - A;
    if (D.VAbs() >= 1e-10) D.Normalize();

    double best = 1e5;
    for (int i = 0; i < panelCount; ++i) {
        Vector3d I;
        double dist = 0.0;
        // The strict comparison keeps the lower index on a tie, and a hit at 1e5 or beyond is
        // ignored.
        if (panels[i].Intersect(nodes, A, D, I, dist) && dist < best) {
            best = dist;
            pick.hit = true;
            pick.panel = i;
            pick.point = I;
        }
    }
    if (pick.hit && rotateAlpha) pick.point.RotateY(alpha);
    return pick;
}

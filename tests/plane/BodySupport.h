// Helpers shared by the body tests and the GetPoint benchmark.
#pragma once

#include "core/Eigen4x4.h"
#include "core/WarningSink.h"
#include "plane/Body.h"
#include "plane/Frame.h"
#include "plane/NURBSSurface.h"

#include <QStringList>

#include <cmath>

// The surface point summed over every control point with the full basis recursion: the
// definition the surface's own evaluation must reproduce.
inline Vector3d ReferencePoint(const NURBSSurface &s, double u, double v)
{
    if (u >= 1.0) u = 0.99999999999;
    if (v >= 1.0) v = 0.99999999999;
    const int F = s.FrameCount();
    const int P = s.FramePointCount();
    Vector3d sum;
    double w = 0.0;
    for (int i = 0; i < F; ++i) {
        const double bu = SplineBlend(i, s.uDegree, u, s.uKnots) * NURBSSurface::Weight(s.uEdgeWeight, i, F);
        for (int j = 0; j < P; ++j) {
            const double bv = SplineBlend(j, s.vDegree, v, s.vKnots) * NURBSSurface::Weight(s.vEdgeWeight, j, P);
            sum += s.frames[i]->points[j] * (bu * bv);
            w += bu * bv;
        }
    }
    return sum / w;
}

// A body of frames x frames, points round an ellipse of half-height 0.05 and half-width 0.03
// that grows and shrinks along the body, every point at its frame's x.
inline void MakeEllipseBody(Body &body, int frames, int points, double length = 1.0)
{
    body.splineSurface.ClearFrames();
    for (int i = 0; i < frames; ++i) {
        const double x = length * i / (frames - 1);
        const double scale = 0.3 + std::sin(3.14159265358979 * (i + 0.5) / frames);
        auto *f = new Frame(0);
        f->SetXPosition(x);
        for (int j = 0; j < points; ++j) {
            const double a = 3.14159265358979 * j / (points - 1);
            f->AppendPoint(Vector3d(x, 0.03 * scale * std::sin(a), 0.05 * scale * std::cos(a)));
        }
        body.splineSurface.frames.append(f);
    }
    body.SetKnots();
}

struct WarningRecorder
{
    QStringList titles, texts;
    WarningSink::Handler previous;
    WarningRecorder()
    {
        previous = WarningSink::setHandler([this](const QString &title, const QString &text, bool) {
            titles << title;
            texts << text;
        });
    }
    ~WarningRecorder() { WarningSink::setHandler(previous); }
};

#pragma once
// Stand-in owners of a 3-D view for the tests: they count what reaches them and draw what the
// test hands them.

#include "view3d/ThreeDWidget.h"

#include <QEvent>
#include <QOpenGLFunctions_1_1>

#include <functional>

class RecordingOwner : public ThreeDOwner
{
public:
    int inits = 0, draws = 0, resizes = 0, inputs = 0, menus = 0;
    QEvent::Type lastInput = QEvent::None;
    std::function<void(ThreeDWidget *)> draw;

    void GLInit(ThreeDWidget *) override { ++inits; }
    void GLDraw(ThreeDWidget *view) override
    {
        ++draws;
        if (draw) draw(view);
    }
    void GLResize(ThreeDWidget *, int, int) override { ++resizes; }
    void GLInput(ThreeDWidget *, QEvent *event) override
    {
        ++inputs;
        lastInput = event->type();
        event->accept();
    }
    bool GLContextMenu(ThreeDWidget *, QContextMenuEvent *) override
    {
        ++menus;
        return true;
    }
};

#include "foil/Foil.h"
#include "plane/BodySupport.h"
#include "plane/Panel.h"
#include "plane/Surface.h"

#include <memory>
#include <vector>

// A flat rectangular wing of two surfaces meeting at y = 0, leading edge on x = 0, both surfaces
// built on the same symmetric foil: left (outer side A at −span/2) then right.
struct RectWing
{
    std::unique_ptr<Foil> foil = std::make_unique<Foil>();
    Surface surfaces[2];

    RectWing(double span, double chord, int nx = 8, int ny = 4, double z = 0.0, double x0 = 0.0)
    {
        foil->SetBuiltInSymmetricFoil();
        const double h = span / 2.0;
        Surface &L = surfaces[0], &R = surfaces[1];
        L.LA = {x0, -h, z};
        L.TA = {x0 + chord, -h, z};
        L.LB = {x0, 0, z};
        L.TB = {x0 + chord, 0, z};
        R.LA = {x0, 0, z};
        R.TA = {x0 + chord, 0, z};
        R.LB = {x0, h, z};
        R.TB = {x0 + chord, h, z};
        for (Surface *s : {&L, &R}) {
            s->normalA = s->normalB = {0, 0, 1};
            s->length = h;
            s->NX = nx;
            s->NY = ny;
            s->foilA = s->foilB = foil.get();
            s->SetNormal();
            s->isRoot = true;
            s->ComputeChordwisePositions();
            s->ComputeSidePoints(nullptr, 0, 0);
        }
        L.isLeft = L.isTipLeft = true;
        R.isRight = R.isTipRight = true;
    }
};

// Four panels in a row along x with their own nodes; positions and flags set by the test.
struct PanelRow
{
    std::vector<Vector3d> nodes;
    std::vector<Panel> panels;

    explicit PanelRow(int n)
    {
        for (int i = 0; i <= n; ++i) {
            nodes.emplace_back(0.1 * i, 0.0, 0.0);
            nodes.emplace_back(0.1 * i, 0.2, 0.0);
        }
        panels.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            Panel &p = panels[size_t(i)];
            p.nodeLA = 2 * i;
            p.nodeLB = 2 * i + 1;
            p.nodeTA = 2 * i + 2;
            p.nodeTB = 2 * i + 3;
            p.position = PanelMeanSurface;
            p.normal = {0, 0, 1};
            p.vortexA = nodes[size_t(2 * i)] + Vector3d(0.025, 0, 0);
            p.vortexB = nodes[size_t(2 * i + 1)] + Vector3d(0.025, 0, 0);
            p.ctrlPoint = {0.1 * i + 0.075, 0.1, 0.0};
        }
    }
};

#pragma once
// A plane symmetric about its centre plane, of NACA 0009 sections, run through the program's own
// sweep (surfaces, the polar's mesh, the engine) by any of the three 3-D methods: a main wing
// through the middle of a slender body with a tail boom, and a tail of one fin on the centre
// plane, two fins at the elevator's tips or a V-tail. With or without its body.

#include "ThickWingFixture.h"

#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PanelSweep.h"
#include "analysis3d/RunRequest.h"
#include "core/TaskFeedback.h"
#include "plane/Body.h"
#include "plane/Frame.h"
#include "plane/Plane.h"
#include "plane/WPolar.h"

#include <cmath>
#include <memory>
#include <vector>

enum TailKind { SingleFin = 0, TwoFins = 1, VTail = 2 };
enum RunMethod { RunVLM1 = 0, RunVLM2 = 1, RunThick = 2 };

struct BodyPlaneFixture
{
    struct Point
    {
        double alpha, CL, CY, Cm, Cl, Cn;
    };

    std::unique_ptr<Foil> foil = MakeNacaFoil(9);
    std::unique_ptr<Foil> cambered = MakeNacaFoil(2412);
    FoilLookup foils; // "cambered" by name, NACA 0009 under any other
    std::unique_ptr<Plane> plane = std::make_unique<Plane>();
    Body body;
    WPolar polar;
    AnalysisSettings3d settings;

    BodyPlaneFixture(int tail, bool withBody)
    {
        const Foil *f = foil.get(), *c = cambered.get();
        foils = [f, c](const QString &name) { return name == "cambered" ? c : f; };
        Wing &w = plane->MainWing;
        w.name = "Main";
        sections(w, {{0.0, 0.2, 0.0, 0.0}, {0.4, 0.18, 0.01, 3.0}, {0.8, 0.12, 0.05, 3.0}}, 6, 5);
        Wing &e = plane->Elevator;
        e.name = "Elevator";
        const double tailDihedral = tail == VTail ? 35.0 : 0.0;
        sections(e, {{0.0, 0.1, 0.0, tailDihedral}, {0.2, 0.08, 0.01, tailDihedral}}, 4, 4);
        Wing &fin = plane->Fin;
        fin.name = "Fin";
        fin.isFin = true;
        fin.symmetric = tail != SingleFin;
        fin.doubleFin = tail == TwoFins;
        fin.symFin = false;
        sections(fin, {{0.0, 0.1, 0.0, 0.0}, {0.12, 0.07, 0.03, 0.0}}, 4, 4);
        plane->HasElevator = true;
        plane->HasFin = tail != VTail;
        plane->Biplane = false;
        // The elevator hangs below the boom; thick surfaces must not pierce each other.
        plane->WingLEPos[Plane::ElevatorIndex] = Vector3d(0.75, 0.0, -0.03);
        plane->WingTilt[Plane::ElevatorIndex] = -2.0;
        // The single fin rises from inside the boom, two fins stand above the elevator's tips.
        plane->WingLEPos[Plane::FinIndex] = tail == TwoFins ? Vector3d(0.77, 0.2, 0.0) : Vector3d(0.75, 0.0, 0.0);
        if (withBody) {
            makeBody();
            plane->SetBody(&body);
            plane->HasBody = true;
            plane->BodyPosition = Vector3d(-0.15, 0.0, 0.0);
        }
        polar.ufoName = "Plane";
        polar.polarName = "P";
        polar.polarType = WPolar::FixedSpeed;
        polar.analysisMethod = WPolar::Panels;
        polar.viscous = false;
        polar.QInf = 10.0;
        polar.refArea = w.planformArea;
        polar.refSpan = w.planformSpan;
        polar.refChord = w.MAC;
        polar.CoG = Vector3d(0.06, 0.0, 0.0);
        polar.wakePanelCount = 6;
        polar.wakePanelFactor = 1.2;
        polar.wakeLengthFactor = 30.0;
    }
    BodyPlaneFixture(const BodyPlaneFixture &) = delete;
    BodyPlaneFixture &operator=(const BodyPlaneFixture &) = delete;
    ~BodyPlaneFixture() { plane->SetBody(nullptr); }

    struct Section
    {
        double y, chord, offset, dihedral;
    };
    static void sections(Wing &w, const std::vector<Section> &list, int nx, int ny)
    {
        while (w.SectionCount() > 0) w.RemoveSection(w.SectionCount() - 1);
        for (const Section &s : list)
            w.AppendSectionValues(s.chord, 0.0, s.y, s.dihedral, s.offset, nx, ny, CosineSpacing, UniformSpacing, "f", "f");
        w.ComputeGeometry();
    }

    // A round nose and cabin of 2.2 cm radius (1/36 of the span across) tapering to a 1.1 cm
    // boom, 1.1 m long.
    void makeBody()
    {
        body.bodyType = Body::NURBS;
        body.splineSurface.ClearFrames();
        const double xs[] = {0.0, 0.05, 0.15, 0.3, 0.45, 0.7, 0.95, 1.1};
        const double rs[] = {0.004, 0.017, 0.022, 0.022, 0.016, 0.012, 0.011, 0.005};
        for (int i = 0; i < 8; ++i) {
            auto *frame = new Frame(0);
            frame->SetXPosition(xs[i]);
            for (int j = 0; j < 7; ++j) {
                const double a = 3.14159265358979 * j / 6.0;
                frame->AppendPoint(Vector3d(xs[i], rs[i] * std::sin(a), rs[i] * std::cos(a)));
            }
            body.splineSurface.frames.append(frame);
        }
        body.nxPanels = 24;
        body.nhPanels = 8;
        body.SetKnots();
    }

    // One run at the angles given, by the program's sweep.
    std::vector<Point> run(int method, const std::vector<double> &alphas, double beta = 0.0)
    {
        polar.vlm1 = method == RunVLM1;
        polar.thinSurfaces = method != RunThick;
        polar.beta = beta;
        Wing *wingSlots[4];
        Body *b = nullptr;
        Surface *surfaces[240];
        CreateObjectSurfaces(plane.get(), nullptr, wingSlots, b, surfaces, 240, foils, settings);
        auto mesh = std::make_unique<PanelMesh>();
        std::vector<Point> points;
        if (!BuildObjectMesh(*mesh, wingSlots, plane.get(), b, &polar, settings)) return points;
        RunObject object;
        object.wing = &plane->MainWing;
        object.plane = plane.get();
        object.body = b;
        std::copy(std::begin(wingSlots), std::end(wingSlots), object.wingSlots);
        object.mesh = mesh.get();
        RunRequest request(polar, object, RunRange::Of(alphas));
        TaskFeedback quiet;
        quiet.warningObserver = [](const QString &, const QString &) {};
        request.feedback = &quiet;
        auto engine = std::make_unique<PanelAnalysis>();
        PanelSweep sweep(*engine);
        sweep.pointSink = [&](int, double a, double) {
            const PanelAnalysis &e = *engine;
            points.push_back({a, e.CL, e.CY, e.Cm, e.Cl, e.Cn});
        };
        request.Start(*engine, sweep);
        return points;
    }
};

/*
 * Copies a plane or a lone wing and builds the panel surfaces on the copy. The constructor makes
 * the copies, and CreateObjectSurfaces fills the wing slots, prepares the body, builds the
 * surfaces and then lists them. The listed pointers lead into the copies, so they must not outlive
 * the BuiltObject.
 */
#include "plane/BuiltObject.h"

#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/Surface.h"
#include "plane/Wing.h"

// Builds in the very objects it is given; with a plane, the wing argument is ignored.
int CreateObjectSurfaces(Plane *plane, Wing *wing, Wing *wingSlots[4], Body *&body, Surface **surfaces, int maxSurfaces,
                         const FoilLookup &foils, const AnalysisSettings3d &settings, bool sidePoints)
{
    for (int i = 0; i < 4; ++i) wingSlots[i] = nullptr;
    body = nullptr;
    if (plane) {
        wingSlots[0] = &plane->MainWing;
        wingSlots[1] = plane->Biplane ? &plane->SecondWing : nullptr;
        wingSlots[2] = plane->HasElevator ? &plane->Elevator : nullptr;
        wingSlots[3] = plane->HasFin ? &plane->Fin : nullptr;
        body = plane->HasBody ? plane->PlaneBody : nullptr;
        if (plane->HasFin) plane->ComputeTailVolume();
    } else {
        wingSlots[0] = wing;
    }
    double dx = 0.0, dz = 0.0;
    if (plane && body) {
        dx = plane->BodyPos().x;
        dz = plane->BodyPos().z;
    }
    if (body) {
        // The body is made ready before the loop below hands it to ComputeSidePoints.
        body->SetKnots();
        body->SetPanelPositions();
    }
    if (plane) plane->CreateSurfaces(foils, settings.MinPanelSize);
    else if (wing) wing->CreateSurfaces(Vector3d(), 0.0, 0.0, foils, settings.MinPanelSize);
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        Wing *w = wingSlots[i];
        if (!w) continue;
        // The limit counts all slots together: with 230 of 240 places taken, a wing of 20 surfaces
        // lists 10.
        for (int k = 0; k < w->surfaceCount && n < maxSurfaces; ++k) {
            if (sidePoints) w->surfaces[k].ComputeSidePoints(body, dx, dz);
            surfaces[n++] = &w->surfaces[k];
        }
    }
    return n;
}

BuiltObject::BuiltObject(const Plane *plane, const Wing *wing, const FoilLookup &foils,
                         const AnalysisSettings3d &settings, bool sidePoints)
{
    if (plane) {
        m_plane = std::make_unique<Plane>();
        m_plane->CopyFrom(*plane);
        // The body is copied even when HasBody is off; the public body pointer then stays null.
        if (plane->PlaneBody) {
            m_body = std::make_unique<Body>();
            CopyBodyState(*m_body, *plane->PlaneBody);
            m_plane->PlaneBody = m_body.get();
        }
    } else if (wing) {
        m_wing = std::make_unique<Wing>();
        m_wing->CopyFrom(*wing);
    }
    surfaceCount = CreateObjectSurfaces(m_plane.get(), m_wing.get(), wingSlots, body, surfaces, MaxSurfaces, foils,
                                        settings, sidePoints);
}

// Defined here because unique_ptr needs the complete types to delete them, and the header only
// declares them.
BuiltObject::~BuiltObject() = default;

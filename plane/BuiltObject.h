#pragma once
// The surfaces of a wing or a plane built from its geometry, on a copy of it: the plane with its
// wings and its body, or the lone wing. A project's wings and planes are their geometry; what
// needs their panel strips (a run, a view, an export, the points read from a file) builds them
// here from the foils and the panel size it is given, so that no edit of the geometry or of a
// foil can leave stale surfaces behind.

#include "plane/AnalysisSettings3d.h"
#include "plane/FoilLookup.h"

#include <memory>

class Body;
class Plane;
class Surface;
class Wing;

// The four wing slots of an object (main wing, second wing, elevator, fin; null where absent),
// its body, and their surfaces placed as the plane puts them (fin turned upright); surfaces get
// up to maxSurfaces entries. Returns the surface count. Without sidePoints the surfaces have
// their shape only: no skin points and no cut by the body, which meshes and views read and the
// masses do not (the cut is most of a plane's build).
int CreateObjectSurfaces(Plane *plane, Wing *wing, Wing *wingSlots[4], Body *&body, Surface **surfaces, int maxSurfaces,
                         const FoilLookup &foils = {}, const AnalysisSettings3d &settings = {},
                         bool sidePoints = true);

class BuiltObject
{
public:
    static constexpr int MaxSurfaces = 240;

    // A copy of the plane (with its own body), or else of the wing, with its surfaces built.
    BuiltObject(const Plane *plane, const Wing *wing, const FoilLookup &foils, const AnalysisSettings3d &settings = {},
                bool sidePoints = true);
    ~BuiltObject();
    BuiltObject(const BuiltObject &) = delete;
    BuiltObject &operator=(const BuiltObject &) = delete;

    Plane *plane() const { return m_plane.get(); }
    Wing *wingSlots[4] = {nullptr, nullptr, nullptr, nullptr};
    Body *body = nullptr; // the plane's body, null without one
    int surfaceCount = 0;
    Surface *surfaces[MaxSurfaces] = {};

private:
    std::unique_ptr<Plane> m_plane;
    std::unique_ptr<Wing> m_wing;
    std::unique_ptr<Body> m_body;
};

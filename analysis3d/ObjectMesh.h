#pragma once
// What the panel mesh builder needs of a plane's or a lone wing's four wing slots (main wing,
// second wing, elevator, fin), and the links across the centre join that a thick mesh needs
// after its build, for the runs that mesh an object outside the module.

#include "analysis3d/PanelMesh.h"

class Body;
class Plane;
class Wing;
class WPolar;
struct AnalysisSettings3d;

// The mesh a polar of the object asks for (none: the thick mesh with the body): skins, wake,
// the body unless the polar ignores it, moved by its place in the plane, and the chord fractions.
PanelMeshOptions ObjectMeshOptions(const WPolar *polar, Body *body, const Plane *plane,
                                   const AnalysisSettings3d &settings);
// Fills the four slots from the wings' surfaces (a null wing leaves its slot empty).
void DescribeMeshWings(Wing *const *wings, PanelMeshWing *meshWings);

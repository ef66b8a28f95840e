#pragma once
// One wing in the 3-D views: a list of lit skins and tip patches, and a list of outlines (foil
// contours at both ends of every surface, leading and trailing edges, flap hinges). With a body
// the two root surfaces are cut where they enter it, and the root contours follow the cut.

#include "view3d/gl/LineStyle3D.h"
#include "view3d/gl/GLRecorder.h"

class Body;
class Surface;
class Wing;

struct WingDrawStyle
{
    bool alphaChannel = false; // "Enable 3D transparency"
    LineStyle3D outline;       // the module's wing outline style
};

// Chord fractions of the skin stations, crowded towards both ends of the chord.
constexpr int WingStations = 51;
double WingStation(int l);

// surfaces[0 .. count − 1] in wing order; body null or already placed in the plane.
void RecordWingGeometry(const Surface *surfaces, int count, const QColor &color, bool isFin, const Body *body,
                        const WingDrawStyle &style, GLRecorder &surface, GLRecorder &outline);

void RecordWingGeometry(const Wing &wing, const Body *body, const WingDrawStyle &style, GLRecorder &surface,
                        GLRecorder &outline);

#pragma once
// The arithmetic behind the 3-D view's controls, free of any GL context: the clip slider, the
// scale sliders, the fitted scale and the pick of a panel under the cursor.

#include "core/Vector3d.h"

class Panel;

// Clip plane position of a slider value: 0.5·sinh(v/100); 4.9999 and above clips nothing.
double ClipPlaneFromSlider(int value);
constexpr double NoClipThreshold = 4.9999;

// Scale of a 0..100 slider, flat near 0 and steep near 100 (S(100) = 10), and its inverse,
// truncated to a slider position. Both keep their results inside the slider's range.
double ScaleFromSlider(int position);
int SliderFromScale(double scale);

// The model-to-view scale that shows a span (or a body length) at 1.5 view units, in single
// precision; 0 when the length gives no finite scale.
double FitScale(double length);

// The ray under a view point (x, y) for the rotation R (column-major 4 × 4, only its 3 × 3 part
// read), the scale and the module's view offset, brought into the mesh frame by undoing the
// angle of attack (degrees); then the nearest panel it crosses inside its edges, the panels'
// corners read from the mesh's node table.
struct PanelPick
{
    bool hit = false;
    int panel = -1;
    Vector3d point; // in the frame under the angle of attack's rotation
};
PanelPick PickPanel(double x, double y, const float rotation[16], double scale, const Vector3d &viewOffset,
                    bool rotateAlpha, double alpha, const Panel *panels, int panelCount, const Vector3d *nodes);

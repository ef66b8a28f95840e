#pragma once
// The foil design module's undo history: a fixed array of control-point snapshots of the spline
// foil, the newest on top. Nothing is allocated while editing; when the array is full the
// oldest snapshot is dropped.

#include "foil/SplineFoil.h"

class SplineUndoStack
{
public:
    static constexpr int Capacity = 50;

    // Takes the spline foil's present control points as the working snapshot, not yet pushed.
    void Capture(const SplineFoil &foil);
    // Pushes the working snapshot above the undo position; whatever was above is discarded.
    void Push();
    // Empties the history.
    void Clear() { position = top = 0; }

    // Moves one step back or forward; false (nothing to restore) at either end. On true the
    // snapshot to restore is Current(). The first step back records the present state first,
    // so that a redo can return to it.
    bool Undo(const SplineFoil &present);
    bool Redo();
    const SplineFoilSnapshot &Current() const { return entries[position]; }

    int position = 0;
    int top = 0;
    bool stored = false; // the working snapshot has been pushed
    SplineFoilSnapshot working;
    SplineFoilSnapshot entries[Capacity];
};

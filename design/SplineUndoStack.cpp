/*
 * Keeps snapshots in entries, with position as the undo point and top as the end of the history;
 * Capture must precede Push.
 */
#include "design/SplineUndoStack.h"

void SplineUndoStack::Capture(const SplineFoil &foil)
{
    stored = false;
    foil.ExportCtrlPoints(working);
}

void SplineUndoStack::Push()
{
    if (position >= Capacity) {
        for (int i = 1; i < Capacity; ++i) entries[i - 1] = entries[i];
        position = top = Capacity - 1;
    }
    entries[position] = working;
    stored = true;
    position = top = position + 1;
}

bool SplineUndoStack::Undo(const SplineFoil &present)
{
    if (position <= 0) {
        position = 0;
        return false;
    }
    // At top the present state is pushed first: from position 3 it lands in entries[3], and
    // Current() becomes entries[2].
    if (position == top) {
        Capture(present);
        Push();
        --position;
    }
    --position;
    return true;
}

bool SplineUndoStack::Redo()
{
    if (position >= top - 1) return false;
    ++position;
    return true;
}

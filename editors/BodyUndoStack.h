#pragma once
// The body editor's memory: up to 20 whole copies of the body, the oldest dropped when full,
// and the rules that read the editor's table rows and panel fields back into a body without
// passing the body's fixed per-interval arrays.

#include "plane/Body.h"

#include <QString>

#include <memory>

class BodyUndoStack
{
public:
    static constexpr int Depth = 20;

    BodyUndoStack();

    void Clear() { m_Position = m_Size = 0; }
    // Stores the state before an edit; drops any redo states.
    void Record(const Body &before);
    // Shows the previous state in body; the first undo after an edit records the present state
    // first so that a redo can come back to it. False when there is nothing to undo.
    bool Undo(Body &body);
    bool Redo(Body &body);

    bool CanUndo() const { return m_Position > 0; }
    bool CanRedo() const { return m_Position < m_Size - 1; }
    int Position() const { return m_Position; }
    int Size() const { return m_Size; }

private:
    std::unique_ptr<Body> m_Snapshots[Depth];
    int m_Position = 0;
    int m_Size = 0;
};

namespace BodyRows {

// A cell's text with every blank removed read as a number; false when it is none.
bool ReadNumber(const QString &text, double &value);
bool ReadInteger(const QString &text, int &value);

// Frame row i: x (display units) moves the frame and its points; n is the panel count of the
// interval from frame i to i + 1. Rows outside the body, or beyond the panel array, read nothing.
// A coordinate beyond MaxCoordinate (metres) is not taken; a panel count below 1 is not taken,
// one above Body::MaxIntervalPanels is taken as that limit.
// True when anything changed.
bool ReadFrameRow(Body &body, int row, const QString &xText, const QString &panelText, double lengthFactor);
// Point row i of frame: y, z (display units) and the hoop-panel count of side-line interval i.
bool ReadPointRow(Body &body, Frame &frame, int row, const QString &yText, const QString &zText,
                  const QString &panelText, double lengthFactor);

} // namespace BodyRows

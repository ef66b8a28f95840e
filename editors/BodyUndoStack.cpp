/*
 * Keeps the body editor's undo history as whole-body snapshots and turns table text back into body
 * values. m_Position is the slot the next Record writes and m_Size the count of valid slots; after
 * a Record the two are equal, and an undo leaves m_Position behind. The row readers check a field
 * before storing it, so text that does not parse leaves the body's value as it was.
 */
#include "editors/BodyUndoStack.h"

#include "core/Streams.h"

#include <algorithm>
#include <cmath>

BodyUndoStack::BodyUndoStack()
{
    for (auto &s : m_Snapshots) s = std::make_unique<Body>();
}

void BodyUndoStack::Record(const Body &before)
{
    // With all 20 slots used, the rotation moves the newest copy to slot 18 and the oldest to slot
    // 19, where the new state overwrites it.
    if (m_Position >= Depth) {
        // Rotate the oldest copy to the top instead of copying 19 bodies down.
        std::rotate(std::begin(m_Snapshots), std::begin(m_Snapshots) + 1, std::end(m_Snapshots));
        m_Position = m_Size = Depth - 1;
    }
    CopyBodyState(*m_Snapshots[m_Position], before);
    ++m_Position;
    m_Size = m_Position;
}

bool BodyUndoStack::Undo(Body &body)
{
    if (m_Position <= 0) {
        m_Position = 0;
        return false;
    }
    // At the tip the present state has no slot yet. After one edit both counters are 1: Record
    // puts the present in slot 1 and makes them 2, the two decrements lead to slot 0, and a later
    // Redo finds slot 1.
    if (m_Position == m_Size) {
        Record(body);
        --m_Position;
    }
    --m_Position;
    CopyBodyState(body, *m_Snapshots[m_Position]);
    return true;
}

bool BodyUndoStack::Redo(Body &body)
{
    if (m_Position >= m_Size - 1) return false;
    ++m_Position;
    CopyBodyState(body, *m_Snapshots[m_Position]);
    return true;
}

namespace BodyRows {

bool ReadNumber(const QString &text, double &value)
{
    QString s = text;
    s.remove(QLatin1Char(' '));
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool ReadInteger(const QString &text, int &value)
{
    QString s = text;
    s.remove(QLatin1Char(' '));
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok) return false;
    value = v;
    return true;
}

bool ReadFrameRow(Body &body, int row, const QString &xText, const QString &panelText, double lengthFactor)
{
    if (row < 0 || row >= body.FrameCount() || lengthFactor <= 0.0) return false;
    bool changed = false;
    double v = 0.0;
    // The limit applies after conversion to metres: "1 250" at 1000 units per metre is tested and
    // stored as 1.25.
    if (ReadNumber(xText, v) && std::fabs(v / lengthFactor) <= MaxCoordinate) {
        Frame *f = body.GetFrame(row);
        const double x = v / lengthFactor;
        f->SetXPosition(x);
        for (Vector3d &p : f->points) p.x = x;
        changed = true;
    }
    int n = 0;
    if (row < Body::MaxFrames && ReadInteger(panelText, n) && n >= 1) {
        body.xPanels[row] = std::min(n, Body::MaxIntervalPanels);
        changed = true;
    }
    return changed;
}

bool ReadPointRow(Body &body, Frame &frame, int row, const QString &yText, const QString &zText,
                  const QString &panelText, double lengthFactor)
{
    if (row < 0 || row >= frame.points.size() || lengthFactor <= 0.0) return false;
    bool changed = false;
    double v = 0.0;
    if (ReadNumber(yText, v) && std::fabs(v / lengthFactor) <= MaxCoordinate) {
        frame.points[row].y = v / lengthFactor;
        changed = true;
    }
    if (ReadNumber(zText, v) && std::fabs(v / lengthFactor) <= MaxCoordinate) {
        frame.points[row].z = v / lengthFactor;
        changed = true;
    }
    int n = 0;
    if (row < Body::MaxSideLines && ReadInteger(panelText, n) && n >= 1) {
        body.hPanels[row] = std::min(n, Body::MaxIntervalPanels);
        changed = true;
    }
    return changed;
}

} // namespace BodyRows

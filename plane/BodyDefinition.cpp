/*
 * Reads and writes a body as a text definition, and writes its surface points as a table. Import
 * takes the first line with content as the name, then acts on lines holding BODYTYPE, OFFSET or
 * FRAME, leaving each frame's points to ReadFrame, which puts back the line that ends them. Frames
 * gather in a local surface and move into the body only after the checks have passed, so a refused
 * file changes nothing. Lengths are divided by lengthFactor on the way in and multiplied by it on
 * the way out.
 */
#include "plane/Body.h"

#include "core/ExportTypes.h"
#include "core/FileWriter.h"
#include "core/Streams.h"
#include "core/WarningSink.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// ReadLine hands back the stream's last line as it stands; its content is what counts.
QString Content(const QString &line, bool cut)
{
    if (!cut) return line;
    // Both remark signs are cut in turn: "1 0 0.5 # tail ! x" gives "1 0 0.5", and a line holding
    // only a remark becomes empty.
    QString text = line.trimmed();
    qsizetype at = text.indexOf(QLatin1Char('#'));
    if (at >= 0) text.truncate(at);
    at = text.indexOf(QLatin1Char('!'));
    if (at >= 0) text.truncate(at);
    return text.trimmed();
}

// The next line with content, or an empty text at the end of the stream.
QString NextContent(QTextStream &in, int &lineCount)
{
    if (in.atEnd()) return {};
    QString line;
    const bool more = ReadLine(in, lineCount, line);
    return Content(line, !more);
}

bool ThreeNumbers(const QString &text, double &x, double &y, double &z)
{
    int count = 0;
    ReadValues(text, count, x, y, z);
    return count == 3;
}

// Three leading numbers, whatever follows them.
bool LeadingThreeNumbers(const QString &text, double v[3])
{
    const QStringList tokens = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.size() < 3) return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[i] = tokens[i].toDouble(&ok);
        if (!ok || !std::isfinite(v[i])) return false;
    }
    return true;
}

} // namespace

// Takes lines of three numbers until another kind of line, the end of the stream or
// Frame::MaxPoints stops it. Whatever the frame held before is dropped first.
int Body::ReadFrame(QTextStream &in, int &lineCount, Frame *frame, double lengthFactor)
{
    frame->points.clear();
    while (!in.atEnd()) {
        QString line;
        const bool more = ReadLine(in, lineCount, line);
        const QString text = Content(line, !more);
        double x = 0.0, y = 0.0, z = 0.0;
        if (!ThreeNumbers(text, x, y, z)) {
            // The line that ends the block may be the next keyword; without putting it back the
            // import loop would skip that frame or setting.
            UnreadLine(in, lineCount, line);
            break;
        }
        // File units become metres: with a factor of 1000, 250 is stored as 0.25.
        frame->AppendPoint(Vector3d(x, y, z) / lengthFactor);
        // Surplus point lines stay in the stream, where ImportDefinition meets them and notes the
        // loss.
        if (frame->points.size() >= Frame::MaxPoints) break;
    }
    // The first point's x places the whole frame; an empty frame has no first point to ask.
    if (!frame->points.isEmpty()) frame->SetXPosition(frame->points.first().x);
    return int(frame->points.size());
}

bool Body::ImportDefinition(QTextStream &in, double lengthFactor, QString *message)
{
    if (message) message->clear();
    int lineCount = 0;
    // Taken before the keyword loop, so a name that contains FRAME or OFFSET is not mistaken for a
    // keyword.
    const QString newName = NextContent(in, lineCount).trimmed();
    int newType = bodyType;
    double xOff = 0.0, zOff = 0.0;
    NURBSSurface read(0); // owns the frames until they replace the body's
    bool framesDropped = false, pointsDropped = false, afterFullFrame = false;

    while (!in.atEnd()) {
        const QString text = NextContent(in, lineCount);
        if (text.isEmpty()) break;
        if (text.contains(QLatin1String("BODYTYPE"))) {
            afterFullFrame = false;
            if (in.atEnd()) break;
            bool ok = false;
            const int t = NextContent(in, lineCount).trimmed().toInt(&ok);
            // A number other than 1 or 2 falls back to flat panels, while text that is no number
            // keeps the type found so far, at first the body's own.
            if (ok) newType = (t == FlatPanels || t == NURBS) ? t : FlatPanels;
        } else if (text.contains(QLatin1String("OFFSET"))) {
            afterFullFrame = false;
            if (in.atEnd()) break;
            double v[3];
            if (LeadingThreeNumbers(NextContent(in, lineCount), v)) {
                // Only kept here and applied after the loop, so the last OFFSET counts for all
                // frames, also those read before it. The y value is ignored, which keeps the body
                // on its symmetry plane.
                xOff = v[0] / lengthFactor;
                zOff = v[2] / lengthFactor;
            }
        } else if (text.contains(QLatin1String("FRAME"))) {
            auto frame = std::make_unique<Frame>(0);
            const int n = ReadFrame(in, lineCount, frame.get(), lengthFactor);
            // Remembers that the frame was filled to the limit, so that number lines following it
            // can be recognised as points left out.
            afterFullFrame = n >= Frame::MaxPoints;
            if (n == 0) continue;
            // Checked after ReadFrame so that the points of a 61st frame are consumed too; the
            // unique_ptr then frees that frame.
            if (read.FrameCount() >= MaxFrames) {
                framesDropped = true;
                continue;
            }
            read.InsertFrame(frame.release());
        } else if (afterFullFrame) {
            double x, y, z;
            if (ThreeNumbers(text, x, y, z)) pointsDropped = true;
        }
    }

    if (read.FrameCount() == 0) {
        if (message) *message = tr("Error reading ") + newName + tr("\nNo frame found");
        return false;
    }
    // Comparing neighbours is enough to prove all counts equal, and a single frame passes without
    // a comparison.
    for (int i = 0; i + 1 < read.FrameCount(); ++i) {
        if (read.frames[i]->points.size() != read.frames[i + 1]->points.size()) {
            if (message) *message = tr("Error reading ") + newName + tr("\nFrames have different number of side points");
            return false;
        }
    }
    for (Frame *f : std::as_const(read.frames)) {
        // The first point has not been shifted yet, so the offset is added here explicitly.
        f->SetXPosition(f->points.first().x + xOff);
        for (Vector3d &p : f->points) {
            p.x += xOff;
            p.z += zOff;
            // The body record would not hold it, nor the inertia stay finite.
            if (std::fabs(p.x) > MaxCoordinate || std::fabs(p.y) > MaxCoordinate || std::fabs(p.z) > MaxCoordinate) {
                if (message)
                    *message = tr("Error reading ") + newName
                               + tr("\nA point lies farther than %1 m from the origin").arg(MaxCoordinate);
                return false;
            }
        }
    }

    // Nothing below can refuse the file any more, so the body may be changed from here on.
    name = newName;
    bodyType = newType;
    splineSurface.ClearFrames();
    splineSurface.frames = read.frames;
    // Both lists now point to the same frames. Clearing this one drops the pointers without
    // deleting the frames, which would otherwise have two owners when read is destroyed.
    read.frames.clear();
    // Knots depend on the number of control points, so they are rebuilt once the new frames are in
    // place.
    SetKnots();
    if (message) {
        if (framesDropped)
            *message += tr("Only the first %1 frames were read").arg(MaxFrames);
        if (pointsDropped) {
            if (!message->isEmpty()) *message += QLatin1Char('\n');
            *message += tr("Only the first %1 points of each frame were read").arg(Frame::MaxPoints);
        }
    }
    return true;
}

void Body::WriteDefinition(QTextStream &out, double lengthFactor) const
{
    out << "\n# This file defines a body geometry\n";
    out << "# The frames are defined from nose to tail\n";
    out << "# The numer of sidelines is defined by the number of points of the first frame\n";
    out << "# Each of the next frames should have the same number of points as the first\n";
    out << QStringLiteral("# The maximum number of sidelines is %1\n").arg(MaxSideLines);
    out << QStringLiteral("# The maximum number of frames is %1\n").arg(MaxFrames);
    out << "# For each frame, the points are defined for the right half of the body, \n";
    out << "# in the clockwise direction aft looking forward\n\n";
    out << name << "\n\n";
    out << "BODYTYPE\n";
    if (bodyType == FlatPanels)
        out << " 1        # Flat Panels (1) or NURBS (2)\n\n";
    else if (bodyType == NURBS)
        out << " 2        # Flat Panels (1) or NURBS (2)\n\n";
    out << "OFFSET\n";
    // Written as zeros because the frame positions and points already include any offset; a value
    // here would shift the body again on import.
    out << "0.0     0.0     0.0     #Total body offset (Y-coord is ignored)\n\n";
    const int m = SideLineCount();
    for (const Frame *f : std::as_const(splineSurface.frames)) {
        out << "FRAME\n";
        // Bounded by the first count and by the frame's own, so a shorter frame is not read past
        // its end.
        for (int k = 0; k < m && k < f->points.size(); ++k) {
            const Vector3d &p = f->points[k];
            out << QStringLiteral("%1     %2    %3\n")
                           .arg(f->position.x * lengthFactor, 14, 'f', 7)
                           .arg(p.y * lengthFactor, 14, 'f', 7)
                           .arg(p.z * lengthFactor, 14, 'f', 7);
        }
        out << "\n";
    }
}

bool Body::ExportDefinition(const SaveFileAsker &askFile, QString &lastDirectory, double lengthFactor) const
{
    if (!askFile) return false;
    const ExportType &type = ExportTypeOf(ExportKind::BodyDefinition);
    const QString fileName = askFile(type.Caption(), lastDirectory, type.Filters());
    if (fileName.isEmpty()) return false;
    const int slash = int(fileName.lastIndexOf(QLatin1Char('/')));
    // A bare file name (-1) or a file directly under the root (0) leaves lastDirectory as it was.
    // The folder is kept even if the write then fails.
    if (slash > 0) lastDirectory = fileName.left(slash);

    QString error;
    if (!FileWriter::WriteText(fileName, [&](QTextStream &out) { WriteDefinition(out, lengthFactor); }, error)) {
        WarningSink::warn(tr("Warning"), tr("Could not write the file\n%1").arg(error));
        return false;
    }
    return true;
}

void Body::ExportGeometry(QTextStream &out, int fileType, double lengthFactor, int nx, int nh,
                          const QString &u) const
{
    // At least two each way, as the grid divides by nx - 1 and nh - 1. Both ends are included: nx
    // = 5 gives u = 0, 0.25, 0.5, 0.75 and 1.
    nx = std::max(nx, 2);
    nh = std::max(nh, 2);
    const QString sep = fileType == 1 ? QString() : QStringLiteral(", ");
    out << name << "\n\n" << "Right Surface Points\n";
    if (fileType == 1)
        out << "        x(" + u + ")          y(" + u + ")          z(" + u + ")\n";
    else
        out << " x(" + u + ")," + "y(" + u + ")," + "z(" + u + ")\n";
    for (int i = 0; i < nx; ++i) {
        out << QStringLiteral("  Cross Section ") + sep + QStringLiteral("%1\n").arg(i + 1, 3);
        for (int j = 0; j < nh; ++j) {
            Vector3d P;
            GetPoint(double(i) / double(nx - 1), double(j) / double(nh - 1), true, P);
            out << QStringLiteral("   %1").arg(P.x * lengthFactor, 10, 'f', 3) + sep
                            + QStringLiteral("     %1").arg(P.y * lengthFactor, 10, 'f', 3) + sep
                            + QStringLiteral("     %1\n").arg(P.z * lengthFactor, 10, 'f', 3);
        }
        out << "\n";
    }
    out << "\n\n";
}

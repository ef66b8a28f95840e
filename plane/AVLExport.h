#pragma once
// A whole AVL input file for a plane or a lone wing: the header with the reference values of
// the main wing, then one SURFACE block per wing. Lengths are in the caller's length unit
// (lengthFactor display units per metre), areas in its square.

#include <QString>

#include <QList>

class Foil;
class Plane;
class QRandomGenerator;
class QTextStream;
class Wing;

namespace AVLExport {

// The title: the exported plane's or wing's name; without one, the project name without its
// unsaved mark, and "Project" when that is empty too.
QString Title(const QString &objectName, const QString &projectName);
// A name as AVL reads it whole: '#' and '!' would start a comment, a line break a new line.
QString SafeName(const QString &name);
// The name of a foil's coordinate file beside the AVL file, as its AFIL line gives it: AVL
// reads the file name up to the first blank, so blanks and what a file name cannot hold
// become '_'.
QString FoilFileName(const QString &foilName);
// The foils the wings' built surfaces use, each once, in the order met.
QList<const Foil *> UsedFoils(const QList<const Wing *> &wings);
// The file name proposed for an object: '/' would name a folder.
QString ProposedFileName(const QString &objectName);
// A real number as both AVL files write it: nine significant digits, so that a reader gets the
// program's value back to 1e-9 relative, right-aligned in width characters; -0 is written 0.
QString Number(double value, int width = 0);
// The first component index, 0..32767.
int DrawIndex(QRandomGenerator &rng);

// The main wing's block with index and the plane's first tilt, then the second wing, elevator
// and fin, where present, with index + slot and their tilts. The plane's surfaces and mass
// model must be current. The title line is the object's name (see Title).
void WritePlane(QTextStream &out, const QString &projectName, Plane &plane, int index, double lengthFactor);
void WriteWing(QTextStream &out, const QString &projectName, const Wing &wing, int index, double lengthFactor);

} // namespace AVLExport

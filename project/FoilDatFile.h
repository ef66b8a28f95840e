#pragma once
// Writing one foil as a coordinate file (*.dat): the name line, then one "x    y" line per
// point of its current contour.

#include <QList>
#include <QString>
#include <QStringList>

class Foil;
class Wing;

namespace FoilDatFile {

// directory + "/" + the foil's name with every "/", "\\" and control character made a blank +
// ".dat": a name never reaches into another directory.
QString ProposedPath(const QString &directory, const QString &foilName);

// Writes the foil to path, replacing the file. False with the reason in error when the file
// cannot be opened or written.
bool Write(const Foil &foil, const QString &path, QString &error);

// The coordinate files an AVL file's AFIL lines name, one per foil the wings' surfaces use,
// written beside it in folder. The reasons of the files that could not be written.
QStringList WriteAVLFoilFiles(const QList<const Wing *> &wings, const QString &folder);

} // namespace FoilDatFile

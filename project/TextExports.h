#pragma once
// Text exports of the foil analysis results that have no data class of their own: the
// operating points of a polar with their pressure distributions, and the boundary layer of the
// solver's last point; and the rules every text export shares (layout from the file name,
// file names made from object names).

#include <QList>
#include <QString>

class OpPoint;
class Polar;
class QTextStream;

namespace TextExports {

enum Layout { Text = 1, Csv = 2 };

// CSV when the path's last ".csv" (case-sensitive) stands after its first character.
int LayoutForPath(const QString &path);

// A file name part from an object name: path separators and control characters become blanks
// and ".." is broken up, so that the result names a file inside the folder it is put in.
QString SafeFileNamePart(const QString &name);

// The operating points of opps that belong to the polar (its foil and its name), in list
// order, each with its conditions, results and Cp distribution.
void WritePolarOpps(QTextStream &out, const QString &versionLabel, const QString &foilName, const Polar &polar,
                    const QList<OpPoint *> &opps, int layout);

// One boundary-layer station as exported.
struct BLRow
{
    double x = 0.0, hk = 0.0, ue = 0.0, cf = 0.0, cd = 0.0, ampl = 0.0, dstar = 0.0, theta = 0.0, ctq = 0.0;
};

struct BLTable
{
    QString foilName;
    double alphaDeg = 0.0, reynolds = 0.0, mach = 0.0, nCrit = 0.0;
    QList<BLRow> top, bottom;
};

void WriteBLFile(QTextStream &out, const QString &versionLabel, const BLTable &table, int layout);

} // namespace TextExports

#pragma once
// The text or CSV file of one wing or plane operating point: header, stability modes and
// derivatives for stability polars, each wing's flap moments and span table, and the panel
// pressures of vortex-lattice and panel results. The layout is the file's, never translated.

#include <QString>

struct OutputSettings;
class Panel;
class Plane;
class PlaneOpp;
class QTextStream;
class WOpp;
class WPolar;
class Wing;

namespace WOppExport {

struct Input
{
    QString versionName;
    QString planeName;            // set for a plane operating point, empty for a lone wing
    const WPolar *polar = nullptr; // the current polar
    const Wing *wings[4] = {};     // main wing, second wing, elevator, fin; null where absent
    const WOpp *opps[4] = {};      // their operating points; opps[0] is the current point
    // Each wing's panels in the mesh of the points (consecutive; null where the mesh has none).
    const Panel *wingPanels[4] = {};
    int wingPanelCount[4] = {};
    double speedFactor = 1.0;
    QString speedUnit;
    double momentFactor = 1.0;
    QString momentUnit;
};

// The point of a lone wing, or of a plane with the wings it has, of the polar, in the version
// label and display units of settings. The panels are the caller's: the mesh the point is of.
Input InputFor(const OutputSettings &settings, const WPolar *polar, const Wing *wing, const WOpp *opp);
Input InputFor(const OutputSettings &settings, const WPolar *polar, Plane &plane, const PlaneOpp &popp);

// "<wing>_a=<alpha>_v=<speed><unit>" without blanks or '/', e.g. "MainWing_a=2.00_v=10.00ms".
QString ProposedFileName(const WOpp &opp, double speedFactor, const QString &speedUnit);

// layout 1 text, 2 CSV. Returns an empty text, or what the user should know about values that
// could not be written (eigenvector lines left out when a scale is zero or not finite).
QString Write(QTextStream &out, const Input &in, int layout);
// The stability part alone, as Write places it after the header.
QString WriteStability(QTextStream &out, const WOpp &opp, const WPolar &polar, int layout);

} // namespace WOppExport

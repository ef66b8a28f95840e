#pragma once
// One series of 2-D analysis results of one foil: the settings under which the points were
// computed, display attributes and fourteen parallel result columns, one entry per point.

#include "core/MathConstants.h"
#include "core/OutputSettings.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <cmath>

class QDataStream;
class QTextStream;
class OpPoint;

class Polar
{
public:
    enum PolarType : int { FixedSpeed = 0, FixedLift = 1, FixedReCl = 2, FixedAngle = 3 };

    static constexpr int RecordVersion = 1004;
    // Upper bound on the points a stored polar may claim; far above any real analysis.
    static constexpr int MaxRecordPoints = 10000;
    // NCrit of the e^N transition criterion: above 0 and at most what the quietest wind
    // tunnels give (about 14; 20 leaves room). Beyond, the boundary layer runs laminar far past
    // any real transition and the results mean nothing.
    static constexpr double MaxNCrit = 20.0;
    static bool NCritUsable(double nCrit) { return std::isfinite(nCrit) && nCrit > 0.0 && nCrit <= MaxNCrit; }

    Polar();

    void ClearData();
    void RemovePoint(int i);
    void CopyPoints(const Polar &other);
    // Adds or replaces one point. A full polar (MaxRecordPoints) takes no new point, so that
    // every polar the program holds can be written and read back; false then.
    bool InsertResult(double alpha, double cd, double cdp, double cl, double cm, double xtr1, double xtr2,
                      double hMom, double cpMin, double re, double xcp);

    // Adds the converged result of a solver object; inviscid results never enter a polar.
    template<class Solver> void AddXFoilResult(const Solver &xfoil)
    {
        if (!xfoil.viscous)
            return;
        nCrit = xfoil.nCrit;
        InsertResult(xfoil.alpha * 180.0 / PI, xfoil.cd, xfoil.cdp, xfoil.cl, xfoil.cm, xfoil.xtrTop,
                     xfoil.xtrBottom, xfoil.hingeMoment, xfoil.cpMin, xfoil.reRef, xfoil.xcp);
    }
    void AddOpPoint(const OpPoint &opp);

    // Writes (storing) or reads one polar record. A rejected record leaves the polar unchanged.
    bool Serialize(QDataStream &stream, bool storing, int archiveFormat = 0);
    void GetStyle(QColor &outColor, int &outStyle, int &outWidth) const;

    // fileType 1 is the fixed-width text layout; any other value a plain CSV with the same
    // column titles, unpadded numbers and the title block as label/value rows.
    // The title block starts with the output's version label.
    void Export(QTextStream &out, int fileType, bool dataOnly = false,
                const OutputSettings &output = OutputSettings::Defaults()) const;
    // With data, the points follow in the output's export format.
    void PropertiesText(QString &text, bool withData = false,
                        const OutputSettings &output = OutputSettings::Defaults()) const;
    static void VariableName(int index, QString &name);

    void GetLinearizedCl(double &alpha0, double &slope) const;
    void GetClLimits(double &clMin, double &clMax) const;
    void GetAlphaLimits(double &alphaMin, double &alphaMax) const;
    double GetZeroLiftAngle() const;
    double GetCm0() const;

    int reType = 1;
    int machType = 1;
    double alphaSpec = 0.0;
    double mach = 0.0;
    double nCrit = 9.0;
    double xtrForcedTop = 1.0;
    double xtrForcedBottom = 1.0;
    int style = 0;
    int width = 1;
    QColor color;
    QString polarName;
    bool visible = true;
    bool showPoints = false;
    QString foilName;
    double reynolds = 100000.0;
    int polarType = FixedSpeed;

    QList<double> alpha;
    QList<double> cl;
    QList<double> xcp;
    QList<double> cd;
    QList<double> cdp;
    QList<double> cm;
    QList<double> xtr1;
    QList<double> xtr2;
    QList<double> hMom;
    QList<double> cpMin;
    QList<double> clCd;
    QList<double> cl32Cd;
    QList<double> rtCl;
    QList<double> re;

private:
    void ExportCsv(QTextStream &out, bool dataOnly, const OutputSettings &output) const;
    std::array<QList<double> *, 14> Columns();
    // Inserts or replaces one point; reValue is the point's Reynolds number as stored.
    bool StorePoint(double alpha, double cd, double cdp, double cl, double cm, double xtr1, double xtr2, double hMom,
                    double cpMin, double reValue, double xcp);
    double PointReynolds(double re, double cl) const;
};

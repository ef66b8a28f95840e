#pragma once
// One converged foil analysis point: its conditions, integral results and the distributions
// along the foil, the boundary-layer edge and the wake.

#include "core/OutputSettings.h"

#include <QColor>
#include <QString>

class QDataStream;
class QTextStream;

class OpPoint
{
public:
    static constexpr int MaxNodes = 302;    // distribution and boundary-layer entries
    static constexpr int MaxWakePoints = 50; // entries of each wake edge
    static constexpr int RecordVersion = 100003;

    OpPoint();

    // recordFormat: 100002 for foil blocks whose points carry a version, 0 for older blocks.
    // A record that fails to read leaves the point as it was except for an empty foilName.
    bool Serialize(QDataStream &stream, bool storing, int recordFormat = 100002);
    void ExportDistribution(QTextStream &out, const QString &versionName, int fileType, bool dataOnly) const;
    // With data, the distributions follow in the output's export format.
    void PropertiesText(QString &text, bool withData, const OutputSettings &output = OutputSettings::Defaults()) const;

    bool viscous = false;
    bool hasBL = false;
    bool teFlap = false;
    bool leFlap = false;
    int n = 0;
    int blLast = 0;
    int wakeTopCount = 0;
    int wakeBottomCount = 0;
    double reynolds = 0.0;
    double mach = 0.0;
    double alpha = 0.0;
    double cl = 0.0;
    double cm = 0.0;
    double cd = 0.0;
    double cdp = 0.0;
    double xtr1 = 0.0;
    double xtr2 = 0.0;
    double nCrit = 0.0;
    double xcp = 0.0;
    double x[MaxNodes] = {};
    double y[MaxNodes] = {};
    double cpv[MaxNodes] = {};
    double cpi[MaxNodes] = {};
    double qv[MaxNodes] = {};
    double qi[MaxNodes] = {};
    double blX[MaxNodes] = {};
    double blY[MaxNodes] = {};
    double wakeTopX[MaxWakePoints] = {};
    double wakeTopY[MaxWakePoints] = {};
    double wakeBottomX[MaxWakePoints] = {};
    double wakeBottomY[MaxWakePoints] = {};
    double teHingeMoment = 0.0;
    double leHingeMoment = 0.0;
    double hingeForceX = 0.0;
    double hingeForceY = 0.0;
    double cpMin = 0.0;
    QString foilName;
    QString polarName;
    bool visible = true;
    bool showPoints = false;
    int style = 0;
    int width = 1;
    QColor color{255, 0, 100, 127};
};

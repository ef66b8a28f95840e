#pragma once
// The result of one analysed point of a whole plane: the flight condition, the per-panel
// results over the plane's mesh and one wing operating point for each of its four wings
// (main wing, second wing, elevator, fin).

#include "plane/WOpp.h"

#include <QColor>
#include <QString>

class QDataStream;

class PlaneOpp
{
public:
    static constexpr int MaxPanels = WOpp::MaxPanels;
    static constexpr int RecordVersion = 1009;
    static constexpr int OldRecordVersion = 1007; // written for archive formats 5 and below

    PlaneOpp();

    // Writes (storing) or reads one record, the wings' records included. A failed read leaves
    // the fields read so far; the caller drops the point. A panel count beyond the arrays fails
    // the read before any array entry is written.
    bool Serialize(QDataStream &ar, bool storing, int archiveFormat);

    WOpp WingOpp[4];
    QString PlaneName;
    QString PolarName;
    double Alpha = 0.0;
    double QInf = 0.0;
    double Beta = 0.0;
    double ReservedDouble = 0.0;
    double Ctrl = 0.0;
    int StationCount = 0;
    WPolarType PolarType = WPolarType::FixedSpeed;
    int ReservedInt = 1;
    bool HasWing[4] = {true, false, false, false};
    bool VLM1 = true;
    bool ReservedFlag = false;
    bool IsVisible = true;
    bool ShowPoints = false;
    int Style = 0;
    int Width = 1;
    QColor Color{255, 0, 0};
    float DoubletStrength[MaxPanels] = {};
    float SourceStrength[MaxPanels] = {};
    float Cp[MaxPanels] = {};
    int PanelCount = 0;
};

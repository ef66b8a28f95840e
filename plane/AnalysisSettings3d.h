#pragma once
// The user's advanced 3-D analysis settings. The plane module holds them and hands them to each
// run (lifting line, mesh build, the wings' panel-size rule), so that no engine reads a value the
// window may be writing while a run goes on. The defaults are those of a first start.

#include "plane/Panel.h"
#include "plane/Wing.h"

struct AnalysisSettings3d
{
    int NStation = 20;       // lifting-line stations ("NLLTStations")
    double RelaxMax = 20.0;  // lifting-line relaxation ("RelaxMax")
    double CvPrec = 0.01;    // lifting-line precision, degrees ("CvPrec")
    double VortexPos = Panel::DefaultVortexPos; // chord fraction of the bound vortex ("VortexPos")
    double CtrlPos = Panel::DefaultCtrlPos;     // chord fraction of the control point ("CtrlPos")
    // Segments no longer than this get no panels, m ("MinPanelSize").
    double MinPanelSize = Wing::DefaultMinPanelSize;
};

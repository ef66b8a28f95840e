#pragma once
// The user's advanced 3-D analysis settings. The plane module holds them and hands them to each
// run (lifting line, mesh build, the wings' panel-size rule), so that no engine reads a value the
// window may be writing while a run goes on. The defaults are those of a first start.

struct AnalysisSettings3d
{
    int NStation = 20;       // lifting-line stations ("NLLTStations")
    double RelaxMax = 20.0;  // lifting-line relaxation ("RelaxMax")
    double CvPrec = 0.01;    // lifting-line precision, degrees ("CvPrec")
    double VortexPos = 0.25; // chord fraction of the bound vortex ("VortexPos")
    double CtrlPos = 0.75;   // chord fraction of the control point ("CtrlPos")
    double MinPanelSize = 0.0001; // segments no longer than this get no panels, m ("MinPanelSize")
};

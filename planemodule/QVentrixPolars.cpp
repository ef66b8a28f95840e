// The module's analysis-definition commands.

#include "planemodule/QVentrix.h"

#include "analysis3d/LLTAnalysis.h"
#include "analysis3d/dialogs/WAdvancedDlg.h"
#include "plane/Panel.h"
#include "plane/Wing.h"
#include "widgets/ModuleHost.h"

void QVentrix::OnAdvancedSettings()
{
    if (!pWAdvancedDlg) pWAdvancedDlg = new WAdvancedDlg(this);
    WAdvancedDlg &dlg = *pWAdvancedDlg;
    if (s_pMainFrame) dlg.move(s_pMainFrame->dlgPos);
    dlg.mainFrame = s_pMainFrame;

    dlg.RelaxMax = LLTAnalysis::RelaxMax;
    dlg.CvPrec = LLTAnalysis::CvPrec;
    dlg.NLLTStations = LLTAnalysis::NStation;
    dlg.Iter = iterLimit;
    dlg.MaxWakeIter = MaxWakeIter;
    dlg.WakeInterNodes = WakeInterNodes;
    dlg.ResetWake = ResetWake;
    dlg.Dirichlet = Dirichlet;
    dlg.Trefftz = Trefftz;
    dlg.KeepOutOpps = keepOutOpps;
    dlg.LogFile = LogFile;
    dlg.bVLM1 = bVLM1;
    dlg.CoreSize = CoreSize;
    dlg.MinPanelSize = Wing::minPanelSize;
    dlg.VortexPos = Panel::VortexPos;
    dlg.CtrlPos = Panel::CtrlPos;
    dlg.InitDialog();

    if (dlg.exec() == QDialog::Accepted) {
        LLTAnalysis::SetSettings(dlg.NLLTStations, dlg.RelaxMax, dlg.CvPrec);
        iterLimit = dlg.Iter;
        MaxWakeIter = dlg.MaxWakeIter;
        WakeInterNodes = dlg.WakeInterNodes;
        ResetWake = dlg.ResetWake;
        Dirichlet = dlg.Dirichlet;
        Trefftz = dlg.Trefftz;
        keepOutOpps = dlg.KeepOutOpps;
        LogFile = dlg.LogFile ? true : false;
        bVLM1 = dlg.bVLM1;
        CoreSize = dlg.CoreSize;
        Wing::minPanelSize = dlg.MinPanelSize;
        Panel::VortexPos = dlg.VortexPos;
        Panel::CtrlPos = dlg.CtrlPos;
        stale.bResetglWake = true;
        RefreshView();
    }
    if (s_pMainFrame) s_pMainFrame->dlgPos = dlg.pos();
}

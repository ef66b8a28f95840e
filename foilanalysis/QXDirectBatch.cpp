// The module's batch commands: the sequential and the multi-threaded batch dialogs, handed the
// module's batch settings and giving them back.
#include "foilanalysis/QXDirect.h"
#include "widgets/DialogPlacement.h"

#include "core/WarningSink.h"
#include "foilanalysis/BatchDlg.h"
#include "foilanalysis/BatchThreadDlg.h"
#include "widgets/ModuleHost.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

// Runs the two batch dialogs on the module's stored settings. Both commands follow one path: check
// that a foil and a solver exist, switch to the polar view, copy the settings in with handIn, set
// the options of the particular dialog, run it, copy the settings back with takeBack, and then
// clear the selected polar and point before refreshing. handIn has to come before InitDialog, and
// a setting meant to last needs a line in both copy functions.
void QXDirect::handIn(BatchDlgBase &dlg)
{
    dlg.XDirect = this;
    dlg.OwnerFrame = mainFrame;
    dlg.CurFoil = CurFoil();
    dlg.Mach = 0.0; // the dialogs always open with Mach 0
    dlg.ReMin = reynoldsMin;
    dlg.ReMax = reynoldsMax;
    dlg.ReDelta = reynolsDelta;
    dlg.IterLim = iterLim;
    dlg.AlphaSpec = true;
    // The range in use starts as the alpha range, to match AlphaSpec set to true above.
    dlg.SpecMin = dlg.AlphaMin = alphaMin;
    dlg.SpecMax = dlg.AlphaMax = alphaMax;
    dlg.SpecDelta = dlg.AlphaDelta = alphaDelta;
    dlg.ClMin = clMin;
    dlg.ClMax = clMax;
    dlg.ClDelta = clDelta;
    dlg.NCrit = nCrit;
    dlg.XTopTr = xTopTr;
    dlg.XBotTr = xBotTr;
    dlg.ReList = reList;
    dlg.MaList = maList;
    dlg.NcList = ncList;
    // Keeps the count within the arrays: a count of 35 with room for 30 becomes 30, and -1 becomes
    // 0.
    dlg.NReynolds = std::clamp(nReynolds, 0, int(QXDirect::ReListSize));
    dlg.FromList = fromList;
    dlg.FromZero = fromZero;
}

// Called whatever way the dialog was closed, so edited values survive a cancel too.
void QXDirect::takeBack(const BatchDlgBase &dlg)
{
    reynoldsMin = dlg.ReMin;
    reynoldsMax = dlg.ReMax;
    reynolsDelta = dlg.ReDelta;
    alphaMin = dlg.AlphaMin;
    alphaMax = dlg.AlphaMax;
    alphaDelta = dlg.AlphaDelta;
    clMin = dlg.ClMin;
    clMax = dlg.ClMax;
    clDelta = dlg.ClDelta;
    mach = dlg.Mach;
    type = dlg.Type;
    nCrit = dlg.NCrit;
    xTopTr = dlg.XTopTr;
    xBotTr = dlg.XBotTr;
    nReynolds = dlg.NReynolds;
    alphaSpec = dlg.AlphaSpec;
    fromList = dlg.FromList;
    fromZero = dlg.FromZero;
}

void QXDirect::OnBatchAnalysis()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!CurFoil() || !xfoil)
        return;
    polarView = true;
    UpdateView();
    BatchDlg dlg(dialogParent());
    if (mainFrame)
        DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    handIn(dlg);
    dlg.Type = type;
    dlg.CurrentFoilOnly = batchCurrentFoilOnly;
    dlg.StoreOpps = batchStoreOpps;
    // Comes after the last field is set, so that the dialog starts from the complete settings.
    dlg.InitDialog();
    dlg.exec();
    if (mainFrame)
        mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    takeBack(dlg);
    batchCurrentFoilOnly = dlg.CurrentFoilOnly;
    batchStoreOpps = dlg.StoreOpps;

    SelectPolar(nullptr);
    if (mainFrame)
        mainFrame->UpdatePolarCombo();
    // Drops the point shown before the batch, so that the refresh below starts without one.
    curOpp = nullptr;
    UpdateControls();
    UpdateView();
}

void QXDirect::OnMultiThreadedBatchAnalysis()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!CurFoil() || !xfoil)
        return;
    // A positive TaskCountOverride skips this check. Without it, a machine reporting one thread is
    // refused.
    if (BatchThreadDlg::TaskCountOverride <= 0 && QThread::idealThreadCount() < 2) {
        WarningSink::warn(QCoreApplication::translate("QXDirect", "Warning"),
                          QCoreApplication::translate("QXDirect", "Not enough threads available for multithreading"));
        return;
    }
    polarView = true;
    OnPolars();
    UpdateView();
    BatchThreadDlg dlg(dialogParent());
    if (mainFrame)
        DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    handIn(dlg);
    dlg.Type = 0;
    dlg.CurrentFoilOnly = threadedCurrentFoilOnly;
    dlg.UpdatePolarView = threadedUpdatePolarView;
    dlg.InitDialog();
    dlg.exec();
    if (mainFrame)
        mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    takeBack(dlg);
    threadedCurrentFoilOnly = dlg.CurrentFoilOnly;
    threadedUpdatePolarView = dlg.UpdatePolarView;

    SelectPolar(nullptr);
    if (mainFrame)
        mainFrame->UpdatePolarCombo();
    curOpp = nullptr;
    UpdateControls();
    UpdateView();
}

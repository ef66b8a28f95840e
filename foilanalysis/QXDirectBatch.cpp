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

namespace {

// What both commands hand in and take back.
template<class Dialog> void handIn(QXDirect &x, Dialog &dlg)
{
    dlg.CurFoil = x.CurFoil();
    dlg.Mach = 0.0; // the dialogs always open with Mach 0
    dlg.ReMin = x.reynoldsMin;
    dlg.ReMax = x.reynoldsMax;
    dlg.ReDelta = x.reynolsDelta;
    dlg.IterLim = x.iterLim;
    dlg.AlphaSpec = true;
    dlg.SpecMin = dlg.AlphaMin = x.alphaMin;
    dlg.SpecMax = dlg.AlphaMax = x.alphaMax;
    dlg.SpecDelta = dlg.AlphaDelta = x.alphaDelta;
    dlg.ClMin = x.clMin;
    dlg.ClMax = x.clMax;
    dlg.ClDelta = x.clDelta;
    dlg.NCrit = x.nCrit;
    dlg.XTopTr = x.xTopTr;
    dlg.XBotTr = x.xBotTr;
    dlg.ReList = x.reList;
    dlg.MaList = x.maList;
    dlg.NcList = x.ncList;
    dlg.NReynolds = std::clamp(x.nReynolds, 0, int(QXDirect::ReListSize));
    dlg.FromList = x.fromList;
    dlg.FromZero = x.fromZero;
}

template<class Dialog> void takeBack(QXDirect &x, Dialog &dlg)
{
    x.reynoldsMin = dlg.ReMin;
    x.reynoldsMax = dlg.ReMax;
    x.reynolsDelta = dlg.ReDelta;
    x.alphaMin = dlg.AlphaMin;
    x.alphaMax = dlg.AlphaMax;
    x.alphaDelta = dlg.AlphaDelta;
    x.clMin = dlg.ClMin;
    x.clMax = dlg.ClMax;
    x.clDelta = dlg.ClDelta;
    x.mach = dlg.Mach;
    x.type = dlg.Type;
    x.nCrit = dlg.NCrit;
    x.xTopTr = dlg.XTopTr;
    x.xBotTr = dlg.XBotTr;
    x.nReynolds = dlg.NReynolds;
    x.alphaSpec = dlg.AlphaSpec;
    x.fromList = dlg.FromList;
    x.fromZero = dlg.FromZero;
}

} // namespace

void QXDirect::OnBatchAnalysis()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!CurFoil() || !xfoil)
        return;
    polarView = true;
    UpdateView();
    BatchDlgBase::XDirect = this;
    BatchDlgBase::OwnerFrame = mainFrame;
    BatchDlg dlg(dialogParent());
    if (mainFrame)
        DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    handIn(*this, dlg);
    dlg.Type = type;
    dlg.InitDialog();
    const int result = dlg.exec();
    if (result == QDialog::Accepted && mainFrame)
        mainFrame->SetSaveState(false);
    if (mainFrame)
        mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    takeBack(*this, dlg);

    SelectPolar(nullptr);
    if (mainFrame)
        mainFrame->UpdatePolarCombo();
    curOpp = nullptr;
    UpdateControls();
    UpdateView();
}

void QXDirect::OnMultiThreadedBatchAnalysis()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!CurFoil() || !xfoil)
        return;
    if (BatchThreadDlg::TaskCountOverride <= 0 && QThread::idealThreadCount() < 2) {
        WarningSink::warn(QCoreApplication::translate("QXDirect", "Warning"),
                          QCoreApplication::translate("QXDirect", "Not enough threads available for multithreading"));
        return;
    }
    polarView = true;
    OnPolars();
    UpdateView();
    BatchDlgBase::XDirect = this;
    BatchDlgBase::OwnerFrame = mainFrame;
    BatchThreadDlg dlg(dialogParent());
    if (mainFrame)
        DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    handIn(*this, dlg);
    dlg.Type = 0;
    dlg.InitDialog();
    const int result = dlg.exec();
    if (result == QDialog::Accepted && mainFrame)
        mainFrame->SetSaveState(false);
    if (mainFrame)
        mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    takeBack(*this, dlg);

    SelectPolar(nullptr);
    if (mainFrame)
        mainFrame->UpdatePolarCombo();
    curOpp = nullptr;
    UpdateControls();
    UpdateView();
}

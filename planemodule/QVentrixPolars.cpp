// The module's analysis-definition commands.

#include "planemodule/QVentrix.h"

#include "analysis3d/LLTAnalysis.h"
#include "analysis3d/dialogs/WAdvancedDlg.h"
#include "plane/Panel.h"
#include "plane/Wing.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "widgets/ModuleHost.h"

#include <QMessageBox>
#include <QTextEdit>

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

namespace {

// Yes goes on; No, Cancel and closing the box leave everything as it was.
bool askYes(QWidget *parent, const QString &text, QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parent, QVentrix::tr("Question"), text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, defaultButton)
        == QMessageBox::Yes;
}

QWidget *dialogParent(QWidget *module)
{
    return QVentrix::s_pMainFrame ? QVentrix::s_pMainFrame->Window() : module;
}

} // namespace

void QVentrix::DeletePolarOpps(const QString &ufoName, const QString &polarName)
{
    if (woppArray) {
        for (qsizetype i = woppArray->size() - 1; i >= 0; --i) {
            WOpp *opp = woppArray->at(i);
            if (opp->PolarName != polarName || opp->WingName != ufoName) continue;
            woppArray->removeAt(i);
            if (opp == curWOpp) curWOpp = nullptr;
            delete opp;
        }
    }
    if (poppArray) {
        for (qsizetype i = poppArray->size() - 1; i >= 0; --i) {
            PlaneOpp *opp = poppArray->at(i);
            if (opp->PolarName != polarName || opp->PlaneName != ufoName) continue;
            poppArray->removeAt(i);
            if (opp == curPOpp) curPOpp = nullptr;
            delete opp;
        }
    }
}

void QVentrix::OnResetCurWPolar()
{
    if (!curWPolar) return;
    const QString text = tr("Are you sure you want to reset the content of the polar :\n") + curWPolar->polarName
        + QStringLiteral("?\n");
    if (!askYes(dialogParent(this), text, QMessageBox::Cancel)) return;
    curWPolar->ClearData();
    if (curPlane) DeletePolarOpps(curPlane->PlaneName, curWPolar->polarName);
    else if (curWing) DeletePolarOpps(curWing->name, curWPolar->polarName);
    curWOpp = nullptr;
    curPOpp = nullptr;
    if (view == PolarView && polarPropsText) {
        QString props;
        curWPolar->PropertiesText(props);
        polarPropsText->setPlainText(props);
    }
    if (s_pMainFrame) s_pMainFrame->SetSaveState(false);
    RefreshView();
}

void QVentrix::OnDeleteCurWPolar()
{
    if (!curWPolar) return;
    bAnimateWOpp = false;
    const QString ufoName = curPlane ? curPlane->PlaneName : curWing ? curWing->name : QString();
    if (!curPlane && !curWing) return;
    const QString text = tr("Are you sure you want to delete the polar :\n") + curWPolar->polarName
        + QStringLiteral("?\n");
    if (!askYes(dialogParent(this), text, QMessageBox::NoButton)) return;
    DeletePolarOpps(ufoName, curWPolar->polarName);
    if (wpolarArray) {
        for (qsizetype i = wpolarArray->size() - 1; i >= 0; --i) {
            if (wpolarArray->at(i) == curWPolar) {
                wpolarArray->removeAt(i);
                break;
            }
        }
    }
    delete curWPolar;
    curWPolar = nullptr;
    curWOpp = nullptr;
    curPOpp = nullptr;
    if (s_pMainFrame) s_pMainFrame->SetSaveState(false);
    SelectWPolar(true, QString());
    UpdateControls();
    RefreshView();
}

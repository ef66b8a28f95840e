// Object commands, the analysis commands, module settings, view styles and toggles of the foil
// analysis module.
#include "foilanalysis/QXDirect.h"
#include "widgets/DialogPlacement.h"

#include "widgets/ModuleHost.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foil/PolarConditions.h"
#include "widgets/FloatEdit.h"
#include "foilanalysis/FoilPolarDlg.h"
#include "foilanalysis/XDirectStyleDlg.h"
#include "foilanalysis/XFoilAdvancedDlg.h"
#include "foilanalysis/XFoilAnalysisDlg.h"
#include "graph/QGraph.h"
#include "project/Project.h"
#include "widgets/ObjectPropsDlg.h"
#include "widgets/PolarFilterDlg.h"
#include "widgets/RenameDlg.h"
#include "xfoil/XFoil.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSettings>

#include <cmath>

namespace {

// Carries out the commands on the current foil, polar and operating point, runs single analyses,
// and loads and saves the module's settings. Most commands share one course: return if the object
// is missing or an analysis is running, hold back the window's boxes with a BoxBatch, clear curOpp
// or curPolar, let the project make the change, then rebuild the curves and refresh. The current
// pointers are cleared before a deletion so that no refresh meets a deleted object. Dialogs work
// on copies of the settings, and their last position is shared through the window's dlgPos.
QString tr5(const char *text) { return QCoreApplication::translate("QXDirect", text); }

// The project the module's lists belong to, which makes every change to them.
Project *projectOf(const QXDirect &x) { return x.project(); }

// While an analysis runs, nothing may change or delete what it works on.
bool analysisRunning(const QXDirect &x) { return x.IsAnalysing(); }

// Yes is the only answer that returns true; No, Cancel and closing the box all count as a refusal.
bool askYes(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, tr5("Question"), text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) == QMessageBox::Yes;
}

// The properties of a polar or of an operating point, shown where the last dialog stood.
void showProperties(QXDirect *xd, Polar *polar, OpPoint *opp)
{
    ObjectPropsDlg dlg(xd);
    dlg.xDirect = xd;
    if (xd->Host()) dlg.output = *xd->Host();
    dlg.polar = polar;
    dlg.opp = opp;
    dlg.InitDialog();
    // Placed after InitDialog, and stored again after exec, so the next dialog opens where the
    // user left this one.
    if (xd->Host()) DialogPlacement::Restore(&dlg, xd->Host()->dlgPos);
    dlg.exec();
    if (xd->Host()) xd->Host()->dlgPos = DialogPlacement::Position(&dlg);
}

} // namespace

// Returns the message to show, or an empty string when the inputs can be used. Without a current
// polar there is nothing to check and the result is empty as well, so callers must test for the
// polar themselves, as OnAnalyze does.
QString QXDirect::analysisInputProblem() const
{
    const Polar *polar = curPolar;
    if (!polar) return QString();
    // Passes the typed text along with the validity and the value, so that the check can judge the
    // raw entry as well as the number.
    const auto entry = [](const FloatEdit *edit) {
        return PolarConditions::RangeEntry{edit->IsValid(), edit->Value(), edit->text()};
    };
    using PolarConditions::RangeVariable;
    // The polar's type decides before the radio button does: a fixed-angle polar is swept over
    // Reynolds even if the alpha button is checked. For the other types the button chooses between
    // alpha and Cl.
    const RangeVariable variable = polar->polarType == Polar::FixedAngle ? RangeVariable::Reynolds
                                   : alphaRadio->isChecked()             ? RangeVariable::Alpha
                                                                         : RangeVariable::Cl;
    return PolarConditions::RangeProblem(variable, sequenceCheck->isChecked(), entry(startEdit), entry(endEdit),
                                         entry(deltaEdit));
}


// ---------------------------------------------------------------------------------------------
// Analysis

void QXDirect::OnAnalyze()
{
    Foil *foil = CurFoil();
    if (!foil || !curPolar || analysisRunning(*this)) return;
    // The boxes follow the new points once, after the run.
    ModuleHost::BoxBatch boxBatch(mainFrame);
    // Checked before ReadAnalysisInputs, so a rejected entry leaves the module's stored ranges as
    // they were.
    const QString problem = analysisInputProblem();
    if (!problem.isEmpty()) {
        QMessageBox::warning(dialogParent(), tr5("Warning"), problem);
        return;
    }
    xfoil->viscous = viscousAnalysis;
    ReadAnalysisInputs();
    // Kept aside because highlighting stays off while points are added and curves rebuilt; the
    // user's choice is put back after the run.
    const bool savedHighlight = highlightOpp;
    highlightOpp = false;

    // Created on the heap and deleted by hand below. Any new way out between here and the delete
    // would leak the dialog and leave analysisDlg set.
    auto *dlg = new XFoilAnalysisDlg(dialogParent());
    dlg->OwnerFrame = mainFrame;
    dlg->SetAlpha(alphaMin, alphaMax, alphaDelta);
    dlg->SetCl(clMin, clMax, clDelta);
    dlg->SetRe(reynoldsMin, reynoldsMax, reynolsDelta);
    dlg->Sequence = sequence;
    dlg->AlphaSpec = alphaSpec;
    dlg->FixedAlpha = curPolar->polarType == Polar::FixedAngle;
    dlg->AutoInitBL = autoInitBL;
    dlg->FoilName = foil->name;
    dlg->IterLim = iterLim;
    dlg->Solver = xfoil;
    // The handler keeps the polar that was current at the start, so all points of the run go to
    // that one even if the selection changes meanwhile.
    Polar *polar = curPolar;
    int pointsRun = 0, pointsConverged = 0;
    // Called for the points of the run. It holds references to the two local counters, which is
    // sound because the dialog is deleted before this function returns.
    dlg->PointHandler = [this, polar, &pointsRun, &pointsConverged]() {
        ++pointsRun;
        // An inviscid point always counts as converged. In a viscous run of 12 points with 2
        // failures the counters end at 12 and 10, and the status line reads "10 of 12 points
        // converged".
        if (!xfoil->viscous || xfoil->viscousConverged) ++pointsConverged;
        // An unconverged viscous point gives nothing; an inviscid run keeps its solution.
        AddOpPoint(polar, storeOpp);
        // Redraws after each point, so the polar grows on screen during the run; in the operating
        // point view the refresh waits until the end.
        if (polarView) {
            BuildPolarCurves();
            UpdateView();
        }
    };
    dlg->InitDialog();
    dlg->ShowAtLastPosition();
    // Set before Analyze and cleared after it. IsAnalysing reads this pointer, and through it the
    // other commands are blocked during the run.
    analysisDlg = dlg;
    dlg->Analyze();
    analysisDlg = nullptr;
    dlg->RememberPosition();
    dlg->hide();
    delete dlg;
    // Points that gave nothing are never left unsaid.
    if (pointsConverged < pointsRun && mainFrame)
        mainFrame->ShowStatusMessage(tr("%1 of %2 points converged").arg(pointsConverged).arg(pointsRun));

    // Once the solver has an initialized boundary layer the option is switched off, so the next
    // run can continue from it; if the layer is not initialized, the option goes on.
    initBL = !xfoil->blInitialized;
    initBLCheck->setChecked(initBL);
    curGraph = cpGraph;
    if (mainFrame) mainFrame->UpdateOppCombo();
    SelectOpPoint(OppFromCombo);
    highlightOpp = savedHighlight;
    if (polarView) BuildPolarCurves();
    UpdateControls();
    UpdateView();
}

// Needs both the pointer and a running dialog: outside OnAnalyze the pointer is null, and a dialog
// that has finished no longer counts.
bool QXDirect::IsAnalysing() const
{
    return analysisDlg && analysisDlg->IsRunning();
}

void QXDirect::OnDefinePolar()
{
    Foil *foil = CurFoil();
    if (!foil || analysisRunning(*this)) return;
    ModuleHost::BoxBatch boxBatch(mainFrame);
    FoilPolarDlg dlg(dialogParent());
    // The dialog reads the current foil through the module and the units through the window.
    dlg.XDirect = this;
    dlg.OwnerFrame = mainFrame;
    if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.NCrit = nCrit;
    dlg.XBot = xBotTr;
    dlg.XTop = xTopTr;
    dlg.Mach = mach;
    dlg.Reynolds = reynoldsMin;
    dlg.Type = type;
    dlg.ASpec = aSpec;
    dlg.InitDialog();
    const int result = dlg.exec();
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);

    // Cancel skips the whole block, so neither the polar list nor the stored defaults change.
    if (result == QDialog::Accepted) {
        auto *polar = new Polar;
        polar->foilName = foil->name;
        polar->polarName = dlg.PolarName;
        polar->visible = true;
        PolarConditions::SetType(*polar, dlg.Type);
        // The accepted values also become the module's own, so the next dialog opens with them.
        type = dlg.Type;
        nCrit = dlg.NCrit;
        xBotTr = dlg.XBot;
        xTopTr = dlg.XTop;
        mach = dlg.Mach;
        reynoldsMin = dlg.Reynolds;
        aSpec = dlg.ASpec;
        polar->reynolds = dlg.Reynolds;
        polar->mach = dlg.Mach;
        polar->alphaSpec = dlg.ASpec;
        polar->nCrit = dlg.NCrit;
        polar->xtrForcedTop = dlg.XTop;
        polar->xtrForcedBottom = dlg.XBot;
        if (mainFrame) {
            polar->color = mainFrame->GetUnusedColor(1);
            // The window returns the polar to use from here on, which need not be the object
            // passed in. The old pointer must not be used after this line.
            polar = mainFrame->AddPolar(polar);
            const int n = std::min(12, int(mainFrame->colorList.size()));
            // Takes the first of at most twelve list colours that no polar uses. With the first
            // three in use the fourth is chosen; if all are in use, the polar keeps the colour it
            // already has.
            for (int i = 0; i < n; ++i) {
                const QColor c = mainFrame->colorList.at(i);
                bool used = false;
                for (const Polar *p : polars())
                    if (p->color == c) used = true;
                if (!used) {
                    polar->color = c;
                    break;
                }
            }
        } else if (Project *project = this->project()) {
            polar = project->AddPolar(polar);
        } else {
            // With neither a window nor a project nobody can own the polar, so it is deleted and
            // the selection below is made with null.
            delete polar;
            polar = nullptr;
        }
        curPolar = polar;
        SelectPolar(polar);
        // Ends the batch early, before the foil is copied and the view redrawn, instead of at the
        // end of the function.
        boxBatch.End();
        CopyToBufferFoil();
        UpdateView();
    }
    UpdateControls();
}

void QXDirect::OnXFoilAdvanced()
{
    XFoilAdvancedDlg dlg(this);
    if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.IterLim = iterLim;
    dlg.VAccel = xfoil->vAccel;
    dlg.AutoInitBL = autoInitBL;
    dlg.FullReport = xfoil->fullReport;
    dlg.InitDialog();
    // The limits and flags are written back only on acceptance, while the dialog's position is
    // remembered in either case.
    if (dlg.exec() == QDialog::Accepted) {
        xfoil->vAccel = dlg.VAccel;
        iterLim = dlg.IterLim;
        autoInitBL = dlg.AutoInitBL;
        xfoil->fullReport = dlg.FullReport;
    }
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);
}

void QXDirect::OnResetXFoil()
{
    if (analysisRunning(*this)) return;
    // The order matters: a general initialization first, then the two state flags, then the foil,
    // and last the polar's conditions, so that the reset does not wipe what was just loaded.
    xfoil->Initialize();
    xfoil->blInitialized = false;
    xfoil->stationsMapped = false;
    if (CurFoil()) xfoil->LoadFoil(CurFoil());
    if (curPolar) xfoil->SetupFromPolar(curPolar);
    // The flag and its check box are set together, so that the next run starts with a new boundary
    // layer and the box says so.
    initBL = true;
    initBLCheck->setChecked(true);
}

// ---------------------------------------------------------------------------------------------
// Object commands

void QXDirect::OnDelCurOpp()
{
    // Read before the animation is stopped, so the question and the deletion concern the point
    // that was current when the command was given.
    OpPoint *opp = curOpp;
    StopAnimation();
    if (!opp || analysisRunning(*this)) return;
    QString text = tr5("Are you sure you want to delete the Operating Point\n");
    // Names the point by what varies along its polar: Reynolds without decimals for a fixed-angle
    // polar, such as 250000, and otherwise alpha with two decimals, such as 4.50.
    if (curPolar && curPolar->polarType == Polar::FixedAngle) text += QString("Reynolds = %1").arg(opp->reynolds, 0, 'f', 0);
    else text += QString("Alpha = %1").arg(opp->alpha, 0, 'f', 2);
    text += "  ?";
    if (askYes(this, text)) {
        {
            ModuleHost::BoxBatch boxBatch(mainFrame);
            // Cleared before the deletion, so that nothing called from there can reach the point
            // through curOpp.
            curOpp = nullptr;
            if (Project *project = projectOf(*this)) project->DeleteOpp(opp);
        }
        // Stands outside the inner block, so the box batch has ended before the new selection is
        // made.
        SelectOpPoint(OppFromCombo);
        UpdateView();
    }
    UpdateControls();
}

void QXDirect::OnDeleteCurPolar()
{
    if (!curPolar || analysisRunning(*this)) return;
    ModuleHost::BoxBatch boxBatch(mainFrame);
    const Foil *foil = CurFoil();
    const QString text = tr5("Are you sure you want to delete the polar :\n  ") + curPolar->polarName +
                         tr5("\n and all the associated OpPoints ?");
    if (askYes(this, text)) {
        // A local copy is needed because curPolar is cleared before the project is called.
        Polar *polar = curPolar;
        curOpp = nullptr;
        curPolar = nullptr;
        Project *project = projectOf(*this);
        // The points go first, because finding them takes the polar's name, which is gone once the
        // polar is deleted.
        if (project && foil) project->DeleteOpps(foil->name, polar->polarName);
        if (project) project->DeletePolar(polar);
    }
    if (mainFrame) mainFrame->UpdatePolarCombo();
    SelectPolar(nullptr);
    // A change whatever the answer.
    if (Project *project = projectOf(*this)) project->CountAsChanged(ProjectChange::Polars);
    if (polarView) BuildPolarCurves();
    UpdateControls();
    UpdateView();
}

void QXDirect::OnResetCurPolar()
{
    if (!curPolar || analysisRunning(*this)) return;
    {
        // The inner block closes the batch before the curves are rebuilt, so the drawing below
        // starts from settled boxes.
        ModuleHost::BoxBatch boxBatch(mainFrame);
        curOpp = nullptr;
        // The project makes the change when there is one; without it only the polar's own data is
        // cleared.
        if (Project *project = projectOf(*this))
            project->ResetPolar(curPolar);
        else
            curPolar->ClearData();
    }
    if (polarView) BuildPolarCurves();
    else BuildOppCurves();
    UpdateControls();
    UpdateView();
}

void QXDirect::OnDeleteCurFoil()
{
    if (analysisRunning(*this)) return;
    ModuleHost::BoxBatch boxBatch(mainFrame);
    // Returns the foil to show next. Without a window nothing is deleted and the current foil
    // becomes null.
    Foil *next = mainFrame ? mainFrame->DeleteFoil(CurFoil(), true) : nullptr;
    SetCurFoil(next);
    // Both selections belonged to the old foil, so they are cleared before SelectFoil chooses
    // anew.
    curOpp = nullptr;
    curPolar = nullptr;
    if (mainFrame) mainFrame->UpdateFoilCombo();
    SelectFoil(CurFoil());
    if (polarView) BuildPolarCurves();
    else BuildOppCurves();
    // A change whatever the answer.
    if (Project *project = projectOf(*this)) project->CountAsChanged(ProjectChange::Foils);
    UpdateControls();
    UpdateView();
}

void QXDirect::OnDeleteFoilPolars()
{
    const Foil *foil = CurFoil();
    if (!foil || analysisRunning(*this)) return;
    ModuleHost::BoxBatch boxBatch(mainFrame);
    StopAnimation();
    const QString text = tr5("Are you sure you want to delete polars and OpPoints\n") + tr5("associated to ") + foil->name + " ?";
    if (askYes(this, text)) {
        curOpp = nullptr;
        curPolar = nullptr;
        if (Project *project = projectOf(*this)) {
            // With the foil name alone this covers the points of all its polars; they are removed
            // before the polars they belong to.
            project->DeleteOpps(foil->name);
            // Loops over a copy of the list, since DeletePolar changes the project's own list and
            // would disturb the iteration.
            for (Polar *polar : QList<Polar *>(project->polars()))
                if (polar->foilName == foil->name) project->DeletePolar(polar);
        }
        curOpp = nullptr;
    }
    // Runs after a refusal too, so the command drops the current selection even when nothing was
    // deleted.
    curPolar = nullptr;
    SelectPolar(nullptr);
    if (mainFrame) mainFrame->UpdatePolarCombo();
    // A change whatever the answer.
    if (Project *project = projectOf(*this)) project->CountAsChanged(ProjectChange::Polars);
    if (polarView) BuildPolarCurves();
    UpdateControls();
    UpdateView();
}

// Shared by the two commands below. It asks no question, and it needs a current polar even when
// the points of the whole foil are meant.
void QXDirect::deleteOpps(bool polarOnly)
{
    const Foil *foil = CurFoil();
    if (!foil || !curPolar || analysisRunning(*this)) return;
    {
        ModuleHost::BoxBatch boxBatch(mainFrame);
        curOpp = nullptr;
        // The polar's name narrows the deletion to its points; without a name, all points of the
        // foil are covered.
        if (Project *project = projectOf(*this))
            project->DeleteOpps(foil->name, polarOnly ? curPolar->polarName : QString());
    }
    // A change also when the foil had no points.
    if (Project *project = projectOf(*this)) project->CountAsChanged(ProjectChange::OpPoints);
    if (!polarView) BuildOppCurves();
    UpdateCurveBox();
    UpdateControls();
    UpdateView();
}

void QXDirect::OnDeleteFoilOpps() { deleteOpps(false); }
void QXDirect::OnDeletePolarOpps() { deleteOpps(true); }

void QXDirect::OnRenamePolar()
{
    Foil *foil = CurFoil();
    if (!curPolar || !foil || analysisRunning(*this)) return;
    ModuleHost::BoxBatch boxBatch(mainFrame);
    const QString oldName = curPolar->polarName;
    QStringList names;
    // Only polars of the same foil are collected, so two foils may each have a polar of the same
    // name.
    for (const Polar *polar : polars())
        if (polar->foilName == foil->name) names.append(polar->polarName);

    RenameDlg dlg(this);
    dlg.existingNames = &names;
    dlg.message = tr5("Enter the new name for the foil polar :");
    dlg.name = oldName;
    dlg.InitDialog();

    Project *project = projectOf(*this);
    if (!project) return;
    auto renameCurrent = [&](const QString &newName, bool overwrite) {
        project->RenamePolar(curPolar, newName, overwrite);
    };

    // Repeats until the user gives a free name, chooses to overwrite, or gives up. With polars A
    // and B, renaming A to B with the plain button shows the dialog again, while the overwrite
    // button lets A take the name B.
    for (;;) {
        if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
        const int result = dlg.exec();
        if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);
        const QString newName = dlg.name;
        if (result == QDialog::Accepted) {
            // An unchanged name ends the command before anything is renamed or the selection
            // cleared.
            if (newName == oldName) return;
            if (names.contains(newName)) {
                // Each pass with a taken name counts as a change.
                project->CountAsChanged(ProjectChange::Polars);
                continue;
            }
            renameCurrent(newName, false);
            break;
        }
        if (result == RenameDlg::Overwrite) {
            if (newName == oldName) return;
            // The polar to overwrite may not exist: then only the current polar is renamed.
            if (curOpp && curOpp->foilName == foil->name && curOpp->polarName == newName) curOpp = nullptr;
            renameCurrent(newName, true);
            break;
        }
        return;
    }
    // Both are cleared and the selection made anew, because an overwrite may have changed the set
    // of polars and points.
    curPolar = nullptr;
    curOpp = nullptr;
    SelectPolar(nullptr);
    boxBatch.End();
    if (polarView) BuildPolarCurves();
    UpdateView();
}

void QXDirect::OnPolarProps()
{
    if (!curPolar) return;
    showProperties(this, curPolar, nullptr);
}

void QXDirect::OnOpPointProps()
{
    if (!curPolar) return;
    showProperties(this, nullptr, curOpp);
}

void QXDirect::OnPolarFilter()
{
    PolarFilterDlg dlg(dialogParent());
    dlg.wingMode = false;
    // The array counts from 0 and the types from 1, so showType[0] stands for type1; the copy back
    // must keep the same pairing.
    dlg.showType[0] = type1;
    dlg.showType[1] = type2;
    dlg.showType[2] = type3;
    dlg.showType[3] = type4;
    dlg.InitDialog();
    if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    if (dlg.exec() == QDialog::Accepted) {
        type1 = dlg.showType[0];
        type2 = dlg.showType[1];
        type3 = dlg.showType[2];
        type4 = dlg.showType[3];
        // The filter acts on polar curves, so they are rebuilt only when that view is showing.
        if (polarView) {
            BuildPolarCurves();
            UpdateView();
        }
    }
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);
}

// ---------------------------------------------------------------------------------------------
// Styles and toggles

void QXDirect::OnXDirectStyle()
{
    XDirectStyleDlg dlg(dialogParent());
    dlg.BLStyle = blStyle;
    dlg.BLWidth = blWidth;
    dlg.BLColor = blColor;
    dlg.PressureStyle = pressureStyle;
    dlg.PressureWidth = pressureWidth;
    dlg.PressureColor = pressureColor;
    dlg.NeutralStyle = neutralStyle;
    dlg.NeutralWidth = neutralWidth;
    dlg.NeutralColor = neutralColor;
    dlg.InitDialog();
    // The nine fields were copied in and are copied back only here, so a cancelled dialog leaves
    // the styles as they were.
    if (dlg.exec() == QDialog::Accepted) {
        blStyle = dlg.BLStyle;
        blWidth = dlg.BLWidth;
        blColor = dlg.BLColor;
        pressureStyle = dlg.PressureStyle;
        pressureWidth = dlg.PressureWidth;
        pressureColor = dlg.PressureColor;
        neutralStyle = dlg.NeutralStyle;
        neutralWidth = dlg.NeutralWidth;
        neutralColor = dlg.NeutralColor;
    }
    UpdateView();
}

void QXDirect::OnShowPanels()
{
    showPanels = !showPanels;
    // Skips the redraw in the polar view, while the flag and check mark still change and take
    // effect on return to the operating point view.
    if (!polarView) UpdateView();
    // The action is tested because the toggle can be called before SetupActions has created it.
    if (xdShowPanelsAct) xdShowPanelsAct->setChecked(showPanels);
}

void QXDirect::OnShowNeutralLine()
{
    neutralLine = !neutralLine;
    if (!polarView) UpdateView();
    if (xdShowNeutralLineAct) xdShowNeutralLineAct->setChecked(neutralLine);
}

// ---------------------------------------------------------------------------------------------
// Settings

namespace {

// A stored value replaces the field only when it is present and of the field's range; a
// missing or damaged entry keeps what the module had (its default at start-up).
void readBool(QSettings &s, const char *key, bool &field)
{
    // A missing key gives an invalid QVariant, which is told apart here from a stored false.
    const QVariant v = s.value(key);
    if (v.isValid()) field = v.toBool();
}

// The bounds are inclusive. With a range of 1 to 10, a stored 12 is ignored and not cut down to
// 10, so the field keeps its former value.
void readInt(QSettings &s, const char *key, int &field, int min, int max)
{
    bool ok = false;
    const int v = s.value(key).toInt(&ok);
    if (ok && v >= min && v <= max) field = v;
}

void readDouble(QSettings &s, const QString &key, double &field, double min = -1e300, double max = 1e300)
{
    bool ok = false;
    const double v = s.value(key).toDouble(&ok);
    // The conversion can succeed for text such as "nan" or "inf", so finiteness is tested
    // separately from ok.
    if (ok && std::isfinite(v) && v >= min && v <= max) field = v;
}

// Reads a colour whole or not at all. If Red is 300, or Green is missing, the function returns
// before the field is touched, so old and new parts are never mixed.
void readColor(QSettings &s, const QString &name, QColor &field)
{
    int rgb[3] = {field.red(), field.green(), field.blue()};
    const char *parts[3] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int v = s.value(name + parts[i]).toInt(&ok);
        if (!ok || v < 0 || v > 255) return;
        rgb[i] = v;
    }
    field = QColor(rgb[0], rgb[1], rgb[2]);
}

// Must use the same three suffixes as readColor. The alpha channel is not stored, so a colour read
// back is opaque.
void writeColor(QSettings &s, const QString &name, const QColor &c)
{
    s.setValue(name + "Red", c.red());
    s.setValue(name + "Green", c.green());
    s.setValue(name + "Blue", c.blue());
}

} // namespace

// Writes under the group XDirect the keys that LoadSettings reads. A setting added here needs a
// matching read there with a suitable range, or it will not come back.
void QXDirect::SaveSettings(QSettings &s)
{
    s.beginGroup("XDirect");
    s.setValue("AlphaSpec", alphaSpec);
    s.setValue("StoreOpp", storeOpp);
    s.setValue("ViscousAnalysis", viscousAnalysis);
    s.setValue("InitBL", initBL);
    s.setValue("BoundaryLayer", boundaryLayer);
    s.setValue("Pressure", pressure);
    s.setValue("PolarView", polarView);
    s.setValue("UserGraph", userGraph);
    s.setValue("ShowPanels", showPanels);
    s.setValue("Type1", type1);
    s.setValue("Type2", type2);
    s.setValue("Type3", type3);
    s.setValue("Type4", type4);
    s.setValue("AutoInitBL", autoInitBL);
    s.setValue("FromList", fromList);
    s.setValue("FromZero", fromZero);
    s.setValue("TextOutput", textOutput);
    s.setValue("NeutralLine", neutralLine);
    s.setValue("CurOppOnly", curOppOnly);
    s.setValue("ShowInviscid", showInviscid);
    s.setValue("ShowCpGraph", showCpGraph);
    s.setValue("Sequence", sequence);
    s.setValue("HighlightOpp", highlightOpp);
    writeColor(s, "BLColor", blColor);
    s.setValue("BLStyle", blStyle);
    s.setValue("BLWidth", blWidth);
    writeColor(s, "PressureColor", pressureColor);
    s.setValue("PressureStyle", pressureStyle);
    s.setValue("PressureWidth", pressureWidth);
    writeColor(s, "NeutralColor", neutralColor);
    s.setValue("NeutralStyle", neutralStyle);
    s.setValue("NeutralWidth", neutralWidth);
    s.setValue("XFoilVar", xfoilVar);
    s.setValue("IterLim", iterLim);
    s.setValue("PlrGraph", plrGraph);
    s.setValue("PlrView", plrView);
    s.setValue("AlphaMin", alphaMin);
    s.setValue("AlphaMax", alphaMax);
    s.setValue("AlphaDelta", alphaDelta);
    s.setValue("ClMin", clMin);
    s.setValue("ClMax", clMax);
    s.setValue("ClDelta", clDelta);
    s.setValue("ReynoldsMin", reynoldsMin);
    s.setValue("ReynoldsMax", reynoldsMax);
    // The key is part of the stored format, spelling included. Changing it on one side only would
    // make LoadSettings miss the value and keep the default.
    s.setValue("ReynolsDelta", reynolsDelta);
    s.setValue("NCrit", nCrit);
    s.setValue("XTopTr", xTopTr);
    s.setValue("XBotTr", xBotTr);
    s.setValue("Mach", mach);
    s.setValue("ASpec", aSpec);
    // This value and FullReport are fields of the solver object, so the solver must exist when
    // settings are saved or loaded.
    s.setValue("VAccel", xfoil->vAccel);
    s.setValue("FullReport", xfoil->fullReport);
    // Limits the count to the array size, so the loop below cannot run past the three lists.
    const int count = std::max(0, std::min(nReynolds, int(ReListSize)));
    s.setValue("NReynolds", count);
    // Stored counting from 1: type 0 is written as 1 and type 3 as 4. That leaves 0 free to mean
    // "nothing stored" when reading.
    s.setValue("Type", type + 1);
    // Writes only the rows in use. Rows left by an earlier, longer list may stay in the store, but
    // the count keeps them from being read.
    for (int i = 0; i < count; ++i) {
        s.setValue(QString("ReList%1").arg(i), reList[i]);
        s.setValue(QString("MaList%1").arg(i), maList[i]);
        s.setValue(QString("NcList%1").arg(i), ncList[i]);
    }
    s.endGroup();
    // Comes after endGroup, so the graphs write outside the XDirect group; LoadSettings reads them
    // at the same level.
    for (QGraph *graph : {polarGraph, cmGraph, czGraph, trGraph, userPolarGraph, cpGraph}) graph->SaveSettings(s);
}

// Reads each value over the field's present one, so it can run on a module holding only its
// defaults. The graphs are loaded after the group is closed, and their titles are set last because
// they depend on the loaded variables.
void QXDirect::LoadSettings(QSettings &s)
{
    s.beginGroup("XDirect");
    readBool(s, "AlphaSpec", alphaSpec);
    readBool(s, "StoreOpp", storeOpp);
    readBool(s, "ViscousAnalysis", viscousAnalysis);
    readBool(s, "InitBL", initBL);
    readBool(s, "BoundaryLayer", boundaryLayer);
    readBool(s, "Pressure", pressure);
    readBool(s, "PolarView", polarView);
    readBool(s, "UserGraph", userGraph);
    readBool(s, "ShowPanels", showPanels);
    readBool(s, "Type1", type1);
    readBool(s, "Type2", type2);
    readBool(s, "Type3", type3);
    readBool(s, "Type4", type4);
    readBool(s, "AutoInitBL", autoInitBL);
    readBool(s, "FromList", fromList);
    readBool(s, "FromZero", fromZero);
    readBool(s, "TextOutput", textOutput);
    readBool(s, "NeutralLine", neutralLine);
    readBool(s, "CurOppOnly", curOppOnly);
    readBool(s, "ShowInviscid", showInviscid);
    readBool(s, "ShowCpGraph", showCpGraph);
    readBool(s, "Sequence", sequence);
    highlightOpp = false; // the module always starts without highlighting
    readColor(s, "BLColor", blColor);
    readInt(s, "BLStyle", blStyle, 0, 4);
    readInt(s, "BLWidth", blWidth, 1, 10);
    readColor(s, "PressureColor", pressureColor);
    readInt(s, "PressureStyle", pressureStyle, 0, 4);
    readInt(s, "PressureWidth", pressureWidth, 1, 10);
    readColor(s, "NeutralColor", neutralColor);
    readInt(s, "NeutralStyle", neutralStyle, 0, 4);
    readInt(s, "NeutralWidth", neutralWidth, 1, 10);
    readInt(s, "XFoilVar", xfoilVar, 0, 10);
    readInt(s, "IterLim", iterLim, 0, 100000000); // 0 is a limit the settings dialog accepts
    readInt(s, "PlrGraph", plrGraph, 1, 5);
    readInt(s, "PlrView", plrView, 0, 2);
    readDouble(s, "AlphaMin", alphaMin);
    readDouble(s, "AlphaMax", alphaMax);
    readDouble(s, "AlphaDelta", alphaDelta);
    readDouble(s, "ClMin", clMin);
    readDouble(s, "ClMax", clMax);
    readDouble(s, "ClDelta", clDelta);
    readDouble(s, "ReynoldsMin", reynoldsMin);
    readDouble(s, "ReynoldsMax", reynoldsMax);
    readDouble(s, "ReynolsDelta", reynolsDelta);
    readDouble(s, "NCrit", nCrit, 0.0, 1e3);
    readDouble(s, "XTopTr", xTopTr, 0.0, 1.0);
    readDouble(s, "XBotTr", xBotTr, 0.0, 1.0);
    readDouble(s, "Mach", mach, 0.0, 1e3);
    readDouble(s, "ASpec", aSpec);
    readDouble(s, "VAccel", xfoil->vAccel, 0.0, 1e3);

    // The three lists are read as one: a count outside 0..30 or a damaged entry keeps them all.
    int count = nReynolds;
    // A value out of range leaves count at nReynolds, and the comparison further down notices the
    // difference.
    readInt(s, "NReynolds", count, 0, ReListSize);
    readBool(s, "FullReport", xfoil->fullReport);
    int storedType = 0;
    readInt(s, "Type", storedType, 1, 4);
    // Turns the stored 1 to 4 back into 0 to 3; a missing or rejected entry left storedType at 0,
    // and type stays as it is.
    if (storedType >= 1) type = storedType - 1;
    // Accepts the stored count only if readInt took it. With 12 rows in memory and 45 stored,
    // count stays 12, differs from 45, and the lists are left alone.
    if (s.contains("NReynolds") && count == s.value("NReynolds").toInt()) {
        // The rows go into temporary arrays first, so that a bad entry in the tenth row cannot
        // leave nine new rows among the old ones.
        double re[ReListSize], ma[ReListSize], nc[ReListSize];
        bool ok = true;
        for (int i = 0; i < count && ok; ++i) {
            re[i] = reList[i];
            ma[i] = maList[i];
            nc[i] = ncList[i];
            bool a = false, b = false, c = false;
            re[i] = s.value(QString("ReList%1").arg(i)).toDouble(&a);
            ma[i] = s.value(QString("MaList%1").arg(i)).toDouble(&b);
            nc[i] = s.value(QString("NcList%1").arg(i)).toDouble(&c);
            // One value that is missing, not a number or not finite ends the loop and rejects all
            // three lists.
            ok = a && b && c && std::isfinite(re[i]) && std::isfinite(ma[i]) && std::isfinite(nc[i]);
        }
        // A stored count of 0 passes as well, since the loop never runs, and then sets the list to
        // empty.
        if (ok) {
            nReynolds = count;
            for (int i = 0; i < count; ++i) {
                reList[i] = re[i];
                maList[i] = ma[i];
                ncList[i] = nc[i];
            }
        }
    }
    s.endGroup();

    for (QGraph *graph : {polarGraph, cmGraph, czGraph, trGraph, userPolarGraph, cpGraph}) graph->LoadSettings(s);
    // A boundary-layer plot is not kept over a restart: the graph opens on Cp or Q.
    if (cpGraph->GetYVariable() != 1) cpGraph->SetYVariable(0);
    // Taken after the variable has been corrected, so the module's copy agrees with what the graph
    // shows.
    oppYVariable = cpGraph->GetYVariable();
    if (cpGraph->GetYVariable() == 1) {
        cpGraph->SetYTitle(tr5("Q"));
        cpGraph->SetInverted(false);
    } else {
        cpGraph->SetYTitle(tr5("Cp"));
        // The Cp axis is inverted, as is usual for pressure plots, so that suction points upwards;
        // the Q axis runs the normal way.
        cpGraph->SetInverted(true);
    }
    // The Cp graph is not in this list, because its titles were set just above.
    for (QGraph *graph : {polarGraph, czGraph, cmGraph, trGraph, userPolarGraph}) SetGraphTitles(graph);
}

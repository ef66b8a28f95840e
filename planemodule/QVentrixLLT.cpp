// The wing and plane module's share of the lifting line: its window, its settings and the intake
// of the points it computes.

#include "planemodule/QVentrix.h"

#include "analysis3d/dialogs/LLTAnalysisDlg.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QSettings>

#include <cmath>

void QVentrix::CreateLLTDialog()
{
    lltDlg = new LLTAnalysisDlg(this);
    lltDlg->addWOpp = [this](double V, double alpha, bool out) { AddWOpp(V, alpha, out, nullptr, nullptr, nullptr); };
    lltDlg->pointStored = [this] {
        if (view == PolarView) {
            BuildWPolarCurves();
            RefreshView();
        }
    };
}

void QVentrix::LoadLLTSettings(QSettings &settings)
{
    // A settings file may hold anything: the solver only ever sees values it can hold.
    LLTAnalysis::SetSettings(settings.value("NLLTStations", 20).toInt(), settings.value("RelaxMax", 20.0).toDouble(),
                             settings.value("CvPrec", 0.01).toDouble());
    iterLimit = LLTAnalysis::ClampIterLimit(settings.value("Iter", 100).toInt());
    keepOutOpps = settings.value("KeepOutOpps", false).toBool();
    storeWOpp = settings.value("StoreWOpp", true).toBool();
}

void QVentrix::SaveLLTSettings(QSettings &settings) const
{
    settings.setValue("NLLTStations", LLTAnalysis::NStation);
    settings.setValue("RelaxMax", LLTAnalysis::RelaxMax);
    settings.setValue("CvPrec", LLTAnalysis::CvPrec);
    settings.setValue("Iter", iterLimit);
    settings.setValue("KeepOutOpps", keepOutOpps);
    settings.setValue("StoreWOpp", storeWOpp);
}

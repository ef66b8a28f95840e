// The wing and plane module's share of the lifting line: its window, its settings and the intake
// of the points it computes.

#include "planemodule/QVentrix.h"

#include "analysis3d/dialogs/LLTAnalysisDlg.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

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

void QVentrix::AddWOpp(double qInf, double alpha, bool pointOut, const double *, const double *, const double *)
{
    if (!curWing || !curWPolar || !lltDlg) return;
    if (pointOut && !keepOutOpps) return;
    auto *opp = new WOpp;
    lltDlg->sweep.solver.FillWOpp(*opp, qInf, alpha);
    opp->WingName = curWing->name;
    opp->PolarName = curWPolar->polarName;
    curWPolar->AddWOpp(*opp);
    if (!storeWOpp || !woppArray) {
        delete opp;
        return;
    }
    // A point of the same wing and polar at the same key (angle, or speed for fixed-angle
    // polars) is replaced.
    const bool bySpeed = curWPolar->polarType == WPolar::FixedAngle;
    for (int i = 0; i < woppArray->size(); ++i) {
        WOpp *old = woppArray->at(i);
        if (old->WingName != opp->WingName || old->PolarName != opp->PolarName) continue;
        if (bySpeed ? std::fabs(old->QInf - qInf) < 0.1 : std::fabs(old->Alpha - alpha) < 0.005) {
            if (curWOpp == old) curWOpp = opp;
            delete old;
            (*woppArray)[i] = opp;
            return;
        }
    }
    woppArray->append(opp);
}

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

// The six object boxes of the tool bars and the selection they hand to the modules.
//
// Operating-point entries show their value rounded (2 decimals, or none for a Reynolds number)
// and carry the exact value as item data: selecting by the rounded text would miss points whose
// angle is a result (fixed-lift polars) or a Reynolds number beyond single precision.

#include "app/MainFrame.h"

#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"
#include "planemodule/QVentrix.h"

#include <QComboBox>
#include <QMessageBox>

namespace {
constexpr double AnyOpp = -123456789.0; // tells SelectOpPoint to take the box's current entry

// The value an entry stands for: its data, else its text read as a number.
bool entryValue(const QComboBox *box, int index, double &value)
{
    if (index < 0 || index >= box->count()) return false;
    bool ok = false;
    const QVariant data = box->itemData(index);
    if (data.isValid()) {
        value = data.toDouble(&ok);
        if (ok) return true;
    }
    value = box->itemText(index).trimmed().toDouble(&ok);
    return ok;
}

double oppValue(const OpPoint *opp, const Polar *polar)
{
    return polar->polarType == Polar::FixedAngle ? opp->reynolds : opp->alpha;
}

QString oppText(double value, const Polar *polar)
{
    return QStringLiteral("%1").arg(value, 8, 'f', polar->polarType == Polar::FixedAngle ? 0 : 2);
}
} // namespace

void MainFrame::UpdateFoilCombo()
{
    foilCombo->clear();
    for (const Foil *foil : foilList) foilCombo->addItem(foil->name);

    if (foilCombo->count()) {
        foilCombo->setEnabled(true);
        if (curFoil) {
            const int index = foilCombo->findText(curFoil->name, Qt::MatchExactly | Qt::MatchCaseSensitive);
            foilCombo->setCurrentIndex(index >= 0 ? index : 0);
        } else {
            foilCombo->setCurrentIndex(0);
            curFoil = pXDirect->SelectFoil(GetFoil(foilCombo->itemText(0)));
            if (curFoil && !foilList.contains(curFoil)) curFoil = nullptr;
        }
    } else {
        foilCombo->setEnabled(false);
        pXDirect->SelectFoil(nullptr);
    }
    UpdatePolarCombo();
}

void MainFrame::UpdatePolarCombo()
{
    polarCombo->clear();
    if (!curFoil || curFoil->name.isEmpty()) {
        polarCombo->setEnabled(false);
        oppCombo->clear();
        oppCombo->setEnabled(false);
        return;
    }
    for (const Polar *polar : polarList)
        if (polar->foilName == curFoil->name) polarCombo->addItem(polar->polarName);

    if (!polarCombo->count()) {
        polarCombo->setEnabled(false);
    } else {
        polarCombo->setEnabled(true);
        int index = -1;
        if (pXDirect->curPolar)
            index = polarCombo->findText(pXDirect->curPolar->polarName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        polarCombo->setCurrentIndex(index >= 0 ? index : 0);
    }
    UpdateOppCombo();
}

void MainFrame::UpdateOppCombo()
{
    oppCombo->clear();
    const Polar *polar = pXDirect->curPolar;
    if (!curFoil || curFoil->name.isEmpty() || !polar || polar->polarName.isEmpty()) {
        oppCombo->setEnabled(false);
        return;
    }
    for (const OpPoint *opp : oppList) {
        if (opp->foilName != curFoil->name || opp->polarName != polar->polarName) continue;
        const double value = oppValue(opp, polar);
        oppCombo->addItem(oppText(value, polar), value);
    }
    if (!oppCombo->count()) {
        oppCombo->setEnabled(false);
        pXDirect->curOpp = nullptr;
        return;
    }
    oppCombo->setEnabled(true);

    const OpPoint *cur = pXDirect->curOpp;
    if (cur && cur->foilName == curFoil->name) {
        const double value = oppValue(cur, polar);
        int index = oppCombo->findData(value);
        if (index < 0) index = oppCombo->findText(oppText(value, polar), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) oppCombo->setCurrentIndex(index);
    } else {
        oppCombo->setCurrentIndex(0);
        double value = 0.0;
        pXDirect->SelectOpPoint(entryValue(oppCombo, 0, value) ? value : AnyOpp);
    }
}

void MainFrame::SelectOpp(OpPoint *opp)
{
    const Polar *polar = pXDirect->curPolar;
    if (!opp || !polar) return;
    const bool byRe = polar->polarType == Polar::FixedAngle;
    for (int i = 0; i < oppCombo->count(); ++i) {
        double value = 0.0;
        if (!entryValue(oppCombo, i, value)) continue;
        if (byRe ? qAbs(value - opp->reynolds) < 1.0 : qAbs(value - opp->alpha) < 0.001) oppCombo->setCurrentIndex(i);
    }
}

void MainFrame::OnSelChangeFoil(int)
{
    pXDirect->animating = false;
    Foil *foil = foilCombo->currentIndex() >= 0 ? GetFoil(foilCombo->currentText()) : nullptr;
    curFoil = pXDirect->SelectFoil(foil);
    if (curFoil && !foilList.contains(curFoil)) curFoil = nullptr;
    pXDirect->SelectPolar(nullptr);
    appId = XFoilAnalysis;
    UpdatePolarCombo();
    pXDirect->UpdateControls();
    UpdateView();
}

void MainFrame::OnSelChangePolar(int)
{
    pXDirect->animating = false;
    appId = XFoilAnalysis;
    pXDirect->SelectPolarByName(polarCombo->currentText());
    UpdateOppCombo();
    pXDirect->UpdateControls();
    UpdateView();
}

void MainFrame::OnSelChangeOpp(int index)
{
    pXDirect->animating = false;
    appId = XFoilAnalysis;
    double value = 0.0;
    if (entryValue(oppCombo, index, value)) {
        pXDirect->SelectOpPoint(value);
    } else {
        QMessageBox::warning(window(), tr("Warning"), tr("Unidentified Operating Point"));
        pXDirect->curOpp = nullptr;
        pXDirect->SelectOpPoint(AnyOpp);
    }
    UpdateView();
}

// Wings, planes and their results have no records yet, so their lists stay empty: the boxes
// are emptied and disabled and the module's current objects cleared.
void MainFrame::UpdateUFOCombo()
{
    ufoCombo->clear();
    ufoCombo->setEnabled(false);
    pVentrix->curPlane = nullptr;
    pVentrix->curWing = nullptr;
    pVentrix->curWPolar = nullptr;
    pVentrix->curWOpp = nullptr;
    pVentrix->curPOpp = nullptr;
    UpdateWPolarCombo();
}

void MainFrame::UpdateWPolarCombo()
{
    wpolarCombo->clear();
    wpolarCombo->setEnabled(false);
    pVentrix->curWPolar = nullptr;
    UpdateWOppCombo();
}

void MainFrame::UpdateWOppCombo()
{
    woppCombo->clear();
    woppCombo->setEnabled(false);
    pVentrix->curWOpp = nullptr;
}

void MainFrame::OnSelChangeUFO(int index)
{
    pVentrix->StopAnimations();
    pVentrix->SelectUFO(index >= 0 ? ufoCombo->itemText(index) : QString(), false);
    appId = WingAndPlane;
    UpdateWPolarCombo();
    pVentrix->LayoutGraphs();
    pVentrix->UpdateControls();
    pVentrix->RefreshView();
}

void MainFrame::OnSelChangeWPolar(int)
{
    pVentrix->StopAnimations();
    appId = WingAndPlane;
    pVentrix->UpdateControls();
    pVentrix->RefreshView();
}

void MainFrame::OnSelChangeWOpp(int)
{
    pVentrix->StopAnimations();
    pVentrix->curWOpp = nullptr;
    pVentrix->RefreshView();
}

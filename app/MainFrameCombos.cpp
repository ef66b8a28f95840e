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
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"

#include <QComboBox>
#include <QMessageBox>

#include <algorithm>
#include <cmath>

namespace {
constexpr double AnyOpp = -123456789.0; // tells SelectOpPoint to take the box's current entry

// The value an entry stands for: its data, else its text read as a number.
bool entryValue(const QComboBox *box, int index, double &value)
{
    // Also covers -1, which a box reports when it has no current entry.
    if (index < 0 || index >= box->count()) return false;
    bool ok = false;
    const QVariant data = box->itemData(index);
    if (data.isValid()) {
        value = data.toDouble(&ok);
        if (ok) return true;
    }
    // The shown text is padded on the left to eight characters, hence the trim. A failed
    // conversion writes 0.0 into value, so callers must test the result before using the number.
    value = box->itemText(index).trimmed().toDouble(&ok);
    return ok;
}

// On a fixed-angle polar the angle is the same for all points, so the Reynolds number tells them
// apart; on the other types the angle does. Filling, selecting and matching must all use this same
// choice.
double oppValue(const OpPoint *opp, const Polar *polar)
{
    return polar->polarType == Polar::FixedAngle ? opp->reynolds : opp->alpha;
}

// An angle of 4.5 gives "    4.50" and a Reynolds number of 250000 gives "  250000": both padded
// to eight characters, which lines the values up in the list.
QString oppText(double value, const Polar *polar)
{
    return QStringLiteral("%1").arg(value, 8, 'f', polar->polarType == Polar::FixedAngle ? 0 : 2);
}
} // namespace

void MainFrame::onProjectChanged(const ProjectChange &change)
{
    // Every change marks the project unsaved; the file commands mark it saved once they are done.
    SetSaveState(false);
    // An edit keeps names and order: the boxes stay as they are.
    if (change.action == ProjectChange::Edited) return;
    // Only the box that lists the changed kind is marked. The boxes that depend on it are refilled
    // along with it in refreshBoxes, so they need no mark of their own.
    switch (change.kind) {
    case ProjectChange::Foils: m_staleBoxes |= FoilBox; break;
    case ProjectChange::Polars: m_staleBoxes |= PolarBox; break;
    case ProjectChange::OpPoints: m_staleBoxes |= OppBox; break;
    case ProjectChange::Wings:
    case ProjectChange::Planes: m_staleBoxes |= UFOBox; break;
    case ProjectChange::WPolars: m_staleBoxes |= WPolarBox; break;
    case ProjectChange::WOpps:
    case ProjectChange::POpps: m_staleBoxes |= WOppBox; break;
    case ProjectChange::Bodies: // no box lists bodies
    case ProjectChange::SplineFoils:
    case ProjectChange::Header: break;
    }
    // Inside a batch the marks only add up; the refresh then happens once, when the outermost
    // batch ends.
    if (!m_boxBatch) refreshStaleBoxes();
}

// Batches nest: with a depth of 2 the first call only lowers it to 1, and the second reaches 0 and
// refreshes. A surplus call at depth 0 does nothing.
void MainFrame::EndBoxBatch()
{
    if (m_boxBatch > 0 && --m_boxBatch == 0) refreshStaleBoxes();
}

// Compares addresses with the project's lists and never reads the objects, because a current
// object may already have been deleted. It has to run before any box is refreshed, since the
// refreshes read names through these pointers.
void MainFrame::dropDeletedCurrents()
{
    if (curFoil && !project.foils().contains(curFoil)) curFoil = nullptr;
    if (m_selection.polar() && !project.polars().contains(m_selection.polar())) m_selection.set<Polar>(nullptr);
    if (m_selection.opp() && !project.opps().contains(m_selection.opp())) m_selection.set<OpPoint>(nullptr);
    pVentrix->DropDeletedCurrents();
}

void MainFrame::refreshStaleBoxes()
{
    // Returning here keeps the marks, so changes reported before the tool bars exist are still
    // pending at the next call.
    if (!m_staleBoxes || !foilCombo || !pXDirect || !pVentrix) return;
    // What the refresh itself changes (a foil the solver refuses) is refreshed by a second pass.
    for (int pass = 0; pass < 2 && m_staleBoxes; ++pass) {
        dropDeletedCurrents();
        // The marks are copied and cleared before the work starts. A mark found afterwards was
        // therefore set during this pass and calls for the second one.
        const int stale = m_staleBoxes;
        m_staleBoxes = 0;
        // Raising the depth makes onProjectChanged only mark boxes while they are being filled,
        // instead of starting a nested refresh. The depth is lowered by hand below, because
        // EndBoxBatch would start that refresh itself.
        ++m_boxBatch;
        refreshBoxes(stale);
        --m_boxBatch;
    }
    // Whatever the second pass marked is dropped, so two boxes that keep changing each other
    // cannot make this loop for ever.
    m_staleBoxes = 0;
}

void MainFrame::refreshBoxes(int stale)
{
    // Each box's refresh fills the boxes below it. The wing polar box leaves the point box alone
    // when it has entries: the point box follows here.
    if (stale & FoilBox) UpdateFoilCombo();
    else if (stale & PolarBox) UpdatePolarCombo();
    else if (stale & OppBox) UpdateOppCombo();
    // Starts a new chain: the wing and plane boxes do not depend on the foil boxes, and one batch
    // may have marked both groups.
    if (stale & UFOBox) UpdateUFOCombo();
    else if (stale & WPolarBox) UpdateWPolarCombo();
    if (stale & (UFOBox | WPolarBox | WOppBox)) UpdateWOppCombo();
}

// Refills the box and all boxes below it. With no current foil the first one is selected through
// pXDirect; with an empty project the module is told that there is none.
void MainFrame::UpdateFoilCombo()
{
    // Each Update method clears its own mark, so a box refilled by a direct call is not filled
    // again by a pending refresh.
    m_staleBoxes &= ~FoilBox;
    foilCombo->clear();
    for (const Foil *foil : project.foils()) foilCombo->addItem(foil->name);

    if (foilCombo->count()) {
        foilCombo->setEnabled(true);
        if (curFoil) {
            const int index = foilCombo->findText(curFoil->name, Qt::MatchExactly | Qt::MatchCaseSensitive);
            // A current foil that is not listed gives -1, and the box then shows its first entry;
            // curFoil itself is not changed by this.
            foilCombo->setCurrentIndex(index >= 0 ? index : 0);
        } else {
            foilCombo->setCurrentIndex(0);
            curFoil = pXDirect->SelectFoil(GetFoil(foilCombo->itemText(0)));
            // SelectFoil returns the foil that is now in effect, which need not be the one asked
            // for. It is kept only if the project owns it, since the code below reads its name.
            if (curFoil && !project.foils().contains(curFoil)) curFoil = nullptr;
        }
    } else {
        foilCombo->setEnabled(false);
        pXDirect->SelectFoil(nullptr);
    }
    UpdatePolarCombo();
}

// Lists the polars whose foilName equals the current foil's name, in project order, and then
// refills the operating point box.
void MainFrame::UpdatePolarCombo()
{
    m_staleBoxes &= ~PolarBox;
    polarCombo->clear();
    if (!curFoil || curFoil->name.isEmpty()) {
        polarCombo->setEnabled(false);
        // This early return skips UpdateOppCombo, so the point box has to be emptied here or it
        // would keep the last foil's points.
        oppCombo->clear();
        oppCombo->setEnabled(false);
        return;
    }
    // Notes whose polars the box holds. onSelectionChanged compares against this note rather than
    // against curFoil, which may be changing at that moment.
    m_polarBox = {curFoil->name, QString()};
    for (const Polar *polar : project.polars())
        if (polar->foilName == curFoil->name) polarCombo->addItem(polar->polarName);

    if (!polarCombo->count()) {
        polarCombo->setEnabled(false);
    } else {
        polarCombo->setEnabled(true);
        int index = -1;
        if (m_selection.polar())
            index = polarCombo->findText(m_selection.polar()->polarName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        polarCombo->setCurrentIndex(index >= 0 ? index : 0);
    }
    // Also reached when the foil has no polars, so that the point box follows in that case too.
    UpdateOppCombo();
}

// Works from the selected polar, not from the text shown in the polar box. The selection must
// therefore be up to date before this is called.
void MainFrame::UpdateOppCombo()
{
    m_staleBoxes &= ~OppBox;
    oppCombo->clear();
    const Polar *polar = m_selection.polar();
    if (!curFoil || curFoil->name.isEmpty() || !polar || polar->polarName.isEmpty()) {
        oppCombo->setEnabled(false);
        return;
    }
    // The kind of key is stored with the names, so onSelectionChanged can match a point without
    // touching the polar.
    m_oppBoxByRe = polar->polarType == Polar::FixedAngle;
    m_oppBox = {curFoil->name, polar->polarName};
    for (const OpPoint *opp : project.opps()) {
        // Both names are compared, because polars of different foils may carry the same name.
        if (opp->foilName != curFoil->name || opp->polarName != polar->polarName) continue;
        const double value = oppValue(opp, polar);
        oppCombo->addItem(oppText(value, polar), value);
    }
    if (!oppCombo->count()) {
        oppCombo->setEnabled(false);
        m_selection.set<OpPoint>(nullptr);
        return;
    }
    oppCombo->setEnabled(true);

    const OpPoint *cur = m_selection.opp();
    if (cur && cur->foilName == curFoil->name) {
        const double value = oppValue(cur, polar);
        // The exact value is tried first and the rounded text second. If neither is found the box
        // stays on its first entry, which Qt makes current when an empty box gets its first item.
        int index = oppCombo->findData(value);
        if (index < 0) index = oppCombo->findText(oppText(value, polar), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) oppCombo->setCurrentIndex(index);
    } else {
        // The entry is made current before SelectOpPoint is called, because AnyOpp refers to the
        // box's current entry.
        oppCombo->setCurrentIndex(0);
        double value = 0.0;
        pXDirect->SelectOpPoint(entryValue(oppCombo, 0, value) ? value : AnyOpp);
    }
}

// Moves the box to the given point and leaves the selection alone. The tolerances are 1 for a
// Reynolds number and 0.001 for an angle: a point at 2.0004 matches an entry of 2.0 but not one of
// 2.01. If several entries match, the last one stays current; if none does, the box does not move.
void MainFrame::SelectOpp(OpPoint *opp)
{
    const Polar *polar = m_selection.polar();
    if (!opp || !polar) return;
    const bool byRe = polar->polarType == Polar::FixedAngle;
    for (int i = 0; i < oppCombo->count(); ++i) {
        double value = 0.0;
        if (!entryValue(oppCombo, i, value)) continue;
        if (byRe ? qAbs(value - opp->reynolds) < 1.0 : qAbs(value - opp->alpha) < 0.001) oppCombo->setCurrentIndex(i);
    }
}

// The foil is settled first, then the polar, and only then are the boxes filled, because
// UpdatePolarCombo and the UpdateOppCombo it calls both read the current selection.
void MainFrame::OnSelChangeFoil(int)
{
    pXDirect->StopAnimation();
    Foil *foil = foilCombo->currentIndex() >= 0 ? GetFoil(foilCombo->currentText()) : nullptr;
    curFoil = pXDirect->SelectFoil(foil);
    if (curFoil && !project.foils().contains(curFoil)) curFoil = nullptr;
    pXDirect->SelectPolar(nullptr);
    appId = XFoilAnalysis;
    UpdatePolarCombo();
    pXDirect->UpdateControls();
    UpdateView();
}

// Selects the polar before refilling the points, as UpdateOppCombo lists those of the selected
// polar. The polar box already shows the choice and is not refilled.
void MainFrame::OnSelChangePolar(int)
{
    pXDirect->StopAnimation();
    appId = XFoilAnalysis;
    pXDirect->SelectPolarByName(polarCombo->currentText());
    UpdateOppCombo();
    pXDirect->UpdateControls();
    UpdateView();
}

void MainFrame::OnSelChangeOpp(int index)
{
    pXDirect->StopAnimation();
    appId = XFoilAnalysis;
    double value = 0.0;
    // Passes on the exact value stored with the entry. Without a readable number the user is
    // warned, the current point is cleared, and AnyOpp leaves the choice to the box's current
    // entry.
    if (entryValue(oppCombo, index, value)) {
        pXDirect->SelectOpPoint(value);
    } else {
        QMessageBox::warning(window(), tr("Warning"), tr("Unidentified Operating Point"));
        m_selection.set<OpPoint>(nullptr);
        pXDirect->SelectOpPoint(AnyOpp);
    }
    UpdateView();
}

// Wings and planes share one list, so a name alone identifies the entry. An empty list clears the
// whole selection on this side, results included.
void MainFrame::UpdateUFOCombo()
{
    m_staleBoxes &= ~UFOBox;
    ufoCombo->clear();
    QStringList names;
    for (const Wing *w : project.wings()) names.append(w->name);
    for (const Plane *p : project.planes()) names.append(p->PlaneName);
    // Capitals sort before small letters: "Zeta" comes before "alpha".
    std::sort(names.begin(), names.end()); // by character code, as the list of planes is kept
    ufoCombo->addItems(names);
    if (ufoCombo->count()) {
        ufoCombo->setEnabled(true);
        const QString current = pVentrix->CurrentUFOName();
        // With nothing selected the first entry is shown; a selected name that is not listed gives
        // -1, which the next line also turns into the first entry.
        const int pos = (m_selection.plane() || m_selection.wing()) ? ufoCombo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive) : 0;
        ufoCombo->setCurrentIndex(std::max(0, pos));
    } else {
        ufoCombo->setEnabled(false);
        m_selection.set<Plane>(nullptr);
        m_selection.set<Wing>(nullptr);
        m_selection.set<WPolar>(nullptr);
        m_selection.set<WOpp>(nullptr);
        m_selection.set<PlaneOpp>(nullptr);
    }
    UpdateWPolarCombo();
}

// Calls UpdateWOppCombo only when there are no polars to list. When the box has entries, the
// caller has to refresh the point box itself, as refreshBoxes and OnSelChangeUFO do.
void MainFrame::UpdateWPolarCombo()
{
    m_staleBoxes &= ~WPolarBox;
    wpolarCombo->clear();
    const QString ufo = pVentrix->CurrentUFOName();
    if (ufo.isEmpty()) {
        m_selection.set<WPolar>(nullptr);
        wpolarCombo->setEnabled(false);
        UpdateWOppCombo();
        return;
    }
    m_wpolarBox = {ufo, QString()};
    for (const WPolar *p : project.wpolars())
        if (p->ufoName == ufo) wpolarCombo->addItem(p->polarName);
    if (!wpolarCombo->count()) {
        wpolarCombo->setEnabled(false);
        // Cleared before the point box is refilled, because UpdateWOppCombo reads the selected
        // polar.
        m_selection.set<WPolar>(nullptr);
        m_selection.set<WOpp>(nullptr);
        // An object without polars has no points: the box must not keep the last object's.
        UpdateWOppCombo();
        return;
    }
    wpolarCombo->setEnabled(true);
    const int pos = m_selection.wpolar()
                        ? wpolarCombo->findText(m_selection.wpolar()->polarName, Qt::MatchExactly | Qt::MatchCaseSensitive)
                        : 0;
    wpolarCombo->setCurrentIndex(std::max(0, pos));
}

// Lists the points of the current plane, or of the current wing if there is no plane. The wing
// test comes first and applies to planes too: without a current wing the box is emptied and
// disabled.
void MainFrame::UpdateWOppCombo()
{
    m_staleBoxes &= ~WOppBox;
    woppCombo->clear();
    Wing *wing = m_selection.wing();
    WPolar *polar = m_selection.wpolar();
    if (!wing || wing->name.isEmpty() || !polar || polar->polarName.isEmpty()) {
        woppCombo->setEnabled(false);
        m_selection.set<WOpp>(nullptr);
        return;
    }
    // Each entry keeps the exact key of its point beside the two decimals it shows, so that
    // choosing it finds that point even when the key rounds (2.125 shows as 2.13).
    m_woppBoxType = polar->polarType;
    // The owner is the plane's name when there is one, else the wing's, matching the name that the
    // listed points carry.
    m_woppBox = {m_selection.plane() ? m_selection.plane()->PlaneName : wing->name, polar->polarName};
    double currentKey = 0.0;
    bool hasCurrent = false;
    auto add = [&](double alpha, double qInf, double ctrl) {
        const double key = AnalysisKinds::PointKey(polar->polarType, alpha, qInf, ctrl);
        woppCombo->addItem(QString("%1").arg(key, 8, 'f', 2), key);
    };
    if (Plane *plane = m_selection.plane()) {
        for (const PlaneOpp *o : project.popps())
            if (o->PlaneName == plane->PlaneName && o->PolarName == polar->polarName) add(o->Alpha, o->QInf, o->Ctrl);
        if (const PlaneOpp *o = m_selection.popp()) {
            currentKey = AnalysisKinds::PointKey(polar->polarType, o->Alpha, o->QInf, o->Ctrl);
            // For an unknown polar type the key is not used to find the current point, and the
            // first entry is shown.
            hasCurrent = AnalysisKinds::IsKnownType(polar->polarType);
        }
        if (!woppCombo->count()) m_selection.set<PlaneOpp>(nullptr);
    } else {
        for (const WOpp *o : project.wopps())
            if (o->WingName == wing->name && o->PolarName == polar->polarName) add(o->Alpha, o->QInf, o->Ctrl);
        if (const WOpp *o = m_selection.wopp()) {
            currentKey = AnalysisKinds::PointKey(polar->polarType, o->Alpha, o->QInf, o->Ctrl);
            hasCurrent = AnalysisKinds::IsKnownType(polar->polarType);
        }
        if (!woppCombo->count()) m_selection.set<WOpp>(nullptr);
    }
    woppCombo->setEnabled(woppCombo->count() > 0);
    if (!woppCombo->count()) return;
    int pos = 0;
    // Exact comparison works because both numbers come from PointKey with the same stored values.
    // Where keys repeat, the last such entry is shown.
    if (hasCurrent)
        for (int i = 0; i < woppCombo->count(); ++i)
            if (woppCombo->itemData(i).toDouble() == currentKey) pos = i;
    woppCombo->setCurrentIndex(pos);
}

// Shows the entry closest to a value and does not change the selection. An unknown polar type or
// no entry in range leaves the box as it is.
void MainFrame::SelectWOpp(double value)
{
    const WPolar *polar = m_selection.wpolar();
    if (!polar) return;
    if (!AnalysisKinds::IsKnownType(polar->polarType)) return;
    const double tolerance = AnalysisKinds::PointTolerance(polar->polarType, AnalysisKinds::KeyMatch::TypedValue);
    // The nearest entry within the tolerance: 10.5 among 10.0, 10.5 and 11.0 is 10.50.
    int best = -1;
    // Starting from the tolerance with a strict comparison does two jobs: an entry exactly at the
    // tolerance is refused, and of two equally near entries the earlier wins.
    double bestDistance = tolerance;
    for (int i = 0; i < woppCombo->count(); ++i) {
        const double d = std::fabs(woppCombo->itemData(i).toDouble() - value);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (best >= 0) woppCombo->setCurrentIndex(best);
}

void MainFrame::OnSelChangeUFO(int index)
{
    pVentrix->StopAnimations();
    pVentrix->SelectUFO(index >= 0 ? ufoCombo->itemText(index) : QString(), true);
    appId = WingAndPlane;
    // The boxes are filled twice. The first fill makes them list the new object's polars and
    // points before SelectWPolar runs; the second shows the polar and point that are current after
    // it. UpdateWOppCombo is called each time because UpdateWPolarCombo skips it when there are
    // polars.
    UpdateWPolarCombo();
    UpdateWOppCombo();
    pVentrix->SelectWPolar(false, QString());
    UpdateWPolarCombo();
    UpdateWOppCombo();
    // Drops the old layout first, so that LayoutGraphs works it out anew for the new object.
    pVentrix->InvalidateLayout();
    pVentrix->LayoutGraphs();
    pVentrix->UpdateControls();
    pVentrix->RefreshView();
}

void MainFrame::OnSelChangeWPolar(int index)
{
    pVentrix->StopAnimations();
    appId = WingAndPlane;
    pVentrix->SelectWPolar(false, index >= 0 ? wpolarCombo->itemText(index) : QString());
    // The point is chosen before the box is refilled, so that the refill can show it as current.
    pVentrix->SelectWOpp(true, 0.0);
    UpdateWOppCombo();
    pVentrix->UpdateControls();
    pVentrix->RefreshView();
}

void MainFrame::OnSelChangeWOpp(int index)
{
    pVentrix->StopAnimations();
    if (!woppCombo->count()) {
        m_selection.set<WOpp>(nullptr);
        pVentrix->RefreshView();
        return;
    }
    // A negative index falls back to the first entry, so both the box and the lookup below use
    // index 0.
    if (index < 0) {
        woppCombo->setCurrentIndex(0);
        index = 0;
    }
    if (woppCombo->itemText(index).isEmpty()) return;
    bool ok = false;
    // Reads only the item data. The text is no substitute, since a key of 2.125 could not be found
    // again from its two decimals.
    const double value = woppCombo->itemData(index).toDouble(&ok);
    if (ok) {
        appId = WingAndPlane;
        pVentrix->SelectWOpp(false, value);
    } else {
        QMessageBox::warning(window(), tr("Warning"), tr("Unidentified Operating Point"));
        m_selection.set<WOpp>(nullptr);
        pVentrix->SelectWOpp(true, 0.0);
    }
    pVentrix->RefreshView();
}

void MainFrame::DeletePlane(Plane *plane, bool resultsOnly)
{
    if (!plane || plane->PlaneName.isEmpty()) return;
    // Stays in scope until the method returns, on the resultsOnly path as well. Changes reported
    // meanwhile only mark the boxes, so none is refilled while the selection still refers to
    // something being deleted.
    BoxBatch batch(this);
    // The current points go first, because deleting the results would leave the selection pointing
    // at freed objects.
    m_selection.set<PlaneOpp>(nullptr);
    m_selection.set<WOpp>(nullptr);
    // Must be worked out before the deletion: afterwards the project no longer lists the plane. A
    // selected plane that the project does not own does not count as current.
    const bool current = m_selection.plane() == plane && project.planes().contains(plane);
    project.DeletePlane(plane, resultsOnly);
    if (resultsOnly) return;
    // An address comparison, which does not read a polar that may have gone with the plane.
    if (!project.wpolars().contains(m_selection.wpolar())) m_selection.set<WPolar>(nullptr);
    if (current) {
        m_selection.set<Plane>(nullptr);
        m_selection.set<Wing>(nullptr);
        pVentrix->ForgetCurrentObject();
    }
}

// Follows the same order as DeletePlane: release the point, note whether the wing is current,
// delete, then clear what no longer exists.
void MainFrame::DeleteWing(Wing *wing, bool resultsOnly)
{
    if (!wing) return;
    BoxBatch batch(this);
    if (!project.wopps().isEmpty()) m_selection.set<WOpp>(nullptr);
    const bool current = m_selection.wing() == wing && project.wings().contains(wing);
    project.DeleteWing(wing, resultsOnly);
    if (resultsOnly) return;
    if (!project.wpolars().contains(m_selection.wpolar())) m_selection.set<WPolar>(nullptr);
    if (current) {
        m_selection.set<Wing>(nullptr);
        pVentrix->ForgetCurrentObject();
    }
}

// A negative index asks for the current entry. On a false return text and key are left untouched,
// so callers must check the result.
bool MainFrame::ListedEntry(ListBox box, int index, QString &text, double &key) const
{
    const QComboBox *combo = box == ListBox::Polars ? polarCombo : box == ListBox::OpPoints ? oppCombo : woppCombo;
    if (!combo) return false;
    if (index < 0) index = combo->currentIndex();
    if (index < 0 || index >= combo->count()) return false;
    text = combo->itemText(index);
    // The entry still counts as listed when it has no number. NaN compares unequal to everything,
    // itself included, so test such a key with std::isnan.
    if (!entryValue(combo, index, key)) key = std::nan("");
    return true;
}

void MainFrame::onSelectionChanged(Selection::Item item)
{
    // Called in the middle of the writers' updates, when the other current objects may already
    // be gone: only the object that changed is read. A box that does not list it is left as it
    // is (what each box lists is noted when it is filled); its refill selects the current object.
    auto show = [](QComboBox *box, int index) {
        // An index of -1 would blank the box, so a missing entry is filtered out here. Setting the
        // index does not emit activated, so this does not run the OnSelChange slots in turn.
        if (box && index >= 0) box->setCurrentIndex(index);
    };
    auto byName = [](const QComboBox *box, const QString &name) {
        return box ? box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
    };
    auto byKey = [](const QComboBox *box, double key) {
        // Exact comparison, as the box stores the unrounded value of each point. A null box ends
        // the loop at once and gives -1.
        for (int i = 0; box && i < box->count(); ++i)
            if (box->itemData(i).toDouble() == key) return i;
        return -1;
    };
    const Selection &s = m_selection;
    switch (item) {
    case Selection::FoilItem:
        if (const Foil *foil = s.foil()) show(foilCombo, byName(foilCombo, foil->name));
        break;
    case Selection::PolarItem:
        // The owner is checked because another foil may have a polar of the same name, and the box
        // would then move to the wrong entry.
        if (const Polar *polar = s.polar())
            if (polar->foilName == m_polarBox.owner) show(polarCombo, byName(polarCombo, polar->polarName));
        break;
    case Selection::OppItem:
        if (const OpPoint *opp = s.opp())
            if (opp->foilName == m_oppBox.owner && opp->polarName == m_oppBox.polar)
                show(oppCombo, byKey(oppCombo, m_oppBoxByRe ? opp->reynolds : opp->alpha));
        break;
    case Selection::PlaneItem:
        if (const Plane *plane = s.plane()) show(ufoCombo, byName(ufoCombo, plane->PlaneName));
        break;
    case Selection::WingItem:
        // While a plane is current the box shows the plane's name, so a change of wing must not
        // move it.
        if (!s.plane())
            if (const Wing *wing = s.wing()) show(ufoCombo, byName(ufoCombo, wing->name));
        break;
    case Selection::WPolarItem:
        if (const WPolar *polar = s.wpolar())
            if (polar->ufoName == m_wpolarBox.owner) show(wpolarCombo, byName(wpolarCombo, polar->polarName));
        break;
    case Selection::WOppItem:
        if (!s.plane())
            if (const WOpp *o = s.wopp())
                if (o->WingName == m_woppBox.owner && o->PolarName == m_woppBox.polar)
                    show(woppCombo, byKey(woppCombo, AnalysisKinds::PointKey(m_woppBoxType, o->Alpha, o->QInf, o->Ctrl)));
        break;
    case Selection::POppItem:
        // Uses the type noted when the box was filled, so the key is formed the same way as the
        // listed ones even if the current polar has changed since.
        if (const PlaneOpp *o = s.popp())
            if (o->PlaneName == m_woppBox.owner && o->PolarName == m_woppBox.polar)
                show(woppCombo, byKey(woppCombo, AnalysisKinds::PointKey(m_woppBoxType, o->Alpha, o->QInf, o->Ctrl)));
        break;
    case Selection::ItemCount: break;
    }
}

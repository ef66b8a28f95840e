// The module's current plane or wing, polar and operating point: lookups by name and by key,
// and the selections that build the object's surfaces and the polar's panel mesh.

#include "planemodule/QVentrix.h"

#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/ObjectMesh.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PanelSweep.h"
#include "foil/Foil.h"
#include "plane/Body.h"
#include "plane/BuiltObject.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/Surface.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/StabViewDlg.h"
#include "project/Project.h"
#include "widgets/ModuleHost.h"

#include <QApplication>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace {

// Tells whether a point is the one meant by value. PointKey picks the key from the three
// quantities according to the polar type, so value has to be given in that type's terms: it is not
// an angle in every case.
bool keyMatches(WPolarType polarType, double alpha, double qInf, double ctrl, double value)
{
    return AnalysisKinds::KeysMatch(polarType, AnalysisKinds::KeyMatch::Selection,
                                    AnalysisKinds::PointKey(polarType, alpha, qInf, ctrl), value);
}

} // namespace

// The plane comes first because curWing is also set while a plane is current, and would give the
// main wing's name instead. The result is empty when nothing is current.
QString QVentrix::CurrentUFOName() const
{
    if (curPlane) return curPlane->PlaneName;
    if (curWing) return curWing->name;
    return QString();
}

Plane *QVentrix::FindPlane(const QString &name) const
{
    for (Plane *p : planes())
        if (p->PlaneName == name) return p;
    return nullptr;
}

Body *QVentrix::FindBody(const QString &name) const
{
    for (Body *b : bodies())
        if (b->name == name) return b;
    return nullptr;
}

// Searches only among the polars of the current object, so the same polar name under another wing
// or plane is not found. Returns null when no object is current.
WPolar *QVentrix::FindWPolar(const QString &polarName) const
{
    if (!curPlane && !curWing) return nullptr;
    const QString ufo = CurrentUFOName();
    for (WPolar *p : wpolars())
        if (p->ufoName == ufo && p->polarName == polarName) return p;
    return nullptr;
}

// Finds a point of the current wing and polar by its key; the first match in list order wins.
// Plane points are kept in a separate list and are found by FindPOpp.
WOpp *QVentrix::FindWOpp(double value) const
{
    if (!curWing || !curWPolar) return nullptr;
    for (WOpp *o : wopps())
        if (o->WingName == curWing->name && o->PolarName == curWPolar->polarName
            && keyMatches(curWPolar->polarType, o->Alpha, o->QInf, o->Ctrl, value))
            return o;
    return nullptr;
}

PlaneOpp *QVentrix::FindPOpp(double value) const
{
    if (!curPlane || !curWPolar) return nullptr;
    for (PlaneOpp *o : popps())
        if (o->PlaneName == curPlane->PlaneName && o->PolarName == curWPolar->polarName
            && keyMatches(curWPolar->polarType, o->Alpha, o->QInf, o->Ctrl, value))
            return o;
    return nullptr;
}

// Drops the built copy, so that the next Shown() has to build one. BuildPanelMesh may have stored
// the same shared copy in m_meshObject, which is left alone here.
void QVentrix::ForgetCurrentObject()
{
    curBody = nullptr;
    m_shown.reset();
    m_shownFor = nullptr;
}

// Moves the change notifications from the old project to the new one. Without the disconnect,
// changes in the old project would go on marking the shown copy as outdated. Either project may be
// null.
void QVentrix::SetProject(Project *given)
{
    if (project) disconnect(project, &Project::Changed, this, &QVentrix::FollowProjectChange);
    project = given;
    m_shownDirty = true;
    if (project) connect(project, &Project::Changed, this, &QVentrix::FollowProjectChange);
}

// Returns the built copy of the current object, making it only when needed: if there is none, if
// it is marked dirty or if it was made for another object. The pointer belongs to the shared copy,
// and a later rebuild can end its life, so callers ask again instead of storing it.
BuiltObject *QVentrix::Shown() const
{
    const Plane *plane = curPlane;
    const Wing *wing = plane ? nullptr : static_cast<const Wing *>(curWing);
    const void *object = plane ? static_cast<const void *>(plane) : wing;
    if (!object) return nullptr;
    if (m_shown && !m_shownDirty && m_shownFor == object) return m_shown.get();
    // The constructor reads the plane or wing, so one that has left the project must not reach it.
    if (!CurrentObjectHeld()) return nullptr;
    m_shown = std::make_shared<BuiltObject>(plane, wing, FoilFinder(), Settings3d);
    m_shownFor = object;
    m_shownDirty = false;
    return m_shown.get();
}

// Compares addresses only and never reads the object, so it can be asked about one that was
// already deleted. Without a project the answer is yes; with a project and nothing current it is
// no.
bool QVentrix::CurrentObjectHeld() const
{
    if (!project) return true;
    if (Plane *plane = curPlane) return planes().contains(plane);
    return curWing && wings().contains(curWing);
}

// Returns four null slots when nothing is shown, so callers can index the result without testing
// it first.
Wing *const *QVentrix::ShownWings() const
{
    static Wing *const none[4] = {nullptr, nullptr, nullptr, nullptr};
    const BuiltObject *shown = Shown();
    return shown ? shown->wingSlots : none;
}

Body *QVentrix::ShownBody() const
{
    const BuiltObject *shown = Shown();
    return shown ? shown->body : nullptr;
}

// Gives the point of wing slot k, from 0 to 3. A plane point holds one per wing it has; a lone
// wing has only slot 0, so ShownPoint(2) is null for it.
const WOpp *QVentrix::ShownPoint(int k) const
{
    if (k < 0 || k > 3) return nullptr;
    if (curPOpp) return curPOpp->HasWing[k] ? &curPOpp->WingOpp[k] : nullptr;
    return k == 0 ? static_cast<const WOpp *>(curWOpp) : nullptr;
}

// Lists the project's own wings, not the built copies from ShownWings. ShowsChangeOf reads the
// foil names from their sections.
QList<Wing *> QVentrix::ObjectWings() const
{
    QList<Wing *> wings;
    if (Plane *plane = curPlane) {
        for (const auto &present : plane->PresentWings()) wings << present.second;
    } else if (curWing) {
        wings << curWing;
    }
    return wings;
}

// Decides whether a project change touches what the views show. A null change.object stands for
// the whole kind, so it counts as a hit for any current object of that kind.
bool QVentrix::ShowsChangeOf(const ProjectChange &change) const
{
    if (!curWing) return false;
    // The object itself gone (or the whole project cleared): built again once it is current.
    if (!CurrentObjectHeld()) return true;
    switch (change.kind) {
    // While a plane is current this is no hit, because its wings belong to the plane and are not
    // in the project's wing list.
    case ProjectChange::Wings: return !curPlane && (!change.object || change.object == curWing);
    case ProjectChange::Planes: return curPlane && (!change.object || change.object == curPlane);
    case ProjectChange::Bodies:
        return curPlane && curPlane->PlaneBody && (!change.object || change.object == curPlane->PlaneBody);
    case ProjectChange::Foils: break;
    default: return false;
    }
    // A foil the copy's surfaces point at (a removed one only by its address), or one of the
    // names its sections give.
    if (!change.object || change.action == ProjectChange::Removed) return true;
    // Reads m_shown directly, since calling Shown() could build a copy just to answer the
    // question. A dirty copy is passed over: its surfaces may point at foils that are no longer
    // there.
    if (const BuiltObject *shown = m_shown.get(); shown && !m_shownDirty)
        for (int i = 0; i < shown->surfaceCount; ++i)
            if (shown->surfaces[i]->foilA == change.object || shown->surfaces[i]->foilB == change.object) return true;
    // Removed foils have returned above, so this one exists and its name can be read. The search
    // by name catches a foil that was just inserted: a section may already give its name although
    // no surface points at it yet.
    const QString &name = static_cast<const Foil *>(change.object)->name;
    for (const Wing *w : ObjectWings()) {
        for (const WingSection *section : w->sections)
            if (section->rightFoilName == name || section->leftFoilName == name) return true;
    }
    return false;
}

void QVentrix::FollowProjectChange(const ProjectChange &change)
{
    if (!ShowsChangeOf(change)) return;
    // Set before the returns below, so the next Shown() builds again even when the refresh itself
    // is put off.
    m_shownDirty = true;
    // An object going or coming reaches the views through the selection; an edit of the shown
    // one or of its foils is shown at once, or after a run that reads the mesh.
    const bool objectListChanged = change.kind != ProjectChange::Foils
                                   && (change.action == ProjectChange::Removed || change.action == ProjectChange::Inserted);
    // A wing that is inserted or removed stops here and waits for the selection. A foil that is
    // removed does not: the object using it is still current and has to be drawn again.
    if (objectListChanged || !CurrentObjectHeld()) return;
    if (analysisRunning) {
        m_refreshAfterRun = true;
        return;
    }
    RefreshShownObject();
}

// Rebuilds the copy, the mesh, the curves and the view after an edit. The pending flag is cleared
// first, so a refresh postponed during a run is not repeated.
void QVentrix::RefreshShownObject()
{
    m_refreshAfterRun = false;
    if (!Shown()) return;
    stale.setAll();
    // Only a mesh that already exists is brought up to date. The control deflection of the current
    // stability point comes second, because the rebuild replaces the panels it would have been
    // applied to.
    if (m_mesh) {
        BuildPanelMesh();
        DeflectMeshForStabilityPoint();
    }
    RebuildCurrentView();
    RefreshView();
}

// Clears the current pointers whose objects have left the project. As in CurrentObjectHeld, only
// addresses are compared, so the pointers may already be dangling when this is called.
void QVentrix::DropDeletedCurrents()
{
    // After this, curWing still points at the main wing inside the lost plane. That address is not
    // in the wing list, so the next test, now without a plane, clears it too.
    if (curPlane && !planes().contains(curPlane)) {
        curPlane = nullptr;
        ForgetCurrentObject();
    }
    // A plane's wings and points belong to it; a lone wing and its points are in the lists.
    if (!curPlane && curWing && !wings().contains(curWing)) {
        curWing = nullptr;
        ForgetCurrentObject();
    }
    if (curWPolar && !wpolars().contains(curWPolar)) curWPolar = nullptr;
    // With a plane, curWOpp points into this plane point and has to go with it.
    if (curPOpp && !popps().contains(curPOpp)) {
        curPOpp = nullptr;
        curWOpp = nullptr;
    }
    // A plane's wing point is not in this list and would be dropped wrongly, hence the test for no
    // plane.
    if (!curPlane && curWOpp && !wopps().contains(curWOpp)) curWOpp = nullptr;
}

// Makes the named plane or wing current. An empty name keeps the current object or, without one,
// takes the first in the lists. The order matters: inertia is computed before the stability polars
// copy it, and the object is in place before SelectWPolar meshes it. With keepPolar the polar
// selection is left to the caller.
void QVentrix::SelectUFO(const QString &requested, bool keepPolar)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, including the early returns below.
    struct CursorGuard { ~CursorGuard() { QApplication::restoreOverrideCursor(); } } guard;

    QString name = requested;
    if (name.isEmpty()) name = CurrentUFOName();
    if (name.isEmpty()) {
        // The first entries of the two lists compete, a tie going to the wing.
        const QString wingName = !wings().isEmpty() ? wings().first()->name : QString();
        const QString planeName = !planes().isEmpty() ? planes().first()->PlaneName : QString();
        // With "Alpha" as first wing and "beta" as first plane the wing is taken, since case is
        // ignored. If one list is empty, the other's first entry is used.
        if (wingName.isEmpty() || planeName.isEmpty()) name = wingName.isEmpty() ? planeName : wingName;
        else name = wingName.compare(planeName, Qt::CaseInsensitive) <= 0 ? wingName : planeName;
    }
    if (name.isEmpty()) {
        curPlane = nullptr;
        curWing = nullptr;
        curWOpp = nullptr;
        curPOpp = nullptr;
        ForgetCurrentObject();
        RebuildCurrentView();
        return;
    }

    // Kept for the comparison below, which does not read them. Wings are compared only without a
    // plane, because curWing does not point at the plane's main wing until further down.
    const Wing *previousWing = curWing;
    const Plane *previousPlane = curPlane;
    curPlane = FindPlane(name);
    curWing = FindWing(name);
    // The span graphs only widen while one object's results come in: another object starts
    // them afresh (a fin root's spike would keep a plain wing's curves in a corner).
    if (curPlane != previousPlane || (!curPlane && curWing != previousWing))
        for (QGraph &g : WingGraph) g.ResetYLimits();
    if (!curPlane && !curWing) {
        ForgetCurrentObject();
        curWOpp = nullptr;
        curPOpp = nullptr;
        return;
    }
    if (curPlane) {
        // If a wing and a plane share the name, the plane wins here by replacing the wing just
        // found.
        curWing = &curPlane->MainWing;
        curBody = curPlane->HasBody ? curPlane->PlaneBody : nullptr;
        if (curPlane->HasFin) curPlane->ComputeTailVolume(); // hands the fin options on to the fin
    } else {
        curPOpp = nullptr;
        curBody = nullptr;
    }
    stale.bResetglGeom = true;
    stale.bResetglMesh = true;
    stale.bResetglBody = curBody != nullptr;

    if (curBody) curBody->ComputeInertia();
    if (curPlane) curPlane->ComputeInertia(FoilFinder(), Settings3d.MinPanelSize);
    else curWing->ComputeInertia(FoilFinder(), Settings3d.MinPanelSize);
    // What the views show, built from the geometry and the foils as they are now.
    m_shownDirty = true;
    // Called for its effect; the pointer is not needed here.
    Shown();

    // Stability polars run on the panel engine only, and one without a mass takes its object's.
    for (WPolar *p : wpolars()) {
        if (p->polarType != WPolar::Stability) continue;
        p->analysisMethod = WPolar::Panels;
        // A mass below 1e-11 counts as not given. The loop covers the polars of all objects, not
        // just the current one, so the owner is looked up by name.
        if (std::fabs(p->mass) >= 1e-11) continue;
        if (Wing *w = FindWing(p->ufoName)) {
            p->mass = w->TotalMass();
            p->CoG = w->CoG;
            p->Ixx = w->CoGIxx, p->Iyy = w->CoGIyy, p->Izz = w->CoGIzz, p->Ixz = w->CoGIxz;
        } else if (Plane *pl = FindPlane(p->ufoName)) {
            p->mass = pl->TotalMass();
            p->CoG = pl->CoG;
            p->Ixx = pl->CoGIxx, p->Iyy = pl->CoGIyy, p->Izz = pl->CoGIzz, p->Ixz = pl->CoGIxz;
        }
    }

    if (!keepPolar) {
        // Looks for a polar of the same name under the new object. Going from wing A to wing B
        // with "T1" current selects B's "T1" if it exists, otherwise B's first polar.
        if (curWPolar) SelectWPolar(false, curWPolar->polarName);
        else SelectWPolar(true, QString());
    }
    FitCurrentView();
    SetSpanAxes();
    UpdateControls();
}

void QVentrix::RebuildCurrentView()
{
    switch (view) {
    case OppView: BuildWOppCurves(); break;
    case PolarView: BuildWPolarCurves(); break;
    case CpView: BuildCpCurves(); break;
    case StabilityView: BuildStabilityCurves(); break;
    default: break;
    }
}

// Makes a polar current, then its mesh, operating point, inertia and curves. With keepCurrent the
// name is ignored and the present polar stays; otherwise the polar is looked up by name under the
// current object. If that gives nothing, the object's first polar is taken.
void QVentrix::SelectWPolar(bool keepCurrent, QString polarName)
{
    if (!curPlane && !curWing) return;
    if (polarName.isEmpty() && curWPolar) polarName = curWPolar->polarName;
    WPolar *candidate = keepCurrent ? curWPolar : FindWPolar(polarName);
    if (candidate && candidate == curWPolar) {
        SelectWOpp(true, 0.0);
    } else {
        stale.bResetglMesh = true;
        if (!curWing) {
            curWPolar = nullptr;
        } else if (candidate) {
            curWPolar = candidate;
        } else {
            curWPolar = nullptr;
            const QString ufo = CurrentUFOName();
            for (WPolar *p : wpolars())
                    if (p->ufoName == ufo) {
                        curWPolar = p;
                        break;
                    }
        }
    }

    // The mesh is built before the point is chosen below, because choosing a point restores the
    // mesh from its reference copies and may then deflect its controls.
    BuildPanelMesh();

    // With keepCurrent the polar can still be that of the previous object. It is then dropped here
    // together with its points.
    if (curWPolar && curWPolar->ufoName == CurrentUFOName()) {
        // The point box lists this polar's points before one of them is chosen from it.
        if (mainFrame) mainFrame->UpdateWOppCombo();
        // The old point's angle is carried over to the new polar: with a point at 4 degrees
        // current, the one keyed 4 is tried first, and the selection falls back by itself if there
        // is none.
        double value = 0.0;
        if (curPlane && curPOpp) value = curPOpp->WingOpp[0].Alpha;
        else if (curWOpp) value = curWOpp->Alpha;
        if (curPlane) SelectPOpp(false, value);
        else SelectWOpp(false, value);
    } else {
        curWPolar = nullptr;
        curPOpp = nullptr;
        curWOpp = nullptr;
        if (mainFrame) mainFrame->UpdateWOppCombo();
    }

    if (curWPolar) {
        bCurveVisible = curWPolar->visible;
        bCurvePoints = curWPolar->showPoints;
        // The object's mass and inertia are copied again at each selection, so such a polar
        // follows edits of its object. The totals have to be computed beforehand, as SelectUFO
        // does.
        if (curWPolar->usePlaneInertia) {
            if (curPlane) {
                curWPolar->mass = curPlane->TotalMass();
                curWPolar->CoG = curPlane->CoG;
                curWPolar->Ixx = curPlane->CoGIxx, curWPolar->Iyy = curPlane->CoGIyy;
                curWPolar->Izz = curPlane->CoGIzz, curWPolar->Ixz = curPlane->CoGIxz;
            } else if (curWing) {
                curWPolar->mass = curWing->TotalMass();
                curWPolar->CoG = curWing->CoG;
                curWPolar->Ixx = curWing->CoGIxx, curWPolar->Iyy = curWing->CoGIyy;
                curWPolar->Izz = curWing->CoGIzz, curWPolar->Ixz = curWing->CoGIxz;
            }
        }
        if (m_engine && curWing) m_engine->SetPolar(curWPolar, curWing->MAC);
    }
    RebuildCurrentView();
    ShowCurveStyle();
    stale.bResetglLegend = true;
    UpdateAnalysisControls();
    UpdatePanelControls();
}

// Counts the panels this polar would need and returns the reason for refusing them, or an empty
// string. Nothing is meshed and m_mesh is not touched, so a polar can be checked before it is
// stored.
QString QVentrix::MeshRefusal(const WPolar *polar) const
{
    const BuiltObject *shown = Shown();
    PanelMeshWing meshWings[4];
    DescribeMeshWings(ShownWings(), meshWings);
    return PanelMesh::SizeRefusal(PanelMesh::CountPanels(
        meshWings, 4, ObjectMeshOptions(polar, ShownBody(), shown ? shown->plane() : nullptr, Settings3d)));
}

bool QVentrix::BuildPanelMesh()
{
    // The runs' own routine: the polar's mesh, linked across the joins and turned for its sideslip.
    if (!PanelStorage()) return false;
    BuiltObject *shown = Shown();
    const bool built = BuildObjectMesh(*m_mesh, ShownWings(), shown ? shown->plane() : nullptr, ShownBody(), curWPolar,
                                       Settings3d);
    if (built && m_engine) {
        // The engine is handed wings that belong to the built copy. Storing the copy in
        // m_meshObject keeps it alive when Shown() later replaces m_shown.
        m_engine->SetMesh(*m_mesh, ShownWings());
        m_meshObject = m_shown;
    }
    return built;
}

// Selects a lone wing's point and returns whether one was found; with a plane current it passes on
// to SelectPOpp. The order of choice is the requested point, the one last selected on this polar,
// then the first in the point box.
bool QVentrix::SelectWOpp(bool keepCurrent, double value)
{
    stale.bResetglOpp = stale.bResetglStream = stale.bResetglSurfSpeeds = stale.bResetglLegend = true;
    // Starts from the undeflected mesh, so the deflection of the previous stability point does not
    // add to the next one.
    RestoreMesh();
    if (!curWing || !curWPolar) {
        curWOpp = nullptr;
        curPOpp = nullptr;
        RebuildPointViews(false);
        ShowCurveStyle();
        return false;
    }
    if (curPlane) return SelectPOpp(keepCurrent, value);

    WOpp *candidate = nullptr;
    if (keepCurrent) {
        // The present point is kept only if it belongs to this wing and polar, as either may have
        // changed since it was chosen.
        if (curWOpp && curWOpp->WingName == curWing->name && curWOpp->PolarName == curWPolar->polarName)
            candidate = curWOpp;
    } else {
        candidate = FindWOpp(value);
    }
    if (!candidate) candidate = FindWOpp(curWPolar->lastSelectedAlpha);
    if (!candidate) candidate = FindWOpp(FirstListedKey());
    curWOpp = candidate;
    if (candidate) {
        curWPolar->lastSelectedAlpha = candidate->Alpha;
        DeflectMeshForStabilityPoint();
    }
    RebuildPointViews(false);
    if (!candidate) return false;
    // In the other views these two switches keep the values SelectWPolar took from the polar.
    if (view == OppView) {
        bCurveVisible = candidate->IsVisible;
        bCurvePoints = candidate->ShowPoints;
    }
    return true;
}

double QVentrix::FirstListedKey() const
{
    // The point box's first entry; its exact key rides on the entry. The box shows the point
    // once it is made current.
    QString text;
    double key = 0.0;
    // An empty box gives NaN and not 0, because 0 is a valid key.
    return mainFrame && mainFrame->ListedEntry(ModuleHost::ListBox::WOpps, 0, text, key) ? key : std::nan("");
}

void QVentrix::RebuildPointViews(bool planePoint)
{
    // The polar graphs follow a point only where it is marked on them; a plane point's polar
    // curves are rebuilt in any case.
    if (view == PolarView && !planePoint && !HighlightOpp) return;
    if (view == StabilityView && stabPanel) {
        stabPanel->RefreshControls();
        stabPanel->SelectMode(-1);
    }
    RebuildCurrentView();
}

// The plane counterpart of SelectWOpp, with the same order of fallbacks. Without a current polar
// no point is selected.
bool QVentrix::SelectPOpp(bool keepCurrent, double value)
{
    if (!curPlane) return false;
    PlaneOpp *candidate = keepCurrent ? curPOpp : FindPOpp(value);
    stale.bResetglOpp = stale.bResetglStream = stale.bResetglSurfSpeeds = stale.bResetglLegend = true;
    RestoreMesh();
    if (!curWPolar) candidate = nullptr;
    else if (!candidate) candidate = FindPOpp(curWPolar->lastSelectedAlpha);
    if (curWPolar && !candidate) candidate = FindPOpp(FirstListedKey());
    curPOpp = candidate;
    if (!candidate) {
        curWOpp = nullptr;
        RebuildPointViews(true);
        return false;
    }
    // Code that works on a wing point thus sees the main wing's. It is part of the plane point, so
    // it must be cleared whenever curPOpp is.
    curWOpp = &candidate->WingOpp[0];
    curWPolar->lastSelectedAlpha = candidate->Alpha;
    DeflectMeshForStabilityPoint();
    RebuildPointViews(true);
    if (view == OppView) {
        bCurveVisible = candidate->IsVisible;
        bCurvePoints = candidate->ShowPoints;
    }
    return true;
}

void QVentrix::RestoreMesh()
{
    // The working mesh from the reference copies: the polar's sideslip in, any control deflection
    // of an earlier stability point out. The wake stays as it is.
    if (!m_mesh) return;
    PanelMesh &m = *m_mesh;
    // The shorter length is used, so saved copies that are empty or of another size never cause a
    // read or write past the end.
    const size_t panels = std::min(m.panels.size(), m.savedPanels.size());
    const size_t nodes = std::min(m.nodes.size(), m.savedNodes.size());
    std::copy(m.savedPanels.begin(), m.savedPanels.begin() + long(panels), m.panels.begin());
    std::copy(m.savedNodes.begin(), m.savedNodes.begin() + long(nodes), m.nodes.begin());
}

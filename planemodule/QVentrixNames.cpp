// The module's names: the wing, plane and body name dialogs with their Overwrite rule, and the
// renaming of the current object and of the current polar, whose dependants follow by name.

#include "planemodule/QVentrix.h"
#include "widgets/DialogPlacement.h"

#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/Project.h"
#include "widgets/ModuleHost.h"
#include "widgets/RenameDlg.h"

#include <QMessageBox>

#include <functional>

namespace {

bool caseGreater(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) > 0; }

// Moves an object already in the list to its place in order; one not in the list stays out.
template <class T>
void resort(QList<T *> &list, T *object, const std::function<bool(const T *, const T *)> &greater)
{
    const qsizetype at = list.indexOf(object);
    if (at < 0) return;
    list.removeAt(at);
    qsizetype i = 0;
    while (i < list.size() && !greater(list[i], object)) ++i;
    list.insert(i, object);
}

} // namespace

int QVentrix::AskName(const QStringList &names, const QString &message, QString &name, bool storePos)
{
    if (!pRenameDlg) pRenameDlg = new RenameDlg(mainFrame ? mainFrame->Window() : nullptr);
    QStringList list = names;
    pRenameDlg->existingNames = &list;
    pRenameDlg->message = message;
    pRenameDlg->name = name;
    pRenameDlg->overwriteAllowed = true;
    pRenameDlg->InitDialog();
    if (storePos && mainFrame) DialogPlacement::Restore(pRenameDlg, mainFrame->dlgPos);
    const int answer = pRenameDlg->exec();
    if (storePos && mainFrame) mainFrame->dlgPos = DialogPlacement::Position(pRenameDlg);
    pRenameDlg->existingNames = nullptr;
    // A name must come back from a record as it was typed.
    name = Project::RecordName(pRenameDlg->name);
    return answer;
}

void QVentrix::DeleteUFOHolder(Wing *wing, Plane *plane)
{
    const QString name = wing ? wing->name : plane->PlaneName;
    if (wpolarArray)
        for (WPolar *polar : *wpolarArray)
            if (polar->ufoName == name) polar->ClearData();
    curPOpp = nullptr;
    if (wing) {
        curWOpp = nullptr;
        for (WOpp *&o : pWOpp4) o = nullptr;
        if (woppArray)
            for (qsizetype i = woppArray->size() - 1; i >= 0; --i)
                if ((*woppArray)[i]->WingName == name) delete woppArray->takeAt(i);
        if (curWing == wing) {
            curWing = nullptr;
            curWPolar = nullptr;
        }
        if (wingArray) wingArray->removeOne(wing);
        delete wing;
        return;
    }
    if (poppArray)
        for (qsizetype i = poppArray->size() - 1; i >= 0; --i)
            if ((*poppArray)[i]->PlaneName == name) delete poppArray->takeAt(i);
    if (curPlane == plane) {
        curPlane = nullptr;
        curWing = nullptr;
        curBody = nullptr;
        curWPolar = nullptr;
        for (Wing *&w : planeWings) w = nullptr;
        NSurfaces = 0;
    }
    if (planeArray) planeArray->removeOne(plane);
    delete plane;
}

bool QVentrix::ResolveWingName(Wing *wing)
{
    if (!wing) wing = curWing;
    if (!wing || !wingArray) return false;
    const auto greater = [](const Wing *a, const Wing *b) { return caseGreater(a->name, b->name); };
    for (;;) {
        QStringList names;
        for (const Wing *w : *wingArray) names << w->name;
        if (planeArray)
            for (const Plane *p : *planeArray) names << p->PlaneName;
        QString name = wing->name;
        const int answer = AskName(names, tr("Enter the new name for the wing :"), name, true);
        if (answer == QDialog::Rejected) return false;
        Wing *holder = FindWing(name);
        Plane *planeHolder = holder ? nullptr : FindPlane(name);
        if (answer != RenameDlg::Overwrite) {
            if ((holder && holder != wing) || planeHolder || name.isEmpty()) continue;
        } else if (holder == wing) {
            return true;
        } else if (holder || planeHolder) {
            DeleteUFOHolder(holder, planeHolder);
        }
        wing->name = name;
        resort<Wing>(*wingArray, wing, greater);
        if (mainFrame) mainFrame->SetSaveState(false);
        return true;
    }
}

bool QVentrix::ResolvePlaneName(Plane *plane)
{
    if (!plane) plane = curPlane;
    if (!plane || !planeArray) return false;
    const QString original = plane->PlaneName;
    const auto greater = [](const Plane *a, const Plane *b) { return caseGreater(a->PlaneName, b->PlaneName); };
    for (;;) {
        QStringList names;
        for (const Plane *p : *planeArray) names << p->PlaneName;
        if (wingArray)
            for (const Wing *w : *wingArray) names << w->name;
        QString name = plane->PlaneName;
        const int answer = AskName(names, tr("Enter the new name for the Plane :"), name, true);
        if (answer == QDialog::Rejected) return false;
        if (answer == RenameDlg::Overwrite && name == original) return true;
        QList<Plane *> planes;
        for (Plane *p : *planeArray)
            if (p->PlaneName == name && p != plane) planes << p;
        QList<Wing *> wings;
        if (planes.isEmpty() && FindPlane(name) != plane && wingArray)
            for (Wing *w : *wingArray)
                if (w->name == name) wings << w;
        if (answer != RenameDlg::Overwrite) {
            if (name.isEmpty() || !planes.isEmpty() || !wings.isEmpty()) continue;
        } else {
            if (planes.isEmpty() && wings.isEmpty() && FindPlane(name) == plane) return true;
            for (Plane *p : planes) DeleteUFOHolder(nullptr, p);
            for (Wing *w : wings) DeleteUFOHolder(w, nullptr);
        }
        if (name == plane->PlaneName) return true;
        plane->PlaneName = name;
        plane->RenameWings();
        resort<Plane>(*planeArray, plane, greater);
        if (mainFrame) mainFrame->SetSaveState(false);
        return true;
    }
}

bool QVentrix::ResolveBodyName(Body *body)
{
    if (!body) body = curBody;
    if (!body || !bodyArray) return false;
    const auto greater = [](const Body *a, const Body *b) { return caseGreater(a->name, b->name); };
    const auto store = [&]() {
        if (!bodyArray->contains(body)) {
            qsizetype i = 0;
            while (i < bodyArray->size() && !greater((*bodyArray)[i], body)) ++i;
            bodyArray->insert(i, body);
        } else {
            resort<Body>(*bodyArray, body, greater);
        }
        if (mainFrame) mainFrame->SetSaveState(false);
    };
    for (;;) {
        QStringList names;
        for (const Body *b : *bodyArray) names << b->name;
        QString name = body->name;
        const int answer = AskName(names, tr("Enter the new name for the Body :"), name, false);
        if (answer == QDialog::Rejected) return false;
        Body *holder = FindBody(name);
        if (answer != RenameDlg::Overwrite) {
            if (name.isEmpty() || (holder && holder != body)) continue;
            body->name = name;
            store();
            return true;
        }
        if (holder == body) return true;
        if (holder) {
            QList<Plane *> users;
            if (planeArray)
                for (Plane *p : *planeArray)
                    if (p->HasBody && p->PlaneBody == holder) users << p;
            if (!users.isEmpty()) {
                const auto reply = QMessageBox::question(
                    mainFrame ? mainFrame->Window() : this, tr("Question"),
                    tr("The body ") + holder->name + tr(" is used by one or more planes.\n Overwrite anyway ? (Results will be lost)"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
                // Two bodies of one name would give planes the wrong body once read back:
                // without Yes the name stays free of the holder's and the user is asked again.
                if (reply != QMessageBox::Yes) continue;
            }
            bodyArray->removeOne(holder);
            if (curBody == holder) curBody = nullptr;
            delete holder;
            for (Plane *p : users) {
                p->SetBody(body);
                if (mainFrame) mainFrame->DeletePlane(p, true);
            }
            if (mainFrame) mainFrame->UpdateWOppCombo();
        }
        body->name = name;
        store();
        curBody = body;
        return true;
    }
}

QString QVentrix::RenameUFO(const QString &name)
{
    if (Plane *plane = FindPlane(name)) {
        const QString was = plane->PlaneName;
        ResolvePlaneName(plane);
        plane->RenameWings();
        if (wpolarArray)
            for (WPolar *polar : *wpolarArray)
                if (polar->ufoName == was) polar->ufoName = plane->PlaneName;
        if (poppArray)
            for (PlaneOpp *popp : *poppArray)
                if (popp->PlaneName == was) popp->PlaneName = plane->PlaneName;
        return plane->PlaneName;
    }
    if (Wing *wing = FindWing(name)) {
        const QString was = wing->name;
        ResolveWingName(wing);
        if (wpolarArray)
            for (WPolar *polar : *wpolarArray)
                if (polar->ufoName == was) polar->ufoName = wing->name;
        if (woppArray)
            for (WOpp *opp : *woppArray)
                if (opp->WingName == was) opp->WingName = wing->name;
        return wing->name;
    }
    return QString();
}

void QVentrix::OnRenameCurUFO()
{
    if (!curWing || AnalysisRunning()) return;
    RenameUFO(curPlane ? curPlane->PlaneName : curWing->name);
    if (mainFrame) mainFrame->UpdateUFOCombo();
    stale.setAll();
    RefreshView();
}

void QVentrix::OnRenameCurWPolar()
{
    if (!curWPolar || !curWing || !wpolarArray) return;
    const QString ufo = CurrentUFOName();
    const QString was = curWPolar->polarName;
    const auto objectPolar = [&](const QString &polarName) -> WPolar * {
        for (WPolar *p : *wpolarArray)
            if (p->ufoName == ufo && p->polarName == polarName) return p;
        return nullptr;
    };
    for (;;) {
        QStringList names;
        for (const WPolar *p : *wpolarArray)
            if (p->ufoName == ufo) names << p->polarName;
        QString name = was;
        const int answer = AskName(names, tr("Enter the new name for the wing polar :"), name, true);
        if (answer == QDialog::Rejected || name == was) return;
        WPolar *holder = objectPolar(name);
        if (answer != RenameDlg::Overwrite && (holder || name.isEmpty())) continue;
        if (holder) {
            // Two polars of one name would leave the object's points matching either: the
            // holder goes with its points.
            if (curPlane && poppArray) {
                for (qsizetype i = poppArray->size() - 1; i >= 0; --i) {
                    PlaneOpp *popp = (*poppArray)[i];
                    if (popp->PlaneName != ufo || popp->PolarName != name) continue;
                    if (curPOpp == popp) curPOpp = nullptr;
                    delete poppArray->takeAt(i);
                }
            } else if (woppArray) {
                for (qsizetype i = woppArray->size() - 1; i >= 0; --i) {
                    WOpp *opp = (*woppArray)[i];
                    if (opp->WingName != ufo || opp->PolarName != name) continue;
                    if (curWOpp == opp) curWOpp = nullptr;
                    for (WOpp *&o : pWOpp4)
                        if (o == opp) o = nullptr;
                    delete woppArray->takeAt(i);
                }
            }
            wpolarArray->removeOne(holder);
            delete holder;
        }
        curWPolar->polarName = name;
        if (curPlane && poppArray) {
            for (PlaneOpp *popp : *poppArray)
                if (popp->PlaneName == ufo && popp->PolarName == was) popp->PolarName = name;
        } else if (woppArray) {
            for (WOpp *opp : *woppArray)
                if (opp->WingName == ufo && opp->PolarName == was) opp->PolarName = name;
        }
        if (!holder) {
            wpolarArray->removeOne(curWPolar);
            qsizetype i = 0;
            for (; i < wpolarArray->size(); ++i) {
                const WPolar *p = (*wpolarArray)[i];
                if (p->ufoName == ufo && caseGreater(p->polarName, name)) break;
            }
            wpolarArray->insert(i, curWPolar);
        }
        if (mainFrame) {
            mainFrame->SetSaveState(false);
            mainFrame->UpdateWPolarCombo();
        }
        RefreshView();
        return;
    }
}

#pragma once
// The project's object lists and the rules of its store: names as records keep them, ordering,
// lookups and their tolerances, unique polar names and deletion with dependants. The lists own
// what enters them. No window and no question to the user: callers above decide and ask.

#include "plane/WPolar.h"
#include "project/ProjectFile.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Foil;
class Polar;
class OpPoint;
class SplineFoil;
class QDataStream;

// The wing side's objects; their lists stay empty until their records exist.
class Wing;
class Body;
class Plane;
class WPolar;
class WOpp;
class PlaneOpp;

// The key a wing or plane operating point is ordered by under its polar type.
template <class Point> double PointKey(const Point &p)
{
    return AnalysisKinds::PointKey(p.PolarType, p.Alpha, p.QInf, p.Ctrl);
}

// Places a point among the points of the same object (objectOf) and polar, which stand in
// decreasing key order: it replaces the first one whose key lies within tolerance (taking its
// colour, style, width and visibility when takeStyle is set; the old point is deleted and
// returned through replaced, as a dangling address for callers that held it), else goes before
// the first whose key is smaller, else to the end of the list. Points of other objects or
// polars never stop the walk.
template <class Point, class ObjectOf>
void PlacePoint(QList<Point *> &list, Point *point, const ObjectOf &objectOf, double tolerance, bool takeStyle,
                const Point **replaced = nullptr)
{
    if (replaced) *replaced = nullptr;
    const double key = PointKey(*point);
    for (int i = 0; i < list.size(); ++i) {
        Point *old = list[i];
        if (old == point || objectOf(*old) != objectOf(*point) || old->PolarName != point->PolarName) continue;
        const double oldKey = PointKey(*old);
        if (qAbs(key - oldKey) < tolerance) {
            if (takeStyle) {
                point->Color = old->Color;
                point->Style = old->Style;
                point->Width = old->Width;
                point->IsVisible = old->IsVisible;
                point->ShowPoints = old->ShowPoints;
            }
            if (replaced) *replaced = old;
            delete old;
            list[i] = point;
            return;
        }
        if (key > oldKey) {
            list.insert(i, point);
            return;
        }
    }
    list.append(point);
}

// What one store operation did to one list: an operation that reaches several lists (an object
// with its polars and points) reports each of them once, the object's own list last.
struct ProjectChange
{
    // SplineFoils: the foil design module's spline foil, which no list holds. Header: the units
    // and the default wing-polar definition the file carries.
    enum Kind { Foils, Polars, OpPoints, Wings, Bodies, Planes, WPolars, WOpps, POpps, SplineFoils, Header };
    // Emptied: polars kept without their results. Edited: an object changed where it stands
    // (its geometry, style or data), its place and name kept.
    enum Action { Inserted, Renamed, Emptied, Removed, Edited };
    Kind kind = Foils;
    Action action = Inserted;
    // The object of the kind's list the change is about (removed ones as dangling addresses, for
    // comparison only); null when it reached several of them (the dependants of another object,
    // a file read, a clear).
    const void *object = nullptr;
    // Two changes are alike when they did the same to the same list, whatever object.
    bool operator==(const ProjectChange &o) const { return kind == o.kind && action == o.action; }
};

// Also what the wing polars' texts learn of their plane or wing.
class Project : public QObject, public UfoLookup
{
    Q_OBJECT
public:
    // The kinds GetUnusedColor knows (3 is no kind).
    enum ColorKind { FoilColor = 0, PolarColor = 1, OppColor = 2, WPolarColor = 4, WOppColor = 5, POppColor = 6 };

    Project();
    ~Project() override;

    // The lists, in their store order. Their objects change through the operations below, which
    // report every change; callers only read them.
    const QList<Foil *> &foils() const { return m_foils; }
    const QList<Polar *> &polars() const { return m_polars; }
    const QList<OpPoint *> &opps() const { return m_opps; }
    const QList<Wing *> &wings() const { return m_wings; }
    const QList<Body *> &bodies() const { return m_bodies; }
    const QList<Plane *> &planes() const { return m_planes; }
    const QList<WPolar *> &wpolars() const { return m_wpolars; }
    const QList<WOpp *> &wopps() const { return m_wopps; }
    const QList<PlaneOpp *> &popps() const { return m_popps; }

    // The foil design module's spline foil: written after every list and in none of them, and
    // kept by Clear (a new project goes on with the design in hand). Its display flags, picked
    // points and undo steps change in place and unreported, as the module's commands define;
    // a new shape or a dragged control point goes through Edit, which reports it.
    SplineFoil *splineFoil() const { return m_splineFoil.get(); }

    // The name as a record stores and reads it back: at most 127 Latin-1 characters, others as
    // '?'. Names take this form when they enter the project, so that two names never become one
    // only in the file.
    static QString RecordName(const QString &name);

    // Stores the foil in character-code order of names, first deleting a foil of the same name
    // with its polars and operating points. An empty name becomes "New Foil". Returns the foil.
    Foil *AddFoil(Foil *foil);
    // Stores the polar in foil-name, type and Reynolds (or angle) order, suffixing " (n)" to a
    // name its foil already uses. Returns the polar, null for null.
    Polar *AddPolar(Polar *polar);
    // The polar a run of the given polar's analysis adds its points to: the foil's polar of the
    // same definition (PolarConditions::SameDefinition), or else the given one, stored by AddPolar
    // in newColor's colour when that is given. A namesake of another analysis is no match: names
    // round the conditions and leave the trips out. The given polar is deleted when one matches.
    Polar *PolarForAnalysis(std::unique_ptr<Polar> polar, const std::function<QColor()> &newColor = {});
    // The polar a batch run of the foil adds to at those conditions (first the Reynolds number,
    // the angle for a fixed-angle polar): by PolarForAnalysis, a new one defined and named as the
    // batches define theirs (PolarConditions::DefineBatchPolar).
    Polar *BatchPolar(const QString &foilName, int type, double first, double mach, double ncrit, double xTop, double xBot,
                      const std::function<QColor()> &newColor = {});
    // Deletes the foil with its polars and operating points; returns the foil to select next
    // (the one before it, the one after it for the first), null when none is left.
    Foil *DeleteFoil(Foil *foil);
    void DeleteOpp(OpPoint *opp);
    // The points of the foil, of its polar when polarName is given.
    void DeleteOpps(const QString &foilName, const QString &polarName = QString());
    // Stores a computed point by foil name, Reynolds number and decreasing angle, replacing the
    // point of the same polar at the same conditions (returned through replaced as a dangling
    // address). A point whose polar is not in the project is deleted: returns false.
    bool InsertOpPoint(OpPoint *opp, const OpPoint **replaced = nullptr);
    // Deletes the polar with its points.
    void DeletePolar(Polar *polar);
    // Empties the polar and deletes its points; the polar keeps its name, place and definition.
    void ResetPolar(Polar *polar);
    // Gives the polar and its points the new name; with overwrite, the foil's other polar of that
    // name goes first with its points.
    void RenamePolar(Polar *polar, const QString &newName, bool overwrite);
    // Makes room for a new foil under a name in use: the foils of that name and their points
    // go, their polars stay, emptied, for the new foil, which takes the old one's line style.
    void ClearNameForFoil(Foil *foil, const QString &name);
    // Gives the foil, its polars and its points the new name, and moves the foil to its place in
    // case-blind order. With overwrite, the other foils of that name go first with their polars
    // and points.
    void RenameFoil(Foil *foil, const QString &newName, bool overwrite);

    // Asked for another name when a wing or body's name is empty or taken: returns false to
    // refuse the object. Without one a taken name gets " (n)".
    std::function<bool(QString &name)> askNewName;

    // Wings and bodies in case-insensitive name order; a refused one is deleted and null returned.
    Wing *InsertWing(Wing *wing);
    Body *InsertBody(Body *body);
    // In character-code name order; a taken or empty name gets " (n)": no plane is replaced.
    Plane *InsertPlane(Plane *plane);
    // By object then polar name; a name the object already uses gets " (n)".
    WPolar *InsertWPolar(WPolar *polar);
    // By object, polar and the key of the polar type (angle, speed, or control value for stability
    // points), replacing the point with the same key.
    WOpp *InsertWOpp(WOpp *opp);
    PlaneOpp *AddPOpp(PlaneOpp *popp);
    // A point just computed: it replaces the point within the computed tolerance of its key and
    // takes that one's style (the old one is deleted and returned through replaced).
    WOpp *StoreWOpp(WOpp *opp, const WOpp **replaced = nullptr);
    PlaneOpp *StorePOpp(PlaneOpp *popp, const PlaneOpp **replaced = nullptr);

    // Deletes the wing's points and its polars and the wing. A plane of the wing's name keeps its
    // points and the polars they use: only the polars no plane point uses go. With resultsOnly the
    // wing stays, its points go and its polars are emptied and take its reference dimensions.
    void DeleteWing(Wing *wing, bool resultsOnly = false);
    // Likewise for a plane, whose polars take the main wing's reference dimensions (a biplane's
    // second wing adds its area). Its body stays.
    void DeletePlane(Plane *plane, bool resultsOnly = false);
    // Deletes an object whose name another one takes: its points go, the polars of the name stay,
    // emptied, for the newcomer.
    void ReleaseName(Wing *holder);
    void ReleaseName(Plane *holder);
    // Give the object the name and move it to its place in order (case-blind for wings, bodies
    // and planes); its polars and points follow, but a wing leaves the polars of its old
    // name to a plane of that name. An object not in the project only takes the name.
    void RenameWing(Wing *wing, const QString &newName);
    void RenamePlane(Plane *plane, const QString &newName);
    void RenameBody(Body *body, const QString &newName);
    // Planes of the body lose it; the body is deleted.
    void DeleteBody(Body *body);

    // Deletes the polar with the points of its object and name.
    void DeleteWPolar(WPolar *polar);
    // Puts the polar in the place of the holder, which goes with its points.
    void ReplaceWPolar(WPolar *holder, WPolar *polar);
    // Gives the polar and its object's points of its name the new name and moves it to its place.
    void RenameWPolar(WPolar *polar, const QString &newName);
    // Empties the polar and deletes the points of its object and name.
    void ResetWPolar(WPolar *polar);
    // The wing and plane points of that object and polar.
    void DeletePoints(const QString &ufoName, const QString &polarName);
    // Every point of the wing, or of the plane.
    void DeleteWOpps(const QString &wingName);
    void DeletePOpps(const QString &planeName);
    void DeleteWOpp(WOpp *opp);
    void DeletePOpp(PlaneOpp *popp);
    // Every wing and plane point.
    void DeleteAllWOpps();

    // Edits of an object where it stands: its geometry, style, description or data change, its
    // name and place stay (names change through the Rename operations). Each reports Edited with
    // the object; an object not in the project is changed and nothing is reported.
    template <class T, class Change> void Edit(T *object, const Change &change)
    {
        if (!object) return;
        change(*object);
        notifyEdited(object);
    }
    // One edit of several objects of a list (a foil's polars shown or hidden): change is made to
    // each object match accepts, and one Edited change without an object is reported when it
    // reached any.
    template <class T, class Match, class Change> void EditEach(const Match &match, const Change &change)
    {
        const T *none = nullptr;
        bool any = false;
        for (T *object : listOf(none))
            if (match(*object)) {
                change(*object);
                any = true;
            }
        if (any) notify(kindOf(none), ProjectChange::Edited);
    }
    // A command that counts as a change of the kind's objects whatever came of it (a deletion or
    // rename the user gave up, a file that held nothing): reports Edited without an object.
    void CountAsChanged(ProjectChange::Kind kind) { notify(kind, ProjectChange::Edited); }
    // The units and default wing-polar definition a save writes are the window's: it tells the
    // project when it has changed them, and the project reports it like an edit.
    void HeaderEdited() { notify(ProjectChange::Header, ProjectChange::Edited); }
    // The wing takes the shape of the edited copy (its sections, style and description; the
    // name stays) and its geometry is computed again.
    void ReplaceWingGeometry(Wing *wing, const Wing &edited);

    Wing *FindWing(const QString &name) const;
    Plane *FindPlane(const QString &name) const;
    Body *FindBody(const QString &name) const;
    // The plane of that name, else the wing.
    bool FindControlLayout(const QString &ufoName, ControlLayout &layout) const override;

    Foil *GetFoil(const QString &name) const;
    // GetFoil as a lookup for the wings, valid while the project lives.
    FoilLookup FoilFinder() const;
    Polar *GetPolar(const QString &foilName, const QString &polarName) const;
    // The point of the foil and polar at this angle (within 0.001 degrees), or this Reynolds
    // number (within 0.1) for a fixed-angle polar.
    OpPoint *GetOpp(const Foil *foil, const Polar *polar, double value) const;
    // The first colour of palette that no object of the kind uses; a random one when all are.
    QColor GetUnusedColor(int kind, const QList<QColor> &palette) const;

    // Deletes every object.
    void Clear();
    int ObjectCount() const
    {
        return int(m_foils.size() + m_polars.size() + m_opps.size() + m_wings.size() + m_bodies.size()
                   + m_planes.size() + m_wpolars.size() + m_wopps.size() + m_popps.size());
    }

    // Files. Write gives false when the stream failed.
    // storeWOpps governs the wing and plane operating points.
    bool WriteProject(QDataStream &ar, const ProjectFile::Header &header, bool storeOpps, SplineFoil *spline,
                      int archiveFormat, bool storeWOpps = true) const;
    // Reads a project file into this one: header holds the current values on entry and takes
    // those the file has; what was read before a failure stays (the result says whether all of
    // it could be read). Foils enter through addFoil when given, else through AddFoil.
    bool ReadProject(QDataStream &ar, ProjectFile::Header &header, SplineFoil *spline, QString &error,
                     const std::function<Foil *(Foil *)> &addFoil = {});
    // A polar file likewise. Foils enter through addFoil (null when refused); lastFoil is the
    // last stored one.
    bool ReadPolarFile(QDataStream &ar, QString &error, const std::function<Foil *(Foil *)> &addFoil,
                       Foil **lastFoil);

signals:
    void Changed(const ProjectChange &change);

private:
    // Test fixtures build list states no operation makes (two polars of one name, a list out of
    // order) to show what the readers, the writers and the rules make of them.
    friend struct ProjectFixture;

    QList<Foil *> m_foils;
    QList<Polar *> m_polars;
    QList<OpPoint *> m_opps;
    QList<Wing *> m_wings;
    QList<Body *> m_bodies;
    QList<Plane *> m_planes;
    QList<WPolar *> m_wpolars;
    QList<WOpp *> m_wopps;
    QList<PlaneOpp *> m_popps;
    std::unique_ptr<SplineFoil> m_splineFoil;

    void notify(ProjectChange::Kind kind, ProjectChange::Action action, const void *object = nullptr)
    {
        emit Changed({kind, action, object});
    }

    // The list and change kind of each object type, for the templates above.
    const QList<Foil *> &listOf(const Foil *) const { return m_foils; }
    const QList<Polar *> &listOf(const Polar *) const { return m_polars; }
    const QList<OpPoint *> &listOf(const OpPoint *) const { return m_opps; }
    const QList<Wing *> &listOf(const Wing *) const { return m_wings; }
    const QList<Body *> &listOf(const Body *) const { return m_bodies; }
    const QList<Plane *> &listOf(const Plane *) const { return m_planes; }
    const QList<WPolar *> &listOf(const WPolar *) const { return m_wpolars; }
    const QList<WOpp *> &listOf(const WOpp *) const { return m_wopps; }
    const QList<PlaneOpp *> &listOf(const PlaneOpp *) const { return m_popps; }
    static ProjectChange::Kind kindOf(const Foil *) { return ProjectChange::Foils; }
    static ProjectChange::Kind kindOf(const Polar *) { return ProjectChange::Polars; }
    static ProjectChange::Kind kindOf(const OpPoint *) { return ProjectChange::OpPoints; }
    static ProjectChange::Kind kindOf(const Wing *) { return ProjectChange::Wings; }
    static ProjectChange::Kind kindOf(const Body *) { return ProjectChange::Bodies; }
    static ProjectChange::Kind kindOf(const Plane *) { return ProjectChange::Planes; }
    static ProjectChange::Kind kindOf(const WPolar *) { return ProjectChange::WPolars; }
    static ProjectChange::Kind kindOf(const WOpp *) { return ProjectChange::WOpps; }
    static ProjectChange::Kind kindOf(const PlaneOpp *) { return ProjectChange::POpps; }
    void notifyEdited(const Foil *foil);
    void notifyEdited(const Polar *polar);
    void notifyEdited(const OpPoint *opp);
    void notifyEdited(const Wing *wing);
    void notifyEdited(const Body *body);
    void notifyEdited(const Plane *plane);
    void notifyEdited(const WPolar *polar);
    void notifyEdited(const WOpp *opp);
    void notifyEdited(const PlaneOpp *popp);
    void notifyEdited(const SplineFoil *spline);
    template <class T> void notifyEditedIn(const QList<T *> &list, const T *object, ProjectChange::Kind kind)
    {
        if (list.contains(const_cast<T *>(object))) notify(kind, ProjectChange::Edited, object);
    }
    bool settleName(QString &name, const std::function<bool(const QString &)> &taken);
    void mergePlaneSide(ProjectFile::PlaneSide &side);
    // The read lattice and panel points of the side whose strips restart their span position on
    // every surface (files written before the strips had their places along the whole span).
    void restoreStripSpanPositions(ProjectFile::PlaneSide &side);
    void merge(ProjectFile::Content &content, const std::function<Foil *(Foil *)> &addFoil, Foil **lastFoil);
};

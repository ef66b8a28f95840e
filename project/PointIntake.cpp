/*
 * Moves finished points into their polar and the project's list. Take names the point after the
 * polar, adds its row, then gives the point to the project when points are stored; Store is the
 * list step for plane points and can be called alone.
 */
#include "project/PointIntake.h"

#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "project/Project.h"

namespace {

template <class Change> void addRow(Project *project, WPolar &polar, const Change &change)
{
    if (project)
        project->Edit(&polar, change);
    else
        change(polar);
}

} // namespace

PointIntake::Stored<WOpp> PointIntake::Take(WPolar &polar, std::unique_ptr<WOpp> opp) const
{
    Stored<WOpp> stored;
    if (!opp) return stored;
    opp->PolarName = polar.polarName;
    const WOpp &row = *opp;
    // The row must be added while opp still owns the point: release() below hands it to the
    // project, which may delete it.
    addRow(project, polar, [&row](WPolar &p) { p.AddWOpp(row); });
    if (!storePoints || !project) return stored;
    if (replacing == Replacing::TakesStyle)
        stored.point = project->StoreWOpp(opp.release(), &stored.replaced);
    else
        stored.point = project->InsertWOpp(opp.release());
    return stored;
}

PointIntake::Stored<PlaneOpp> PointIntake::Take(WPolar &polar, std::unique_ptr<PlaneOpp> popp) const
{
    // A null point adds no row and gives an empty Stored.
    if (!popp) return {};
    popp->PolarName = polar.polarName;
    for (int k = 0; k < 4; ++k)
        if (popp->HasWing[k]) popp->WingOpp[k].PolarName = polar.polarName;
    const PlaneOpp &row = *popp;
    addRow(project, polar, [&row](WPolar &p) { p.AddPlaneOpp(row); });
    // Returning here destroys the point with popp; its row stays in the polar.
    if (!storePoints) return {};
    return Store(std::move(popp));
}

PointIntake::Stored<PlaneOpp> PointIntake::Store(std::unique_ptr<PlaneOpp> popp) const
{
    Stored<PlaneOpp> stored;
    if (!popp || !project) return stored;
    if (replacing == Replacing::TakesStyle)
        stored.point = project->StorePOpp(popp.release(), &stored.replaced);
    else
        stored.point = project->AddPOpp(popp.release());
    // The wings' points are drawn in their plane point's look, which it may have taken over.
    for (WOpp &w : stored.point->WingOpp) {
        w.Color = stored.point->Color;
        w.Style = stored.point->Style;
        w.Width = stored.point->Width;
    }
    return stored;
}

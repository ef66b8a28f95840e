#pragma once
// The project's lists as a fixture fills them: states no store operation makes (names taken
// twice, lists out of order, points without their polars) for the readers, writers and rules to
// meet. Nothing is reported and no rule applies.

#include "project/Project.h"

struct ProjectFixture
{
    static QList<Foil *> &foils(Project &p) { return p.m_foils; }
    static QList<Polar *> &polars(Project &p) { return p.m_polars; }
    static QList<OpPoint *> &opps(Project &p) { return p.m_opps; }
    static QList<Wing *> &wings(Project &p) { return p.m_wings; }
    static QList<Body *> &bodies(Project &p) { return p.m_bodies; }
    static QList<Plane *> &planes(Project &p) { return p.m_planes; }
    static QList<WPolar *> &wpolars(Project &p) { return p.m_wpolars; }
    static QList<WOpp *> &wopps(Project &p) { return p.m_wopps; }
    static QList<PlaneOpp *> &popps(Project &p) { return p.m_popps; }
};

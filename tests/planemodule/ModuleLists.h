#pragma once
// The lists a plane module test fills as they stand (order, names and keys as the test gives
// them) and the project that owns what they hold, which the test gives the module.

#include "project/ProjectFixture.h"

struct ModuleLists
{
    Project m_project;
    QList<Wing *> &m_wings = ProjectFixture::wings(m_project);
    QList<Plane *> &m_planes = ProjectFixture::planes(m_project);
    QList<Body *> &m_bodies = ProjectFixture::bodies(m_project);
    QList<WPolar *> &m_polars = ProjectFixture::wpolars(m_project);
    QList<WOpp *> &m_wopps = ProjectFixture::wopps(m_project);
    QList<PlaneOpp *> &m_popps = ProjectFixture::popps(m_project);

    // Every object deleted, the lists left empty (the module's current objects cleared first).
    void deleteObjects()
    {
        qDeleteAll(m_wings);
        qDeleteAll(m_planes);
        qDeleteAll(m_bodies);
        qDeleteAll(m_polars);
        qDeleteAll(m_wopps);
        qDeleteAll(m_popps);
        m_wings.clear();
        m_planes.clear();
        m_bodies.clear();
        m_polars.clear();
        m_wopps.clear();
        m_popps.clear();
    }
};

#pragma once
// How the points of a 3-D run enter the project: which are kept, the row each adds to its polar,
// and the place each takes in the project's list, where it replaces the point of its key. The
// window's runs and the driver's saved runs hand their filled points here; making and filling a
// point (its colour, the engine's results) stays with them.

#include <memory>

class PlaneOpp;
class Project;
class WOpp;
class WPolar;

class PointIntake
{
public:
    // What a point of the key of one already in the list does to it.
    enum class Replacing {
        // A computed point: the computed tolerance of its key, and it takes the old point's look.
        TakesStyle,
        // As the project reader places points: the reader's tolerance, the point keeps its own look.
        KeepsOwn,
    };

    // Without a project the polar still takes the rows and the points go.
    Project *project = nullptr;
    bool keepOutOfEnvelope = false;
    bool storePoints = true;
    Replacing replacing = Replacing::TakesStyle;

    // A point outside the flight envelope is dropped, before it is made, unless such points are kept.
    bool Keeps(bool outOfEnvelope) const { return !outOfEnvelope || keepOutOfEnvelope; }

    // Where a point went: the one now in the list (null when it was deleted) and the one it
    // replaced there (deleted: its address only, to forget it as a current object).
    template <class P> struct Stored
    {
        P *point = nullptr;
        const P *replaced = nullptr;
    };

    // A computed point of the polar, named by it: its row enters the polar through the project,
    // which reports the edit, and the point the list when points are stored.
    Stored<WOpp> Take(WPolar &polar, std::unique_ptr<WOpp> opp) const;
    Stored<PlaneOpp> Take(WPolar &polar, std::unique_ptr<PlaneOpp> popp) const;
    // A plane point that already has its row (one read from a file): into the list whatever
    // storePoints says.
    Stored<PlaneOpp> Store(std::unique_ptr<PlaneOpp> popp) const;
};

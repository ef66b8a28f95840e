// Named foils that the wing tests hand to the wings as the program's foil list.
#pragma once

#include "foil/Foil.h"
#include "plane/Wing.h"

#include <algorithm>
#include <map>
#include <QString>

#include <memory>

class TestFoils
{
public:
    // The foils by name, valid while this lives.
    FoilLookup lookup() const
    {
        return [this](const QString &name) -> const Foil * {
            auto it = foils.find(name);
            return it == foils.end() ? nullptr : it->second.get();
        };
    }

    // The built-in symmetric foil under a name, with an optional trailing-edge flap.
    Foil *Add(const QString &name, bool flap = false, double hinge = 75.0, double angle = 0.0)
    {
        auto foil = std::make_unique<Foil>();
        foil->SetBuiltInSymmetricFoil();
        foil->name = name;
        foil->teFlap = flap;
        foil->teXHinge = hinge;
        foil->teFlapAngle = angle;
        Foil *raw = foil.get();
        foils[name] = std::move(foil);
        return raw;
    }

private:
    std::map<QString, std::unique_ptr<Foil>> foils;
};

// Makes the wing's sections give it `flaps` flapped surfaces from the foils of those two names:
// (flaps + 1) / 2 segments 0.1 m long, every left section on the flapped foil, and on the right
// the first flaps / 2 segments. A single fin counts its left side only.
inline void GiveFlaps(Wing &wing, int flaps, const QString &flapped, const QString &plain)
{
    while (wing.SectionCount() > 0) wing.RemoveSection(wing.SectionCount() - 1);
    const int segments = std::max(1, (flaps + 1) / 2);
    const int right = flaps - segments; // flapped segments on the right, from the root
    for (int i = 0; i <= segments; ++i) {
        const QString left = flaps > 0 ? flapped : plain;
        wing.AppendSectionValues(0.2, 0.0, 0.1 * i, 0.0, 0.0, 2, 2, 0, 0, i <= right && right > 0 ? flapped : plain,
                                 left);
    }
    wing.ComputeGeometry();
}


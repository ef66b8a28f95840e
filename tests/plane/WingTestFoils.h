// Named foils that the wing tests hand to the wings as the program's foil list.
#pragma once

#include "foil/Foil.h"
#include "plane/Wing.h"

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

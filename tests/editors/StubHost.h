#pragma once
// A main window stand-in for the editors' tests: no window and no project, and a record of
// whether anything marked the project modified.

#include "widgets/ModuleHost.h"

class StubHost : public ModuleHost
{
public:
    QWidget *Window() override { return nullptr; }
    Project *GetProject() override { return nullptr; }
    QGraph *RefGraph() override { return nullptr; }
    void SetSaveState(bool saved) override { unsaved = unsaved || !saved; }
    void UpdateView() override {}
    void UpdateFoilCombo() override {}
    void UpdatePolarCombo() override {}
    void UpdateOppCombo() override {}
    Polar *AddPolar(Polar *polar) override { return polar; }
    Foil *DeleteFoil(Foil *, bool) override { return nullptr; }
    QColor GetUnusedColor(int) override { return {}; }
    Foil *StoreNewFoil(Foil *foil) override { return foil; }
    void AddFoil(Foil *) override {}
    void RenameFoil(Foil *) override {}
    bool unsaved = false;
};

#pragma once
// A main window stand-in for the editors' tests: no window, a project only when a test gives
// one, and a record of whether anything marked the project modified (the window marks it on
// every change the project reports).

#include "project/Project.h"
#include "widgets/ModuleHost.h"

class StubHost : public ModuleHost
{
public:
    QWidget *Window() override { return nullptr; }
    Project *GetProject() override { return project; }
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
    void Follow(Project *p)
    {
        project = p;
        QObject::connect(p, &Project::Changed, p, [this] { SetSaveState(false); });
    }
    Project *project = nullptr;
    bool unsaved = false;
};

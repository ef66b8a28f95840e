#pragma once
// A main window reduced to what the foil design module asks of it: a project whose foils it
// stores under the name a test chose, and a save state that follows the project's changes.

#include "foil/Foil.h"
#include "project/Project.h"
#include "widgets/ModuleHost.h"

#include <QWidget>

class DesignHost : public ModuleHost
{
public:
    Project project;
    QWidget window;
    bool saved = true;
    QString nextName = "Stored";  // the name the name dialog would be answered with
    bool cancelName = false;
    int storeRequests = 0;

    DesignHost()
    {
        colorList = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
        // As the window: every change the project reports leaves it unsaved.
        QObject::connect(&project, &Project::Changed, &window, [this] { saved = false; });
    }

    QWidget *Window() override { return &window; }
    Project *GetProject() override { return &project; }
    QGraph *RefGraph() override { return nullptr; }
    void SetSaveState(bool s) override { saved = s; }
    void UpdateView() override {}
    void UpdateFoilCombo() override {}
    void UpdatePolarCombo() override {}
    void UpdateOppCombo() override {}
    Polar *AddPolar(Polar *polar) override { return project.AddPolar(polar); }
    Foil *DeleteFoil(Foil *foil, bool) override { return project.DeleteFoil(foil); }
    QColor GetUnusedColor(int kind) override { return project.GetUnusedColor(kind, colorList); }
    Foil *StoreNewFoil(Foil *foil) override
    {
        ++storeRequests;
        if (cancelName) {
            delete foil;
            return nullptr;
        }
        if (foil->name.isEmpty() || project.GetFoil(foil->name)) foil->name = nextName;
        project.AddFoil(foil);
        saved = false;
        curFoil = foil;
        return foil;
    }
    void AddFoil(Foil *foil) override { project.AddFoil(foil); }
    void RenameFoil(Foil *) override {}
};

#pragma once
// What the modules (foil analysis, foil design, inverse design, wing and plane) ask of the main
// window: the project, the current foil, the save state, the selection boxes, display
// preferences and units, the reference graph style, the dialogs' parent and place, and the
// status bar. Each module owns its actions, menus and tool-bar buttons and hands them to the
// window. Modules hold a pointer to this interface, given at construction, never to the window
// itself, so that the window depends on the modules and not the reverse.

#include "core/OutputSettings.h"
#include "project/Selection.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>


class Foil;
class Plane;
class Polar;
class Project;
class Wing;
class QGraph;
class QWidget;
class QString;

class ModuleHost : public OutputSettings, public SelectionSource
{
public:
    virtual ~ModuleHost() = default;

    // The window itself, the parent of the modules' dialogs.
    virtual QWidget *Window() = 0;
    virtual Project *GetProject() = 0;
    // The style the display settings give every graph.
    virtual QGraph *RefGraph() = 0;

    virtual void SetSaveState(bool saved) = 0;
    virtual void UpdateView() = 0;
    virtual void UpdateFoilCombo() = 0;
    virtual void UpdatePolarCombo() = 0;
    virtual void UpdateOppCombo() = 0;
    // The wing and plane boxes, and a plane's deletion with its results (resultsOnly keeps the
    // plane and empties its polars). Nothing without a window.
    virtual void UpdateUFOCombo() {}
    virtual void UpdateWPolarCombo() {}
    virtual void UpdateWOppCombo() {}
    virtual void DeletePlane(Plane *, bool = false) {}
    // The window follows the project's changes. Inside a batch it only notes which boxes a change
    // touched and refreshes them once, when the outermost batch ends: a command opens one around
    // its store operations so that the boxes are filled after it has set its current objects anew.
    virtual void BeginBoxBatch() {}
    virtual void EndBoxBatch() {}
    class BoxBatch
    {
    public:
        explicit BoxBatch(ModuleHost *host) : m_host(host) { if (m_host) m_host->BeginBoxBatch(); }
        ~BoxBatch() { End(); }
        // Ends the batch before the scope does: the boxes follow here.
        void End()
        {
            if (m_host) m_host->EndBoxBatch();
            m_host = nullptr;
        }
        BoxBatch(const BoxBatch &) = delete;
        BoxBatch &operator=(const BoxBatch &) = delete;

    private:
        ModuleHost *m_host;
    };
    // Shows the central page (2-D or 3-D view) the current module and view need.
    virtual void SelectCentralPage() {}
    // The project's name as the status bar shows it ("*" while unsaved); empty without a window.
    virtual QString ProjectName() const;

    // The window's forms of the store operations: they keep the current objects and the
    // selection boxes in step (and DeleteFoil asks first when ask is set).
    virtual Polar *AddPolar(Polar *polar) = 0;
    virtual Foil *DeleteFoil(Foil *foil, bool ask = true) = 0;
    virtual QColor GetUnusedColor(int kind) = 0;
    // Foils made by the modules' commands: StoreNewFoil asks for a free name (or leave to
    // overwrite) and makes the foil current, null when the user cancels (the foil is freed);
    // AddFoil replaces a foil of the same name without asking; RenameFoil asks the new name.
    // Without a window (tests' stand-in hosts) there is no project: a foil given is freed.
    virtual Foil *StoreNewFoil(Foil *foil);
    virtual void AddFoil(Foil *foil);
    virtual void RenameFoil(Foil *) {}
    virtual Foil *GetFoil(const QString &name) const;
    // The current objects the window and every module share; the boxes follow its changes.
    Selection &selection() const override { return m_selection; }
    // The current foil, shared by the three foil modules. SetCurFoil only records it;
    // SetCurrentFoil makes it current in the modules as well (the window selects it in each).
    Foil *CurFoil() const { return m_selection.foil(); }
    void SetCurFoil(Foil *foil) { curFoil = foil; }
    virtual void SetCurrentFoil(Foil *foil) { SetCurFoil(foil); }
    // Opens the log file with the desktop's viewer, where there is one.
    virtual void OnLogFile() {}
    // Whether a forward wheel turn zooms out rather than in.
    virtual bool ReverseZoom() const { return false; }
    // Whether the 3-D skins are drawn with their colours' alpha ("Enable 3D transparency").
    virtual bool Transparency() const { return true; }
    // A lone wing's deletion (as DeletePlane) and a status-bar message.
    virtual void DeleteWing(Wing *, bool = false) {}
    virtual void ShowStatusMessage(const QString &) {}
    // Gives the keyboard back to the window (after a run's window has closed).
    virtual void FocusWindow();
    // The window's side panels that the wing and plane module shows and hides: the 3-D scales
    // and the stability controls. None without a window.
    enum class Panel { Scales3d, Stability };
    virtual bool PanelShown(Panel) const { return false; }
    virtual void ShowPanel(Panel, bool) {}
    // What the window's polar and point boxes list, for the commands that take the entry the
    // user sees: the entry at index (-1, the current one) as its text and the key it stands
    // for. False when there is no such entry, and always without a window.
    enum class ListBox { Polars, OpPoints, WOpps };
    virtual bool ListedEntry(ListBox, int /*index*/, QString & /*text*/, double & /*key*/) const { return false; }

    QList<QColor> colorList;
    QFont textFont;
    QColor textColor;
    QColor backgroundColor;
    QPoint dlgPos;
    // Where the file dialogs start; the imports and exports move it to the folder they used.
    QString lastDirectory;

    // The display units, version label and export format are the OutputSettings base's: the
    // window hands this one set to the data classes' text outputs and to the dialogs.

protected:
    mutable Selection m_selection;
    Current<Foil> curFoil{*this};
};

// The host's project; none without a host or with a stand-in that has none.
inline Project *ProjectOf(ModuleHost *host)
{
    return host ? host->GetProject() : nullptr;
}
// The foils of the host's project; an empty list without one.
const QList<Foil *> &ProjectFoils(ModuleHost *host);

// A module's current objects: its host's, or the module's own while it has no host (tests,
// benchmarks). It follows the module's host pointer, which a test may set after construction.
class SelectionLink : public SelectionSource
{
public:
    explicit SelectionLink(ModuleHost *const &host) : m_host(host) {}
    Selection &selection() const override { return m_host ? m_host->selection() : m_own; }
    Selection *operator->() const { return &selection(); }

private:
    ModuleHost *const &m_host;
    mutable Selection m_own;
};

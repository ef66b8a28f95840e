#pragma once
// What every module gives the window: its own actions, menus and tool-bar buttons, built once
// from the window's commands that the modules' menus show too. The window shows the active
// module's menus and knows no module's actions.

#include <QList>

class QMenu;
class QPoint;
class QToolBar;
struct WindowActions;

class ModuleUi
{
public:
    virtual ~ModuleUi() = default;
    // Builds them once; window holds the window's commands that the module's menus show too.
    virtual void SetupActions(const WindowActions &window) = 0;
    // The menus the window shows in its menu bar while the module is active, in order.
    virtual QList<QMenu *> menus() const = 0;
    // The module's part of its tool bar, after the window's project commands.
    virtual void FillToolBar(QToolBar *bar, const WindowActions &window) const = 0;
    // Opens the module's context menu of the 2-D view, for the point pos of the view, at
    // globalPos; keyboard when the menu key asked for it rather than the mouse.
    virtual void ShowViewMenu(const QPoint &pos, const QPoint &globalPos, bool keyboard) = 0;
};

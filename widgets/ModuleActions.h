#pragma once
// What a module needs to build its own actions, menus and tool bar: the window's commands that
// appear in the modules' menus and tool bars beside the module's own, and the one way every
// action of the program is made.

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QLatin1String>
#include <QMenu>
#include <QString>
#include <QToolButton>

#include <initializer_list>

class QWidget;

// The window's commands, handed to each module when it builds its menus and tool bar. The foil
// commands at the end are the foil analysis module's, shown in the foil design menus too.
struct WindowActions
{
    QWidget *menuParent = nullptr; // owner of the modules' menus: the window, whose style they take
    QAction *saveViewToImageFile = nullptr;
    QAction *resetCurGraphScales = nullptr, *exportCurGraph = nullptr;
    QAction *polarProps = nullptr, *woppProps = nullptr;
    QAction *viewLogFile = nullptr;
    QAction *duplicateFoil = nullptr, *manageFoils = nullptr;
};

namespace ModuleActions {

// One action: icon, text (label + untranslated key hint), shortcut, tip, check state.
inline QAction *make(QObject *owner, const QString &text, const char *icon = nullptr,
                     const QKeySequence &key = QKeySequence(), const QString &tip = QString(),
                     bool checkable = false)
{
    QAction *action = new QAction(text, owner);
    if (icon) action->setIcon(QIcon(QStringLiteral(":/images/") + QLatin1String(icon)));
    if (!key.isEmpty()) action->setShortcut(key);
    if (!tip.isEmpty()) action->setStatusTip(tip);
    if (checkable) action->setCheckable(true);
    return action;
}

template <class Receiver, class Slot>
QAction *make(Receiver *receiver, Slot slot, const QString &text, const QString &tip = QString(),
              const char *icon = nullptr, const QKeySequence &key = QKeySequence(), bool checkable = false)
{
    QAction *action = make(receiver, text, icon, key, tip, checkable);
    QObject::connect(action, &QAction::triggered, receiver, slot);
    return action;
}

// A checkable tool button that carries an action.
inline QToolButton *toolButton(QAction *action)
{
    QToolButton *button = new QToolButton;
    button->setDefaultAction(action);
    button->setCheckable(true);
    return button;
}

// Fills a menu in order; a null entry is a separator.
inline void fill(QMenu *menu, std::initializer_list<QAction *> actions)
{
    for (QAction *action : actions) {
        if (action) menu->addAction(action);
        else menu->addSeparator();
    }
}

} // namespace ModuleActions

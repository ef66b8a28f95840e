#pragma once
// Small helpers of the application tests: a private settings folder, dumps of menus and tool
// bars, and a watcher that closes the next popup menu or modal box and records it.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <memory>

// One menu as text: entries joined by "|", "-" for a separator, ">" + title for a submenu.
// Hidden entries (the unused recent-file slots and their separator) are left out.
inline QString dumpMenu(const QMenu *menu)
{
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (!action->isVisible()) continue;
        if (action->isSeparator()) entries << "-";
        else if (action->menu()) entries << ">" + action->menu()->title();
        else entries << action->text();
    }
    return entries.join('|');
}

// One tool bar as text: actions by text, "-" for separators, "[default action]" for a tool
// button, "(text)" for a radio button, "<combo>" for a combo box.
inline QString dumpToolBar(const QToolBar *bar)
{
    QStringList entries;
    for (QAction *action : bar->actions()) {
        if (action->isSeparator()) {
            entries << "-";
        } else if (qobject_cast<QWidgetAction *>(action)) {
            QWidget *widget = bar->widgetForAction(action);
            if (auto button = qobject_cast<QToolButton *>(widget))
                entries << "[" + (button->defaultAction() ? button->defaultAction()->text() : QString()) + "]";
            else if (auto radio = qobject_cast<QRadioButton *>(widget)) entries << "(" + radio->text() + ")";
            else if (qobject_cast<QComboBox *>(widget)) entries << "<combo>";
            else entries << "?";
        } else {
            entries << action->text();
        }
    }
    return entries.join('|');
}

// The submenu of 'menu' with the given title, or null.
inline QMenu *subMenu(const QMenu *menu, const QString &title)
{
    for (const QAction *action : menu->actions())
        if (action->menu() && action->menu()->title() == title) return action->menu();
    return nullptr;
}

// Records and closes the next popup menu or modal widget that appears, within timeoutMs.
class PopupCatcher
{
public:
    explicit PopupCatcher(int timeoutMs = 3000)
    {
        m_timer = new QTimer;
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect(m_timer, &QTimer::timeout, [this, clock, timeoutMs]() {
            QWidget *popup = QApplication::activePopupWidget();
            if (!popup) popup = QApplication::activeModalWidget();
            if (popup) {
                caught = popup;
                geometry = popup->geometry();
                if (auto box = qobject_cast<QMessageBox *>(popup)) text = box->text();
                popup->close();
            }
            if (popup || clock->elapsed() > timeoutMs) m_timer->stop();
        });
        m_timer->start(10);
    }
    ~PopupCatcher() { delete m_timer; }

    QPointer<QWidget> caught;
    QRect geometry;
    QString text;

private:
    QTimer *m_timer;
};

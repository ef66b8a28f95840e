#pragma once
// Acts on the next modal dialog of a type once it is shown, from a timer of the event loop
// that the dialog's exec runs.

#include <QApplication>
#include <QTimer>

#include <functional>

template <class T>
void onModal(const std::function<void(T *)> &action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action]() {
        if (auto *dlg = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dlg);
        }
    });
    timer->start();
}

#pragma once
// Answers modal dialogs and message boxes from inside their own event loops, so that tests can
// run code that calls exec() without a person at the screen.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Calls action with the first modal widget that is not 'below' once it is the active modal
// widget. Gives up after timeoutMs so that a test fails instead of hanging; for the same reason,
// when the action fails a check and returns early, the modals it left open are closed.
inline void onNextModal(std::function<void(QWidget *)> action, QWidget *below = nullptr,
                        int timeoutMs = 5000)
{
    auto timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QPointer<QWidget> guard(below);
    const bool hadBelow = below != nullptr;
    QObject::connect(timer, &QTimer::timeout, [=]() {
        QWidget *modal = QApplication::activeModalWidget();
        const bool isNew = modal && (!hadBelow || modal != guard.data());
        if (isNew || clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (!isNew)
                return;
            action(modal);
            if (!QTest::currentTestFailed())
                return;
            for (int i = 0; i < 8; ++i) {
                QWidget *open = QApplication::activeModalWidget();
                if (!open || (hadBelow && open == guard.data()))
                    break;
                if (auto *dlg = qobject_cast<QDialog *>(open))
                    dlg->reject();
                else
                    open->close();
            }
        }
    });
    timer->start(5);
}

// Answers the next message box with the given button and records its title and text.
struct MessageBoxAnswer
{
    QString title;
    QString text;
    bool seen = false;
};

inline std::shared_ptr<MessageBoxAnswer> answerNextMessageBox(QMessageBox::StandardButton button,
                                                              QWidget *below = nullptr)
{
    auto answer = std::make_shared<MessageBoxAnswer>();
    onNextModal(
        [answer, button](QWidget *w) {
            auto box = qobject_cast<QMessageBox *>(w);
            if (!box)
                return;
            answer->seen = true;
            answer->title = box->windowTitle();
            answer->text = box->text();
            if (QAbstractButton *b = box->button(button))
                b->click();
            else
                box->reject();
        },
        below);
    return answer;
}

// Runs dlg.exec(); once the dialog is the active modal widget, calls body (which clicks, types or
// calls slots). When body leaves the dialog open, *leftOpen is set and the dialog is rejected.
inline int execWith(QDialog &dlg, std::function<void()> body, bool *leftOpen = nullptr)
{
    if (leftOpen)
        *leftOpen = false;
    QPointer<QDialog> guard(&dlg);
    onNextModal([=](QWidget *) {
        body();
        if (guard && guard->isVisible()) {
            if (leftOpen)
                *leftOpen = true;
            guard->reject();
        }
    });
    return dlg.exec();
}

// The push button of a dialog with the given text.
inline QPushButton *buttonNamed(QWidget *dlg, const QString &text)
{
    for (QPushButton *b : dlg->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

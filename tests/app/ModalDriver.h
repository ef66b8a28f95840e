#pragma once
// Answers the modal windows of the real main window as a user would, one step per window in
// the order they open, and records each window's title and text. A window no step expects is
// closed and recorded as "unexpected:" + title, so a test sees every question it did not plan.

#include "widgets/RenameDlg.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

class ModalDriver
{
public:
    // Handles the open modal window; what it returns is recorded after its title.
    using Step = std::function<QString(QWidget *)>;

    explicit ModalDriver(QList<Step> steps = {}) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }

    QStringList seen;
    int unanswered() const { return int(m_steps.size()); }

    // Presses the push button of that text (ampersands ignored), or the box's standard button.
    static Step press(const QString &button)
    {
        return [button](QWidget *w) -> QString {
            QString text;
            if (auto *box = qobject_cast<QMessageBox *>(w)) text = box->text();
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->text().remove(QLatin1Char('&')) == button && b->isVisible()) {
                    // Later, from the event loop: a click that opens a window of its own must not
                    // run inside this step, or the driver could not answer that window.
                    QTimer::singleShot(0, b, &QAbstractButton::click);
                    return text;
                }
            w->close();
            return text + "|no button " + button;
        };
    }
    // Types the name into the rename dialog and presses "OK", "Overwrite" or "Cancel".
    static Step rename(const QString &name, const QString &button)
    {
        return [name, button](QWidget *w) -> QString {
            QString message;
            for (const QLabel *label : w->findChildren<QLabel *>())
                if (label->text().startsWith(QLatin1String("Enter"))) message = label->text();
            if (auto *edit = w->findChild<QLineEdit *>()) edit->setText(name);
            press(button)(w);
            return message;
        };
    }
    // Chooses that file in a file dialog; an empty path cancels it.
    static Step file(const QString &path)
    {
        return [path](QWidget *w) -> QString {
            auto *dlg = qobject_cast<QFileDialog *>(w);
            if (!dlg) {
                w->close();
                return QStringLiteral("not a file dialog");
            }
            if (path.isEmpty()) {
                dlg->reject();
            } else {
                dlg->selectFile(path);
                static_cast<QDialog *>(dlg)->accept();
            }
            return QString();
        };
    }
    // Runs check on the window (which may read or change its widgets), then presses button.
    static Step inspect(const std::function<void(QWidget *)> &check, const QString &button)
    {
        return [check, button](QWidget *w) -> QString {
            check(w);
            return press(button)(w);
        };
    }

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == m_last) {
            m_stable = 0;
            return;
        }
        // A window that goes straight on to open another (an editor closing into a question)
        // shows for a moment only: act on one that stayed on top for a few polls.
        // File dialogs are answered at once: their folder model, loading meanwhile, would put
        // the proposed name back over the chosen one.
        if (!qobject_cast<QFileDialog *>(w)) {
            if (w != m_candidate) {
                m_candidate = w;
                m_stable = 0;
                return;
            }
            if (++m_stable < 3) return;
        }
        m_stable = 0;
        if (m_steps.isEmpty()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            seen << "unexpected:" + w->windowTitle() + (box ? ":" + box->text() : QString());
            w->close();
            return;
        }
        // The same window stays the active modal one until its event loop returns.
        m_last = w;
        const Step step = m_steps.takeFirst();
        const QString title = w->windowTitle();
        seen << title + "|" + step(w);
        QTimer::singleShot(0, &m_timer, [this] { // dropped with the driver
            m_last = nullptr;
            m_candidate = nullptr;
        });
    }

    QList<Step> m_steps;
    QTimer m_timer;
    QWidget *m_last = nullptr;
    QWidget *m_candidate = nullptr;
    int m_stable = 0;
};

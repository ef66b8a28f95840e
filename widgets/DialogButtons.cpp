/*
 * Gives small dialogs a common button row and common Return and Escape handling. The row has no
 * parent, so the caller must add it to a layout.
 */
#include "widgets/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace DialogButtons {

QHBoxLayout *okCancelRow(QPushButton *ok, QPushButton *cancel)
{
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addStretch(1);
    return row;
}

bool handleKey(QDialog *dialog, QKeyEvent *event, QWidget *ok, const std::function<void()> &onOk,
               QWidget *cancel, ReturnOnCancel onCancel, const std::function<void()> &beforeFocusOk)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        dialog->reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // ok is used unchecked and must not be null, whereas cancel may be.
        if (ok->hasFocus()) {
            onOk();
        } else if (cancel && cancel->hasFocus() && onCancel != ReturnOnCancel::FocusOk) {
            // With Nothing the key is still consumed: it returns true without acting.
            if (onCancel == ReturnOnCancel::Ok)
                onOk();
        } else {
            // Runs before the focus moves, while the edited field still has it.
            if (beforeFocusOk)
                beforeFocusOk();
            ok->setFocus();
        }
        return true;
    default:
        return false;
    }
}

} // namespace DialogButtons

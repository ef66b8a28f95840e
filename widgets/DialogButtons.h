#pragma once

#include <functional>

class QDialog;
class QHBoxLayout;
class QKeyEvent;
class QPushButton;
class QWidget;

// The OK / Cancel row and the Return / Escape keys that the small dialogs share.
namespace DialogButtons {

// Lays OK and Cancel out centred with equal gaps. Neither becomes an auto-default button:
// Return is left to the dialog's own key handling.
QHBoxLayout *okCancelRow(QPushButton *ok, QPushButton *cancel);

// What Return or Enter does while the Cancel button has the focus.
enum class ReturnOnCancel {
    FocusOk, // like any other widget: the focus moves to OK
    Nothing,
    Ok       // as if on OK
};

// Escape rejects the dialog. Return or Enter on the OK button runs onOk; anywhere else it
// runs beforeFocusOk (when given) and moves the focus to OK, so a Return typed into a field
// never closes the dialog. Returns false for any other key, which the caller handles.
bool handleKey(QDialog *dialog, QKeyEvent *event, QWidget *ok, const std::function<void()> &onOk,
               QWidget *cancel = nullptr, ReturnOnCancel onCancel = ReturnOnCancel::FocusOk,
               const std::function<void()> &beforeFocusOk = {});

} // namespace DialogButtons

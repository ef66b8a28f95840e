#pragma once
// Where the numerical code sends the warnings that the program shows as modal message boxes.
// The numerical libraries never depend on widgets: the GUI installs a handler that opens a
// message box in the GUI thread, the tests install a recorder, command-line tools print to stderr.
// A warning raised off the GUI thread is never shown; it is passed to the handler with
// guiThread = false so the handler can log it instead.

#include <QString>
#include <functional>

namespace WarningSink {

using Handler = std::function<void(const QString &title, const QString &text, bool guiThread)>;

// Installs a handler and returns the previous one. An empty handler drops warnings.
Handler setHandler(Handler handler);

// Raises a warning: title is usually "Warning", both already translated.
void warn(const QString &title, const QString &text);

// A handler that writes "title: text" to stderr.
void printToStderr(const QString &title, const QString &text, bool guiThread);

} // namespace WarningSink

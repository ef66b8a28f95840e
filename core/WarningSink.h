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

// For command-line tools, whose every failure is told in one line: keeps the warnings raised
// while it lives, each made one line, instead of printing them as they come.
class Collector
{
public:
    Collector();  // installs itself as the handler
    ~Collector(); // puts the previous handler back
    Collector(const Collector &) = delete;
    Collector &operator=(const Collector &) = delete;

    void add(const QString &text);
    // The tool's last word: with a status other than 0 exactly one line "program: why" on stderr,
    // the warnings that were raised joined to it; with 0 each warning on a line of its own.
    // Returns status.
    int finish(const char *program, int status, const QString &why);

private:
    struct State;
    State *state;
    Handler previous;
};

} // namespace WarningSink

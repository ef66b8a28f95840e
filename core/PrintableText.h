#pragma once
// Text from a file (an object's name, a foil's name) quoted in a message: a damaged file may hold
// control characters that would move a terminal's cursor, change its colours or, as a NUL, cut a
// C string short. Messages quote such text through Printable, which spells every control
// character out.

#include <QString>

// The text with each control character (C0, DEL and C1) written as \n, \t, \r, \e or \xHH; other
// characters stay as they are, so that text already made printable comes back unchanged.
QString Printable(const QString &text);

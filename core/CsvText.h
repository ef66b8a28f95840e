#pragma once
// Fields of the program's CSV exports: every field as a spreadsheet reads it back, numbers
// without padding and names quoted where they hold a separator, a quote or a line break.

#include <QString>
#include <QStringList>

namespace CsvText {

// The text as one field: quoted, with its quotes doubled, when it needs it.
QString Field(const QString &text);
// A field as Field wrote it, back to its text; a field without quotes is returned as it is.
QString Unquote(const QString &field);
// The fields joined into one line, with its line break.
QString Row(const QStringList &fields);
// A number in fixed notation with the given decimals, without leading blanks.
QString Number(double value, int decimals);

} // namespace CsvText

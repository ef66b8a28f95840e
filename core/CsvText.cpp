/*
 * Turns text and numbers into CSV cells and lines, quoting a cell only where a bare one could be
 * misread, and undoes that quoting.
 */
#include "core/CsvText.h"

namespace CsvText {

QString Field(const QString &text)
{
    // Blanks at either end also call for quotes, since a reader may strip them from a bare cell.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')
        && text.trimmed() == text)
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, which must stay single.
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString Unquote(const QString &field)
{
    if (field.size() < 2 || !field.startsWith(u'"') || !field.endsWith(u'"'))
        return field;
    QString text = field.mid(1, field.size() - 2);
    text.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return text;
}

QString Row(const QStringList &fields)
{
    QStringList cells;
    cells.reserve(fields.size());
    for (const QString &f : fields)
        cells << Field(f);
    return cells.join(u',') + u'\n';
}

QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

} // namespace CsvText

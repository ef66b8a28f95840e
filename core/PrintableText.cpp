/*
 * Walks the text one UTF-16 unit at a time; the short escapes are tested before the hexadecimal
 * fallback, so a tab gives \t but 0x07 gives \x07.
 */
#include "core/PrintableText.h"

QString Printable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\n') out += QStringLiteral("\\n");
        else if (u == '\t') out += QStringLiteral("\\t");
        else if (u == '\r') out += QStringLiteral("\\r");
        else if (u == 0x1b) out += QStringLiteral("\\e");
        else if (u < 0x20 || (u >= 0x7f && u < 0xa0)) out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        else out += c;
    }
    return out;
}

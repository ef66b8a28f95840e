/*
 * Turns the text of exported polars into Polar and WPolar objects. The readers draw lines from a
 * LineSource and real numbers from scanOne, check them against the bounds a polar takes, and
 * insert them row by row. A header that cannot be used can make a reader return false with error
 * set, while a malformed row ends the reading with a warning and keeps the rows before it. The
 * result objects own what was read until takePolars or takePolar hands it over; StoreWPolar does
 * that for a wing polar once its plane or wing is found in the project.
 */
#include "project/PolarImport.h"
#include "core/CsvText.h"

#include "core/Streams.h"
#include "foil/Polar.h"
#include "foil/PolarConditions.h"
#include "plane/WPolar.h"
#include "project/Project.h"

#include <QBuffer>
#include <QTextStream>

#include <charconv>
#include <cmath>
#include <memory>

namespace PolarImport {

namespace {

bool isBlank(QChar c)
{
    // The C locale's isspace set.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// One decimal number starting at pos (no blanks skipped): its end, or -1 when there is none.
qsizetype scanOne(QStringView s, qsizetype pos, double &value)
{
    const qsizetype n = s.size();
    qsizetype p = pos;
    if (p < n && (s[p] == u'+' || s[p] == u'-'))
        ++p;
    qsizetype digits = 0;
    while (p < n && isDigit(s[p])) {
        ++p;
        ++digits;
    }
    if (p < n && s[p] == u'.') {
        ++p;
        while (p < n && isDigit(s[p])) {
            ++p;
            ++digits;
        }
    }
    // At least one digit is needed on either side of the point: "5." and ".5" are numbers, "-" and
    // "." are not.
    if (digits == 0)
        return -1;
    if (p < n && (s[p] == u'e' || s[p] == u'E')) {
        // q looks ahead so that an exponent without digits is not consumed: "2e+3" is taken whole,
        // but "2e" ends after the 2 and leaves the "e" for the caller to find as text.
        qsizetype q = p + 1;
        if (q < n && (s[q] == u'+' || s[q] == u'-'))
            ++q;
        if (q < n && isDigit(s[q])) {
            while (q < n && isDigit(s[q]))
                ++q;
            p = q;
        }
    }

    // The span is plain ASCII by construction; from_chars knows no locale and no leading '+'.
    QByteArray ascii = s.mid(pos, p - pos).toLatin1();
    const char *first = ascii.constData();
    const char *last = first + ascii.size();
    if (*first == '+')
        ++first;
    double v = 0.0;
    const auto result = std::from_chars(first, last, v, std::chars_format::general);
    // A number too large for a double, such as 1e999, counts as no number. value is written after
    // this check, so a failed scan leaves the caller's variable as it was.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(v))
        return -1;
    value = v;
    return p;
}

// Reads the lines of a text file through ReadLine, which leaves the stream's very last line
// undelivered: an empty line is appended so that a file whose last line has none loses nothing.
class LineSource
{
public:
    explicit LineSource(const QByteArray &data)
        : m_bytes(data)
    {
        if (!m_bytes.endsWith('\n'))
            m_bytes.append('\n');
        m_bytes.append('\n');
        m_buffer.setBuffer(&m_bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_in.setDevice(&m_buffer);
    }
    // The next line that is not empty once comments are cut; false (line empty) at the end.
    bool next(QString &line)
    {
        line.clear();
        if (ReadLine(m_in, m_count, line))
            return true;
        line.clear();
        return false;
    }
    int count() const { return m_count; }

private:
    // The order of these members matters: m_buffer reads m_bytes through a pointer and m_in reads
    // m_buffer. Members are destroyed in reverse order, so the stream goes first and the bytes
    // last.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QTextStream m_in;
    // Handed to ReadLine with each call and quoted by the readers as the line number in their
    // messages.
    int m_count = 0;
};

// A fixed-position piece of the line, cut at the line's end: position 8, length 6 of a
// 12-character line gives 4 characters, and a position past the end gives an empty view. The view
// points into line, so it must be used before next() refills that string.
QStringView field(const QString &line, qsizetype pos, qsizetype length)
{
    if (pos >= line.size())
        return {};
    return QStringView(line).mid(pos, std::min(length, line.size() - pos));
}

// The whole trimmed text must be an integer, so the field " 1" gives 1. On failure value is set to
// 0, not left alone as in ParseReal.
bool parseInt(QStringView text, int &value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok, 10);
    return ok;
}

// The number after label when the line carries the label, else the number of the fixed field.
bool labelledOrField(const QString &line, const QString &label, qsizetype pos, qsizetype length, double &value)
{
    // A label that is present decides the outcome: when no usable number follows it the result is
    // false, without a second try at the fixed field. In "Re = 0.200 e 6" the scan ends at the
    // blank after 0.200, so the value is 0.2 and the rest is ignored.
    const qsizetype at = line.indexOf(label);
    if (at >= 0) {
        // The number must stand alone: "0x1p3" is not 0.
        const QStringView rest = QStringView(line).mid(at + label.size());
        qsizetype pos = 0;
        while (pos < rest.size() && isBlank(rest[pos]))
            ++pos;
        double v = 0.0;
        const qsizetype end = scanOne(rest, pos, v);
        if (end < 0 || (end < rest.size() && !isBlank(rest[end])))
            return false;
        value = v;
        return true;
    }
    return ParseReal(field(line, pos, length), value);
}

// The column titles Polar::Export writes, in either order of the polar types; names are taken
// as they stand (other programs' titles, "CM" or "Top_Xtr", are not these).
enum Column { Alpha, Re, CL, CD, CDp, Cm, TopXtr, BotXtr, Cpmin, Chinge, XCp, ColumnCount };

// Matches the title words to Column values in file order. "alpha CL CD CDp Cm Top Xtr Bot Xtr
// Cpmin Chinge XCp" has 12 words but gives 10 columns, since "Top Xtr" and "Bot Xtr" are joined
// again after the split. One unknown or repeated title refuses the line, and columns may then
// still hold the titles before it, so the return value has to be looked at first.
bool exportColumns(const QString &titleLine, QList<int> &columns)
{
    static const char *const names[ColumnCount] = {"alpha", "Re",  "CL",    "CD",     "CDp", "Cm",
                                                   "Top Xtr", "Bot Xtr", "Cpmin", "Chinge", "XCp"};
    columns.clear();
    QStringList words = titleLine.simplified().split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString word = words[i];
        if ((word == u"Top" || word == u"Bot") && i + 1 < words.size() && words[i + 1] == u"Xtr")
            word += QStringLiteral(" Xtr"), ++i;
        int found = -1;
        for (int c = 0; c < ColumnCount; ++c)
            if (word == QLatin1String(names[c]))
                found = c;
        if (found < 0 || columns.contains(found))
            return false;
        columns.append(found);
    }
    return columns.size() >= 3 && columns.first() == Alpha && columns.contains(CL) && columns.contains(CD);
}

QString stopped(const char *text, int line) { return QString::fromLatin1(text).arg(line); }

// The numbers a data row starts with (the first max of them kept) and whether anything but
// blanks follows the last one.
int scanRow(QStringView text, double *values, int max, bool &trailing)
{
    // count runs on past max so that the scan reaches the end of the row and trailing is right for
    // long rows too; the cap is applied on return. No blank is required between numbers: "1.5-0.2"
    // gives 1.5 and -0.2. "1.0 0.5 abc" gives 2 with trailing set, and an empty text gives 0
    // without it.
    int count = 0;
    qsizetype pos = 0;
    for (;;) {
        qsizetype start = pos;
        while (start < text.size() && isBlank(text[start]))
            ++start;
        double v = 0.0;
        const qsizetype end = scanOne(text, start, v);
        if (end < 0) {
            pos = start;
            break;
        }
        if (count < max)
            values[count] = v;
        ++count;
        pos = end;
    }
    trailing = pos < text.size();
    return std::min(count, max);
}

bool within(double v, double bound) { return std::fabs(v) <= bound; }

const char *const beyondBounds = "a value beyond what a polar takes (angles within 180 degrees either way, "
                                 "coefficients within 1000, Reynolds numbers above 0 and up to 1e10)";

// Why a row of count numbers (wanted of them, or at least 9 where wanted is 7) cannot be taken,
// before its values are looked at; empty when it can.
QString rowShape(int count, bool trailing, int wanted, bool sevenOrNine)
{
    if (count == 0)
        return QStringLiteral("it is not a row of numbers");
    if (trailing)
        return QStringLiteral("text among the numbers of a row");
    // With sevenOrNine, 8 numbers are refused while 10 pass. Otherwise more numbers than wanted
    // pass, and the callers ignore the surplus.
    if (sevenOrNine ? (count != 7 && count < 9) : count < wanted)
        return QStringLiteral("%1 numbers where a row has %2").arg(count).arg(sevenOrNine ? QStringLiteral("7 or 9")
                                                                                           : QString::number(wanted));
    return QString();
}

// Ends the rows of a polar at line, keeping the kept rows before it (-1: a block's start), and
// says why.
void stopRows(Result &out, int line, const QString &why, qsizetype kept)
{
    // This fills warning and leaves error empty, so a reader can still return true with the rows
    // it kept.
    out.warningLine = line;
    const QString before = kept < 0 ? QStringLiteral("the polars before it were imported")
                                    : QStringLiteral("the %1 row(s) before it were imported").arg(kept);
    out.warning = QStringLiteral("Line %1: %2. Reading stopped there; %3.").arg(line).arg(why, before);
}

// Refuses a file at line when its polar already holds all the points a polar record can.
bool tooManyPoints(Result &out, int line)
{
    // The result is always false, so that a reader can return this call directly.
    out.errorLine = line;
    out.error = QString::fromLatin1("Line %1: a polar holds at most %2 points. The polar(s) will not be stored")
                    .arg(line)
                    .arg(Polar::MaxRecordPoints);
    return false;
}

} // namespace

Result::~Result() { qDeleteAll(polars); }

void Result::clear()
{
    foilName.clear();
    // Polars that nobody took are deleted here, so one Result can serve several reads.
    qDeleteAll(polars);
    polars.clear();
    error.clear();
    errorLine = 0;
    warning.clear();
    warningLine = 0;
}

QList<Polar *> Result::takePolars()
{
    // The swap leaves polars empty: the caller owns the objects from here on, and the destructor
    // finds nothing to delete.
    QList<Polar *> taken;
    taken.swap(polars);
    return taken;
}

// Unlike scanRow this stops once max numbers are found and does not tell what follows them.
// Entries of values past the returned count are not written.
int ScanNumbers(QStringView text, double *values, int max)
{
    int count = 0;
    qsizetype pos = 0;
    while (count < max) {
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        double v = 0.0;
        const qsizetype end = scanOne(text, pos, v);
        if (end < 0)
            break;
        values[count++] = v;
        pos = end;
    }
    return count;
}

bool ParseReal(QStringView text, double &value)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    double v = 0.0;
    // One comparison covers both failures: scanOne gives -1 for no number, and an end before the
    // text's end when something follows it, as in "1.5 abc".
    if (scanOne(t, 0, v) != t.size())
        return false;
    value = v;
    return true;
}

// The Reynolds number appears in millions with two decimals: 250000 at Mach 0.1 gives
// "_Re0.25_M0.10" after the type. Type, Reynolds and Mach must therefore be set before this is
// called.
QString ImportedNameStem(const Polar &polar)
{
    return QStringLiteral("T%1_Re%2_M%3")
        .arg(polar.polarType)
        .arg(polar.reynolds / 1000000.0, 0, 'f', 2)
        .arg(polar.mach, 0, 'f', 2);
}

// Reads one polar whose header lines come in a fixed order: title, foil name, types, transitions,
// conditions, column titles, rule. The polar stays in a unique_ptr until the end, so a return with
// false frees it and leaves out.polars empty.
bool ReadXFoilPolar(const QByteArray &data, Result &out)
{
    out.clear();

    LineSource in(data);
    QString line;
    auto fail = [&](const char *text) {
        out.errorLine = in.count();
        out.error = stopped(text, in.count());
        return false;
    };

    // The results of next() are not tested in the header. At the end of the data line is empty,
    // and the type, length or number checks below then refuse the file. A foil name line of 22
    // characters or fewer just gives an empty name.
    in.next(line); // title
    in.next(line);
    out.foilName = line.mid(22).trimmed();

    auto polar = std::make_unique<Polar>();
    polar->foilName = out.foilName;

    in.next(line);
    int reType = 0, maType = 0;
    // Two fields of two characters each: " 1 1" gives 1 and 1. Pairs other than 2/2 and 3/1 fall
    // to FixedSpeed below.
    if (!parseInt(field(line, 0, 2), reType) || !parseInt(field(line, 2, 2), maType))
        return fail("Error reading line %1: Unrecognized Mach and Reynolds type.\nThe polar(s) will not be stored");
    polar->reType = reType;
    polar->machType = maType;
    if (reType == 2 && maType == 2)
        polar->polarType = Polar::FixedLift;
    else if (reType == 3 && maType == 1)
        polar->polarType = Polar::FixedReCl;
    else
        polar->polarType = Polar::FixedSpeed;

    in.next(line);
    // The bottom transition field covers positions 28 to 33, so the line needs at least 34
    // characters.
    if (line.size() <= 33)
        return fail("Error reading line %1. The polar(s) will not be stored");
    if (!ParseReal(field(line, 9, 6), polar->xtrForcedTop))
        return fail("Error reading Top Transition value at line %1. The polar(s) will not be stored");
    if (!ParseReal(field(line, 28, 6), polar->xtrForcedBottom))
        return fail("Error reading Bottom Transition value at line %1. The polar(s) will not be stored");
    auto beyond = [&](const char *what, double value, double low, double high) {
        out.errorLine = in.count();
        out.error = QStringLiteral("Line %1: the %2 %3 is beyond what a polar takes (%4 to %5). The polar(s) will "
                                   "not be stored")
                        .arg(in.count())
                        .arg(QLatin1String(what))
                        .arg(value)
                        .arg(low)
                        .arg(high);
        return false;
    };
    if (!within(polar->xtrForcedTop, MaxCoefficient))
        return beyond("top transition", polar->xtrForcedTop, -MaxCoefficient, MaxCoefficient);
    if (!within(polar->xtrForcedBottom, MaxCoefficient))
        return beyond("bottom transition", polar->xtrForcedBottom, -MaxCoefficient, MaxCoefficient);

    in.next(line);
    // 50 characters cover the fixed Mach and Reynolds fields, which end at position 33. An Ncrit
    // without its label starts at 52; on a line that ends before it field() gives nothing and the
    // read fails.
    if (line.size() <= 49)
        return fail("Error reading line %1. The polar(s) will not be stored");
    // The labels are read where present: a number wider than its field (NCrit 12 in
    // "Ncrit =  12.000") would lose its first digit to the fixed position.
    double re = 0.0;
    if (!labelledOrField(line, QStringLiteral("Mach ="), 8, 6, polar->mach))
        return fail("Error reading Mach Number at line %1. The polar(s) will not be stored");
    if (!labelledOrField(line, QStringLiteral("Re ="), 24, 10, re))
        return fail("Error reading Reynolds Number at line %1. The polar(s) will not be stored");
    if (!labelledOrField(line, QStringLiteral("Ncrit ="), 52, 8, polar->nCrit))
        return fail("Error reading NCrit at line %1. The polar(s) will not be stored");
    // The header gives millions: 0.2 becomes 200000. Zero is accepted here, while the Re column of
    // a row must be above 0.
    polar->reynolds = re * 1000000.0;
    if (!(polar->mach >= 0.0 && polar->mach <= MaxMach))
        return beyond("Mach number", polar->mach, 0.0, MaxMach);
    if (!(polar->reynolds >= 0.0 && polar->reynolds <= PolarConditions::MaxReynolds))
        return beyond("Reynolds number", polar->reynolds, 0.0, PolarConditions::MaxReynolds);
    if (!(polar->nCrit >= 0.0 && polar->nCrit <= MaxNCrit))
        return beyond("NCrit", polar->nCrit, 0.0, MaxNCrit);

    in.next(line); // column titles
    QList<int> columns;
    // Recognised titles tell which number goes where. Without them rows are taken by position,
    // with 7 numbers or at least 9.
    const bool named = exportColumns(line, columns);
    in.next(line); // rule line
    // A Reynolds number per row marks a polar at one angle, whatever type the numbers in the
    // header gave.
    if (named && columns.contains(Re)) {
        polar->polarType = Polar::FixedAngle;
    }
    const bool hasTransitions = columns.contains(TopXtr) && columns.contains(BotXtr);

    bool firstRow = true;
    while (in.next(line)) {
        // A polar record holds no more points; inserting each row is linear in the points held.
        if (polar->alpha.size() >= Polar::MaxRecordPoints)
            return tooManyPoints(out, in.count());
        double v[12] = {};
        bool trailing = false;
        const int count = scanRow(line, v, 12, trailing);
        // With the 10 titles of a full export want is 10, and a row of 8 numbers is accepted as
        // one without its two transitions.
        const int want = named ? int(columns.size()) : 7;
        // A row written without its transition values is whole too.
        const bool short2 = named && hasTransitions && count == want - 2 && !trailing;
        const QString shape = short2 ? QString() : rowShape(count, trailing, want, !named);
        if (!shape.isEmpty()) {
            stopRows(out, in.count(), shape, polar->alpha.size());
            break;
        }
        double c[ColumnCount] = {};
        if (named) {
            // These stand where the titles or the row have no transitions; other columns without a
            // title stay 0.
            c[TopXtr] = c[BotXtr] = NoTransition;
            if (!short2) {
                for (int k = 0; k < want; ++k)
                    c[columns[k]] = v[k];
            } else {
                // Here k counts the numbers of the row and col the titles, so that leaving out the
                // transition columns does not shift the values after them.
                int k = 0;
                for (int col : std::as_const(columns))
                    if (col != TopXtr && col != BotXtr)
                        c[col] = v[k++];
            }
        }
        bool inBounds = within(named ? c[Alpha] : v[0], MaxAngle);
        if (named) {
            for (int col = 0; col < ColumnCount; ++col)
                if (col != Alpha && col != Re)
                    inBounds = inBounds && within(c[col], MaxCoefficient);
            if (polar->polarType == Polar::FixedAngle)
                inBounds = inBounds && c[Re] > 0.0 && c[Re] <= PolarConditions::MaxReynolds;
        } else {
            // Numbers after the ninth are neither checked nor stored.
            for (int k = 1; k < std::min(count, 9); ++k)
                inBounds = inBounds && within(v[k], MaxCoefficient);
        }
        if (!inBounds) {
            stopRows(out, in.count(), QLatin1String(beyondBounds), polar->alpha.size());
            break;
        }
        if (named) {
            // firstRow is cleared only by a row that passed the checks, so the polar's angle comes
            // from the first row stored.
            if (polar->polarType == Polar::FixedAngle && firstRow)
                polar->alphaSpec = c[Alpha];
            firstRow = false;
            const double pointRe = polar->polarType == Polar::FixedAngle ? c[Re] : polar->reynolds;
            polar->InsertResult(c[Alpha], c[CD], c[CDp], c[CL], c[Cm], c[TopXtr], c[BotXtr], c[Chinge], c[Cpmin],
                                pointRe, c[XCp]);
        } else if (count == 7) {
            // The file has CL before CD and CDp, while InsertResult takes CD, CDp and then CL;
            // hence v[2], v[3], v[1].
            polar->InsertResult(v[0], v[2], v[3], v[1], v[4], v[5], v[6], 0.0, 0.0, polar->reynolds, 0.0);
        } else if (count >= 9) {
            polar->InsertResult(v[0], v[2], v[3], v[1], v[4], v[5], v[6], v[7], v[8], polar->reynolds, 0.0);
        } else {
            break;
        }
    }

    // The name is made last because the column titles may still have changed the polar's type. A
    // header without rows gives an empty polar and true.
    polar->polarName = ImportedNameStem(*polar) + QStringLiteral("_N%1").arg(polar->nCrit, 0, 'f', 1)
                       + QStringLiteral("_Imported");
    out.polars.append(polar.release());
    return true;
}

// Reads a foil name, one line that is dropped, then blocks of a Reynolds line, two title lines and
// rows, with one polar per block. A Reynolds line that holds no number ends the reading without a
// warning; one out of range gives a warning.
bool ReadJavaFoilPolar(const QByteArray &data, Result &out)
{
    out.clear();

    LineSource in(data);
    QString line;
    in.next(line);
    out.foilName = line.trimmed();
    in.next(line);

    bool carried = false; // line already holds the next block's Reynolds line
    for (;;) {
        if (!carried && !in.next(line))
            break;
        carried = false;
        double re = 0.0;
        // The number is expected after four characters: "Re = 100000" leaves " 100000". It is used
        // as it stands, not in millions as in ReadXFoilPolar.
        if (!ParseReal(QStringView(line).mid(std::min<qsizetype>(4, line.size())), re))
            break;
        if (!(re > 0.0 && re <= PolarConditions::MaxReynolds)) {
            stopRows(out, in.count(),
                     QStringLiteral("the Reynolds number %1 is not above 0 and up to %2").arg(re).arg(PolarConditions::MaxReynolds), -1);
            break;
        }

        auto *polar = new Polar;
        polar->foilName = out.foilName;
        polar->reynolds = re;
        polar->polarName = ImportedNameStem(*polar) + QStringLiteral("_JavaFoil");
        // Appended before its rows are read, so that out owns the polar at each early exit and a
        // block that is cut short keeps its rows.
        out.polars.append(polar);

        if (!in.next(line) || !in.next(line))
            break;
        bool more = false;
        while ((more = in.next(line))) {
            if (polar->alpha.size() >= Polar::MaxRecordPoints)
                return tooManyPoints(out, in.count());
            QString row = line;
            // Blanks separate the values here, so a comma can only be a decimal one: "0,512"
            // becomes 0.512.
            row.replace(u',', u'.');
            double v[6] = {};
            bool trailing = false;
            const int count = scanRow(row, v, 6, trailing);
            // A line without numbers ends the block; one that starts as a row must be one.
            if (count == 0)
                break;
            QString why = rowShape(count, trailing, 6, false);
            // All six are checked even in a short row: v starts as zeros, which pass, and the
            // complaint about the row's shape takes precedence.
            bool inBounds = within(v[0], MaxAngle);
            for (int k = 1; k < 6; ++k)
                inBounds = inBounds && within(v[k], MaxCoefficient);
            if (why.isEmpty() && !inBounds)
                why = QLatin1String(beyondBounds);
            if (!why.isEmpty()) {
                stopRows(out, in.count(), why, polar->alpha.size());
                // A bad row ends the whole reading, not just its block, since the start of the
                // next block is no longer certain.
                return true;
            }
            polar->InsertResult(v[0], v[2], 0.0, v[1], v[3], v[4], v[5], 0.0, 0.0, re, 0.0);
        }
        if (!more)
            break;
        // Blank lines never arrive here, so the line that ended the rows may be the next block's
        // Reynolds line; a separator line is dropped.
        double next = 0.0;
        // When "Re = 200000" ended the rows, carried makes the loop parse this same line again
        // instead of reading past it. next is just a probe; the value is read anew into re.
        carried = !line.isEmpty() && line.at(0).isLetter()
                  && ParseReal(QStringView(line).mid(std::min<qsizetype>(4, line.size())), next);
    }
    return true;
}

} // namespace PolarImport

namespace PolarImport {

namespace {

// The text after a label: after ":," in the CSV layout, else after the label's 19 characters
// (the whole line when it is shorter).
QString afterLabel(const QString &line)
{
    const qsizetype comma = line.indexOf(QLatin1String(":,"));
    if (comma >= 0)
        return CsvText::Unquote(line.mid(comma + 2).trimmed());
    return line.size() > 19 ? line.mid(19) : line;
}

// Numbers of a row, blanks or commas between them; stops at the first text that is not one.
int rowNumbers(const QString &line, double *values, int max)
{
    QString s = line;
    // A comma separates values here, unlike in ReadJavaFoilPolar: "0,5" gives the two numbers 0
    // and 5.
    s.replace(u',', u' ');
    return ScanNumbers(s, values, max);
}

} // namespace

WPolarResult::~WPolarResult() { delete polar; }

WPolar *WPolarResult::takePolar()
{
    WPolar *p = polar;
    polar = nullptr;
    return p;
}

// The polar leaves result only after its plane or wing is found. On failure result still owns it,
// and ufoName can be corrected for another call. A result without a polar gives null and leaves
// error unchanged.
WPolar *StoreWPolar(Project *project, WPolarResult &result, const QColor *color)
{
    if (!result.polar) return nullptr;
    if (!project || (!project->FindPlane(result.ufoName) && !project->FindWing(result.ufoName))) {
        result.error = QObject::tr("No UFO with the name ") + result.ufoName
                     + QObject::tr("\ncould be found. The polar(s) will not be stored");
        return nullptr;
    }
    WPolar *polar = result.takePolar();
    polar->ufoName = result.ufoName;
    if (color) polar->color = *color;
    return project->InsertWPolar(polar);
}

// Reads one wing or plane polar: a line that is skipped, the name of the wing or plane, the
// polar's name, a few header lines, then rows of 12 numbers. Without rows the result is still
// true, with an empty polar.
bool ReadWPolarText(const QByteArray &data, double speedFactor, WPolarResult &out)
{
    delete out.polar;
    out.polar = nullptr;
    out.ufoName.clear();
    out.error.clear();
    out.warning.clear();
    out.stopLine = 0;

    LineSource src(data);
    QString line;
    if (!src.next(line) || !src.next(line)) {
        out.error = QObject::tr("The file holds no wing or plane name");
        return false;
    }
    out.ufoName = afterLabel(line).trimmed();
    if (out.ufoName.isEmpty()) {
        out.error = QObject::tr("Line %1: no wing or plane name").arg(src.count());
        return false;
    }
    if (!src.next(line)) {
        out.error = QObject::tr("The file holds no polar name");
        return false;
    }
    auto polar = std::make_unique<WPolar>();
    polar->ufoName = out.ufoName;
    polar->polarName = afterLabel(line);
    // In the CSV layout the blanks around the name are dropped; in the plain layout the name is
    // kept as it stands after the label.
    if (line.contains(QLatin1String(":,")))
        polar->polarName = polar->polarName.trimmed();

    bool haveSpeed = false, fixedAngle = false;
    double values[12];
    struct Row
    {
        double v[12];
    };
    // Rows are collected first because the polar's type, angle and speed may depend on comparing
    // them, and these are set before the first AddPoint.
    QList<Row> rows;
    bool more = src.next(line);
    // Header lines before the first row: the speed or angle line and the two column titles.
    int headerLines = 0;
    while (more) {
        const int n = rowNumbers(line, values, 12);
        if (n == 12)
            break;
        // 1 to 11 numbers make a broken row, not a title. more is cleared so that the row loop
        // below is skipped and the warning stays.
        if (n > 0) {
            out.warning = QObject::tr("Line %1: a row of %2 numbers where 12 were expected; the rows from there on were not read")
                              .arg(src.count())
                              .arg(n);
            out.stopLine = src.count();
            more = false;
            break;
        }
        if (line.startsWith(QLatin1String("Freestream speed"))) {
            double q = 0.0;
            // "Freestream speed : " is 19 characters long, which is what afterLabel cuts in the
            // plain layout. The speed is divided by the factor of its unit: 36 with a factor of
            // 3.6 gives 10. A factor of 0 or less leaves haveSpeed false, so the first row's speed
            // is used.
            if (ScanNumbers(afterLabel(line).trimmed(), &q, 1) == 1 && speedFactor > 0.0) {
                polar->QInf = q / speedFactor;
                haveSpeed = true;
            }
        } else if (line.startsWith(QLatin1String("Alpha =")) || line.startsWith(QLatin1String("Alpha :,"))) {
            double a = 0.0;
            // "Alpha =" has 7 characters but "Alpha :," has 8, so in the CSV layout a comma is
            // left in front: ",2.5" becomes " 2.5" and is read as 2.5.
            QString value = QStringView(line).mid(7).trimmed().toString();
            value.replace(u',', u' ');
            if (ScanNumbers(value.trimmed(), &a, 1) == 1) {
                fixedAngle = true;
                polar->alpha = a;
            }
        }
        // Up to four lines without numbers may precede the rows; the fifth ends the reading
        // without a warning.
        if (++headerLines > 4) {
            more = false;
            break;
        }
        more = src.next(line);
    }
    // line still holds the first row, at which the header loop stopped, so it is parsed again
    // before more is read. A line without numbers ends the rows quietly, a shorter row with a
    // warning.
    while (more) {
        const int n = rowNumbers(line, values, 12);
        if (n < 12) {
            if (n > 0) {
                out.warning = QObject::tr("Line %1: a row of %2 numbers where 12 were expected; the rows from there on were not read")
                                  .arg(src.count())
                                  .arg(n);
                out.stopLine = src.count();
            }
            break;
        }
        // Tested before the append, so the warning appears only when a further full row follows
        // the last one allowed.
        if (rows.size() >= MaxWPolarPoints) {
            out.warning = QObject::tr("Line %1: the max number of polar points has been reached; the rows from there on were not read")
                              .arg(src.count());
            out.stopLine = src.count();
            break;
        }
        Row r;
        std::copy(values, values + 12, r.v);
        rows.append(r);
        more = src.next(line);
    }

    // One angle at several speeds: the export of a fixed-angle polar, whatever its header says.
    if (rows.size() > 1) {
        // Each row is compared with the first: angles within 0.001 count as equal, speeds more
        // than 1e-9 apart as different. Two rows at 2 degrees with speeds 10 and 15 make a
        // fixed-angle polar with alpha 2, which replaces an angle from the header.
        bool oneAngle = true, speedsDiffer = false;
        for (const Row &r : rows) {
            oneAngle = oneAngle && std::fabs(r.v[0] - rows.first().v[0]) < 0.001;
            speedsDiffer = speedsDiffer || std::fabs(r.v[10] - rows.first().v[10]) > 1e-9;
        }
        if (oneAngle && speedsDiffer) {
            fixedAngle = true;
            polar->alpha = rows.first().v[0];
        }
    }
    if (fixedAngle)
        polar->polarType = AnalysisKinds::TypeOf(AnalysisKinds::Swept::Speed, false, true);
    if (!haveSpeed && !rows.isEmpty())
        polar->QInf = rows.first().v[10];
    for (const Row &r : rows) {
        const double *v = r.v;
        // The fifth number, v[4], is not passed on, and two zeros stand between v[6] and v[7].
        // Counting the row's positions straight through would shift the later values.
        polar->AddPoint(v[0], v[1], v[2], v[3], v[5], v[6], 0.0, 0.0, v[7], v[8], v[9], v[10], v[11]);
    }
    out.polar = polar.release();
    return true;
}

} // namespace PolarImport

/*
 * Turns the text of an AVL file into plain structs: one header and a list of surfaces, which own
 * their sections, which in turn own their controls. ParseAvlFile strips comments, consumes the
 * header lines from the front and hands the rest to ParseAvl, which walks keyword by keyword. Data
 * always attaches to the last surface or section appended, so the order of lines carries the
 * nesting. Failure is reported by returning false, and whatever was filled in before that stays in
 * the output arguments.
 */
#pragma once
// A reader of AVL input files written from the published description of the format: comments
// start at '#' or '!', keywords are known by their first four letters, the header is the
// title, Mach, iYsym iZsym Zsym, Sref Cref Bref, Xref Yref Zref and an optional CDp line.
// Only the tests read these files.

#include <QList>
#include <QString>
#include <QStringList>

struct AvlControl {
    QString name;
    double gain = 0, xHinge = 0, hinge[3] = {}, sgnDup = 0;
};

struct AvlSection {
    double xle = 0, yle = 0, zle = 0, chord = 0, ainc = 0;
    int nspan = 0;
    double sspace = 0;
    QString airfoilFile;
    QList<AvlControl> controls;
};

struct AvlSurface {
    QString name;
    int nchord = 0;
    double cspace = 0;
    // Stays -1 when the surface has no INDEX keyword.
    int index = -1;
    // Tells a duplicate about y = 0 apart from no YDUPLICATE at all, since yDuplicate is 0 in both
    // cases.
    bool hasYDuplicate = false;
    double yDuplicate = 0;
    double scale[3] = {}, translate[3] = {};
    double angle = 0;
    QList<AvlSection> sections;
};

// Lines with their comments removed: '#' and '!' start a comment, and the column of "|" notes
// that follows a keyword or a data line is not part of the data.
inline QStringList DataLines(const QString &text)
{
    QStringList lines;
    for (QString line : text.split('\n')) {
        // Cutting at the marks in turn leaves the text before the earliest one, whatever their
        // order. Titles and file names are cut the same way.
        for (QChar mark : {QChar('#'), QChar('!'), QChar('|')}) {
            const int at = line.indexOf(mark);
            if (at >= 0)
                line.truncate(at);
        }
        line = line.trimmed();
        // Blank and comment-only lines vanish here, so the parsers can take the next entry as the
        // next piece of data.
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// An empty line gives an empty list with ok true, so callers must check the count as well as ok. A
// bad token still adds an entry, which keeps positions aligned.
inline QList<double> Numbers(const QString &line, bool *ok)
{
    QList<double> values;
    *ok = true;
    for (const QString &token : line.split(' ', Qt::SkipEmptyParts)) {
        bool good = false;
        values << token.toDouble(&good);
        *ok = *ok && good;
    }
    return values;
}

// Reads the SURFACE blocks of an AVL file body; keywords are known by their first four letters.
inline bool ParseAvl(const QString &text, QList<AvlSurface> &surfaces, QString &error)
{
    const QStringList lines = DataLines(text);
    int i = 0;
    // Shares the cursor i with numbers below, so a keyword's data lines are consumed before the
    // main loop looks for another keyword.
    auto next = [&](QString &line) {
        if (i >= lines.size())
            return false;
        line = lines[i++];
        return true;
    };
    auto numbers = [&](int least, QList<double> &values) {
        QString line;
        bool ok = false;
        // The comma operator makes ok be read after Numbers has set it. Values beyond the required
        // count are accepted, which lets SECTION see its optional ones.
        if (!next(line) || (values = Numbers(line, &ok), !ok) || values.size() < least) {
            error = "bad data line " + line;
            return false;
        }
        return true;
    };
    QString line;
    while (next(line)) {
        const QString key = line.left(4).toUpper();
        QList<double> v;
        if (key == "SURF") {
            surfaces.append(AvlSurface());
            if (!next(surfaces.last().name) || !numbers(2, v))
                return false;
            surfaces.last().nchord = int(v[0]);
            surfaces.last().cspace = v[1];
            continue;
        }
        if (surfaces.isEmpty()) {
            error = "data before SURFACE: " + line;
            return false;
        }
        // Fetched afresh on each pass, because appending a surface may move the list's storage and
        // leave an older reference dangling.
        AvlSurface &s = surfaces.last();
        if (key == "INDE") {
            if (!numbers(1, v))
                return false;
            s.index = int(v[0]);
        } else if (key == "YDUP") {
            if (!numbers(1, v))
                return false;
            s.hasYDuplicate = true;
            s.yDuplicate = v[0];
        } else if (key == "SCAL" || key == "TRAN") {
            if (!numbers(3, v))
                return false;
            for (int k = 0; k < 3; ++k)
                (key == "SCAL" ? s.scale : s.translate)[k] = v[k];
        } else if (key == "ANGL") {
            if (!numbers(1, v))
                return false;
            s.angle = v[0];
        } else if (key == "SECT") {
            if (!numbers(5, v))
                return false;
            AvlSection section;
            section.xle = v[0];
            section.yle = v[1];
            section.zle = v[2];
            section.chord = v[3];
            section.ainc = v[4];
            // The two spanwise values are taken as a pair: a line with six numbers leaves both at
            // 0.
            if (v.size() >= 7) {
                section.nspan = int(v[5]);
                section.sspace = v[6];
            }
            s.sections.append(section);
        } else if (key == "AFIL" || key == "CONT") {
            if (s.sections.isEmpty()) {
                error = line + " before any SECTION";
                return false;
            }
            if (key == "AFIL") {
                if (!next(s.sections.last().airfoilFile))
                    return false;
                continue;
            }
            QString data;
            if (!next(data))
                return false;
            QStringList tokens = data.split(' ', Qt::SkipEmptyParts);
            // Exactly one name and six numbers, which keeps w[0] to w[5] in range below. For "flap
            // 1 0.7 0 1 0 -1" the gain is 1, xHinge 0.7, hinge {0, 1, 0} and sgnDup -1.
            if (tokens.size() != 7) {
                error = "bad control line " + data;
                return false;
            }
            AvlControl c;
            c.name = tokens.takeFirst();
            bool ok = false;
            const QList<double> w = Numbers(tokens.join(' '), &ok);
            if (!ok)
                return false;
            c.gain = w[0];
            c.xHinge = w[1];
            for (int k = 0; k < 3; ++k)
                c.hinge[k] = w[2 + k];
            c.sgnDup = w[5];
            s.sections.last().controls.append(c);
        } else {
            error = "unknown keyword " + line;
            return false;
        }
    }
    return true;
}


struct AvlHeader
{
    QString title;
    double mach = 0;
    int iYsym = 0, iZsym = 0;
    double zSym = 0;
    double sref = 0, cref = 0, bref = 0;
    double ref[3] = {};
    bool hasCDp = false;
    double cdp = 0;
};

// A whole file: the header, then the SURFACE blocks.
inline bool ParseAvlFile(const QString &text, AvlHeader &header, QList<AvlSurface> &surfaces, QString &error)
{
    QStringList lines = DataLines(text);
    // Removes the line only once it has parsed, so the error message can still quote it.
    auto take = [&](int count, QList<double> &v) {
        bool ok = false;
        if (lines.isEmpty() || (v = Numbers(lines.first(), &ok), !ok) || v.size() < count) {
            error = "bad header line " + (lines.isEmpty() ? QString() : lines.first());
            return false;
        }
        lines.removeFirst();
        return true;
    };
    if (lines.isEmpty()) {
        error = "no title";
        return false;
    }
    header.title = lines.takeFirst();
    QList<double> v;
    if (!take(1, v)) return false;
    header.mach = v[0];
    if (!take(3, v)) return false;
    header.iYsym = int(v[0]);
    header.iZsym = int(v[1]);
    header.zSym = v[2];
    if (!take(3, v)) return false;
    header.sref = v[0];
    header.cref = v[1];
    header.bref = v[2];
    if (!take(3, v)) return false;
    for (int k = 0; k < 3; ++k) header.ref[k] = v[k];
    bool ok = false;
    // A lone number here is the CDp. "SURFACE" fails to parse as a number, so it stays in lines
    // for ParseAvl.
    if (!lines.isEmpty() && (v = Numbers(lines.first(), &ok), ok) && v.size() == 1) {
        header.hasCDp = true;
        header.cdp = v[0];
        lines.removeFirst();
    }
    // The lines are already clean, so the second DataLines pass inside ParseAvl changes nothing.
    return ParseAvl(lines.join('\n'), surfaces, error);
}

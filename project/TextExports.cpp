/*
 * Writes foil analysis results into the caller's stream, as aligned text or as CSV. WritePolarOpps
 * picks the points that match the polar and writes one block for each, while WriteBLFile writes a
 * heading and hands the two sides of its table in turn to writeBLSide. Both take a layout number,
 * which LayoutForPath can derive from the file name, and treat a value other than Text as CSV. The
 * text layout pads its columns with fixed(), the CSV layout builds its rows with CsvText.
 */
#include "project/TextExports.h"

#include "core/CsvText.h"
#include "core/ExportTypes.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"

#include <QCoreApplication>
#include <QTextStream>

namespace TextExports {

namespace {

// The literals are looked up in the "QXDirect" translation context; a text with no translation
// there comes out unchanged.
QString tr(const char *text) { return QCoreApplication::translate("QXDirect", text); }

// Pads on the left but never cuts: fixed(0.01234, 5, 8) gives " 0.01234", while a number longer
// than width keeps its digits and pushes the later columns to the right.
QString fixed(double value, int decimals, int width) { return QString::number(value, 'f', decimals).rightJustified(width); }

void writeBLSide(QTextStream &out, const QList<BLRow> &rows, bool text)
{
    // The CSV titles are fixed, whereas the title line of the text layout goes through tr() and
    // may be translated.
    if (!text) {
        using CsvText::Number;
        out << CsvText::Row({"x", "Hk", "Ue/Vinf", "Cf", "Cd", "A/A0", "D*", "Theta", "CTq"});
        for (const BLRow &r : rows)
            out << CsvText::Row({QString::number(r.x, 'g', 6), Number(r.hk, 5), Number(r.ue, 5), Number(r.cf, 5),
                                 Number(r.cd, 5), Number(r.ampl, 5), Number(r.dstar, 5), Number(r.theta, 5),
                                 Number(r.ctq, 5)});
        return;
    }
    out << tr("    x         Hk     Ue/Vinf      Cf        Cd     A/A0       D*       Theta      CTq\n");
    const QString pattern = QStringLiteral("%1  %2  %3  %4 %5 %6  %7  %8  %9\n");
    for (const BLRow &r : rows) {
        // One arg() call takes the nine strings, so the markers are filled in a single pass.
        out << pattern.arg(QString::number(r.x, 'g', 6), fixed(r.hk, 5, 8), fixed(r.ue, 5, 8), fixed(r.cf, 5, 8),
                           fixed(r.cd, 5, 8), fixed(r.ampl, 5, 8), fixed(r.dstar, 5, 8), fixed(r.theta, 5, 8),
                           fixed(r.ctq, 5, 8));
    }
}

} // namespace

int LayoutForPath(const QString &path) { return TextLayoutOf(path) == 2 ? Csv : Text; }

QString SafeFileNamePart(const QString &name)
{
    QString part = name;
    for (QChar &c : part)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    // Runs after the separators are gone: "../x" is first ".. x" and then "_ x". Three dots become
    // "_.", and a single dot, as before an extension, stays.
    while (part.contains(QLatin1String("..")))
        part.replace(QLatin1String(".."), QLatin1String("_"));
    return part;
}

void WritePolarOpps(QTextStream &out, const QString &versionLabel, const QString &foilName, const Polar &polar,
                    const QList<OpPoint *> &opps, int layout)
{
    const bool text = layout == Text;
    out << versionLabel << "\n\n";
    out << foilName << "\n";
    for (const OpPoint *opp : opps) {
        // Both names must match, since polars of different foils can share a name. The heading
        // above uses the foilName argument, not the polar's.
        if (opp->foilName != polar.foilName || opp->polarName != polar.polarName)
            continue;
        if (!text) {
            // Clean fields for a CSV reader: numbers without padding.
            using CsvText::Number;
            out << CsvText::Row({"Reynolds", Number(opp->reynolds, 0), "Mach", Number(opp->mach, 2), "NCrit",
                                 Number(opp->nCrit, 1)});
            out << CsvText::Row({"Alpha", "Cd", "Cl", "Cm", "XTr1", "XTr2", "TEHMom", "Cpmn"});
            out << CsvText::Row({Number(opp->alpha, 3), Number(opp->cd, 3), Number(opp->cl, 3), Number(opp->cm, 3),
                                 Number(opp->xtr1, 3), Number(opp->xtr2, 3), Number(opp->teHingeMoment, 4),
                                 Number(opp->cpMin, 4)});
            out << CsvText::Row({"Cpi", "Cpv"});
            // The cap keeps the loop inside the Cp arrays when the point reports more nodes than
            // MaxNodes; a count of zero leaves the title row alone.
            const int n = std::min(opp->n, OpPoint::MaxNodes);
            // An empty second field keeps each row as wide as its title row.
            for (int i = 0; i < n; ++i)
                out << CsvText::Row({Number(opp->cpi[i], 4), opp->viscous ? Number(opp->cpv[i], 4) : QString()});
            out << "\n\n";
            continue;
        }
        out << QStringLiteral("Reynolds = %1   Mach = %2  NCrit = %3\n")
                   .arg(fixed(opp->reynolds, 0, 7), fixed(opp->mach, 2, 4), fixed(opp->nCrit, 1, 3));
        out << "  Alpha        Cd        Cl        Cm        XTr1      XTr2   TEHMom    Cpmn\n";
        out << QStringLiteral("%1   %2   %3   %4   %5   %6   %7  %8\n")
                   .arg(fixed(opp->alpha, 3, 7), fixed(opp->cd, 3, 9), fixed(opp->cl, 3, 7), fixed(opp->cm, 3, 7),
                        fixed(opp->xtr1, 3, 7), fixed(opp->xtr2, 3, 7), fixed(opp->teHingeMoment, 4, 7),
                        fixed(opp->cpMin, 4, 7));
        out << " Cpi          Cpv\n-----------------\n";
        const int n = std::min(opp->n, OpPoint::MaxNodes);
        for (int i = 0; i < n; ++i) {
            // An inviscid point has no viscous pressure to show, so its lines hold the Cpi value
            // only.
            if (opp->viscous)
                out << QStringLiteral("%1   %2\n").arg(fixed(opp->cpi[i], 4, 7), fixed(opp->cpv[i], 4, 7));
            else
                out << fixed(opp->cpi[i], 4, 7) << "\n";
        }
        out << "\n\n";
    }
}

void WriteBLFile(QTextStream &out, const QString &versionLabel, const BLTable &table, int layout)
{
    const bool text = layout == Text;
    out << versionLabel << "\n";
    out << table.foilName << "\n";
    if (text)
        out << QStringLiteral("Alpha = %1,  Re = %2,  Ma= %3,  ACrit=%4\n\n")
                   .arg(fixed(table.alphaDeg, 1, 5), fixed(table.reynolds, 0, 8), fixed(table.mach, 4, 6),
                        fixed(table.nCrit, 1, 4));
    else
        out << CsvText::Row({"Alpha", CsvText::Number(table.alphaDeg, 1), "Re", CsvText::Number(table.reynolds, 0),
                             "Ma", CsvText::Number(table.mach, 4), "ACrit", CsvText::Number(table.nCrit, 1)})
            << "\n";
    // The side titles are written in both layouts. A side without stations still gets its column
    // titles.
    out << tr("\nTop Side\n");
    writeBLSide(out, table.top, text);
    out << tr("\n\nBottom Side\n");
    writeBLSide(out, table.bottom, text);
}

} // namespace TextExports

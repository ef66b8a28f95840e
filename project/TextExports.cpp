#include "project/TextExports.h"

#include "foil/OpPoint.h"
#include "foil/Polar.h"

#include <QCoreApplication>
#include <QTextStream>

namespace TextExports {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("QXDirect", text); }

QString fixed(double value, int decimals, int width) { return QString::number(value, 'f', decimals).rightJustified(width); }

void writeBLSide(QTextStream &out, const QList<BLRow> &rows, bool text)
{
    out << (text ? tr("    x         Hk     Ue/Vinf      Cf        Cd     A/A0       D*       Theta      CTq\n")
                 : tr("x,Hk,Ue/Vinf,Cf,Cd,A/A0,D*,Theta,CTq\n"));
    const QString pattern = text ? QStringLiteral("%1  %2  %3  %4 %5 %6  %7  %8  %9\n")
                                 : QStringLiteral("%1, %2, %3, %4, %5, %6, %7, %8, %9\n");
    for (const BLRow &r : rows) {
        out << pattern.arg(QString::number(r.x, 'g', 6), fixed(r.hk, 5, 8), fixed(r.ue, 5, 8), fixed(r.cf, 5, 8),
                           fixed(r.cd, 5, 8), fixed(r.ampl, 5, 8), fixed(r.dstar, 5, 8), fixed(r.theta, 5, 8),
                           fixed(r.ctq, 5, 8));
    }
}

} // namespace

int LayoutForPath(const QString &path) { return path.lastIndexOf(QLatin1String(".csv")) > 0 ? Csv : Text; }

QString SafeFileNamePart(const QString &name)
{
    QString part = name;
    for (QChar &c : part)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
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
        if (opp->foilName != polar.foilName || opp->polarName != polar.polarName)
            continue;
        const QString header = text ? QStringLiteral("Reynolds = %1   Mach = %2  NCrit = %3\n")
                                    : QStringLiteral("Reynolds =, %1,Mach =, %2,NCrit =, %3\n");
        out << header.arg(fixed(opp->reynolds, 0, 7), fixed(opp->mach, 2, 4), fixed(opp->nCrit, 1, 3));
        out << (text ? "  Alpha        Cd        Cl        Cm        XTr1      XTr2   TEHMom    Cpmn\n"
                     : "Alpha,Cd,Cl,Cm,XTr1,XTr2,TEHMom,Cpmn\n");
        const QString values = text ? QStringLiteral("%1   %2   %3   %4   %5   %6   %7  %8\n")
                                    : QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8\n");
        out << values.arg(fixed(opp->alpha, 3, 7), fixed(opp->cd, 3, 9), fixed(opp->cl, 3, 7), fixed(opp->cm, 3, 7),
                          fixed(opp->xtr1, 3, 7), fixed(opp->xtr2, 3, 7), fixed(opp->teHingeMoment, 4, 7),
                          fixed(opp->cpMin, 4, 7));
        out << (text ? " Cpi          Cpv\n-----------------\n" : "Cpi,Cpv\n");
        const int n = std::min(opp->n, OpPoint::MaxNodes);
        for (int i = 0; i < n; ++i) {
            if (opp->viscous)
                out << QString::fromLatin1(text ? "%1   %2\n" : "%1,%2\n").arg(fixed(opp->cpi[i], 4, 7), fixed(opp->cpv[i], 4, 7));
            else // an empty second field keeps each CSV row as wide as its title row
                out << fixed(opp->cpi[i], 4, 7) << (text ? "\n" : ",\n");
        }
        out << "\n\n";
    }
}

void WriteBLFile(QTextStream &out, const QString &versionLabel, const BLTable &table, int layout)
{
    const bool text = layout == Text;
    out << versionLabel << "\n";
    out << table.foilName << "\n";
    const QString conditions = text ? QStringLiteral("Alpha = %1,  Re = %2,  Ma= %3,  ACrit=%4\n\n")
                                    : QStringLiteral("Alpha =, %1,Re =, %2,Ma=, %3,ACrit =,%4\n\n");
    out << conditions.arg(fixed(table.alphaDeg, 1, 5), fixed(table.reynolds, 0, 8), fixed(table.mach, 4, 6),
                          fixed(table.nCrit, 1, 4));
    out << tr("\nTop Side\n");
    writeBLSide(out, table.top, text);
    out << tr("\n\nBottom Side\n");
    writeBLSide(out, table.bottom, text);
}

} // namespace TextExports

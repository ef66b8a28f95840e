/*
 * Holds and serves the results of one analysis series in fourteen parallel columns, where index i
 * means the same point in each. New results enter through InsertResult or AddOpPoint, which settle
 * the point's Reynolds number and hand over to StorePoint; stored records go straight to
 * StorePoint because they already carry that number. StorePoint keeps the points ordered, by
 * Reynolds number for a fixed-angle polar and by angle otherwise, and derives the lift-to-drag
 * columns. Export, the limits, the linear fit and the zero-lift lookups then read the columns
 * without changing them.
 */
#include "foil/Polar.h"

#include "core/CsvText.h"
#include "core/MathConstants.h"

#include "core/Streams.h"
#include "foil/OpPoint.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QTextStream>

#include <array>
#include <climits>
#include <cmath>

namespace {

// Lift slope of thin-airfoil theory, 2 pi per radian, expressed per degree.
constexpr double DefaultLiftSlope = 2.0 * PI * PI / 180.0;

QString tr(const char *text)
{
    // The "QObject" context must match the one in the translation tables, or the lookup falls back
    // to the source text.
    return QCoreApplication::translate("QObject", text);
}

// Derived columns. A zero drag has no finite ratio: store 0 rather than an infinity that would
// wreck every graph scale and export.
double Ratio(double num, double cd)
{
    // Zero over zero gives NaN rather than an infinity; isfinite catches both, so 0.5 / 0 and 0 /
    // 0 each store 0.
    const double r = num / cd;
    return std::isfinite(r) ? r : 0.0;
}

double ClCd(double cl, double cd)
{
    return Ratio(cl, cd);
}

// std::pow of a negative base with exponent 1.5 is NaN, so the power is taken of the magnitude and
// the sign put back afterwards. For cl = -0.25 and cd = 0.01 the result is -(0.125 / 0.01) =
// -12.5.
double Cl32Cd(double cl, double cd)
{
    return cl >= 0.0 ? Ratio(std::pow(cl, 1.5), cd) : Ratio(-std::pow(-cl, 1.5), cd);
}

// Gives 1/sqrt(cl), for example 2 at cl = 0.25. Zero or negative lift has no such value and stores
// 0.
double RtCl(double cl)
{
    return cl > 0.0 ? 1.0 / std::sqrt(cl) : 0.0;
}

// The record holds the Reynolds number as an int32: saturate instead of wrapping.
qint32 ReynoldsToInt(double re)
{
    // NaN fails both range tests below and would reach the cast, whose result is then undefined,
    // so it is handled first.
    if (std::isnan(re))
        return 0;
    if (re >= 2147483647.0)
        return INT_MAX;
    if (re <= -2147483648.0)
        return INT_MIN;
    // The cast drops the fraction: 100000.9 is stored as 100000.
    return qint32(re);
}

} // namespace

Polar::Polar() = default;

// The one list of columns that ClearData, RemovePoint and StorePoint loop over, which is what
// keeps them equally long. The order must match the values array in StorePoint. A new column also
// needs a line in CopyPoints, which names the columns itself. The pointers refer to this object's
// members and must not outlive it.
std::array<QList<double> *, 14> Polar::Columns()
{
    return {&alpha, &cl, &xcp, &cd, &cdp, &cm, &xtr1, &xtr2, &hMom, &cpMin, &clCd, &cl32Cd, &rtCl, &re};
}

void Polar::ClearData()
{
    for (QList<double> *c : Columns())
        c->clear();
}

// Drops entry i from each column. A negative index is ignored, and so is one past the end, because
// each column is checked against its own size.
void Polar::RemovePoint(int i)
{
    if (i < 0)
        return;
    for (QList<double> *c : Columns())
        if (c->size() > i)
            c->removeAt(i);
}

// Replaces the points only; conditions, names and style stay as they are.
void Polar::CopyPoints(const Polar &other)
{
    // Copying onto itself would empty the source before it is read.
    if (&other == this)
        return;
    for (int i = int(alpha.size()) - 1; i >= 0; --i)
        RemovePoint(i);
    ClearData();
    const int count = int(other.alpha.size());
    // The angle column decides the number of points. Another column that is shorter is padded with
    // 0, so the result has fourteen columns of equal length.
    auto at = [](const QList<double> &c, int i) { return i < c.size() ? c[i] : 0.0; };
    for (int i = 0; i < count; ++i) {
        alpha.append(other.alpha[i]);
        cl.append(at(other.cl, i));
        xcp.append(at(other.xcp, i));
        cd.append(at(other.cd, i));
        cdp.append(at(other.cdp, i));
        cm.append(at(other.cm, i));
        xtr1.append(at(other.xtr1, i));
        xtr2.append(at(other.xtr2, i));
        hMom.append(at(other.hMom, i));
        cpMin.append(at(other.cpMin, i));
        clCd.append(at(other.clCd, i));
        cl32Cd.append(at(other.cl32Cd, i));
        rtCl.append(at(other.rtCl, i));
        re.append(at(other.re, i));
    }
}

// Turns the polar's reference value into the Reynolds number of one point. With reArg = 1000000
// and a lift of 0.25, a fixed-lift polar gives 1000000 / 0.5 = 2000000 and a fixed Re.Cl polar
// 1000000 / 0.25 = 4000000. Without positive lift these two laws have no solution and give 0; the
// other types use the reference value as it is.
double Polar::PointReynolds(double reArg, double clValue) const
{
    switch (polarType) {
    case FixedLift:
        return clValue > 0.0 ? reArg / std::sqrt(clValue) : 0.0;
    case FixedReCl:
        return clValue > 0.0 ? reArg / clValue : 0.0;
    default:
        return reArg;
    }
}

// Takes the polar's reference Reynolds number, not the point's own. A caller that already has the
// point's number must undo the law first, as AddOpPoint does, or the law is applied twice.
bool Polar::InsertResult(double alphaValue, double cdValue, double cdpValue, double clValue, double cmValue,
                         double xtr1Value, double xtr2Value, double hMomValue, double cpMinValue, double reArg,
                         double xcpValue)
{
    return StorePoint(alphaValue, cdValue, cdpValue, clValue, cmValue, xtr1Value, xtr2Value, hMomValue, cpMinValue,
               PointReynolds(reArg, clValue), xcpValue);
}

// Finds the place for the point in one pass: an entry within tolerance is overwritten, otherwise
// the point goes before the first larger key, or at the end. With angles 0, 1 and 2, an angle of
// 1.5 is inserted at index 2, while 1.0004 replaces the entry at index 1.
bool Polar::StorePoint(double a, double d, double dp, double l, double m, double t1, double t2, double h, double cp,
                       double reValue, double xc)
{
    const int count = int(alpha.size());
    int pos = count;
    bool replace = false;
    for (int i = 0; i < count; ++i) {
        // At a fixed angle the points differ by Reynolds number, so that is the key, with a
        // tolerance of 0.1.
        if (polarType == FixedAngle) {
            if (std::abs(reValue - re[i]) < 0.1) {
                pos = i;
                replace = true;
                break;
            }
            if (re[i] > reValue) {
                pos = i;
                break;
            }
        } else {
            if (std::abs(a - alpha[i]) < 0.001) {
                pos = i;
                replace = true;
                break;
            }
            if (alpha[i] > a) {
                pos = i;
                break;
            }
        }
    }

    // Checked before any column is touched, so a refusal leaves them all equally long. A full
    // polar still accepts a replacement, since that does not add a point.
    if (!replace && count >= MaxRecordPoints)
        return false;
    // In the order of Columns().
    const double values[14] = {a, l, xc, d, dp, m, t1, t2, h, cp, ClCd(l, d), Cl32Cd(l, d), RtCl(l), reValue};
    const auto columns = Columns();
    for (int k = 0; k < 14; ++k) {
        if (replace)
            (*columns[k])[pos] = values[k];
        else
            columns[k]->insert(pos, values[k]);
    }
    return true;
}

// Ignores inviscid points. The polar's nCrit follows the last viscous point given to it.
void Polar::AddOpPoint(const OpPoint &opp)
{
    if (!opp.viscous)
        return;
    nCrit = opp.nCrit;
    // The point carries the Reynolds number it was computed at; InsertResult expects the
    // polar's reference value and derives the point's number from it, so undo that first.
    double reArg = opp.reynolds;
    // The inverse of PointReynolds: a fixed-lift point at Re 2000000 and lift 0.25 gives 2000000 *
    // 0.5 = 1000000, from which InsertResult gets 2000000 again. Without positive lift both
    // directions give 0.
    if (polarType == FixedLift)
        reArg = opp.cl > 0.0 ? opp.reynolds * std::sqrt(opp.cl) : 0.0;
    else if (polarType == FixedReCl)
        reArg = opp.cl > 0.0 ? opp.reynolds * opp.cl : 0.0;
    InsertResult(opp.alpha, opp.cd, opp.cdp, opp.cl, opp.cm, opp.xtr1, opp.xtr2, opp.teHingeMoment, opp.cpMin, reArg,
                 opp.xcp);
}

// Fields carry no tags, so the writing and the reading half must name them in the same order and
// with the same types. A change of layout needs a new RecordVersion and a version test in the
// reading half.
bool Polar::Serialize(QDataStream &ar, bool storing, int /*archiveFormat*/)
{
    if (storing) {
        ar << qint32(RecordVersion);
        WriteAsciiString(ar, foilName);
        WriteAsciiString(ar, polarName);
        // The type is stored one higher than the enum, so FixedAngle (3) is written as 4 and read
        // back as 3. A value outside the enum is written as 1, fixed speed.
        ar << qint32(polarType >= 0 && polarType <= 3 ? polarType + 1 : 1);
        ar << qint32(machType) << qint32(reType);
        ar << ReynoldsToInt(reynolds);
        ar << float(mach) << float(alphaSpec);
        const int count = int(alpha.size());
        ar << qint32(count);
        ar << float(nCrit) << float(xtrForcedTop) << float(xtrForcedBottom);
        WriteColor(ar, color);
        ar << qint32(style) << qint32(width);
        ar << qint32(visible ? 1 : 0) << qint32(showPoints ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            // This order differs from Columns() but equals StorePoint's parameter order, so the
            // reader can pass v[0] to v[10] straight on. The three derived columns are not
            // written; StorePoint computes them again.
            ar << float(alpha[i]) << float(cd[i]) << float(cdp[i]) << float(cl[i]) << float(cm[i]) << float(xtr1[i])
               << float(xtr2[i]) << float(hMom[i]) << float(cpMin[i]) << float(re[i]) << float(xcp[i]);
        }
        // Repeats the three values from the head of the record in double precision. There they
        // went through float, which turns 0.1 into about 0.100000001 and would break an exact
        // comparison of conditions after reloading.
        ar << double(nCrit) << double(xtrForcedTop) << double(xtrForcedBottom);
        return ar.status() == QDataStream::Ok;
    }

    // Read into a copy; the polar changes only when the whole record was read.
    Polar p(*this);
    qint32 version = 0;
    ar >> version;
    // Versions above the one written here, up to 1100, are accepted and read with the current
    // layout.
    if (ar.status() != QDataStream::Ok || version < 1001 || version > 1100)
        return false;
    ReadAsciiString(ar, p.foilName);
    ReadAsciiString(ar, p.polarName);
    if (p.foilName.isEmpty() || p.polarName.isEmpty())
        return false;

    qint32 k = 0;
    ar >> k;
    // An unknown type falls back to fixed speed, whereas an unknown Mach or Reynolds law below
    // rejects the record.
    p.polarType = (k >= 1 && k <= 4) ? k - 1 : FixedSpeed;
    qint32 ma = 0, rt = 0;
    ar >> ma >> rt;
    if (ma < 1 || ma > 3 || rt < 1 || rt > 3)
        return false;
    p.machType = ma;
    p.reType = rt;

    qint32 reInt = 0, count = 0;
    float fMach = 0.0f, fAlpha = 0.0f, fNCrit = 0.0f, fTop = 0.0f, fBottom = 0.0f;
    ar >> reInt >> fMach >> fAlpha >> count >> fNCrit >> fTop >> fBottom;
    p.reynolds = reInt;
    p.mach = fMach;
    p.alphaSpec = fAlpha;
    p.nCrit = fNCrit;
    p.xtrForcedTop = fTop;
    p.xtrForcedBottom = fBottom;
    ReadColor(ar, p.color);
    if (!ReadLineStyle(ar, p.style, p.width))
        return false;
    // Records before 1002 have no visibility flag. Reading one would consume the next field and
    // shift everything after it, so the copy keeps its present value.
    if (version >= 1002 && !ReadStrictFlag(ar, p.visible))
        return false;
    if (!ReadStrictFlag(ar, p.showPoints))
        return false;
    // The count comes from the stream, so it is bounded before it drives the loop.
    if (ar.status() != QDataStream::Ok || count < 0 || count > MaxRecordPoints)
        return false;

    for (int i = 0; i < count; ++i) {
        // Starts at zero because records before 1004 lack the eleventh value; their points get an
        // xcp of 0.
        float v[11] = {};
        for (int j = 0; j < 10; ++j)
            ar >> v[j];
        if (version >= 1004)
            ar >> v[10];
        // Tested after each point, so a truncated record stops at once instead of storing zeros up
        // to count.
        if (ar.status() != QDataStream::Ok)
            return false;
        // Uses the same keys and tolerances as StorePoint, but here the entry already held wins;
        // StorePoint alone would let the later one overwrite it.
        bool duplicate = false;
        for (int j = 0; j < p.alpha.size() && !duplicate; ++j) {
            if (p.polarType == FixedAngle)
                duplicate = std::abs(double(v[9]) - p.re[j]) < 0.1;
            else
                duplicate = std::abs(double(v[0]) - p.alpha[j]) < 0.001;
        }
        // Not InsertResult: v[9] is already the point's own Reynolds number. On a fixed-lift
        // polar, 2000000 at a lift of 0.25 would otherwise become 4000000.
        if (!duplicate)
            p.StorePoint(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
    }

    // Replaces the float versions read from the head with the double values that follow the
    // points.
    if (version >= 1003) {
        double d0 = 0.0, d1 = 0.0, d2 = 0.0;
        ar >> d0 >> d1 >> d2;
        p.nCrit = d0;
        p.xtrForcedTop = d1;
        p.xtrForcedBottom = d2;
    }
    if (ar.status() != QDataStream::Ok)
        return false;
    *this = p;
    return true;
}

void Polar::GetStyle(QColor &outColor, int &outStyle, int &outWidth) const
{
    outColor = color;
    outStyle = style;
    outWidth = width;
}

// For the text layout, each heading string and the widths in the row formats below must be changed
// together. The widths are minimums: a longer number is not cut but pushes the rest of its row to
// the right.
void Polar::Export(QTextStream &out, int fileType, bool dataOnly, const OutputSettings &output) const
{
    if (fileType != 1) {
        ExportCsv(out, dataOnly, output);
        return;
    }
    if (!dataOnly) {
        out << output.versionName << "\n\n";
        out << " Calculated polar for: " << foilName << "\n\n";
        out << QString(" %1 %2").arg(reType).arg(machType);
        switch (reType) {
        case 1: out << " Reynolds number fixed       "; break;
        case 2: out << " Reynolds number ~ 1/sqrt(CL)"; break;
        case 3: out << " Reynolds number ~ 1/CL      "; break;
        default: break;
        }
        switch (machType) {
        case 1: out << "   Mach number fixed         "; break;
        case 2: out << "   Mach number ~ 1/sqrt(CL)  "; break;
        case 3: out << "   Mach number ~ 1/CL        "; break;
        default: break;
        }
        out << "\n\n";
        out << QString(" xtrf =   %1 (top)        %2 (bottom)\n").arg(xtrForcedTop, 0, 'f', 3).arg(xtrForcedBottom, 0, 'f', 3);
        // The Reynolds number is given in millions, so 100000 prints as 0.100 e 6.
        out << QString(" Mach = %1     Re = %2 e 6     Ncrit = %3\n\n")
                   .arg(mach, 7, 'f', 3)
                   .arg(reynolds / 1000000.0, 9, 'f', 3)
                   .arg(nCrit, 7, 'f', 3);
    }

    // Only a fixed-angle polar gets a Re column, since there the Reynolds number is what tells the
    // rows apart.
    const bool fixedAngle = (polarType == FixedAngle);
    if (fixedAngle) {
        out << "  alpha     Re      CL        CD       CDp       Cm    Top Xtr Bot Xtr   Cpmin    Chinge     XCp    \n";
        out << " ------- -------- -------- --------- --------- -------- ------- ------- -------- --------- ---------\n";
    } else {
        out << "  alpha     CL        CD       CDp       Cm    Top Xtr Bot Xtr   Cpmin    Chinge    XCp    \n";
        out << " ------- -------- --------- --------- -------- ------- ------- -------- --------- ---------\n";
    }

    const int count = int(alpha.size());
    for (int i = 0; i < count; ++i) {
        if (fixedAngle) {
            out << QString(" %1 %2  %3  %4  %5  %6")
                       .arg(alpha[i], 7, 'f', 3)
                       .arg(re[i], 8, 'f', 0)
                       .arg(cl[i], 7, 'f', 4)
                       .arg(cd[i], 8, 'f', 5)
                       .arg(cdp[i], 8, 'f', 5)
                       .arg(cm[i], 7, 'f', 4);
        } else {
            out << QString(" %1  %2  %3  %4  %5")
                       .arg(alpha[i], 7, 'f', 3)
                       .arg(cl[i], 7, 'f', 4)
                       .arg(cd[i], 8, 'f', 5)
                       .arg(cdp[i], 8, 'f', 5)
                       .arg(cm[i], 7, 'f', 4);
        }
        // The transition columns are written for every row, also for the "no transition" marker
        // values, so that each column stays under its title and the file reads back.
        out << QString("  %1  %2").arg(xtr1[i], 6, 'f', 4).arg(xtr2[i], 6, 'f', 4);
        out << QString("  %1  %2  %3\n")
                   .arg(cpMin[i], 7, 'f', 4)
                   .arg(hMom[i], 7, 'f', 4)
                   .arg(xcp[i], 7, 'f', 4);
    }
    out << "\n\n";
}

void Polar::ExportCsv(QTextStream &out, bool dataOnly, const OutputSettings &output) const
{
    using CsvText::Number;
    // The title block as label/value rows; the columns carry the text layout's titles.
    if (!dataOnly) {
        out << CsvText::Row({output.versionName}) << "\n";
        out << CsvText::Row({"Calculated polar for:", foilName}) << "\n";
        static const char *laws[] = {"fixed", "~ 1/sqrt(CL)", "~ 1/CL"};
        // Laws count from 1 and the array from 0. A law outside 1 to 3 prints its number instead
        // of reading past the array.
        const auto law = [](int type) { return type >= 1 && type <= 3 ? QString(laws[type - 1]) : QString::number(type); };
        out << CsvText::Row({"Reynolds number", law(reType), "Mach number", law(machType)});
        out << CsvText::Row({"xtrf (top)", Number(xtrForcedTop, 3), "xtrf (bottom)", Number(xtrForcedBottom, 3)});
        out << CsvText::Row({"Mach", Number(mach, 3), "Re", Number(reynolds, 0), "Ncrit", Number(nCrit, 3)}) << "\n";
    }
    const bool fixedAngle = (polarType == FixedAngle);
    QStringList titles{"alpha", "CL", "CD", "CDp", "Cm", "Top Xtr", "Bot Xtr", "Cpmin", "Chinge", "XCp"};
    // Re goes in second place, matching the row built below; titles and row cells must stay in
    // step.
    if (fixedAngle)
        titles.insert(1, "Re");
    out << CsvText::Row(titles);
    for (int i = 0; i < int(alpha.size()); ++i) {
        QStringList row{Number(alpha[i], 3)};
        if (fixedAngle)
            row << Number(re[i], 0);
        row << Number(cl[i], 4) << Number(cd[i], 5) << Number(cdp[i], 5) << Number(cm[i], 4) << Number(xtr1[i], 4)
            << Number(xtr2[i], 4) << Number(cpMin[i], 4) << Number(hMom[i], 4) << Number(xcp[i], 4);
        out << CsvText::Row(row);
    }
    out << "\n\n";
}

// Replaces whatever text held. The first line shows the enum value, which counts from 0, while
// batch polar names count types from 1.
void Polar::PropertiesText(QString &text, bool withData, const OutputSettings &output) const
{
    text.clear();
    text += tr("Type") + QString(" = %1").arg(polarType);
    switch (polarType) {
    case FixedSpeed: text += " (" + tr("Fixed speed") + ")\n"; break;
    case FixedLift: text += " (" + tr("Fixed lift") + ")\n"; break;
    case FixedAngle: text += " (" + tr("Fixed angle of attack") + ")\n"; break;
    default: text += "\n"; break;
    }

    const QString machLine = tr("Mach number") + QString(" = %1\n").arg(mach, 5, 'f', 2);
    switch (polarType) {
    case FixedSpeed:
        text += tr("Reynolds number") + QString(" = %1\n").arg(reynolds, 0, 'f', 0);
        text += machLine;
        break;
    case FixedLift:
        // For this type reynolds and mach hold the products with sqrt(Cl), not the values of any
        // one point, hence the different labels.
        text += QString("Re.sqrt(Cl) = %1\n").arg(reynolds, 0, 'f', 0);
        text += QString("Ma.sqrt(Cl) = %1\n").arg(mach, 5, 'f', 2);
        break;
    case FixedReCl:
        text += tr("Re.Cl") + QString(" = %1\n").arg(reynolds, 0, 'f', 0);
        text += machLine;
        break;
    case FixedAngle:
        text += tr("Alpha") + QString(" = %1").arg(alphaSpec, 7, 'f', 2) + QChar(0x00B0) + "\n";
        text += machLine;
        break;
    default: break;
    }
    text += tr("NCrit") + QString(" = %1\n").arg(nCrit, 6, 'f', 2);
    text += tr("Forced top trans.") + QString(" = %1\n").arg(xtrForcedTop, 6, 'f', 2);
    text += tr("Forced bottom trans.") + QString(" = %1\n").arg(xtrForcedBottom, 6, 'f', 2);
    text += "\n" + tr("Number of data points") + " = " + QString::number(alpha.size());

    if (withData) {
        QString data;
        QTextStream out(&data);
        // The conditions already stand above, so the title block is left out.
        Export(out, output.exportFileType, true, output);
        out.flush();
        text += "\n" + data;
    }
}

// These indices are not those of Columns(): index 3, for instance, is drag times 10000, which has
// no column of its own. An index outside 0 to 14 gives the name of the first variable.
void Polar::VariableName(int index, QString &name)
{
    static const char *const names[] = {"Alpha", "Cl",    "Cd",    "Cd x 10000",    "Cdp",      "Cm", "Xtr1", "Xtr2",
                                        "HMom",  "Cpmin", "Cl/Cd", "|Cl|^(3/2)/Cd", "1/Rt(Cl)", "Re", "XCp"};
    name = tr(index >= 0 && index < 15 ? names[index] : names[0]);
}

// Least-squares line through all points, giving the slope per degree and the angle where the line
// crosses zero lift. For angles 0 and 2 with lifts 0.2 and 0.4: slope = (2 * 0.8 - 2 * 0.6) / (2 *
// 4 - 4) = 0.1, b = 0.2, alpha0 = -2.
void Polar::GetLinearizedCl(double &alpha0, double &slope) const
{
    const int count = int(std::min(alpha.size(), cl.size()));
    alpha0 = 0.0;
    slope = DefaultLiftSlope;
    if (count <= 1)
        return;
    double sa = 0.0, scl = 0.0, saa = 0.0, sacl = 0.0;
    for (int i = 0; i < count; ++i) {
        sa += alpha[i];
        scl += cl[i];
        saa += alpha[i] * alpha[i];
        sacl += alpha[i] * cl[i];
    }
    // Equal angles make the slope's denominator zero, and a flat line makes the slope zero, which
    // alpha0 is divided by. Both cases keep the defaults: angle 0 and about 0.11 per degree.
    if (count * saa == sa * sa || count * sacl == sa * scl)
        return;
    slope = (count * sacl - sa * scl) / (count * saa - sa * sa);
    const double b = (scl - slope * sa) / count;
    alpha0 = -b / slope;
}

// Lift need not rise along the polar, so every point is scanned; the ends alone would not do. An
// empty polar gives 0 for both.
void Polar::GetClLimits(double &clMin, double &clMax) const
{
    if (cl.isEmpty()) {
        clMin = clMax = 0.0;
        return;
    }
    clMin = 10000.0;
    clMax = -10000.0;
    for (double v : cl) {
        clMin = std::min(clMin, v);
        clMax = std::max(clMax, v);
    }
}

// Takes the ends instead of scanning, relying on the ascending angles that StorePoint keeps for
// types other than fixed angle.
void Polar::GetAlphaLimits(double &alphaMin, double &alphaMax) const
{
    if (alpha.isEmpty()) {
        alphaMin = alphaMax = 0.0;
        return;
    }
    alphaMin = alpha.first();
    alphaMax = alpha.last();
}

namespace {

// Value of column y where the polar's lift turns non-negative, by linear interpolation; 0 when the
// lift does not change sign.
double AtZeroLift(const QList<double> &cl, const QList<double> &y)
{
    const int count = int(std::min(cl.size(), y.size()));
    if (count == 0)
        return 0.0;
    double clMin = 1000.0, clMax = -1000.0;
    for (int i = 0; i < count; ++i) {
        clMin = std::min(clMin, cl[i]);
        clMax = std::max(clMax, cl[i]);
    }
    // Both signs must occur strictly; a lift curve that only touches zero counts as having no
    // crossing.
    if (!(clMin < 0.0 && clMax > 0.0))
        return 0.0;
    for (int j = 0; j + 1 < count; ++j) {
        if (cl[j + 1] >= 0.0) {
            const double dcl = cl[j + 1] - cl[j];
            // Two zero lifts in a row: the first of them is the zero-lift point.
            if (dcl == 0.0)
                return y[j];
            // With lifts -0.1 and 0.3 at angles -2 and 2, this gives -2 + 4 * 0.1 / 0.4 = -1.
            return y[j] + (y[j + 1] - y[j]) * (0.0 - cl[j]) / dcl;
        }
    }
    return 0.0;
}

} // namespace

// Uses only the two points around the crossing, so it can differ from alpha0 of GetLinearizedCl,
// which fits all points. A result of 0 can also mean that no crossing was found.
double Polar::GetZeroLiftAngle() const
{
    return AtZeroLift(cl, alpha);
}

// The moment coefficient at zero lift, interpolated at the same crossing as the zero-lift angle.
double Polar::GetCm0() const
{
    return AtZeroLift(cl, cm);
}

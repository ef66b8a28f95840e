/*
 * Writes and reads an operating point as a binary record and formats it as text. The two halves of
 * Serialize must list the fields in the same order, so a change to one needs the same change in
 * the other. Reading fills a heap copy that replaces the object only after the whole record has
 * passed its checks. The abscissas x are not in the record, so a load leaves them as they were,
 * although ExportDistribution prints them beside the loaded values. PropertiesText builds a
 * labelled summary and can append that table.
 */
#include "foil/OpPoint.h"

#include "core/CsvText.h"
#include "core/Streams.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QTextStream>

#include <memory>

namespace {

// Pairs are interleaved in the stream as a0 b0 a1 b1. The count is not checked here, so the caller
// must have bounded it by the array sizes.
void ReadPairs(QDataStream &in, int count, double *a, double *b)
{
    for (int i = 0; i < count; ++i) {
        float fa = 0.0f, fb = 0.0f;
        in >> fa >> fb;
        a[i] = fa;
        b[i] = fb;
    }
}

void WritePairs(QDataStream &out, int count, const double *a, const double *b)
{
    for (int i = 0; i < count; ++i)
        out << float(a[i]) << float(b[i]);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

} // namespace

OpPoint::OpPoint() = default;

bool OpPoint::Serialize(QDataStream &ar, bool storing, int recordFormat)
{
    if (storing) {
        // Written unconditionally, so such a record must be read back with a recordFormat above
        // 100001; otherwise the version would be taken for the start of the foil name.
        ar << qint32(RecordVersion);
        WriteAsciiString(ar, foilName);
        WriteAsciiString(ar, polarName);
        ar << float(reynolds) << float(mach) << float(alpha);
        ar << qint32(n) << qint32(blLast) << qint32(wakeTopCount) << qint32(wakeBottomCount);
        ar << qint32(viscous ? 1 : 0) << qint32(hasBL ? 1 : 0);
        ar << float(cl) << float(cm) << float(cd) << float(cdp) << float(xtr1) << float(xtr2) << float(nCrit)
           << float(teHingeMoment) << float(cpMin);
        WritePairs(ar, n, cpv, cpi);
        WritePairs(ar, n, qv, qi);
        // blLast is an index, not a count: -1 stands for an empty layer and writes no pairs.
        WritePairs(ar, blLast + 1, blX, blY);
        WritePairs(ar, wakeTopCount, wakeTopX, wakeTopY);
        WritePairs(ar, wakeBottomCount, wakeBottomX, wakeBottomY);
        ar << qint32(style) << qint32(width);
        WriteColor(ar, color);
        ar << qint32(visible ? 1 : 0) << qint32(showPoints ? 1 : 0);
        return ar.status() == QDataStream::Ok;
    }

    // Read into a copy: a damaged record must not leave a half-read point behind.
    auto tmp = std::make_unique<OpPoint>(*this);
    OpPoint &p = *tmp;
    // Only the foil name is cleared; the other fields keep their old values. The stream is not
    // rewound and may stand in the middle of the record.
    auto fail = [this]() {
        foilName.clear();
        return false;
    };

    qint32 version = 0;
    // Older records carry no version; it then stays 0, which also selects the older node layout
    // further down.
    if (recordFormat > 100001)
        ar >> version;
    ReadAsciiString(ar, p.foilName);
    ReadAsciiString(ar, p.polarName);
    float f0 = 0.0f, f1 = 0.0f, f2 = 0.0f;
    ar >> f0 >> f1 >> f2;
    p.reynolds = f0;
    p.mach = f1;
    p.alpha = f2;

    qint32 count = 0, last = 0, top = 0, bottom = 0;
    ar >> count >> last >> top >> bottom;
    // These numbers bound the loops that fill the arrays, so they are checked before any of them
    // is used. last may be at most MaxNodes - 1 because last + 1 pairs are read.
    if (ar.status() != QDataStream::Ok || count < 0 || count > MaxNodes || last < -1 || last >= MaxNodes || top < 0
        || top > MaxWakePoints || bottom < 0 || bottom > MaxWakePoints)
        return fail();
    p.n = count;
    p.blLast = last;
    p.wakeTopCount = top;
    p.wakeBottomCount = bottom;

    if (!ReadStrictFlag(ar, p.viscous) || !ReadStrictFlag(ar, p.hasBL))
        return fail();

    float v[9] = {};
    for (float &f : v)
        ar >> f;
    p.cl = v[0];
    p.cm = v[1];
    p.cd = v[2];
    p.cdp = v[3];
    p.xtr1 = v[4];
    p.xtr2 = v[5];
    p.nCrit = v[6];
    p.teHingeMoment = v[7];
    p.cpMin = v[8];

    ReadPairs(ar, p.n, p.cpv, p.cpi);
    // ReadPairs does not fit here: up to version 100002 an extra float precedes each pair and must
    // be consumed to stay aligned. Ten nodes then take 30 floats instead of 20.
    for (int i = 0; i < p.n; ++i) {
        float skipped = 0.0f, fq = 0.0f, fi = 0.0f;
        if (version <= 100002)
            ar >> skipped;
        ar >> fq >> fi;
        p.qv[i] = fq;
        p.qi[i] = fi;
    }
    ReadPairs(ar, p.blLast + 1, p.blX, p.blY);
    ReadPairs(ar, p.wakeTopCount, p.wakeTopX, p.wakeTopY);
    ReadPairs(ar, p.wakeBottomCount, p.wakeBottomX, p.wakeBottomY);

    // For older records the style, color and flags keep the object's present values, since p
    // started as a copy of it.
    if (recordFormat > 100001) {
        if (!ReadLineStyle(ar, p.style, p.width))
            return fail();
        ReadColor(ar, p.color);
        if (!ReadStrictFlag(ar, p.visible) || !ReadStrictFlag(ar, p.showPoints))
            return fail();
    }
    // QDataStream keeps its first error status, so this one test covers the reads since the counts
    // were checked.
    if (ar.status() != QDataStream::Ok)
        return fail();

    *this = p;
    return true;
}

void OpPoint::ExportDistribution(QTextStream &out, const QString &versionName, int fileType, bool dataOnly) const
{
    if (fileType != 1) {
        // Clean fields for a CSV reader: label and value side by side, numbers without padding.
        using CsvText::Number;
        if (!dataOnly) {
            out << CsvText::Row({versionName}) << CsvText::Row({foilName}) << CsvText::Row({polarName});
            out << CsvText::Row({"Alpha", Number(alpha, 1), "Re", Number(reynolds, 0), "Ma", Number(mach, 4), "ACrit",
                                 Number(nCrit, 1)})
                << "\n";
        }
        out << CsvText::Row({"x", "Cpi", "Cpv", "Qi", "Qv"});
        // The second bound keeps the loop inside the arrays should n ever exceed MaxNodes.
        for (int i = 0; i < n && i < MaxNodes; ++i)
            out << CsvText::Row({Number(x[i], 4), Number(cpi[i], 3), Number(cpv[i], 3), Number(qi[i], 3), Number(qv[i], 3)});
        out << "\n\n";
        return;
    }
    if (!dataOnly) {
        out << versionName << "\n" << foilName << "\n" << polarName << "\n";
        out << QStringLiteral("Alpha = %1,  Re = %2,  Ma = %3,  ACrit =%4 \n\n")
                   .arg(alpha, 5, 'f', 1)
                   .arg(reynolds, 8, 'f', 0)
                   .arg(mach, 6, 'f', 4)
                   .arg(nCrit, 4, 'f', 1);
    }
    out << "   x        Cpi      Cpv        Qi        Qv\n";
    // arg() returns a new string, so the pattern stays intact for each row. The widths are
    // minimums: 0.5 prints as " 0.500", padded to seven characters, while -123.456 needs eight and
    // shifts the rest of its row.
    const QString row = QStringLiteral("%1  %2   %3   %4   %5\n");
    for (int i = 0; i < n && i < MaxNodes; ++i)
        out << row.arg(x[i], 7, 'f', 4)
                   .arg(cpi[i], 7, 'f', 3)
                   .arg(cpv[i], 7, 'f', 3)
                   .arg(qi[i], 7, 'f', 3)
                   .arg(qv[i], 7, 'f', 3);
    out << "\n\n";
}

void OpPoint::PropertiesText(QString &text, bool withData, const OutputSettings &output) const
{
    text.clear();
    // The blanks at the start of each pattern make up for the label's length, so the equals signs
    // of the short untranslated labels line up: "Re" with four blanks and "Mach" with two both
    // reach column six.
    auto line = [&](const char *label, const char *pattern, double value, int width, int decimals) {
        text += tr(label) + QString::fromLatin1(pattern).arg(value, width, 'f', decimals) + "\n";
    };
    line("Re", "    = %1 ", reynolds, 7, 0);
    // Built by hand because the degree sign has to follow the number directly.
    text += tr("Alpha") + QString(" = %1").arg(alpha, 6, 'f', 2) + QChar(0x00B0) + "\n";
    line("Mach", "  = %1 ", mach, 7, 3);
    line("NCrit", " = %1 ", nCrit, 5, 1);
    line("CL", "    = %1 ", cl, 9, 5);
    line("CD", "    = %1 ", cd, 9, 5);
    line("Cm", "    = %1 ", cm, 9, 5);
    line("Cdp", "   = %1 ", cdp, 9, 5);
    line("Cpmn", "  = %1 ", cpMin, 9, 5);
    line("XCP", "   = %1 ", xcp, 9, 5);
    line("Top Transition", " = %1 ", xtr1, 9, 5);
    line("Bot Transition", " = %1 ", xtr2, 9, 5);
    if (teFlap)
        line("T.E. Flap moment", " = %1 ", teHingeMoment, 9, 5);
    if (leFlap)
        line("L.E. Flap moment", " = %1 ", leHingeMoment, 9, 5);

    if (withData) {
        QString data;
        QTextStream out(&data);
        // Data only, because the summary above already gives the angle, Reynolds and Mach numbers.
        ExportDistribution(out, output.versionName, output.exportFileType, true);
        // QTextStream buffers its output, so without the flush data could still be incomplete when
        // it is appended.
        out.flush();
        text += "\n" + data;
    }
}

/*
 * Saves, reloads and reports the computed results of one wing at one flight condition. Serialize
 * handles both directions of a versioned binary record, so its writing half and its reading half
 * have to agree field by field. Two text outputs then draw on the same members: ExportDistribution
 * prints a table of the stations, and PropertiesText prints the overall coefficients with, for the
 * stability type, the derivatives and modes. RestoreStripSpanPositions mends the span positions
 * from the wing's geometry and needs StationCount and Method to be set first.
 */
#include "plane/WOpp.h"

#include "core/CsvText.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "plane/RecordCodes.h"
#include "plane/Wing.h"

#include <QDataStream>
#include <QObject>
#include <QTextStream>

#include <algorithm>
#include <cmath>

using namespace RecordCodes;

namespace {

constexpr double Pi = 3.14159265358979;

// "%1+%2i", or "%1-%2i" with the magnitude when the imaginary part is negative.
QString ComplexText(const QString &label, std::complex<double> c)
{
    // The minus sign is part of the template, so the part is negated to avoid printing two signs.
    // The label joins the template before the numbers are filled in, so it must not hold place
    // markers such as %1 itself.
    if (c.imag() < 0.0)
        return QString(label + "%1-%2i").arg(c.real(), 10, 'f', 5).arg(-c.imag(), 10, 'f', 5);
    return QString(label + "%1+%2i").arg(c.real(), 10, 'f', 5).arg(c.imag(), 10, 'f', 5);
}

} // namespace

WOpp::WOpp() = default;

// Scans the stations for the largest Cl * Chord / MAC: a Cl of 0.5 on a chord of 0.2 with a MAC of
// 0.25 counts as 0.4. The search starts from zero, so a wing whose stations all carry negative
// lift gives 0, as does one without stations. MAC must not be zero.
double WOpp::GetMaxLift() const
{
    double result = 0.0;
    for (int i = FirstStation(); i < StationCount; ++i) {
        const double v = double(Cl[i]) * double(Chord[i]) / MAC;
        if (v > result)
            result = v;
    }
    return result;
}

void WOpp::GetStyle(QColor &color, int &style, int &width) const
{
    color = Color;
    style = Style;
    width = Width;
}

// The storing half returns before the reading half begins. The reader uses the version number at
// the head of the record to decide which blocks follow. A block that a version lacks mostly leaves
// its members as they were, so the values the object had before the call matter. After a false
// return the object keeps whatever was read up to that point.
bool WOpp::Serialize(QDataStream &ar, bool storing, int archiveFormat)
{
    if (storing) {
        // Formats up to 5 get the older version number and a record that ends after the flap
        // moments.
        const bool current = archiveFormat > 5;
        ar << qint32(current ? RecordVersion : OldRecordVersion);
        WriteAsciiString(ar, WingName);
        WriteAsciiString(ar, PolarName);
        ar << qint32(IsVisible) << qint32(ShowPoints) << qint32(OutOfEnvelope);
        ar << MethodCode(Method);
        ar << qint32(VLM1) << qint32(ThinSurfaces) << qint32(TiltedGeometry);
        ar << qint32(Style) << qint32(Width);
        WriteColor(ar, Color);
        ar << PolarTypeCode(PolarType);
        // The clamped count is both written and used for the loops, so the number in the record
        // always agrees with the entries that follow it.
        const int stations = std::clamp(StationCount, 0, MaxStations);
        ar << qint32(stations);
        // The order is the file layout. The literal 0.0 between GYm and VYm fills a slot that the
        // reader skips, and taking it out would shift every later value.
        for (double v : {Alpha, QInf, Mass, Span, MAC, CL, VCD, ICD, Beta, CX, CY, GCm, GRm, GYm, 0.0, VYm, IYm, XCP, YCP})
            WriteFloat(ar, v);
        // Each station is written whole before the next. The constant after CmAirf is another
        // filler, which the reader takes into a spare variable.
        for (int i = 0; i < stations; ++i) {
            ar << Re[i] << Chord[i] << Twist[i] << Ai[i] << Cl[i] << PCd[i] << ICd[i] << CmGeom[i] << CmAirf[i]
               << 0.0f << LocalXCP[i] << LocalXCPAbs[i] << XTrTop[i] << XTrBot[i] << BendingMoment[i];
            for (const Vector3d &v : {InducedVelocity[i], StripForce[i]})
                ar << float(v.x) << float(v.y) << float(v.z);
        }
        // This loop runs one step further than the station loop: 20 stations give 21 pairs of span
        // position and strip area.
        for (int i = 0; i <= stations; ++i)
            ar << SpanPos[i] << StripArea[i];
        const int panels = std::clamp(PanelCount, 0, MaxPanels);
        ar << qint32(panels);
        for (int i = 0; i < panels; ++i)
            ar << Cp[i];
        for (int i = 0; i < panels; ++i)
            ar << DoubletStrength[i];
        // Only the panel method writes source strengths. The reader makes the same test, which
        // works because Method comes earlier in the record.
        if (Method == AnalysisMethod::Panels) {
            for (int i = 0; i < panels; ++i)
                ar << SourceStrength[i];
        }
        ar << qint32(ReservedInt);
        ar << qint32(WakeNodeCount) << qint32(WakePanelCount) << WakeLength << WakeFactor;
        const int flaps = std::clamp(FlapCount, 0, MaxFlaps);
        ar << qint32(flaps);
        for (int i = 0; i < flaps; ++i)
            WriteFloat(ar, FlapMoment[i]);
        if (!current)
            return true;

        // Eight modes, each an eigenvalue followed by its four eigenvector components, with the
        // real part ahead of the imaginary one.
        for (int k = 0; k < 8; ++k) {
            WriteFloat(ar, EigenValue[k].real());
            WriteFloat(ar, EigenValue[k].imag());
            for (int j = 0; j < 4; ++j) {
                WriteFloat(ar, EigenVector[k][j].real());
                WriteFloat(ar, EigenVector[k][j].imag());
            }
        }
        for (double v : {CXa, CXq, CXu, CZu, Cmu, CLa, CLq, Cma, Cmq, CYb, CYp, CYr, Clb, Clp, Clr, Cnb, Cnp, Cnr})
            WriteFloat(ar, v);
        // The count is written as it stands, but exactly one set of control derivatives follows,
        // whatever the count says.
        ar << qint32(ControlSetCount);
        for (double v : {CXd, CYd, CZd, Cld, Cmd, Cnd})
            WriteFloat(ar, v);
        for (double v : BLat)
            WriteFloat(ar, v);
        for (double v : BLong)
            WriteFloat(ar, v);
        // The two matrices are interleaved by row: row 0 of ALong, row 0 of ALat, then row 1 of
        // each, and so on.
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j)
                WriteFloat(ar, ALong[i][j]);
            for (int j = 0; j < 4; ++j)
                WriteFloat(ar, ALat[i][j]);
        }
        WriteFloat(ar, XNP);
        WriteFloat(ar, Ctrl);
        // These 19 floats and 20 integers are padding. ZCP comes after them, so the reader has to
        // skip exactly as many.
        for (int i = 0; i < 19; ++i)
            ar << 0.0f;
        for (int i = 0; i < 20; ++i)
            ar << qint32(0);
        WriteFloat(ar, ZCP);
        return true;
    }

    // Stream failures are tested at each count that drives a loop and once more at the end, rather
    // than after every value.
    const auto ok = [&ar] { return ar.status() == QDataStream::Ok; };
    const int v = ReadInt(ar);
    if (!ok() || v < 1001 || v > 1100)
        return false;
    ReadAsciiString(ar, WingName);
    ReadAsciiString(ar, PolarName);
    if (!ReadStrictFlag(ar, IsVisible) || !ReadStrictFlag(ar, ShowPoints) || !ReadStrictFlag(ar, OutOfEnvelope))
        return false;
    // Code 4 is an older form of the vortex lattice.
    if (const qint32 code = ReadInt(ar); code == 4)
        Method = AnalysisMethod::VLM;
    else if (!MethodFromCode(code, Method))
        return false;
    // Flags that joined the record in later versions are read only from those versions on; reading
    // them from an older record would consume the bytes of the line style.
    if (v >= 1005 && (!ReadStrictFlag(ar, VLM1) || !ReadStrictFlag(ar, ThinSurfaces)))
        return false;
    if (v >= 1013 && !ReadStrictFlag(ar, TiltedGeometry))
        return false;
    if (!ReadLineStyle(ar, Style, Width))
        return false;
    ReadColor(ar, Color);
    if (!PolarTypeFromCode(ReadInt(ar), true, PolarType))
        return false;
    // The count is checked against the array size before it is stored or used, so a damaged record
    // is refused before a station is touched.
    const int stations = ReadInt(ar);
    if (!ok() || stations < 0 || stations > MaxStations)
        return false;
    StationCount = stations;

    Alpha = ReadFloat(ar);
    QInf = ReadFloat(ar);
    Mass = ReadFloat(ar);
    Span = ReadFloat(ar);
    MAC = ReadFloat(ar);
    CL = ReadFloat(ar);
    VCD = ReadFloat(ar);
    ICD = ReadFloat(ar);
    if (v >= 1015) {
        Beta = ReadFloat(ar);
        CX = ReadFloat(ar);
        CY = ReadFloat(ar);
    }
    GCm = ReadFloat(ar);
    GRm = ReadFloat(ar);
    GYm = ReadFloat(ar);
    // Skips the filler between GYm and VYm.
    ReadFloat(ar);
    VYm = ReadFloat(ar);
    IYm = ReadFloat(ar);
    XCP = ReadFloat(ar);
    YCP = ReadFloat(ar);

    const auto readVector = [&ar](Vector3d &p) {
        p.x = ReadFloat(ar);
        p.y = ReadFloat(ar);
        p.z = ReadFloat(ar);
    };
    float spare = 0.0f;
    // Stops at the first stream failure instead of running through the remaining stations; the
    // return value at the end reports the failure.
    for (int i = 0; i < stations && ok(); ++i) {
        ar >> Re[i] >> Chord[i] >> Twist[i] >> Ai[i] >> Cl[i] >> PCd[i] >> ICd[i] >> CmGeom[i] >> CmAirf[i] >> spare
            >> LocalXCP[i];
        // Values that an older record lacks are set to zero, so that nothing from an earlier use
        // of the object stays in the station.
        LocalXCPAbs[i] = 0.0f;
        if (v >= 1007)
            ar >> LocalXCPAbs[i];
        ar >> XTrTop[i] >> XTrBot[i];
        BendingMoment[i] = 0.0f;
        if (v >= 1002)
            ar >> BendingMoment[i];
        InducedVelocity[i] = Vector3d();
        StripForce[i] = Vector3d();
        if (v >= 1005)
            readVector(InducedVelocity[i]);
        if (v >= 1006)
            readVector(StripForce[i]);
    }
    // The peak is not stored, so it is found again from the moments just read. It starts at zero
    // and therefore never comes out negative.
    MaxBending = 0.0f;
    for (int i = 0; i < stations; ++i)
        MaxBending = std::max(MaxBending, BendingMoment[i]);
    for (int i = 0; i <= stations && ok(); ++i) {
        ar >> SpanPos[i];
        StripArea[i] = 0.0f;
        if (v >= 1012)
            ar >> StripArea[i];
        // Lifting-line records up to 1004 have their span positions negated on reading: a stored
        // 1.2 becomes -1.2. This relies on Method having been read already.
        if (v <= 1004 && Method == AnalysisMethod::LLT)
            SpanPos[i] = -SpanPos[i];
    }

    if (v >= 1003) {
        const int panels = ReadInt(ar);
        if (!ok() || panels < 0 || panels > MaxPanels)
            return false;
        PanelCount = panels;
        for (int i = 0; i < panels; ++i)
            ar >> Cp[i];
        if (v >= 1009) {
            for (int i = 0; i < panels; ++i) {
                ar >> DoubletStrength[i];
                // 1009 is the first version with doublet strengths and also the last one in
                // millimetres, so it alone needs this scaling: 250 becomes 0.25.
                if (v == 1009)
                    DoubletStrength[i] /= 1000.0f;
            }
        }
        if (v >= 1011 && Method == AnalysisMethod::Panels) {
            for (int i = 0; i < panels; ++i)
                ar >> SourceStrength[i];
        }
    }
    // The value has no use in this code beyond being written back when the record is saved.
    if (v >= 1004)
        ReservedInt = ReadInt(ar);
    if (v >= 1008)
        ar >> WakeNodeCount >> WakePanelCount >> WakeLength >> WakeFactor;
    if (v >= 1010) {
        const int flaps = ReadInt(ar);
        if (!ok() || flaps < 0 || flaps > MaxFlaps)
            return false;
        FlapCount = flaps;
        for (int i = 0; i < flaps; ++i)
            FlapMoment[i] = ReadFloat(ar);
    }
    // These moments are dropped for such records, though their bytes had to be read to keep the
    // stream in step. The test needs both the version and the method.
    if (v <= 1013 && Method != AnalysisMethod::LLT)
        GCm = GRm = GYm = VYm = IYm = 0.0;

    if (v >= 1016) {
        for (int k = 0; k < 8; ++k) {
            // Taken in a statement of its own, so that the real part is plainly read before the
            // imaginary one, as it was written.
            const double re = ReadFloat(ar);
            EigenValue[k] = {re, ReadFloat(ar)};
            for (int j = 0; j < 4; ++j) {
                const double vr = ReadFloat(ar);
                EigenVector[k][j] = {vr, ReadFloat(ar)};
            }
        }
    }
    // This block was added after the one for 1017 but stands ahead of it in the stream. The blocks
    // must stay in stream order, not in order of version.
    if (v >= 1020) {
        for (double *p : {&CXa, &CXq, &CXu, &CZu, &Cmu})
            *p = ReadFloat(ar);
    }
    if (v >= 1017) {
        for (double *p : {&CLa, &CLq, &Cma, &Cmq, &CYb, &CYp, &CYr, &Clb, &Clp, &Clr, &Cnb, &Cnp, &Cnr})
            *p = ReadFloat(ar);
    }
    if (v >= 1018) {
        ControlSetCount = ReadInt(ar);
        if (ControlSetCount < 0)
            return false;
        // Up to 1021 the record held one set per control; later ones always exactly one.
        const int sets = v >= 1022 ? 1 : ControlSetCount;
        // Extra sets are read through so that the matrices behind them are found at the right
        // place. With a count of 3, a 1021 record passes three sets here and a 1022 record one.
        // The loop also ends when the stream fails, which bounds a count far too large for the
        // data.
        for (int s = 0; s < sets && ok(); ++s) {
            double d[6];
            for (double &x : d)
                x = ReadFloat(ar);
            const double lat0 = ReadFloat(ar);
            // The six derivatives are kept from the first set only.
            if (s == 0) {
                CXd = d[0];
                CYd = d[1];
                CZd = d[2];
                Cld = d[3];
                Cmd = d[4];
                Cnd = d[5];
                BLat[0] = lat0;
            }
            for (int j = 1; j < 4; ++j)
                BLat[j] = ReadFloat(ar);
            for (double &x : BLong)
                x = ReadFloat(ar);
        }
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j)
                ALong[i][j] = ReadFloat(ar);
            for (int j = 0; j < 4; ++j)
                ALat[i][j] = ReadFloat(ar);
        }
    }
    // Records before 1019 hold no XNP, so it is cleared rather than left at an earlier value.
    XNP = 0.0;
    if (v >= 1019) {
        XNP = ReadFloat(ar);
        Ctrl = ReadFloat(ar);
        for (int i = 0; i < 19; ++i)
            ReadFloat(ar);
        for (int i = 0; i < 20; ++i)
            ReadInt(ar);
    }
    if (v >= 1021)
        ZCP = ReadFloat(ar);

    // Older records held lengths in millimetres.
    if (v <= 1009) {
        // Runs after all the reads, so each length is converted once: a chord stored as 200
        // becomes 0.2. StripArea and XNP need no conversion because they first appear in versions
        // later than 1009.
        for (int i = 0; i < stations; ++i) {
            Chord[i] /= 1000.0f;
            LocalXCPAbs[i] /= 1000.0f;
        }
        for (int i = 0; i <= stations; ++i)
            SpanPos[i] /= 1000.0f;
        MAC /= 1000.0;
        Span /= 1000.0;
        XCP /= 1000.0;
        YCP /= 1000.0;
    }
    // None of these three is in the record, so ICm and VCm show as zero in PropertiesText for a
    // reloaded point.
    VCm = ICm = Phi = 0.0;
    return ok();
}

namespace {

// Shared by both file forms, so they state the same units. The values are exported unscaled,
// whatever units the user has chosen for display.
QString DistributionUnits()
{
    return QString::fromUtf8("y-span and Chord in m; Ai in \u00b0; BM in N.m; XTrtop XTrBot and XCP in chord fractions");
}

} // namespace

// File type 1 gives a table of fixed-width columns, and any other value gives separated rows. Both
// walk the same stations in the same column order, so a new column has to be added to the titles
// and values of each. Without stations, only the headings and closing blank lines are written.
void WOpp::ExportDistribution(QTextStream &out, int fileType) const
{
    const int last = std::min(StationCount, MaxStations);
    if (fileType != 1) {
        using CsvText::Number;
        // The units of the file, whatever the window shows; the titles stay the bare names.
        out << CsvText::Row({"Units :", DistributionUnits()});
        out << CsvText::Row({"y-span", "Chord", "Ai", "Cl", "PCd", "ICd", "CmGeom", "CmAirf", "XTrtop", "XTrBot", "XCP", "BM"});
        for (int i = FirstStation(); i < last; ++i)
            out << CsvText::Row({Number(SpanPos[i], 4), Number(Chord[i], 4), Number(Ai[i], 3), Number(Cl[i], 6),
                                 Number(PCd[i], 6), Number(ICd[i], 6), Number(CmGeom[i], 6), Number(CmAirf[i], 6),
                                 Number(XTrTop[i], 4), Number(XTrBot[i], 4), Number(LocalXCP[i], 4),
                                 Number(BendingMoment[i], 4)});
        out << "\n\n";
        return;
    }
    out << "Units : " << DistributionUnits() << "\n";
    out << "  y-span        Chord      Ai         Cl        PCd          ICd        CmGeom      CmAirf      XTrtop    "
           "XTrBot      XCP       BM\n";
    // Each arg call fills the lowest marker still open, so the calls must follow the column order.
    // They return new strings and leave the template unchanged for the next station.
    const QString row = "%1  %2   %3   %4   %5   %6   %7   %8    %9   %10   %11   %12\n";
    for (int i = FirstStation(); i < last; ++i) {
        out << row.arg(SpanPos[i], 10, 'f', 4)
                   .arg(Chord[i], 9, 'f', 4)
                   .arg(Ai[i], 7, 'f', 3)
                   .arg(Cl[i], 9, 'f', 6)
                   .arg(PCd[i], 9, 'f', 6)
                   .arg(ICd[i], 9, 'f', 6)
                   .arg(CmGeom[i], 9, 'f', 6)
                   .arg(CmAirf[i], 9, 'f', 6)
                   .arg(XTrTop[i], 7, 'f', 4)
                   .arg(XTrBot[i], 7, 'f', 4)
                   .arg(LocalXCP[i], 7, 'f', 4)
                   .arg(BendingMoment[i], 7, 'f', 4);
    }
    out << "\n\n";
}

// Builds the text from scratch in the user's units: speeds, masses, lengths and flap moments are
// multiplied by the factors in output, while angles and coefficients are printed as stored. Points
// of a type other than Stability end after the flap moments.
void WOpp::PropertiesText(QString &text, const OutputSettings &output) const
{
    QString length, speed, mass, moment;
    GetLengthUnitLabel(length, output.lengthUnit);
    GetSpeedUnitLabel(speed, output.speedUnit);
    GetMassUnitLabel(mass, output.weightUnit);
    GetMomentUnitLabel(moment, output.momentUnit);
    const QString deg(QChar(0x00B0));

    text.clear();
    // Numbered as the polar names its type.
    if (AnalysisKinds::IsKnownType(PolarType))
        text += QString("Type %1 (").arg(PolarTypeCode(PolarType)) + AnalysisKinds::TypeName(PolarType) + ")\n";
    text += AnalysisKinds::MethodText(Method, ThinSurfaces, VLM1);
    text += "\n";
    if (TiltedGeometry)
        text += QObject::tr("Tilted geometry") + "\n";
    if (OutOfEnvelope)
        text += "Point is out of the flight envelope\n";

    text += "\n" + QObject::tr("VInf") + QString("  =%1 ").arg(QInf * output.mstoUnit, 7, 'f', 3) + speed + "\n";
    text += QObject::tr("Alpha") + QString(" =%1").arg(Alpha, 7, 'f', 2) + deg + "\n";
    text += QObject::tr("Mass") + QString("  = %1 ").arg(Mass * output.kgtoUnit, 7, 'f', 3) + mass + "\n";
    // The line appears only when there is a sideslip beyond round-off.
    if (std::abs(Beta) > 1e-11)
        text += QObject::tr("Beta") + QString("  = %1").arg(Beta, 7, 'f', 2) + deg + "\n\n";
    if (PolarType == WPolarType::Stability) {
        text += QObject::tr("Control value") + QString(" = %1").arg(Ctrl, 5, 'f', 2) + "\n";
        text += "\n" + QObject::tr("XNP") + QString(" = %1 ").arg(XNP * output.mtoUnit, 7, 'f', 3) + length + "\n";
    }
    text += QObject::tr("XCP") + QString(" = %1 ").arg(XCP * output.mtoUnit, 7, 'f', 3) + length + "\n";
    text += QObject::tr("YCP") + QString(" = %1 ").arg(YCP * output.mtoUnit, 7, 'f', 3) + length + "\n";
    text += QObject::tr("ZCP") + QString(" = %1 ").arg(ZCP * output.mtoUnit, 7, 'f', 3) + length + "\n\n";

    // The gap pads each name to four characters so that the equals signs line up, as in CL with
    // two spaces and VCD with one.
    const auto coefficient = [&text](const char *name, const char *gap, double value) {
        text += QObject::tr(name) + QString(gap) + QString("= %1").arg(value, 9, 'f', 5) + "\n";
    };
    coefficient("CL", "  ", CL);
    // Total drag is not a member; it is summed here, so 0.012 and 0.008 print as 0.02000.
    coefficient("CD", "  ", ICD + VCD);
    coefficient("VCD", " ", VCD);
    coefficient("ICD", " ", ICD);
    coefficient("CX", "  ", CX);
    coefficient("CY", "  ", CY);
    // The Cl printed here is the whole wing's GRm, not the station array named Cl; Cm and Cn
    // likewise come from GCm and GYm.
    coefficient("Cl", "  ", GRm);
    coefficient("Cm", "  ", GCm);
    coefficient("ICm", " ", ICm);
    coefficient("VCm", " ", VCm);
    coefficient("Cn", "  ", GYm);
    coefficient("ICn", " ", IYm);
    coefficient("VCn", " ", VYm);

    const int flaps = std::min(FlapCount, MaxFlaps);
    if (flaps > 0) {
        text += "\n";
        for (int i = 0; i < flaps; ++i)
            text += QString("Flap Moment[%1] = %2").arg(i + 1).arg(FlapMoment[i] * output.NmtoUnit, 7, 'g', 3) + moment
                    + "\n";
    }
    if (PolarType != WPolarType::Stability)
        return;

    text += "\n\n" + QObject::tr("Non-dimensional Stability Derivatives:") + "\n";
    const auto group = [&text](const char *a, double va, const char *b, double vb, const char *c, double vc) {
        text += QObject::tr(a) + QString("  = %1").arg(va, 9, 'f', 5) + "\n";
        text += QObject::tr(b) + QString("  = %1").arg(vb, 9, 'f', 5) + "\n";
        text += QObject::tr(c) + QString("  = %1").arg(vc, 9, 'f', 5) + "\n\n";
    };
    // Lift is counted against the z force, hence the sign change: a CZu of -0.3 prints as a CLu of
    // 0.3.
    group("CXu", CXu, "CLu", -CZu, "Cmu", Cmu);
    group("CXa", CXa, "CLa", CLa, "Cma", Cma);
    group("CXq", CXq, "CLq", CLq, "Cmq", Cmq);
    group("CYb", CYb, "Clb", Clb, "Cnb", Cnb);
    group("CYp", CYp, "Clp", Clp, "Cnp", Cnp);
    group("CYr", CYr, "Clr", Clr, "Cnr", Cnr);
    if (ControlSetCount > 0) {
        text += QObject::tr("Non-dimensional Control Derivatives:") + "\n";
        const char *names[6] = {"CXd", "CYd", "CZd", "Cld", "Cmd", "Cnd"};
        const double values[6] = {CXd, CYd, CZd, Cld, Cmd, Cnd};
        for (int i = 0; i < 6; ++i)
            text += QObject::tr(names[i]) + QString("  = %1").arg(values[i], 9, 'f', 5) + "\n";
    }

    const double u0 = QInf;
    // Prints one mode from its eigenvalue and eigenvector. For -3+4i the modulus is 5, so the
    // undamped frequency is 5 / 2π = 0.796 Hz, the damped one 4 / 2π = 0.637 Hz and the damping
    // ratio 3 / 5 = 0.6. A growing mode, with a positive real part, shows a negative ratio.
    const auto mode = [&](int k, const char *const labels[4], const std::complex<double> scale[3]) {
        const std::complex<double> lambda = EigenValue[k];
        double omegaN = 0.0, zeta = 0.0;
        // A purely real eigenvalue does not oscillate; its frequencies and damping ratio are all
        // printed as zero, and only the eigenvalue line tells how fast it decays or grows.
        if (std::abs(lambda.imag()) > 1e-11) {
            omegaN = std::sqrt(lambda.real() * lambda.real() + lambda.imag() * lambda.imag());
            zeta = omegaN > 1e-11 ? -lambda.real() / omegaN : 0.0;
        }
        text += ComplexText("  Eigenvalue    = ", lambda) + "\n";
        // The undamped natural frequency is the modulus; the damped one the imaginary part.
        text += QString("  Undamped Natural Frequency = %1 Hz").arg(omegaN / (2.0 * Pi), 8, 'f', 3) + "\n";
        text += QString("  Damped Natural Frequency   = %1 Hz").arg(std::abs(lambda.imag()) / (2.0 * Pi), 8, 'f', 3)
                + "\n";
        text += QString("  Damping Ratio              = %1 ").arg(zeta, 8, 'f', 3) + "\n";
        text += "  Normalized Eigenvector:\n";
        const std::complex<double> *v = EigenVector[k];
        // Only the first three components are scaled, and the scale arrays have just three
        // entries.
        for (int j = 0; j < 3; ++j)
            text += ComplexText(labels[j], v[j] / scale[j]) + "\n";
        // The attitude angle is in radians already.
        text += ComplexText(labels[3], v[3]) + "\n\n";
    };
    const char *longitudinal[4] = {"    u/u0          = ", "    w/u0          = ", "    q/(2.u0.MAC)  = ",
                                   "    theta(rad)    = "};
    const char *lateral[4] = {"    v/u0          = ", "    p/(2.u0.Span) = ", "    r/(2.u0.Span) = ",
                              "    phi(rad)      = "};
    // Speeds are divided by u0 and the pitch rate by 2 * u0 / MAC: with u0 = 10 and MAC = 0.2 that
    // is 100, so a rate of 1 prints as 0.01. The lateral rates use Span in the same way. QInf, MAC
    // and Span must all be non-zero.
    const std::complex<double> longScale[3] = {u0, u0, 2.0 * u0 / MAC};
    const std::complex<double> latScale[3] = {u0, 2.0 * u0 / Span, 2.0 * u0 / Span};
    text += "\nLongitudinal modes:\n";
    // Modes 0 to 3 are the longitudinal ones and 4 to 7 the lateral ones, so the order in
    // EigenValue and EigenVector decides the heading each falls under.
    for (int k = 0; k < 4; ++k)
        mode(k, longitudinal, longScale);
    text += "\nLateral modes:\n";
    for (int k = 4; k < 8; ++k)
        mode(k, lateral, latScale);
}

// Replaces span positions that do not increase from station to station with those of the wing's
// strips. It returns true only when it has rewritten them; lifting-line points and counts below
// two or beyond the arrays are left alone.
bool WOpp::RestoreStripSpanPositions(const Wing &wing)
{
    if (Method == AnalysisMethod::LLT || StationCount < 2 || StationCount > MaxStations) return false;
    bool ordered = true;
    // Equal neighbours count as out of order too, so 0.1, 0.1, 0.3 leads to a rebuild.
    for (int k = 0; k + 1 < StationCount; ++k) ordered = ordered && SpanPos[k] < SpanPos[k + 1];
    if (ordered) return false;
    // The wing must have one strip for each station, for example two surfaces of 10 strips for 20
    // stations. Otherwise the strips cannot be matched to the stored results and nothing is
    // changed.
    int strips = 0;
    for (int s = 0; s < wing.surfaceCount; ++s) strips += wing.surfaces[s].NY;
    if (strips != StationCount) return false;
    // Stations are numbered surface by surface and strip by strip, so k simply runs on across
    // surfaces. The entry after the last station is not rewritten.
    int k = 0;
    for (int s = 0; s < wing.surfaceCount; ++s)
        for (int j = 0; j < wing.surfaces[s].NY; ++j) SpanPos[k++] = float(wing.StripSpanPosition(s, j));
    return true;
}

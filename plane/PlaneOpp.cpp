/*
 * Writes and reads back the analysis result of one operating point of a plane as a versioned
 * binary record. One method does both: the storing half returns before the reading half begins, so
 * the two field orders have to be kept in step by hand. Reading branches on the version found in
 * the record, consumes what older layouts hold and this class has no place for, and ends with the
 * wing records, the main wing's first.
 */
#include "plane/PlaneOpp.h"

#include "core/Streams.h"
#include "plane/RecordCodes.h"

#include <QDataStream>

#include <algorithm>

using namespace RecordCodes;

PlaneOpp::PlaneOpp() = default;

bool PlaneOpp::Serialize(QDataStream &ar, bool storing, int archiveFormat)
{
    if (storing) {
        const bool current = archiveFormat > 5;
        ar << qint32(current ? RecordVersion : OldRecordVersion);
        WriteAsciiString(ar, PlaneName);
        WriteAsciiString(ar, PolarName);
        ar << qint32(HasWing[1]) << qint32(HasWing[2]) << qint32(HasWing[3]);
        ar << qint32(IsVisible) << qint32(ShowPoints) << qint32(ReservedFlag) << qint32(VLM1) << qint32(1);
        ar << qint32(Style) << qint32(Width);
        WriteColor(ar, Color);
        ar << PolarTypeCode(PolarType) << qint32(StationCount);
        WriteFloat(ar, Alpha);
        WriteFloat(ar, QInf);
        ar << 0.0f;
        WriteFloat(ar, Beta);
        // The clamped count is both announced and looped over, so the record holds as many entries
        // as it says and the fixed arrays are not overrun.
        const int panels = std::clamp(PanelCount, 0, MaxPanels);
        ar << qint32(panels);
        if (current) {
            for (int i = 0; i < panels; ++i)
                ar << Cp[i] << SourceStrength[i] << DoubletStrength[i];
        } else {
            // The older layout has one entry more per run than there are panels; it carries no
            // result and is written as 0 so that nothing past the arrays is read.
            for (const float *run : {Cp, DoubletStrength, SourceStrength}) {
                for (int i = 0; i < panels; ++i)
                    ar << run[i];
                ar << 0.0f;
            }
        }
        ar << qint32(ReservedInt);
        for (int k = 0; k < 4; ++k) {
            if (k == 0 || HasWing[k])
                WingOpp[k].Serialize(ar, true, archiveFormat);
        }
        return true;
    }

    const auto ok = [&ar] { return ar.status() == QDataStream::Ok; };
    const int v = ReadInt(ar);
    if (!ok() || v < 1000 || v > 1100)
        return false;
    ReadAsciiString(ar, PlaneName);
    ReadAsciiString(ar, PolarName);
    HasWing[0] = true;
    if (v >= 1005 && !ReadStrictFlag(ar, HasWing[1]))
        return false;
    bool spare = true;
    if (!ReadStrictFlag(ar, HasWing[2]) || !ReadStrictFlag(ar, HasWing[3]) || !ReadStrictFlag(ar, IsVisible)
        || !ReadStrictFlag(ar, ShowPoints) || !ReadStrictFlag(ar, ReservedFlag) || !ReadStrictFlag(ar, VLM1)
        || !ReadStrictFlag(ar, spare))
        return false;
    if (!ReadLineStyle(ar, Style, Width))
        return false;
    ReadColor(ar, Color);
    if (!PolarTypeFromCode(ReadInt(ar), false, PolarType))
        return false;
    StationCount = ReadInt(ar);
    Alpha = ReadFloat(ar);
    QInf = ReadFloat(ar);
    ReadFloat(ar);
    if (v >= 1007)
        Beta = ReadFloat(ar);
    if (!ok())
        return false;

    if (v <= 1001) {
        for (int i = 0; i < 11; ++i)
            ReadFloat(ar);
        if (v == 1000) {
            // Two runs of one float per station and one more; the count is the record's own.
            if (StationCount < 0 || StationCount > WOpp::MaxStations)
                return false;
            // With 20 stations this drops 2 * 21 = 42 floats; the range test above keeps a damaged
            // count from driving the loop.
            for (int i = 0; i < 2 * (StationCount + 1); ++i)
                ReadFloat(ar);
        }
    } else {
        const int panels = ReadInt(ar);
        // Has to come before the loops below, which index arrays of MaxPanels entries with this
        // count.
        if (!ok() || panels < 0 || panels > MaxPanels)
            return false;
        PanelCount = panels;
        if (v >= 1009) {
            for (int i = 0; i < panels; ++i)
                ar >> Cp[i] >> SourceStrength[i] >> DoubletStrength[i];
        } else if (v == 1007) {
            // Three runs of one entry more than the panels: Cp, doublets, sources, as this
            // program writes them for the older archive format. The extra entry carries nothing.
            for (float *run : {Cp, DoubletStrength, SourceStrength}) {
                for (int i = 0; i < panels; ++i)
                    ar >> run[i];
                ReadFloat(ar);
            }
        } else {
            // Results in these layouts are consumed but not kept, hence the count of 0 afterwards.
            // A version 1004 record with 500 panels has 2 runs of 501 entries, so 1002 floats are
            // passed over to reach the next field; version 1008 has none to skip.
            const int runs = v == 1002 ? 1 : v <= 1005 ? 2 : v == 1006 ? 3 : 0;
            for (int i = 0; i < runs * (panels + 1); ++i)
                ReadFloat(ar);
            PanelCount = 0;
        }
    }
    ReservedInt = ReadInt(ar);
    if (!ok() || !WingOpp[0].Serialize(ar, false, 0))
        return false;
    // The plane's record has no control value of its own; it takes the one its main wing's record
    // brought.
    Ctrl = WingOpp[0].Ctrl;
    // Older records carry no flag for the second wing, and a value left in the object would make
    // the loop below read a wing that is not in the stream.
    if (v < 1005)
        HasWing[1] = false;
    for (int k = 1; k < 4; ++k) {
        if (HasWing[k] && !WingOpp[k].Serialize(ar, false, 0))
            return false;
    }
    return ok();
}

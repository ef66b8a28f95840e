/*
 * Keeps the analysed points of a wing or plane polar as parallel columns of equal length, beside a
 * fixed-size table of eigenvalues for the first MaxEigenPoints points. Results enter through
 * AddWOpp, AddPlaneOpp or AddPoint, which choose a row, write the stored values and let
 * ComputeDerived fill the rest from them and from the polar's mass, density and reference sizes.
 * Code that adds or removes rows must keep the columns and the eigenvalue table in step, and must
 * write eigenvalues before calling ComputeDerived. Serialize leaves derived values out and
 * rebuilds them after reading, with the record's version deciding which fields are present. The
 * exports and PropertiesText only read the table.
 */
#include "plane/WPolar.h"

#include "core/CsvText.h"

#include "core/Streams.h"
#include "core/Units.h"
#include "core/WarningSink.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/RecordCodes.h"
#include "plane/Surface.h"
#include "plane/Wing.h"
#include "plane/WOpp.h"

#include <QDataStream>
#include <QObject>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>
#include <cmath>

using namespace RecordCodes;

namespace {

constexpr double Pi = 3.14159265358979;
// In m/s²; it enters the sinking speed and the power in ComputeDerived.
constexpr double G = 9.81;

// Frequency in Hz and damping ratio of an oscillatory mode; a real root has neither.
void ModeFrequency(std::complex<double> lambda, double &freq, double &damping)
{
    const double modulus = std::abs(lambda);
    // Positive when the motion dies out. For lambda = -3 + 4i the modulus is 5, so the damping is
    // 3 / 5 = 0.6. The modulus test keeps a root at the origin from dividing zero by zero.
    damping = (std::abs(lambda.imag()) > 1e-11 && modulus > 1e-11) ? -lambda.real() / modulus : 0.0;
    // Taken from the imaginary part, so this is the damped frequency: -3 + 4i gives 4 / (2 Pi) =
    // 0.637 Hz. The sign is dropped, so either root of a conjugate pair gives the same result.
    freq = std::abs(lambda.imag()) / (2.0 * Pi);
}

} // namespace

// Sets the wing's flap list alone and leaves the plane fields at their defaults, so PropertiesText
// reads the control gains as flap gains from the first one on.
ControlLayout ControlLayout::OfWing(const Wing &wing, const FoilLookup &foils)
{
    ControlLayout layout;
    layout.wingFlaps = wing.SurfaceFlaps(foils);
    return layout;
}

// The flap lists of an absent elevator or fin stay empty. PropertiesText relies on this: an empty
// list takes no control gain, so the gains after it stay matched to their surfaces.
ControlLayout ControlLayout::OfPlane(const Plane &plane, const FoilLookup &foils)
{
    ControlLayout layout;
    layout.isPlane = true;
    layout.hasElevator = plane.HasElevator;
    layout.wingFlaps = plane.MainWing.SurfaceFlaps(foils);
    if (plane.HasElevator)
        layout.elevatorFlaps = plane.Elevator.SurfaceFlaps(foils);
    if (plane.HasFin)
        layout.finFlaps = plane.Fin.SurfaceFlaps(foils);
    return layout;
}

WPolar::WPolar() = default;

// The points are dropped because they belong to the former mass and centre of gravity: sinking
// speed, power and the XCP offset in ComputeDerived all depend on these two. The inertias taken
// are those about the centre of gravity.
void WPolar::TakeInertia(const Plane &plane)
{
    mass = plane.TotalMass();
    CoG = plane.CoG;
    Ixx = plane.CoGIxx;
    Iyy = plane.CoGIyy;
    Izz = plane.CoGIzz;
    Ixz = plane.CoGIxz;
    ClearData();
}

void WPolar::TakeInertia(const Wing &wing)
{
    mass = wing.TotalMass();
    CoG = wing.CoG;
    Ixx = wing.CoGIxx;
    Iyy = wing.CoGIyy;
    Izz = wing.CoGIzz;
    Ixz = wing.CoGIxz;
    ClearData();
}

// The order is the variable index used by GetVariable and must match the cases of VariableName,
// where index 0 is the default case, Alpha. A new column has to be added to both and counted in
// VariableCount; an entry short would leave a null pointer at the end of the array. Insertion,
// removal, clearing and copying all go through this list, so a column missing here would fall out
// of step with the others.
std::array<QList<double> *, WPolar::VariableCount> WPolar::Columns()
{
    return {&Alpha, &CL, &PCd, &ICd, &TCd, &GCm, &VCm, &ICm, &GRm, &GYm, &VYm, &IYm, &ClCd, &Cl32Cd, &InvSqrtCL,
            &Fx, &Fy, &Fz, &Vx, &Vz, &V, &Gamma, &PitchingMoment, &RollingMoment, &YawingMoment, &XCP, &YCP, &ZCP,
            &BM, &Power, &Efficiency, &XCpCG, &Ctrl, &CY, &XNP, &PhugoidFreq, &PhugoidDamping, &ShortPeriodFreq,
            &ShortPeriodDamping, &DutchRollFreq, &DutchRollDamping, &RollDamping, &SpiralDamping};
}

QList<double> &WPolar::GetVariable(int index)
{
    // An index outside the table gives Alpha, as VariableName does with its default case, so the
    // title and the values still agree.
    if (index < 0 || index >= VariableCount)
        index = 0;
    return *Columns()[size_t(index)];
}

const QList<double> &WPolar::GetVariable(int index) const
{
    // The cast lets both overloads share one table; the non-const one changes nothing itself, and
    // the list goes back to the caller as const.
    return const_cast<WPolar *>(this)->GetVariable(index);
}

void WPolar::VariableName(int index, QString &name, const OutputSettings &output)
{
    QString length, speed, moment;
    GetLengthUnitLabel(length, output.lengthUnit);
    GetSpeedUnitLabel(speed, output.speedUnit);
    GetMomentUnitLabel(moment, output.momentUnit);
    // Force unit 0 is the newton; any other value is labelled as pound-force.
    const bool lbf = output.forceUnit != 0;
    switch (index) {
    case 1: name = QObject::tr("CL"); break;
    case 2: name = QObject::tr("VCD"); break;
    case 3: name = QObject::tr("ICD"); break;
    case 4: name = QObject::tr("CD"); break;
    case 5: name = QObject::tr("Cm"); break;
    case 6: name = QObject::tr("VCm"); break;
    case 7: name = QObject::tr("ICm"); break;
    case 8: name = QObject::tr("Cl"); break;
    case 9: name = QObject::tr("Cn"); break;
    case 10: name = QObject::tr("VCn"); break;
    case 11: name = QObject::tr("ICn"); break;
    case 12: name = QObject::tr("CL/CD"); break;
    case 13: name = QObject::tr("CL^(3/2)/CD"); break;
    case 14: name = QObject::tr("1/Rt(CL)"); break;
    case 15: name = lbf ? QObject::tr("Fx (lbf)") : QObject::tr("Fx (N)"); break;
    case 16: name = lbf ? QObject::tr("Fy (lbf)") : QObject::tr("Fy (N)"); break;
    case 17: name = lbf ? QObject::tr("Fz (lbf)") : QObject::tr("Fz (N)"); break;
    case 18: name = QObject::tr("Vx ") + speed; break;
    case 19: name = QObject::tr("Vz ") + speed; break;
    case 20: name = QObject::tr("V ") + speed; break;
    case 21: name = QObject::tr("Gamma"); break;
    case 22: name = QObject::tr("Pitching Moment"); break;
    case 23: name = QObject::tr("Rolling Moment"); break;
    case 24: name = QObject::tr("Yawing Moment"); break;
    case 25: name = QObject::tr("XCP ") + length; break;
    case 26: name = QObject::tr("YCP ") + length; break;
    case 27: name = QObject::tr("ZCP ") + length; break;
    case 28: name = QObject::tr("BM ") + moment; break;
    case 29: name = QObject::tr("m.g.Vz (W)"); break;
    case 30: name = QObject::tr("Efficiency"); break;
    case 31: name = QStringLiteral("(XCp-XCG)/MAC(%)"); break;
    case 32: name = QObject::tr("ctrl"); break;
    case 33: name = QObject::tr("CY"); break;
    case 34: name = QObject::tr("XNP"); break;
    case 35: name = QObject::tr("Ph. Freq(Hz)"); break;
    case 36: name = QObject::tr("Ph. Damping"); break;
    case 37: name = QObject::tr("SP Freq (Hz)"); break;
    case 38: name = QObject::tr("SP Damping"); break;
    case 39: name = QObject::tr("DR Freq(Hz)"); break;
    case 40: name = QObject::tr("DR Damping"); break;
    case 41: name = QObject::tr("Roll Damping"); break;
    case 42: name = QObject::tr("Spiral Damping"); break;
    default: name = QObject::tr("Alpha"); break;
    }
}

// Copies names, style and analysis conditions but no points, eigenvalues or polarFormat. CopyFrom
// depends on it too, so a setting added to the class must be added here or both copies lose it.
void WPolar::CopySettings(const WPolar &other)
{
    ufoName = other.ufoName;
    polarName = other.polarName;
    polarType = other.polarType;
    QInf = other.QInf;
    alpha = other.alpha;
    lastSelectedAlpha = other.lastSelectedAlpha;
    beta = other.beta;
    style = other.style;
    width = other.width;
    color = other.color;
    viscosity = other.viscosity;
    density = other.density;
    groundHeight = other.groundHeight;
    bankAngle = other.bankAngle;
    wakePanelCount = other.wakePanelCount;
    wakeLengthFactor = other.wakeLengthFactor;
    wakePanelFactor = other.wakePanelFactor;
    groundEffect = other.groundEffect;
    dirichlet = other.dirichlet;
    visible = other.visible;
    showPoints = other.showPoints;
    tiltedGeometry = other.tiltedGeometry;
    viscous = other.viscous;
    ignoreBodyPanels = other.ignoreBodyPanels;
    wakeRollUp = other.wakeRollUp;
    vlm1 = other.vlm1;
    analysisMethod = other.analysisMethod;
    thinSurfaces = other.thinSurfaces;
    controlCount = other.controlCount;
    // The whole array is copied, not just the first controlCount gains, because PropertiesText
    // reads gains by the surfaces it finds and not by that count.
    std::copy(std::begin(other.controlGains), std::end(other.controlGains), controlGains);
    refDimensions = other.refDimensions;
    refArea = other.refArea;
    refChord = other.refChord;
    refSpan = other.refSpan;
    mass = other.mass;
    usePlaneInertia = other.usePlaneInertia;
    Ixx = other.Ixx;
    Iyy = other.Iyy;
    Izz = other.Izz;
    Ixz = other.Ixz;
    CoG = other.CoG;
}

void WPolar::CopyFrom(const WPolar &other)
{
    // Without this test, copying a polar onto itself would remove its own points in the loop below
    // before they could be copied.
    if (&other == this)
        return;
    CopySettings(other);
    // Removing from the last row down keeps the remaining indices valid, and RemovePoint clears
    // the eigenvalue entries along with the columns, so none is left behind when the other polar
    // has fewer points.
    for (int i = PointCount() - 1; i >= 0; --i)
        RemovePoint(i);
    auto mine = Columns();
    // The cast is needed to get the column pointers of a const polar; they are only read from
    // here.
    auto theirs = const_cast<WPolar &>(other).Columns();
    for (size_t c = 0; c < mine.size(); ++c)
        *mine[c] = *theirs[c];
    // Points beyond the eigenvalue table have columns but no roots, so the copy stops at the
    // table's end.
    const int n = std::min(other.PointCount(), MaxEigenPoints);
    for (int r = 0; r < 8; ++r)
        std::copy(other.eigenvalues[r], other.eigenvalues[r] + n, eigenvalues[r]);
}

void WPolar::ClearData()
{
    // Counted before the columns are emptied: afterwards the number of eigenvalue entries to reset
    // would be lost.
    const int n = std::min(PointCount(), MaxEigenPoints);
    for (QList<double> *column : Columns())
        column->clear();
    for (auto &row : eigenvalues)
        std::fill(row, row + n, std::complex<double>());
}

// Returns the row where a point belongs and tells through same whether that row already holds it.
// The rows are taken to be in ascending key order. With keys 0, 2 and 4, a key of 2 gives row 1
// and same true, a key of 3 gives row 2 and same false, and a key of 5 gives 3, one past the end.
// An unknown polar type has no key, so its points go to the end.
int WPolar::FindPlace(double a, double speed, double ctrl, bool &same) const
{
    same = false;
    const int n = PointCount();
    if (!AnalysisKinds::IsKnownType(polarType))
        return n;
    // Control positions may trim at the same angle of attack: the control value keys a
    // stability polar's rows.
    const double key = AnalysisKinds::PointKey(polarType, a, speed, ctrl);
    for (int i = 0; i < n; ++i) {
        const double mine = AnalysisKinds::PointKey(polarType, Alpha[i], V[i], Ctrl[i]);
        // The match is tested before the order, so a row whose key is slightly larger but still
        // counts as equal is reported as the same point instead of getting a near duplicate in
        // front of it.
        if (AnalysisKinds::KeysMatch(polarType, AnalysisKinds::KeyMatch::PolarRow, key, mine)) {
            same = true;
            return i;
        }
        if (mine > key)
            return i;
    }
    return n;
}

// Overwrites the stored values of an existing row. The total drag is the one value formed here, as
// the sum of induced and viscous drag; the other derived columns stay stale until ComputeDerived
// runs for this row.
void WPolar::WriteStored(int i, const PointValues &p)
{
    Alpha[i] = p.alpha;
    CL[i] = p.CL;
    CY[i] = p.CY;
    ICd[i] = p.ICd;
    PCd[i] = p.PCd;
    TCd[i] = p.ICd + p.PCd;
    GCm[i] = p.GCm;
    VCm[i] = p.VCm;
    ICm[i] = p.ICm;
    GRm[i] = p.GRm;
    GYm[i] = p.GYm;
    VYm[i] = p.VYm;
    IYm[i] = p.IYm;
    V[i] = p.V;
    XCP[i] = p.XCP;
    YCP[i] = p.YCP;
    ZCP[i] = p.ZCP;
    BM[i] = p.BM;
    Ctrl[i] = p.Ctrl;
    XNP[i] = p.XNP;
}

// Every column grows by one zero, which keeps them equal in length and gives the derived ones a
// place for ComputeDerived to fill. The eigenvalue table is not moved here; Store does that
// itself.
void WPolar::InsertPoint(int i, const PointValues &p)
{
    for (QList<double> *column : Columns())
        column->insert(i, 0.0);
    WriteStored(i, p);
}

// Places one point by its key: a match is overwritten, anything else is inserted in key order.
// Returns the row, or -1 when the point is refused. The key is passed apart from the values
// because a plane's point is keyed by the plane's figures while its values come from its first
// wing. A null eigen leaves the eigenvalue table as it is.
int WPolar::Store(const PointValues &p, const std::complex<double> *eigen, double keyAlpha, double keySpeed,
                  double keyCtrl, bool refuseAppendAtCapacity)
{
    const int n = PointCount();
    bool same = false;
    const int i = FindPlace(keyAlpha, keySpeed, keyCtrl, same);
    if (same) {
        WriteStored(i, p);
    } else {
        // Only an append is refused. An insertion before the last row still goes through with a
        // full table, and the roots at its end are then dropped.
        if (i == n && refuseAppendAtCapacity && n >= MaxEigenPoints) {
            WarningSink::warn(QObject::tr("Warning"), QObject::tr("The max number of polar points has been reached"));
            return -1;
        }
        InsertPoint(i, p);
        if (eigen) {
            // Later points move up one place; what would move past the table is dropped.
            for (auto &row : eigenvalues) {
                // Runs downwards so that no entry is overwritten before it has moved. With n = 3
                // and i = 1, entry 2 goes to 3, then 1 to 2, which frees place 1. The start is
                // capped at the last place of the table, so nothing is written past it.
                for (int j = std::min(n, MaxEigenPoints - 1); j > i; --j)
                    row[j] = row[j - 1];
            }
        }
    }
    if (eigen && i < MaxEigenPoints) {
        for (int r = 0; r < 8; ++r)
            eigenvalues[r][i] = eigen[r];
    }
    // Comes after the eigenvalues are written, because the mode frequencies and damping values are
    // computed from them.
    ComputeDerived(i);
    return i;
}

void WPolar::AddWOpp(const WOpp &o)
{
    // The initialiser is positional, so its order must follow the members of PointValues exactly;
    // swapping two doubles would compile without a word. The same holds in AddPlaneOpp and
    // AddPoint.
    const PointValues p{o.Alpha, o.CL, o.CY, o.ICD, o.VCD, o.GCm, o.VCm, o.ICm, o.GRm, o.GYm,
                        o.VYm, o.IYm, o.QInf, o.XCP, o.YCP, o.ZCP, double(o.MaxBending), o.Ctrl, o.XNP};
    // The last argument lets a wing's point be appended however long the polar is. Past
    // MaxEigenPoints it simply has no roots, and its mode values come out as zero.
    Store(p, polarType == Stability ? o.EigenValue : nullptr, o.Alpha, o.QInf, o.Ctrl, false);
}

bool WPolar::AddPlaneOpp(const PlaneOpp &popp)
{
    const WOpp &o = popp.WingOpp[0];
    const PointValues p{o.Alpha, o.CL, o.CY, o.ICD, o.VCD, o.GCm, o.VCm, o.ICm, o.GRm, o.GYm,
                        o.VYm, o.IYm, o.QInf, o.XCP, o.YCP, o.ZCP, double(o.MaxBending), o.Ctrl, o.XNP};
    // False means that the polar was full and the point was not stored; a point that replaced an
    // existing row also gives true.
    return Store(p, polarType == Stability ? o.EigenValue : nullptr, popp.Alpha, popp.QInf, popp.Ctrl, true) >= 0;
}

void WPolar::AddPoint(double a, double cl, double icd, double pcd, double cy, double gcm, double vcm, double icm,
                      double grm, double gym, double iym, double qinf, double xcp)
{
    // The zeros stand for values the caller does not supply: VYm, and at the end YCP, ZCP, BM,
    // Ctrl and XNP. If the row already exists they overwrite what it held.
    const PointValues p{a, cl, cy, icd, pcd, gcm, vcm, icm, grm, gym, 0.0, iym, qinf, xcp, 0.0, 0.0, 0.0, 0.0, 0.0};
    bool same = false;
    // Text rows carry no control value or speed key: only the angle-of-attack polars are searched.
    const int i = AnalysisKinds::SweepsAngle(polarType) ? FindPlace(a, qinf, 0.0, same) : PointCount();
    if (same)
        WriteStored(i, p);
    else
        InsertPoint(i, p);
    ComputeDerived(i);
}

void WPolar::ComputeDerived(int i)
{
    if (i < 0 || i >= PointCount())
        return;
    const double m = mass, rho = density, S = refArea, c = refChord, b = refSpan;
    const double cl = CL[i], cy = CY[i], icd = ICd[i], tcd = TCd[i], v = V[i];

    ClCd[i] = cl / tcd;
    if (cl > 0.0) {
        InvSqrtCL[i] = 1.0 / std::sqrt(cl);
        Cl32Cd[i] = std::pow(cl, 1.5) / tcd;
    } else {
        // 1/sqrt(CL) has no real value without positive lift, so -1 marks such a point; a true
        // result is positive and cannot be mistaken for it.
        InvSqrtCL[i] = -1.0;
        // The power is taken of -CL and the sign put back afterwards, since raising a negative
        // number to 1.5 would give NaN.
        Cl32Cd[i] = -std::pow(-cl, 1.5) / tcd;
    }
    // Zero lift would divide by zero; its limit, a vertical path of 90 degrees, is used instead.
    Gamma[i] = std::abs(cl) > 0.0 ? std::atan(tcd / cl) * 180.0 / Pi : 90.0;
    // Sinking speed of a steady glide in which lift carries the weight, so it rests on the mass
    // and not on the stored speed. With 1 kg, 1.225 kg/m³, 0.5 m² and Cl32Cd = 14.14 this is 5.66
    // / 14.14 = 0.40 m/s, and the power m.g.Vz below becomes 3.9 W.
    Vz[i] = std::sqrt(2.0 * m * G / rho / S) / Cl32Cd[i];
    Vx[i] = v * std::cos(Gamma[i] * Pi / 180.0);
    const double q = 0.5 * rho * v * v;
    Fz[i] = q * cl * S;
    Fy[i] = q * cy * S;
    Fx[i] = q * tcd * S;
    // Roll and yaw are scaled by the span, while pitch below uses the reference chord.
    RollingMoment[i] = q * S * GRm[i] * b;
    YawingMoment[i] = q * S * GYm[i] * b;
    PitchingMoment[i] = q * S * GCm[i] * c;
    Power[i] = m * G * Vz[i];
    // CL² / (Pi · aspect ratio · ICd), with b² / S as the aspect ratio. A 2 m span on 0.4 m² has a
    // ratio of 10, so CL = 0.5 and ICd = 0.01 give 0.25 / 0.314 = 0.80. A point without induced
    // drag gets 0 instead of a division by zero.
    Efficiency[i] = icd == 0.0 ? 0.0 : cl * cl / (Pi * icd * b * b / S);
    // In percent of the reference chord: XCP at 0.08 m, CoG at 0.06 m and a chord of 0.2 m give
    // 10. Positive when XCP is larger than CoG.x.
    XCpCG[i] = (XCP[i] - CoG.x) / c * 100.0;

    // Zero for points beyond the eigenvalue table, which keeps the read inside the array and makes
    // all their mode values zero.
    const auto root = [this, i](int row) {
        return i < MaxEigenPoints ? eigenvalues[row][i] : std::complex<double>();
    };
    // The row numbers rely on a fixed order of the roots: 0 to 3 are longitudinal, 4 to 7 lateral.
    // Each oscillatory mode is read from one root of its pair, and roll and spiral are taken from
    // rows 4 and 7.
    ModeFrequency(root(2), PhugoidFreq[i], PhugoidDamping[i]);
    ModeFrequency(root(0), ShortPeriodFreq[i], ShortPeriodDamping[i]);
    ModeFrequency(root(5), DutchRollFreq[i], DutchRollDamping[i]);
    // For these two modes the value is the real part of the root in 1/s, not a ratio: negative
    // means that the motion decays.
    RollDamping[i] = root(4).real();
    SpiralDamping[i] = root(7).real();
}

void WPolar::RemovePoint(int i)
{
    if (i < 0 || i >= PointCount())
        return;
    for (QList<double> *column : Columns())
        column->removeAt(i);
    if (i < MaxEigenPoints) {
        for (auto &row : eigenvalues) {
            // Closes the gap so that roots stay beside their points, then clears the last place,
            // which would otherwise hold a duplicate. A point that moves from beyond the table
            // into that place has zero roots.
            std::copy(row + i + 1, row + MaxEigenPoints, row + i);
            row[MaxEigenPoints - 1] = {};
        }
    }
}

// Removes the first row at this angle and no further ones. It returns at once, because the rows
// after it have moved up.
void WPolar::RemoveAlpha(double a)
{
    for (int i = 0; i < PointCount(); ++i) {
        if (std::abs(Alpha[i] - a) < 1e-11) {
            RemovePoint(i);
            return;
        }
    }
}

// Finds the row through FindPlace, as Store does, so the row removed is the one that storing the
// same key would overwrite. Returns false and changes nothing when there is no match.
bool WPolar::RemovePointOf(double a, double speed, double ctrl)
{
    bool same = false;
    const int i = FindPlace(a, speed, ctrl, same);
    if (!same) return false;
    RemovePoint(i);
    return true;
}

// The write and read halves must agree field by field, since the record carries no field marks:
// adding, dropping or moving a value on one side shifts all that follows it. When reading, the
// version says which fields are there. A failed read returns false and leaves what was read so far
// in place.
bool WPolar::Serialize(QDataStream &ar, bool isStoring, int archiveFormat)
{
    polarFormat = RecordVersion;
    const int n = PointCount();
    if (isStoring) {
        const bool current = archiveFormat > 5;
        const bool extended = (polarType == Stability && !vlm1) || wakeRollUp;
        ar << qint32(!current ? OldRecordVersion : extended ? ExtendedRecordVersion : RecordVersion);
        WriteAsciiString(ar, ufoName);
        WriteAsciiString(ar, polarName);
        WriteFloat(ar, refArea);
        WriteFloat(ar, refChord);
        WriteFloat(ar, refSpan);
        ar << qint32(style) << qint32(width);
        WriteColor(ar, color);
        ar << MethodCode(analysisMethod);
        // The boundary condition is stored inverted, as a Neumann flag, and the reader turns it
        // back.
        ar << qint32(vlm1) << qint32(thinSurfaces) << qint32(tiltedGeometry) << qint32(!dirichlet) << qint32(viscous)
           << qint32(groundEffect);
        WriteFloat(ar, groundHeight);
        ar << qint32(wakePanelCount);
        WriteFloat(ar, wakeLengthFactor);
        WriteFloat(ar, wakePanelFactor);
        ar << qint32(visible) << qint32(showPoints) << PolarTypeCode(polarType);
        for (double v : {QInf, mass, alpha, beta, CoG.x, CoG.y, CoG.z, density, viscosity})
            WriteFloat(ar, v);
        ar << qint32(refDimensions) << qint32(n);
        for (int i = 0; i < n; ++i) {
            // The 0.0 after GYm fills a place that the reader reads and drops; without it the rest
            // of the point would shift by one value. With the fields below, a point takes 20
            // floats in the current format and 18 in the old one.
            for (double v : {Alpha[i], CL[i], CY[i], ICd[i], PCd[i], GCm[i], VCm[i], ICm[i], GRm[i], GYm[i], 0.0,
                             VYm[i], IYm[i], V[i], XCP[i], YCP[i]})
                WriteFloat(ar, v);
            if (current)
                WriteFloat(ar, ZCP[i]);
            WriteFloat(ar, BM[i]);
            WriteFloat(ar, Ctrl[i]);
            if (current)
                WriteFloat(ar, XNP[i]);
        }
        const int controls = std::clamp(controlCount, 0, MaxControls);
        ar << qint32(controls);
        for (int i = 0; i < controls; ++i) {
            // Each gain is preceded by a float that the reader discards, and all the gains are
            // followed by one flag per control, which must be 0 or 1.
            ar << 0.0f;
            WriteFloat(ar, controlGains[i]);
        }
        for (int i = 0; i < controls; ++i)
            ar << qint32(1);
        // The old record ends here: eigenvalues, inertia, bank angle and the spare values belong
        // to the current format.
        if (!current)
            return true;
        for (int i = 0; i < n; ++i) {
            const auto e = [this, i](int r) { return i < MaxEigenPoints ? eigenvalues[r][i] : std::complex<double>(); };
            // Sixteen floats per point: four real and four imaginary parts of the longitudinal
            // roots, then the same for the lateral ones. Points beyond the table are written as
            // zeros, so the number of blocks still equals the number of points.
            for (int half = 0; half < 2; ++half) {
                for (int r = 0; r < 4; ++r)
                    WriteFloat(ar, e(4 * half + r).real());
                for (int r = 0; r < 4; ++r)
                    WriteFloat(ar, e(4 * half + r).imag());
            }
        }
        ar << qint32(usePlaneInertia);
        for (double v : {Ixx, Iyy, Izz, Ixz})
            WriteFloat(ar, v);
        // The first spare value holds the bank angle: 0 as it always was for a level polar.
        ar << float(bankAngle);
        // These 19 values complete a block of 20 floats with the bank angle. The reader drops them
        // but has to step over all of them.
        for (int i = 1; i < 20; ++i)
            ar << float(i);
        ar << qint32(ignoreBodyPanels);
        // The second of 20 integers. Only an extended record carries the wake roll-up flag here;
        // otherwise a plain 1 is written, which the reader skips for versions below
        // ExtendedRecordVersion and so does not mistake for a set flag.
        ar << qint32(extended ? int(wakeRollUp) : 1);
        for (int i = 2; i < 20; ++i)
            ar << qint32(i);
        return true;
    }

    const auto ok = [&ar] { return ar.status() == QDataStream::Ok; };
    const int v = ReadInt(ar);
    // A number outside 1001 to 1100 is not taken for a polar record. The name is cleared, and
    // nothing else of the record is read.
    if (!ok() || v < 1001 || v > 1100) {
        polarName.clear();
        return false;
    }
    polarFormat = v;
    ReadAsciiString(ar, ufoName);
    ReadAsciiString(ar, polarName);
    refArea = ReadFiniteFloat(ar);
    refChord = ReadFiniteFloat(ar);
    refSpan = ReadFiniteFloat(ar);
    // Negative reference sizes fail the read, while zero is accepted.
    if (refArea < 0.0 || refChord < 0.0 || refSpan < 0.0)
        return false;
    if (!ReadLineStyle(ar, style, width))
        return false;
    ReadColor(ar, color);
    // Codes 2 and 4 both become the panel method with thin surfaces. That setting lasts only for
    // records up to version 1004, as later ones store their own flag, read just below. An unknown
    // code keeps the present method, except that VLM is turned into panels.
    switch (ReadInt(ar)) {
    case 1: analysisMethod = LLT; break;
    case 2:
    case 4:
        analysisMethod = Panels;
        thinSurfaces = true;
        break;
    case 3: analysisMethod = Panels; break;
    default:
        if (analysisMethod == VLM) {
            analysisMethod = Panels;
            thinSurfaces = true;
        }
        break;
    }
    if (v > 1004 && (!ReadStrictFlag(ar, vlm1) || !ReadStrictFlag(ar, thinSurfaces)))
        return false;
    if (v > 1007 && !ReadStrictFlag(ar, tiltedGeometry))
        return false;
    if (v > 1005) {
        bool neumann = false;
        if (!ReadStrictFlag(ar, neumann))
            return false;
        dirichlet = !neumann;
        if (v > 1008 && !ReadStrictFlag(ar, viscous))
            return false;
        if (v > 1009) {
            if (!ReadStrictFlag(ar, groundEffect))
                return false;
            groundHeight = ReadFiniteFloat(ar);
        }
    }
    if (v > 1006) {
        wakePanelCount = ReadInt(ar);
        if (wakePanelCount < 0 || wakePanelCount > 1000)
            return false;
        if (v > 1010) {
            wakeLengthFactor = ReadFiniteFloat(ar);
            wakePanelFactor = ReadFiniteFloat(ar);
        }
    }
    if (!ReadStrictFlag(ar, visible) || !ReadStrictFlag(ar, showPoints))
        return false;
    if (!PolarTypeFromCode(ReadInt(ar), true, polarType))
        return false;
    QInf = ReadFiniteFloat(ar);
    mass = ReadFiniteFloat(ar);
    alpha = ReadFiniteFloat(ar);
    // Version steps like this one appear throughout: a field that a version lacks must not be
    // read, or every later one would come from the wrong place.
    beta = v > 1014 ? ReadFiniteFloat(ar) : 0.0;
    if (v >= 1002)
        CoG.x = ReadFiniteFloat(ar);
    if (v > 1017) {
        CoG.y = ReadFiniteFloat(ar);
        CoG.z = ReadFiniteFloat(ar);
    }
    density = ReadFiniteFloat(ar);
    viscosity = ReadFiniteFloat(ar);
    refDimensions = v > 1015 ? ReadInt(ar) : 1;
    const qint32 count = ReadInt(ar);
    // The unsigned comparison refuses negative counts too: -1 becomes 4294967295, far above the
    // limit.
    if (!ok() || quint32(count) > 100000u)
        return false;

    const bool millimetres = v <= 1009;
    if (millimetres) {
        // Lengths were stored in millimetres; the area in cm², as a 250 mm by 2000 mm wing
        // stored with an area of 5000 shows.
        refArea /= 10000.0;
        refChord /= 1000.0;
        refSpan /= 1000.0;
        // Only x needs converting: y and z are read from version 1018 on, well after the last
        // millimetre records.
        CoG.x /= 1000.0;
    }

    // The old points have to go before the new ones are read: InsertPoint(i) then appends row by
    // row, and the file's order is kept without a key search.
    ClearData();
    // Testing the stream in each round stops a truncated file at once instead of adding rows up to
    // the stored count.
    for (int i = 0; i < count && ok(); ++i) {
        PointValues p{};
        p.alpha = ReadFloat(ar);
        p.CL = ReadFloat(ar);
        p.CY = v > 1014 ? ReadFloat(ar) : 0.0;
        p.ICd = ReadFloat(ar);
        p.PCd = ReadFloat(ar);
        p.GCm = ReadFloat(ar);
        if (v > 1016) {
            p.VCm = ReadFloat(ar);
            p.ICm = ReadFloat(ar);
        }
        p.GRm = ReadFloat(ar);
        p.GYm = ReadFloat(ar);
        ReadFloat(ar);
        p.VYm = ReadFloat(ar);
        p.IYm = ReadFloat(ar);
        // Records up to 1011 do hold these two values, so they are read to keep the position in
        // the stream, but they are then replaced by zero.
        if (v <= 1011)
            p.VYm = p.IYm = 0.0;
        p.V = ReadFloat(ar);
        p.XCP = ReadFloat(ar);
        p.YCP = ReadFloat(ar);
        if (millimetres) {
            p.XCP /= 1000.0;
            p.YCP /= 1000.0;
        }
        p.ZCP = v > 1022 ? ReadFloat(ar) : 0.0;
        p.BM = v > 1002 ? ReadFloat(ar) : 0.0;
        p.Ctrl = v > 1013 ? ReadFloat(ar) : 0.0;
        p.XNP = v > 1021 ? ReadFloat(ar) : 0.0;
        InsertPoint(i, p);
    }
    if (!ok())
        return false;

    if (v > 1012) {
        qint32 c = ReadInt(ar);
        if (c > 1000 || c < -1000)
            c = 0;
        // Gains beyond MaxControls are read and dropped, which keeps the stream in step. A
        // negative count runs neither loop and ends up as 0 controls.
        for (int i = 0; i < c; ++i) {
            ReadFloat(ar);
            const double gain = ReadFiniteFloat(ar);
            if (i < MaxControls)
                controlGains[i] = gain;
        }
        for (int i = 0; i < c; ++i) {
            qint32 flag = ReadInt(ar);
            if (quint32(flag) > 1u)
                return false;
        }
        controlCount = std::clamp(int(c), 0, MaxControls);
    }
    if (v > 1018) {
        for (int i = 0; i < count && ok(); ++i) {
            float values[16];
            for (float &x : values)
                ar >> x;
            // Skipped only after its 16 values were read, so that the inertia following the last
            // point is found at the right place.
            if (i >= MaxEigenPoints)
                continue;
            for (int half = 0; half < 2; ++half) {
                // Undoes the grouping used when writing: root 5 is half 1, r 1, so its real part
                // is values[9] and its imaginary part values[13].
                for (int r = 0; r < 4; ++r)
                    eigenvalues[4 * half + r][i] = {values[8 * half + r], values[8 * half + 4 + r]};
            }
        }
    }
    if (v > 1019) {
        const qint32 flag = ReadInt(ar);
        // Version 1020 already stores the flag, but it counts only from 1021 on; it is read in
        // either case to reach the inertias.
        usePlaneInertia = v > 1020 && flag != 0;
        Ixx = ReadFiniteFloat(ar);
        Iyy = ReadFiniteFloat(ar);
        Izz = ReadFiniteFloat(ar);
        Ixz = ReadFiniteFloat(ar);
    } else {
        usePlaneInertia = false;
        Ixx = Iyy = Izz = Ixz = 0.0;
    }
    // Set before the version test, so a record too old to hold them gives a level polar without
    // wake roll-up, whatever this object held before.
    bankAngle = 0.0;
    wakeRollUp = false;
    if (v >= 1022) {
        bankAngle = ReadFiniteFloat(ar);
        for (int i = 1; i < 20; ++i)
            ReadFloat(ar);
        if (v >= 1024) {
            if (!ReadStrictFlag(ar, ignoreBodyPanels))
                return false;
        } else {
            ReadInt(ar);
            ignoreBodyPanels = false;
        }
        if (v >= ExtendedRecordVersion) {
            if (!ReadStrictFlag(ar, wakeRollUp))
                return false;
        } else {
            ReadInt(ar);
        }
        for (int i = 1; i < 19; ++i)
            ReadInt(ar);
    }
    if (!ok())
        return false;
    // Left to the end because the derived values need the eigenvalues, which come after the points
    // in the record, as well as the converted reference sizes and CoG.
    for (int i = 0; i < PointCount(); ++i)
        ComputeDerived(i);
    return true;
}

namespace {

// One column of the exported table: its title, its text width and decimals.
struct ExportColumn
{
    QString title;
    int width;
    int decimals;
    std::function<double(int)> value; // NaN: no value for that point, left blank
};

// The value functions hold references to the polar's own lists, so the columns must not outlive p
// or be used after its rows have changed. Both the text and the CSV table are built from this one
// list, which keeps their columns the same.
std::vector<ExportColumn> ExportColumns(const WPolar &p)
{
    auto list = [](const QList<double> &values) { return [&values](int i) { return values[i]; }; };
    std::vector<ExportColumn> columns = {
        {"alpha", 8, 3, list(p.Alpha)}, {"CL", 9, 6, list(p.CL)},   {"ICd", 9, 6, list(p.ICd)},
        {"PCd", 9, 6, list(p.PCd)},                  {"TCd", 9, 6, list(p.TCd)}, {"CY", 9, 6, list(p.CY)},
        {"Cm", 9, 6, list(p.GCm)},                   {"Rm", 9, 6, list(p.GRm)},  {"Ym", 9, 6, list(p.GYm)},
        {"IYm", 9, 6, list(p.IYm)},                  {"QInf", 8, 4, list(p.V)},
        {"XCP", 9, 4, list(p.XCP)}};
    if (!AnalysisKinds::Sweeps(p.polarType, AnalysisKinds::Swept::Control))
        return columns;
    // A stability polar adds what its points are: the control position, the neutral point and
    // the eight eigenvalues, longitudinal modes first.
    columns.push_back({"Ctrl", 9, 4, list(p.Ctrl)});
    columns.push_back({"XNP", 9, 4, list(p.XNP)});
    for (int m = 0; m < 8; ++m) {
        // Roots 0 to 3 are titled Long1 to Long4 and roots 4 to 7 Lat1 to Lat4: m = 4 gives 4 - 3
        // = 1.
        const QString mode = (m < 4 ? QString("Long%1").arg(m + 1) : QString("Lat%1").arg(m - 3));
        for (int part = 0; part < 2; ++part) {
            columns.push_back({mode + (part ? ".im" : ".re"), 11, 6, [&p, m, part](int i) {
                                   // The eigenvalue table is shorter than a polar may be; NaN
                                   // makes both exports leave the cell blank instead of reading
                                   // past the table.
                                   if (i >= WPolar::MaxEigenPoints) return std::nan("");
                                   const std::complex<double> z = p.eigenvalues[m][i];
                                   return part ? z.imag() : z.real();
                               }});
        }
    }
    return columns;
}

// The units of the columns that have one: those of the file, whatever the window shows. The
// titles stay bare names, which the readers of these files look for.
QString ColumnUnits(const WPolar &p)
{
    const QString deg(QChar(0x00B0));
    QString units = "alpha in " + deg + "; QInf in m/s; XCP in m";
    if (AnalysisKinds::Sweeps(p.polarType, AnalysisKinds::Swept::Control)) units += "; XNP in m; eigenvalues in 1/s";
    return units;
}

} // namespace

// Layout 1 is the fixed-width text, 2 goes to ExportCsv, and any other value gives just two line
// ends. The header speed is converted to the display unit, while the columns stay in the units
// named by ColumnUnits.
void WPolar::Export(QTextStream &out, int layout, bool dataOnly, const OutputSettings &output) const
{
    if (layout == 2) {
        ExportCsv(out, dataOnly, output);
        return;
    }
    if (layout != 1) {
        out << "\n\n";
        return;
    }
    if (!dataOnly) {
        QString speed;
        GetSpeedUnitLabel(speed, output.speedUnit);
        const QString L = speed + "\n\n";
        out << output.versionName << "\n\n";
        out << "Wing name :        " << ufoName << "\n";
        out << "Wing polar name :  " << polarName << "\n";
        if (AnalysisKinds::HoldsSpeed(polarType))
            out << QString("Freestream speed : %1 ").arg(QInf * output.mstoUnit, 7, 'f', 3) << L << "\n";
        else if (AnalysisKinds::HoldsAngle(polarType))
            out << QString("Alpha = %1").arg(alpha, 0, 'g', 6) << QChar(0x00B0) << "\n";
        else
            out << "\n";
    }
    if (!dataOnly) out << "Units : " << ColumnUnits(*this) << "\n";
    // Each column takes its field and the blanks before it; its title sits at its right end.
    const std::vector<ExportColumn> columns = ExportColumns(*this);
    QString titles, rule;
    for (size_t c = 0; c < columns.size(); ++c) {
        // The first column has one blank before its field and the others two: alpha takes 8 + 1 =
        // 9 characters, CL 9 + 2 = 11. The rows below use the same blanks, so the two places must
        // change together.
        const int slot = columns[c].width + (c == 0 ? 1 : 2);
        titles += QString("%1").arg(columns[c].title, slot);
        rule += QString(slot - columns[c].width, ' ') + QString(columns[c].width, '_');
    }
    out << titles << "\n" << rule << "\n";
    for (int i = 0; i < PointCount(); ++i) {
        QString row;
        for (size_t c = 0; c < columns.size(); ++c) {
            const ExportColumn &col = columns[c];
            const double v = col.value(i);
            row += QString(c == 0 ? 1 : 2, ' ');
            // A value that is not finite is replaced by blanks of the full field width, so the
            // columns to its right stay under their titles.
            row += std::isfinite(v) ? QString("%1").arg(v, col.width, 'f', col.decimals) : QString(col.width, ' ');
        }
        out << row << "\n";
    }
    out << "\n\n";
}

void WPolar::ExportCsv(QTextStream &out, bool dataOnly, const OutputSettings &output) const
{
    using CsvText::Number;
    if (!dataOnly) {
        QString speed;
        GetSpeedUnitLabel(speed, output.speedUnit);
        out << CsvText::Row({output.versionName}) << "\n";
        out << CsvText::Row({"Wing name :", ufoName});
        out << CsvText::Row({"Wing polar name :", polarName});
        // Only a fixed-speed polar has one speed; the others give the range their points span.
        if (AnalysisKinds::HoldsSpeed(polarType)) {
            out << CsvText::Row({"Freestream speed :", Number(QInf * output.mstoUnit, 3), speed});
        } else if (PointCount() > 0) {
            // Reached only with at least one point: on an empty list both iterators would be the
            // end, and reading through them would be undefined.
            const auto [low, high] = std::minmax_element(V.cbegin(), V.cend());
            out << CsvText::Row({"Freestream speed :", Number(*low * output.mstoUnit, 3) + " to "
                                                       + Number(*high * output.mstoUnit, 3), speed});
        } else {
            out << CsvText::Row({"Freestream speed :", "set by each point"});
        }
        if (AnalysisKinds::HoldsAngle(polarType))
            out << CsvText::Row({"Alpha :", QString::number(alpha, 'g', 6), QString(QChar(0x00B0))});
        out << "\n";
        out << CsvText::Row({"Units :", ColumnUnits(*this)});
    }
    const std::vector<ExportColumn> columns = ExportColumns(*this);
    QStringList fields;
    for (const ExportColumn &col : columns)
        fields << col.title;
    out << CsvText::Row(fields);
    for (int i = 0; i < PointCount(); ++i) {
        fields.clear();
        for (const ExportColumn &col : columns) {
            const double v = col.value(i);
            // A value that is not finite leaves an empty field instead of none, so the fields
            // after it keep their place under the titles.
            fields << (std::isfinite(v) ? Number(v, col.decimals) : QString());
        }
        out << CsvText::Row(fields);
    }
    out << "\n\n";
}

void WPolar::PropertiesText(QString &text, bool withData, const OutputSettings &output, const UfoLookup *ufos) const
{
    QString length, mass_, speed;
    GetLengthUnitLabel(length, output.lengthUnit);
    GetMassUnitLabel(mass_, output.weightUnit);
    GetSpeedUnitLabel(speed, output.speedUnit);
    const QString inertia = mass_ + "." + length + QChar(0x00B2);
    const QString deg(QChar(0x00B0));

    text.clear();
    if (AnalysisKinds::IsKnownType(polarType))
        text += QString("Type %1: ").arg(PolarTypeCode(polarType)) + AnalysisKinds::TypeName(polarType) + "\n";
    if (AnalysisKinds::HoldsSpeed(polarType))
        text += QObject::tr("VInf =") + QString("%1 ").arg(QInf * output.mstoUnit, 10, 'g', 2) + speed + "\n";
    else if (AnalysisKinds::HoldsAngle(polarType))
        text += QObject::tr("Alpha =") + QString("%1").arg(alpha, 7, 'f', 2) + deg + "\n";
    if (std::abs(beta) > 1e-11)
        text += QObject::tr("Beta") + QString(" = %1").arg(beta, 7, 'f', 2) + deg + "\n";

    text += AnalysisKinds::MethodText(analysisMethod, thinSurfaces, vlm1) + "\n";

    ControlLayout layout;
    // Without a lookup, or when it does not find the name, the layout is unknown: a stability
    // polar then lists no gains, as nothing tells which surface each one belongs to.
    const bool found = ufos && ufos->FindControlLayout(ufoName, layout);
    const bool isPlane = found && layout.isPlane;
    if (polarType == Stability) {
        text += "AVL type controls\n";
        int g = 0;
        // Hands out the gains one after another, in the order wing tilt, elevator tilt, wing
        // flaps, elevator flaps, fin flaps. Each call uses up a place even if its gain is too
        // small to be listed, so the later ones stay with their surfaces. Beyond MaxControls it
        // gives 0 instead of reading past the array.
        const auto gain = [this, &g]() { return g < MaxControls ? controlGains[g++] : (g++, 0.0); };
        if (isPlane) {
            const double tilt = gain();
            if (tilt > 1e-11)
                text += QString("Wing Tilt: gain=%1").arg(tilt, 0, 'f', 2) + deg + "/unit\n";
            if (layout.hasElevator) {
                const double elev = gain();
                if (elev > 1e-11)
                    text += QString("Elev. Tilt: gain=%1").arg(elev, 0, 'f', 2) + deg + "/unit\n";
            }
        }
        if (found) {
            const auto flaps = [&](const QList<bool> &surfaces, const char *pattern, bool positiveOnly) {
                int number = 0;
                for (bool hasFlap : surfaces) {
                    if (!hasFlap)
                        continue;
                    // Counts flaps, not surfaces: with a flap on the second and third surface
                    // only, they are listed as 1 and 2, and the first surface takes no gain.
                    ++number;
                    const double k = gain();
                    if (positiveOnly ? k > 1e-11 : std::abs(k) > 1e-11)
                        text += QString(pattern).arg(number).arg(k, 5, 'f', 2) + deg + "/unit\n";
                }
            };
            flaps(layout.wingFlaps, "Wing Flap %1: g=%2", false);
            if (isPlane) {
                flaps(layout.elevatorFlaps, "Elev. Flap %1: gain=%2", true);
                flaps(layout.finFlaps, "Fin Flap %1: gain=%2", false);
            }
        }
    }

    if (usePlaneInertia)
        text += "Using plane inertia\n";
    text += QObject::tr("Mass") + QString(" = %1 ").arg(mass * output.kgtoUnit, 10, 'f', 3) + mass_ + "\n";
    text += QObject::tr("CoG.x") + QString(" = %1 ").arg(CoG.x * output.mtoUnit, 10, 'g', 4) + length + "\n";
    text += QObject::tr("CoG.z") + QString(" = %1 ").arg(CoG.z * output.mtoUnit, 10, 'g', 4) + length + "\n";
    if (polarType == Stability) {
        // Inertia is mass times length squared, so the length factor enters twice: for millimetres
        // and grams it is 1000 · 1000 · 1000 = 1e9.
        const double f = output.mtoUnit * output.mtoUnit * output.kgtoUnit;
        text += QString("Ixx = %1 ").arg(Ixx * f, 10, 'g', 4) + inertia + "\n";
        text += QString("Iyy = %1 ").arg(Iyy * f, 10, 'g', 4) + inertia + "\n";
        text += QString("Izz = %1 ").arg(Izz * f, 10, 'g', 4) + inertia + "\n";
        text += QString("Ixz = %1 ").arg(Ixz * f, 10, 'g', 4) + inertia + "\n";
    }
    // The lifting line solves no panel boundary condition, so the line is left out for it.
    if (analysisMethod != LLT)
        text += (dirichlet ? QObject::tr("B.C. = Dirichlet") : QObject::tr("B.C. = Neumann")) + "\n";
    text += QObject::tr("Analysis type") + " = " + (viscous ? QObject::tr("Viscous") : QObject::tr("Inviscid")) + "\n";
    if (isPlane && ignoreBodyPanels)
        text += QObject::tr("Body option") + " = " + QObject::tr("Body Panels Ignored") + "\n";
    text += QObject::tr("Ref. Area = ")
            + (refDimensions == 1 ? QObject::tr("Planform area") : QObject::tr("Projected area")) + "\n";
    if (tiltedGeometry)
        text += QObject::tr("Tilted geometry") + "\n";
    if (groundEffect)
        text += QObject::tr("Ground height") + QString(" = %1").arg(groundHeight * output.mtoUnit, 0, 'g', 6) + length
                + "\n";
    // Density and viscosity are printed in SI units, whatever display units are chosen for mass,
    // length and speed.
    text += QObject::tr("Density =") + QString("%1 kg/m3\n").arg(density, 12, 'g', 4);
    text += QObject::tr("Viscosity =") + QString("%1").arg(viscosity, 12, 'g', 4) + "m" + QChar(0x00B2) + "/s\n";
    text += "\n" + QObject::tr("Data points") + QString(" = %1\n").arg(PointCount());
    if (withData) {
        QString data;
        QTextStream out(&data);
        // Only the table is asked for, because names and conditions would repeat the text above.
        // The file type is passed on as the layout, so a value other than 1 or 2 adds nothing but
        // blank lines.
        Export(out, output.exportFileType, true, output);
        out.flush();
        text += "\n" + data;
    }
}

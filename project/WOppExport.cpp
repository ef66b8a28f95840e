/*
 * Writes one wing or plane operating point to a stream, as text or CSV. InputFor gathers the
 * polar, the wings, their points and the display units into an Input, to which the caller adds the
 * mesh panels, and Write then turns it into the file. Write takes the header from opps[0], lets
 * WriteStability add the modes and derivatives for a stability polar, and goes through the four
 * wing slots twice, first for flap moments and span tables, then for panel pressures. Slot k means
 * the same wing in wings, opps, wingPanels and wingPanelCount, so these arrays must be filled
 * together.
 */
#include "project/WOppExport.h"

#include "core/CsvText.h"
#include "core/OutputSettings.h"
#include "core/Units.h"
#include "plane/Panel.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/Surface.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QObject>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace WOppExport {

namespace {

// The width pads with leading blanks and never cuts: f(2.0, 11, 6) gives "   2.000000".
QString f(double v, int w, int p) { return QStringLiteral("%1").arg(v, w, 'f', p); }
// Here p counts significant digits, not decimals: g(0.0123456, 9, 4) gives "  0.01235".
QString g(double v, int w, int p) { return QStringLiteral("%1").arg(v, w, 'g', p); }

// One line of four complex values "re+imi", each part (9, g, 4).
QString complexLine(const QString &label, const std::complex<double> v[4])
{
    QString s = label;
    for (int m = 0; m < 4; ++m) {
        if (m > 0)
            s += QStringLiteral("   |   ");
        // The '+' is written whatever the sign, so an imaginary part of -0.5 reads "+     -0.5i".
        s += g(v[m].real(), 9, 4) + u'+' + g(v[m].imag(), 9, 4) + u'i';
    }
    return s + u'\n';
}

} // namespace

QString ProposedFileName(const WOpp &opp, double speedFactor, const QString &speedUnit)
{
    // The numbers are filled in before the wing name is joined on, so a '%' in the name is not
    // taken for a marker. The padding blanks go with the others below: an alpha of -1.5 and a
    // speed of 36 in "km/h" end as "_a=-1.50_v=36.00kmh".
    QString name = opp.WingName + u'_' +
                   QStringLiteral("a=%1_v=%2").arg(opp.Alpha, 5, 'f', 2).arg(opp.QInf * speedFactor, 6, 'f', 2) + speedUnit;
    name.remove(u' ');
    name.remove(u'/');
    return name;
}

// The modes are written in the text layout only; the derivatives follow in both. Only a skipped
// eigenvector line sets the returned message, so with CSV it is always empty.
QString WriteStability(QTextStream &out, const WOpp &opp, const WPolar &polar, int layout)
{
    QString problem;
    if (layout == 1) {
        const double u0 = opp.QInf;
        // Each scale divides a component; a zero or non-finite one leaves that line out.
        auto line = [&](const char *label, int first, int component, double scale) {
            // A zero speed makes the scale zero, and a zero chord or span makes it infinite or
            // NaN. Such a line is skipped and the rest goes on; several skipped lines still give
            // one message.
            if (!(std::isfinite(scale) && scale != 0.0)) {
                problem = QObject::tr("The speed, reference chord or reference span of the point is zero or not "
                                      "finite: some eigenvector lines were left out.");
                return;
            }
            std::complex<double> v[4];
            for (int m = 0; m < 4; ++m)
                v[m] = opp.EigenVector[first + m][component] / scale;
            out << complexLine(QLatin1String(label), v);
        };
        // The 101 underscores span the four values: each takes 9 + 1 + 9 + 1 = 20 places, and
        // three separators of 7 add 21 to the 80.
        const QString rule = QString(20, u' ') + QString(101, u'_') + u'\n';
        out << "\n\n   ___Longitudinal modes____\n\n";
        out << complexLine(QStringLiteral("      Eigenvalue:  "), opp.EigenValue);
        out << rule;
        line("             u/u0: ", 0, 0, u0);
        line("             w/u0: ", 0, 1, u0);
        // A rate is made dimensionless by 2.u0 over a reference length: with u0 = 10 and refChord
        // = 0.2 the component is divided by 100.
        line("     q/(2.u0/MAC): ", 0, 2, 2.0 * u0 / polar.refChord);
        // The attitude angles are in radians already: written as the eigenvectors hold them.
        line("       theta(rad): ", 0, 3, 1.0);
        out << "\n";
        out << "\n\n   ___Lateral modes____\n\n";
        // Modes 0 to 3 are the longitudinal ones and 4 to 7 the lateral ones, hence the offset
        // here and the first index of 4 in the lines below.
        out << complexLine(QStringLiteral("      Eigenvalue:  "), opp.EigenValue + 4);
        out << rule;
        line("            v/u0 : ", 4, 0, u0);
        line("    p/(2.u0/Span): ", 4, 1, 2.0 * u0 / polar.refSpan);
        line("    r/(2.u0/Span): ", 4, 2, 2.0 * u0 / polar.refSpan);
        line("         phi(rad): ", 4, 3, 1.0);
        out << "\n";
    }
    // The order of this table is the order in the file, in both layouts.
    const std::pair<const char *, double> stab[] = {{"CLa", opp.CLa}, {"CLq", opp.CLq}, {"Cma", opp.Cma},
                                                    {"Cmq", opp.Cmq}, {"CYb", opp.CYb}, {"CYp", opp.CYp},
                                                    {"CYr", opp.CYr}, {"Clb", opp.Clb}, {"Clp", opp.Clp},
                                                    {"Clr", opp.Clr}, {"Cnb", opp.Cnb}, {"Cnp", opp.Cnp},
                                                    {"Cnr", opp.Cnr}};
    auto derivative = [&](const char *name, double v) {
        if (layout == 1)
            out << QLatin1String(name) << " = " << f(v, 11, 6) << "\n";
        else
            out << CsvText::Row({QLatin1String(name), CsvText::Number(v, 6)});
    };
    for (const auto &d : stab)
        derivative(d.first, d.second);
    // Without a control set the control derivatives are left out altogether, not written as zeros.
    // The labels end in 'e' although the fields they come from end in 'd'.
    if (opp.ControlSetCount > 0) {
        const std::pair<const char *, double> ctrl[] = {{"CXe", opp.CXd}, {"CYe", opp.CYd}, {"CZe", opp.CZd},
                                                        {"CLe", opp.Cld}, {"CMe", opp.Cmd}, {"CNe", opp.Cnd}};
        for (const auto &d : ctrl)
            derivative(d.first, d.second);
    }
    out << "\n\n";
    return problem;
}

QString Write(QTextStream &out, const Input &in, int layout)
{
    // The first slot is required, as the header and the choice of sections depend on it. Without
    // it or the polar nothing is written, and the empty result is the same as for a file written
    // in full.
    const WOpp *opp = in.opps[0];
    if (!opp || !in.polar)
        return QString();
    const bool csv = layout == 2;
    const QChar deg(0x00B0);

    if (csv) {
        // Clean fields for a CSV reader: each label beside its value, numbers without padding.
        using CsvText::Number;
        using CsvText::Row;
        out << Row({in.versionName}) << "\n";
        out << Row({in.planeName.isEmpty() ? opp->WingName : in.planeName});
        out << Row({opp->PolarName});
        out << Row({"QInf", Number(opp->QInf * in.speedFactor, 6), in.speedUnit});
        out << Row({"Alpha", Number(opp->Alpha, 6)});
        out << Row({"Beta", Number(opp->Beta, 3), deg});
        out << Row({"Phi", Number(opp->Phi, 3), deg});
        out << Row({"Ctrl", Number(opp->Ctrl, 3)});
        out << Row({"CL", Number(opp->CL, 6)});
        out << Row({"Cy", Number(opp->CY, 6)});
        // The total drag is not stored in the point: it is summed here from the induced and
        // viscous parts, which follow it in the same row.
        out << Row({"Cd", Number(opp->ICD + opp->VCD, 6), "ICd", Number(opp->ICD, 6), "PCd", Number(opp->VCD, 6)});
        out << Row({"Cl", QString::number(opp->GRm, 'g', 6)});
        out << Row({"Cm", QString::number(opp->GCm, 'g', 6)});
        out << Row({"ICn", Number(opp->IYm, 6), "PCn", Number(opp->VYm, 6)});
        out << Row({"XCP", Number(opp->XCP, 6), "YCP", Number(opp->YCP, 6), "ZCP", Number(opp->ZCP, 6)});
        out << Row({"XNP", Number(opp->XNP, 6)});
        out << Row({"Bend.", Number(opp->MaxBending, 6)}) << "\n";
    } else {
        out << in.versionName << "\n\n";
        out << (in.planeName.isEmpty() ? opp->WingName : in.planeName) << "\n";
        out << opp->PolarName << "\n";
        // The factor and the label must belong to the same unit: with a factor of 3.6 a QInf of 10
        // is written as 36.000000.
        out << "QInf  = " << f(opp->QInf * in.speedFactor, 11, 6) << " " << in.speedUnit << "\n";
        out << "Alpha = " << f(opp->Alpha, 11, 6) << "\n";
        out << "Beta  = " << f(opp->Beta, 8, 3) << deg << "\n";
        out << "Phi   = " << f(opp->Phi, 8, 3) << deg << "\n";
        out << "Ctrl  = " << f(opp->Ctrl, 8, 3) << "\n";
        out << "CL    = " << f(opp->CL, 11, 6) << "\n";
        out << "Cy    = " << f(opp->CY, 11, 6) << "\n";
        out << "Cd    = " << f(opp->ICD + opp->VCD, 11, 6) << "     ICd   = " << f(opp->ICD, 11, 6)
            << "     PCd   = " << f(opp->VCD, 11, 6) << "\n";
        out << "Cl   = " << g(opp->GRm, 11, 6) << "\n";
        out << "Cm   = " << g(opp->GCm, 11, 6) << "\n";
        out << "ICn   = " << f(opp->IYm, 11, 6) << "     PCn   = " << f(opp->VYm, 11, 6) << " \n";
        out << "XCP   = " << f(opp->XCP, 11, 6) << "     YCP   = " << f(opp->YCP, 11, 6) << "     ZCP   = "
            << f(opp->ZCP, 11, 6) << "  \n";
        out << "XNP   = " << f(opp->XNP, 11, 6) << "\n";
        out << "Bend. = " << f(opp->MaxBending, 11, 6) << "\n\n";
    }

    QString problem;
    // A message from here does not stop the export; it is kept and returned once the rest of the
    // file is written.
    if (in.polar->polarType == WPolar::Stability)
        problem = WriteStability(out, *opp, *in.polar, layout);

    for (int k = 0; k < 4; ++k) {
        const Wing *w = in.wings[k];
        const WOpp *o = in.opps[k];
        // A slot needs both its wing and its point; a plane without a second wing, for example,
        // skips slot 1 and goes on with slot 2.
        if (!w || !o)
            continue;
        if (csv) {
            out << CsvText::Row({w->name});
            // The clamp keeps the index inside FlapMoment when the stored count is negative or
            // above MaxFlaps. Flaps are numbered from 1 in the file, from 0 in the array.
            for (int j = 0; j < std::clamp(o->FlapCount, 0, WOpp::MaxFlaps); ++j)
                out << CsvText::Row({QStringLiteral("Flap %1 moment").arg(j + 1),
                                     CsvText::Number(o->FlapMoment[j] * in.momentFactor, 4), in.momentUnit});
        } else {
            out << w->name;
            for (int j = 0; j < std::clamp(o->FlapCount, 0, WOpp::MaxFlaps); ++j)
                out << "Flap " << QStringLiteral("%1").arg(j + 1, 4) << " moment = "
                    << f(o->FlapMoment[j] * in.momentFactor, 9, 4) << " " << in.momentUnit << "\n";
        }
        out << "\n";
        o->ExportDistribution(out, layout);
    }

    // Lifting-line results have no panels, so for them the file ends after the span tables.
    if (opp->Method != WPolar::LLT) {
        out << (in.planeName.isEmpty() ? "Wing Cp Coefficients\n" : "Main Wing Cp Coefficients\n");
        out << (csv ? "Panel,CtrlPt.x,CtrlPt.y,CtrlPt.z,Cp\n"
                    : " Panel     CtrlPt.x        CtrlPt.y        CtrlPt.z             Cp\n");
        const QString sep = csv ? QStringLiteral(",") : QStringLiteral("     ");
        // Panels per chordwise position: a thin surface has one, a thick one has two, for its
        // lower and upper sides. With NX = 10 a strip thus lists 10 or 20 panels.
        const int F = in.polar->thinSurfaces ? 1 : 2;
        for (int k = 0; k < 4; ++k) {
            const Wing *w = in.wings[k];
            const WOpp *o = in.opps[k];
            if (w && o) {
                out << w->name << "Cp Coefficients" << "\n";
                // The lists stop at the end of what the mesh and the point both hold.
                const Panel *wingPanels = in.wingPanels[k];
                const int meshed = wingPanels ? in.wingPanelCount[k] : 0;
                // With 200 meshed panels and 180 in the point, 180 are listed if MaxPanels allows
                // it. A point that reports no count is taken to match the mesh, and without a mesh
                // the limit is 0.
                const int panels = std::min({meshed, o->PanelCount > 0 ? o->PanelCount : meshed, int(WOpp::MaxPanels)});
                // Both counters run on across the surfaces of one wing and restart for the next,
                // so p is an index into this wing's own panels and Cp values.
                int p = 0, s = 0;
                for (int j = 0; j < std::min(w->surfaceCount, int(Wing::MaxSurfaces)); ++j) {
                    const Surface &surf = w->surfaces[j];
                    // The tip panels of a thick wing come before the strips of its left tip
                    // surface in the mesh. They are not listed, but p must pass over them: with NX
                    // = 10 the first strip starts at p = 10.
                    if (surf.isTipLeft && !opp->ThinSurfaces)
                        p += surf.NX;
                    for (int strip = 0; strip < surf.NY; ++strip) {
                        out << "Strip " << ++s << "\n";
                        for (int l = 0; l < F * surf.NX; ++l, ++p) {
                            // Skipping with continue still runs ++p, which keeps the index in step
                            // with the mesh. The strip titles are written even where no panel is
                            // left to list.
                            if (p < 0 || p >= panels || !wingPanels)
                                continue;
                            const Panel &panel = wingPanels[p];
                            // Panels on the mean surface show their control point, all others
                            // their collocation point, under the same CtrlPt titles.
                            const Vector3d &pt = panel.position == PanelMeanSurface ? panel.ctrlPoint : panel.collPoint;
                            if (csv)
                                out << CsvText::Row({QString::number(p), QString::number(pt.x, 'e', 3),
                                                     QString::number(pt.y, 'e', 3), QString::number(pt.z, 'e', 3),
                                                     CsvText::Number(o->Cp[p], 4)});
                            else
                                out << QStringLiteral("%1").arg(p, 4) << sep << QStringLiteral("%1").arg(pt.x, 11, 'e', 3)
                                    << sep << QStringLiteral("%1").arg(pt.y, 11, 'e', 3) << sep
                                    << QStringLiteral("%1").arg(pt.z, 11, 'e', 3) << sep << f(o->Cp[p], 11, 4) << "\n";
                        }
                    }
                }
            }
            // Written for an absent wing too, so the spacing of the file does not depend on which
            // slots are filled.
            out << "\n\n";
        }
    }
    out << "\n\n";
    return problem;
}

namespace {

// The part common to both InputFor versions. Each unit label is fetched beside its factor, from
// the same settings, so that the two cannot differ.
Input withUnits(const OutputSettings &settings, const WPolar *polar)
{
    Input in;
    in.versionName = settings.versionName;
    in.polar = polar;
    in.speedFactor = settings.mstoUnit;
    GetSpeedUnitLabel(in.speedUnit, settings.speedUnit);
    in.momentFactor = settings.NmtoUnit;
    GetMomentUnitLabel(in.momentUnit, settings.momentUnit);
    return in;
}

} // namespace

// The plane name stays empty, which is how Write knows a lone wing; slots 1 to 3 stay null and are
// skipped.
Input InputFor(const OutputSettings &settings, const WPolar *polar, const Wing *wing, const WOpp *opp)
{
    Input in = withUnits(settings, polar);
    in.wings[0] = wing;
    in.opps[0] = opp;
    return in;
}

// The result points into plane and popp, so both must outlive it and stay unchanged until Write is
// done.
Input InputFor(const OutputSettings &settings, const WPolar *polar, Plane &plane, const PlaneOpp &popp)
{
    Input in = withUnits(settings, polar);
    in.planeName = popp.PlaneName;
    for (int i = 0; i < 4; ++i) {
        // HasWing decides for the wing and its point together, so a slot is never half filled by a
        // stale point. If slot 0 has no wing, Write produces nothing.
        in.wings[i] = popp.HasWing[i] ? plane.GetWing(i) : nullptr;
        in.opps[i] = popp.HasWing[i] ? &popp.WingOpp[i] : nullptr;
    }
    return in;
}

} // namespace WOppExport

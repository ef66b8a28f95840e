// The wing's SURFACE block of an AVL input file.
#include "plane/Wing.h"

#include "plane/AVLExport.h"

#include "foil/Foil.h"

#include <QTextStream>

#include <cstdlib>

bool Wing::ExportToAVL(QTextStream &out, int index, double yDuplicate, double angle, double lengthFactor) const
{
    out << "#=================================================\n";
    out << "SURFACE                      | (keyword)\n";
    out << AVLExport::SafeName(name) << "\n";
    out << "#Nchord    Cspace   [ Nspan Sspace ]\n";
    out << QString("%1        %2\n").arg(sections.first()->nxPanels).arg(1.0, 3, 'f', 1) << "\n";
    out << "INDEX                        | (keyword)\n";
    out << QString("%1                          | Lsurf\n").arg(index, 3);
    const bool twinFins = isFin && doubleFin && !symFin;
    if (!isFin)
        out << "\n" << "YDUPLICATE\n" << "0.0\n";
    else if (twinFins)
        out << "\n" << "YDUPLICATE\n" << AVLExport::Number(yDuplicate, 9) << "\n";
    out << "\n" << "SCALE\n" << "1.0  1.0  1.0\n";
    out << "\n" << "TRANSLATE\n" << "0.0  0.0  0.0\n";
    out << "\n" << "ANGLE\n" << QString("%1                         | dAinc\n").arg(AVLExport::Number(angle, 8)) << "\n\n";

    // reversed: the section starts the interval from the surface's side B to side A, along which
    // a sine spacing is a minus-sine one.
    auto section = [&](const Surface &s, const Vector3d &leading, double chord, double twist, const Foil *foil,
                       bool reversed = false) {
        const int spacing = reversed && std::abs(s.yDistrib) == 2 ? -s.yDistrib : s.yDistrib;
        out << "#______________\nSECTION                                                     |  (keyword)\n";
        out << QString("%1 %2 %3 %4 %5  %6  %7   | Xle Yle Zle   Chord Ainc   [ Nspan Sspace ]\n")
                        .arg(AVLExport::Number(leading.x * lengthFactor, 9), AVLExport::Number(leading.y * lengthFactor, 9),
                             AVLExport::Number(leading.z * lengthFactor, 9), AVLExport::Number(chord * lengthFactor, 9),
                             AVLExport::Number(twist, 7))
                        .arg(s.NY, 3)
                        .arg(spacing, 3);
        out << "\n";
        // A section whose foil is missing is left without AFIL: the program takes it as a flat plate.
        if (foil)
            out << "AFIL 0.0 1.0\n" << AVLExport::FoilFileName(foil->name) << "\n";
        out << "\n";
    };

    // AVL mirrors the right half through YDUPLICATE; a double fin is written as its second fin,
    // whose image is the first one. Sections run upwards on a fin, from its lower end: a single
    // fin's surfaces are built from the tip down, those of a two-sided fin from the top.
    const int first = (!isFin || twinFins) ? surfaceCount / 2 : 0;
    const bool upwards = isFin && !twinFins;
    int flapped = 0;
    auto control = [&](const Surface &s) {
        if (!s.hasTEFlap || !s.foilA || !s.foilB) return;
        ++flapped;
        out << "CONTROL                                                     |  (keyword)\n";
        QString controlName = AVLExport::SafeName(name);
        controlName.replace(' ', '_');
        out << controlName << QString("_Flap_%1  ").arg(flapped);
        const double a = (s.foilA->teFlapAngle + s.foilB->teFlapAngle) / 2.0;
        if (a != 0.0)
            out << AVLExport::Number(1.0 / a, 5) << "  ";
        else
            out << "1.0   ";
        out << QString("%1  %2  %3  %4  -1.0  ")
                       .arg(AVLExport::Number(s.foilA->teXHinge / 100.0, 5), AVLExport::Number(s.hingeVector.x, 10),
                            AVLExport::Number(s.hingeVector.y, 10), AVLExport::Number(s.hingeVector.z, 10));
        out << "| name, gain,  Xhinge,  XYZhvec,  SgnDup\n";
    };
    if (surfaceCount > first && upwards) {
        for (int k = surfaceCount - 1; k >= first; --k) {
            const Surface &s = surfaces[k];
            section(s, s.LB, s.GetChord(1.0), s.twistB, s.foilB, true);
            control(s);
        }
        const Surface &end = surfaces[first];
        section(end, end.LA, end.GetChord(0.0), end.twistA, end.foilA, true);
    } else if (surfaceCount > first) {
        for (int k = first; k < surfaceCount; ++k) {
            const Surface &s = surfaces[k];
            section(s, s.LA, s.GetChord(0.0), s.twistA, s.foilA);
            control(s);
        }
        const Surface &tip = surfaces[surfaceCount - 1];
        section(tip, tip.LB, tip.GetChord(1.0), tip.twistB, tip.foilB);
    }
    out << "\n\n";
    return true;
}

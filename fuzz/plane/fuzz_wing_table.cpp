// Feeds arbitrary text to the wing editor's read-back as typed rows (one line per row, the ten
// cells separated by tabs), then runs the checks, the commands and the section outline on the
// result: every number must stay finite, every count within its limits, no index outside a list.
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "plane/Wing.h"
#include "plane/WingEdit.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
void requireFinite(double v)
{
    if (!std::isfinite(v)) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Foil foil;
    static const bool ready = (WarningSink::setHandler({}), foil.SetBuiltInSymmetricFoil(), true);
    (void)ready;
    const FoilLookup foils = [](const QString &name) -> const Foil * {
        return name == QLatin1String("sym") ? &foil : nullptr;
    };

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    Wing wing;
    wing.name = QStringLiteral("F");
    for (int i = 0; i < wing.SectionCount(); ++i) wing.sections[i]->rightFoilName = wing.sections[i]->leftFoilName = "sym";
    wing.symmetric = !lines.isEmpty() && lines.first().startsWith(QLatin1Char('u')) ? false : true;
    for (int k = 0; k < lines.size() && k < 64; ++k) {
        const QStringList cells = lines[k].split(QLatin1Char('\t'));
        if (cells.size() == 1 && cells[0].startsWith(QLatin1String("+"))) {
            WingEdit::InsertSectionAfter(wing, k % wing.SectionCount());
            continue;
        }
        QString row[WingEdit::ColumnCount];
        for (int c = 0; c < WingEdit::ColumnCount && c < cells.size(); ++c) row[c] = cells[c];
        WingEdit::ReadSectionRow(wing, k % wing.SectionCount(), row, 1000.0, k % 2 == 0);
    }
    wing.ComputeGeometry();
    wing.CreateSurfaces(Vector3d(), 0.0, 0.0, foils);
    for (int i = 0; i < wing.surfaceCount; ++i) wing.surfaces[i].ComputeSidePoints(nullptr, 0.0, 0.0);
    WingEdit::CheckWing(wing, foils);
    WingEdit::ThreeDPanelCount(wing);
    for (int k = 0; k < wing.SectionCount(); ++k) {
        for (const WingEdit::StripEdge &e : WingEdit::SectionEdges(wing, k, k % 2 == 0))
            if (e.surface < 0 || e.surface >= wing.surfaceCount) std::abort();
        WingEdit::ResetSection(wing, k);
    }
    WingEdit::ResetMesh(wing);
    for (const WingSection *s : wing.sections) {
        for (double v : {s->yPosition, s->chord, s->offset, s->dihedral, s->twist}) requireFinite(v);
        if (s->nxPanels < 1 || s->nxPanels > WingEdit::MaxXPanels || s->nyPanels < 1) std::abort();
    }
    return 0;
}

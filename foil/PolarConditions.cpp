#include "foil/PolarConditions.h"

#include <QCoreApplication>

#include <utility>

namespace PolarConditions {

namespace {

// The side panel's own words.
QString panelTr(const char *text) { return QCoreApplication::translate("QXDirect", text); }

} // namespace

QString RangeProblem(RangeVariable variable, bool sequence, const RangeEntry &start, const RangeEntry &end,
                     const RangeEntry &delta)
{
    const std::pair<const RangeEntry *, QString> fields[] = {
        {&start, panelTr("Start")}, {&end, panelTr("End")}, {&delta, QString(QChar(0x0394))}};
    for (const auto &[entry, name] : fields) {
        if (entry != &start && !sequence) continue;
        if (!entry->valid)
            return panelTr("%1: \"%2\" is not a number the analysis can use.").arg(name, entry->text);
        if (entry == &delta) continue;
        if (variable == RangeVariable::Reynolds && !ReynoldsUsable(entry->value))
            return panelTr("%1: the Reynolds number must be from %2 to %3.").arg(name).arg(MinReynolds).arg(MaxReynolds);
        if (variable == RangeVariable::Alpha && !AlphaUsable(entry->value))
            return panelTr("%1: the angle of attack must be from -%2° to %2°.").arg(name).arg(MaxAlpha);
    }
    return QString();
}

void SetType(Polar &polar, int type)
{
    static const int reTypes[4] = {1, 2, 3, 1}, machTypes[4] = {1, 2, 1, 1};
    const bool known = type >= 0 && type <= 3;
    polar.polarType = type;
    polar.reType = known ? reTypes[type] : 1;
    polar.machType = known ? machTypes[type] : 1;
}

Polar Definition(const Polar &polar)
{
    Polar d;
    d.polarType = polar.polarType;
    d.reType = polar.reType;
    d.machType = polar.machType;
    d.reynolds = polar.reynolds;
    d.alphaSpec = polar.alphaSpec;
    d.mach = polar.mach;
    d.nCrit = polar.nCrit;
    d.xtrForcedTop = polar.xtrForcedTop;
    d.xtrForcedBottom = polar.xtrForcedBottom;
    return d;
}

bool SameDefinition(const Polar &a, const Polar &b)
{
    // A fixed-angle polar keeps a Reynolds number it never runs with; any other, an angle.
    const bool sameFirst = a.polarType == Polar::FixedAngle ? a.alphaSpec == b.alphaSpec : a.reynolds == b.reynolds;
    return a.polarType == b.polarType && a.reType == b.reType && a.machType == b.machType && sameFirst
           && a.mach == b.mach && a.nCrit == b.nCrit && a.xtrForcedTop == b.xtrForcedTop
           && a.xtrForcedBottom == b.xtrForcedBottom;
}

} // namespace PolarConditions

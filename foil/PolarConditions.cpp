/*
 * Checks the numbers typed for an analysis and turns accepted ones into polar settings. Each of
 * the three checks returns the first problem as a translated sentence, or an empty string when
 * there is none. DefinitionProblem and BatchProblem test that the texts they need are numbers
 * before testing limits, because a value is meaningless while its text is not a number. SetType,
 * DefineBatchPolar and BatchPolarName then fill a polar, while Definition and SameDefinition
 * extract and compare the settings that determine its results.
 */
#include "foil/PolarConditions.h"

#include <QCoreApplication>

#include <initializer_list>
#include <utility>

namespace PolarConditions {

namespace {

// The side panel's own words.
QString panelTr(const char *text) { return QCoreApplication::translate("QXDirect", text); }

// Each window's messages are its own words; the rules behind them are shared.
QString notANumber(const char *window, const QString &name, const QString &text)
{
    // The window name is the translation context, so the same sentence can be worded separately
    // for each window.
    return QCoreApplication::translate(window, "%1: \"%2\" is not a number the analysis can use.").arg(name, text);
}

// What a field's value must be, and the words that say so.
enum class Bound { Reynolds, Alpha, NCrit, Mach, Trip, Air };

// An empty result means the value is acceptable. The numbers in the messages come from the same
// constants the limits are named by, so the text follows when a limit changes.
QString boundProblem(const char *window, Bound bound, const QString &name, double v)
{
    const auto say = [window](const char *text) { return QCoreApplication::translate(window, text); };
    switch (bound) {
    case Bound::Reynolds:
        return ReynoldsUsable(v) ? QString() : say("%1 must be from %2 to %3.").arg(name).arg(MinReynolds).arg(MaxReynolds);
    // The marker %2 stands twice in the text, and a single arg call fills both places.
    case Bound::Alpha: return AlphaUsable(v) ? QString() : say("%1 must be from -%2° to %2°.").arg(name).arg(MaxAlpha);
    case Bound::NCrit:
        return Polar::NCritUsable(v) ? QString() : say("NCrit must be greater than 0 and at most %1.").arg(Polar::MaxNCrit);
    case Bound::Mach: return MachUsable(v) ? QString() : say("%1 must be at least 0 and below 1.").arg(name);
    case Bound::Trip: return TripUsable(v) ? QString() : say("%1 must be from 0 to 1.").arg(name);
    case Bound::Air: return v > 0.0 ? QString() : say("The density and the viscosity of the air must be greater than 0.");
    }
    return QString();
}

// Holds a reference, so the entry must outlive it; the lists below live only for the duration of
// one call.
struct Named
{
    const RangeEntry &entry;
    QString name;
};

struct Bounded
{
    const RangeEntry &entry;
    QString name;
    Bound bound;
};

// The typed texts are read first: a field keeps its last valid number while its text is none.
QString textProblem(const char *window, std::initializer_list<Named> fields)
{
    // Stops at the first bad field, so the order of the list decides which problem the user sees.
    for (const Named &f : fields)
        if (!f.entry.valid) return notANumber(window, f.name, f.entry.text);
    return QString();
}

QString valueProblem(const char *window, std::initializer_list<Bounded> fields)
{
    for (const Bounded &f : fields)
        if (QString problem = boundProblem(window, f.bound, f.name, f.entry.value); !problem.isEmpty()) return problem;
    return QString();
}

} // namespace

// Five fields are checked for every type. Density and viscosity count only for a fixed-lift polar;
// for other types, bad text there is no obstacle.
QString DefinitionProblem(const DefinitionEntries &e)
{
    const char *window = "FoilPolarDlg";
    const auto tr = [window](const char *text) { return QCoreApplication::translate(window, text); };
    QString first = e.firstLabel;
    // The label doubles as the field's name in messages: "Re =" becomes "Re".
    first.remove(QLatin1Char('=')).remove(QLatin1Char(' '));
    const QString top = tr("TripLocation (top)"), bottom = tr("TripLocation (bot)");
    const QString nCrit = QStringLiteral("NCrit"), mach = QStringLiteral("Mach");
    QString problem = textProblem(window, {{e.first, first}, {e.nCrit, nCrit}, {e.mach, mach}, {e.xTop, top}, {e.xBot, bottom}});
    const bool air = e.type == Polar::FixedLift;
    if (problem.isEmpty() && air) problem = textProblem(window, {{e.density, tr("Density")}, {e.viscosity, tr("Viscosity")}});
    // The first field holds an angle for a fixed-angle polar and a Reynolds number or its product
    // with lift otherwise, so its limits depend on the type.
    if (problem.isEmpty())
        problem = valueProblem(window, {{e.first, first, e.type == Polar::FixedAngle ? Bound::Alpha : Bound::Reynolds},
                                        {e.nCrit, nCrit, Bound::NCrit},
                                        {e.mach, mach, Bound::Mach},
                                        {e.xTop, top, Bound::Trip},
                                        {e.xBot, bottom, Bound::Trip}});
    // The message for air names no field, hence the empty names.
    if (problem.isEmpty() && air)
        problem = valueProblem(window, {{e.density, QString(), Bound::Air}, {e.viscosity, QString(), Bound::Air}});
    return problem;
}

// Works through the form in stages, each entered only while no problem has been found: list,
// texts, batch values, swept values, transition locations, foils.
QString BatchProblem(const BatchEntries &e)
{
    const char *window = "BatchDlgBase";
    const auto tr = [window](const char *text) { return QCoreApplication::translate(window, text); };
    if (e.fromList && e.listCount <= 0)
        return tr("The Reynolds number list is empty: there is nothing to analyse.\n"
                  "Add entries with \"Edit List\", or choose \"Range\".");
    // Builds a field name from a row label and a column title: "Re =" and "Min" give "Re Min".
    // Unlike in DefinitionProblem, spaces inside the label stay.
    const auto named = [](QString label, const QString &column = QString()) {
        label.remove(QLatin1Char('=')).remove(QLatin1Char(':'));
        return column.isEmpty() ? label.trimmed() : label.trimmed() + QLatin1Char(' ') + column;
    };
    const QString min = tr("Min"), max = tr("Max"), delta = tr("Increment");
    const QString top = tr("Top transition location (x/c)"), bottom = tr("Bottom transition location (x/c)");
    const QString batchMin = named(e.batchLabel, min), batchMax = named(e.batchLabel, max);
    const QString specMin = named(e.specLabel, min), specMax = named(e.specLabel, max);
    const QString nCrit = QStringLiteral("NCrit");
    QString problem;
    // With a list, the batch range, Mach and NCrit fields are not examined, so leftovers in them
    // cannot block the analysis.
    if (!e.fromList)
        problem = textProblem(window, {{e.batchMin, batchMin}, {e.batchMax, batchMax}, {e.batchDelta, named(e.batchLabel, delta)},
                                       {e.mach, named(e.machLabel)}, {e.nCrit, nCrit}});
    if (problem.isEmpty())
        problem = textProblem(window, {{e.xTop, top}, {e.xBot, bottom}, {e.specMin, specMin}, {e.specMax, specMax},
                                       {e.specDelta, named(e.specLabel, delta)}});
    // The increments are missing here and below on purpose of the rule: they must be numbers but
    // have no limits in this check.
    if (problem.isEmpty() && !e.fromList) {
        if (e.fixedAngle)
            problem = valueProblem(window, {{e.batchMin, batchMin, Bound::Alpha}, {e.batchMax, batchMax, Bound::Alpha}});
        else
            problem = valueProblem(window, {{e.batchMin, batchMin, Bound::Reynolds}, {e.batchMax, batchMax, Bound::Reynolds},
                                            {e.mach, named(e.machLabel), Bound::Mach}, {e.nCrit, nCrit, Bound::NCrit}});
    }
    // The swept quantity is the opposite of the fixed one: Reynolds numbers at a fixed angle,
    // angles otherwise. When neither flag is set, the swept range needs only to be numeric.
    if (problem.isEmpty() && (e.fixedAngle || e.alphaSpec)) {
        const Bound sweptBound = e.fixedAngle ? Bound::Reynolds : Bound::Alpha;
        problem = valueProblem(window, {{e.specMin, specMin, sweptBound}, {e.specMax, specMax, sweptBound}});
    }
    if (problem.isEmpty()) problem = valueProblem(window, {{e.xTop, top, Bound::Trip}, {e.xBot, bottom, Bound::Trip}});
    if (problem.isEmpty() && e.foilList && e.foilCount == 0)
        return tr("No foil is selected: choose the foils with \"Foil list\".");
    return problem;
}

// Without a sequence only the start value counts; end and increment may then hold anything.
QString RangeProblem(RangeVariable variable, bool sequence, const RangeEntry &start, const RangeEntry &end,
                     const RangeEntry &delta)
{
    const std::pair<const RangeEntry *, QString> fields[] = {
        {&start, panelTr("Start")}, {&end, panelTr("End")}, {&delta, QString(QChar(0x0394))}};
    for (const auto &[entry, name] : fields) {
        if (entry != &start && !sequence) continue;
        if (!entry->valid) return notANumber("QXDirect", name, entry->text);
        // The increment has to be a number but is not held to the limits of the variable. The
        // fields are told apart by address, so the three arguments must be distinct objects.
        if (entry == &delta) continue;
        if (variable == RangeVariable::Reynolds && !ReynoldsUsable(entry->value))
            return panelTr("%1: the Reynolds number must be from %2 to %3.").arg(name).arg(MinReynolds).arg(MaxReynolds);
        if (variable == RangeVariable::Alpha && !AlphaUsable(entry->value))
            return panelTr("%1: the angle of attack must be from -%2° to %2°.").arg(name).arg(MaxAlpha);
    }
    return QString();
}

// Sets the type together with its Reynolds and Mach laws, which must agree. Fixed lift (1) gives
// laws 2 and 2, fixed Re.Cl (2) gives 3 and 1. An unknown type is kept as it is but gets law 1 for
// both, which stays within the 1 to 3 that Polar::Serialize accepts.
void SetType(Polar &polar, int type)
{
    static const int reTypes[4] = {1, 2, 3, 1}, machTypes[4] = {1, 2, 1, 1};
    const bool known = type >= 0 && type <= 3;
    polar.polarType = type;
    polar.reType = known ? reTypes[type] : 1;
    polar.machType = known ? machTypes[type] : 1;
}

// Types count from 1 in the name and Reynolds numbers are in millions: type 0 at 1000000, Mach 0
// and NCrit 9 gives T1_Re1.000_M0.00_N9.0.
QString BatchPolarName(int type, double first, double mach, double ncrit)
{
    QString name;
    if (type == Polar::FixedAngle)
        name = QString("T4_Al%1_M%2").arg(first, 5, 'f', 2).arg(mach, 0, 'f', 2);
    else
        name = QString("T%1_Re%2_M%3").arg(type + 1).arg(first / 1000000.0, 0, 'f', 3).arg(mach, 0, 'f', 2);
    return name + QString("_N%1").arg(ncrit, 0, 'f', 1);
}

// Sets conditions, name and visibility only; points and line style already in the polar remain.
void DefineBatchPolar(Polar &polar, const QString &foilName, int type, double first, double mach, double ncrit,
                      double xTop, double xBot)
{
    polar.foilName = foilName;
    polar.visible = true;
    SetType(polar, type);
    if (type == Polar::FixedAngle)
        polar.alphaSpec = first; // the Reynolds number keeps its default
    else
        polar.reynolds = first;
    polar.mach = mach;
    polar.nCrit = ncrit;
    polar.xtrForcedTop = xTop;
    polar.xtrForcedBottom = xBot;
    polar.polarName = BatchPolarName(type, first, mach, ncrit);
}

// Copies the conditions into a fresh polar and leaves out names, style and points. A condition
// added to Polar belongs both here and in SameDefinition.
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
    // Values are compared exactly, without tolerance. Choosing the first value by a's type alone
    // is enough, because differing types already make the result false.
    return a.polarType == b.polarType && a.reType == b.reType && a.machType == b.machType && sameFirst
           && a.mach == b.mach && a.nCrit == b.nCrit && a.xtrForcedTop == b.xtrForcedTop
           && a.xtrForcedBottom == b.xtrForcedBottom;
}

} // namespace PolarConditions

// The foil analysis inputs as the side panel, the polar definition window and the batch windows
// hand them over: which are run and which are refused, with the message the user sees.
#include "foil/PolarConditions.h"

#include <QTest>

#include <cmath>
#include <functional>

using PolarConditions::RangeEntry;
using PolarConditions::RangeVariable;

// QTest stores column values by meta type, so these four types must be declared here, at global
// scope, before addColumn and QFETCH name them.
Q_DECLARE_METATYPE(RangeVariable)
Q_DECLARE_METATYPE(RangeEntry)
Q_DECLARE_METATYPE(PolarConditions::DefinitionEntries)
Q_DECLARE_METATYPE(PolarConditions::BatchEntries)

namespace {

// The first member marks the text as a valid number. The typed text is derived from the value, so
// 1e5 reads "100000", and it shows up only in messages that quote what was typed.
RangeEntry number(double value) { return {true, value, QString::number(value)}; }
// A text that reads as no number; the field still holds its last valid one.
RangeEntry text(const QString &typed) { return {false, 1.0, typed}; }

// A fixed-speed definition that runs, changed as the row says.
PolarConditions::DefinitionEntries definition(const std::function<void(PolarConditions::DefinitionEntries &)> &change)
{
    // Members not assigned below keep the defaults of the struct, so a new field that the check
    // reads needs a valid value here, or all the rows built on this baseline start failing.
    PolarConditions::DefinitionEntries e;
    e.type = Polar::FixedSpeed;
    // The label ends in " =" as on the window, and the messages show it without that ending:
    // "Reynolds =" becomes "Reynolds must be from ...".
    e.firstLabel = "Reynolds =";
    e.first = number(1e5), e.nCrit = number(9), e.mach = number(0), e.xTop = number(1), e.xBot = number(1);
    e.density = number(1.225), e.viscosity = number(1.5e-5);
    // The change runs last, over entries that would pass, so a refusal comes from what the row
    // altered. It does not adjust related fields: a row that switches the type must also set the
    // label and value it needs.
    change(e);
    return e;
}

// A batch over a Reynolds range and an angle range that runs, changed as the row says.
PolarConditions::BatchEntries batch(const std::function<void(PolarConditions::BatchEntries &)> &change)
{
    // fromList, fixedAngle, foilList and alphaSpec stay at their defaults. The rows rely on these
    // meaning a typed range, a Reynolds batch, no foil list, and an angle as the analysis range.
    PolarConditions::BatchEntries e;
    e.batchLabel = "Reynolds =", e.machLabel = "Mach =", e.specLabel = "Alpha =";
    e.batchMin = number(1e5), e.batchMax = number(3e5), e.batchDelta = number(5e4);
    e.mach = number(0), e.nCrit = number(9), e.xTop = number(1), e.xBot = number(1);
    e.specMin = number(0), e.specMax = number(10), e.specDelta = number(0.5);
    // As in definition(), the row has the last word, so it may replace both a label and the values
    // under it.
    change(e);
    return e;
}

// Begins with a space because it follows the closing quote of the typed text. The range rows spell
// the sentence out instead, so a change of wording has to be made in both places.
const QString notANumber = " is not a number the analysis can use.";

} // namespace

// Each check takes plain entries and returns the message, with an empty string for accepted input.
// Whole messages are compared, so rewording one in the checks means updating its rows here.
class TestPolarConditions : public QObject
{
    Q_OBJECT

private slots:
    // QTest finds the table of a test by its name plus "_data" and runs the test once per row.
    // Rename both slots together, or the test loses its rows.
    void rangeProblems_data();
    void rangeProblems();
    void definitionProblems_data();
    void definitionProblems();
    void batchProblems_data();
    void batchProblems();
};

// The values of a row are streamed in the order of the addColumn calls, and their types must match
// the columns. A plain literal in the last place still fits, since QTest turns it into a QString.
void TestPolarConditions::rangeProblems_data()
{
    QTest::addColumn<RangeVariable>("variable");
    QTest::addColumn<bool>("sequence");
    QTest::addColumn<RangeEntry>("start");
    QTest::addColumn<RangeEntry>("end");
    QTest::addColumn<RangeEntry>("delta");
    QTest::addColumn<QString>("problem");
    const auto A = RangeVariable::Alpha, C = RangeVariable::Cl, R = RangeVariable::Reynolds;
    // Decoded from UTF-8 explicitly because of the degree signs. The text starts with the colon,
    // so a row only puts the field name, "Start" or "End", before it.
    const QString angle = QString::fromUtf8(": the angle of attack must be from -90° to 90°.");
    const QString re = ": the Reynolds number must be from 5000 to 1e+10.";
    const QString none;
    QTest::newRow("alpha sweep") << A << true << number(-5) << number(10) << number(0.5) << none;
    // Both bounds are allowed values: exactly -90 and 90 pass, while -91 below is refused.
    QTest::newRow("alpha at the bounds") << A << true << number(-90) << number(90) << number(1) << none;
    QTest::newRow("alpha start 1000") << A << false << number(1000) << number(0) << number(1) << "Start" + angle;
    QTest::newRow("alpha start -91") << A << false << number(-91) << number(0) << number(1) << "Start" + angle;
    // The entry is flagged as a number although its value is NaN, so only the range check can stop
    // it. Comparisons of NaN with either bound are false, so a check written as "below -90 or
    // above 90" would let it pass.
    QTest::newRow("alpha start not finite") << A << false << number(std::nan("")) << number(0) << number(1)
                                            << "Start" + angle;
    // With a sequence the end counts too, and the message names it instead of the start, which is
    // a valid 0 here.
    QTest::newRow("alpha end 1000") << A << true << number(0) << number(1000) << number(1) << "End" + angle;
    // Without a sequence the end and the step are not read.
    QTest::newRow("end 1000, one point") << A << false << number(0) << number(1000) << text("x") << none;
    // The value kept behind this text is 1, a fine angle, so accepting it would mean the flag was
    // ignored. The message quotes the typed text, not that value.
    QTest::newRow("start typed 1e") << A << false << text("1e") << number(0) << number(1)
                                    << "Start: \"1e\" is not a number the analysis can use.";
    // The step is named by the Greek capital delta, built from its code point U+0394.
    QTest::newRow("step typed --") << A << true << number(0) << number(1) << text("--")
                                   << QString(QChar(0x0394)) + ": \"--\" is not a number the analysis can use.";
    // The step has no bounds here: its sign and size are the sweep's.
    QTest::newRow("step 1000") << A << true << number(0) << number(1) << number(1000) << none;
    // The start is read whole before the end.
    QTest::newRow("start out, end no number") << A << true << number(100) << text("e") << number(1) << "Start" + angle;
    // Lift has no limits, and a start above the end is no problem here either: the order of the
    // two is not judged.
    QTest::newRow("lift 1000") << C << true << number(1000) << number(-1000) << number(1) << none;
    // Having no bounds does not excuse the text: a lift entry must still read as a number.
    QTest::newRow("lift typed a") << C << false << text("a") << number(1) << number(1)
                                  << "Start: \"a\" is not a number the analysis can use.";
    QTest::newRow("Re 10") << R << true << number(10) << number(2e5) << number(1e4) << "Start" + re;
    // 5000 and 1e10 are themselves allowed. The refused neighbours are 10 at the start and 2e10 at
    // the end.
    QTest::newRow("Re at the bounds") << R << true << number(5000) << number(1e10) << number(1e4) << none;
    QTest::newRow("Re end 2e10") << R << true << number(1e5) << number(2e10) << number(1e4) << "End" + re;
    // An angle of 2 is no Reynolds number, and a Reynolds number no angle.
    QTest::newRow("Re 2") << R << false << number(2) << number(0) << number(0) << "Start" + re;
    QTest::newRow("alpha 2e5") << A << false << number(2e5) << number(0) << number(0) << "Start" + angle;
}

void TestPolarConditions::rangeProblems()
{
    QFETCH(RangeVariable, variable);
    QFETCH(bool, sequence);
    QFETCH(RangeEntry, start);
    QFETCH(RangeEntry, end);
    QFETCH(RangeEntry, delta);
    QFETCH(QString, problem);
    // The variable decides which bounds apply, and the sequence flag decides whether end and delta
    // are looked at.
    QCOMPARE(PolarConditions::RangeProblem(variable, sequence, start, end, delta), problem);
}

void TestPolarConditions::definitionProblems_data()
{
    using E = PolarConditions::DefinitionEntries;
    QTest::addColumn<E>("entries");
    QTest::addColumn<QString>("problem");
    // One message serves a bad value in either field, whereas a text that is no number is reported
    // under the name of its own field.
    const QString air = "The density and the viscosity of the air must be greater than 0.";
    QTest::newRow("fixed speed") << definition([](E &) {}) << QString();
    QTest::newRow("Re 10") << definition([](E &e) { e.first = number(10); })
                           << "Reynolds must be from 5000 to 1e+10.";
    // The type selects the bounds and the label only the name in the message, so both are set
    // here: 100 is above 90 and is reported as "Alpha".
    QTest::newRow("fixed angle 100") << definition([](E &e) { e.type = Polar::FixedAngle, e.firstLabel = "Alpha =", e.first = number(100); })
                                     << QString::fromUtf8("Alpha must be from -90° to 90°.");
    // The first field holds an angle: 2 is no Reynolds number but a sound angle.
    QTest::newRow("fixed angle 2") << definition([](E &e) { e.type = Polar::FixedAngle, e.first = number(2); }) << QString();
    QTest::newRow("fixed lift, typed 1e")
        << definition([](E &e) { e.type = Polar::FixedLift, e.firstLabel = "Re.sqrt(Cl) =", e.first = text("1e"); })
        << "Re.sqrt(Cl): \"1e\"" + notANumber;
    // The lower limit is excluded and the upper one, 20, is included.
    QTest::newRow("NCrit 0") << definition([](E &e) { e.nCrit = number(0); }) << "NCrit must be greater than 0 and at most 20.";
    // Here it is the upper limit that is excluded; the baseline Mach of 0 passes.
    QTest::newRow("Mach 1") << definition([](E &e) { e.mach = number(1); }) << "Mach must be at least 0 and below 1.";
    // The limits are included, as the baseline has both trips at 1.
    QTest::newRow("bottom trip 1.5") << definition([](E &e) { e.xBot = number(1.5); }) << "TripLocation (bot) must be from 0 to 1.";
    // Every text is read before any value.
    QTest::newRow("typed trip before Re") << definition([](E &e) { e.first = number(10), e.xTop = text("x"); })
                                          << "TripLocation (top): \"x\"" + notANumber;
    // The density is a number, so it passes the reading of the texts and fails only when its value
    // is judged.
    QTest::newRow("fixed lift, density 0") << definition([](E &e) { e.type = Polar::FixedLift, e.density = number(0); }) << air;
    QTest::newRow("fixed lift, typed viscosity") << definition([](E &e) { e.type = Polar::FixedLift, e.viscosity = text("v"); })
                                                 << "Viscosity: \"v\"" + notANumber;
    QTest::newRow("fixed lift, trip before air")
        << definition([](E &e) { e.type = Polar::FixedLift, e.density = number(0), e.xTop = number(2); })
        << "TripLocation (top) must be from 0 to 1.";
    // Only a fixed-lift polar reads the air.
    QTest::newRow("fixed speed, air unread")
        << definition([](E &e) { e.density = text("a"), e.viscosity = number(0); }) << QString();
}

void TestPolarConditions::definitionProblems()
{
    QFETCH(PolarConditions::DefinitionEntries, entries);
    QFETCH(QString, problem);
    // A row with two faults expects the message of the one checked first, so these rows also fix
    // the order of the checks.
    QCOMPARE(PolarConditions::DefinitionProblem(entries), problem);
}

void TestPolarConditions::batchProblems_data()
{
    using E = PolarConditions::BatchEntries;
    QTest::addColumn<E>("entries");
    QTest::addColumn<QString>("problem");
    const QString angle = QString::fromUtf8(" must be from -90° to 90°."), re = " must be from 5000 to 1e+10.";
    QTest::newRow("range") << batch([](E &) {}) << QString();
    // listCount is left at its default, which counts as no entries. The range fields are valid
    // here, yet they do not make up for the empty list.
    QTest::newRow("empty list") << batch([](E &e) { e.fromList = true; })
                                << "The Reynolds number list is empty: there is nothing to analyse.\n"
                                   "Add entries with \"Edit List\", or choose \"Range\".";
    // The list replaces the range, Mach and NCrit fields: they are not read.
    QTest::newRow("list, range unread")
        << batch([](E &e) { e.fromList = true, e.listCount = 3, e.batchMin = text("x"), e.mach = number(2), e.nCrit = number(0); })
        << QString();
    QTest::newRow("Re Min 10") << batch([](E &e) { e.batchMin = number(10); }) << "Reynolds Min" + re;
    // A fixed angle swaps the roles: the batch fields hold angles and the analysis range holds
    // Reynolds numbers. Here 0 passes as the minimum, 100 fails as the maximum, and the Reynolds
    // range is sound.
    QTest::newRow("fixed angle, Max 100")
        << batch([](E &e) { e.fixedAngle = true, e.batchLabel = "Alpha =", e.batchMin = number(0), e.batchMax = number(100), e.specLabel = "Reynolds =",
                            e.specMin = number(1e5), e.specMax = number(2e5); })
        << "Alpha Max" + angle;
    // The angles 0 to 4 pass, so the check goes on to the analysis range, where 2 is judged as a
    // Reynolds number and is too small.
    QTest::newRow("fixed angle, Re Min 2")
        << batch([](E &e) { e.fixedAngle = true, e.batchLabel = "Alpha =", e.batchMin = number(0), e.batchMax = number(4),
                            e.specLabel = "Reynolds =", e.specMin = number(2), e.specMax = number(2e5); })
        << "Reynolds Min" + re;
    // Lift coefficients have no bounds.
    QTest::newRow("lift 100") << batch([](E &e) { e.alphaSpec = false, e.specLabel = "Cl =", e.specMin = number(100); }) << QString();
    // The baseline analyses by angle, so the limit of 90 applies to the analysis range without the
    // row selecting it.
    QTest::newRow("alpha Max 95") << batch([](E &e) { e.specMax = number(95); }) << "Alpha Max" + angle;
    QTest::newRow("typed increment") << batch([](E &e) { e.specDelta = text("--"); }) << "Alpha Increment: \"--\"" + notANumber;
    // The label changes only the name in the message; the limits remain those of the Mach field,
    // and 1 is still too high.
    QTest::newRow("Mach label") << batch([](E &e) { e.machLabel = "Ma.sqrt(Cl) =", e.mach = number(1); })
                                << "Ma.sqrt(Cl) must be at least 0 and below 1.";
    QTest::newRow("NCrit 25") << batch([](E &e) { e.nCrit = number(25); }) << "NCrit must be greater than 0 and at most 20.";
    // Texts before values; texts in the order of the window, the trips before the analysis range,
    // values with the trips last.
    QTest::newRow("typed trip before Re") << batch([](E &e) { e.batchMin = number(10), e.xBot = text("b"); })
                                          << "Bottom transition location (x/c): \"b\"" + notANumber;
    // Both texts are unreadable, and the trip is reported although the analysis range is the other
    // candidate.
    QTest::newRow("typed trip before typed range") << batch([](E &e) { e.xTop = text("t"), e.specMin = text("s"); })
                                                   << "Top transition location (x/c): \"t\"" + notANumber;
    // With two bad values the order is the reverse of that for texts: 100 in the analysis range is
    // reported before the trip at 2.
    QTest::newRow("range before trip") << batch([](E &e) { e.specMin = number(100), e.xTop = number(2); }) << "Alpha Min" + angle;
    QTest::newRow("trip 2") << batch([](E &e) { e.xTop = number(2); }) << "Top transition location (x/c) must be from 0 to 1.";
    // foilList is set without any foils chosen, and all the numeric entries are sound.
    QTest::newRow("no foil") << batch([](E &e) { e.foilList = true; })
                             << "No foil is selected: choose the foils with \"Foil list\".";
    // The missing selection is reported last, after the values have been checked.
    QTest::newRow("trip before no foil") << batch([](E &e) { e.foilList = true, e.xBot = number(-1); })
                                         << "Bottom transition location (x/c) must be from 0 to 1.";
}

void TestPolarConditions::batchProblems()
{
    QFETCH(PolarConditions::BatchEntries, entries);
    QFETCH(QString, problem);
    // One string is returned for all the entries, so only the first problem found reaches the
    // user.
    QCOMPARE(PolarConditions::BatchProblem(entries), problem);
}

// Guiless because no widget is created: the test runs without a display. The moc file is included
// below since the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPolarConditions)
#include "test_polarconditions.moc"

// The single analysis's range as the side panel hands it over: which inputs are run and which are
// refused, with the message the user sees.
#include "foil/PolarConditions.h"

#include <QTest>

#include <cmath>

using PolarConditions::RangeEntry;
using PolarConditions::RangeVariable;

Q_DECLARE_METATYPE(RangeVariable)
Q_DECLARE_METATYPE(RangeEntry)

namespace {

RangeEntry number(double value) { return {true, value, QString::number(value)}; }
// A text that reads as no number; the field still holds its last valid one.
RangeEntry text(const QString &typed) { return {false, 1.0, typed}; }

} // namespace

class TestPolarConditions : public QObject
{
    Q_OBJECT

private slots:
    void rangeProblems_data();
    void rangeProblems();
};

void TestPolarConditions::rangeProblems_data()
{
    QTest::addColumn<RangeVariable>("variable");
    QTest::addColumn<bool>("sequence");
    QTest::addColumn<RangeEntry>("start");
    QTest::addColumn<RangeEntry>("end");
    QTest::addColumn<RangeEntry>("delta");
    QTest::addColumn<QString>("problem");
    const auto A = RangeVariable::Alpha, C = RangeVariable::Cl, R = RangeVariable::Reynolds;
    const QString angle = QString::fromUtf8(": the angle of attack must be from -90° to 90°.");
    const QString re = ": the Reynolds number must be from 5000 to 1e+10.";
    const QString none;
    QTest::newRow("alpha sweep") << A << true << number(-5) << number(10) << number(0.5) << none;
    QTest::newRow("alpha at the bounds") << A << true << number(-90) << number(90) << number(1) << none;
    QTest::newRow("alpha start 1000") << A << false << number(1000) << number(0) << number(1) << "Start" + angle;
    QTest::newRow("alpha start -91") << A << false << number(-91) << number(0) << number(1) << "Start" + angle;
    QTest::newRow("alpha start not finite") << A << false << number(std::nan("")) << number(0) << number(1)
                                            << "Start" + angle;
    QTest::newRow("alpha end 1000") << A << true << number(0) << number(1000) << number(1) << "End" + angle;
    // Without a sequence the end and the step are not read.
    QTest::newRow("end 1000, one point") << A << false << number(0) << number(1000) << text("x") << none;
    QTest::newRow("start typed 1e") << A << false << text("1e") << number(0) << number(1)
                                    << "Start: \"1e\" is not a number the analysis can use.";
    QTest::newRow("step typed --") << A << true << number(0) << number(1) << text("--")
                                   << QString(QChar(0x0394)) + ": \"--\" is not a number the analysis can use.";
    // The step has no bounds here: its sign and size are the sweep's.
    QTest::newRow("step 1000") << A << true << number(0) << number(1) << number(1000) << none;
    // The start is read whole before the end.
    QTest::newRow("start out, end no number") << A << true << number(100) << text("e") << number(1) << "Start" + angle;
    QTest::newRow("lift 1000") << C << true << number(1000) << number(-1000) << number(1) << none;
    QTest::newRow("lift typed a") << C << false << text("a") << number(1) << number(1)
                                  << "Start: \"a\" is not a number the analysis can use.";
    QTest::newRow("Re 10") << R << true << number(10) << number(2e5) << number(1e4) << "Start" + re;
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
    QCOMPARE(PolarConditions::RangeProblem(variable, sequence, start, end, delta), problem);
}

QTEST_GUILESS_MAIN(TestPolarConditions)
#include "test_polarconditions.moc"

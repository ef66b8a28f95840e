// Wing polar files read back: the module's own exports of every polar type in both layouts, and
// hand-made files that stop early.
#include "project/PolarImport.h"
#include "core/OutputSettings.h"
#include "plane/Plane.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/Project.h"

#include <QTest>
#include <QTextStream>

#include <cmath>

namespace {

// Output settings in km/h, so that a reader which forgets to convert back is caught: 12.5 m/s is
// written as 45 km/h and must be divided by 3.6 again.
struct KmhFrame : OutputSettings
{
    KmhFrame()
    {
        speedUnit = 1;
        mstoUnit = 3.6;
        versionName = QStringLiteral("Plumo test");
    }
};

// A polar of type t whose rows differ in every column; fixed-angle rows share one angle.
WPolar makePolar(WPolarType type)
{
    WPolar p;
    p.polarType = type;
    p.ufoName = QStringLiteral("Main Wing");
    // The name holds a number and a speed unit of its own, and has to come back whole.
    p.polarName = QStringLiteral("T1-12.5 m/s");
    p.QInf = 12.5;
    p.alpha = 2.0;
    for (int i = 0; i < 5; ++i) {
        // A fixed-angle polar varies the speed, 8 to 12 m/s, at 2 degrees; the other types vary
        // the angle, -2.0, -0.5, 1.0, 2.5 and 4.0, at 12.5 m/s.
        const double a = type == WPolar::FixedAngle ? 2.0 : -2.0 + 1.5 * i;
        const double q = type == WPolar::FixedAngle ? 8.0 + i : 12.5;
        p.AddPoint(a, 0.1 + 0.07 * i, 0.001 * (i + 1), 0.01 + 0.0005 * i, -0.0001 * i, -0.02 * i, 0.0, 0.0,
                   0.0003 * i, -0.0002 * i, 0.0001 * i, q, 0.07 + 0.001 * i);
    }
    return p;
}

// Writes the polar as the module exports it, in layout 1 (text) or 2 (CSV), and returns the UTF-8
// bytes the reader takes.
QByteArray exportOf(const WPolar &p, int layout, const OutputSettings &output)
{
    QString text;
    QTextStream out(&text);
    p.Export(out, layout, false, output);
    out.flush();
    return text.toUtf8();
}

} // namespace

// Tests the reader in two ways: on the module's own exports, where the source polar is the
// expected result, and on byte strings written by hand, where line numbers and endings can be
// chosen. Only the output settings are shared, and no test changes them.
class TestWPolarImport : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<int>("typeValue");
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("speedShown");
        // Four polar types in two layouts make eight rows; speedShown tells whether the speed can
        // be expected back from that file.
        for (int layout : {1, 2}) {
            const char *l = layout == 1 ? "text" : "csv";
            QTest::addRow("fixed speed %s", l) << int(WPolar::FixedSpeed) << layout << true;
            // The text layout of a fixed-lift or stability polar has no speed line.
            QTest::addRow("fixed lift %s", l) << int(WPolar::FixedLift) << layout << (layout == 2);
            // A fixed-angle polar has no one speed: its file names the angle.
            QTest::addRow("fixed angle %s", l) << int(WPolar::FixedAngle) << layout << false;
            QTest::addRow("stability %s", l) << int(WPolar::Stability) << layout << (layout == 2);
        }
    }
    void roundTrip()
    {
        QFETCH(int, typeValue);
        QFETCH(int, layout);
        QFETCH(bool, speedShown);
        // The type travels through the data table as an int and is turned back into the enum here.
        const WPolarType type = WPolarType(typeValue);
        const WPolar src = makePolar(type);
        PolarImport::WPolarResult r;
        QVERIFY(PolarImport::ReadWPolarText(exportOf(src, layout, frame), frame.mstoUnit, r));
        QVERIFY2(r.warning.isEmpty(), qPrintable(r.warning));
        QCOMPARE(r.ufoName, src.ufoName);
        const WPolar &p = *r.polar;
        QCOMPARE(p.polarName, src.polarName);
        QCOMPARE(p.PointCount(), src.PointCount());
        // The tolerance is half of the last digit written, in km/h, turned into m/s: 0.05 / 3.6 is
        // about 0.014 for the CSV layout and 0.0005 / 3.6 about 0.00014 for the text.
        if (speedShown)
            QVERIFY(std::fabs(p.QInf - src.QInf) < (layout == 2 ? 0.05 / 3.6 : 0.0005 / 3.6));
        // The type is compared only for fixed-angle polars, whose file names the angle instead of
        // a speed.
        if (type == WPolar::FixedAngle) {
            QCOMPARE(p.polarType, WPolar::FixedAngle);
            QCOMPARE(p.alpha, 2.0);
        }
        // Pointers to the column members let one loop compare all the columns. The order must
        // match that of tol below, and the 11 in the loop is the length of both arrays.
        const QList<double> WPolar::*cols[] = {&WPolar::Alpha, &WPolar::CL, &WPolar::ICd, &WPolar::PCd,
                                               &WPolar::CY, &WPolar::GCm, &WPolar::GRm, &WPolar::GYm,
                                               &WPolar::IYm, &WPolar::V, &WPolar::XCP};
        // Half a unit in the last decimal of each column: three decimals for the angle, six for
        // the coefficients and four for V and XCP. The 1e-12 added in the comparison allows for
        // floating-point error when a value lies right on the limit.
        const double tol[] = {0.0005, 5e-7, 5e-7, 5e-7, 5e-7, 5e-7, 5e-7, 5e-7, 5e-7, 5e-5, 5e-5};
        for (int c = 0; c < 11; ++c)
            for (int i = 0; i < p.PointCount(); ++i)
                QVERIFY2(std::fabs((p.*cols[c])[i] - (src.*cols[c])[i]) <= tol[c] + 1e-12,
                         qPrintable(QString("column %1 row %2").arg(c).arg(i)));
    }

    // A CSV field holding a separator or a quote comes back as it was named.
    void csvNamesWithSeparators()
    {
        WPolar src = makePolar(WPolar::FixedSpeed);
        // Unescaped, the comma would split the field in two and the quotes would end it early, so
        // the writer and the reader have to agree on the quoting.
        src.ufoName = QStringLiteral("Wing, \"B\" version");
        src.polarName = QStringLiteral("T1, 12.5 m/s");
        PolarImport::WPolarResult r;
        QVERIFY(PolarImport::ReadWPolarText(exportOf(src, 2, frame), frame.mstoUnit, r));
        QCOMPARE(r.ufoName, src.ufoName);
        QCOMPARE(r.polar->polarName, src.polarName);
        QCOMPARE(r.polar->PointCount(), src.PointCount());
    }

    void stopsEarly_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("stopLine");
        const QByteArray head = "Plumo\r\nWing name :        W#comment\r\nWing polar name :  P\r\n"
                                "Freestream speed :  10.000 m/s\r\n  alpha CL\r\n ____ ____\r\n";
        const QByteArray row = " 1 2 3 4 5 6 7 8 9 10 11 12\r\n";
        const QByteArray row2 = "2,2,3,4,5,6,7,8,9,10,11,12\r\n";
        QTest::newRow("words end the list") << head + row + "\r\n" + row2 + "the end\r\n" + row << 2 << 0;
        QTest::newRow("short row is reported") << head + row + " 3 0.2 0.01\r\n" + row << 1 << 8;
        // The row starting with nan is treated like words: it ends the list quietly and adds no
        // point.
        QTest::newRow("nan is no number") << head + row + " nan 2 3 4 5 6 7 8 9 10 11 12\r\n" << 1 << 0;
        QTest::newRow("bom, comma locale digits") << "\xEF\xBB\xBF" + head + " 1,5 2 3\r\n" << 0 << 7;
    }
    void stopsEarly()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, points);
        QFETCH(int, stopLine);
        PolarImport::WPolarResult r;
        // A list that stops early still counts as read, even with no points at all; the result
        // carries what came before and where it stopped.
        QVERIFY(PolarImport::ReadWPolarText(file, 1.0, r));
        // The name ends at the # sign, which starts a comment in the file.
        QCOMPARE(r.ufoName, QStringLiteral("W"));
        QCOMPARE(r.polar->QInf, 10.0);
        QCOMPARE(r.polar->PointCount(), points);
        QCOMPARE(r.stopLine, stopLine);
        // A warning and a stop line go together: neither may appear without the other.
        QCOMPARE(r.warning.isEmpty(), stopLine == 0);
    }

    void pointLimit()
    {
        QByteArray file = "t\nWing name :        W\nWing polar name :  P\nFreestream speed :  10.000 m/s\na\n_\n";
        // The limit has to be below 1005 for this test to reach it; the angle grows by 0.01 so
        // that no two rows are alike.
        for (int i = 0; i < 1005; ++i)
            file += QByteArray::number(i * 0.01) + " 1 1 1 1 1 1 1 1 1 10 1\n";
        PolarImport::WPolarResult r;
        QVERIFY(PolarImport::ReadWPolarText(file, 1.0, r));
        QCOMPARE(r.polar->PointCount(), PolarImport::MaxWPolarPoints);
        QCOMPARE(r.stopLine, 6 + PolarImport::MaxWPolarPoints + 1);
    }

    void refused()
    {
        PolarImport::WPolarResult r;
        QVERIFY(!PolarImport::ReadWPolarText("only a title\n\n", 1.0, r));
        QVERIFY(!r.error.isEmpty());
        // On refusal the result holds an error and no polar, so a caller must look at the return
        // value before using it.
        QVERIFY(!r.polar);
    }

    // A polar read enters the project only for a wing or plane of the name its file gives, in
    // the colour given, numbered when its object has a polar of that name.
    void storedForItsObject_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<bool>("stored");
        QTest::newRow("a wing of the name") << "Main Wing" << true << true;
        QTest::newRow("a plane of the name") << "Glider" << true << true;
        QTest::newRow("no object of the name") << "Other" << true << false;
        QTest::newRow("no project") << "Main Wing" << false << false;
    }
    void storedForItsObject()
    {
        QFETCH(QString, object);
        QFETCH(bool, withProject);
        QFETCH(bool, stored);
        Project project;
        auto *wing = new Wing;
        wing->name = QStringLiteral("Main Wing");
        project.InsertWing(wing);
        auto *plane = new Plane;
        plane->PlaneName = QStringLiteral("Glider");
        project.InsertPlane(plane);
        // A polar of the same object and name is already there, which forces the numbered name. In
        // the row with no matching object it also shows that a polar bearing the name is not
        // enough: a wing or plane must bear it.
        auto *first = new WPolar;
        first->ufoName = object;
        first->polarName = makePolar(WPolar::FixedSpeed).polarName;
        project.InsertWPolar(first);
        // Counted after that first polar went in, so that only StoreWPolar can change the number.
        const qsizetype before = project.wpolars().size();

        WPolar exported = makePolar(WPolar::FixedSpeed);
        exported.ufoName = object;
        PolarImport::WPolarResult r;
        QVERIFY(PolarImport::ReadWPolarText(exportOf(exported, 1, frame), frame.mstoUnit, r));
        const QColor color(10, 20, 30);
        const WPolar *polar = PolarImport::StoreWPolar(withProject ? &project : nullptr, r, &color);
        QCOMPARE(polar != nullptr, stored);
        QCOMPARE(project.wpolars().size(), before + (stored ? 1 : 0));
        QCOMPARE(r.error.isEmpty(), stored);
        if (stored) {
            // Once stored, the polar has left the result, which therefore will not free what the
            // project now holds.
            QVERIFY(!r.polar);
            QVERIFY(project.wpolars().contains(polar));
            QCOMPARE(polar->ufoName, object);
            QCOMPARE(polar->polarName, exported.polarName + " (2)");
            QCOMPARE(polar->color, color);
            QCOMPARE(polar->PointCount(), exported.PointCount());
        } else {
            // The message has to name the object looked for, also when there is no project to
            // search.
            QVERIFY(r.error.contains(object));
            QVERIFY(r.polar); // still the result's, freed with it
        }
    }

private:
    KmhFrame frame;
};

QTEST_GUILESS_MAIN(TestWPolarImport)
#include "test_wpolarimport.moc"

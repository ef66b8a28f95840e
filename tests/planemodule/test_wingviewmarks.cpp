// What the one-graph span view paints besides its graph: the labels and columns of the
// operating-point legend, and the wing outline with its station lines and keys, probed on images.

#include "planemodule/WingViewMarks.h"

#include "core/Units.h"
#include "core/OutputSettings.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <memory>

using namespace WingView;

namespace {

// Runs SetUnits on the chosen codes so that the conversion factors in the returned struct agree
// with them. Speed code 0 gives labels in m/s and code 3 gives kt, as the label rows show.
OutputSettings unitsWithSpeed(int speedUnit)
{
    OutputSettings u;
    u.lengthUnit = 3;
    u.areaUnit = 3;
    u.speedUnit = speedUnit;
    SetUnits(u.lengthUnit, u.areaUnit, u.speedUnit, u.weightUnit, u.forceUnit, u.momentUnit, u.mtoUnit, u.m2toUnit,
             u.mstoUnit, u.kgtoUnit, u.NtoUnit, u.NmtoUnit);
    return u;
}

const QColor back(0, 0, 0);
const QColor text(255, 255, 255);

// The fill is needed because a new QImage has uninitialised pixels, and currentPointOnly compares
// whole images. The last row is 599, the bottom used by the legend and key tests.
QImage blank()
{
    QImage img(800, 600, QImage::Format_RGB32);
    img.fill(back);
    return img;
}

} // namespace

// Each paint test draws inside an inner block, so that the QPainter is destroyed and painting has
// ended before any pixel is read. The probed coordinates follow from the origin, the scale or the
// font height. The label and station tests compare return values and paint nothing.
class TestWingViewMarks : public QObject
{
    Q_OBJECT

private slots:
    void legendLabel_data()
    {
        QTest::addColumn<int>("speedUnit");
        QTest::addColumn<double>("beta");
        QTest::addColumn<int>("polarType");
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("vlm1");
        QTest::addColumn<bool>("thin");
        QTest::addColumn<bool>("tiltedAndOut");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("polarThin");
        QTest::addColumn<QString>("label");
        const int wing = int(LegendSource::WingPoint), plane = int(LegendSource::PlanePoint),
                  current = int(LegendSource::CurrentPoint);
        QTest::newRow("lifting line") << 0 << 0.0 << 0 << 0 << true << false << false << wing << false
                                      << "V=10.00m/s_a= 2.00_LLT";
        // The value is converted along with its suffix: 10 m/s times 1.9438 is 19.44 kt.
        QTest::newRow("knots") << 3 << 0.0 << 0 << 0 << true << false << false << wing << false
                               << "V=19.44kt_a= 2.00_LLT";
        // A zero sideslip leaves out the _b= part, as in the rows above; -3 puts it between alpha
        // and the method.
        QTest::newRow("sideslip") << 0 << -3.0 << 0 << 0 << true << false << false << wing << false
                                  << "V=10.00m/s_a= 2.00_b=-3.00_LLT";
        QTest::newRow("ring vortices") << 0 << 0.0 << 0 << 1 << false << false << false << wing << false
                                       << "V=10.00m/s_a= 2.00_VLM2";
        QTest::newRow("thin panels") << 0 << 0.0 << 0 << 2 << true << true << false << wing << false
                                     << "V=10.00m/s_a= 2.00_Panel_Thin";
        QTest::newRow("tilted, out") << 0 << 0.0 << 0 << 0 << true << false << true << wing << false
                                     << "V=10.00m/s_a= 2.00_LLT_TG (Out)";
        // Polar type 4 brings in the control value 0.5, which legendLabel passes for every row and
        // which the type 0 rows do not show.
        QTest::newRow("plane, stability") << 0 << 0.0 << 4 << 2 << true << false << false << plane << false
                                          << "V=10.00m/s_a= 2.00_Ctrl= 0.50_Panel";
        // The first row has the same input but comes from a wing point and ends in _LLT; a plane
        // point gets no suffix for the lifting line.
        QTest::newRow("plane, lifting line") << 0 << 0.0 << 0 << 0 << true << false << false << plane << false
                                             << "V=10.00m/s_a= 2.00";
        // A thin-surface panel point reads as the lattice it is in the current-point legend.
        QTest::newRow("current, thin polar") << 0 << 0.0 << 0 << 2 << true << true << false << current << true
                                             << "V=10.00m/s_a= 2.00_VLM1";
        QTest::newRow("current, thick polar") << 0 << 0.0 << 0 << 2 << true << true << false << current << false
                                              << "V=10.00m/s_a= 2.00_Panel_Thin";
        QTest::newRow("current, lattice, thick") << 0 << 0.0 << 0 << 1 << true << false << false << current << false
                                                 << "V=10.00m/s_a= 2.00";
    }
    void legendLabel()
    {
        QFETCH(int, speedUnit);
        QFETCH(double, beta);
        QFETCH(int, polarType);
        QFETCH(int, method);
        QFETCH(bool, vlm1);
        QFETCH(bool, thin);
        QFETCH(bool, tiltedAndOut);
        QFETCH(int, source);
        QFETCH(bool, polarThin);
        // QTEST compares the result with the label column of the current row. Speed 10, alpha 2
        // and control 0.5 are fixed here, so rows differ only through the fetched columns.
        QTEST(WOppLegendLabel(10.0, 2.0, beta, 0.5, WPolarType(polarType), AnalysisMethod(method), vlm1, thin, tiltedAndOut, tiltedAndOut,
                              LegendSource(source), polarThin, unitsWithSpeed(speedUnit)),
              "label");
    }

    void legendLabelOfUnusableValues()
    {
        // NaN and infinity each turn into five blanks, the width of 10.00, so the unit and the
        // method suffix keep their places.
        const QString label = WOppLegendLabel(std::nan(""), HUGE_VAL, 0.0, 0.0, WPolarType::FixedSpeed, AnalysisMethod::LLT, true, false, false, false,
                                              LegendSource::WingPoint, false, unitsWithSpeed(0));
        QCOMPARE(label, QString("V=     m/s_a=     _LLT"));
    }

    // A group that runs past the bottom goes on at the top of a new column without its name:
    // wing points from row 1, plane points from row 2.
    void legendContinues_data()
    {
        QTest::addColumn<bool>("planePoints");
        QTest::newRow("wing points") << false;
        QTest::newRow("plane points") << true;
    }
    void legendContinues()
    {
        QFETCH(bool, planePoints);
        // The vectors own the points while the lists hold raw pointers to them, so the vectors
        // must outlive the painting. Each data row fills one kind only and leaves the other list
        // empty.
        std::vector<std::unique_ptr<WOpp>> ownedW;
        std::vector<std::unique_ptr<PlaneOpp>> ownedP;
        QList<WOpp *> wopps;
        QList<PlaneOpp *> popps;
        // Between y and bottom there are 199 pixels, so 30 points overflow the column for any font
        // at least 7 pixels high.
        for (int i = 0; i < 30; ++i) {
            if (planePoints) {
                ownedP.push_back(std::make_unique<PlaneOpp>());
                ownedP.back()->PlaneName = "P";
                ownedP.back()->Color = Qt::green;
                popps << ownedP.back().get();
            } else {
                ownedW.push_back(std::make_unique<WOpp>());
                ownedW.back()->WingName = "W";
                ownedW.back()->Color = Qt::green;
                wopps << ownedW.back().get();
            }
        }
        QImage img = blank();
        int D = 0;
        const int y = 400, bottom = 599;
        {
            QPainter p(&img);
            // Taken from the painter's own font, so that the probed rows follow the legend's line
            // spacing whatever the default font is.
            D = QFontMetrics(p.font()).height();
            PaintWOppLegend(p, 0, y, bottom, wopps, popps, false, nullptr, nullptr, nullptr, unitsWithSpeed(0), text,
                            back);
        }
        // Here x = 60 falls on the colour sample of the first point, one text line below y.
        QCOMPARE(img.pixelColor(60, y + D), QColor(Qt::green));
        const int row = planePoints ? 2 : 1;
        // The new column lies 300 pixels to the right, so the sample at 60 is looked for at 360.
        // For plane points, row 1 of that column must stay background.
        QCOMPARE(img.pixelColor(360, y + row * D), QColor(Qt::green));
        if (planePoints)
            QCOMPARE(img.pixelColor(360, y + D), back);
    }

    void currentPointOnly()
    {
        WOpp opp;
        opp.WingName = "W";
        opp.Color = Qt::red;
        QImage img = blank();
        int D = 0;
        {
            QPainter p(&img);
            D = QFontMetrics(p.font()).height();
            PaintWOppLegend(p, 0, 100, 599, {&opp}, {}, true, &opp, nullptr, nullptr, unitsWithSpeed(0), text, back);
        }
        QCOMPARE(img.pixelColor(60, 100 + D), QColor(Qt::red));

        // Hidden: not even the name.
        opp.IsVisible = false;
        QImage hidden = blank();
        {
            QPainter p(&hidden);
            PaintWOppLegend(p, 0, 100, 599, {&opp}, {}, true, &opp, nullptr, nullptr, unitsWithSpeed(0), text, back);
        }
        QCOMPARE(hidden, blank());
    }

    void firstStation_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("half");
        QTest::addColumn<int>("first");
        QTest::newRow("lifting line") << 0 << false << 1;
        QTest::newRow("panels") << 2 << false << 0;
        // The method alone would give station 1, as in the first row, but the half wing takes
        // precedence: of stations 0 to 20 it starts at the middle one, 10.
        QTest::newRow("half wing") << 0 << true << 10;
    }
    void firstStation()
    {
        QFETCH(int, method);
        QFETCH(bool, half);
        WOpp opp;
        opp.Method = AnalysisMethod(method);
        opp.StationCount = 21;
        QTEST(FirstMarkStation(opp, half), "first");
    }

    // A rectangular wing of 2 m by 0.2 m at 300 px/m from (400, 300): the tips at 100 and 700,
    // the trailing edge at 360; a half wing keeps the right half only.
    void outline_data()
    {
        QTest::addColumn<bool>("half");
        QTest::newRow("whole") << false;
        QTest::newRow("half") << true;
    }
    void outline()
    {
        QFETCH(bool, half);
        Wing wing;
        // Equal chords and a zero tip offset make both edges straight horizontal lines.
        // ComputeGeometry comes after these changes so that what it derives matches them.
        wing.sections[0]->chord = wing.sections[1]->chord = 0.2;
        wing.sections[1]->offset = 0.0;
        wing.ComputeGeometry();
        const LinePen pen{0, 1, QColor(0, 200, 0)};
        QImage img = blank();
        {
            QPainter p(&img);
            PaintWingOutline(p, wing, QPoint(400, 300), 300.0, half, pen);
        }
        // The chord of 0.2 m covers 60 pixels, from 300 to 360. The first three probes hit the
        // right tip at half chord, then the leading and trailing edges halfway out; both views
        // must show them.
        QCOMPARE(img.pixelColor(700, 330), pen.color);
        QCOMPARE(img.pixelColor(550, 300), pen.color);
        QCOMPARE(img.pixelColor(550, 360), pen.color);
        QCOMPARE(img.pixelColor(100, 330), half ? back : pen.color);
        QCOMPARE(img.pixelColor(250, 360), half ? back : pen.color);
        // The line through the wing's centre has its own colour instead of the pen's and reaches
        // past the chord: it is present at 280, above the leading edge, and ends at 375, 15 pixels
        // below the trailing edge.
        QCOMPARE(img.pixelColor(400, 280), QColor(155, 128, 190));
        QCOMPARE(img.pixelColor(400, 375), QColor(155, 128, 190));
        QCOMPARE(img.pixelColor(400, 376), back);
    }

    // Too few stations for a line: the key is still there.
    void keysWithoutStationLines()
    {
        Wing wing;
        WOpp opp;
        opp.Method = AnalysisMethod::LLT;
        opp.StationCount = 1;
        opp.Span = 2.0;
        const LinePen top{0, 1, QColor(200, 0, 255)}, xcp{0, 1, QColor(50, 150, 50)};
        QImage img = blank();
        const QRect client(0, 0, 800, 600);
        {
            QPainter p(&img);
            p.setPen(text);
            // Of the two flags before the pens only the first is set, so one transition key is
            // expected at 599 - 50 and the row at 599 - 35 must stay empty.
            PaintTransitions(p, wing, opp, QPoint(400, 300), 300.0, false, client, true, false, top, top);
            PaintXCP(p, wing, opp, QPoint(400, 300), 300.0, false, client, xcp);
        }
        for (int x = 340; x <= 360; ++x) {
            QCOMPARE(img.pixelColor(x, 599 - 50), top.color);
            QCOMPARE(img.pixelColor(x, 599 - 20), xcp.color);
            QCOMPARE(img.pixelColor(x, 599 - 35), back);
        }
        // Nothing of a station line near the wing but the centre-of-pressure circle at the origin.
        for (int x = 420; x < 700; ++x)
            for (int y = 280; y < 400; ++y)
                QCOMPARE(img.pixelColor(x, y), back);
    }

    void momentReference()
    {
        WPolar polar;
        // At 300 px/m, 0.1 m is 30 pixels, measured downwards from the origin: 300 + 30 = 330.
        polar.CoG.x = 0.1;
        QImage img = blank();
        {
            QPainter p(&img);
            PaintXCmRef(p, polar, QPoint(400, 300), 300.0, QColor(255, 255, 0));
        }
        // The 6 x 6 circle around (400, 330).
        QCOMPARE(img.pixelColor(400, 327), QColor(255, 255, 0));
        // The probe at 327 is the top of the circle, 330 - 3; ten pixels above the centre nothing
        // may be painted.
        QCOMPARE(img.pixelColor(400, 320), back);
    }
};

QTEST_MAIN(TestWingViewMarks)
#include "test_wingviewmarks.moc"

// The result lists of the 3-D view, checked on their records before any GL context: lift arrow,
// moment arcs, Cp node averages and colours, panel forces, streamlines, and the arithmetic of
// the view controls.

#include "ListFixtures.h"

#include "core/MathConstants.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "plane/WOpp.h"
#include "view3d/gl/FlowLists.h"
#include "view3d/gl/ResultLists.h"
#include "view3d/gl/ViewControls.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Collects the three-component colours in the order they were recorded. QColor stores each channel
// as an integer, so most callers compare with a small tolerance.
std::vector<QColor> recordedColors(const GLRecorder &r)
{
    std::vector<QColor> out;
    for (const auto &c : r.commands())
        if (c.op == GLRecorder::Op::Color3) out.push_back(QColor::fromRgbF(float(c.v[0]), float(c.v[1]), float(c.v[2])));
    return out;
}

// A point whose dynamic pressure is 1 Pa at density 2 and 1 m/s.
ForceReference unitReference()
{
    // Half of 2 × 1² is a pressure of 1 Pa, and with an area of 1 the force equals its
    // coefficient. Chord and span of 1 do the same for the moments.
    ForceReference ref;
    ref.density = 2.0;
    ref.refArea = 1.0;
    ref.refChord = 1.0;
    ref.refSpan = 1.0;
    return ref;
}

} // namespace

// Each test fills an operating point or a row of panels by hand, records a list and compares the
// vertices, colours or widths with values worked out from the input. Several rows use counts,
// widths or numbers that a damaged file could hold, and there the checks are about limits and
// finite coordinates.
class TestResultLists : public QObject
{
    Q_OBJECT
private slots:
    void closedForms()
    {
        // The two ends of the slider must give opposite clip positions, and its middle exactly
        // zero.
        QVERIFY(std::fabs(ClipPlaneFromSlider(300) - 5.008937) < 1e-6);
        QVERIFY(std::fabs(ClipPlaneFromSlider(-300) + 5.008937) < 1e-6);
        QCOMPARE(ClipPlaneFromSlider(0), 0.0);
        // The end of the slider lies beyond the threshold, so a slider pushed all the way counts
        // as no clipping.
        QVERIFY(ClipPlaneFromSlider(300) > NoClipThreshold);
        QVERIFY(std::fabs(ScaleFromSlider(50) - 0.70014) < 1e-5);
        QCOMPARE(ScaleFromSlider(100), 10.0);
        // Going to a scale and back may lose one step, because the way back cuts off the fraction.
        // More than one step, or a step up, is an error.
        for (int p = 0; p <= 100; ++p) {
            const int back = SliderFromScale(ScaleFromSlider(p));
            QVERIFY2(back == p || back == p - 1, qPrintable(QString("p %1 gives %2").arg(p).arg(back)));
        }
        // Position 50 stands for 0.70014, slightly more than 0.7, so the scale falls just short of
        // it and gives 49.
        QCOMPARE(SliderFromScale(0.7), 49);
        // Absurd scales stay on the slider.
        QCOMPARE(SliderFromScale(1e200), 100);
        // NaN passes no range comparison, so it needs an answer of its own, here the low end of
        // the slider.
        QCOMPARE(SliderFromScale(std::nan("")), 0);
        // Both results fit 1.5 divided by the size: 1.5 / 2 = 0.75 and 1.5 / 3 = 0.5. A size of
        // zero gives 0 and not infinity.
        QCOMPARE(FitScale(2.0), 0.75);
        QCOMPARE(FitScale(3.0), double(float(0.5)));
        QCOMPARE(FitScale(0.0), 0.0);
    }

    void liftArrow_data()
    {
        QTest::addColumn<double>("alpha");
        QTest::addColumn<double>("cl");
        QTest::addColumn<Vector3d>("direction");
        // A lift of 500 N at scale 1 is drawn one unit long, so the expected shaft is a unit
        // vector.
        QTest::newRow("alpha 0") << 0.0 << 500.0 << Vector3d(0, 0, 1);
        // The arrow turns with the angle of attack as (-sin α, 0, cos α), which at 90 degrees is
        // -x.
        QTest::newRow("alpha 90") << 90.0 << 500.0 << Vector3d(-1, 0, 0);
        QTest::newRow("negative lift") << 0.0 << -500.0 << Vector3d(0, 0, -1);
    }
    void liftArrow()
    {
        QFETCH(double, alpha);
        QFETCH(double, cl);
        QFETCH(Vector3d, direction);
        auto opp = std::make_unique<WOpp>();
        // With the density of 2 this speed gives the 1 Pa on which the lift values rely.
        opp->QInf = 1.0;
        opp->CL = cl; // qS = 1 N, so the lift is CL newtons
        opp->Alpha = alpha;
        opp->XCP = 0.1;
        opp->YCP = 0.3;
        opp->ZCP = -0.2;
        GLRecorder r;
        RecordLiftForce(*opp, unitReference(), 1.0, LineStyle3D(), r);
        const auto prims = r.primitives();
        QCOMPARE(prims.size(), size_t(1));
        const auto &v = prims[0].vertices;
        // Six vertices make three separate segments: the shaft first, then the two strokes of the
        // head.
        QCOMPARE(v.size(), size_t(6));
        // The expected base goes through float because the stored centre of pressure has that
        // precision. The double 0.1 would not compare equal.
        const Vector3d B(float(0.1), float(0.3), float(-0.2));
        QCOMPARE(v[0].x, B.x);
        QCOMPARE(v[0].z, B.z);
        // The shaft runs from the base to the tip, so this difference carries both its direction
        // and its length.
        const Vector3d shaft = v[1] - v[0];
        QVERIFY((shaft - direction).VAbs() < 1e-12);
        // The head points back along the arrow in z.
        const double h = v[3].z - v[1].z;
        // Holds at alpha 90 too, where the shaft itself has no height: the head's z offset follows
        // the sign of the lift.
        QVERIFY(cl > 0 ? h < 0 : h > 0);
    }

    void momentArcs_data()
    {
        QTest::addColumn<double>("gcm");
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("endAngle");
        // M' is the moment / 3 × 10, here 75 / 3 × 10 = 250. It is drawn in steps of π / 500, so
        // 250 steps make 251 points and a quarter turn.
        QTest::newRow("M' 250") << 75.0 << 251 << -PI / 2;
        QTest::newRow("M' -250") << -75.0 << 251 << PI / 2;
        // 0.21 / 3 × 10 is 0.7, which is cut to no step at all and leaves only the starting point.
        QTest::newRow("M' 0.7") << 0.21 << 1 << 0.0;
        // Larger than any int: clamped, never converted out of range.
        QTest::newRow("huge") << 1e300 << MaxArcSteps + 1 << -MaxArcSteps * PI / 500;
        // NaN draws like a zero moment, as a single point.
        QTest::newRow("nan") << std::nan("") << 1 << 0.0;
    }
    void momentArcs()
    {
        QFETCH(double, gcm);
        QFETCH(int, points);
        QFETCH(double, endAngle);
        auto wing = std::make_unique<Wing>(); // 2 m span
        auto opp = std::make_unique<WOpp>();
        opp->QInf = 1.0;
        opp->GCm = gcm;
        ForceReference ref = unitReference();
        ref.refSpan = 5.0; // the pitching arc must not take the span
        GLRecorder r;
        RecordMomentArcs(*wing, *opp, ref, 1.0, LineStyle3D(), r);
        const auto prims = r.primitives();
        // The order is arc, head, arc, head, so the arcs are primitives 0, 2 and 4.
        QCOMPARE(prims.size(), size_t(6)); // three arcs, each with its head
        const auto &pitch = prims[0].vertices;
        QCOMPARE(int(pitch.size()), points);
        // The radius is a quarter of the wing's span, 0.5 for a span of 2, and does not come from
        // the reference span.
        const double R = wing->planformSpan / 4.0;
        QVERIFY((pitch.front() - Vector3d(R, 0, 0)).VAbs() < 1e-12);
        const Vector3d end = pitch.back();
        // The pitching arc lies in the plane y = 0 throughout its turn.
        QVERIFY(std::fabs(end.y) < 1e-15);
        // atan2 folds the angle into the range from -π to π, so after many turns it cannot be
        // compared with the total. An end on the x axis is therefore accepted as well.
        QVERIFY(std::fabs(std::atan2(end.z, end.x) - endAngle) < 1e-9 || std::fabs(end.z) < 1e-12);
        // The heads are included, because they are built from the end of an arc and would inherit
        // a bad number.
        for (const auto &p : prims)
            for (const Vector3d &v : p.vertices) QVERIFY(std::isfinite(v.x) && std::isfinite(v.z));
    }

    // A width from a damaged record (or none) still draws with a width the picker offers, twice it
    // for the moment arcs, and never overflows.
    void lineWidthsWithinThePickersRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("drawn");
        QTest::newRow("3") << 3 << 3.0;
        // Zero and negative widths are raised to 1, the narrowest line.
        QTest::newRow("0") << 0 << 1.0;
        QTest::newRow("negative") << -7 << 1.0;
        QTest::newRow("largest int") << std::numeric_limits<int>::max() << double(MaxLineWidth);
    }
    void lineWidthsWithinThePickersRows()
    {
        QFETCH(int, width);
        QFETCH(double, drawn);
        auto wing = std::make_unique<Wing>();
        auto opp = std::make_unique<WOpp>();
        opp->QInf = 1.0;
        opp->GCm = 0.3;
        LineStyle3D style;
        style.width = width;
        GLRecorder lift, arcs;
        RecordLiftForce(*opp, unitReference(), 1.0, style, lift);
        RecordMomentArcs(*wing, *opp, unitReference(), 1.0, style, arcs);
        // Gathers the widths in recording order, since the position of the style's own width
        // differs between the two lists.
        auto widths = [](const GLRecorder &r) {
            QList<double> w;
            for (const auto &c : r.commands())
                if (c.op == GLRecorder::Op::LineWidth) w << c.v[0];
            return w;
        };
        QCOMPARE(widths(lift).first(), drawn); // the style's, before the arrow's own 3
        // The limit is applied before the doubling: -7 becomes 1 and is drawn as 2, and the
        // largest int becomes MaxLineWidth before it is doubled.
        QCOMPARE(widths(arcs).last(), 2 * drawn);
    }

    void rollingArcTakesTheSpan()
    {
        auto wing = std::make_unique<Wing>();
        auto opp = std::make_unique<WOpp>();
        opp->QInf = 1.0;
        // Only the rolling coefficient is set here, and the moment it stands for is scaled by the
        // span.
        opp->GRm = 15.0;
        ForceReference ref = unitReference();
        ref.refSpan = 5.0; // M' = 1 · 5 · 15 / 3 · 10 = 250
        // A chord this different exposes a mix-up: taken instead of the span it would give 1 · 100
        // · 15 / 3 · 10 = 5000 steps.
        ref.refChord = 100.0;
        GLRecorder r;
        RecordMomentArcs(*wing, *opp, ref, 1.0, LineStyle3D(), r);
        // Primitive 2 is the second arc, after the pitching arc and its head, and its 250 steps
        // have 251 points.
        QCOMPARE(r.primitives()[2].vertices.size(), size_t(251));
    }

    // Method 0 reads its stations from the operating point, while method 2 also has to match the
    // strips of the wing. Each gets counts that do not fit.
    void stationCountsFromFiles_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("stations");
        QTest::newRow("lifting line, 252 stations") << 0 << 252;
        QTest::newRow("lifting line, negative") << 0 << -3;
        QTest::newRow("strips, 251") << 2 << 251;
        QTest::newRow("strips, huge") << 2 << 1000000;
    }
    // Every list that loops over stations is given the same bad count and must stay within its
    // limit.
    void stationCountsFromFiles()
    {
        QFETCH(int, method);
        QFETCH(int, stations);
        auto wing = std::make_unique<Wing>();
        wing->CreateSurfaces(Vector3d(), 0.0, 0.0);
        int wingStrips = 0;
        // The strips of all surfaces together are the second limit for the strip method.
        for (int j = 0; j < wing->surfaceCount; ++j) wingStrips += wing->surfaces[j].NY;
        auto opp = std::make_unique<WOpp>();
        opp->Method = AnalysisMethod(method);
        opp->StationCount = stations;
        opp->QInf = 10.0;
        opp->Span = 2.0;
        opp->MAC = 0.0; // no division by it
        // Each array is filled up to and including its last entry, so a non-finite coordinate
        // cannot come from an entry left unset.
        for (int i = 0; i <= WOpp::MaxStations; ++i) {
            opp->Chord[i] = 0.15f;
            opp->Cl[i] = 0.5f;
            opp->SpanPos[i] = -1.0f + 2.0f * float(i) / WOpp::MaxStations;
        }
        ForceReference ref = unitReference();
        GLRecorder lift, top, bottom, drag, down;
        RecordLiftLine(*wing, *opp, ref, 1.0, LineStyle3D(), lift);
        RecordTransitions(*wing, *opp, LineStyle3D(), LineStyle3D(), top, bottom);
        RecordDragLines(*wing, *opp, ref, 1.0, true, true, LineStyle3D(), LineStyle3D(), drag);
        RecordDownwash(*wing, *opp, 1.0, LineStyle3D(), down);
        // A lifting line is limited by the size of the arrays alone, the strip method by the
        // smaller of that size and the wing's own strip count.
        const size_t limit = method == 0 ? size_t(WOpp::MaxStations) : size_t(std::min(wingStrips, WOpp::MaxStations));
        // The lift line uses two vertices for a station, base and top, and the transition line
        // one.
        QVERIFY(lift.primitives()[0].vertices.size() <= 2 * limit);
        QVERIFY(top.primitives()[0].vertices.size() <= limit);
        // The mean chord of zero would show up here as an infinity or NaN in some coordinate.
        for (const GLRecorder *r : {&lift, &top, &bottom, &drag, &down})
            for (const auto &p : r->primitives())
                for (const Vector3d &v : p.vertices)
                    QVERIFY(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }

    // A strip or station that carries almost no lift has its centre of pressure chords away from
    // the wing (a cambered tip at low lift); its lift line still stands on its chord.
    void liftLineStaysOnTheChord_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("xcp");
        // The centre of pressure is given as a fraction of the chord, so 2.3 lies well behind the
        // trailing edge and -4 far ahead of the leading edge.
        QTest::newRow("strips, 2.3 chords aft") << 2 << 2.3;
        QTest::newRow("strips, 4 chords ahead") << 2 << -4.0;
        QTest::newRow("lifting line, 2.3 chords aft") << 0 << 2.3;
        QTest::newRow("lifting line, 4 chords ahead") << 0 << -4.0;
    }
    // Works out where each station's chord begins and ends, then requires the base of every lift
    // segment to lie between the two.
    void liftLineStaysOnTheChord()
    {
        QFETCH(int, method);
        QFETCH(double, xcp);
        auto wing = std::make_unique<Wing>();
        // The order matters: the geometry comes before the surfaces created from it, and the side
        // points are computed on surfaces that already exist.
        wing->ComputeGeometry();
        wing->CreateSurfaces(Vector3d(), 0.0, 0.0);
        for (int j = 0; j < wing->surfaceCount; ++j) wing->surfaces[j].ComputeSidePoints(nullptr, 0, 0);
        auto opp = std::make_unique<WOpp>();
        opp->Method = AnalysisMethod(method);
        opp->QInf = 1.0;
        opp->Span = wing->planformSpan;
        opp->MAC = wing->MAC;
        // Base and chord of every station, in the order the list draws them.
        std::vector<std::pair<double, double>> chords;
        if (method == 0) {
            opp->StationCount = 21;
            // Station 0 is left out because the list starts at 1, so a count of 21 gives 20
            // segments.
            for (int i = 1; i < opp->StationCount; ++i) {
                opp->SpanPos[i] = float(0.5 * wing->planformSpan * std::cos(PI * i / opp->StationCount));
                // Turns the position into a fraction of the half span, from -1 to 1, the form in
                // which the wing is asked for its chord and offset.
                const double r = 2.0 * double(opp->SpanPos[i]) / opp->Span;
                opp->Chord[i] = float(wing->ChordAt(r));
                chords.emplace_back(wing->OffsetAt(r), wing->OffsetAt(r) + double(opp->Chord[i]));
            }
        } else {
            // k runs on across the surfaces, because the operating point numbers its strips
            // through the whole wing.
            int k = 0;
            for (int j = 0; j < wing->surfaceCount; ++j)
                for (int l = 0; l < wing->surfaces[j].NY; ++l, ++k) {
                    Vector3d LE, TE;
                    wing->surfaces[j].GetLeadingPoint(l, LE);
                    wing->surfaces[j].GetTrailingPoint(l, TE);
                    chords.emplace_back(LE.x, TE.x);
                    opp->Chord[k] = float(wing->surfaces[j].GetStripChord(l));
                    opp->StripArea[k] = 0.1f;
                    opp->StripForce[k] = Vector3d(0.0, 0.0, 1.0);
                }
            opp->StationCount = k;
        }
        // Every station gets the same small lift and the same distant centre of pressure, so any
        // that is not kept on its chord will show.
        for (int i = 0; i <= WOpp::MaxStations; ++i) {
            opp->Cl[i] = 0.01f;
            opp->LocalXCP[i] = float(xcp);
        }
        GLRecorder lift;
        RecordLiftLine(*wing, *opp, unitReference(), 1.0, LineStyle3D(), lift);
        const std::vector<Vector3d> segments = lift.primitives()[0].vertices;
        // Must hold before the loop: it proves that the list draws exactly the stations gathered
        // above, two vertices each.
        QCOMPARE(segments.size(), 2 * chords.size());
        for (size_t i = 0; i < chords.size(); ++i) {
            const double x = segments[2 * i].x;
            // A chord from 0 to 0.2 with a centre at 2.3 would put the base at 0.46 if it were not
            // held back. The tolerance covers the float storage.
            QVERIFY2(x >= chords[i].first - 1e-9 && x <= chords[i].second + 1e-9,
                     qPrintable(QString("station %1: base at x %2, chord %3 to %4")
                                    .arg(i).arg(x).arg(chords[i].first).arg(chords[i].second)));
        }
    }

    void cpNodeExample()
    {
        // A node shared by two upper-skin panels and, at the same place, by a lower-skin one.
        std::vector<Vector3d> nodes = {{0, 0, 0}, {0.1, 0, 0}, {0, 0.1, 0}, {0.1, 0.1, 0}, {0, -0.1, 0},
                                       {0.1, -0.1, 0}, {0, 0, 0}, {0.1, 0, 0}, {0, 0.1, 0}, {0.1, 0.1, 0}};
        std::vector<Panel> panels(3);
        // Sets the corners in the order LA, LB, TA, TB, followed by the skin that decides which
        // average a panel joins.
        auto set = [&](Panel &p, int la, int lb, int ta, int tb, int pos) {
            p.nodeLA = la;
            p.nodeLB = lb;
            p.nodeTA = ta;
            p.nodeTB = tb;
            p.position = pos;
        };
        set(panels[0], 0, 2, 1, 3, PanelUpperSkin);
        set(panels[1], 4, 0, 5, 1, PanelUpperSkin);
        set(panels[2], 6, 8, 7, 9, PanelLowerSkin);
        // Two suction values above and a positive one below, so a mix of the two skins would show
        // in the averages.
        const float cp[3] = {-1.0f, -0.5f, 0.2f};
        const CpNodeMap map = CpNodeAverages(nodes.data(), int(nodes.size()), panels.data(), 3, cp, 3);
        // Node 0 belongs to the first two panels, so its upper average is (-1.0 - 0.5) / 2 =
        // -0.75.
        QCOMPARE(map.average[1][0], -0.75);
        // The lower panel does not name node 0 but node 6 at the same place, and that is enough to
        // contribute. The expected value is a widened float, as the input is.
        QCOMPARE(map.average[0][0], double(0.2f));
        QCOMPARE(map.average[0][6], double(0.2f));
        QCOMPARE(map.count[1][6], 2); // geometric match, not the index
        // The range covers both skins: its low end comes from the first upper panel, its high end
        // from the lower one.
        QCOMPARE(map.min, -1.0);
        QCOMPARE(map.max, double(0.2f));

        // Too few values: the panels without one add nothing, all are still drawn.
        const CpNodeMap partial = CpNodeAverages(nodes.data(), int(nodes.size()), panels.data(), 3, cp, 1);
        // Only the first value is given, so the second upper panel no longer pulls the average up.
        QCOMPARE(partial.average[1][0], -1.0);
        // A count of zero marks a node without any value for that skin, and drawing has to cope
        // with it.
        QCOMPARE(partial.count[0][6], 0);
        GLRecorder r;
        RecordCpColors(partial, nodes.data(), int(nodes.size()), panels.data(), 3, -1, 1, r);
        QCOMPARE(r.primitives().size(), size_t(3));
    }

    // Runs the hashed averaging and the plain comparison of all pairs on the same input and
    // demands identical results, with the awkward distances, indices and values included.
    void hashedMatchesAllPairs()
    {
        // A random mesh whose nodes are duplicated within and just outside the match distance.
        QRandomGenerator rng(7);
        // The 1500 base points get 500, 300 and 215 near copies, 2515 nodes in all.
        std::vector<Vector3d> nodes;
        for (int i = 0; i < 1500; ++i) {
            Vector3d p(rng.bounded(1.0), rng.bounded(1.0) - 0.5, rng.bounded(0.1));
            nodes.push_back(p);
            if (i % 3 == 0) nodes.push_back(p + Vector3d(1e-5, 0, 0));   // matches
            if (i % 5 == 0) nodes.push_back(p + Vector3d(0, 4e-5, 0));   // does not
            if (i % 7 == 0) nodes.push_back(p + Vector3d(0, 0, 9.99e-4)); // next cell over
        }
        const int n = int(nodes.size());
        std::vector<Panel> panels(1200);
        std::vector<float> cp(panels.size());
        for (size_t i = 0; i < panels.size(); ++i) {
            Panel &p = panels[i];
            // Corners are drawn at random, so panels may share nodes or use one twice, which both
            // methods have to count alike.
            p.nodeLA = int(rng.bounded(n));
            p.nodeLB = int(rng.bounded(n));
            p.nodeTA = int(rng.bounded(n));
            // One panel in fifty, 24 in total, points outside the node table, and neither method
            // may read there.
            p.nodeTB = i % 50 == 0 ? n + 3 : int(rng.bounded(n)); // an index past the table
            // Positions 0 to 4 spread the panels over the groups that are averaged separately.
            p.position = int(rng.bounded(5));
            cp[i] = float(rng.bounded(2.0) - 1.5);
        }
        // A NaN that entered an average would make the comparison below fail, since NaN is not
        // equal to itself. The value has to be kept out of the sums.
        cp[10] = std::nanf("");
        const CpNodeMap a = CpNodeAverages(nodes.data(), n, panels.data(), int(panels.size()), cp.data(), int(cp.size()));
        const CpNodeMap b =
            CpNodeAveragesAllPairs(nodes.data(), n, panels.data(), int(panels.size()), cp.data(), int(cp.size()));
        // The counts are compared as well as the averages, because a wrong set of matches could
        // still give the same mean.
        for (int g = 0; g < 3; ++g) {
            QVERIFY(a.count[g] == b.count[g]);
            QVERIFY(a.average[g] == b.average[g]); // exactly, summed in the same order
        }
        QCOMPARE(a.min, b.min);
        QCOMPARE(a.max, b.max);
    }

    void uniformFieldGivesOneColour_data()
    {
        QTest::addColumn<double>("legendMin");
        QTest::addColumn<double>("legendMax");
        QTest::addColumn<double>("fraction");
        // A uniform field has an automatic range of zero width, where scaling would divide by
        // zero. The middle of the colour scale is used instead.
        QTest::newRow("auto range of a uniform field") << -0.3 << -0.3 << 0.5;
        QTest::newRow("equal settings") << 1.0 << 1.0 << 0.5;
        QTest::newRow("inverted settings") << 1.0 << -1.0 << 0.5;
        // (-0.3 + 1) / 2 = 0.35, the ordinary case with a valid range.
        QTest::newRow("range -1 .. 1") << -1.0 << 1.0 << 0.35;
    }
    void uniformFieldGivesOneColour()
    {
        QFETCH(double, legendMin);
        QFETCH(double, legendMax);
        QFETCH(double, fraction);
        PanelRow row(4);
        for (Panel &p : row.panels) p.position = PanelUpperSkin;
        const float cp[4] = {-0.3f, -0.3f, -0.3f, -0.3f};
        const CpNodeMap map =
            CpNodeAverages(row.nodes.data(), int(row.nodes.size()), row.panels.data(), 4, cp, 4);
        GLRecorder r;
        RecordCpColors(map, row.nodes.data(), int(row.nodes.size()), row.panels.data(), 4, legendMin, legendMax, r);
        const auto colors = recordedColors(r);
        // Four panels with a colour at each of their four corners.
        QCOMPARE(colors.size(), size_t(16));
        // Repeats the rule on its own: equal or inverted limits give 0.5, any others the share of
        // the range.
        const double u = legendMin == legendMax || legendMin > legendMax ? 0.5 : (-0.3 - legendMin) / 2.0;
        QVERIFY(std::fabs(u - fraction) < 1e-6);
        for (const QColor &c : colors) {
            // The tolerance allows for the float colour and for the integer channels of QColor.
            QVERIFY(std::fabs(c.redF() - GetRed(u)) < 1e-4);
            QVERIFY(std::fabs(c.greenF() - GetGreen(u)) < 1e-4);
            QVERIFY(std::fabs(c.blueF() - GetBlue(u)) < 1e-4);
        }
    }

    void legendBar_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y0");
        QTest::addColumn<double>("y1");
        // The narrower axis sets the scale. In the tall window the x values are half of these and
        // the bar is twice as high, 1.0 instead of 0.5.
        QTest::newRow("wide") << 800 << 400 << 0.94 << 0.98 << -0.075 << 0.425;
        QTest::newRow("tall") << 400 << 800 << 0.47 << 0.49 << -0.15 << 0.85;
    }
    void legendBar()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(double, x0);
        QFETCH(double, x1);
        QFETCH(double, y0);
        QFETCH(double, y1);
        GLRecorder r;
        RecordCpLegendBar(w, h, r);
        const auto v = r.primitives().at(0).vertices;
        // 42 vertices are 21 pairs across the bar, which bound 20 colour bands from bottom to top.
        QCOMPARE(v.size(), size_t(42));
        QVERIFY(std::fabs(v.front().x - x0) < 1e-12 && std::fabs(v[1].x - x1) < 1e-12);
        QVERIFY(std::fabs(v.front().y - y0) < 1e-12 && std::fabs(v.back().y - y1) < 1e-12);
    }

    void panelForces()
    {
        PanelRow row(3);
        for (Panel &p : row.panels) {
            p.position = PanelUpperSkin;
            p.area = 0.02;
            // The arrows are placed through this point, so it has to be set for each panel before
            // recording.
            p.collPoint = p.ctrlPoint;
        }
        // A normal exactly opposite to z is the special case for turning an arrow, because its
        // cross product with z is zero.
        row.panels[2].normal = {0, 0, -1};
        const float cp[3] = {0.5f, -0.5f, 0.5f};
        GLRecorder r;
        RecordPanelForces(row.panels.data(), 3, cp, 3, 100.0, 1.0, false, r);
        const auto prims = r.primitives();
        QCOMPARE(prims.size(), size_t(3));
        // Area × |Cp| × 100 is 0.02 × 0.5 × 100 = 1, the shaft length expected of all three
        // panels.
        const double m = 0.02 * 0.5 * 100.0;
        // Pressure: shaft outside along N, head on the panel.
        const auto &p0 = prims[0].vertices;
        QVERIFY((p0[1] - p0[0] - Vector3d(0, 0, m)).VAbs() < 1e-12);
        QVERIFY((p0[2] - p0[0]).VAbs() < 1e-15);
        // The head's stroke rises from its tip, so the arrow points down onto the panel.
        QVERIFY(p0[3].z > p0[2].z);
        // Suction: shaft outside too, head at its outer end pointing away.
        const auto &p1 = prims[1].vertices;
        QVERIFY((p1[1] - p1[0] - Vector3d(0, 0, m)).VAbs() < 1e-12);
        QVERIFY((p1[2] - p1[1]).VAbs() < 1e-15);
        // Here the stroke falls away from the tip, so the arrow points off the panel.
        QVERIFY(p1[3].z < p1[2].z);
        // A normal of exactly −z.
        const auto &p2 = prims[2].vertices;
        QVERIFY((p2[1] - p2[0] - Vector3d(0, 0, -m)).VAbs() < 1e-12);

        // The colour range and the legend range are the same panels' forces.
        const PanelForceRange range = PanelForces(row.panels.data(), 3, cp, 3);
        // The range holds signed area × Cp without the pressure and the scale, so suction gives
        // the minimum.
        QCOMPARE(range.min, 0.02 * double(-0.5f));
        QCOMPARE(range.max, 0.02 * double(0.5f));
        const auto colors = recordedColors(r);
        // The first panel carries the largest force, which is the top end of the colour scale.
        QCOMPARE(colors.front(), QColor::fromRgbF(float(GetRed(1)), float(GetGreen(1)), float(GetBlue(1))));

        // Equal forces: one mid-scale colour.
        const float same[3] = {0.5f, 0.5f, 0.5f};
        GLRecorder flat;
        RecordPanelForces(row.panels.data(), 3, same, 3, 100.0, 1.0, false, flat);
        // With no spread between the forces the fraction would be 0 / 0, so the middle of the
        // scale stands in.
        for (const QColor &c : recordedColors(flat)) QVERIFY(std::fabs(c.greenF() - GetGreen(0.5)) < 1e-6);
    }

    void streamlinesOfTheFreeStream_data()
    {
        QTest::addColumn<int>("nx");
        QTest::addColumn<double>("deltaL");
        QTest::addColumn<double>("factor");
        QTest::newRow("30 points") << 30 << 0.01 << 1.1;
        // The shortest line: it takes no step, so its two points coincide and the expected length
        // is 0.
        QTest::newRow("1 point") << 1 << 0.02 << 1.3;
        QTest::newRow("shrinking") << 12 << 0.05 << 0.9;
    }
    // In a uniform stream every line is straight, so its number of points, its length and the
    // number of field evaluations can be worked out exactly.
    void streamlinesOfTheFreeStream()
    {
        QFETCH(int, nx);
        QFETCH(double, deltaL);
        QFETCH(double, factor);
        // Three leading-edge panels side by side along the span, sharing their side nodes.
        std::vector<Vector3d> nodes;
        for (int i = 0; i <= 3; ++i) {
            nodes.emplace_back(0.0, 0.1 * i, 0.0);
            nodes.emplace_back(0.05, 0.1 * i, 0.0);
        }
        // The B nodes of one panel are the A nodes of the next: panel 0 ends at node 2, where
        // panel 1 begins.
        std::vector<Panel> panels(3);
        for (int i = 0; i < 3; ++i) {
            Panel &p = panels[size_t(i)];
            p.nodeLA = 2 * i;
            p.nodeTA = 2 * i + 1;
            p.nodeLB = 2 * i + 2;
            p.nodeTB = 2 * i + 3;
            p.isLeading = true;
        }
        StreamlineParams params;
        params.start = StreamlineParams::LeadingEdge;
        params.NX = nx;
        params.DeltaL = deltaL;
        params.XFactor = factor;
        const FlowWing wing{0, 3};
        int calls = 0;
        VelocityField freeStream = [&calls](const Vector3d &) {
            ++calls;
            return Vector3d(12.0, 0.0, 0.0);
        };
        const FlowResult res = ComputeStreamlines(params, &wing, 1, panels.data(), 3, nodes.data(),
                                                  int(nodes.size()), 0.0, freeStream, {});
        QVERIFY(!res.cancelled);
        // Shared nodes start one line, not two: A of panel 0, then B of each panel.
        QCOMPARE(res.lines.size(), size_t(4));
        // Each line evaluates the field once for each step: with 30 points that is 4 × 29 = 116
        // calls.
        QCOMPARE(calls, 4 * (nx - 1));
        double expected = 0.0;
        // The factor already applies to the first step, so with 0.05 and 0.9 it is 0.045 long. The
        // speed of 12 does not appear, because a step follows only the direction of the flow.
        for (int k = 1; k < nx; ++k) expected += deltaL * std::pow(factor, k);
        for (const auto &line : res.lines) {
            // There are two more points than steps, so a length of one point still leaves a line
            // with two ends.
            QCOMPARE(int(line.size()), nx + 1);
            const Vector3d d = line.back() - line.front();
            QVERIFY(std::fabs(d.x - expected) < 1e-9);
            QVERIFY(std::fabs(d.y) < 1e-15 && std::fabs(d.z) < 1e-15);
        }
    }

    // Cancelling is checked for both computations, which have to report it and return promptly.
    void streamlineCancel()
    {
        PanelRow row(4);
        for (Panel &p : row.panels) p.isLeading = true;
        StreamlineParams params;
        params.start = StreamlineParams::LeadingEdge;
        params.NX = 400;
        const FlowWing wing{0, 4};
        int evaluations = 0;
        VelocityField field = [&](const Vector3d &) {
            ++evaluations;
            return Vector3d(1, 0, 0);
        };
        // The request comes at the 51st poll, long before the 399 steps of even the first line are
        // through.
        int polls = 0;
        const FlowResult res = ComputeStreamlines(params, &wing, 1, row.panels.data(), 4, row.nodes.data(),
                                                  int(row.nodes.size()), 0.0, field, [&](int) { return ++polls > 50; });
        QVERIFY(res.cancelled);
        QVERIFY(evaluations <= 50); // stops within one evaluation of the request

        // The callback asks to stop once two are done, and the 6 lines finished by then stay in
        // the result.
        const FlowResult speeds = ComputeSurfaceVelocities(row.panels.data(), 4, true, 10.0, 0.0, 0.01, field,
                                                           [](int done) { return done >= 2; });
        QVERIFY(speeds.cancelled);
        QCOMPARE(speeds.lines.size(), size_t(6));
    }

    void streamlineBounds_data()
    {
        QTest::addColumn<int>("nx");
        QTest::addColumn<double>("deltaL");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("boundNX");
        QTest::addColumn<double>("boundDeltaL");
        QTest::addColumn<double>("boundFactor");
        // A value that makes no sense, here zero points, is replaced by the default of 30.
        QTest::newRow("NX 0") << 0 << 0.01 << 1.1 << 30 << 0.01 << 1.1;
        // A value that is merely too large is held at the upper limit and does not go back to the
        // default.
        QTest::newRow("NX 1e9") << 1000000000 << 0.01 << 1.1 << StreamlineParams::MaxNX << 0.01 << 1.1;
        QTest::newRow("DeltaL < 0") << 30 << -0.5 << 1.1 << 30 << 0.01 << 1.1;
        QTest::newRow("XFactor 0") << 30 << 0.01 << 0.0 << 30 << 0.01 << 1.1;
        QTest::newRow("XFactor huge") << 30 << 0.01 << 1e9 << 30 << 0.01 << StreamlineParams::MaxXFactor;
        // NaN fails every comparison, so the bounds have to be written so that it ends at the
        // default as well.
        QTest::newRow("NaN") << 30 << std::nan("") << std::nan("") << 30 << 0.01 << 1.1;
    }
    void streamlineBounds()
    {
        QFETCH(int, nx);
        QFETCH(double, deltaL);
        QFETCH(double, factor);
        StreamlineParams p;
        p.NX = nx;
        p.DeltaL = deltaL;
        p.XFactor = factor;
        // Corrects the three fields in place, each independently of the others, as the rows with a
        // single bad value show.
        p.Bound();
        QTEST(p.NX, "boundNX");
        QTEST(p.DeltaL, "boundDeltaL");
        QTEST(p.XFactor, "boundFactor");
    }

    void pickNearestPanel()
    {
        // Two panels stacked in z, seen from above (identity rotation): the upper one is hit.
        std::vector<Vector3d> nodes = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0},
                                       {0, 0, 0.2}, {0, 1, 0.2}, {1, 0, 0.2}, {1, 1, 0.2}};
        std::vector<Panel> panels(2);
        for (int i = 0; i < 2; ++i) {
            Panel &p = panels[size_t(i)];
            p.nodeLA = 4 * i;
            p.nodeLB = 4 * i + 1;
            p.nodeTA = 4 * i + 2;
            p.nodeTB = 4 * i + 3;
            p.normal = {0, 0, 1};
            // Gives each panel a point in its own plane, so the two planes are 0.2 apart in z.
            p.collPoint = {0.5, 0.5, 0.2 * i};
        }
        float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // The scale of 0.5 is divided out: the screen point (0.3, 0.2) becomes (0.6, 0.4), inside
        // the outline of both panels.
        PanelPick pick = PickPanel(0.3, 0.2, identity, 0.5, Vector3d(), false, 0.0, panels.data(), 2, nodes.data());
        QVERIFY(pick.hit);
        // Both panels lie under the point, and the one with the greater z is nearer to the viewer.
        QCOMPARE(pick.panel, 1);
        QVERIFY((pick.point - Vector3d(0.6, 0.4, 0.2)).VAbs() < 1e-12);
        // 0.9 / 0.5 = 1.8 is past the panels' edge at x = 1, so nothing may be picked.
        pick = PickPanel(0.9, 0.2, identity, 0.5, Vector3d(), false, 0.0, panels.data(), 2, nodes.data());
        QVERIFY(!pick.hit);
    }
};

// Runs without creating an application object, which is enough here because the lists are only
// recorded and no window or GL context is opened.
QTEST_APPLESS_MAIN(TestResultLists)
#include "test_resultlists.moc"

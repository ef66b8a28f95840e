// The geometry the list builders record, checked before anything is compiled.
#include "view3d/gl/BodyLists.h"
#include "view3d/gl/PanelLists.h"
#include "view3d/gl/WingLists.h"

#include "ListFixtures.h"

#include <QtTest>

#include <cmath>

namespace {

using Prims = std::vector<GLRecorder::Primitive>;

// The comparison is exact, so a NaN coordinate makes two points differ even from themselves, while
// 0.0 and -0.0 count as equal. Points on the symmetry plane therefore still match their mirror
// images.
bool same(const Vector3d &a, const Vector3d &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
Vector3d mirrorY(const Vector3d &p) { return Vector3d(p.x, -p.y, p.z); }

// The mode comparison yields 0 or 1, which is added straight to the sum.
int count(const Prims &p, GLenum mode)
{
    int n = 0;
    for (const auto &q : p) n += q.mode == mode;
    return n;
}

// The last stipple pattern a record sets.
int stipple(const GLRecorder &r)
{
    // Starts at -1, which matches none of the patterns the tests expect, so a record without a
    // stipple command fails the comparison instead of passing as some style.
    int pattern = -1;
    for (const auto &c : r.commands())
        if (c.op == GLRecorder::Op::LineStipple) pattern = int(c.e2);
    return pattern;
}

// The left half of a body list is the second half of its primitives.
void checkMirrored(const Prims &prims, bool swappedPairs)
{
    // An empty list would run no loop pass and look mirrored. A failed check here returns from
    // this helper only: the calling test carries on with the failure recorded.
    QVERIFY(!prims.empty());
    // An odd count would round half down and pair every left primitive with the wrong right one.
    QCOMPARE(prims.size() % 2, size_t(0));
    const size_t half = prims.size() / 2;
    for (size_t k = 0; k < half; ++k) {
        const auto &r = prims[k], &l = prims[half + k];
        // Must hold before the vertex loop, which indexes the left primitive with positions taken
        // from the right one.
        QCOMPARE(l.vertices.size(), r.vertices.size());
        const size_t n = r.vertices.size();
        for (size_t i = 0; i < n; ++i) {
            // Quads are reversed; quad strips keep or swap the two vertices of each pair.
            size_t j = i;
            // Mirroring in y turns the winding round, and reversing the order restores it: in a
            // quad vertex 0 meets 3 and vertex 1 meets 2. For strips, i ^ 1 exchanges 0 with 1 and
            // 2 with 3, which has the same effect on each pair.
            if (r.mode == GL_QUADS) j = n - 1 - i;
            else if (swappedPairs) j = i ^ 1;
            QVERIFY2(same(l.vertices[j], mirrorY(r.vertices[i])),
                     qPrintable(QString("primitive %1 vertex %2").arg(k).arg(i)));
            // Confirms that the first half really is the y >= 0 side. The small allowance lets
            // rounding put a point of the symmetry plane just below zero.
            QVERIFY(r.vertices[i].y >= -1e-15);
        }
    }
}

// Distance from p to the body's half surface, searched over v independently of the body's own
// section search: a coarse scan, then golden sections.
double distanceToSurface(const Body &body, const Vector3d &p, bool right)
{
    // The section is fixed by the point's x, so the search runs in one parameter only and gives
    // the distance within that section.
    const double u = body.GetU(p.x);
    auto dist = [&](double v) {
        Vector3d P;
        body.GetPoint(u, v, right, P);
        return (P - p).VAbs();
    };
    // The scan takes 401 samples of v. Starting the refinement from the best one keeps it from
    // settling in a local minimum elsewhere on the section.
    double best = 0.0;
    for (int i = 0; i <= 400; ++i)
        if (dist(i / 400.0) < dist(best)) best = i / 400.0;
    // The bracket reaches one sample to either side and is clamped to the range of v. With best at
    // 0 it becomes 0 to 0.0025.
    double a = std::max(0.0, best - 1.0 / 400), b = std::min(1.0, best + 1.0 / 400);
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    // Each pass keeps about 0.618 of the bracket, so 80 passes shrink it by a factor near 2e-17,
    // beyond what a double can resolve.
    for (int i = 0; i < 80; ++i) {
        // c lies below d. If c is nearer to the point, the minimum cannot be above d and b moves
        // down to d; otherwise a moves up to c.
        const double c = b - g * (b - a), d = a + g * (b - a);
        (dist(c) < dist(d) ? b : a) = (dist(c) < dist(d) ? d : c);
    }
    return dist((a + b) / 2.0);
}

} // namespace

// Qt Test runs each private slot as a test. A slot with a partner of the same name ending in _data
// runs once for each row of that partner, and QFETCH reads the row's columns by name. The tests
// build a small wing, body or panel row, have the list functions write into recorders, and then
// inspect the primitives, so they depend on the order in which the primitives are recorded.
class TestLists : public QObject
{
    Q_OBJECT
private slots:
    // Checks the spacing by its properties and not by a formula: exact ends and middle, symmetry,
    // and the widest gap at the centre.
    void wingStationsCrowdTowardsBothEnds()
    {
        QCOMPARE(WingStation(0), 0.0);
        QCOMPARE(WingStation(25), 0.5);
        QCOMPARE(WingStation(50), 1.0);
        // Stations 10 and 40, for example, must add up to 1. The second check compares each gap
        // with the one between stations 25 and 26, which no other may exceed.
        for (int l = 1; l < 50; ++l) {
            QVERIFY(std::fabs(WingStation(l) + WingStation(50 - l) - 1.0) < 1e-15);
            QVERIFY(WingStation(l) - WingStation(l - 1) <= WingStation(26) - WingStation(25) + 1e-15);
        }
    }

    void wingWithoutBody()
    {
        RectWing wing(2.0, 0.3);
        GLRecorder surface, outline;
        WingDrawStyle style;
        // The null body pointer asks for an uncut wing, and the count of 2 covers the left surface
        // and the right one.
        RecordWingGeometry(wing.surfaces, 2, QColor(200, 100, 50), false, nullptr, style, surface, outline);
        const Prims s = surface.primitives();
        // Upper and lower skin of both surfaces, then both tip patches.
        QCOMPARE(count(s, GL_QUAD_STRIP), 6);
        // Each station contributes two vertices to a strip, one for each end of its spanwise
        // segment.
        for (const auto &p : s) QCOMPARE(p.vertices.size(), size_t(2 * WingStations));
        // Without a body the root strips reach the plane of symmetry.
        QCOMPARE(s[0].vertices[1].y, 0.0);
        // The root end is the odd vertex of a left strip and the even vertex of a right one, hence
        // index 1 for strip 0 and index 0 for strip 1.
        QCOMPARE(s[1].vertices[0].y, 0.0);
        const Prims o = outline.primitives();
        // Two surfaces, each with an upper and a lower contour at both of its sides, give 2 × 2 ×
        // 2 = 8.
        QCOMPARE(count(o, GL_LINE_STRIP), 8);
        QCOMPARE(count(o, GL_LINES), 4); // leading and trailing edges, no flap
        // The default style draws opaque, so the record must end with blending off.
        QCOMPARE(surface.lastState(GL_BLEND), 0);
        QCOMPARE(stipple(outline), 0xFFFF);
    }

    // The two heights put the roots once in the body's axis plane and once slightly off it, so the
    // intersection is not tried in the symmetric position alone.
    void wingCutByNurbsBody_data()
    {
        QTest::addColumn<double>("z");
        QTest::newRow("on the axis") << 0.0;
        QTest::newRow("above the axis") << 0.01;
    }
    // Each cut point is checked twice: against a direct call of the body's intersection with the
    // same segment, and against the body surface through a search that does not use that
    // intersection.
    void wingCutByNurbsBody()
    {
        QFETCH(double, z);
        Body body;
        MakeEllipseBody(body, 7, 9, 1.0);
        body.bodyType = Body::NURBS;
        // Roots well inside the body.
        RectWing wing(1.0, 0.2, 8, 4, z, 0.4);
        GLRecorder surface, outline;
        RecordWingGeometry(wing.surfaces, 2, QColor(200, 100, 50), false, &body, WingDrawStyle(), surface, outline);
        const Prims s = surface.primitives();
        const Prims o = outline.primitives();
        // Skins: [0] left upper, [1] right upper, [2] left lower, [3] right lower. The root end
        // of a left strip is its odd vertices, of a right strip its even ones.
        int hits = 0;
        for (int strip = 0; strip < 4; ++strip) {
            // Strips alternate left and right, so the parity of the index picks the surface, and
            // strips 0 and 1 are the upper skins.
            const bool left = strip % 2 == 0;
            const Surface &S = wing.surfaces[left ? 0 : 1];
            for (int l = 0; l < WingStations; ++l) {
                // Station 3, for example, has its root at vertex 7 of a left strip and at vertex 6
                // of a right one.
                const Vector3d I = s[size_t(strip)].vertices[size_t(2 * l + (left ? 1 : 0))];
                Vector3d PA, PB, N, hit;
                // PA and PB are the skin's points at the two sides of the surface for the same
                // chordwise station. They span the segment that the body may cut.
                S.GetSurfacePointAndNormal(WingStation(l), WingStation(l), 0.0, PA, N, strip < 2 ? 1 : -1);
                S.GetSurfacePointAndNormal(WingStation(l), WingStation(l), 1.0, PB, N, strip < 2 ? 1 : -1);
                // The last argument selects the half of the body on the same side as the surface,
                // so a left strip is tested against the left half.
                if (body.Intersect(PA, PB, hit, !left)) {
                    ++hits;
                    // Exact equality is fair, because the same segment handed to the same function
                    // gives the same doubles.
                    QVERIFY(same(I, hit));
                    // Being equal to the body's own answer does not prove that the answer is
                    // right, so the distance is measured separately.
                    const double d = distanceToSurface(body, I, !left);
                    QVERIFY2(d < 1e-5, qPrintable(QString("strip %1 station %2 off by %3").arg(strip).arg(l).arg(d)));
                } else {
                    // No hit reported: the skin keeps its own point.
                    QVERIFY(same(I, left ? PB : PA));
                }
            }
        }
        // Without this floor a body that reported no hits would pass through the fallback branch
        // alone. The product is 3 × WingStations, three quarters of all segments tested.
        QVERIFY2(hits > 4 * WingStations * 3 / 4, qPrintable(QString("%1 hits").arg(hits)));
        // The root contours of the outline are the same cut points.
        for (int l = 0; l < WingStations; ++l) {
            QVERIFY(same(o[4].vertices[size_t(l)], s[1].vertices[size_t(2 * l)]));  // right upper, side A
            QVERIFY(same(o[5].vertices[size_t(l)], s[3].vertices[size_t(2 * l)]));  // right lower, side A
            QVERIFY(same(o[2].vertices[size_t(l)], s[0].vertices[size_t(2 * l + 1)])); // left upper, side B
            QVERIFY(same(o[3].vertices[size_t(l)], s[2].vertices[size_t(2 * l + 1)])); // left lower, side B
        }
    }

    // Both body types are listed because a miss has to leave the root alone whichever way the body
    // is intersected.
    void rootKeepsSkinWhenBodyMisses_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("flat") << int(Body::FlatPanels);
        QTest::newRow("nurbs") << int(Body::NURBS);
    }
    // The same wing is recorded with and without the body, and the two surface lists have to agree
    // vertex for vertex.
    void rootKeepsSkinWhenBodyMisses()
    {
        QFETCH(int, type);
        Body body;
        MakeEllipseBody(body, 5, 7, 1.0);
        body.bodyType = type;
        // The wing lies far behind the body: no segment meets it.
        RectWing wing(1.0, 0.2, 8, 4, 0.0, 5.0);
        GLRecorder cut, cutOutline, plain, plainOutline;
        RecordWingGeometry(wing.surfaces, 2, Qt::white, false, &body, WingDrawStyle(), cut, cutOutline);
        RecordWingGeometry(wing.surfaces, 2, Qt::white, false, nullptr, WingDrawStyle(), plain, plainOutline);
        const Prims a = cut.primitives(), b = plain.primitives();
        // Equal sizes are required first, since the loop below indexes b with positions from a.
        QCOMPARE(a.size(), b.size());
        for (size_t k = 0; k < a.size(); ++k)
            for (size_t i = 0; i < a[k].vertices.size(); ++i) QVERIFY(same(a[k].vertices[i], b[k].vertices[i]));
        // The root contours read the clip tables, which hold those same skin points.
        const Prims o = cutOutline.primitives();
        // Contours 2 and 3 belong to the left surface's side B, 4 and 5 to the right surface's
        // side A. These are the root sides, the ones a body could have cut.
        for (int l = 0; l < WingStations; ++l) {
            QVERIFY(same(o[2].vertices[size_t(l)], a[0].vertices[size_t(2 * l + 1)]));
            QVERIFY(same(o[3].vertices[size_t(l)], a[2].vertices[size_t(2 * l + 1)]));
            QVERIFY(same(o[4].vertices[size_t(l)], a[1].vertices[size_t(2 * l)]));
            QVERIFY(same(o[5].vertices[size_t(l)], a[3].vertices[size_t(2 * l)]));
        }
    }

    // The expected counts start from four skin strips. Two end patches make six, and a fin
    // standing on a body loses one of them.
    void finOnBodyHasNoOuterPatch_data()
    {
        QTest::addColumn<bool>("fin");
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<int>("strips");
        QTest::newRow("fin with body") << true << true << 5;
        QTest::newRow("fin alone") << true << false << 6;
        // Shows that the body alone does not remove a patch: both conditions have to hold
        // together.
        QTest::newRow("wing with body") << false << true << 6;
    }
    void finOnBodyHasNoOuterPatch()
    {
        QFETCH(bool, fin);
        QFETCH(bool, withBody);
        QFETCH(int, strips);
        Body body;
        MakeEllipseBody(body, 5, 7, 1.0);
        RectWing wing(1.0, 0.2, 8, 4, 0.0, 0.4);
        GLRecorder surface, outline;
        // The body is built in every row but passed only where the row asks for it.
        RecordWingGeometry(wing.surfaces, 2, Qt::white, fin, withBody ? &body : nullptr, WingDrawStyle(), surface,
                           outline);
        QCOMPARE(count(surface.primitives(), GL_QUAD_STRIP), strips);
    }

    // Each row pairs a style number with the 16-bit stipple pattern it must produce, and says
    // whether the surface is blended.
    void outlineStyleAndTransparency_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("pattern");
        QTest::addColumn<bool>("alpha");
        QTest::newRow("dash-dot, opaque") << 3 << 0xFF18 << false;
        QTest::newRow("dot, blended") << 2 << 0x6666 << true;
        // Style 9 has no pattern of its own and falls back to a solid line, so an unexpected
        // number still leaves the outline visible.
        QTest::newRow("unknown is solid") << 9 << 0xFFFF << true;
    }
    void outlineStyleAndTransparency()
    {
        QFETCH(int, style);
        QFETCH(int, pattern);
        QFETCH(bool, alpha);
        RectWing wing(1.0, 0.2);
        WingDrawStyle ws;
        ws.alphaChannel = alpha;
        ws.outline = {style, 2, QColor(10, 20, 30)};
        GLRecorder surface, outline;
        // The colour carries alpha 100 in every row, so only the style's switch can decide whether
        // that alpha reaches the record.
        RecordWingGeometry(wing.surfaces, 2, QColor(200, 100, 50, 100), false, nullptr, ws, surface, outline);
        QCOMPARE(stipple(outline), pattern);
        // With the switch off, the alpha of 100 must be replaced by 255 and not passed on.
        QCOMPARE(surface.primitives().front().color.alpha(), alpha ? 100 : 255);
        // The colour is the first command of the surface list, and its three- or four-component
        // form has to follow the same switch.
        QCOMPARE(surface.commands().front().op, alpha ? GLRecorder::Op::Color4 : GLRecorder::Op::Color3);
        QCOMPARE(outline.primitives().front().color, QColor(10, 20, 30));
    }

    void hingesNeedBothFlaps_data()
    {
        QTest::addColumn<bool>("flapA");
        QTest::addColumn<bool>("flapB");
        QTest::addColumn<int>("lines");
        // Two surfaces with a leading and a trailing edge give 4 lines. An upper and a lower hinge
        // on each surface add 4 more, 8 in all.
        QTest::newRow("both") << true << true << 2 * 2 + 2 * 2;
        // A hinge line needs an end on each side, so with one flap only the 4 edges remain.
        QTest::newRow("side A only") << true << false << 4;
    }
    void hingesNeedBothFlaps()
    {
        QFETCH(bool, flapA);
        QFETCH(bool, flapB);
        QFETCH(int, lines);
        RectWing wing(1.0, 0.2);
        // Side B gets a foil of its own so that its flap can be set independently. The surfaces
        // hold a pointer to this local, so it has to outlive the recording.
        Foil other;
        other.SetBuiltInSymmetricFoil();
        wing.foil->teFlap = flapA;
        wing.foil->teXHinge = 70.0;
        other.teFlap = flapB;
        other.teXHinge = 70.0;
        for (Surface &s : wing.surfaces) s.foilB = &other;
        GLRecorder surface, outline;
        RecordWingGeometry(wing.surfaces, 2, Qt::white, false, nullptr, WingDrawStyle(), surface, outline);
        // The hinges come last in the outline, upper before lower, which is why the check below
        // takes the last primitive but one.
        const Prims o = outline.primitives();
        QCOMPARE(count(o, GL_LINES), lines);
        if (flapA && flapB) {
            // Upper hinge of the right surface at 70 % of the chord.
            const auto &h = o[o.size() - 2];
            // The chord is 0.2 and the hinge stands at 70 %, so x is 0.7 × 0.2 = 0.14.
            QVERIFY(std::fabs(h.vertices[0].x - 0.14) < 1e-12);
            // The sign of z tells the upper hinge from the lower one, which shares its x.
            QVERIFY(h.vertices[0].z > 0.0);
        }
    }

    void flatBodyMirrors()
    {
        Body body;
        MakeEllipseBody(body, 6, 7, 1.0);
        body.bodyType = Body::FlatPanels;
        GLRecorder shaded, outline;
        RecordFlatBody(body, BodyDrawStyle(), shaded, outline);
        checkMirrored(shaded.primitives(), false);
        checkMirrored(outline.primitives(), false);
        // 6 frames of 7 points leave 5 × 6 quads on a half, 60 in total.
        QCOMPARE(int(shaded.primitives().size()), 2 * 5 * 6);
        // Normals mirror too.
        const Prims p = shaded.primitives();
        // Primitive 3 and the one half a list later are the same panel on opposite sides.
        // checkMirrored compares vertices only, so normals need this extra look.
        const Vector3d &nr = p[3].normals[0], &nl = p[p.size() / 2 + 3].normals[0];
        QVERIFY(same(nl, mirrorY(nr)));
    }

    void nurbsBodyLimitsAndMirror_data()
    {
        QTest::addColumn<int>("along");
        QTest::addColumn<int>("around");
        QTest::addColumn<int>("nu");
        QTest::addColumn<int>("nv");
        // The first row exceeds the limit along the body and falls below the minimum around it.
        // The second is drawn as asked, and the third is cut around the body only.
        QTest::newRow("200 x 2") << 200 << 2 << 87 << 3;
        QTest::newRow("47 x 37") << 47 << 37 << 47 << 37;
        QTest::newRow("10 x 99") << 10 << 99 << 10 << 53;
    }
    void nurbsBodyLimitsAndMirror()
    {
        QFETCH(int, along);
        QFETCH(int, around);
        QFETCH(int, nu);
        QFETCH(int, nv);
        Body body;
        MakeEllipseBody(body, 7, 9, 1.0);
        GLRecorder shaded, outline;
        RecordNurbsBody(body, along, around, BodyDrawStyle(), shaded, outline);
        const Prims p = shaded.primitives();
        // Each interval along the body is one strip, drawn once for either half.
        QCOMPARE(int(p.size()), 2 * nu);
        // nv intervals have nv + 1 grid points, and a strip takes two vertices at each.
        for (const auto &s : p) QCOMPARE(int(s.vertices.size()), 2 * (nv + 1));
        // The left strips swap the two vertices of each pair, which keeps their winding consistent
        // after the mirroring.
        checkMirrored(p, true);
        // Every grid point lies on the body surface.
        Vector3d P;
        // Vertex 3 is the second of the second pair: one step along in u and one step around in v.
        body.GetPoint(1.0 / nu, 1.0 / nv, true, P);
        QVERIFY(same(p[0].vertices[3], P));
        // Frames' cross-sections on both halves, then two lines along the body.
        QCOMPARE(count(outline.primitives(), GL_LINE_STRIP), 2 * 7 + 2);
    }

    // The two columns differ at alpha 255, where the NURBS list stays opaque although blending is
    // allowed, while the flat list blends regardless.
    void nurbsOpaqueAtFullAlpha_data()
    {
        QTest::addColumn<int>("alpha");
        QTest::addColumn<int>("blendNurbs");
        QTest::addColumn<int>("blendFlat");
        QTest::newRow("alpha 255") << 255 << 0 << 1;
        QTest::newRow("alpha 120") << 120 << 1 << 1;
    }
    void nurbsOpaqueAtFullAlpha()
    {
        QFETCH(int, alpha);
        QFETCH(int, blendNurbs);
        QFETCH(int, blendFlat);
        Body body;
        MakeEllipseBody(body, 5, 7, 1.0);
        body.color.setAlpha(alpha);
        BodyDrawStyle style;
        style.alphaChannel = true;
        GLRecorder n, no, f, fo;
        RecordNurbsBody(body, 10, 10, style, n, no);
        RecordFlatBody(body, style, f, fo);
        // Looks for any command that enables blending, so a later disable in the same list does
        // not hide it.
        auto blends = [](const GLRecorder &r) {
            for (const auto &c : r.commands())
                if (c.op == GLRecorder::Op::Enable && c.e1 == GL_BLEND) return 1;
            return 0;
        };
        QCOMPARE(blends(n), blendNurbs);
        QCOMPARE(blends(f), blendFlat);
    }

    void bodyMeshStaysInsideGrid_data()
    {
        QTest::addColumn<int>("nx");
        QTest::addColumn<int>("nh");
        QTest::addColumn<int>("drawnX");
        QTest::newRow("default 19 x 11") << 19 << 11 << 19;
        QTest::newRow("100 x 100 from a file") << 100 << 100 << 100;
        // A single panel around still needs two grid lines, so 2375 panels along take 2376 × 2 =
        // 4752 grid points.
        QTest::newRow("5000 x 1") << 5000 << 1 << 2375;
        // Zero and negative counts are raised to one panel in each direction.
        QTest::newRow("0 x -4") << 0 << -4 << 1;
    }
    void bodyMeshStaysInsideGrid()
    {
        QFETCH(int, nx);
        QFETCH(int, nh);
        QFETCH(int, drawnX);
        int cx, ch;
        BodyMeshCounts(nx, nh, cx, ch);
        QCOMPARE(cx, drawnX);
        QVERIFY(ch >= 1 && (cx + 1) * (ch + 1) <= MaxBodyMeshGrid);
        // Counts that fit must come through unchanged: 19 × 11 needs only 20 × 12 = 240 points.
        if ((nx + 1) * (nh + 1) <= MaxBodyMeshGrid && nx >= 1 && nh >= 1) QCOMPARE(ch, nh);

        Body body;
        MakeEllipseBody(body, 6, 7, 1.0);
        // The body keeps the raw counts, so the recorder has to apply the same limits itself for
        // the strip counts below to match.
        body.nxPanels = nx;
        body.nhPanels = nh;
        GLRecorder lines, filled;
        RecordBodyMesh(body, BodyDrawStyle(), lines, filled);
        const Prims p = lines.primitives();
        QCOMPARE(int(p.size()), 2 * cx);
        QCOMPARE(int(p.front().vertices.size()), 2 * (ch + 1));
        // Mirrored strips keep their vertex order.
        checkMirrored(p, false);
        QCOMPARE(int(filled.primitives().size()), 2 * cx);
    }

    void flatBodyMeshMirrors()
    {
        Body body;
        MakeEllipseBody(body, 4, 5, 1.0);
        body.bodyType = Body::FlatPanels;
        // Distinct counts, 2 along and 3 around, so that exchanging the two directions would
        // change the totals.
        for (int &n : body.xPanels) n = 2;
        for (int &n : body.hPanels) n = 3;
        GLRecorder lines, filled;
        RecordBodyMesh(body, BodyDrawStyle(), lines, filled);
        const Prims p = lines.primitives();
        // 3 frame intervals × 2 panels × 4 side-line intervals, per half.
        QCOMPARE(int(p.size()), 2 * 3 * 2 * 4);
        // 3 panels around have 4 grid points, each giving two vertices.
        for (const auto &s : p) QCOMPARE(int(s.vertices.size()), 2 * 4);
        // The right half runs the side lines backwards: strip k of the left half mirrors the
        // right strip of the same frame panel that covers the same side-line interval.
        const size_t half = p.size() / 2;
        for (size_t k = 0; k < half; ++k) {
            // Four strips share one frame panel. With half = 24, strip 5 has panel 1 and j 1, so
            // its partner is 24 + 4 + 2 = 30.
            const size_t panel = k / 4, j = k % 4;
            const auto &l = p[k], &r = p[half + panel * 4 + (3 - j)];
            for (size_t i = 0; i < 8; ++i) {
                // The pairs run backwards while the order inside each is kept: vertex 0 meets 6, 1
                // meets 7 and 2 meets 4.
                const size_t m = (3 - i / 2) * 2 + i % 2;
                QVERIFY(same(l.vertices[i], mirrorY(r.vertices[m])));
            }
        }
    }

    void degenerateBodies_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("points");
        QTest::newRow("2 frames") << 2 << 5;
        QTest::newRow("1 point") << 4 << 1;
        QTest::newRow("1 frame") << 1 << 5;
        // A negative count is a marker: its size is the number of points, and its sign asks for a
        // NaN in each frame.
        QTest::newRow("NaN points") << 5 << -5;
    }
    void degenerateBodies()
    {
        QFETCH(int, frames);
        QFETCH(int, points);
        Body body;
        // Drops whatever frames the new body starts with, so that only those built below are
        // drawn.
        body.splineSurface.ClearFrames();
        for (int i = 0; i < frames; ++i) {
            auto *f = new Frame(0);
            f->SetXPosition(0.2 * i);
            for (int j = 0; j < std::abs(points); ++j) {
                const double y = points < 0 && j == 2 ? std::nan("") : 0.01 * j;
                f->AppendPoint(Vector3d(0.2 * i, y, -0.01 * j));
            }
            body.splineSurface.frames.append(f);
        }
        // Runs after the last frame is in place, because the knots of a spline depend on how many
        // control points it has.
        body.SetKnots();
        // All three recorders are run for both body types, including the recorder that does not
        // fit the type. For the NaN row, returning normally is the whole check.
        for (int type : {int(Body::FlatPanels), int(Body::NURBS)}) {
            body.bodyType = type;
            GLRecorder a, b, c, d, e, f;
            RecordFlatBody(body, BodyDrawStyle(), a, b);
            RecordNurbsBody(body, 20, 10, BodyDrawStyle(), c, d);
            RecordBodyMesh(body, BodyDrawStyle(), e, f);
            // Whatever a broken body gives, its own bad numbers at most: nothing unwritten.
            if (points > 0)
                for (const GLRecorder *r : {&a, &b, &c, &d, &e, &f})
                    for (const auto &p : r->primitives())
                        for (const Vector3d &v : p.vertices) QVERIFY(std::isfinite(v.x) && std::isfinite(v.y));
        }
    }

    // One bad corner must neither stop the recording nor spread to the other surface.
    void nanWingRecords()
    {
        RectWing wing(1.0, 0.2);
        wing.surfaces[1].LB.y = std::nan("");
        Body body;
        MakeEllipseBody(body, 5, 7, 1.0);
        GLRecorder surface, outline;
        RecordWingGeometry(wing.surfaces, 2, Qt::white, false, &body, WingDrawStyle(), surface, outline);
        const Prims p = surface.primitives();
        QCOMPARE(count(p, GL_QUAD_STRIP), 6);
        // The left surface is untouched by the right one's bad point.
        for (const Vector3d &v : p[0].vertices) QVERIFY(std::isfinite(v.y));
    }

    void vortexRings_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("lonePanel"); // the panel whose neighbour is missing
        // The lone panel depends on the side: up to position 1 a ring takes its aft edge from
        // panel i - 1, on the upper skin from i + 1. So the first or the last of the four panels
        // has no neighbour.
        QTest::newRow("mean line: first panel") << int(PanelMeanSurface) << 0;
        QTest::newRow("upper skin: last panel") << int(PanelUpperSkin) << 3;
    }
    void vortexRings()
    {
        QFETCH(int, position);
        QFETCH(int, lonePanel);
        PanelRow row(4);
        for (Panel &p : row.panels) p.position = position;
        GLRecorder list;
        RecordVortices(4, row.panels.data(), row.nodes.data(), int(row.nodes.size()), false, list);
        const Prims p = list.primitives();
        QCOMPARE(int(p.size()), 4);
        for (int i = 0; i < 4; ++i) {
            const auto &ring = p[size_t(i)];
            QCOMPARE(ring.mode, GLenum(GL_LINE_STRIP));
            QCOMPARE(ring.vertices.size(), size_t(5));
            // The fifth vertex repeats the first, because a line strip does not close by itself.
            QVERIFY(same(ring.vertices[0], ring.vertices[4]));
            const Panel &panel = row.panels[size_t(i)];
            // Q3 is 97 % of the way from VA to P_B.
            const Vector3d PB = (ring.vertices[2] - panel.vortexA * 0.03) / 0.97;
            Vector3d expected;
            // Without a neighbour the ring ends at the panel's own trailing node instead of
            // reading outside the row.
            if (i == lonePanel) expected = row.nodes[size_t(panel.nodeTB)];
            else expected = row.panels[size_t(position <= 1 ? i - 1 : i + 1)].vortexB;
            // Dividing by 0.97 undoes the 3 % pull towards VA. That costs some rounding, hence a
            // tolerance and not an exact comparison.
            QVERIFY2((PB - expected).VAbs() < 1e-12, qPrintable(QString("panel %1").arg(i)));
            for (const Vector3d &v : ring.vertices) QVERIFY(std::isfinite(v.x));
        }
    }

    void trailingEdgeAndHorseshoe()
    {
        PanelRow row(2);
        row.panels[1].isTrailing = true;
        GLRecorder rings, shoes;
        // The same two panels are recorded twice, with only the horseshoe flag changed.
        RecordVortices(2, row.panels.data(), row.nodes.data(), int(row.nodes.size()), false, rings);
        RecordVortices(2, row.panels.data(), row.nodes.data(), int(row.nodes.size()), true, shoes);
        // At the trailing edge the ring reaches a third of the vortex-to-edge distance aft.
        const Vector3d Q3 = rings.primitives()[1].vertices[2];
        const Vector3d &VA = row.panels[1].vortexA;
        const Vector3d TB = row.nodes[size_t(row.panels[1].nodeTB)];
        // Only x is extended. An edge at 0.10 with the vortex at 0.07 would give 0.11, while y and
        // z stay those of the edge node.
        const Vector3d PB(TB.x + (TB.x - row.panels[1].vortexB.x) / 3.0, TB.y, TB.z);
        QVERIFY((Q3 - (PB - (PB - VA) * 0.03)).VAbs() < 1e-15);
        // Horseshoes: bound vortex solid, the two legs dashed.
        const Prims s = shoes.primitives();
        // Two primitives for each of the two panels: the bound segment with 2 vertices, then both
        // legs as 4.
        QCOMPARE(int(s.size()), 4);
        QCOMPARE(s[0].vertices.size(), size_t(2));
        QCOMPARE(s[1].vertices.size(), size_t(4));
        std::vector<int> patterns;
        for (const auto &c : shoes.commands())
            if (c.op == GLRecorder::Op::LineStipple) patterns.push_back(int(c.e2));
        QCOMPARE(patterns, (std::vector<int>{0xFFFF, 0x0F0F, 0xFFFF, 0x0F0F}));
        // GL state outlives a list, so a stipple left on would dash whatever is drawn next.
        QCOMPARE(shoes.lastState(GL_LINE_STIPPLE), 0);
    }

    void meshAndNormals()
    {
        PanelRow row(3);
        row.panels[2].nodeTB = 99; // a corrupt index is left out, not read
        GLRecorder lines, filled, normals;
        RecordPanelMesh(3, row.panels.data(), row.nodes.data(), int(row.nodes.size()), Qt::red, Qt::black, true,
                        lines, filled);
        RecordPanelNormals(3, row.panels.data(), normals);
        const Prims l = lines.primitives();
        // Two of three panels remain, since the one with node index 99 is left out whole.
        QCOMPARE(int(l.size()), 2);
        // The corners go round the panel as nodes 2, 4, 5, 3. Plain index order would cross the
        // quad over itself.
        QVERIFY(same(l[1].vertices[0], row.nodes[2]));
        QVERIFY(same(l[1].vertices[1], row.nodes[4]));
        QVERIFY(same(l[1].vertices[2], row.nodes[5]));
        QVERIFY(same(l[1].vertices[3], row.nodes[3]));
        QCOMPARE(l[0].color, QColor(Qt::red));
        QCOMPARE(filled.primitives()[0].color, QColor(Qt::black));
        // The offset is switched off at the end, so it does not shift the depth of later polygons.
        QCOMPARE(filled.lastState(GL_POLYGON_OFFSET_FILL), 0);
        const Prims n = normals.primitives();
        // All three normals are drawn: they do not use the node table, so the corrupt index does
        // not matter here.
        QCOMPARE(int(n.size()), 3);
        QVERIFY((n[0].vertices[1] - n[0].vertices[0] - Vector3d(0, 0, 0.04)).VAbs() < 1e-15);
        // No panels: lists with state only.
        GLRecorder e1, e2, e3;
        // Null arrays are acceptable here because the counts that go with them are zero.
        RecordPanelMesh(0, nullptr, nullptr, 0, Qt::red, Qt::black, true, e1, e2);
        RecordVortices(0, nullptr, nullptr, 0, true, e3);
        QVERIFY(e1.primitives().empty() && e2.primitives().empty() && e3.primitives().empty());
    }
};

// The class is defined in this source, so its generated moc code is included below. Without it the
// meta-object would be undefined at link time.
QTEST_MAIN(TestLists)
#include "test_lists.moc"

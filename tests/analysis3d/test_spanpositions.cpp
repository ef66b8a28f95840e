// The span distributions of lattice and panel points: the strips of every surface stand at their
// places along the wing's whole span (left tip to right tip, in order), as the lifting line's
// stations do, and carry the same loading as the lifting line's on a straight wing within the
// methods' differences. A single fin's strips run up from its root.

#include "ThickWingFixture.h"

#include "analysis3d/LLTSweep.h"
#include "analysis3d/RunRequest.h"
#include "analysis3d/ObjectMesh.h"
#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PanelSweep.h"
#include "plane/Surface.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/Project.h"

#include <QBuffer>
#include <QDataStream>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// A straight wing of NACA 0012 sections, 2 m span, 0.2 m chord, in three segments per side
// (so three surfaces per half), nx x ny panels per surface.
std::unique_ptr<Wing> straightWing(int ny)
{
    auto wing = std::make_unique<Wing>();
    wing->name = "Straight";
    while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
    for (const double y : {0.0, 0.3, 0.7, 1.0})
        wing->AppendSectionValues(0.2, 0.0, y, 0.0, 0.0, 6, ny, CosineSpacing, UniformSpacing, "f", "f");
    wing->ComputeGeometry();
    return wing;
}

// Linear interpolation of the lifting line's loading at y.
double lltClAt(const WOpp &llt, double y)
{
    const int n = llt.StationCount;
    // Lifting-line stations run from the right tip to the left one.
    for (int i = 1; i + 1 < n; ++i) {
        const double y0 = llt.SpanPos[i], y1 = llt.SpanPos[i + 1];
        if ((y - y0) * (y - y1) <= 0.0 && y0 != y1)
            return llt.Cl[i] + (y - y0) / (y1 - y0) * (llt.Cl[i + 1] - llt.Cl[i]);
    }
    return std::nan("");
}

} // namespace

class TestSpanPositions : public QObject
{
    Q_OBJECT

    std::unique_ptr<Foil> foil = MakeNacaFoil(12);
    // The one foil under every name.
    FoilLookup foils = [f = foil.get()](const QString &) -> const Foil * { return f; };

private slots:
    void wholeSpan_data()
    {
        QTest::addColumn<int>("method"); // 1 VLM1, 2 VLM2, 3 thick panels
        QTest::addColumn<double>("tolerance");
        QTest::newRow("VLM1") << 1 << 0.06;
        QTest::newRow("VLM2") << 2 << 0.06;
        QTest::newRow("thick panels") << 3 << 0.15;
    }
    void wholeSpan()
    {
        QFETCH(int, method);
        QFETCH(double, tolerance);
        const int ny = 5;
        auto wing = straightWing(ny);
        const bool thick = method == 3;

        // The lifting line on the same wing, of thin-plate sections (without the foils, whose
        // polars it would need).
        WPolar lltPolar;
        lltPolar.QInf = 10.0;
        lltPolar.refArea = wing->planformArea;
        lltPolar.refSpan = wing->planformSpan;
        RunObject lltObject;
        lltObject.wing = wing.get();
        RunRequest lltRequest(lltPolar, lltObject, {4.0, 4.0, 1.0, true});
        lltRequest.iterLimit = 100;
        LLTSweep llt;
        WOpp lltOpp;
        llt.pointSink = [&](double V, double alpha, bool) { llt.solver.FillWOpp(lltOpp, V, alpha); };
        QVERIFY(lltRequest.Start(llt));
        QVERIFY(lltOpp.StationCount > 10);

        wing->CreateSurfaces(Vector3d(), 0.0, 0.0, foils);
        for (int k = 0; k < wing->surfaceCount; ++k) wing->surfaces[k].ComputeSidePoints(nullptr, 0.0, 0.0);
        QCOMPARE(wing->surfaceCount, 6);
        WPolar polar;
        polar.polarName = "span";
        polar.analysisMethod = WPolar::Panels;
        polar.thinSurfaces = !thick;
        polar.vlm1 = method == 1;
        polar.QInf = 10.0;
        polar.refArea = wing->planformArea;
        polar.refSpan = wing->planformSpan;
        polar.refChord = wing->MAC;
        Wing *slots4[4] = {wing.get(), nullptr, nullptr, nullptr};
        auto mesh = std::make_unique<PanelMesh>();
        QVERIFY(BuildObjectMesh(*mesh, slots4, nullptr, nullptr, &polar));
        RunObject object;
        object.wing = object.wingSlots[0] = wing.get();
        object.mesh = mesh.get();
        RunRequest request(polar, object, {4.0, 4.0, 1.0, true});
        auto engine = std::make_unique<PanelAnalysis>();
        PanelSweep sweep(*engine);
        WOpp opp;
        bool got = false;
        sweep.pointSink = [&](int i, double alpha, double V) {
            const size_t N = size_t(engine->panelCount);
            FillWingOpp(opp, *engine, 0, *wing, polar, V, alpha, false, engine->mu.data() + i * N,
                        engine->sigma.data() + i * N, engine->cp.data() + i * N);
            got = true;
        };
        QVERIFY(request.Start(*engine, sweep));
        QVERIFY(got);

        const int n = opp.StationCount;
        QCOMPARE(n, 6 * ny);
        const double halfSpan = 1.0;
        // In order from the left tip to the right one, mirrored, half a strip in from each tip.
        for (int k = 0; k + 1 < n; ++k) QVERIFY2(opp.SpanPos[k] < opp.SpanPos[k + 1], qPrintable(QString::number(k)));
        for (int k = 0; k < n; ++k) QVERIFY(std::fabs(opp.SpanPos[k] + opp.SpanPos[n - 1 - k]) < 1e-6);
        QVERIFY(std::fabs(opp.SpanPos[n - 1] - (halfSpan - 0.3 / ny / 2.0)) < 1e-6);
        QVERIFY(std::fabs(opp.SpanPos[n / 2] - 0.3 / ny / 2.0) < 1e-6);

        // The loading against the lifting line's, away from the tips.
        double mean = 0.0;
        for (int k = 0; k < n; ++k) mean += opp.Cl[k] / n;
        QVERIFY(mean > 0.2);
        for (int k = 0; k < n; ++k) {
            if (std::fabs(opp.SpanPos[k]) > 0.9 * halfSpan) continue;
            const double ref = lltClAt(lltOpp, opp.SpanPos[k]);
            QVERIFY2(std::fabs(opp.Cl[k] - ref) < tolerance * mean,
                     qPrintable(QString("y %1: Cl %2, lifting line %3").arg(opp.SpanPos[k]).arg(opp.Cl[k]).arg(ref)));
        }
    }

    // Points stored before the strips had their places along the whole span restarted them at
    // 0 on every surface: a project read again puts them in place; an ordered set is left as it
    // was read.
    void storedPointsPutInPlace_data()
    {
        QTest::addColumn<bool>("restarting");
        QTest::newRow("restarting on every surface") << true;
        QTest::newRow("already in place") << false;
    }
    void storedPointsPutInPlace()
    {
        QFETCH(bool, restarting);
        const int ny = 4;
        QByteArray bytes;
        std::vector<float> expected;
        {
            Project project;
            Wing *wing = straightWing(ny).release();
            QVERIFY(project.InsertWing(wing));
            wing->CreateSurfaces(Vector3d(), 0.0, 0.0, foils);
            auto *polar = new WPolar;
            polar->ufoName = wing->name;
            polar->polarName = "T1-VLM2";
            polar->analysisMethod = WPolar::Panels;
            polar->thinSurfaces = true;
            polar->vlm1 = false;
            polar->refArea = wing->planformArea;
            polar->refSpan = wing->planformSpan;
            QVERIFY(project.InsertWPolar(polar));
            auto *opp = new WOpp;
            opp->WingName = wing->name;
            opp->PolarName = polar->polarName;
            opp->Method = WPolar::Panels;
            opp->Alpha = 3.0;
            opp->QInf = 10.0;
            int k = 0;
            for (int s = 0; s < wing->surfaceCount; ++s)
                for (int j = 0; j < wing->surfaces[s].NY; ++j, ++k) {
                    expected.push_back(float(wing->StripSpanPosition(s, j)));
                    opp->SpanPos[k] = restarting ? float(wing->surfaces[s].GetStripSpanPos(j)) : expected.back() * 0.5f;
                    opp->Cl[k] = 0.4f;
                }
            opp->StationCount = k;
            polar->AddWOpp(*opp);
            QVERIFY(project.InsertWOpp(opp));
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QDataStream ar(&buffer);
            ProjectFile::SetUpStream(ar);
            QVERIFY(project.WriteProject(ar, ProjectFile::Header(), true, nullptr, 6));
        }
        Project project;
        QDataStream ar(bytes);
        ProjectFile::SetUpStream(ar);
        ProjectFile::Header header;
        QString error;
        QVERIFY2(project.ReadProject(ar, header, nullptr, error), qPrintable(error));
        QCOMPARE(project.wopps().size(), 1);
        const WOpp &o = *project.wopps().first();
        QCOMPARE(o.StationCount, int(expected.size()));
        for (int k = 0; k < o.StationCount; ++k)
            QCOMPARE(o.SpanPos[k], restarting ? expected[size_t(k)] : expected[size_t(k)] * 0.5f);
        // The places come from surfaces built for the purpose: the project's wing keeps none.
        QCOMPARE(project.wings().first()->surfaceCount, 0);
    }

    // The strips of a single fin stand at their heights above its root, one surface after the
    // other.
    void finFromItsRoot()
    {
        Wing fin;
        fin.isFin = true;
        fin.symmetric = false;
        while (fin.SectionCount() > 0) fin.RemoveSection(fin.SectionCount() - 1);
        for (const double y : {0.0, 0.1, 0.25})
            fin.AppendSectionValues(0.1, 0.0, y, 0.0, 0.0, 4, 4, CosineSpacing, UniformSpacing, "f", "f");
        fin.ComputeGeometry();
        fin.CreateSurfaces(Vector3d(0.6, 0.0, 0.0), 0.0, 0.0, foils);
        QCOMPARE(fin.surfaceCount, 2);
        QList<double> heights;
        for (int k = 0; k < fin.surfaceCount; ++k)
            for (int j = 0; j < fin.surfaces[k].NY; ++j) heights.append(fin.StripSpanPosition(k, j));
        std::sort(heights.begin(), heights.end());
        QCOMPARE(heights.size(), 8);
        QVERIFY(std::fabs(heights.front() - 0.0125) < 1e-12);
        QVERIFY(std::fabs(heights[4] - (0.1 + 0.01875)) < 1e-12);
        QVERIFY(std::fabs(heights.back() - (0.25 - 0.01875)) < 1e-12);
    }
};

QTEST_GUILESS_MAIN(TestSpanPositions)
#include "test_spanpositions.moc"

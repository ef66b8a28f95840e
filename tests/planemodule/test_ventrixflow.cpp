// Streamlines and surface velocities of a lattice point run on a worker thread behind the
// progress dialog. Their lines must be those of the same computation run directly on the GUI
// thread, with the streamlines' wider vortex core set the old way (the module's setting changed
// around the run); the module's own core setting must stay as it was while they run; a Cancel
// at a given step leaves nothing shown, and the next run is not cancelled by it.

#include "planemodule/QVentrix.h"

#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "view3d/gl/FlowLists.h"
#include "ModuleLists.h"

#include <QCheckBox>
#include <QTest>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "VentrixEdits.h"

namespace {

std::vector<Vector3d> verticesOf(const GLRecorder &record)
{
    std::vector<Vector3d> all;
    for (const GLRecorder::Primitive &p : record.primitives()) all.insert(all.end(), p.vertices.begin(), p.vertices.end());
    return all;
}

} // namespace

class TestVentrixFlow : public QObject, ModuleLists
{
    Q_OBJECT

    std::unique_ptr<QVentrix> m_module;

    // The computation as it ran on the GUI thread, the event loop turned from its cancel poll:
    // the module's core setting set to the streamlines' core around it.
    std::vector<Vector3d> direct(bool streamlines)
    {
        QVentrix &v = *m_module;
        PanelMesh *mesh = v.panelMesh();
        PanelAnalysis *engine = v.panelEngine();
        const WOpp *opp = v.selection().wopp();
        const float *mu = opp->DoubletStrength;
        const float *sigma = opp->SourceStrength;
        const double qInf = opp->QInf;
        const VelocityField velocity = [engine, mu, sigma, qInf](const Vector3d &P) {
            Vector3d V;
            engine->InducedVelocityAtF(P, mu, sigma, V, true);
            return V + Vector3d(qInf, 0.0, 0.0);
        };
        const CancelPoll never = [](int) { return false; };
        const double saved = v.runSettings().CoreSize;
        FlowResult result;
        if (streamlines) {
            changeRunSettings(v, [&](VentrixRunSettings &s) { s.CoreSize = 0.0005; });
            FlowWing wing{mesh->wingParts[0].firstPanel, mesh->wingParts[0].panelCount};
            result = ComputeStreamlines(StreamlineParams(), &wing, 1, mesh->panels.data(), mesh->matSize,
                                        mesh->nodes.data(), mesh->nodeSize, opp->Alpha, velocity, never);
        } else {
            result = ComputeSurfaceVelocities(mesh->panels.data(), mesh->matSize, false, qInf, opp->Alpha,
                                              v.display().VelocityScale / 100.0, velocity, never);
        }
        changeRunSettings(v, [&](VentrixRunSettings &s) { s.CoreSize = saved; });
        GLRecorder record;
        RecordFlowLines(result, streamlines, LineStyle3D(), record);
        return verticesOf(record);
    }

    void run(bool streamlines)
    {
        QVentrix &v = *m_module;
        changeDisplay(v, [&](VentrixDisplay &d) { (streamlines ? d.bStream : d.bSpeeds) = true; });
        if (streamlines)
            v.BuildStreamlineList();
        else
            v.BuildSurfaceVelocityList();
    }

private slots:
    void initTestCase()
    {
        m_module = std::make_unique<QVentrix>();
        QVentrix &v = *m_module;
        v.SetProject(&m_project);
        auto *wing = new Wing;
        wing->name = "W";
        m_wings.append(wing);
        auto *polar = new WPolar;
        polar->ufoName = "W";
        polar->polarName = "P";
        polar->analysisMethod = WPolar::VLM;
        m_polars.append(polar);
        showView(v, QVentrix::View3D);
        v.SelectUFO("W", false);
        QVERIFY(v.selection().wing() && v.panelMesh() && v.panelMesh()->matSize > 0 && v.panelEngine());
        auto *opp = new WOpp;
        opp->WingName = "W";
        opp->PolarName = "P";
        opp->Method = AnalysisMethod::VLM;
        opp->QInf = 10.0;
        opp->Alpha = 4.0;
        opp->PanelCount = v.panelMesh()->matSize;
        // Strengths that vary along the span, so that the lines bend.
        for (int i = 0; i < opp->PanelCount; ++i) opp->DoubletStrength[i] = float(0.2 * std::sin(0.3 * i));
        m_wopps.append(opp);
        QVERIFY(v.SelectWOpp(false, 4.0));
        QCOMPARE(v.selection().wopp(), opp);
    }

    void cleanupTestCase()
    {
        m_module.reset();
        qDeleteAll(m_wopps);
        m_wopps.clear();
        qDeleteAll(m_polars);
        m_polars.clear();
        qDeleteAll(m_wings);
        m_wings.clear();
    }

    void sameLinesAsOnTheGuiThread_data()
    {
        QTest::addColumn<bool>("streamlines");
        QTest::newRow("streamlines") << true;
        QTest::newRow("surface velocities") << false;
    }
    void sameLinesAsOnTheGuiThread()
    {
        QFETCH(bool, streamlines);
        QVentrix &v = *m_module;
        // A setting far from the streamlines' core, so that the lines show which one was used.
        changeRunSettings(v, [&](VentrixRunSettings &s) { s.CoreSize = 0.02; });
        std::atomic<double> coreSeen{-1.0};
        v.testSeam().flowFeedback.progressObserver = [&v, &coreSeen](double) { coreSeen = v.runSettings().CoreSize; };
        run(streamlines);
        v.testSeam().flowFeedback.progressObserver = nullptr;
        QVERIFY(streamlines ? v.display().bStream : v.display().bSpeeds);
        const GLRecorder *record = v.FlowRecord(streamlines);
        QVERIFY(record);
        const std::vector<Vector3d> got = verticesOf(*record);
        const std::vector<Vector3d> expected = direct(streamlines);
        QVERIFY(expected.size() > 10);
        QCOMPARE(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            QVERIFY2(got[i].x == expected[i].x && got[i].y == expected[i].y && got[i].z == expected[i].z,
                     qPrintable(QString::number(i)));
        // The streamlines' core went to the computation, the module's setting stayed.
        QCOMPARE(coreSeen.load(), 0.02);
        QCOMPARE(v.runSettings().CoreSize, 0.02);
        changeRunSettings(v, [&](VentrixRunSettings &s) { s.CoreSize = 1.0e-6; });
    }

    void cancelAtAStep_data()
    {
        QTest::addColumn<bool>("streamlines");
        QTest::addColumn<int>("step");
        QTest::newRow("streamlines, at once") << true << 0;
        QTest::newRow("streamlines, midway") << true << 3;
        QTest::newRow("surface velocities, midway") << false << 5;
    }
    void cancelAtAStep()
    {
        QFETCH(bool, streamlines);
        QFETCH(int, step);
        QVentrix &v = *m_module;
        QCheckBox *box = streamlines ? v.findChild<QCheckBox *>("streamCheck") : v.findChild<QCheckBox *>("surfSpeedCheck");
        if (box) box->setChecked(true);
        // The lists compiled, as a paint leaves them.
        v.testSeam().stale = GLStaleFlags();
        const bool &stale = streamlines ? v.Stale().bResetglStream : v.Stale().bResetglSurfSpeeds;
        // A cancelled run leaves no new record.
        const GLRecorder *before = v.FlowRecord(streamlines);
        std::atomic<bool> reached{false};
        TaskFeedback &feedback = v.testSeam().flowFeedback;
        feedback.progressObserver = [&feedback, &reached, step](double done) {
            if (done >= step) {
                reached = true;
                feedback.cancel();
            }
        };
        run(streamlines);
        feedback.progressObserver = nullptr;
        QVERIFY(reached);
        QVERIFY(!(streamlines ? v.display().bStream : v.display().bSpeeds));
        if (box) QVERIFY(!box->isChecked());
        QVERIFY(stale);
        QCOMPARE(v.FlowRecord(streamlines), before);

        // The next run starts afresh and completes.
        run(streamlines);
        QVERIFY(streamlines ? v.display().bStream : v.display().bSpeeds);
        QVERIFY(v.FlowRecord(streamlines));
        QCOMPARE(verticesOf(*v.FlowRecord(streamlines)).size(), direct(streamlines).size());
    }
};

QTEST_MAIN(TestVentrixFlow)
#include "test_ventrixflow.moc"

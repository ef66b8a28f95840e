// The wing and plane module as built: its starting values, the dialogs it owns, the panel
// method's storage made on first use, and its side panel.

#include "planemodule/QVentrix.h"

#include "analysis3d/LLTAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/dialogs/LLTAnalysisDlg.h"
#include "analysis3d/dialogs/PanelAnalysisDlg.h"
#include "graphwidget/GraphDlg.h"
#include "plane/Panel.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "resources/Resources.h"
#include "view3d/GLLightDlg.h"
#include "view3d/W3dPrefsDlg.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModDlg.h"
#include "widgets/PolarFilterDlg.h"
#include "widgets/RenameDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <memory>

#include "VentrixEdits.h"

// Builds one QVentrix and checks it through getters, public graphs and child widgets found by
// object name. Qt Test runs the private slots in the order they are declared, and the slots share
// the same module, so what one leaves changed is what the next one sees. The slots that expect
// start values therefore come first, those that move controls or select a polar come later and put
// back what later rows rely on, and the slot that destroys the module is last. A slot named with
// _data fills the table of rows that its namesake then runs through.
class TestVentrix : public QObject
{
    Q_OBJECT

    std::unique_ptr<QVentrix> m_module;

private slots:
    // Qt Test calls this by name once, before any other slot and even when a single test is picked
    // on the command line, so the other slots can use m_module without testing it for null.
    void initTestCase()
    {
        PlumoResources::init();
        // The module is a heavy object: one for the whole process, on the heap.
        m_module = std::make_unique<QVentrix>();
    }

    // The getters are read while this table is filled, not when a row runs, so the values are
    // those the module holds at this moment. Bools, enums and ints are cast to double so that one
    // pair of columns serves them all.
    void startValues_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        const QVentrix &v = *m_module;
        QTest::newRow("iView") << double(v.CurrentView()) << 2.0;
        QTest::newRow("iWStabView") << double(v.CurrentStabView()) << 0.0;
        QTest::newRow("AlphaMin") << v.runSettings().AlphaMin << 0.0;
        QTest::newRow("AlphaMax") << v.runSettings().AlphaMax << 1.0;
        QTest::newRow("AlphaDelta") << v.runSettings().AlphaDelta << 0.5;
        QTest::newRow("QInfMin") << v.runSettings().QInfMin << 10.0;
        QTest::newRow("QInfMax") << v.runSettings().QInfMax << 50.0;
        QTest::newRow("QInfDelta") << v.runSettings().QInfDelta << 10.0;
        QTest::newRow("ControlMin") << v.runSettings().ControlMin << 0.0;
        QTest::newRow("ControlMax") << v.runSettings().ControlMax << 1.0;
        QTest::newRow("ControlDelta") << v.runSettings().ControlDelta << 0.1;
        QTest::newRow("StoreWOpp") << double(v.runSettings().storeWOpp) << 1.0;
        QTest::newRow("KeepOutOpps") << double(v.runSettings().keepOutOpps) << 0.0;
        QTest::newRow("Sequence") << double(v.runSettings().Sequence) << 0.0;
        QTest::newRow("bInitLLT") << double(v.runSettings().bInitLLT) << 0.0;
        QTest::newRow("CoreSize") << v.runSettings().CoreSize << 1e-6;
        QTest::newRow("MinPanelSize") << v.runSettings().Settings3d.MinPanelSize << 0.0001;
        QTest::newRow("VortexPos") << v.runSettings().Settings3d.VortexPos << 0.25;
        QTest::newRow("CtrlPos") << v.runSettings().Settings3d.CtrlPos << 0.75;
        QTest::newRow("lifting-line stations") << double(v.runSettings().Settings3d.NStation) << 20.0;
        QTest::newRow("lifting-line relaxation") << v.runSettings().Settings3d.RelaxMax << 20.0;
        QTest::newRow("lifting-line precision") << v.runSettings().Settings3d.CvPrec << 0.01;
        QTest::newRow("Delta_t") << v.response().Delta_t << 0.1;
        QTest::newRow("TotalTime") << v.response().TotalTime << 10.0;
        QTest::newRow("TimeIn0 + ... + TimeIn3") << v.response().TimeIn0 + v.response().TimeIn1 + v.response().TimeIn2 + v.response().TimeIn3 << 0.0;
        QTest::newRow("Iter") << double(v.runSettings().iterLimit) << 100.0;
        QTest::newRow("MaxWakeIter") << double(v.runSettings().MaxWakeIter) << 5.0;
        QTest::newRow("WakeInterNodes") << double(v.runSettings().WakeInterNodes) << 6.0;
        QTest::newRow("iWingView") << double(v.WingGraphCount()) << 1.0;
        QTest::newRow("iWPlrView") << double(v.PolarGraphCount()) << 4.0;
        QTest::newRow("StabTimeView") << double(v.TimeGraphCount()) << 4.0;
        QTest::newRow("ClipPlanePos") << v.ClipPlane() << 5.0;
        // Seven pointers are folded into one flag: the row passes only when all are null, and a
        // failure does not tell which one was set.
        QTest::newRow("no current object") << double(!v.selection().plane() && !v.selection().wing() && !v.ShownObject() && !v.CurrentBody() && !v.selection().wpolar()
                                                      && !v.selection().wopp() && !v.selection().popp())
                                           << 1.0;
        // The two flags start differently: the body list counts as up to date while the mesh list
        // is marked for rebuilding.
        QTest::newRow("body list not stale") << double(v.Stale().bResetglBody) << 0.0;
        QTest::newRow("mesh list stale") << double(v.Stale().bResetglMesh) << 1.0;
    }
    void startValues()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        // For doubles QCOMPARE is a relative comparison, so 1e-6 is really told apart from other
        // small values, and a row expecting 0.0 passes only for exactly zero.
        QCOMPARE(value, expected);
    }

    // Names are read here, while the variables are looked up again in graphs(). Span graph i plots
    // variable i, so the third one is named "Wing Graph 3" and has y variable 2.
    void graphs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("xVariable");
        QTest::addColumn<int>("yVariable");
        const QVentrix &v = *m_module;
        for (int i = 0; i < 4; ++i)
            QTest::addRow("span %d", i + 1) << v.WingGraph[i].GetGraphName() << QString("Wing Graph %1").arg(i + 1)
                                            << v.WingGraph[i].GetXVariable() << i;
        // One pair per polar graph, x variable first: the first graph uses 4 against 1, the other
        // three share x variable 0.
        const int xy[4][2] = {{4, 1}, {0, 1}, {0, 5}, {0, 12}};
        for (int i = 0; i < 4; ++i)
            QTest::addRow("polar %d", i + 1) << v.WPlrGraph[i].GetGraphName()
                                             << QString("Wing Polar Graph %1").arg(i + 1) << xy[i][0] << xy[i][1];
        // The zeros in these four rows fill the columns and are not compared, because graphs()
        // checks variables only for names that begin with "Wing".
        QTest::newRow("Cp") << v.CpGraph.GetGraphName() << "Cp Graph" << 0 << 0;
        QTest::newRow("time") << v.TimeRespGraph[3].GetGraphName() << "Time Response" << 0 << 0;
        QTest::newRow("longitudinal") << v.LongRLGraph.GetGraphName() << "Longitudinal Modes" << 0 << 0;
        QTest::newRow("lateral") << v.LatRLGraph.GetGraphName() << "Lateral Modes" << 0 << 0;
    }
    void graphs()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QFETCH(int, xVariable);
        QFETCH(int, yVariable);
        QCOMPARE(name, expected);
        if (name.startsWith("Wing")) {
            const QGraph *g = nullptr;
            // The row carries a name and not a pointer, so the graph is found again by its name
            // among the eight wing and polar graphs. The names have to differ for this to reach
            // the right one; with duplicates the last match would win.
            for (const QGraph *c : {&m_module->WingGraph[0], &m_module->WingGraph[1], &m_module->WingGraph[2],
                                    &m_module->WingGraph[3], &m_module->WPlrGraph[0], &m_module->WPlrGraph[1],
                                    &m_module->WPlrGraph[2], &m_module->WPlrGraph[3]})
                if (c->GetGraphName() == name) g = c;
            QVERIFY(g);
            QCOMPARE(g->GetXVariable(), xVariable);
            QCOMPARE(g->GetYVariable(), yVariable);
        }
        // These two titles do not depend on the row and are checked again for each one.
        QCOMPARE(m_module->TimeRespGraph[0].GetYTitle(), QString("u (m/s)"));
        QCOMPARE(m_module->TimeRespGraph[3].GetYTitle(), QString::fromUtf8("theta (°)"));
    }

    // The panel method's tables are made only when a run or a mesh asks for them.
    void storageOnFirstUse()
    {
        // Needs a module on which PanelStorage() has not yet succeeded, so anything that triggers
        // it has to be placed after this slot.
        QVERIFY(!m_module->panelMesh());
        QVERIFY(m_module->PanelStorage());
        QVERIFY(m_module->panelMesh());
        PanelMesh *mesh = m_module->panelMesh();
        QVERIFY(m_module->PanelStorage());
        // The second call must keep the mesh made by the first: the same address shows that it was
        // not replaced.
        QCOMPARE(m_module->panelMesh(), mesh);
    }

    // The other slots find controls with findChild and a name, so a control without one would be
    // out of their reach. This walks all descendants of the module and reports the class of the
    // first unnamed control.
    void everyControlNamed()
    {
        int controls = 0;
        for (QWidget *w : m_module->findChildren<QWidget *>()) {
            const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QSlider *>(w)
                                 || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                                 || qobject_cast<QTextEdit *>(w) || qobject_cast<QLabel *>(w)
                                 || qobject_cast<QGroupBox *>(w) || qobject_cast<QStackedWidget *>(w);
            // The module has no parent and is its own window. A widget inside a dialog answers
            // window() with that dialog, so the contents of owned dialogs are left out along with
            // the dialogs themselves.
            if (!control || w->inherits("QDialog") || w->window() != m_module.get()) continue;
            ++controls;
            QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
        }
        // Keeps the loop from passing with nothing examined, for instance if the filter above came
        // to reject every widget.
        QVERIFY(controls > 50);
    }

    void layout_data()
    {
        QTest::addColumn<QString>("stack");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper 0") << "upperStack" << 0 << "Results";
        QTest::newRow("upper 1") << "upperStack" << 1 << "Polar properties";
        QTest::newRow("upper 2") << "upperStack" << 2 << "Cp Sections";
        QTest::newRow("lower 0") << "lowerStack" << 0 << "Curve settings";
        QTest::newRow("lower 1") << "lowerStack" << 1 << "Display";
    }
    // A page is addressed by its index in the stack, so swapping two pages fails here even if both
    // still exist. panelStates() relies on the same numbering.
    void layout()
    {
        QFETCH(QString, stack);
        QFETCH(int, page);
        QFETCH(QString, title);
        auto *s = m_module->findChild<QStackedWidget *>(stack);
        QVERIFY(s);
        // widget() gives null for an index past the last page and the cast passes null on, so a
        // missing page and a page that is not a group box both stop at the next check.
        auto *group = qobject_cast<QGroupBox *>(s->widget(page));
        QVERIFY(group);
        QCOMPARE(group->title(), title);
        QCOMPARE(m_module->findChild<QGroupBox *>("analysisSettingsGroup")->title(), QString("Analysis settings"));
    }

    // The tick interval follows the range: 500 / 10 = 50 for the speed, 200 / 20 = 10 for the
    // section and 600 / 20 = 30 for the clip plane.
    void sliders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("tick");
        QTest::newRow("animation speed") << "animateSpeedSlider" << 0 << 500 << 250 << 50;
        QTest::newRow("Cp section") << "cpSectionSlider" << -100 << 100 << 0 << 10;
        QTest::newRow("clip plane") << "clipSlider" << -300 << 300 << 0 << 30;
    }
    // Has to run before panelStates(), which drags the clip slider to 300 and does not return it
    // to 0.
    void sliders()
    {
        QFETCH(QString, name);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, value);
        QFETCH(int, tick);
        auto *s = m_module->findChild<QSlider *>(name);
        QVERIFY(s);
        QCOMPARE(s->minimum(), min);
        QCOMPARE(s->maximum(), max);
        QCOMPARE(s->value(), value);
        QCOMPARE(s->tickInterval(), tick);
        QCOMPARE(s->tickPosition(), QSlider::TicksBelow);
    }

    void rangeControls()
    {
        const QVentrix &v = *m_module;
        // The three arrays run in parallel: start, end and step, with the same 0, 1 and 0.5 that
        // startValues() expects in the run settings.
        const FloatEdit *edits[3] = {v.findChild<FloatEdit *>("alphaMinEdit"), v.findChild<FloatEdit *>("alphaMaxEdit"), v.findChild<FloatEdit *>("alphaDeltaEdit")};
        const double values[3] = {0.0, 1.0, 0.5};
        const char *unitNames[3] = {"startUnitLabel", "endUnitLabel", "deltaUnitLabel"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(edits[i]->Precision(), 3);
            QCOMPARE(edits[i]->Value(), values[i]);
            QCOMPARE(v.findChild<QLabel *>(unitNames[i])->text(), QString::fromUtf8("°"));
        }
        QCOMPARE(v.findChild<QLabel *>("deltaLabel")->text(), QString::fromUtf8("\u0394="));
        // Made and connected, but in no layout and never shown.
        for (QCheckBox *box : {v.findChild<QCheckBox *>("lightCheck"), v.findChild<QCheckBox *>("vorticesCheck")}) {
            QVERIFY(box->isHidden());
            bool inLayout = false;
            // indexOf() looks at the direct items of one layout, so every layout below the module,
            // nested ones included, has to be asked.
            for (QLayout *l : m_module->findChildren<QLayout *>())
                if (l->indexOf(box) >= 0) inLayout = true;
            QVERIFY(!inLayout);
        }
        for (const QToolButton *b : {v.findChild<QToolButton *>("xViewButton"), v.findChild<QToolButton *>("yViewButton"), v.findChild<QToolButton *>("zViewButton"), v.findChild<QToolButton *>("isoViewButton")}) {
            QVERIFY(!b->icon().isNull());
            QCOMPARE(b->iconSize(), QSize(24, 24));
            QVERIFY(b->defaultAction()->isCheckable());
        }
    }

    // The field column is an index into the read array in togglesFollowTheirBoxes(); the order
    // there and the numbers here must change together.
    void togglesFollowTheirBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("field");
        QTest::newRow("Panels") << "panelsCheck" << 0;
        QTest::newRow("Surfaces") << "surfacesCheck" << 1;
        QTest::newRow("Trans.") << "transCheck" << 2;
        QTest::newRow("Sequence") << "sequenceCheck" << 3;
        QTest::newRow("Vortices, unshown") << "vorticesCheck" << 4;
    }
    void togglesFollowTheirBoxes()
    {
        QFETCH(QString, box);
        QFETCH(int, field);
        QVentrix &v = *m_module;
        // The third reader joins two flags. Going from off to on, both must become true; going
        // from on to off, one of them turning false is enough.
        const std::function<bool()> read[] = {[&] { return v.display().bVLMPanels; }, [&] { return v.display().bSurfaces; },
                                              [&] { return v.display().bXTop && v.display().bXBot; }, [&] { return v.runSettings().Sequence; },
                                              [&] { return v.display().bVortices; }};
        auto *check = v.findChild<QCheckBox *>(box);
        QVERIFY(check);
        const bool before = read[field]();
        // setChecked() emits toggled() but not clicked(), so clicked() is emitted by hand to reach
        // slots connected to it. Unlike click(), this also works on a disabled box.
        check->setChecked(!before);
        emit check->clicked(!before);
        QCOMPARE(read[field](), !before);
        // The second change tests the way back and also leaves the setting as it was found.
        check->setChecked(before);
        emit check->clicked(before);
        QCOMPARE(read[field](), before);
    }

    // The first two rows separate the two conditions: a sequence without a polar enables none of
    // the angle fields, and a polar without a sequence enables the start angle alone. The lower
    // stack shows page 1 in the 3-D view and page 0 in the other views listed.
    void panelStates_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("polar");
        QTest::addColumn<bool>("sequence");
        QTest::addColumn<int>("upperPage");
        QTest::addColumn<int>("lowerPage");
        QTest::newRow("3-D, no polar") << int(QVentrix::View3D) << false << true << 0 << 1;
        QTest::newRow("3-D, polar, single point") << int(QVentrix::View3D) << true << false << 0 << 1;
        QTest::newRow("polars, polar, sequence") << int(QVentrix::PolarView) << true << true << 1 << 0;
        QTest::newRow("Cp view") << int(QVentrix::CpView) << true << true << 2 << 0;
        QTest::newRow("span graphs") << int(QVentrix::OppView) << false << false << 0 << 0;
        QTest::newRow("stability") << int(QVentrix::StabilityView) << true << false << 1 << 0;
    }
    void panelStates()
    {
        QFETCH(int, view);
        QFETCH(bool, polar);
        QFETCH(bool, sequence);
        QFETCH(int, upperPage);
        QFETCH(int, lowerPage);
        QVentrix &v = *m_module;
        // A local object whose address is handed to the selection, which is why the selection is
        // cleared before the function ends.
        WPolar wpolar;
        wpolar.polarName = "T1-10.0 m/s-VLM1";
        showView(v, view);
        v.selection().set<WPolar>(polar ? &wpolar : nullptr);
        changeRunSettings(v, [&](VentrixRunSettings &s) { s.Sequence = sequence; });
        // Setting the value is followed by a direct call to the slot that takes it over. The
        // slider counts in hundredths: -0.456 becomes -45.6 and is cut toward zero, hence the -45
        // expected below, where rounding would give -46.
        v.findChild<FloatEdit *>("spanPosEdit")->SetValue(-0.456); // the Cp section typed
        v.OnCpPosition();
        // The clip slider dragged to its end.
        QSlider *clip = v.findChild<QSlider *>("clipSlider");
        // While the slider is down, a new position also emits sliderMoved(), as in a real drag;
        // letting go emits sliderReleased() and commits a position not yet taken as the value.
        clip->setSliderDown(true);
        clip->setSliderPosition(300);
        clip->setSliderDown(false);
        v.UpdateControls();
        QCOMPARE(v.findChild<QStackedWidget *>("upperStack")->currentIndex(), upperPage);
        QCOMPARE(v.findChild<QStackedWidget *>("lowerStack")->currentIndex(), lowerPage);
        QCOMPARE(v.findChild<QPushButton *>("analyzeButton")->isEnabled(), polar);
        QCOMPARE(v.findChild<FloatEdit *>("alphaMinEdit")->isEnabled(), polar);
        QCOMPARE(v.findChild<FloatEdit *>("alphaMaxEdit")->isEnabled(), polar && sequence);
        QCOMPARE(v.findChild<FloatEdit *>("alphaDeltaEdit")->isEnabled(), polar && sequence);
        QCOMPARE(v.findChild<QCheckBox *>("sequenceCheck")->isChecked(), sequence);
        // The text must be filled exactly when a polar is selected, whichever page is in front.
        QCOMPARE(v.findChild<QTextEdit *>("polarPropsText")->toPlainText().isEmpty(), !polar);
        QCOMPARE(v.findChild<QSlider *>("cpSectionSlider")->value(), -45);
        QCOMPARE(v.findChild<QSlider *>("clipSlider")->value(), 300);
        // No operating point: nothing of the results can be shown.
        QVERIFY(!v.findChild<QCheckBox *>("liftCheck")->isEnabled() && !v.findChild<QCheckBox *>("cpCheck")->isEnabled() && !v.findChild<QCheckBox *>("animateCheck")->isEnabled());
        // Gives the next row a common start: no polar, 3-D view, sequence off and section at 0.
        // The final update brings the controls in line with that.
        v.selection().set<WPolar>(nullptr);
        showView(v, QVentrix::View3D);
        changeRunSettings(v, [&](VentrixRunSettings &s) { s.Sequence = false; });
        v.OnCpSection(0);
        v.UpdateControls();
    }

    // Last: the module deletes every dialog it owns, each once.
    void deletionFreesDialogs()
    {
        // Without a window its own dialogs are top-level widgets.
        const auto owned = [](const char *name) -> QObject * {
            // The search covers the whole application and goes by object name, so these names must
            // stay unique among top-level widgets.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(name)) return w;
            return nullptr;
        };
        // A QPointer turns null when its object is destroyed, which lets the dialogs be checked
        // after their owner is gone. The pointers have to be collected first, since the last two
        // come from the module itself.
        QPointer<QObject> dialogs[] = {owned("pGraphDlg"),       owned("pRenameDlg"),   owned("pGLLightDlg"),
                                       owned("pPolarFilterDlg"), owned("pW3dPrefsDlg"), owned("pModDlg"),
                                       m_module->PanelDialog(),  m_module->LLTDialog()};
        // A name that was not found would give a null pointer and pass the final check unnoticed,
        // so all of them must exist beforehand.
        for (const auto &d : dialogs) QVERIFY(d);
        // From here on m_module is null, so a slot added below this one would have no module to
        // work on.
        m_module.reset();
        for (const auto &d : dialogs) QVERIFY(!d);
    }
};

// Creates the QApplication before the test object, as widgets require, and destroys it afterwards,
// so a module still held by the test object is deleted while the application exists.
QTEST_MAIN(TestVentrix)
#include "test_ventrix.moc"

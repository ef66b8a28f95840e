// The plane editor with the wing editor it opens, under a real GL window.
#include "plane/WingTestFoils.h"
#include "widgets/ModalHelper.h"

#include "editors/GL3dWingDlg.h"
#include "editors/PlaneDlg.h"
#include "plane/Plane.h"

#include <QTest>

#include <memory>

namespace {

// A straight wing of equal segments, every one with the given panel counts.
void MakeWing(Wing &w, int segments, double span, double chord, int nx, int ny, double dihedral = 0.0)
{
    while (w.SectionCount() > 1) w.RemoveSection(w.SectionCount() - 1);
    while (w.SectionCount() < segments + 1) w.AppendSection();
    // Both loops above leave exactly segments + 1 sections, so old section values survive only
    // until this loop overwrites them.
    for (int i = 0; i < w.SectionCount(); ++i) {
        WingSection &s = *w.sections[i];
        s.chord = chord;
        s.offset = 0.0;
        s.twist = 0.0;
        s.dihedral = dihedral;
        // Sections sit at equal steps from 0 to span: with span 0.3 and 3 segments they lie at 0,
        // 0.1, 0.2 and 0.3. The check on segments avoids a division by zero when the wing has a
        // single section.
        s.yPosition = segments ? span * i / segments : 0.0;
        s.nxPanels = nx;
        s.nyPanels = ny;
        s.yPanelDist = UniformSpacing;
    }
    w.ComputeGeometry();
}

} // namespace

class PlaneDlgWingEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void cancelledWingEditorRestoresWing()
    {
        TestFoils foils;
        QList<Foil *> none;
        auto plane = std::make_unique<Plane>();
        Plane &p = *plane;
        MakeWing(p.Elevator, 3, 0.3, 0.1, 4, 5);
        p.Elevator.color = QColor(10, 20, 30);
        p.Elevator.volumeMass = 0.2;
        const QString name = p.Elevator.name;
        auto wingEditor = std::make_unique<GL3dWingDlg>();
        GL3dWingDlg &wingDlg = *wingEditor;
        wingDlg.foils = &none;
        PlaneDlg dlg;
        dlg.wingDlg = &wingDlg;
        dlg.foils = &none;
        dlg.m_pPlane = &p;
        dlg.Prepare();
        // OnDefineStab opens the wing editor modally, so the handler has to be queued before that
        // call. It edits the plane's own elevator while the editor is open and then rejects, which
        // leaves the plane dialog to undo the edits.
        onNextModal([&](QWidget *) {
            p.Elevator.RemoveSection(1);
            p.Elevator.color = Qt::red;
            p.Elevator.volumeMass = 3.0;
            wingDlg.reject();
        });
        dlg.OnDefineStab();
        // Three segments mean four sections; the handler took one away, so a count of 4 needs a
        // real restore.
        QCOMPARE(p.Elevator.SectionCount(), 4);
        QCOMPARE(p.Elevator.color, QColor(10, 20, 30));
        QCOMPARE(p.Elevator.volumeMass, 0.2);
        QCOMPARE(p.Elevator.name, name);
        QVERIFY(!dlg.m_bChanged);
        QVERIFY(!wingDlg.m_bEnableName);
    }

};

QTEST_MAIN(PlaneDlgWingEditorTest)
#include "test_gl_PlaneDlg.moc"

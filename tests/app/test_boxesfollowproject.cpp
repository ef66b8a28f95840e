// The window's selection boxes follow store operations made on the project directly, without
// any window command: insertions, renamings and deletions, the current object among them.

#include "VentrixBoxes.h"

#include "app/MainFrame.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "project/Project.h"

#include <QComboBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
Foil *makeFoil(const QString &name)
{
    auto *foil = new Foil;
    foil->SetBuiltInSymmetricFoil();
    foil->name = name;
    return foil;
}

Polar *makePolar(const QString &foil, const QString &name)
{
    auto *polar = new Polar;
    polar->foilName = foil;
    polar->polarName = name;
    polar->reynolds = 100000.0;
    return polar;
}

OpPoint *makeOpp(const QString &foil, const QString &polar, double alpha)
{
    auto *opp = new OpPoint;
    opp->foilName = foil;
    opp->polarName = polar;
    opp->alpha = alpha;
    opp->reynolds = 100000.0;
    return opp;
}

Wing *makeWing(const QString &name)
{
    auto *wing = new Wing;
    wing->name = name;
    while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
    wing->AppendSectionValues(0.2, 0.0, 0.0, 0.0, 0.0, 5, 5, CosineSpacing, UniformSpacing, "", "");
    wing->AppendSectionValues(0.1, 0.0, 1.0, 0.0, 0.0, 5, 5, CosineSpacing, UniformSpacing, "", "");
    wing->ComputeGeometry();
    return wing;
}
} // namespace

class TestBoxesFollowProject : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsDir;
    MainFrame *m_frame = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    }
    void cleanupTestCase() { delete m_frame; }

    void foilBoxes()
    {
        Project &project = m_frame->project;
        QXDirect *xd = m_frame->pXDirect;

        // The first foil stored becomes the current one; the next ones join the box.
        project.AddFoil(makeFoil("A"));
        project.AddFoil(makeFoil("B"));
        QCOMPARE(entries(m_frame->foilCombo), QStringList({"A", "B"}));
        QCOMPARE(m_frame->foilCombo->currentText(), QString("A"));
        QVERIFY(MainFrame::self()->CurFoil() && MainFrame::self()->CurFoil()->name == "A");

        project.AddPolar(makePolar("A", "P1"));
        project.AddPolar(makePolar("B", "Q1"));
        QCOMPARE(entries(m_frame->polarCombo), QStringList({"P1"}));
        m_frame->OnSelChangePolar(0);
        QVERIFY(xd->curPolar && xd->curPolar->polarName == "P1");

        QVERIFY(project.InsertOpPoint(makeOpp("A", "P1", 2.0)));
        QVERIFY(project.InsertOpPoint(makeOpp("A", "P1", 1.0)));
        QCOMPARE(entries(m_frame->oppCombo), QStringList({"    2.00", "    1.00"}));
        QVERIFY(m_frame->oppCombo->isEnabled());

        // Renamed objects keep their place as the current ones.
        project.RenamePolar(xd->curPolar, "P2", false);
        QCOMPARE(entries(m_frame->polarCombo), QStringList({"P2"}));
        QCOMPARE(m_frame->oppCombo->count(), 2);
        project.RenameFoil(MainFrame::self()->CurFoil(), "C", false);
        QCOMPARE(entries(m_frame->foilCombo), QStringList({"B", "C"}));
        QCOMPARE(m_frame->foilCombo->currentText(), QString("C"));
        QCOMPARE(entries(m_frame->polarCombo), QStringList({"P2"}));

        // Deleting the current point, polar and foil leaves no current object behind.
        OpPoint *opp = project.opps.first();
        xd->curOpp = opp;
        project.DeleteOpp(opp);
        QCOMPARE(entries(m_frame->oppCombo), QStringList({"    1.00"}));
        QVERIFY(project.opps.contains(xd->curOpp) || !xd->curOpp);

        project.DeletePolar(xd->curPolar);
        QVERIFY(!xd->curPolar);
        QCOMPARE(m_frame->polarCombo->count(), 0);
        QVERIFY(!m_frame->polarCombo->isEnabled());
        QCOMPARE(m_frame->oppCombo->count(), 0);

        project.DeleteFoil(MainFrame::self()->CurFoil());
        QCOMPARE(entries(m_frame->foilCombo), QStringList({"B"}));
        QVERIFY(MainFrame::self()->CurFoil() && MainFrame::self()->CurFoil()->name == "B");
        QCOMPARE(entries(m_frame->polarCombo), QStringList({"Q1"}));

        project.DeleteFoil(MainFrame::self()->CurFoil());
        QCOMPARE(m_frame->foilCombo->count(), 0);
        QVERIFY(!m_frame->foilCombo->isEnabled());
        QVERIFY(!MainFrame::self()->CurFoil());
    }

    void wingBoxes()
    {
        Project &project = m_frame->project;
        QVentrix *v = m_frame->pVentrix;
        m_frame->OnVentrix();

        project.InsertWing(makeWing("alpha"));
        project.InsertWing(makeWing("beta"));
        QCOMPARE(entries(m_frame->ufoCombo), QStringList({"alpha", "beta"}));
        chooseEntry(m_frame, m_frame->ufoCombo, "alpha");
        QCOMPARE(v->CurrentUFOName(), QString("alpha"));

        auto *polar = new WPolar;
        polar->ufoName = "alpha";
        polar->polarName = "T1";
        polar->polarType = WPolar::FixedSpeed;
        project.InsertWPolar(polar);
        QCOMPARE(entries(m_frame->wpolarCombo), QStringList({"T1"}));
        chooseEntry(m_frame, m_frame->wpolarCombo, "T1");
        QCOMPARE(v->curWPolar, polar);

        for (double alpha : {3.0, 1.5}) {
            auto *opp = new WOpp;
            opp->WingName = "alpha";
            opp->PolarName = "T1";
            opp->PolarType = WPolar::FixedSpeed;
            opp->Alpha = alpha;
            opp->QInf = 10.0;
            project.InsertWOpp(opp);
        }
        QCOMPARE(entries(m_frame->woppCombo), QStringList({"    3.00", "    1.50"}));

        // The renamed wing stays current with its polar and points.
        project.RenameWing(v->curWing, "gamma");
        QCOMPARE(entries(m_frame->ufoCombo), QStringList({"beta", "gamma"}));
        QCOMPARE(m_frame->ufoCombo->currentText(), QString("gamma"));
        QCOMPARE(entries(m_frame->wpolarCombo), QStringList({"T1"}));
        QCOMPARE(m_frame->woppCombo->count(), 2);

        chooseEntry(m_frame, m_frame->woppCombo, "    3.00");
        QVERIFY(v->curWOpp);
        project.DeleteWOpp(v->curWOpp);
        QCOMPARE(entries(m_frame->woppCombo), QStringList({"    1.50"}));
        QVERIFY(!v->curWOpp || project.wopps.contains(v->curWOpp));

        project.DeleteWPolar(v->curWPolar);
        QVERIFY(!v->curWPolar);
        QCOMPARE(m_frame->wpolarCombo->count(), 0);
        QCOMPARE(m_frame->woppCombo->count(), 0);

        project.DeleteWing(v->curWing);
        QVERIFY(!v->curWing);
        QCOMPARE(entries(m_frame->ufoCombo), QStringList({"beta"}));
        QCOMPARE(m_frame->wpolarCombo->count(), 0);
    }
};

QTEST_MAIN(TestBoxesFollowProject)
#include "test_boxesfollowproject.moc"

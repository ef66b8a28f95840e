// A stability run as a new user makes it on the real window: a plane with an elevator and point
// masses that let it trim, "Define a Stability Analysis" with the elevator's gain 1, the
// control range 0 to 2 by 1, "Analyze": the run window's log, the three points keyed by their
// control value with their modes and derivatives, the root locus (a click picks a mode), a time
// response, the elevator turned on the working mesh for the chosen point, the points after save
// and reopen, a lone wing's trimmed point; and the command-line driver's run of the saved polar,
// stored in its own copy of the project, giving the same points as the window's run of the
// reopened file.

#include "analysis3d/PanelMesh.h"
#include "analysis3d/dialogs/PanelAnalysisDlg.h"
#include "analysis3d/dialogs/StabPolarDlg.h"
#include "app/MainFrame.h"
#include "core/WarningSink.h"
#include "graph/CCurve.h"
#include "graph/QGraph.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "planemodule/StabViewDlg.h"
#include "project/Project.h"
#include "WalkHelpers.h"
#include "project/ProjectFixture.h"
#include "widgets/FloatEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cmath>

namespace {

QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
    return list;
}

void setSections(Wing &w, std::initializer_list<std::array<double, 5>> rows)
{
    while (w.SectionCount() > 0) w.RemoveSection(w.SectionCount() - 1);
    // chord, twist, y, dihedral, offset
    for (const auto &r : rows)
        w.AppendSectionValues(r[0], r[1], r[2], r[3], r[4], 4, 3, CosineSpacing, UniformSpacing, "NACA 0009",
                              "NACA 0009");
    w.ComputeGeometry();
}

bool near(double a, double b, double rel)
{
    return std::fabs(a - b) <= rel * std::max({1.0, std::fabs(a), std::fabs(b)});
}

QList<const PlaneOpp *> pointsOf(const QList<PlaneOpp *> &list, const QString &plane, const QString &polar)
{
    QList<const PlaneOpp *> points;
    for (const PlaneOpp *p : list)
        if (p->PlaneName == plane && p->PolarName == polar) points << p;
    return points;
}

} // namespace

class TestStabilityLaunch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
    QVentrix *m_module = nullptr;
    QStringList m_warnings;
    QString m_polarName, m_savedPath;
    // The window's points, copied: control value, angle, speed, CL, Cm, eigenvalues, derivatives.
    QList<QList<double>> m_windowPoints;
    // As computed, before the file rounds them: by the driver's names, derivatives as it prints them.
    QList<QJsonObject> m_computed;

    static QJsonObject computed(const PlaneOpp &p)
    {
        const WOpp &o = p.WingOpp[0];
        QJsonObject v{{"ctrl", p.Ctrl}, {"alpha", p.Alpha}, {"speed", p.QInf}, {"CL", o.CL}, {"Cm", o.GCm},
                      {"XNP", o.XNP}};
        QJsonArray eigen;
        for (const std::complex<double> &e : o.EigenValue) eigen.append(QJsonArray{e.real(), e.imag()});
        v["eigenvalues"] = eigen;
        v["derivatives"] = QJsonObject{{"CXu", o.CXu}, {"Cmu", o.Cmu}, {"CLa", -o.CLa}, {"Cma", o.Cma},
                                       {"Cmq", o.Cmq}, {"CYb", o.CYb}, {"Clp", o.Clp}, {"Cnr", o.Cnr},
                                       {"CMde", o.Cmd}};
        return v;
    }
    // Two points' summaries within a relative tolerance (absolute below 1).
    static void compareSummaries(const QList<double> &got, const QList<double> &want, double tolerance, int point)
    {
        QCOMPARE(got.size(), want.size());
        for (int k = 0; k < got.size(); ++k)
            QVERIFY2(near(got[k], want[k], tolerance), qPrintable(QString("point %1 value %2: %3 / %4")
                                                                      .arg(point)
                                                                      .arg(k)
                                                                      .arg(got[k], 0, 'g', 15)
                                                                      .arg(want[k], 0, 'g', 15)));
    }
    // Every number of `want` found in `got` within a relative 1e-9 (absolute below 1).
    static void compareNumbers(const QJsonValue &want, const QJsonValue &got, const QString &where)
    {
        if (want.isObject()) {
            const QJsonObject w = want.toObject();
            for (auto it = w.begin(); it != w.end(); ++it) compareNumbers(it.value(), got.toObject().value(it.key()), where + "." + it.key());
        } else if (want.isArray()) {
            const QJsonArray w = want.toArray(), g = got.toArray();
            QCOMPARE(g.size(), w.size());
            for (int i = 0; i < w.size(); ++i) compareNumbers(w[i], g[i], where + QString("[%1]").arg(i));
        } else {
            QVERIFY2(got.isDouble() && near(want.toDouble(), got.toDouble(), 1e-9),
                     qPrintable(QString("%1: %2 / %3").arg(where).arg(want.toDouble(), 0, 'g', 15).arg(got.toDouble(), 0, 'g', 15)));
        }
    }

    static QList<double> summary(const PlaneOpp &p)
    {
        const WOpp &o = p.WingOpp[0];
        QList<double> v{p.Ctrl, p.Alpha, p.QInf, o.CL, o.GCm, o.XNP, o.CXu, o.CZu, o.Cmu, o.CLa, o.Cma, o.CLq,
                        o.Cmq, o.CYb, o.Clp, o.Cnr, o.Cmd, o.ALong[1][0], o.ALat[2][2]};
        for (const std::complex<double> &e : o.EigenValue) v << e.real() << e.imag();
        return v;
    }

    // The user picks an entry of the main window's point box.
    void choosePoint(int index)
    {
        m_frame->woppCombo->setCurrentIndex(index);
        emit m_frame->woppCombo->activated(index);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        qputenv("XDG_CACHE_HOME", m_dir.path().toLocal8Bit());
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        const QString foil = m_dir.filePath("naca0009.dat");
        writeNacaFile(foil, "0009");
        m_frame->LoadFile(foil);
        QCOMPARE(m_frame->project.foils().size(), 1);
        m_frame->OnVentrix();
        m_module = m_frame->pVentrix;
        WarningSink::setHandler([this](const QString &, const QString &text, bool) { m_warnings << text; });

        // Main wing, elevator above the wing's plane and set at -5°, fin; a nose mass puts the
        // centre of gravity ahead of the neutral point.
        auto *plane = new Plane;
        plane->PlaneName = "Trimmer";
        setSections(plane->MainWing, {{0.2, 0.0, 0.0, 0.0, 0.0}, {0.2, 0.0, 0.3, 2.0, 0.0}, {0.16, 0.0, 0.6, 2.0, 0.01}});
        setSections(plane->Elevator, {{0.1, 0.0, 0.0, 0.0, 0.0}, {0.08, 0.0, 0.22, 0.0, 0.005}});
        plane->Fin.isFin = true;
        plane->Fin.symmetric = false;
        setSections(plane->Fin, {{0.1, 0.0, 0.0, 0.0, 0.0}, {0.07, 0.0, 0.12, 0.0, 0.03}});
        plane->HasElevator = plane->HasFin = true;
        plane->WingLEPos[Plane::ElevatorIndex] = Vector3d(0.6, 0.0, 0.03);
        plane->WingTilt[Plane::ElevatorIndex] = -5.0;
        plane->WingLEPos[Plane::FinIndex] = Vector3d(0.62, 0.0, 0.0);
        plane->MainWing.volumeMass = 0.4;
        plane->Elevator.volumeMass = 0.05;
        plane->Fin.volumeMass = 0.03;
        plane->MassValues = {1.5};
        plane->MassPositions = {Vector3d(0.0, 0.0, 0.0)};
        plane->MassTags = {"Nose"};
        ProjectFixture::planes(m_frame->project).append(plane);
        m_module->SelectUFO("Trimmer");
        m_frame->UpdateUFOCombo();
        QCOMPARE(m_module->selection().plane(), plane);
    }
    void cleanupTestCase() { WarningSink::setHandler({}); }

    void defineAndRun()
    {
        WPolar &t = StabPolarDlg::TemplatePolar;
        t = WPolar();
        t.polarType = WPolar::Stability;
        t.usePlaneInertia = true;
        t.viscous = false;
        bool gainTyped = false;
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<StabPolarDlg *>(QApplication::activeModalWidget());
            if (!dlg) return;
            // Row 1 is the elevator's tilt; the user types its gain.
            QStandardItemModel *model = dlg->pCtrlModel;
            if (model->rowCount() > 1 && model->index(1, 0).data().toString().contains("Elevator")) {
                model->setData(model->index(1, 1), QString("1"));
                gainTyped = true;
            }
            if (dlg->VLMMethod) dlg->VLMMethod->click();
            dlg->OKButton->click();
        });
        m_module->OnDefineStabPolar();
        m_frame->UpdateWPolarCombo();
        QVERIFY(gainTyped);
        WPolar *polar = m_module->selection().wpolar();
        QVERIFY(polar);
        QCOMPARE(polar->polarType, WPolar::Stability);
        QCOMPARE(polar->controlGains[1], 1.0);
        QCOMPARE(polar->controlGains[0], 0.0);
        QVERIFY(polar->mass > 1.9);
        m_polarName = polar->polarName;

        m_module->findChild<QCheckBox *>("sequenceCheck")->setChecked(true);
        m_module->OnSequence();
        m_module->findChild<FloatEdit *>("alphaMinEdit")->SetValue(0.0);
        m_module->findChild<FloatEdit *>("alphaMaxEdit")->SetValue(2.0);
        m_module->findChild<FloatEdit *>("alphaDeltaEdit")->SetValue(1.0);
        m_warnings.clear();
        QVERIFY(m_module->findChild<QPushButton *>("analyzeButton")->isEnabled());
        QTest::mouseClick(m_module->findChild<QPushButton *>("analyzeButton"), Qt::LeftButton);
        const QString log = m_module->PanelDialog()->logView->toPlainText();
        QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join('\n') + "\n" + log.right(3000)));
        const QStringList lines = log.split('\n');
        QVERIFY(log.contains("Type 7 - Stability polar"));
        for (int c = 0; c <= 2; ++c)
            QVERIFY2(lines.contains(QString("      Calculation for control position %1").arg(double(c), 5, 'f', 2)),
                     qPrintable(log.left(3000)));
        // Gain 1 on the elevator's own -5° setting.
        QVERIFY(lines.contains(QString::fromUtf8("         Rotating the elevator by  1.00°, total angle is -4.00°")));
        QVERIFY(log.contains("Alpha="));
        QVERIFY(log.contains("VInf = "));
        QVERIFY(log.contains("Cma="));
        QVERIFY(log.contains("      Eigenvalue:  "));
        QVERIFY2(log.contains("Panel Analysis completed successfully") && !log.contains("Unsuccessful attempt"),
                 qPrintable(log));

        // Three points keyed by their control value, each with its modes.
        QCOMPARE(polar->PointCount(), 3);
        const QList<const PlaneOpp *> points = pointsOf(m_frame->project.popps(), "Trimmer", m_polarName);
        QCOMPARE(points.size(), 3);
        QCOMPARE(entries(m_frame->woppCombo), (QStringList{"    2.00", "    1.00", "    0.00"}));
        for (int i = 0; i < 3; ++i) {
            const PlaneOpp &p = *points[i];
            QCOMPARE(p.Ctrl, double(2 - i));
            QCOMPARE(p.WingOpp[0].Ctrl, p.Ctrl);
            const int row = int(polar->Ctrl.indexOf(p.Ctrl));
            QVERIFY(row >= 0);
            QVERIFY(p.QInf > 1.0 && std::isfinite(p.QInf));
            QCOMPARE(p.WingOpp[0].Alpha, p.Alpha);
            // A short period with a negative real part; the polar keeps the eigenvalues.
            QVERIFY(std::abs(p.WingOpp[0].EigenValue[0]) > 0.0);
            QVERIFY(p.WingOpp[0].EigenValue[0].real() < 0.0);
            QVERIFY(p.WingOpp[0].Cma < 0.0);
            QCOMPARE(polar->eigenvalues[0][row], p.WingOpp[0].EigenValue[0]);
            m_windowPoints << summary(p);
            m_computed << computed(p);
        }
        // The elevator's turn changes the trim.
        QVERIFY(std::fabs(points[0]->Alpha - points[2]->Alpha) > 1e-3);
        QVERIFY(m_module->selection().popp());
        QCOMPARE(m_module->selection().popp()->Ctrl, 0.0);
    }

    void stabilityViewsAndMesh()
    {
        QVERIFY(m_module->selection().wpolar());
        m_module->OnRootLocusView();
        QCOMPARE(m_module->CurrentStabView(), int(QVentrix::RootLocus));
        m_module->BuildStabilityCurves();
        QCOMPARE(m_module->LongRLGraph.GetCurveCount(), 4);
        QCOMPARE(m_module->LatRLGraph.GetCurveCount(), 4);
        for (int m = 0; m < 4; ++m) {
            QCOMPARE(m_module->LongRLGraph.GetCurve(m)->GetCount(), 3);
            QCOMPARE(m_module->LatRLGraph.GetCurve(m)->GetCount(), 3);
        }

        // Once painted, a click on the current point's phugoid selects that mode in the dock.
        QImage image(800, 600, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            m_module->PaintStabilityView(painter, image.rect());
        }
        const std::complex<double> phugoid = m_module->selection().popp()->WingOpp[0].EigenValue[2];
        const QGraph &g = m_module->LongRLGraph;
        const QPoint at(g.xToClient(phugoid.real()), g.yToClient(phugoid.imag() / (2 * M_PI)));
        QVERIFY(g.GetDrawRect().contains(at));
        QVERIFY(m_module->SelectRootLocusMode(at + QPoint(1, 1)));
        QCOMPARE(m_frame->pStabView->iCurrentMode, 2);
        QVERIFY(m_frame->pStabView->pOppModeRadio[2]->isChecked());

        // The time response of the current point to a pitch rate: the stable modes die out.
        m_module->OnTimeView();
        QCOMPARE(m_module->CurrentStabView(), int(QVentrix::TimeResponse));
        StabViewDlg *panel = m_frame->pStabView;
        QVERIFY(panel);
        panel->pInitCondRadio->click();
        panel->pInitEdit[0]->SetValue(0.0);
        panel->pInitEdit[1]->SetValue(0.0);
        panel->pInitEdit[2]->SetValue(10.0);
        panel->pDeltatEdit->SetValue(0.01);
        panel->pTotalTimeEdit->SetValue(5.0);
        QVERIFY(panel->pAddCurveButton->isEnabled());
        panel->pAddCurveButton->click();
        const CCurve *q = m_module->TimeRespGraph[2].GetCurve(0);
        QVERIFY(q);
        QVERIFY(q->GetCount() > 100);
        QVERIFY(std::fabs(q->y[q->GetCount() - 1]) < 0.5 * std::fabs(q->y[0]));

        // Choosing a point turns the elevator by gain × control on the working mesh only.
        const PanelMesh *mesh = m_module->panelMesh();
        QVERIFY(mesh);
        const PlaneOpp *two = pointsOf(m_frame->project.popps(), "Trimmer", m_polarName).first();
        auto moved = [&] {
            double largest = 0.0;
            for (int n = 0; n < mesh->nodeSize && n < int(mesh->savedNodes.size()); ++n)
                largest = std::max(largest, (mesh->nodes[size_t(n)] - mesh->savedNodes[size_t(n)]).VAbs());
            return largest;
        };
        choosePoint(0);
        QCOMPARE(m_module->selection().popp(), two);
        const double deflected = moved();
        // A 2° turn of a 0.1 m chord moves its trailing edge by about 3.5 mm.
        QVERIFY2(deflected > 1e-3 && deflected < 1e-2, qPrintable(QString::number(deflected)));
        // The main wing's nodes stay where they were.
        const int mainPanels = mesh->wingParts[0].panelCount, first = mesh->wingParts[0].firstPanel;
        for (int p = first; p < first + mainPanels; ++p) {
            const Panel &panel = mesh->panels[size_t(p)];
            const Panel &saved = mesh->savedPanels[size_t(p)];
            QVERIFY((panel.collPoint - saved.collPoint).VAbs() < 1e-12);
        }
        choosePoint(2);
        QCOMPARE(m_module->selection().popp()->Ctrl, 0.0);
        QVERIFY(moved() < 1e-12);
    }

    void saveAndReopen()
    {
        m_savedPath = m_dir.filePath("stability.wpa");
        QVERIFY(m_frame->SaveProject(m_savedPath));
        m_frame->DeleteProject();
        QVERIFY(m_frame->LoadFile(m_savedPath) != 0);
        m_frame->OnVentrix();
        m_module->SelectUFO("Trimmer");
        m_frame->UpdateUFOCombo();
        QVERIFY(m_module->selection().wpolar());
        QCOMPARE(m_module->selection().wpolar()->polarName, m_polarName);
        QCOMPARE(m_module->selection().wpolar()->PointCount(), 3);
        const QList<const PlaneOpp *> points = pointsOf(m_frame->project.popps(), "Trimmer", m_polarName);
        QCOMPARE(points.size(), 3);
        // The file keeps a point's values in single precision.
        for (int i = 0; i < 3; ++i) compareSummaries(summary(*points[i]), m_windowPoints[i], 1e-6, i);
        QCOMPARE(entries(m_frame->woppCombo), (QStringList{"    2.00", "    1.00", "    0.00"}));

        // The reopened geometry is the file's: run again, the new points take the old ones' places.
        m_module->findChild<FloatEdit *>("alphaMinEdit")->SetValue(0.0);
        m_module->findChild<FloatEdit *>("alphaMaxEdit")->SetValue(2.0);
        m_module->findChild<FloatEdit *>("alphaDeltaEdit")->SetValue(1.0);
        m_warnings.clear();
        QTest::mouseClick(m_module->findChild<QPushButton *>("analyzeButton"), Qt::LeftButton);
        QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join('\n')));
        QCOMPARE(m_module->selection().wpolar()->PointCount(), 3);
        const QList<const PlaneOpp *> again = pointsOf(m_frame->project.popps(), "Trimmer", m_polarName);
        QCOMPARE(again.size(), 3);
        m_windowPoints.clear();
        m_computed.clear();
        for (const PlaneOpp *p : again) {
            m_windowPoints << summary(*p);
            m_computed << computed(*p);
        }
    }

    // A lone swept wing with its own mass trims too: its points are wing points with the modes.
    void loneWing()
    {
        auto *w = new Wing;
        w->name = "Flyer";
        setSections(*w, {{0.2, 0.0, 0.0, 0.0, 0.0}, {0.15, -4.0, 0.6, 3.0, 0.12}});
        ProjectFixture::wings(m_frame->project).append(w);
        m_module->SelectUFO("Flyer");
        m_frame->UpdateUFOCombo();
        QCOMPARE(m_module->selection().wing(), w);
        QVERIFY(!m_module->selection().plane());
        WPolar &t = StabPolarDlg::TemplatePolar;
        t = WPolar();
        t.polarType = WPolar::Stability;
        t.usePlaneInertia = false;
        t.viscous = false;
        t.mass = 0.5;
        t.CoG = Vector3d(0.08, 0.0, 0.0);
        t.Ixx = 0.01, t.Iyy = 0.01, t.Izz = 0.02, t.Ixz = 0.0;
        QTimer::singleShot(0, [] {
            auto *dlg = qobject_cast<StabPolarDlg *>(QApplication::activeModalWidget());
            if (!dlg) return;
            dlg->VLMMethod->click();
            dlg->OKButton->click();
        });
        m_module->OnDefineStabPolar();
        m_frame->UpdateWPolarCombo();
        WPolar *polar = m_module->selection().wpolar();
        QVERIFY(polar && polar->ufoName == "Flyer");
        m_module->findChild<FloatEdit *>("alphaMinEdit")->SetValue(0.0);
        m_module->findChild<FloatEdit *>("alphaMaxEdit")->SetValue(0.0);
        m_module->findChild<FloatEdit *>("alphaDeltaEdit")->SetValue(1.0);
        m_warnings.clear();
        QTest::mouseClick(m_module->findChild<QPushButton *>("analyzeButton"), Qt::LeftButton);
        QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join('\n')));
        QVERIFY2(polar->PointCount() == 1, qPrintable(m_module->PanelDialog()->logView->toPlainText().right(600)));
        const WOpp *point = nullptr;
        for (const WOpp *o : m_frame->project.wopps())
            if (o->WingName == "Flyer" && o->PolarName == polar->polarName) point = o;
        QVERIFY(point);
        QCOMPARE(m_module->selection().wopp(), point);
        QCOMPARE(point->Ctrl, 0.0);
        QVERIFY(point->QInf > 1.0);
        QVERIFY(point->EigenValue[0].real() < 0.0 && point->EigenValue[4].real() < 0.0);
        QVERIFY(point->Cma < 0.0);
        // The weight is carried at the trimmed speed.
        const double lift = 0.5 * polar->density * point->QInf * point->QInf * polar->refArea * point->CL;
        QVERIFY2(std::fabs(lift - 0.5 * 9.81) < 0.02 * 0.5 * 9.81, qPrintable(QString::number(lift)));
    }

#ifdef PLUMO_WING
    // The driver runs the saved polar and stores its points in its own copy of the file.
    void driverStoresTheSamePoints()
    {
        QVERIFY(!m_savedPath.isEmpty());
        const QString out = m_dir.filePath("driver.wpa");
        QProcess run;
        run.start(PLUMO_WING, {"--wpa", m_savedPath, "--object", "Trimmer", "--type", "7", "--polar", m_polarName,
                               "--ctrl", "0:2:1", "--json", "--save", out});
        QVERIFY(run.waitForFinished(60000));
        QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
        // One line per control value, in the order asked, as the window computed them.
        const QList<QByteArray> lines = run.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        for (int c = 0; c < 3; ++c) {
            const QJsonObject row = QJsonDocument::fromJson(lines[c]).object();
            QVERIFY(row.value("converged").toBool());
            compareNumbers(m_computed[2 - c], row, QString("control %1").arg(c));
        }

        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDataStream ar(&file);
        ProjectFile::SetUpStream(ar);
        Project project;
        ProjectFile::Header header;
        QString error;
        QVERIFY2(project.ReadProject(ar, header, nullptr, error), qPrintable(error));
        const QList<const PlaneOpp *> points = pointsOf(project.popps(), "Trimmer", m_polarName);
        QCOMPARE(points.size(), 3);
        const WPolar *polar = nullptr;
        for (const WPolar *p : project.wpolars())
            if (p->ufoName == "Trimmer" && p->polarName == m_polarName) polar = p;
        QVERIFY(polar);
        QCOMPARE(polar->PointCount(), 3);
        // Stored as the window stores them: the same single-precision values.
        for (int i = 0; i < 3; ++i) compareSummaries(summary(*points[i]), m_windowPoints[i], 1e-6, i);
    }
#endif
};

QTEST_MAIN(TestStabilityLaunch)
#include "test_stabilitylaunch.moc"

// The inverse design module in the real main window, driven as a user would: a foil file
// opened, both inverse modes run from their panels and the 2-D view, the new foil stored and
// analysed. Set PLUMO_SHOTS to a folder to keep screenshots of the steps.
#include "AppTestHelpers.h"
#include "app/MainFrame.h"
#include "app/TwoDWidget.h"
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"
#include "graph/CCurve.h"
#include "inverse/QXInverse.h"
#include "project/ProjectFixture.h"
#include "xfoil/KarmanTrefftz.h"
#include "xfoil/XFoil.h"
#include "core/WarningSink.h"
#include "widgets/FloatEdit.h"

#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTextStream>

#include <cmath>
#include <memory>

namespace {

// A foil with a known exact flow, which gives the test a speed distribution to measure the solver
// against. computeExtent comes last because it works from the three parameters set above it.
kt::Foil ktFoil()
{
    kt::Foil f;
    f.muX = -0.08;
    f.muY = 0.04;
    f.tauDeg = 8.0;
    f.computeExtent();
    return f;
}

} // namespace

class TestInverseWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fullAndMixedInverseAsAUser();
    void deletedFoilIsNotWorkedOn();

private:
    void shot(const QString &name);
    QPoint curvePixel(int i) const;
    // Holds the settings and the foil files written by the tests; the directory goes away with
    // this object.
    QTemporaryDir m_dir;
    // The one main window, shared by both tests in the order of their declaration. Whatever the
    // first leaves in the project is still there when the second starts, which is why the second
    // begins with a new project.
    MainFrame *m_frame = nullptr;
    QXInverse *m_inv = nullptr;
    QStringList m_warnings;
};

void TestInverseWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Must come before MainFrame::self(), because the path counts only for QSettings objects
    // created afterwards. It keeps the user's own settings out of the run and the run out of them.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    m_frame = MainFrame::self();
    m_frame->resize(1400, 950);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    m_inv = m_frame->pXInverse;
    WarningSink::setHandler([this](const QString &, const QString &text, bool) { m_warnings << text; });
}

void TestInverseWindow::shot(const QString &name)
{
    const QString dir = qEnvironmentVariable("PLUMO_SHOTS");
    if (dir.isEmpty()) return;
    // Pending layout and paint events are handled first, so that the picture shows the state the
    // step has just reached.
    QCoreApplication::processEvents();
    m_frame->grab().save(QDir(dir).filePath(name + ".png"));
    if (QDockWidget *dock = qobject_cast<QDockWidget *>(m_inv->parentWidget()))
        dock->grab().save(QDir(dir).filePath(name + "_dock.png"));
}

QPoint TestInverseWindow::curvePixel(int i) const
{
    // Uses the graph's scales at the moment of the call, so the pixel has to be asked for right
    // before the click and not kept across a change of scale or size.
    return QPoint(m_inv->Graph().xToClient(m_inv->SpecCurve()->x[i]), m_inv->Graph().yToClient(m_inv->SpecCurve()->y[i]));
}

void TestInverseWindow::fullAndMixedInverseAsAUser()
{
    // The exact foil as a coordinate file, opened as the user would.
    const kt::Foil f = ktFoil();
    const QString path = m_dir.filePath("kt.dat");
    {
        // The inner block matters: the stream is destroyed before the file, which flushes the text
        // and then closes it, so LoadFile reads a complete file. The first line becomes the foil's
        // name, which the later lookups use.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&file);
        out << "Karman-Trefftz\n";
        for (const kt::cplx &p : f.contour(161)) out << QString::number(p.real(), 'f', 7) << "  " << QString::number(p.imag(), 'f', 7) << "\n";
    }
    QVERIFY(m_frame->LoadFile(path) != 0);
    QCOMPARE(m_frame->project.foils().size(), 1);

    m_inv->SetFullInverse(true);
    m_frame->XInverseAct->trigger();
    QCOMPARE(m_frame->appId, int(MainFrame::InverseDesign));
    QVERIFY(m_frame->pXInverse->ui().xiFullInverseBtn->isChecked());
    QVERIFY(m_inv->FoilLoaded());
    QCOMPARE(m_inv->ReferenceCurve()->GetCount(), 257);
    m_frame->twoDWidget->repaint();
    shot("1_full_start");

    // The speed graph's coordinates under the mouse go to the window's status bar.
    m_frame->statusBar()->clearMessage();
    const QPoint inGraph = m_inv->GraphRect().center();
    // Given straight to the module's handler, not through the view. The message was cleared just
    // before, so an older text cannot pass the check.
    QMouseEvent hover(QEvent::MouseMove, QPointF(inGraph), QPointF(inGraph), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    m_inv->mouseMoveEvent(&hover);
    QVERIFY2(m_frame->statusBar()->currentMessage().startsWith("X = "),
             qPrintable(m_frame->statusBar()->currentMessage()));

    // The reference curve is the exact speed at alpha 0.
    {
        // Builds a table of exact speed q against arc length s, from the trailing edge once round
        // the contour in 20000 steps. Speed follows from pressure as the square root of 1 - cp, so
        // cp = -0.44 gives 1.2. The max keeps rounding near cp = 1 from giving a negative root,
        // and the 1e-9 moves the first sample off the trailing edge itself.
        std::vector<double> s, q;
        double acc = 0;
        kt::cplx prev = f.point(f.thetaTE());
        for (int i = 0; i <= 20000; ++i) {
            const double th = f.thetaTE() + 2.0 * M_PI * i / 20000;
            acc += std::abs(f.point(th) - prev);
            prev = f.point(th);
            s.push_back(acc);
            q.push_back(std::sqrt(std::max(0.0, 1.0 - f.cp(i == 0 ? th + 1e-9 : th, 0.0))));
        }
        double worst = 0;
        for (int i = 0; i < 257; ++i) {
            // The curve's x runs against the table, hence 1 - x: x = 0.25 is looked up at 75 % of
            // the arc length. The two percent at either end, next to the trailing edge, are left
            // out of the comparison.
            const double sn = 1.0 - m_inv->ReferenceCurve()->x[i];
            if (sn < 0.02 || sn > 0.98) continue;
            // Finds the first table entry at or past the wanted length. The lower clamp of 1 keeps
            // k - 1 valid for the linear interpolation on the next line, the upper one stops a
            // search that ran off the end.
            const size_t k = std::clamp<size_t>(size_t(std::lower_bound(s.begin(), s.end(), sn * acc) - s.begin()), 1, s.size() - 1);
            const double exact = q[k - 1] + (sn * acc - s[k - 1]) / (s[k] - s[k - 1]) * (q[k] - q[k - 1]);
            // The table holds speeds without sign, so the sign of the curve's value is dropped
            // before comparing.
            worst = std::max(worst, std::fabs(std::fabs(m_inv->ReferenceCurve()->y[i]) - exact));
        }
        QVERIFY2(worst < 0.01, qPrintable(QString::number(worst)));
    }

    // Execute without edits: the modified foil lies on the reference.
    QTest::mouseClick(m_inv->ui().fExecute, Qt::LeftButton);
    QVERIFY(m_inv->ModifiedFoilShown());
    QCOMPARE(m_inv->ModifiedFoil()->n, 257);
    QVERIFY(std::fabs(m_inv->ModifiedFoil()->maxThickness - m_inv->ReferenceFoil()->maxThickness) < 1e-3);
    m_frame->twoDWidget->repaint();
    shot("2_full_execute");

    // A new spline on the curve, a control point dragged up, applied and executed.
    QTest::mouseClick(m_inv->ui().fNewSpline, Qt::LeftButton);
    QVERIFY(m_inv->Marking());
    QWidget *view = m_frame->twoDWidget;
    // The first click opens the range and the second closes it, which also ends the marking mode.
    // Points 30 and 90 lie well apart, leaving room for the five control points between them.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, curvePixel(30));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, curvePixel(90));
    QVERIFY(!m_inv->Marking());
    QCOMPARE(m_inv->TargetSpline().controlPoints.size(), 5);
    view->repaint();
    shot("3_new_spline");
    // A copy, because the drag below changes the control point and the check needs its old height.
    const Vector3d c2 = m_inv->TargetSpline().controlPoints[2];
    const QPoint from(m_inv->Graph().xToClient(c2.x), m_inv->Graph().yToClient(c2.y));
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QCOMPARE(m_inv->TargetSpline().selected, 2);
    {
        // Built by hand because a drag must report the left button as held: a move event has no
        // button of its own, so it is NoButton, with LeftButton in the held state. Pixel y grows
        // downwards, so -40 moves the point up and its value must rise.
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, -40)), view->mapToGlobal(QPointF(from + QPoint(0, -40))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, -40));
    QVERIFY(m_inv->TargetSpline().controlPoints[2].y > c2.y);
    view->repaint();
    shot("4_dragged");
    const double thickBefore = m_inv->ModifiedFoil()->maxThickness;
    // The ordinates are copied because Execute changes the modified foil. The thickness is kept
    // only for the failure message; the verdict rests on the largest change of y, which must
    // exceed 1e-3.
    std::vector<double> yBefore(m_inv->ModifiedFoil()->y, m_inv->ModifiedFoil()->y + m_inv->ModifiedFoil()->n);
    QTest::mouseClick(m_inv->ui().fApplySpline, Qt::LeftButton);
    QTest::mouseClick(m_inv->ui().fExecute, Qt::LeftButton);
    double change = 0;
    for (int j = 0; j < m_inv->ModifiedFoil()->n; ++j) change = std::max(change, std::fabs(m_inv->ModifiedFoil()->y[j] - yBefore[size_t(j)]));
    QVERIFY2(change > 1e-3, qPrintable(QString("change %1 thickness %2 -> %3").arg(change).arg(thickBefore).arg(m_inv->ModifiedFoil()->maxThickness)));
    view->repaint();
    shot("5_new_foil");

    // Store Foil stores the modified foil under its own name, never offering the reference's.
    bool asked = false;
    // If storing did open a dialog, its event loop would run this timer, which records the fact
    // and rejects the dialog so the test cannot hang. Without a dialog, asked is still false at
    // the check below.
    QTimer::singleShot(50, [&]() {
        if (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            asked = true;
            dlg->reject();
        }
    });
    m_frame->pXInverse->ui().xiStoreFoilAct->trigger();
    QVERIFY(!asked);
    Foil *stored = m_frame->GetFoil("Karman-Trefftz Modified");
    QVERIFY(stored);
    QVERIFY(m_frame->GetFoil("Karman-Trefftz"));
    QCOMPARE(m_frame->project.foils().size(), 2);
    // The module goes on with the stored foil, which the solver now holds.
    QCOMPARE(m_inv->ReferenceFoil()->name, QString("Karman-Trefftz Modified"));
    QCOMPARE(m_inv->Solver()->foilName, QString("Karman-Trefftz Modified"));
    QVERIFY(m_inv->FoilLoaded() && !m_inv->ModifiedFoilShown());
    QCOMPARE(m_inv->ReferenceCurve()->GetCount(), 257);

    // The new foil runs a viscous point in the analysis module.
    m_frame->OnXDirect();
    QXDirect *x = m_frame->pXDirect;
    auto *polar = new Polar;
    polar->foilName = stored->name;
    polar->polarName = "Re 300k";
    polar->polarType = Polar::FixedSpeed;
    polar->reynolds = 300000;
    ProjectFixture::polars(m_frame->project).append(polar);
    m_frame->SetCurrentFoil(stored);
    x->SelectPolar(polar);
    QCOMPARE(x->Solver()->foilName, stored->name);
    // The inputs describe one viscous point at a given angle: no sequence, alpha prescribed. The
    // box is refreshed from them before the start value of 2.0 is entered, and the single entry in
    // polar->alpha confirms that one point was computed and stored.
    x->EditInputs([&](XDirectInputs &v) {
        v.viscousAnalysis = v.storeOpp = true;
        v.sequence = false;
        v.alphaSpec = true;
    });
    x->UpdateAnalysisBox();
    x->findChild<FloatEdit *>(QStringLiteral("startEdit"))->SetValue(2.0);
    x->OnAnalyze();
    // The collected warnings serve as the failure message, so a point that did not come out brings
    // the module's own explanation with it.
    QVERIFY2(polar->alpha.size() == 1, qPrintable(m_warnings.join("; ")));
    QVERIFY(polar->cd.at(0) > 0.002 && polar->cd.at(0) < 0.05);
    m_frame->twoDWidget->repaint();
    shot("6_analysis");

    // Mixed inverse: mark a segment with two releases, then execute.
    m_frame->XInverseAct->trigger();
    m_frame->pXInverse->ui().xiMixedInverseBtn->click();
    QVERIFY(!m_inv->FullInverse());
    // Also guards the indices 20 and 50 used for the two clicks below.
    QVERIFY(m_inv->SpecCurve()->GetCount() > 100);
    QTest::mouseClick(m_inv->ui().markBtn, Qt::LeftButton);
    QVERIFY(m_inv->Marking());
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, curvePixel(20));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, curvePixel(50));
    QVERIFY(m_inv->SegmentMarked());
    view->repaint();
    shot("7_mixed_marked");
    QTest::mouseClick(m_inv->ui().mExecute, Qt::LeftButton);
    const QString log = m_inv->ui().mMessage->toPlainText();
    QVERIFY2(log.startsWith("   dNMax       dGMax\n") && log.endsWith("Converged"), qPrintable(log));
    view->repaint();
    shot("8_mixed_execute");

    // Back in the analysis module, the solver holds the module's current foil again, not the
    // nodes the mixed inverse moved.
    m_frame->OnXDirect();
    Foil *current = MainFrame::self()->CurFoil();
    QVERIFY(current);
    // A second solver loaded from the same foil supplies the expected nodes. Comparing them one by
    // one finds geometry left over from the inverse run, which the name alone would not. The node
    // arrays count from 1 to nodeCount.
    auto fresh = std::make_unique<XFoil>();
    QVERIFY(fresh->LoadFoil(current));
    XFoil *solver = m_frame->pXDirect->Solver();
    QCOMPARE(solver->foilName, current->name);
    QCOMPARE(solver->nodeCount, fresh->nodeCount);
    for (int j = 1; j <= fresh->nodeCount; ++j) {
        QCOMPARE(solver->xNode[j], fresh->xNode[j]);
        QCOMPARE(solver->yNode[j], fresh->yNode[j]);
    }
}

// A foil deleted while the solver held it: the module starts on the current foil and never
// stores the deleted one back; Store before any Execute says there is nothing to store.
void TestInverseWindow::deletedFoilIsNotWorkedOn()
{
    m_frame->SetSaveState(true);
    // The window still holds the foils of the previous test; the new project removes them, so that
    // the names and counts below speak for this test alone.
    m_frame->OnNewProject();
    QCoreApplication::processEvents();
    const QString path = m_dir.filePath("kt2.dat");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&file);
        out << "Original\n";
        for (const kt::cplx &p : ktFoil().contour(121)) out << QString::number(p.real(), 'f', 7) << "  " << QString::number(p.imag(), 'f', 7) << "\n";
    }
    QVERIFY(m_frame->LoadFile(path) != 0);
    m_inv->SetFullInverse(true);
    m_frame->XInverseAct->trigger();
    QCOMPARE(m_inv->Solver()->foilName, QString("Original"));

    // Before any Execute there is no modified foil: Store says so and stores nothing.
    m_warnings.clear();
    const int count = int(m_frame->project.foils().size());
    m_inv->OnStoreFoil();
    QCOMPARE(m_warnings.size(), 1);
    QVERIFY2(m_warnings.first().contains("Execute"), qPrintable(m_warnings.first()));
    QCOMPARE(int(m_frame->project.foils().size()), count);

    // Duplicate, delete the original, back to the inverse module.
    m_frame->OnXDirect();
    // OnDuplicateFoil waits in a dialog, so the answer is armed beforehand and runs inside that
    // dialog's event loop. OnOK is called by name, as only a QDialog is known here, and queued, so
    // that it runs after this callback has returned.
    QTimer::singleShot(50, [&]() {
        if (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            if (auto *edit = dlg->findChild<QLineEdit *>()) edit->setText("Copy");
            QMetaObject::invokeMethod(dlg, "OnOK", Qt::QueuedConnection);
        }
    });
    m_frame->OnDuplicateFoil();
    QVERIFY(m_frame->GetFoil("Copy"));
    m_frame->DeleteFoil(m_frame->GetFoil("Original"), false);
    QVERIFY(!m_frame->GetFoil("Original"));
    // The copy has to be current before the inverse module is entered, because the module then
    // takes its reference from the current foil.
    m_frame->SetCurrentFoil(m_frame->GetFoil("Copy"));
    m_frame->XInverseAct->trigger();
    QCOMPARE(m_inv->ReferenceFoil()->name, QString("Copy"));
    QCOMPARE(m_inv->Solver()->foilName, QString("Copy"));

    QTest::mouseClick(m_inv->ui().fExecute, Qt::LeftButton);
    QVERIFY(m_inv->ModifiedFoilShown());
    m_inv->OnStoreFoil();
    QVERIFY(!m_frame->GetFoil("Original"));
    // The name comes from the foil now worked on; one built on "Original" would mean that the
    // module still held the deleted foil.
    QVERIFY(m_frame->GetFoil("Copy Modified"));
}

QTEST_MAIN(TestInverseWindow)
#include "test_inverse_window.moc"

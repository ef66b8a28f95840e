// The wing editor shown in a real OpenGL context (Xvfb, Mesa): the section highlight, the clip
// plane, the mesh mask and the Return key on "Save and Close". Set PLUMO_VIEW3D_SHOTS to a folder
// to keep the frames.
#include "plane/WingTestFoils.h"
#include "widgets/ModalHelper.h"
#include "widgets/TableChecks.h"

#include "editors/GL3dWingDlg.h"
#include "plane/Wing.h"
#include "plane/WingEdit.h"
#include "view3d/W3dPrefsDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QOpenGLFunctions_1_1>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace {

void save(const QImage &img, const QString &name)
{
    const QByteArray dir = qgetenv("PLUMO_VIEW3D_SHOTS");
    if (!dir.isEmpty()) img.save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
}

int count(const QImage &img, const std::function<bool(QRgb)> &test)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += test(img.pixel(x, y)) ? 1 : 0;
    return n;
}

bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool isGreen(QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; }
bool isBackground(QRgb p)
{
    const QColor &c = GL3dWingDlg::s_BackgroundColor;
    return std::abs(qRed(p) - c.red()) <= 2 && std::abs(qGreen(p) - c.green()) <= 2 && std::abs(qBlue(p) - c.blue()) <= 2;
}

} // namespace

class TestGLWingView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void highlight();
    void clipPlane();
    void meshMask();
    void returnKeyChecks();
    void columnsShowTheirText();
    void arcballPutAwayWhenLeft();

private:
    QImage Grab() { return m_Dlg->m_pGLWidget->grabFramebuffer(); }

    TestFoils m_Registry;
    QList<Foil *> m_Foils;
    std::unique_ptr<Wing> m_Wing;
    std::unique_ptr<GL3dWingDlg> m_Dlg;
};

void TestGLWingView::initTestCase()
{
    m_Foils = {m_Registry.Add("NACA 0009")};
    GL3dWingDlg::s_BackgroundColor = QColor(0, 5, 10);
    GL3dWingDlg::s_WindowSize = QSize(900, 700);
    W3dPrefsDlg::VLM.color = QColor(0, 255, 0);
}

void TestGLWingView::init()
{
    m_Wing = std::make_unique<Wing>();
    while (m_Wing->SectionCount() > 0) m_Wing->RemoveSection(0);
    m_Wing->AppendSectionValues(0.25, 0.0, 0.0, 0.0, 0.0, 8, 6, 0, 0, "NACA 0009", "NACA 0009");
    m_Wing->AppendSectionValues(0.22, 0.0, 0.4, 5.0, 0.02, 8, 6, 0, 0, "NACA 0009", "NACA 0009");
    m_Wing->AppendSectionValues(0.12, 0.0, 0.8, 0.0, 0.1, 8, 6, 0, 0, "NACA 0009", "NACA 0009");
    m_Wing->name = "Kite";
    m_Wing->color = QColor(90, 110, 160);
    m_Dlg = std::make_unique<GL3dWingDlg>();
    m_Dlg->foils = &m_Foils;
    m_Dlg->InitDialog(m_Wing.get());
    m_Dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_Dlg.get()));
}

void TestGLWingView::cleanup()
{
    m_Dlg->m_bChanged = false;
    m_Dlg->reject();
    m_Dlg.reset();
}

void TestGLWingView::highlight()
{
    m_Dlg->SetCurrentSection(1);
    QImage frame = Grab();
    save(frame, "wingedit_highlight");
    const int red = count(frame, isRed);
    QVERIFY2(red > 100, qPrintable(QString::number(red)));
    QVERIFY(count(frame, [](QRgb p) { return !isBackground(p); }) > 5000);

    // Nothing current: no outline of a section.
    m_Dlg->SetCurrentSection(-1);
    QCOMPARE(count(Grab(), isRed), 0);

    // Equal positions leave a segment without surfaces; the outline skips the missing one.
    m_Wing->sections[2]->yPosition = 0.4;
    m_Dlg->FillSectionTable();
    m_Dlg->OnCellChanged();
    m_Dlg->SetCurrentSection(1);
    frame = Grab();
    save(frame, "wingedit_highlight_equal_positions");
    QVERIFY(count(frame, isRed) > 0);
}

void TestGLWingView::clipPlane()
{
    m_Dlg->SetCurrentSection(-1);
    auto drawn = [&]() { return count(Grab(), [](QRgb p) { return !isBackground(p); }); };
    m_Dlg->m_pClipPlane->setValue(300);
    const int whole = drawn();
    m_Dlg->m_pClipPlane->setValue(0);
    const QImage cut = Grab();
    save(cut, "wingedit_clip_0");
    const int half = count(cut, [](QRgb p) { return !isBackground(p); });
    m_Dlg->m_pClipPlane->setValue(-300);
    const int none = drawn();
    QVERIFY2(half > whole / 10 && half < whole * 9 / 10, qPrintable(QString("%1 of %2").arg(half).arg(whole)));
    QVERIFY2(none < whole / 20, qPrintable(QString("%1 of %2").arg(none).arg(whole)));
}

void TestGLWingView::meshMask()
{
    m_Dlg->SetCurrentSection(-1);
    m_Dlg->m_pSurfaces->click();
    m_Dlg->m_pOutline->click();
    m_Dlg->m_pAxes->click();
    QVERIFY(!m_Dlg->m_bSurfaces && m_Dlg->m_bVLMPanels);
    const QImage masked = Grab();
    save(masked, "wingedit_mesh_masked");
    const int front = count(masked, isGreen);

    // The same frame without the background-filled copy: the lines behind the wing show through.
    m_Dlg->m_pGLWidget->makeCurrent();
    m_Dlg->m_pGLWidget->gl()->glDeleteLists(1373, 1);
    m_Dlg->m_pGLWidget->doneCurrent();
    const QImage bare = Grab();
    save(bare, "wingedit_mesh_bare");
    const int all = count(bare, isGreen);
    QVERIFY2(front > 0 && all > front * 5 / 4, qPrintable(QString("%1 masked, %2 bare").arg(front).arg(all)));
}

void TestGLWingView::returnKeyChecks()
{
    // Return on "Save and Close" checks the wing as a click does: too many panels stay refused.
    for (WingSection *s : m_Wing->sections) {
        s->nxPanels = 40;
        s->nyPanels = 40;
    }
    m_Dlg->FillSectionTable();
    m_Dlg->activateWindow();
    m_Dlg->m_pOK->setFocus();
    QTRY_VERIFY(m_Dlg->m_pOK->hasFocus());
    auto box = answerNextMessageBox(QMessageBox::Ok, m_Dlg.get());
    QTest::keyClick(m_Dlg->m_pOK, Qt::Key_Return);
    QTRY_VERIFY(box->seen);
    QCOMPARE(box->text, QString("Too many panels\nReduce the mesh size"));
    QVERIFY(m_Dlg->isVisible());

    // Elsewhere Return only moves the focus to "Save and Close".
    m_Dlg->m_pWingTable->setFocus();
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(m_Dlg.get(), &ret);
    QTRY_VERIFY(m_Dlg->m_pOK->hasFocus());
    QVERIFY(m_Dlg->isVisible());

    // With the mesh back within limits Return saves and closes.
    for (WingSection *s : m_Wing->sections) s->nxPanels = 10;
    m_Dlg->FillSectionTable();
    QTest::keyClick(m_Dlg->m_pOK, Qt::Key_Return);
    QTRY_VERIFY(!m_Dlg->isVisible());
    QCOMPARE(m_Dlg->result(), int(QDialog::Accepted));
}

// No header or number of the table is cut ("180.000", "chord (mm)") at the editor's size, and a
// wider window widens most columns, not the last alone.
void TestGLWingView::columnsShowTheirText()
{
    QCOMPARE(firstCutColumn(m_Dlg->m_pWingTable), -1);
    QList<int> before;
    for (int c = 0; c < WingEdit::ColumnCount; ++c) before << m_Dlg->m_pWingTable->columnWidth(c);
    m_Dlg->resize(m_Dlg->width() + 400, m_Dlg->height());
    QCoreApplication::processEvents();
    QCOMPARE(firstCutColumn(m_Dlg->m_pWingTable), -1);
    int widened = 0;
    for (int c = 0; c < WingEdit::ColumnCount; ++c) widened += m_Dlg->m_pWingTable->columnWidth(c) > before[c];
    QVERIFY2(widened > WingEdit::ColumnCount / 2, qPrintable(QString::number(widened)));
    save(m_Dlg->grab().toImage(), "wingedit_columns");
}

// Control shows the arcball until it is released; a release that never reaches the editor
// (another window took the keyboard) or a new showing of the reused editor puts it away.
void TestGLWingView::arcballPutAwayWhenLeft()
{
    m_Dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_Dlg.get()));
    const QImage plain = Grab();
    QTest::keyPress(m_Dlg.get(), Qt::Key_Control);
    QVERIFY(m_Dlg->m_bArcball);
    QVERIFY(Grab() != plain);
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!m_Dlg->m_bArcball);

    m_Dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_Dlg.get()));
    QTest::keyPress(m_Dlg.get(), Qt::Key_Control);
    QVERIFY(m_Dlg->m_bArcball);
    m_Dlg->hide();
    m_Dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_Dlg.get()));
    QVERIFY(!m_Dlg->m_bArcball);
}

QTEST_MAIN(TestGLWingView)
#include "test_gl_WingView.moc"

// The display settings dialog: what OK hands back, and that Cancel undoes everything the
// dialog did while open (graphs, reference graph, widget style).

#include "app/DisplaySettingsDlg.h"
#include "graphwidget/GraphDlg.h"
#include "widgets/ColorButton.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModalHelper.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>

namespace {

// The settings a graph copy carries, as one comparable text.
QString look(const QGraph &g)
{
    // Each arg call fills the lowest-numbered marker still left, so the order of the calls has to
    // match the markers: axis colour in %9, background in %10, grid colour in %11. One text per
    // graph lets a single QCOMPARE cover all these settings and print the one that differs.
    return QString("x %1..%2 y %3..%4 auto %5%6 inv %7 border %8 axis %9 back %10 grid %11")
        .arg(g.GetXMin())
        .arg(g.GetXMax())
        .arg(g.GetYMin())
        .arg(g.GetYMax())
        .arg(g.GetAutoX())
        .arg(g.GetAutoY())
        .arg(g.GetInverted())
        .arg(g.GetBorder())
        .arg(g.GetAxisColor().name())
        .arg(g.GetBackColor().name())
        .arg(g.m_XMajClr.name());
}

// The graph dialog's own answer: a fixed x range and a new background, then OK or Apply.
void editGraphDialog(QWidget *w, bool ok)
{
    // A modal of another type is left as it is. With ok false the dialog gets an Apply and only
    // then a rejection, so the caller can check that a cancel also takes back what was already
    // applied.
    auto dlg = qobject_cast<GraphDlg *>(w);
    if (!dlg)
        return;
    dlg->m_pctrlXAuto->setChecked(false);
    dlg->m_pctrlXMin->SetValue(-3.0);
    dlg->m_pctrlXMax->SetValue(7.0);
    dlg->m_pGraph->SetBackColor(QColor(1, 2, 3));
    if (ok) {
        dlg->OnOK();
    } else {
        dlg->OnApply();
        dlg->reject();
    }
}

void answerColorDialog(const QColor &color, QWidget *below)
{
    // Has to be called before the click that opens the colour dialog, since that click returns
    // only once the dialog has closed. The colour is captured by value because the handler runs
    // after this function has returned.
    onNextModal(
        [color](QWidget *w) {
            if (auto dlg = qobject_cast<QColorDialog *>(w)) {
                dlg->setCurrentColor(color);
                dlg->accept();
            }
        },
        below);
}

QString otherStyle()
{
    // The names are compared without regard to case because the running style's name and the
    // factory key may differ in it alone. With a single style available the result is empty, which
    // cancelChangesNothing rejects at its start.
    const QString current = QApplication::style()->name();
    for (const QString &key : QStyleFactory::keys())
        if (key.compare(current, Qt::CaseInsensitive) != 0)
            return key;
    return QString();
}

} // namespace

class TestDisplaySettingsDlg : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void initShowsTheSettings_data();
    void initShowsTheSettings();
    void cancelChangesNothing();
    void okHandsBackTheChoices();
    void cancelledGraphDialogPutsGraphsBack();
    void fontButtonShowsFamilyAfterChoice();

private:
    void setUp(DisplaySettingsDlg &dlg);

    // Lives for the whole run: init sets its axis colour and window again but does not rebuild it,
    // unlike m_graphs. A test that wants to prove m_ref unchanged therefore takes its look at its
    // own start instead of relying on fixed values.
    QGraph m_ref;
    // The graphs are owned here and the dialog gets raw pointers, so they must outlive it. They
    // do, because each dialog is a local of its test and init replaces the graphs only before the
    // next one.
    std::unique_ptr<QGraph> m_graphs[3];
    QString m_startStyle;
};

void TestDisplaySettingsDlg::init()
{
    m_startStyle = QApplication::style()->name();
    m_ref.SetAxisColor(QColor(10, 20, 30));
    m_ref.SetWindow(0, 1, 0, 2);
    for (int i = 0; i < 3; ++i) {
        m_graphs[i] = std::make_unique<QGraph>();
        // Every graph gets different values, so a mix-up between them shows: i = 2 passes -2, 12,
        // -1, 3 and the axis colour (100, 0, 0). Only graph 1 starts inverted.
        m_graphs[i]->SetWindow(-i, 10 + i, -1, 1 + i);
        m_graphs[i]->SetAxisColor(QColor(50 * i, 0, 0));
        m_graphs[i]->SetInverted(i == 1);
    }
}

void TestDisplaySettingsDlg::cleanup()
{
    // The widget style belongs to the whole application, so one accepted in a test would leak into
    // the next without this.
    if (QApplication::style()->name() != m_startStyle)
        QApplication::setStyle(m_startStyle);
}

void TestDisplaySettingsDlg::setUp(DisplaySettingsDlg &dlg)
{
    // The fields are the dialog's input and must be filled before InitDialog, which carries them
    // into the widgets. Graph 0 alone is listed as inverted although init leaves it upright; the
    // tests use that difference.
    dlg.refGraph = &m_ref;
    dlg.moduleGraphs = {m_graphs[0].get(), m_graphs[1].get(), m_graphs[2].get()};
    dlg.invertedGraphs = {m_graphs[0].get()};
    dlg.backgroundColor = QColor(200, 210, 220);
    dlg.textColor = QColor(0, 0, 90);
    dlg.textFont = QFont("DejaVu Sans", 11);
    dlg.styleName = m_startStyle;
    dlg.reverseZoom = false;
    dlg.transparency = true;
    dlg.styleSheets = true;
    dlg.InitDialog();
}

void TestDisplaySettingsDlg::initShowsTheSettings_data()
{
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<bool>("selected");
    QTest::newRow("a style of the toolkit") << QStyleFactory::keys().value(0) << true;
    QTest::newRow("no style") << QString() << false;
    // The upper-case name must select nothing, which pins the lookup in the style list as
    // case-sensitive.
    QTest::newRow("another case") << QStyleFactory::keys().value(0).toUpper() << false;
}

void TestDisplaySettingsDlg::initShowsTheSettings()
{
    QFETCH(QString, styleName);
    QFETCH(bool, selected);
    DisplaySettingsDlg dlg;
    setUp(dlg);
    dlg.styleName = styleName;
    // setUp has already run InitDialog with the start style, so this second run must also replace
    // or drop a selection made earlier.
    dlg.InitDialog();
    QCOMPARE(dlg.styleList->currentIndex() >= 0, selected);
    if (selected)
        QCOMPARE(dlg.styleList->currentText(), styleName);
    QCOMPARE(dlg.fontButton->text(), QString("DejaVu Sans 11"));
    QCOMPARE(dlg.backColorButton->GetColor(), QColor(200, 210, 220));
    // The text colour button doubles as a preview: its face carries the background colour and its
    // label the text colour.
    QCOMPARE(dlg.textColorButton->palette().color(QPalette::Button), QColor(200, 210, 220));
    QCOMPARE(dlg.textColorButton->palette().color(QPalette::ButtonText), QColor(0, 0, 90));
    QVERIFY(dlg.styleSheetCheck->isChecked());
    QVERIFY(!dlg.reverseZoomCheck->isChecked());
    QVERIFY(dlg.transparencyCheck->isChecked());
}

void TestDisplaySettingsDlg::cancelChangesNothing()
{
    const QString style = otherStyle();
    QVERIFY(!style.isEmpty());
    const QString refBefore = look(m_ref);
    QString before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = look(*m_graphs[i]);

    DisplaySettingsDlg dlg;
    setUp(dlg);
    // The lambda runs while the dialog is open, and execWith returns the dialog's result. A failed
    // QCOMPARE inside it returns from the lambda only, not from the test.
    const int result = execWith(dlg, [&]() {
        dlg.OnStyleChanged(style);
        answerColorDialog(QColor(5, 6, 7), &dlg);
        dlg.backColorButton->click();
        onNextModal([](QWidget *w) { editGraphDialog(w, true); }, &dlg);
        dlg.graphButton->click();
        // The all-graph settings did reach the graphs while the dialog was open...
        QCOMPARE(m_ref.GetXMin(), -3.0);
        QCOMPARE(m_graphs[2]->GetBackColor(), QColor(1, 2, 3));
        QVERIFY(m_graphs[0]->GetInverted());
        QVERIFY(dlg.graphsChanged);
        dlg.reverseZoomCheck->setChecked(true);
        dlg.cancelButton->click();
    });
    QCOMPARE(result, int(QDialog::Rejected));
    // ...and are gone after Cancel, with the widget style of the opening.
    QCOMPARE(look(m_ref), refBefore);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(look(*m_graphs[i]), before[i]);
    QVERIFY(!dlg.graphsChanged);
    QCOMPARE(QApplication::style()->name(), m_startStyle);
    // The box was ticked while the dialog was open, but the field is written on OK only.
    QVERIFY(!dlg.reverseZoom);
}

void TestDisplaySettingsDlg::okHandsBackTheChoices()
{
    const QString style = otherStyle();
    DisplaySettingsDlg dlg;
    setUp(dlg);
    const int result = execWith(dlg, [&]() {
        dlg.OnStyleChanged(style);
        answerColorDialog(QColor(5, 6, 7), &dlg);
        dlg.backColorButton->click();
        // One handler answers one modal, so the second colour is armed after the first click has
        // returned.
        answerColorDialog(QColor(250, 0, 0), &dlg);
        dlg.textColorButton->click();
        onNextModal([](QWidget *w) { editGraphDialog(w, true); }, &dlg);
        dlg.graphButton->click();
        dlg.reverseZoomCheck->setChecked(true);
        dlg.transparencyCheck->setChecked(false);
        dlg.styleSheetCheck->setChecked(false);
        dlg.okButton->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(dlg.styleName, style);
    QCOMPARE(QApplication::style()->name().toLower(), style.toLower());
    QCOMPARE(dlg.backgroundColor, QColor(5, 6, 7));
    QCOMPARE(dlg.textColor, QColor(250, 0, 0));
    QCOMPARE(dlg.textColorButton->palette().color(QPalette::Button), QColor(5, 6, 7));
    QCOMPARE(dlg.textColorButton->palette().color(QPalette::ButtonText), QColor(250, 0, 0));
    QVERIFY(dlg.reverseZoom);
    QVERIFY(!dlg.transparency);
    QVERIFY(!dlg.styleSheets);
    QVERIFY(dlg.graphsChanged);
    QCOMPARE(m_ref.GetXMax(), 7.0);
    QCOMPARE(m_ref.GetBackColor(), QColor(1, 2, 3));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(m_graphs[i]->GetXMin(), -3.0);
        QCOMPARE(m_graphs[i]->GetBackColor(), QColor(1, 2, 3));
    }
    // The Cp-like graph is inverted whatever the shared style; the others follow it.
    QVERIFY(m_graphs[0]->GetInverted());
    // Graph 1 was inverted in init, so finding it upright shows that the shared style replaced its
    // own setting.
    QVERIFY(!m_graphs[1]->GetInverted());
}

void TestDisplaySettingsDlg::cancelledGraphDialogPutsGraphsBack()
{
    const QString refBefore = look(m_ref);
    QString before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = look(*m_graphs[i]);
    DisplaySettingsDlg dlg;
    setUp(dlg);
    const int result = execWith(dlg, [&]() {
        // The inner dialog applies and is then rejected, while the outer one is accepted: OK must
        // not bring the withdrawn graph settings back or report a change.
        onNextModal([](QWidget *w) { editGraphDialog(w, false); }, &dlg);
        dlg.graphButton->click();
        dlg.okButton->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!dlg.graphsChanged);
    QCOMPARE(look(m_ref), refBefore);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(look(*m_graphs[i]), before[i]);
}

void TestDisplaySettingsDlg::fontButtonShowsFamilyAfterChoice()
{
    DisplaySettingsDlg dlg;
    setUp(dlg);
    QFont chosen("DejaVu Serif", 14);
    onNextModal([chosen](QWidget *w) {
        if (auto fd = qobject_cast<QFontDialog *>(w)) {
            fd->setCurrentFont(chosen);
            fd->accept();
        }
    });
    dlg.fontButton->click();
    QCOMPARE(dlg.textFont.pointSize(), 14);
    // Compared with the family the dialog stored, not with "DejaVu Serif", so the check does not
    // depend on that font being installed. The size, shown as "DejaVu Sans 11" after InitDialog,
    // is absent from the label after a choice.
    QCOMPARE(dlg.fontButton->text(), dlg.textFont.family());
    QCOMPARE(dlg.textColorButton->font().family(), dlg.textFont.family());

    // A cancelled font dialog changes neither the font nor the button.
    onNextModal([](QWidget *w) {
        if (auto fd = qobject_cast<QFontDialog *>(w))
            fd->reject();
    });
    const QString label = dlg.fontButton->text();
    dlg.fontButton->click();
    QCOMPARE(dlg.textFont.pointSize(), 14);
    QCOMPARE(dlg.fontButton->text(), label);
}

QTEST_MAIN(TestDisplaySettingsDlg)
#include "test_displaysettingsdlg.moc"

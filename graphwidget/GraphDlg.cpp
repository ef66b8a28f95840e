/*
 * Runs the dialog in which a user edits a graph's variables, scales, axis and grid lines, fonts
 * and background. EditInPlace takes a backup of the graph, SetParams loads the graph into the
 * widgets, and the slots carry changes back. Colours, fonts, line styles and show flags reach the
 * graph at once, whereas axis ranges and manual minor units wait for Apply or OK, and the chosen
 * variables for OK. Apply and OK also pass the settings on to the further graphs in m_GraphArray.
 * The backup serves both Restore and a cancelled dialog.
 */
#include "graphwidget/GraphDlg.h"

#include "graph/QGraph.h"
#include "widgets/ColorButton.h"
#include "widgets/DialogButtons.h"
#include "widgets/FloatEdit.h"
#include "widgets/LineButton.h"
#include "widgets/LinePickerDlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Index of the tab shown last, shared by all instances, so a newly built dialog opens on the page
// the user left. SetupLayout reads it and OnActivePage writes it.
int GraphDlg::s_ActivePage = 0;

namespace {

// The variable lists. Row numbers are stored in the settings and read by the modules' curve
// builders: never reorder them.
const char *const ListA[] = {QT_TRANSLATE_NOOP("GraphDlg", "X - Chord")};
// QT_TRANSLATE_NOOP only marks the text for the translation tools and leaves it in the source
// language; FillVariableList does the translation when it shows the rows.
const char *const ListB[] = {QT_TRANSLATE_NOOP("GraphDlg", "Q - Speed")};
const char *const ListC[] = {QT_TRANSLATE_NOOP("GraphDlg", "X - chord")};
// Row 0 is Cp and row 1 is the speed; these numbers are what SetVariables receives.
const char *const ListD[] = {QT_TRANSLATE_NOOP("GraphDlg", "Cp"),
                             QT_TRANSLATE_NOOP("GraphDlg", "Q - Speed")};
// Serves both axes of graph type 52, so a row number means the same variable on X and Y. Rows run
// from 0 (Alpha) to 14 (XCp), and a new variable belongs after the last one.
const char *const ListE[] = {
    QT_TRANSLATE_NOOP("GraphDlg", "Alpha"),         QT_TRANSLATE_NOOP("GraphDlg", "Cl"),
    QT_TRANSLATE_NOOP("GraphDlg", "Cd"),            QT_TRANSLATE_NOOP("GraphDlg", "Cd x 10000"),
    QT_TRANSLATE_NOOP("GraphDlg", "Cdp"),           QT_TRANSLATE_NOOP("GraphDlg", "Cm"),
    QT_TRANSLATE_NOOP("GraphDlg", "Xtr1"),          QT_TRANSLATE_NOOP("GraphDlg", "Xtr2"),
    QT_TRANSLATE_NOOP("GraphDlg", "HMom"),          QT_TRANSLATE_NOOP("GraphDlg", "Cpmin"),
    QT_TRANSLATE_NOOP("GraphDlg", "Cl/Cd"),         QT_TRANSLATE_NOOP("GraphDlg", "|Cl|^(3/2)/Cd"),
    QT_TRANSLATE_NOOP("GraphDlg", "1/Cl^1/2"),      QT_TRANSLATE_NOOP("GraphDlg", "Re"),
    QT_TRANSLATE_NOOP("GraphDlg", "XCp"),
};
const char *const ListF[] = {QT_TRANSLATE_NOOP("GraphDlg", "Y - span")};
// The Y rows of graph type 61, from 0 (Induced Angle) to 14 (Bending moment); its X axis offers
// only the span row of ListF.
const char *const ListG[] = {
    QT_TRANSLATE_NOOP("GraphDlg", "Induced Angle"),
    QT_TRANSLATE_NOOP("GraphDlg", "Total Angle"),
    QT_TRANSLATE_NOOP("GraphDlg", "Local lift coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Local Lift C.Cl/M.A.C."),
    QT_TRANSLATE_NOOP("GraphDlg", "Airfoil viscous drag coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Induced drag coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Total drag coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Local Drag C.Cd/M.A.C."),
    QT_TRANSLATE_NOOP("GraphDlg", "Airfoil Pitching moment coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Total Pitching moment coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Reynolds"),
    QT_TRANSLATE_NOOP("GraphDlg", "Top Transition x-pos%"),
    QT_TRANSLATE_NOOP("GraphDlg", "Bottom Transition x-pos%"),
    QT_TRANSLATE_NOOP("GraphDlg", "Centre of Pressure x-pos%"),
    QT_TRANSLATE_NOOP("GraphDlg", "Bending moment"),
};
// Serves both axes of graph type 62, with rows 0 (Alpha) to 42 (Spiral Damping). Inserting a row
// in the middle would shift the meaning of each stored number after it.
const char *const ListH[] = {
    QT_TRANSLATE_NOOP("GraphDlg", "Alpha"),
    QT_TRANSLATE_NOOP("GraphDlg", "Lift coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Viscous drag coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Induced drag coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Total drag coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Total pitching moment coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Viscous pitching moment coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Induced pitching moment coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Total rolling moment coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Total yawing moment coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Viscous yawing moment coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Induced yawing moment coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Glide ratio Cl/Cd"),
    QT_TRANSLATE_NOOP("GraphDlg", "Power factor Cl^(3/2)/Cd"),
    QT_TRANSLATE_NOOP("GraphDlg", "1/Rt(Cl)"),
    QT_TRANSLATE_NOOP("GraphDlg", "FX (Drag)"),
    QT_TRANSLATE_NOOP("GraphDlg", "FY (Side force)"),
    QT_TRANSLATE_NOOP("GraphDlg", "FZ (Lift)"),
    QT_TRANSLATE_NOOP("GraphDlg", "Vx"),
    QT_TRANSLATE_NOOP("GraphDlg", "Vz"),
    QT_TRANSLATE_NOOP("GraphDlg", "VInf"),
    QT_TRANSLATE_NOOP("GraphDlg", "Descent angle atan(Cd/Cl)"),
    QT_TRANSLATE_NOOP("GraphDlg", "Pitching Moment"),
    QT_TRANSLATE_NOOP("GraphDlg", "Rolling Moment"),
    QT_TRANSLATE_NOOP("GraphDlg", "Yawing Moment"),
    QT_TRANSLATE_NOOP("GraphDlg", "Centre of pressure X-Pos"),
    QT_TRANSLATE_NOOP("GraphDlg", "Centre of pressure Y-Pos"),
    QT_TRANSLATE_NOOP("GraphDlg", "Centre of pressure Z-Pos"),
    QT_TRANSLATE_NOOP("GraphDlg", "Bending moment"),
    QT_TRANSLATE_NOOP("GraphDlg", "m.g.Vz"),
    QT_TRANSLATE_NOOP("GraphDlg", "Efficiency"),
    QT_TRANSLATE_NOOP("GraphDlg", "(XCp-Xcg)/MAC"),
    QT_TRANSLATE_NOOP("GraphDlg", "Control Variable"),
    QT_TRANSLATE_NOOP("GraphDlg", "Cy - Lateral force coef."),
    QT_TRANSLATE_NOOP("GraphDlg", "Neutral Point x-position"),
    QT_TRANSLATE_NOOP("GraphDlg", "Phugoid Frequency"),
    QT_TRANSLATE_NOOP("GraphDlg", "Phugoid Damping"),
    QT_TRANSLATE_NOOP("GraphDlg", "Short Period Frequency"),
    QT_TRANSLATE_NOOP("GraphDlg", "Short Period Damping"),
    QT_TRANSLATE_NOOP("GraphDlg", "Dutch Roll Frequency"),
    QT_TRANSLATE_NOOP("GraphDlg", "Dutch Roll Damping"),
    QT_TRANSLATE_NOOP("GraphDlg", "Roll Damping"),
    QT_TRANSLATE_NOOP("GraphDlg", "Spiral Damping"),
};
// The Y row of graph type 64, whose X axis shares ListA with type 31.
const char *const ListI[] = {QT_TRANSLATE_NOOP("GraphDlg", "Cp")};

// Taking the array by reference lets the compiler deduce N, so the loop follows the array when
// rows are added. A plain pointer parameter would lose the length.
template <size_t N>
QStringList toList(const char *const (&rows)[N])
{
    QStringList out;
    for (const char *r : rows) out << QString::fromLatin1(r);
    return out;
}

// A QPushButton inside a QDialog is auto-default unless told otherwise, and could then be the one
// that Return presses; callers state here whether that is wanted. The button has no parent yet and
// gets one when its layout is installed.
QPushButton *makeButton(const QString &text, bool autoDefault)
{
    QPushButton *b = new QPushButton(text);
    b->setAutoDefault(autoDefault);
    return b;
}

} // namespace

// Gives the untranslated row texts for a graph type. An unknown type yields an empty list, which
// leaves the dialog's list empty and makes OnOK keep the axis variable as it is.
QStringList GraphDlg::XVariableNames(int graphType)
{
    switch (graphType) {
    case 31: return toList(ListA);
    case 51: return toList(ListC);
    case 52: return toList(ListE);
    case 61: return toList(ListF);
    case 62: return toList(ListH);
    case 64: return toList(ListA);
    default: return QStringList();
    }
}

// Must know the same graph types as XVariableNames; a type present in only one of them would offer
// a choice for one axis and none for the other.
QStringList GraphDlg::YVariableNames(int graphType)
{
    switch (graphType) {
    case 31: return toList(ListB);
    case 51: return toList(ListD);
    case 52: return toList(ListE);
    case 61: return toList(ListG);
    case 62: return toList(ListH);
    case 64: return toList(ListI);
    default: return QStringList();
    }
}

// Starts without a graph, so the slots that touch the graph test m_pGraph first. Type 1 has no
// variable lists, so both lists stay empty until another type is set.
GraphDlg::GraphDlg(QWidget *parent)
    : QDialog(parent), m_pGraph(nullptr), m_pMemGraph(nullptr), m_GraphArray{}, m_NGraph(0),
      m_iGraphType(1), m_bVariableChanged(false)
{
    setWindowTitle(tr("Graph Settings"));
    // The layout must come first. Connect needs the widgets to exist, and adding the first tab
    // emits currentChanged, which would reset s_ActivePage to 0 if OnActivePage were already
    // connected.
    SetupLayout();
    Connect();
}

// Builds the four pages and the button row. Widgets created without a parent are adopted when the
// layout holding them is set on a page or on the dialog, and Qt then deletes them with it.
void GraphDlg::SetupLayout()
{
    OKButton = makeButton(tr("OK"), true);
    CancelButton = makeButton(tr("Cancel"), false);
    RestoreButton = new QPushButton(tr("Restore")); // auto-default, as in any dialog
    ApplyButton = makeButton(tr("Apply"), false);
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RestoreButton);
    buttons->addStretch(1);
    buttons->addWidget(ApplyButton);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);

    m_pTabWidget = new QTabWidget(this);
    m_pScalePage = new QWidget(this);
    m_pFontPage = new QWidget(this);
    m_pGridPage = new QWidget(this);
    m_pVariablePage = new QWidget(this);

    // Variables.
    {
        QHBoxLayout *labels = new QHBoxLayout;
        labels->addStretch(1);
        labels->addWidget(new QLabel(tr("YAxis")));
        labels->addStretch(1);
        labels->addWidget(new QLabel(tr("vs.")));
        labels->addStretch(1);
        labels->addWidget(new QLabel(tr("XAxis")));
        labels->addStretch(1);
        m_pctrlXSel = new QListWidget;
        m_pctrlYSel = new QListWidget;
        QHBoxLayout *lists = new QHBoxLayout;
        // The Y list goes on the left to stand under the "YAxis vs. XAxis" labels above; swapping
        // one row means swapping the other.
        lists->addWidget(m_pctrlYSel);
        lists->addWidget(m_pctrlXSel);
        QVBoxLayout *page = new QVBoxLayout;
        page->addLayout(labels);
        page->addLayout(lists);
        m_pVariablePage->setLayout(page);
    }

    // Scales.
    {
        QGridLayout *grid = new QGridLayout;
        QLabel *xAxis = new QLabel(tr("X Axis"));
        QLabel *yAxis = new QLabel(tr("Y Axis"));
        xAxis->setAlignment(Qt::AlignCenter);
        yAxis->setAlignment(Qt::AlignCenter);
        grid->addWidget(xAxis, 1, 2);
        grid->addWidget(yAxis, 1, 3);
        m_pctrlYInverted = new QCheckBox(tr("Inverted Axis"));
        grid->addWidget(m_pctrlYInverted, 2, 3);
        m_pctrlXAuto = new QCheckBox(tr("Auto Scale"));
        m_pctrlYAuto = new QCheckBox(tr("Auto Scale"));
        grid->addWidget(m_pctrlXAuto, 3, 2);
        grid->addWidget(m_pctrlYAuto, 3, 3);
        // The order of these names must match that of the two field arrays below: index 0 is the
        // minimum in grid row 4, index 3 the unit in grid row 7.
        const QString rowNames[4] = {tr("Min"), tr("Max"), tr("Origin"), tr("Unit")};
        for (int i = 0; i < 4; ++i) {
            QLabel *l = new QLabel(rowNames[i]);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(l, 4 + i, 1);
        }
        // Addresses of the member pointers, so that the loop can create each edit field and store
        // it in its member in one place.
        FloatEdit **xFields[4] = {&m_pctrlXMin, &m_pctrlXMax, &m_pctrlXOrigin, &m_pctrlXUnit};
        FloatEdit **yFields[4] = {&m_pctrlYMin, &m_pctrlYMax, &m_pctrlYOrigin, &m_pctrlYUnit};
        for (int i = 0; i < 4; ++i) {
            *xFields[i] = new FloatEdit;
            *yFields[i] = new FloatEdit;
            grid->addWidget(*xFields[i], 4 + i, 2);
            grid->addWidget(*yFields[i], 4 + i, 3);
        }
        QVBoxLayout *page = new QVBoxLayout;
        page->addLayout(grid);
        page->addStretch(1);
        m_pScalePage->setLayout(page);
    }

    // Axis and grids.
    {
        QGridLayout *grid = new QGridLayout;
        QLabel *axis = new QLabel(tr("Axis Style"));
        axis->setMinimumWidth(100);
        m_pctrlAxisStyle = new LineButton;
        m_pctrlAxisStyle->setMinimumWidth(100);
        grid->addWidget(axis, 1, 1);
        grid->addWidget(m_pctrlAxisStyle, 1, 2);
        m_pctrlXMajGridShow = new QCheckBox(tr("X Major Grid"));
        m_pctrlYMajGridShow = new QCheckBox(tr("Y Major Grid"));
        m_pctrlXMinGridShow = new QCheckBox(tr("X Minor Grid"));
        m_pctrlYMinGridShow = new QCheckBox(tr("Y Minor Grid"));
        m_pctrlXMajGridStyle = new LineButton;
        m_pctrlYMajGridStyle = new LineButton;
        m_pctrlXMinGridStyle = new LineButton;
        m_pctrlYMinGridStyle = new LineButton;
        grid->addWidget(m_pctrlXMajGridShow, 2, 1);
        grid->addWidget(m_pctrlYMajGridShow, 3, 1);
        grid->addWidget(m_pctrlXMinGridShow, 4, 1);
        grid->addWidget(m_pctrlYMinGridShow, 5, 1);
        grid->addWidget(m_pctrlXMajGridStyle, 2, 2);
        grid->addWidget(m_pctrlYMajGridStyle, 3, 2);
        grid->addWidget(m_pctrlXMinGridStyle, 4, 2);
        grid->addWidget(m_pctrlYMinGridStyle, 5, 2);
        // Only the minor grids have a unit of their own, so columns 3 and 4 are filled in rows 4
        // and 5 alone.
        m_pctrlAutoXMinUnit = new QCheckBox(tr("Auto Unit"));
        m_pctrlAutoYMinUnit = new QCheckBox(tr("Auto Unit"));
        grid->addWidget(m_pctrlAutoXMinUnit, 4, 3);
        grid->addWidget(m_pctrlAutoYMinUnit, 5, 3);
        m_pctrlXMinorUnit = new FloatEdit;
        m_pctrlYMinorUnit = new FloatEdit;
        grid->addWidget(m_pctrlXMinorUnit, 4, 4);
        grid->addWidget(m_pctrlYMinorUnit, 5, 4);
        QVBoxLayout *page = new QVBoxLayout;
        page->addLayout(grid);
        page->addStretch(1);
        m_pGridPage->setLayout(page);
    }

    // Fonts and background.
    {
        QGroupBox *fonts = new QGroupBox(tr("Fonts"));
        QGridLayout *fontGrid = new QGridLayout;
        QLabel *font = new QLabel(tr("Font"));
        QLabel *color = new QLabel(tr("Color"));
        font->setAlignment(Qt::AlignCenter);
        color->setAlignment(Qt::AlignCenter);
        fontGrid->addWidget(font, 1, 2);
        fontGrid->addWidget(color, 1, 3);
        QLabel *title = new QLabel(tr("Title"));
        QLabel *label = new QLabel(tr("Label"));
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fontGrid->addWidget(title, 2, 1);
        fontGrid->addWidget(label, 3, 1);
        m_pctrlTitleButton = new QPushButton(tr("Set Title Font"));
        m_pctrlLabelButton = new QPushButton(tr("Set Label Font"));
        m_pctrlTitleClr = new QPushButton(tr("Title Color"));
        m_pctrlLabelClr = new QPushButton(tr("Label Color"));
        fontGrid->addWidget(m_pctrlTitleButton, 2, 2);
        fontGrid->addWidget(m_pctrlLabelButton, 3, 2);
        fontGrid->addWidget(m_pctrlTitleClr, 2, 3);
        fontGrid->addWidget(m_pctrlLabelClr, 3, 3);
        fonts->setLayout(fontGrid);

        QGroupBox *back = new QGroupBox(tr("BackGround"));
        QGridLayout *backGrid = new QGridLayout;
        backGrid->addWidget(new QLabel(tr("Graph Background")), 1, 1);
        m_pctrlGraphBack = new ColorButton;
        m_pctrlGraphBack->setMinimumWidth(100);
        backGrid->addWidget(m_pctrlGraphBack, 1, 2);
        m_pctrlGraphBorder = new QCheckBox(tr("Graph Border"));
        backGrid->addWidget(m_pctrlGraphBorder, 2, 1);
        m_pctrlBorderStyle = new LineButton;
        m_pctrlBorderStyle->setMinimumWidth(100);
        backGrid->addWidget(m_pctrlBorderStyle, 2, 2);
        back->setLayout(backGrid);

        QVBoxLayout *page = new QVBoxLayout;
        page->addWidget(fonts);
        page->addStretch(1);
        page->addWidget(back);
        page->addStretch(1);
        m_pFontPage->setLayout(page);
    }

    // The order of these calls defines the page indexes kept in s_ActivePage: 0 is Variables, 3 is
    // Fonts and BackGround.
    m_pTabWidget->addTab(m_pVariablePage, tr("Variables"));
    m_pTabWidget->addTab(m_pScalePage, tr("Scales"));
    m_pTabWidget->addTab(m_pGridPage, tr("Axis and Grids"));
    m_pTabWidget->addTab(m_pFontPage, tr("Fonts and BackGround"));
    m_pTabWidget->setCurrentIndex(s_ActivePage);

    QVBoxLayout *main = new QVBoxLayout;
    main->addWidget(m_pTabWidget);
    main->addLayout(buttons);
    setLayout(main);
}

// The choice of signal matters. A check box emits clicked only when the user operates it, but
// stateChanged also when SetParams calls setChecked. The automatic scale, automatic unit and
// inversion boxes use clicked, so loading a graph does not run their slots; the show boxes and the
// border box use stateChanged, so it can.
void GraphDlg::Connect()
{
    connect(m_pctrlTitleClr, &QPushButton::clicked, this, &GraphDlg::OnTitleColor);
    connect(m_pctrlLabelClr, &QPushButton::clicked, this, &GraphDlg::OnLabelColor);
    connect(m_pctrlTitleButton, &QPushButton::clicked, this, &GraphDlg::OnTitleFont);
    connect(m_pctrlLabelButton, &QPushButton::clicked, this, &GraphDlg::OnLabelFont);
    connect(m_pctrlXAuto, &QCheckBox::clicked, this, &GraphDlg::OnAutoX);
    connect(m_pctrlYAuto, &QCheckBox::clicked, this, &GraphDlg::OnAutoY);
    connect(m_pctrlYInverted, &QCheckBox::clicked, this, &GraphDlg::OnYInverted);
    connect(m_pctrlXMajGridShow, &QCheckBox::stateChanged, this, &GraphDlg::OnXMajGridShow);
    connect(m_pctrlYMajGridShow, &QCheckBox::stateChanged, this, &GraphDlg::OnYMajGridShow);
    connect(m_pctrlXMinGridShow, &QCheckBox::stateChanged, this, &GraphDlg::OnXMinGridShow);
    connect(m_pctrlYMinGridShow, &QCheckBox::stateChanged, this, &GraphDlg::OnYMinGridShow);
    connect(m_pctrlAxisStyle, &QPushButton::clicked, this, &GraphDlg::OnAxisStyle);
    connect(m_pctrlXMajGridStyle, &QPushButton::clicked, this, &GraphDlg::OnXMajGridStyle);
    connect(m_pctrlYMajGridStyle, &QPushButton::clicked, this, &GraphDlg::OnYMajGridStyle);
    connect(m_pctrlXMinGridStyle, &QPushButton::clicked, this, &GraphDlg::OnXMinGridStyle);
    connect(m_pctrlYMinGridStyle, &QPushButton::clicked, this, &GraphDlg::OnYMinGridStyle);
    connect(m_pctrlAutoXMinUnit, &QCheckBox::clicked, this, &GraphDlg::OnAutoMinGrid);
    connect(m_pctrlAutoYMinUnit, &QCheckBox::clicked, this, &GraphDlg::OnAutoMinGrid);
    connect(m_pctrlGraphBorder, &QCheckBox::stateChanged, this, &GraphDlg::OnGraphBorder);
    connect(m_pctrlGraphBack, &QPushButton::clicked, this, &GraphDlg::OnGraphBackColor);
    connect(m_pctrlBorderStyle, &QPushButton::clicked, this, &GraphDlg::OnBorderStyle);
    // Fires for changes made by code too, so filling the lists and setting their rows marks the
    // variables as changed; SetParams clears the mark afterwards.
    connect(m_pctrlXSel, &QListWidget::itemSelectionChanged, this, &GraphDlg::OnVariableChanged);
    connect(m_pctrlYSel, &QListWidget::itemSelectionChanged, this, &GraphDlg::OnVariableChanged);
    // A double click first makes the row current and then acts like the OK button, with the same
    // range check.
    connect(m_pctrlXSel, &QListWidget::itemDoubleClicked, this, &GraphDlg::OnOK);
    connect(m_pctrlYSel, &QListWidget::itemDoubleClicked, this, &GraphDlg::OnOK);
    connect(RestoreButton, &QPushButton::clicked, this, &GraphDlg::OnRestoreParams);
    connect(OKButton, &QPushButton::clicked, this, &GraphDlg::OnOK);
    // Only closes the dialog with a rejected result; the edits already made to the graph are
    // undone by EditInPlace once exec returns.
    connect(CancelButton, &QPushButton::clicked, this, &GraphDlg::reject);
    connect(ApplyButton, &QPushButton::clicked, this, &GraphDlg::OnApply);
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &GraphDlg::OnActivePage);
}

// Limits the loops over m_GraphArray: a negative m_NGraph counts as no graphs, and a count above
// MaxFurtherGraphs stops at that limit.
int GraphDlg::FurtherGraphCount() const
{
    return qBound(0, m_NGraph, MaxFurtherGraphs);
}

// Clears both lists first, since SetParams runs again on Restore and would otherwise append the
// rows a second time. The rows depend on m_iGraphType, which must be set before SetParams is
// called.
void GraphDlg::FillVariableList()
{
    m_pctrlXSel->clear();
    m_pctrlYSel->clear();
    // The row text serves as the lookup key for tr, so it is turned back into the same Latin-1
    // bytes that QT_TRANSLATE_NOOP marked. Without a translation tr returns the text itself.
    for (const QString &row : XVariableNames(m_iGraphType))
        m_pctrlXSel->addItem(tr(row.toLatin1().constData()));
    for (const QString &row : YVariableNames(m_iGraphType))
        m_pctrlYSel->addItem(tr(row.toLatin1().constData()));
    m_pctrlXSel->adjustSize();
    m_pctrlYSel->adjustSize();
}

// Makes the two colour buttons a preview: their text has the title or label colour and their face
// the graph's background. It therefore has to run after a change to any of these three colours.
void GraphDlg::SetButtonColors()
{
    if (!m_pGraph) return;
    // Works on a copy of the button's palette and replaces two roles, which leaves its other
    // colours as they were.
    QPalette title = m_pctrlTitleClr->palette();
    title.setColor(QPalette::Button, m_pGraph->GetBackColor());
    title.setColor(QPalette::ButtonText, m_pGraph->GetTitleColor());
    m_pctrlTitleClr->setPalette(title);
    QPalette label = m_pctrlLabelClr->palette();
    label.setColor(QPalette::Button, m_pGraph->GetBackColor());
    label.setColor(QPalette::ButtonText, m_pGraph->GetLabelColor());
    m_pctrlLabelClr->setPalette(label);
}

// Loads the state of m_pGraph into the widgets, on opening and again after Restore. Entries that
// have not been applied yet are overwritten.
void GraphDlg::SetParams()
{
    if (!m_pGraph) return;
    QGraph *g = m_pGraph;

    m_pctrlXAuto->setChecked(g->GetAutoX());
    m_pctrlYAuto->setChecked(g->GetAutoY());
    m_pctrlXMin->SetValue(g->GetXMin());
    m_pctrlXMax->SetValue(g->GetXMax());
    m_pctrlXOrigin->SetValue(g->GetXOrigin());
    m_pctrlXUnit->SetValue(g->GetXUnit());
    m_pctrlYMin->SetValue(g->GetYMin());
    m_pctrlYMax->SetValue(g->GetYMax());
    m_pctrlYOrigin->SetValue(g->GetYOrigin());
    m_pctrlYUnit->SetValue(g->GetYUnit());
    // Called by hand because setChecked does not emit clicked; otherwise the range fields would
    // keep the enabled state of the previous settings.
    OnAutoX();
    OnAutoY();
    SetButtonColors();

    // Each font button shows its font by wearing it and naming the family.
    const QFont labelFont = g->GetLabelFont();
    m_pctrlLabelButton->setFont(labelFont);
    m_pctrlLabelButton->setText(labelFont.family());
    const QFont titleFont = g->GetTitleFont();
    m_pctrlTitleButton->setFont(titleFont);
    m_pctrlTitleButton->setText(titleFont.family());

    bool show = false, autoUnit = false;
    QColor c;
    int style = 0, width = 0;
    double unit = 0.0;

    // Setting a box emits stateChanged, which writes the same show flag back: harmless.
    g->GetXMajGrid(show, c, style, width);
    m_pctrlXMajGridShow->setChecked(show);
    m_pctrlXMajGridStyle->SetLine(style, width, c);
    // Set explicitly as well, because setChecked emits stateChanged only on a real change; a box
    // already in the right state would not run the slot that enables the style button.
    m_pctrlXMajGridStyle->setEnabled(show);

    g->GetXMinGrid(show, autoUnit, c, style, width, unit);
    m_pctrlXMinGridShow->setChecked(show);
    m_pctrlXMinGridStyle->SetLine(style, width, c);
    m_pctrlXMinGridStyle->setEnabled(show);
    m_pctrlXMinorUnit->SetValue(unit);
    m_pctrlAutoXMinUnit->setChecked(autoUnit);
    m_pctrlAutoXMinUnit->setEnabled(show);
    // The manual unit can be typed only while the grid is shown and its unit is not automatic: a
    // shown grid with an automatic unit has the field disabled.
    m_pctrlXMinorUnit->setEnabled(show && !autoUnit);

    g->GetYMajGrid(show, c, style, width);
    m_pctrlYMajGridShow->setChecked(show);
    m_pctrlYMajGridStyle->SetLine(style, width, c);
    m_pctrlYMajGridStyle->setEnabled(show);

    g->GetYMinGrid(show, autoUnit, c, style, width, unit);
    m_pctrlYMinGridShow->setChecked(show);
    m_pctrlYMinGridStyle->SetLine(style, width, c);
    m_pctrlYMinGridStyle->setEnabled(show);
    m_pctrlYMinorUnit->SetValue(unit);
    m_pctrlAutoYMinUnit->setChecked(autoUnit);
    m_pctrlAutoYMinUnit->setEnabled(show);
    m_pctrlYMinorUnit->setEnabled(show && !autoUnit);

    m_pctrlAxisStyle->SetLine(g->GetAxisStyle(), g->GetAxisWidth(), g->GetAxisColor());
    m_pctrlGraphBorder->setChecked(g->GetBorder());
    m_pctrlBorderStyle->SetLine(g->GetBorderStyle(), g->GetBorderWidth(), g->GetBorderColor());
    m_pctrlGraphBack->SetColor(g->GetBackColor());
    m_pctrlYInverted->setChecked(g->GetInverted());

    // The rows must exist before they can be selected, so the lists are filled ahead of the
    // setCurrentRow calls.
    FillVariableList();
    m_pctrlXSel->setCurrentRow(g->GetXVariable());
    m_pctrlYSel->setCurrentRow(g->GetYVariable());
    // Comes after the lists are filled and their rows set, since both can emit
    // itemSelectionChanged and so raise this flag without the user having chosen anything.
    m_bVariableChanged = false;

    UpdateApplyButton();
}

// Apply is disabled on the Variables page because OnApply does not write the variables; a new
// choice there takes effect through OK.
void GraphDlg::UpdateApplyButton()
{
    ApplyButton->setEnabled(m_pTabWidget->currentWidget() != m_pVariablePage);
}

// A fixed range whose ends are equal has no scale; it is refused here, before anything changes.
bool GraphDlg::RangesAreSound()
{
    // Only an axis with a fixed scale is tested: with Auto Scale off, a minimum and maximum both 0
    // are refused, while with it on the same values pass. The test reads the widgets, so the graph
    // is still untouched when it fails.
    const bool xBad = !m_pctrlXAuto->isChecked() && m_pctrlXMin->Value() == m_pctrlXMax->Value();
    const bool yBad = !m_pctrlYAuto->isChecked() && m_pctrlYMin->Value() == m_pctrlYMax->Value();
    if (!xBad && !yBad) return true;
    // One message at a time: if both axes fail, the X axis is reported first and the Y axis on the
    // next attempt.
    QMessageBox::warning(this, tr("Warning"),
                         xBad ? tr("The minimum and the maximum of the X axis must differ")
                              : tr("The minimum and the maximum of the Y axis must differ"));
    return false;
}

// Copies the range fields of both axes to the graph, including those disabled by Auto Scale. It
// uses m_pGraph without a test, so callers check the pointer and RangesAreSound beforehand, as
// OnApply and OnOK do.
void GraphDlg::ApplyRanges()
{
    QGraph *g = m_pGraph;
    g->SetAutoX(m_pctrlXAuto->isChecked());
    g->SetXMin(m_pctrlXMin->Value());
    g->SetXMax(m_pctrlXMax->Value());
    g->SetXOrigin(m_pctrlXOrigin->Value());
    g->SetXUnit(m_pctrlXUnit->Value());
    g->SetAutoY(m_pctrlYAuto->isChecked());
    g->SetYMin(m_pctrlYMin->Value());
    g->SetYMax(m_pctrlYMax->Value());
    g->SetYOrigin(m_pctrlYOrigin->Value());
    g->SetYUnit(m_pctrlYUnit->Value());
}

// Passes the edited graph's settings on to the others. Empty slots are skipped, and so is m_pGraph
// itself, which may also be listed in the array.
void GraphDlg::CopyToFurtherGraphs()
{
    for (int i = 0; i < FurtherGraphCount(); ++i)
        if (m_GraphArray[i] && m_GraphArray[i] != m_pGraph) m_GraphArray[i]->CopySettings(m_pGraph);
}

// Edits the given graph directly and returns true only if the dialog was accepted. A null graph
// returns false without showing anything. The call blocks in exec until the dialog closes.
bool GraphDlg::EditInPlace(QGraph *graph)
{
    if (!graph) return false;
    // The backup lives on this stack frame, which works because exec returns before the frame
    // ends. It is filled before SetParams, whose setChecked calls can already write to the graph.
    QGraph backup;
    backup.CopySettings(graph, true);
    m_pGraph = graph;
    m_pMemGraph = &backup;
    SetParams();
    const bool accepted = exec() == QDialog::Accepted;
    // Covers the edits that slots wrote at once as well as those written by Apply, so cancelling
    // after Apply also brings back the graph's earlier settings.
    if (!accepted) graph->CopySettings(&backup, true);
    // m_pMemGraph points to the local backup and must not outlive it. With m_pGraph null as well,
    // a slot that runs later finds no graph to change.
    m_pGraph = m_pMemGraph = nullptr;
    return accepted;
}

// Writes the pending entries and leaves the dialog open. Nothing is written if a range is refused.
// The automatic unit flags need no step here because OnAutoMinGrid has already stored them.
void GraphDlg::OnApply()
{
    if (!m_pGraph || !RangesAreSound()) return;
    ApplyRanges();
    // A manual unit is written only while the automatic unit is off, so the value in a field not
    // in use does not replace the graph's own.
    if (!m_pctrlAutoXMinUnit->isChecked()) m_pGraph->SetXMinorUnit(m_pctrlXMinorUnit->Value());
    if (!m_pctrlAutoYMinUnit->isChecked()) m_pGraph->SetYMinorUnit(m_pctrlYMinorUnit->Value());
    m_pGraph->SetInverted(m_pctrlYInverted->isChecked());
    // The further graphs are updated before updateView runs, so that a redraw finds them all with
    // the new settings. The callback is optional and skipped when unset.
    CopyToFurtherGraphs();
    if (updateView) updateView();
}

// Writes the pending entries and the chosen variables, then closes the dialog. Without a graph it
// just closes; with a refused range it returns early, and the dialog stays open for correction.
void GraphDlg::OnOK()
{
    if (!m_pGraph) {
        accept();
        return;
    }
    if (!RangesAreSound()) return;
    ApplyRanges();
    // Unlike OnApply, this also stores the automatic flag, so the graph ends up matching the box
    // whichever way it was set.
    if (!m_pctrlAutoXMinUnit->isChecked()) {
        m_pGraph->SetXMinorUnit(m_pctrlXMinorUnit->Value());
        m_pGraph->SetAutoXMinUnit(false);
    } else {
        m_pGraph->SetAutoXMinUnit(true);
    }
    if (!m_pctrlAutoYMinUnit->isChecked()) {
        m_pGraph->SetYMinorUnit(m_pctrlYMinorUnit->Value());
        m_pGraph->SetAutoYMinUnit(false);
    } else {
        m_pGraph->SetAutoYMinUnit(true);
    }
    // This copy is made while m_pGraph still has its previous variables; the new ones are set
    // below.
    CopyToFurtherGraphs();
    // An axis without a list (or without a current row) keeps its variable: graphs of a type
    // without lists must not lose theirs to a row of -1.
    const int xRow = m_pctrlXSel->currentRow();
    // For graph type 1 both lists are empty, both rows are -1, and the graph is given back the
    // variables it already has.
    const int yRow = m_pctrlYSel->currentRow();
    m_pGraph->SetVariables(xRow >= 0 ? xRow : m_pGraph->GetXVariable(),
                           yRow >= 0 ? yRow : m_pGraph->GetYVariable());
    // Ends exec with an accepted result, which tells EditInPlace to keep the edits.
    accept();
}

// Takes the graph and the further graphs back to the backup without closing the dialog. With no
// backup the graph stays as it is, but the widgets are still reloaded from it and lose entries not
// yet applied.
void GraphDlg::OnRestoreParams()
{
    if (!m_pGraph) return;
    if (m_pMemGraph) {
        m_pGraph->CopySettings(m_pMemGraph);
        for (int i = 0; i < FurtherGraphCount(); ++i)
            if (m_GraphArray[i] && m_GraphArray[i] != m_pMemGraph) m_GraphArray[i]->CopySettings(m_pMemGraph);
    }
    // The widgets still show the discarded values, and a later Apply or OK would write them back;
    // they are reloaded before the view is updated.
    SetParams();
    if (updateView) updateView();
}

// The font goes into the graph as soon as it is picked, without waiting for Apply; cancelling the
// whole dialog takes it back through the backup.
void GraphDlg::OnTitleFont()
{
    if (!m_pGraph) return;
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_pGraph->GetTitleFont(), this);
    // getFont clears this flag when the user cancels, and then neither the graph nor the button is
    // touched.
    if (!ok) return;
    m_pGraph->SetTitleFont(font);
    m_pctrlTitleButton->setFont(font);
    m_pctrlTitleButton->setText(font.family());
}

void GraphDlg::OnLabelFont()
{
    if (!m_pGraph) return;
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_pGraph->GetLabelFont(), this);
    if (!ok) return;
    m_pGraph->SetLabelFont(font);
    m_pctrlLabelButton->setFont(font);
    m_pctrlLabelButton->setText(font.family());
}

void GraphDlg::OnTitleColor()
{
    if (!m_pGraph) return;
    const QColor start = m_pGraph->GetTitleColor();
    // A cancelled colour dialog returns an invalid colour, which must not reach the graph.
    QColor c = QColorDialog::getColor(start, nullptr);
    if (!c.isValid()) c = start; // cancelled
    // Rebuilding the colour from its three components drops any transparency, in line with the
    // settings, which store no alpha.
    m_pGraph->SetTitleColor(QColor(c.red(), c.green(), c.blue()));
    SetButtonColors();
}

void GraphDlg::OnLabelColor()
{
    if (!m_pGraph) return;
    const QColor start = m_pGraph->GetLabelColor();
    QColor c = QColorDialog::getColor(start, nullptr);
    if (!c.isValid()) c = start;
    m_pGraph->SetLabelColor(QColor(c.red(), c.green(), c.blue()));
    SetButtonColors();
}

// Stores a picked background at once; after a cancel the colour button is simply set again to the
// graph's current background.
void GraphDlg::OnGraphBackColor()
{
    if (!m_pGraph) return;
    const QColor c = QColorDialog::getColor(m_pGraph->GetBackColor(), nullptr);
    if (c.isValid()) m_pGraph->SetBackColor(c);
    m_pctrlGraphBack->SetColor(m_pGraph->GetBackColor());
    // The title and label buttons use the background as their face colour, so they have to follow
    // it.
    SetButtonColors();
}

// Lets the X range be typed only while Auto Scale is off. It changes the widgets alone; the graph
// learns of the new mode through ApplyRanges.
void GraphDlg::OnAutoX()
{
    const bool on = !m_pctrlXAuto->isChecked();
    m_pctrlXMin->setEnabled(on);
    m_pctrlXMax->setEnabled(on);
    m_pctrlXOrigin->setEnabled(on);
    m_pctrlXUnit->setEnabled(on);
}

// The Y counterpart of OnAutoX, likewise called by SetParams as well as by a click.
void GraphDlg::OnAutoY()
{
    const bool on = !m_pctrlYAuto->isChecked();
    m_pctrlYMin->setEnabled(on);
    m_pctrlYMax->setEnabled(on);
    m_pctrlYOrigin->setEnabled(on);
    m_pctrlYUnit->setEnabled(on);
}

// Serves the boxes of both axes, so a click on one also writes the other's unchanged flag. The
// typed units are not stored here but by OnApply and OnOK.
void GraphDlg::OnAutoMinGrid()
{
    if (!m_pGraph) return;
    m_pGraph->SetAutoXMinUnit(m_pctrlAutoXMinUnit->isChecked());
    m_pGraph->SetAutoYMinUnit(m_pctrlAutoYMinUnit->isChecked());
    m_pctrlXMinorUnit->setEnabled(!m_pctrlAutoXMinUnit->isChecked());
    m_pctrlYMinorUnit->setEnabled(!m_pctrlAutoYMinUnit->isChecked());
}

// The picker works on its own values, so a cancel returns before either the graph or the button
// changes. After an accept both are updated, because the button keeps its own copy of the line to
// draw.
void GraphDlg::OnAxisStyle()
{
    if (!m_pGraph) return;
    LinePickerDlg dlg(this);
    dlg.InitDialog(m_pGraph->GetAxisStyle(), m_pGraph->GetAxisWidth(), m_pGraph->GetAxisColor());
    if (dlg.exec() != QDialog::Accepted) return;
    m_pGraph->SetAxisData(dlg.GetStyle(), dlg.GetWidth(), dlg.GetColor());
    m_pctrlAxisStyle->SetLine(dlg.GetStyle(), dlg.GetWidth(), dlg.GetColor());
}

// Same course as OnAxisStyle, except that the border's colour, style and width have separate
// setters.
void GraphDlg::OnBorderStyle()
{
    if (!m_pGraph) return;
    LinePickerDlg dlg(this);
    dlg.InitDialog(m_pGraph->GetBorderStyle(), m_pGraph->GetBorderWidth(), m_pGraph->GetBorderColor());
    if (dlg.exec() != QDialog::Accepted) return;
    m_pGraph->SetBorderColor(dlg.GetColor());
    m_pGraph->SetBorderStyle(dlg.GetStyle());
    m_pGraph->SetBorderWidth(dlg.GetWidth());
    m_pctrlBorderStyle->SetLine(dlg.GetStyle(), dlg.GetWidth(), dlg.GetColor());
}

void GraphDlg::OnXMajGridStyle()
{
    if (!m_pGraph) return;
    bool show = false;
    QColor c;
    int style = 0, width = 0;
    // SetXMajGrid replaces all four properties, so the current show flag is fetched here and
    // handed back unchanged along with the picked line.
    m_pGraph->GetXMajGrid(show, c, style, width);
    LinePickerDlg dlg(this);
    dlg.InitDialog(style, width, c);
    if (dlg.exec() != QDialog::Accepted) return;
    m_pGraph->SetXMajGrid(show, dlg.GetColor(), dlg.GetStyle(), dlg.GetWidth());
    m_pctrlXMajGridStyle->SetLine(dlg.GetStyle(), dlg.GetWidth(), dlg.GetColor());
}

void GraphDlg::OnYMajGridStyle()
{
    if (!m_pGraph) return;
    bool show = false;
    QColor c;
    int style = 0, width = 0;
    // As for the X grid, the show flag is read first so that picking a line does not alter whether
    // the grid is visible.
    m_pGraph->GetYMajGrid(show, c, style, width);
    LinePickerDlg dlg(this);
    dlg.InitDialog(style, width, c);
    if (dlg.exec() != QDialog::Accepted) return;
    m_pGraph->SetYMajGrid(show, dlg.GetColor(), dlg.GetStyle(), dlg.GetWidth());
    m_pctrlYMajGridStyle->SetLine(dlg.GetStyle(), dlg.GetWidth(), dlg.GetColor());
}

void GraphDlg::OnXMinGridStyle()
{
    if (!m_pGraph) return;
    bool show = false, autoUnit = false;
    QColor c;
    int style = 0, width = 0;
    double unit = 0.0;
    // The minor grid setter also takes the automatic flag and the unit; both are read here and
    // passed back, since the picker supplies only style, width and colour.
    m_pGraph->GetXMinGrid(show, autoUnit, c, style, width, unit);
    LinePickerDlg dlg(this);
    dlg.InitDialog(style, width, c);
    if (dlg.exec() != QDialog::Accepted) return;
    m_pGraph->SetXMinGrid(show, autoUnit, dlg.GetColor(), dlg.GetStyle(), dlg.GetWidth(), unit);
    m_pctrlXMinGridStyle->SetLine(dlg.GetStyle(), dlg.GetWidth(), dlg.GetColor());
}

void GraphDlg::OnYMinGridStyle()
{
    if (!m_pGraph) return;
    bool show = false, autoUnit = false;
    QColor c;
    int style = 0, width = 0;
    double unit = 0.0;
    // Fetches the values that the picker does not offer, so that SetYMinGrid returns them to the
    // graph as they were.
    m_pGraph->GetYMinGrid(show, autoUnit, c, style, width, unit);
    LinePickerDlg dlg(this);
    dlg.InitDialog(style, width, c);
    if (dlg.exec() != QDialog::Accepted) return;
    m_pGraph->SetYMinGrid(show, autoUnit, dlg.GetColor(), dlg.GetStyle(), dlg.GetWidth(), unit);
    m_pctrlYMinGridStyle->SetLine(dlg.GetStyle(), dlg.GetWidth(), dlg.GetColor());
}

// Runs for a user's click and also when SetParams changes the box; in that case the graph receives
// the flag it already has.
void GraphDlg::OnXMajGridShow(int state)
{
    const bool on = (state == Qt::Checked);
    // The box can change state while no graph is attached; the style button still follows it then.
    if (m_pGraph) m_pGraph->SetXMajGridShow(on);
    m_pctrlXMajGridStyle->setEnabled(on);
}

void GraphDlg::OnYMajGridShow(int state)
{
    const bool on = (state == Qt::Checked);
    if (m_pGraph) m_pGraph->SetYMajGridShow(on);
    m_pctrlYMajGridStyle->setEnabled(on);
}

// Showing the grid enables its line and automatic unit controls, hiding it disables them. The unit
// field needs a manual unit as well.
void GraphDlg::OnXMinGridShow(int state)
{
    const bool on = (state == Qt::Checked);
    if (m_pGraph) m_pGraph->SetXMinGridShow(on);
    m_pctrlXMinGridStyle->setEnabled(on);
    m_pctrlAutoXMinUnit->setEnabled(on);
    // Asks the graph, not the check box, for the automatic flag: SetParams sets the show box
    // before it updates the automatic box, which at that moment may still hold the state of
    // earlier settings.
    m_pctrlXMinorUnit->setEnabled(on && m_pGraph && !m_pGraph->GetAutoXMinUnit());
}

void GraphDlg::OnYMinGridShow(int state)
{
    const bool on = (state == Qt::Checked);
    if (m_pGraph) m_pGraph->SetYMinGridShow(on);
    m_pctrlYMinGridStyle->setEnabled(on);
    m_pctrlAutoYMinUnit->setEnabled(on);
    // Reads the flag from the graph for the same reason as on the X axis; without a graph the
    // field stays disabled.
    m_pctrlYMinorUnit->setEnabled(on && m_pGraph && !m_pGraph->GetAutoYMinUnit());
}

void GraphDlg::OnGraphBorder(int state)
{
    if (m_pGraph) m_pGraph->SetBorder(state == Qt::Checked);
}

// The inversion reaches the graph on the click. OnApply writes the same flag again before copying
// the settings to the further graphs.
void GraphDlg::OnYInverted()
{
    if (m_pGraph) m_pGraph->SetInverted(m_pctrlYInverted->isChecked());
}

// Remembers the page for the next dialog and re-evaluates Apply, whose availability depends on the
// page in front.
void GraphDlg::OnActivePage(int index)
{
    s_ActivePage = index;
    UpdateApplyButton();
}

void GraphDlg::OnVariableChanged()
{
    m_bVariableChanged = true;
}

void GraphDlg::keyPressEvent(QKeyEvent *event)
{
    // Return goes through OnOK, so it gets the same range check as the button. QDialog's own key
    // handler is not called, so its built-in behaviour, such as closing on Escape, does not come
    // from here. A key that handleKey does not take is marked ignored, which lets Qt offer it to
    // the parent widget.
    if (!DialogButtons::handleKey(this, event, OKButton, [this] { OnOK(); }, CancelButton,
                                  DialogButtons::ReturnOnCancel::Ok))
        event->ignore();
}

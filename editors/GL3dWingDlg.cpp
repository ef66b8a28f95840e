/*
 * Builds the window in which a wing is edited section by section and keeps its table, geometry
 * figures and 3-D view in step. InitDialog takes the caller's wing and must run before the dialog
 * is shown; the edits go straight into that object. A closed cell editor sends the whole table
 * back into the wing through ReadParams, whereas section commands change the wing first and then
 * refill the table. Both ways then recompute the geometry, refresh the summary and raise the
 * bReset flags before UpdateView. Saving passes through CheckWing, and window placement and
 * display defaults are kept in statics shared by all instances.
 */
#include "editors/GL3dWingDlg.h"
#include "widgets/DialogPlacement.h"
#include "widgets/TableColumns.h"

#include "core/Units.h"
#include "editors/InertiaDlg.h"
#include "editors/WingDelegate.h"
#include "editors/WingScaleDlg.h"
#include "plane/WingEdit.h"
#include "plane/Wing.h"
#include "widgets/ColorButton.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace WingEdit;

// Factors from the wing's own units to the displayed ones: a value is multiplied on its way to the
// screen, and the same length factor goes to ReadSectionRow when the table is read back. They have
// to agree with the unit indices below, which only choose the label text.
double GL3dWingDlg::s_LengthFactor = 1.0;
double GL3dWingDlg::s_AreaFactor = 1.0;
int GL3dWingDlg::s_LengthUnit = 3;
int GL3dWingDlg::s_AreaUnit = 3;
QColor GL3dWingDlg::s_BackgroundColor(0, 5, 10);
QColor GL3dWingDlg::s_TextColor(220, 220, 220);
bool GL3dWingDlg::s_bReverseZoom = false;
bool GL3dWingDlg::s_bAlphaChannel = true;
// Starting values for the surface, outline and panel display. InitDialog copies them into the
// instance at each load.
bool GL3dWingDlg::s_bModuleSurfaces = true;
bool GL3dWingDlg::s_bModuleOutline = true;
bool GL3dWingDlg::s_bModulePanels = true;
// Window placement outlives the dialog object here: StoreWindowGeometry writes it on closing and
// showEvent applies it.
QPoint GL3dWingDlg::s_WindowPos(20, 20);
QSize GL3dWingDlg::s_WindowSize(900, 700);
bool GL3dWingDlg::s_bWindowMaximized = false;

namespace {
// A factor of zero or below falls back to 1.0, since multiplying by zero would show every length
// as 0 and lose the values when the table is read back.
double lengthFactor() { return GL3dWingDlg::s_LengthFactor > 0.0 ? GL3dWingDlg::s_LengthFactor : 1.0; }
double areaFactor() { return GL3dWingDlg::s_AreaFactor > 0.0 ? GL3dWingDlg::s_AreaFactor : 1.0; }
// Two decimals, padded with spaces on the left up to the given width: fixed(1.5, 5) gives " 1.50".
// A longer number is not cut.
QString fixed(double value, int width) { return QString("%1").arg(value, width, 'f', 2); }
} // namespace

// Qt::Window gives the dialog a normal frame of its own even when it has a parent. No wing is
// attached yet, so the table stays without a model until InitDialog.
GL3dWingDlg::GL3dWingDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Wing Edition"));
    setWindowFlags(Qt::Window);
    setMinimumHeight(700);
    SetupActions();
    BuildLayout();
}

GL3dWingDlg::~GL3dWingDlg() = default;

// The menu entries share their slots with the section buttons, so both ways behave alike.
// Resetting a section is offered in this menu only. Every object has the dialog as parent and is
// deleted with it.
void GL3dWingDlg::SetupActions()
{
    m_pInsertBeforeAct = new QAction(tr("Insert Before"), this);
    m_pInsertAfterAct = new QAction(tr("Insert after"), this);
    m_pDeleteSectionAct = new QAction(tr("Delete section"), this);
    m_pResetSectionAct = new QAction(tr("Reset section"), this);
    connect(m_pInsertBeforeAct, &QAction::triggered, this, &GL3dWingDlg::OnInsertBefore);
    connect(m_pInsertAfterAct, &QAction::triggered, this, &GL3dWingDlg::OnInsertAfter);
    connect(m_pDeleteSectionAct, &QAction::triggered, this, &GL3dWingDlg::OnDeleteSection);
    connect(m_pResetSectionAct, &QAction::triggered, this, &GL3dWingDlg::OnResetSection);
    m_pSectionMenu = new QMenu(tr("Section"), this);
    m_pSectionMenu->addAction(m_pInsertBeforeAct);
    m_pSectionMenu->addAction(m_pInsertAfterAct);
    m_pSectionMenu->addAction(m_pDeleteSectionAct);
    m_pSectionMenu->addAction(m_pResetSectionAct);
}

void GL3dWingDlg::BuildLayout()
{
    // Left column: name and colour, side and section buttons, the table, the 3-D view.
    m_pWingName = new QLineEdit(tr("WingName"));
    m_pWingColor = new ColorButton;
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_pWingName);
    nameRow->addWidget(m_pWingColor);

    m_pSymetric = new QCheckBox(tr("Symetric"));
    m_pRightSide = new QRadioButton(tr("Right Side"));
    m_pLeftSide = new QRadioButton(tr("Left Side"));
    m_pInsertBefore = new QPushButton(tr("Insert Before"));
    m_pInsertAfter = new QPushButton(tr("Insert After"));
    m_pDeleteSection = new QPushButton(tr("Delete Section"));
    // An auto-default button would react to Enter whenever it has the focus. With this off, Enter
    // reaches keyPressEvent, which moves the focus to "Save and Close" instead.
    for (QPushButton *b : {m_pInsertBefore, m_pInsertAfter, m_pDeleteSection}) b->setAutoDefault(false);
    auto *sideRow = new QHBoxLayout;
    sideRow->addWidget(m_pSymetric);
    sideRow->addWidget(m_pRightSide);
    sideRow->addWidget(m_pLeftSide);
    sideRow->addStretch(1);
    sideRow->addWidget(m_pInsertBefore);
    sideRow->addWidget(m_pInsertAfter);
    sideRow->addWidget(m_pDeleteSection);

    m_pWingTable = new QTableView;
    m_pWingTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pWingTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every trigger opens an editor, including a mere change of the current cell, so an editor is
    // often open when a section command arrives. AfterSectionEdit closes it for that reason.
    m_pWingTable->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_pWingTable->horizontalHeader()->setStretchLastSection(true);

    auto *tableBlock = new QVBoxLayout;
    tableBlock->addLayout(nameRow);
    tableBlock->addLayout(sideRow);
    tableBlock->addWidget(m_pWingTable);

    m_pGLWidget = new ThreeDWidget(this);
    m_pGLWidget->setOwner(this, ThreeDOwner::WingEditor);
    m_ArcBall.pView = m_pGLWidget;

    auto *left = new QVBoxLayout;
    left->addLayout(tableBlock);
    // Only the 3-D view has a stretch factor, so it takes the extra height when the window grows.
    left->addWidget(m_pGLWidget, 1);

    // Right column: description, summary, view controls, commands, closing buttons.
    m_pWingDescription = new QPlainTextEdit;
    m_pWingDescription->setToolTip(tr("Enter here a short description for the wing"));

    auto *summary = new QGridLayout;
    // The value argument is a reference to the member pointer, so the label made here is stored in
    // the member that SetWingData later fills. A null unit leaves the third column empty, as for
    // the dimensionless ratios.
    auto addRow = [&](int row, const QString &caption, QLabel *&value, QLabel *unit) {
        auto *c = new QLabel(caption);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value = new QLabel;
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        summary->addWidget(c, row, 1);
        summary->addWidget(value, row, 2);
        if (unit) {
            unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            summary->addWidget(unit, row, 3);
        }
    };
    // Unit labels are created empty and collected in a list, because the unit may differ from one
    // load to the next. InitDialog writes the current unit into all of them.
    auto lengthLabel = [&]() {
        auto *l = new QLabel;
        m_LengthLabels.append(l);
        return l;
    };
    auto areaLabel = [&]() {
        auto *l = new QLabel;
        m_AreaLabels.append(l);
        return l;
    };
    addRow(1, tr("Wing Span"), m_pWingSpan, lengthLabel());
    addRow(2, tr("Area"), m_pWingArea, areaLabel());
    addRow(3, tr("Projected Span"), m_pProjectedSpan, lengthLabel());
    addRow(4, tr("Projected Area"), m_pProjectedArea, areaLabel());
    addRow(6, tr("Mean Geom. Chord"), m_pGeomChord, lengthLabel());
    addRow(7, tr("Mean Aero Chord"), m_pMAC, lengthLabel());
    addRow(9, tr("Aspect ratio"), m_pAspectRatio, nullptr);
    addRow(10, tr("Taper Ratio"), m_pTaperRatio, nullptr);
    addRow(11, tr("Root to Tip Sweep"), m_pSweep, new QLabel(QString::fromUtf8("°")));
    addRow(12, tr("Number of Flaps"), m_pFlaps, nullptr);
    addRow(13, tr("Total VLM Panels"), m_pVLMPanels, new QLabel(tr("Max is %1").arg(MaxVLMPanels)));
    addRow(14, tr("Number of 3D Panels"), m_p3DPanels, new QLabel(tr("Max is %1").arg(Max3DPanels)));

    m_pAxes = new QCheckBox(tr("Axes"));
    m_pPanels = new QCheckBox(tr("Panels"));
    m_pSurfaces = new QCheckBox(tr("Surfaces"));
    m_pOutline = new QCheckBox(tr("Outline"));
    m_pFoilNames = new QCheckBox(tr("Foil Names"));
    m_pShowMasses = new QCheckBox(tr("Masses"));
    auto *checks = new QGridLayout;
    checks->addWidget(m_pAxes, 1, 1);
    checks->addWidget(m_pPanels, 1, 2);
    checks->addWidget(m_pSurfaces, 2, 1);
    checks->addWidget(m_pOutline, 2, 2);
    checks->addWidget(m_pFoilNames, 3, 1);
    checks->addWidget(m_pShowMasses, 3, 2);

    // Creates the action, stores it through the reference in the member, and ties a tool button to
    // it, so the checked state of the action and of the button are the same.
    auto viewButton = [&](QAction *&act, const QString &text, const QString &icon) {
        act = new QAction(QIcon(icon), text, this);
        act->setCheckable(true);
        auto *b = new QToolButton;
        b->setDefaultAction(act);
        // Without the image in the resources the button shows its text.
        if (!QFile::exists(icon)) b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    auto *viewRow = new QHBoxLayout;
    viewRow->addWidget(viewButton(m_pXView, tr("X View"), ":/images/OnXView.png"));
    viewRow->addWidget(viewButton(m_pYView, tr("Y View"), ":/images/OnYView.png"));
    viewRow->addWidget(viewButton(m_pZView, tr("Z View"), ":/images/OnZView.png"));
    viewRow->addWidget(viewButton(m_pIsoView, tr("Iso View"), ":/images/OnIsoView.png"));

    m_pReset = new QPushButton(tr("Reset"));
    m_pPickCenter = new QPushButton(tr("Pick Center"));
    m_pPickCenter->setCheckable(true);
    m_pPickCenter->setToolTip(tr("Activate the button, then click on the object to center it in the viewport; "
                                 "alternatively, double click on the object"));
    auto *resetRow = new QHBoxLayout;
    resetRow->addWidget(m_pReset);
    resetRow->addWidget(m_pPickCenter);

    m_pClipPlane = new QSlider(Qt::Horizontal);
    // The range is symmetric around 0, the middle of the slider. Ticks every 30 steps divide the
    // 600 steps into 20 intervals.
    m_pClipPlane->setRange(-300, 300);
    m_pClipPlane->setValue(0);
    m_pClipPlane->setTickInterval(30);
    m_pClipPlane->setTickPosition(QSlider::TicksBelow);
    auto *clipRow = new QHBoxLayout;
    clipRow->addWidget(new QLabel(tr("Clip Plane")));
    clipRow->addWidget(m_pClipPlane, 1);

    m_pResetMesh = new QPushButton(tr("Reset Mesh"));
    m_pScaleWing = new QPushButton(tr("Scale Wing"));
    m_pInertia = new QPushButton(tr("Inertia..."));
    auto *commandRow = new QHBoxLayout;
    commandRow->addWidget(m_pResetMesh);
    commandRow->addWidget(m_pScaleWing);
    commandRow->addWidget(m_pInertia);

    m_pOK = new QPushButton(tr("Save and Close"));
    m_pOK->setAutoDefault(true);
    m_pCancel = new QPushButton(tr("Cancel"));
    for (QPushButton *b : {m_pReset, m_pPickCenter, m_pResetMesh, m_pScaleWing, m_pInertia}) b->setAutoDefault(false);
    auto *closeRow = new QHBoxLayout;
    closeRow->addWidget(m_pOK);
    closeRow->addWidget(m_pCancel);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(tr("Description:")));
    right->addWidget(m_pWingDescription);
    right->addStretch(1);
    right->addLayout(summary);
    right->addSpacing(20);
    right->addStretch(1);
    right->addLayout(checks);
    right->addLayout(viewRow);
    right->addLayout(resetRow);
    right->addLayout(clipRow);
    right->addStretch(1);
    right->addLayout(commandRow);
    right->addStretch(1);
    right->addSpacing(20);
    right->addLayout(closeRow);

    auto *main = new QHBoxLayout;
    main->addLayout(left, 4);
    main->addLayout(right, 1);
    setLayout(main);

    // The check boxes, radio buttons and push buttons use clicked, which setChecked does not emit.
    // InitDialog can therefore set their states without running the slots or marking the wing as
    // changed. The slider's valueChanged and the description's textChanged also react to values
    // set by code.
    connect(m_pAxes, &QCheckBox::clicked, this, &GL3dWingDlg::OnAxes);
    connect(m_pPanels, &QCheckBox::clicked, this, &GL3dWingDlg::OnPanels);
    connect(m_pSurfaces, &QCheckBox::clicked, this, &GL3dWingDlg::OnSurfaces);
    connect(m_pOutline, &QCheckBox::clicked, this, &GL3dWingDlg::OnOutline);
    connect(m_pFoilNames, &QCheckBox::clicked, this, &GL3dWingDlg::OnFoilNames);
    connect(m_pShowMasses, &QCheckBox::clicked, this, &GL3dWingDlg::OnShowMasses);
    connect(m_pXView, &QAction::triggered, this, &GL3dWingDlg::On3DFront);
    connect(m_pYView, &QAction::triggered, this, &GL3dWingDlg::On3DLeft);
    connect(m_pZView, &QAction::triggered, this, &GL3dWingDlg::On3DTop);
    connect(m_pIsoView, &QAction::triggered, this, &GL3dWingDlg::On3DIso);
    connect(m_pReset, &QPushButton::clicked, this, &GL3dWingDlg::On3DReset);
    connect(m_pPickCenter, &QPushButton::clicked, this, &GL3dWingDlg::On3DPickCenter);
    connect(m_pClipPlane, &QSlider::valueChanged, this, &GL3dWingDlg::OnClipPlane);
    connect(m_pWingDescription, &QPlainTextEdit::textChanged, this, &GL3dWingDlg::OnDescriptionChanged);
    connect(m_pWingColor, &QPushButton::clicked, this, &GL3dWingDlg::OnWingColor);
    connect(m_pRightSide, &QRadioButton::clicked, this, &GL3dWingDlg::OnSide);
    connect(m_pLeftSide, &QRadioButton::clicked, this, &GL3dWingDlg::OnSide);
    connect(m_pSymetric, &QCheckBox::clicked, this, &GL3dWingDlg::OnSymetric);
    connect(m_pInsertBefore, &QPushButton::clicked, this, &GL3dWingDlg::OnInsertBefore);
    connect(m_pInsertAfter, &QPushButton::clicked, this, &GL3dWingDlg::OnInsertAfter);
    connect(m_pDeleteSection, &QPushButton::clicked, this, &GL3dWingDlg::OnDeleteSection);
    connect(m_pResetMesh, &QPushButton::clicked, this, &GL3dWingDlg::OnResetMesh);
    connect(m_pScaleWing, &QPushButton::clicked, this, &GL3dWingDlg::OnScaleWing);
    connect(m_pInertia, &QPushButton::clicked, this, &GL3dWingDlg::OnInertia);
    connect(m_pOK, &QPushButton::clicked, this, &GL3dWingDlg::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &GL3dWingDlg::reject);
}

// Attaches the dialog to a wing and rebuilds the table for it. The wing is neither copied nor
// owned, so it must stay alive until ReleaseWing or the next load. A null wing returns false once
// the unit labels are set, and the other methods then find m_pWing null. It can be called
// repeatedly on the same dialog.
bool GL3dWingDlg::InitDialog(Wing *wing)
{
    m_iSection = 0;
    m_bSurfaces = s_bModuleSurfaces;
    m_bOutline = s_bModuleOutline;
    m_bVLMPanels = s_bModulePanels;

    QString length, area;
    GetLengthUnitLabel(length, s_LengthUnit);
    GetAreaUnitLabel(area, s_AreaUnit);
    for (QLabel *l : m_LengthLabels) l->setText(length);
    for (QLabel *l : m_AreaLabels) l->setText(area);

    m_pWing = wing;
    if (!wing) return false;

    // The surfaces and derived figures must exist before SetWingData reads them at the end of this
    // method.
    ComputeGeometry();
    m_pWingName->setText(wing->name);
    m_pWingDescription->setPlainText(wing->description);
    m_pWingName->setEnabled(m_bEnableName);

    m_pSymetric->setChecked(wing->symmetric);
    if (wing->symmetric) {
        m_pRightSide->setChecked(true);
        m_pLeftSide->setEnabled(false);
    } else {
        m_pLeftSide->setEnabled(true);
    }
    if (m_bRightSide) m_pRightSide->setChecked(true);
    else m_pLeftSide->setChecked(true);

    m_pAxes->setChecked(m_bAxes);
    m_pPanels->setChecked(m_bVLMPanels);
    m_pSurfaces->setChecked(m_bSurfaces);
    m_pOutline->setChecked(m_bOutline);
    m_pFoilNames->setChecked(m_bFoilNames);
    m_pShowMasses->setChecked(m_bShowMasses);
    m_pWingColor->SetColor(wing->color);

    // The model, selection model and delegate of an earlier load go with their replacements.
    QStandardItemModel *oldModel = m_pWingModel;
    QItemSelectionModel *oldSelection = m_pSelectionModel;
    WingDelegate *oldDelegate = m_pWingDelegate;

    m_pWingModel = new QStandardItemModel(0, ColumnCount, this);
    const QStringList headers = {tr("y (") + length + ")", tr("chord (") + length + ")",
                                 tr("offset (") + length + ")", tr("dihedral"),
                                 tr("twist") + QString::fromUtf8("(°)"), tr("foil"), tr("X-panels"),
                                 tr("X-dist"), tr("Y-panels"), tr("Y-dist")};
    for (int c = 0; c < ColumnCount; ++c) m_pWingModel->setHeaderData(c, Qt::Horizontal, headers[c], Qt::EditRole);
    // setModel installs a selection model of its own, so ours has to be set afterwards. It must
    // also belong to the same model, or Qt refuses it.
    m_pWingTable->setModel(m_pWingModel);
    m_pSelectionModel = new QItemSelectionModel(m_pWingModel, this);
    m_pWingTable->setSelectionModel(m_pSelectionModel);
    // The connection belongs to this selection model and disappears with it, which is why each
    // load connects again.
    connect(m_pSelectionModel, &QItemSelectionModel::currentChanged, this, &GL3dWingDlg::OnItemClicked);

    m_pWingDelegate = new WingDelegate(this);
    m_pWingTable->setItemDelegate(m_pWingDelegate);
    // Whatever editor the delegate closes, the wing is read again from the complete table, so one
    // handler serves every column.
    connect(m_pWingDelegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *editor) { OnCellChanged(editor); });
    m_pWingDelegate->SetPrecision(m_Precision);
    // The delegate receives the address of the wing's own list, not a copy. It therefore sees
    // inserted and deleted sections at once, but the pointer must be cleared before the wing goes
    // away, as ReleaseWing does.
    m_pWingDelegate->sectionList = &wing->sections;
    m_pWingDelegate->foilList = foils;

    // Deleted only now that the table uses the replacements. The selection model goes before the
    // model it refers to. On the first load all three pointers are expected to be null, and
    // deleting null does nothing.
    delete oldDelegate;
    delete oldSelection;
    delete oldModel;

    FillSectionTable();
    SetWingData();
    m_pWingTable->selectRow(m_iSection);
    // With no sections there is no row to select and no signal arrives, so this direct call is
    // what disables the section buttons.
    SetCurrentSection(m_iSection);
    return true;
}

// Detaches the dialog from the wing without deleting it. The pointer is cleared before the rows
// are removed, because removing the current row can call OnItemClicked, which then finds no wing
// and just disables the buttons.
void GL3dWingDlg::ReleaseWing()
{
    m_pWing = nullptr;
    m_iSection = -1;
    if (m_pWingDelegate) m_pWingDelegate->sectionList = nullptr;
    if (m_pWingModel) m_pWingModel->setRowCount(0);
}

void GL3dWingDlg::FillSectionTable()
{
    if (!m_pWing || !m_pWingModel) return;
    // Adjusts the row count to the sections, adding or dropping rows at the end. The loop then
    // overwrites each row, so it does not matter where a section was inserted or deleted.
    m_pWingModel->setRowCount(m_pWing->SectionCount());
    for (int i = 0; i < m_pWing->SectionCount(); ++i) FillSectionRow(i);
}

// Writes one section into its row. Position, chord and offset are multiplied by the length factor,
// so a chord of 0.25 with a factor of 1000 is shown as 250; angles and panel counts go in
// unchanged. The foil column holds the name for one side only, chosen by m_bRightSide. A row
// outside the section list is ignored.
void GL3dWingDlg::FillSectionRow(int row)
{
    if (!m_pWing || !m_pWingModel || row < 0 || row >= m_pWing->SectionCount()) return;
    const WingSection &s = *m_pWing->sections[row];
    const double f = lengthFactor();
    auto set = [&](int col, const QVariant &v) { m_pWingModel->setData(m_pWingModel->index(row, col), v, Qt::EditRole); };
    set(ColY, s.yPosition * f);
    set(ColChord, s.chord * f);
    set(ColOffset, s.offset * f);
    set(ColDihedral, s.dihedral);
    set(ColTwist, s.twist);
    set(ColFoil, m_bRightSide ? s.rightFoilName : s.leftFoilName);
    set(ColNX, s.nxPanels);
    // Only the two chordwise spacings are offered.
    set(ColXDist, s.xPanelDist == UniformSpacing || s.xPanelDist == CosineSpacing ? DistributionName(s.xPanelDist)
                                                                                   : QString());
    set(ColNY, s.nyPanels);
    set(ColYDist, DistributionName(s.yPanelDist));
}

// Carries name, description and every table row into the wing, then recomputes the geometry from
// them. The table is the source here, so after a direct change to the sections FillSectionTable
// has to run first, or the old cell values would be written back.
void GL3dWingDlg::ReadParams()
{
    if (!m_pWing) return;
    m_pWing->name = m_pWingName->text();
    const QString description = m_pWingDescription->toPlainText();
    // The text "Wing Description" counts as a placeholder and is stored as an empty description.
    m_pWing->description = description == QLatin1String("Wing Description") ? QString() : description;
    for (int i = 0; i < m_pWingModel->rowCount(); ++i) ReadSectionTable(i);
    ComputeGeometry();
}

// Collects the cell texts of one row and leaves the parsing to ReadSectionRow. The factor and the
// side must be those the row was filled with: the first to undo the unit scaling, the second
// because the single foil column stands for either the right or the left foil.
void GL3dWingDlg::ReadSectionTable(int row)
{
    if (!m_pWing || !m_pWingModel || row < 0 || row >= m_pWingModel->rowCount()) return;
    QString texts[ColumnCount];
    for (int c = 0; c < ColumnCount; ++c)
        texts[c] = m_pWingModel->data(m_pWingModel->index(row, c), Qt::DisplayRole).toString();
    ReadSectionRow(*m_pWing, row, texts, lengthFactor(), m_bRightSide);
}

// Recomputes everything derived from the sections, in dependent steps: the wing's figures, then
// its surfaces from the available foils, then the side points of each surface. surfaceCount is
// read only after CreateSurfaces has run. It draws nothing; callers raise bResetglWing and call
// UpdateView.
void GL3dWingDlg::ComputeGeometry()
{
    if (!m_pWing) return;
    m_pWing->ComputeGeometry();
    m_pWing->CreateSurfaces(Vector3d(0, 0, 0), 0.0, 0.0, FoilsIn(foils), minPanelSize);
    for (int i = 0; i < m_pWing->surfaceCount; ++i) m_pWing->surfaces[i].ComputeSidePoints(nullptr, 0.0, 0.0);
}

// Shows the figures stored in the wing, so ComputeGeometry has to run first or the summary would
// lag behind an edit. Lengths and areas each take their own factor, while ratios, angles and
// counts take none.
void GL3dWingDlg::SetWingData()
{
    if (!m_pWing) return;
    const Wing &w = *m_pWing;
    const double lf = lengthFactor(), af = areaFactor();
    m_pWingSpan->setText(fixed(w.planformSpan * lf, 5));
    m_pWingArea->setText(fixed(w.planformArea * af, 7));
    m_pProjectedSpan->setText(fixed(w.projectedSpan * lf, 5));
    m_pProjectedArea->setText(fixed(w.projectedArea * af, 7));
    m_pGeomChord->setText(fixed(w.geometricChord * lf, 5));
    m_pMAC->setText(fixed(w.MAC * lf, 5));
    m_pAspectRatio->setText(fixed(w.aspectRatio, 5));
    // A tip chord of zero leaves no meaningful taper ratio, so "Undefined" is shown. The count is
    // tested first because last() needs a list that is not empty.
    const bool tipChord = w.SectionCount() > 0 && w.sections.last()->chord > 0.0;
    m_pTaperRatio->setText(tipChord ? QString::number(w.taperRatio, 'f', 2) : tr("Undefined"));
    m_pSweep->setText(fixed(w.AverageSweep(), 5));
    m_pFlaps->setText(QString::number(w.FlapCount(FoilsIn(foils), minPanelSize)));
    m_pVLMPanels->setText(QString::number(VLMPanelTotal()));
    m_p3DPanels->setText(QString::number(ThreeDPanelCount(w, minPanelSize)));
}

int GL3dWingDlg::VLMPanelTotal() const { return m_pWing ? m_pWing->VLMPanelCount(minPanelSize) : 0; }

void GL3dWingDlg::Warn(const QString &message) { QMessageBox::warning(this, tr("Warning"), message); }

// Returns true when the wing may be saved. Each failed check explains itself in a message and
// returns false; too many flaps is only a question, and OK lets the save go on.
bool GL3dWingDlg::CheckWing()
{
    if (!m_pWing) return false;
    int section = -1;
    // The namespace must be written out, since inside the class the plain name means this method.
    switch (WingEdit::CheckWing(*m_pWing, FoilsIn(foils), &section, minPanelSize)) {
    case Check::NoName:
        Warn(tr("Please enter a name for the wing"));
        m_pWingName->setFocus();
        return false;
    case Check::BadSequence: Warn(tr("Warning : Panel sequence is inconsistent")); return false;
    case Check::NoChord:
        // Indices start at 0 but the user counts from 1, so index 2 is reported as section 3.
        Warn(tr("The chord of section %1 must be above zero").arg(section + 1));
        SetCurrentSection(section);
        return false;
    case Check::TooManySpanwise:
        Warn(tr("Too many spanwise panels.\nThe maximum number is") + QString(" %1").arg(MaxHalfSpanPanels));
        return false;
    case Check::TooManyPanels: Warn(tr("Too many panels\nReduce the mesh size")); return false;
    case Check::ManyFlaps:
        return QMessageBox::question(window(), tr("Question"), tr("Only 10 flaps x 2 will be handled"),
                                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    case Check::Ok: break;
    }
    return true;
}

void GL3dWingDlg::StoreWindowGeometry()
{
    s_bWindowMaximized = isMaximized();
    s_WindowPos = DialogPlacement::Position(this);
    s_WindowSize = size();
}

// Reads the table once more, so the check sees what is on screen. A failed check returns before
// accept, leaving the dialog open for correction.
void GL3dWingDlg::OnOK()
{
    if (!m_pWing) return;
    ReadParams();
    if (!CheckWing()) return;
    // The table edits one side at a time, so the left foils of a symmetric wing are brought into
    // line with the right ones before the inertia is computed.
    if (m_pWing->symmetric)
        for (WingSection *s : m_pWing->sections) s->leftFoilName = s->rightFoilName;
    m_pWing->ComputeGeometry();
    m_pWing->ComputeInertia(FoilsIn(foils), minPanelSize);
    StoreWindowGeometry();
    accept();
}

// Escape, the Cancel button and closing the window all end up here. Unsaved changes raise a
// question first. Yes goes through OnOK and may leave the dialog open if a check fails; Cancel
// keeps it open; No closes it with a rejected result. Nothing in the wing is restored here, as the
// edits were made directly in it.
void GL3dWingDlg::reject()
{
    if (m_bChanged) {
        const int answer = QMessageBox::question(this, tr("Question"), tr("Save the changes ?"),
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            OnOK();
            return;
        }
        if (answer != QMessageBox::No) return;
    }
    StoreWindowGeometry();
    QDialog::reject();
}

// If another window becomes active while Ctrl is held, the key release is delivered there and
// keyReleaseEvent never runs. Clearing the flags here keeps the arcball from staying on screen.
void GL3dWingDlg::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && (m_bArcball || m_bCrossPoint)) {
        m_bArcball = m_bCrossPoint = false;
        UpdateView();
    }
}

void GL3dWingDlg::showEvent(QShowEvent *event)
{
    // Position and size come before the maximized state, so that the window has a normal geometry
    // to return to.
    DialogPlacement::Restore(this, s_WindowPos);
    resize(s_WindowSize);
    if (s_bWindowMaximized) setWindowState(windowState() | Qt::WindowMaximized);
    // Changes are counted from the moment the dialog appears, so loading a wing does not lead to
    // the save question.
    m_bChanged = false;
    m_bArcball = m_bCrossPoint = false; // a dialog shown again starts without the last one's arcball
    bResetglWing = true;
    ResetView();
    if (layout()) layout()->activate(); // the table's width as the window will show it
    KeepColumnsFitted(m_pWingTable);
    QDialog::showEvent(event);
    UpdateView();
}

// Makes a section current and adapts the buttons. Any index is accepted: one outside the list,
// such as -1, disables the buttons and leaves their captions alone. Index 2 gives "Insert after
// section 3". It only requests a new highlight, so the caller has to call UpdateView.
void GL3dWingDlg::SetCurrentSection(int index)
{
    m_iSection = index;
    const bool valid = m_pWing && index >= 0 && index < m_pWing->SectionCount();
    m_pInsertAfter->setEnabled(valid);
    m_pInsertBefore->setEnabled(valid);
    m_pDeleteSection->setEnabled(valid);
    if (valid) {
        m_pInsertAfter->setText(tr("Insert after section") + QString(" %1").arg(index + 1));
        m_pInsertBefore->setText(tr("Insert before section") + QString(" %1").arg(index + 1));
        m_pDeleteSection->setText(tr("Delete section") + QString(" %1").arg(index + 1));
    }
    bResetglSectionHighlight = true;
}

// Connected to the change of the current index, so it also runs when the row is changed with the
// keyboard or by code. An invalid index has row -1, which SetCurrentSection takes as no section.
void GL3dWingDlg::OnItemClicked(const QModelIndex &index)
{
    SetCurrentSection(index.row());
    UpdateView();
}

// The editor argument is not needed, because ReadParams reads all rows. It also recomputes the
// geometry, which is why SetWingData can follow directly.
void GL3dWingDlg::OnCellChanged(QWidget *)
{
    if (!m_pWing) return;
    m_bChanged = true;
    bResetglWing = true;
    ReadParams();
    SetWingData();
    UpdateView();
}

void GL3dWingDlg::OnDescriptionChanged() { m_bDescriptionChanged = true; }

// Handles keys the focused widget did not take. QDialog's own handling is not called, so Enter
// saves only when "Save and Close" already has the focus; otherwise the first press just moves the
// focus there and a second one saves. Holding Ctrl shows the arcball until keyReleaseEvent.
void GL3dWingDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: reject(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // "Save and Close" always checks the wing first.
        if (m_pOK->hasFocus()) OnOK();
        else m_pOK->setFocus();
        break;
    case Qt::Key_Delete: OnDeleteSection(); break;
    case Qt::Key_Control:
        m_bArcball = true;
        UpdateView();
        break;
    default: event->ignore(); return;
    }
    event->accept();
}

void GL3dWingDlg::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Control) {
        m_bArcball = false;
        UpdateView();
        event->accept();
        return;
    }
    event->ignore();
}

// The event's own position is relative to the dialog, so the global one is mapped into the table
// to see whether the click fell on it. The menu commands work on m_iSection, the current section,
// not on the click position.
void GL3dWingDlg::contextMenuEvent(QContextMenuEvent *event)
{
    const QPoint p = m_pWingTable->mapFromGlobal(event->globalPos());
    if (m_pWingTable->rect().contains(p)) m_pSectionMenu->exec(event->globalPos());
}

// Section commands

// After a command that rewrote sections: table, geometry, summary and view.
void GL3dWingDlg::AfterSectionEdit(bool highlight)
{
    // An editor left open would write its old row into the new table when it closes.
    const QModelIndex current = m_pWingTable->currentIndex();
    // While a cell is being edited, indexWidget returns its editor; otherwise it returns null and
    // there is nothing to close.
    if (QWidget *editor = m_pWingTable->indexWidget(current)) {
        // closeEditor is a protected slot of the view, so it is called by name through the
        // meta-object. NoHint keeps the view from opening an editor in a neighbouring cell.
        QMetaObject::invokeMethod(m_pWingTable, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    // The table is refilled from the sections before anything can read it back, then the geometry
    // is computed and the summary shown from it. If the last row was current and has gone, Qt
    // moves the current row up and OnItemClicked updates m_iSection: deleting the last of four
    // sections takes it from 3 to 2.
    FillSectionTable();
    ComputeGeometry();
    SetWingData();
    m_bChanged = true;
    bResetglWing = true;
    if (highlight) bResetglSectionHighlight = true;
    UpdateView();
}

// InsertSectionAfter either changes the wing or reports why not. The table and view are refreshed
// only for Done, so a refused insertion does not mark the wing as changed.
void GL3dWingDlg::OnInsertAfter()
{
    if (!m_pWing) return;
    switch (InsertSectionAfter(*m_pWing, m_iSection)) {
    case Edit::TooManySections: Warn(tr("The maximum number of panels has been reached")); return;
    case Edit::Done: AfterSectionEdit(false); return;
    default: return;
    }
}

// Unlike insertion after a section, this one can also be refused at the first section, and on
// success it asks for the section highlight to be rebuilt.
void GL3dWingDlg::OnInsertBefore()
{
    if (!m_pWing) return;
    switch (InsertSectionBefore(*m_pWing, m_iSection)) {
    case Edit::TooManySections: Warn(tr("The maximum number of panels has been reached")); return;
    case Edit::BeforeFirst: Warn(tr("No insertion possible before the first section")); return;
    case Edit::Done: AfterSectionEdit(true); return;
    default: return;
    }
}

// Also reached with the Delete key. The first section is kept, with a message; other refusals pass
// silently.
void GL3dWingDlg::OnDeleteSection()
{
    if (!m_pWing) return;
    switch (DeleteSection(*m_pWing, m_iSection)) {
    case Edit::FirstSection: Warn(tr("The first section cannot be deleted")); return;
    case Edit::Done: AfterSectionEdit(false); return;
    default: return;
    }
}

void GL3dWingDlg::OnResetSection()
{
    if (m_pWing && ResetSection(*m_pWing, m_iSection) == Edit::Done) AfterSectionEdit(false);
}

// Returns true only if the mesh was reset and fits the limit. A total equal to MaxVLMPanels is
// still accepted. Above it the user is warned, but the new mesh stays in the wing.
bool GL3dWingDlg::ResetMesh()
{
    if (!m_pWing) return false;
    m_bChanged = true;
    if (WingEdit::ResetMesh(*m_pWing) != Edit::Done) return false;
    if (VLMPanelTotal() > MaxVLMPanels) {
        Warn(tr("Too many panels\nReduce the mesh size"));
        return false;
    }
    return true;
}

void GL3dWingDlg::OnResetMesh()
{
    if (!m_pWing) return;
    ResetMesh();
    // Refreshes whatever ResetMesh returned, because a mesh over the limit has been written to the
    // sections all the same.
    AfterSectionEdit(false);
}

// Switching symmetry on copies the right foil names over the left ones, and switching it off later
// does not bring the old left names back. m_bRightSide is set before the table is refilled, as
// FillSectionRow uses it to choose the foil name.
void GL3dWingDlg::OnSymetric()
{
    if (!m_pWing) return;
    if (m_pSymetric->isChecked()) {
        m_pWing->symmetric = true;
        m_bRightSide = true;
        m_pLeftSide->setEnabled(false);
        m_pRightSide->setChecked(true);
        for (WingSection *s : m_pWing->sections) s->leftFoilName = s->rightFoilName;
    } else {
        m_pWing->symmetric = false;
        m_pLeftSide->setEnabled(true);
    }
    // The foil column shows the right side again.
    FillSectionTable();
    m_bChanged = true;
    ComputeGeometry();
    bResetglWing = true;
    bResetglSectionHighlight = true;
    UpdateView();
}

// The side and the foil column must change together. Without the refill the column would still
// hold the other side's foils, and the next ReadParams would store them under the newly chosen
// side.
void GL3dWingDlg::OnSide()
{
    m_bRightSide = m_pRightSide->isChecked();
    FillSectionTable();
    m_bChanged = true;
    bResetglSectionHighlight = true;
    UpdateView();
}

void GL3dWingDlg::OnWingColor()
{
    if (!m_pWing) return;
    const QColor color = QColorDialog::getColor(m_pWing->color, this, tr("Select the wing color"),
                                                QColorDialog::ShowAlphaChannel);
    // Cancelling the colour dialog returns an invalid colour, and the wing then keeps its own.
    if (color.isValid()) m_pWing->color = color;
    m_pWingColor->SetColor(m_pWing->color);
    bResetglWing = true;
    UpdateView();
}

void GL3dWingDlg::OnScaleWing()
{
    // The first and last sections supply the starting chord and twist, so an empty wing has
    // nothing to offer the scale dialog.
    if (!m_pWing || m_pWing->SectionCount() == 0) return;
    WingScaleDlg dlg(this);
    // The scale dialog takes its unit from statics, so they are set before Prepare. The values
    // passed to it are in the wing's own units.
    WingScaleDlg::s_LengthFactor = lengthFactor();
    WingScaleDlg::s_LengthUnit = s_LengthUnit;
    dlg.Prepare(m_pWing->planformSpan, m_pWing->sections.first()->chord, m_pWing->AverageSweep(),
                m_pWing->sections.last()->twist);
    if (dlg.exec() != QDialog::Accepted) return;
    // Each ticked quantity is scaled separately on the wing itself, in this order. The table is
    // refilled afterwards so that it does not keep the old values.
    if (dlg.bSpan) m_pWing->ScaleSpan(dlg.NewSpan);
    if (dlg.bChord) m_pWing->ScaleChord(dlg.NewChord);
    if (dlg.bSweep) m_pWing->ScaleSweep(dlg.NewSweep);
    if (dlg.bTwist) m_pWing->ScaleTwist(dlg.NewTwist);
    FillSectionTable();
    m_bChanged = true;
    bResetglWing = true;
    bResetglSectionHighlight = true;
    ComputeGeometry();
    SetWingData();
    UpdateView();
}

void GL3dWingDlg::OnInertia()
{
    if (!m_pWing) return;
    // The inertia dialog writes only on OK; the copies keep a cancelled run from changing anything.
    const QList<double> masses = m_pWing->pointMasses;
    const QList<Vector3d> positions = m_pWing->pointMassPositions;
    const QList<QString> tags = m_pWing->pointMassTags;
    const double volumeMass = m_pWing->volumeMass;

    InertiaDlg dlg(this);
    dlg.m_pWing = m_pWing;
    // The inertia dialog needs the foils and the minimum panel size to build surfaces, so they are
    // handed over before its InitDialog.
    dlg.SetSurfaceBuild(FoilsIn(foils), minPanelSize);
    dlg.InitDialog();
    if (dlg.exec() == QDialog::Accepted) {
        if (dlg.m_bChanged) m_bChanged = true;
    } else {
        // Only the point masses, their positions and tags, and the volume mass are put back. If
        // the inertia dialog comes to edit another field, that field needs a copy above as well.
        m_pWing->pointMasses = masses;
        m_pWing->pointMassPositions = positions;
        m_pWing->pointMassTags = tags;
        m_pWing->volumeMass = volumeMass;
    }
    UpdateView();
}

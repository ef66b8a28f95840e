/*
 * Runs the body editor window: a 3-D view above tables and controls that change the caller's Body
 * directly. A shape edit reports itself to the project, takes an undo picture, changes the body,
 * rebuilds what derives from it, sets the redraw flags and repaints; the picture has to come
 * before the change, or Undo would bring back the changed state. m_pFrame points into m_pBody and
 * must be fetched again whenever the frames may have been replaced. InitDialog loads a body before
 * the window is used, and the editing slots return at once while m_pBody is null.
 */
#include "editors/GL3dBodyDlg.h"
#include "widgets/DialogPlacement.h"
#include "widgets/ExportDialog.h"

#include "core/FileWriter.h"
#include "core/Units.h"
#include "editors/InertiaDlg.h"
#include "project/ProjectEdit.h"
#include "widgets/FloatEdit.h"
#include "widgets/LineButton.h"
#include "widgets/LinePickerDlg.h"
#include "widgets/ModuleHost.h"
#include "widgets/UnitsDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

QString GL3dBodyDlg::s_LastDirectory;
int GL3dBodyDlg::s_NXPoints = 47;
int GL3dBodyDlg::s_NHoopPoints = 37;
// Static, so the next dialog opens where the last one closed. LoadSettings and SaveSettings carry
// the position and size between sessions; the maximized flag is not among their keys.
QPoint GL3dBodyDlg::s_WindowPos(20, 20);
QSize GL3dBodyDlg::s_WindowSize(900, 700);
bool GL3dBodyDlg::s_bWindowMaximized = false;
bool GL3dBodyDlg::s_bSurfaces = true;
bool GL3dBodyDlg::s_bOutline = true;
bool GL3dBodyDlg::s_bAxes = true;
bool GL3dBodyDlg::s_bPanels = false;

// Empty by default. When one is set, it answers in place of the matching file dialog, so import
// and export can run without a user.
GL3dBodyDlg::FileAsker GL3dBodyDlg::s_AskOpenFile;
GL3dBodyDlg::FileAsker GL3dBodyDlg::s_AskSaveFile;

// Returns the function that asks for a file to open. The fallback captures host by pointer and
// looks up its window only when called, so host must still exist at that moment; a null host gives
// a dialog without a parent.
GL3dBodyDlg::FileAsker GL3dBodyDlg::OpenAsker(ModuleHost *host)
{
    if (s_AskOpenFile) return s_AskOpenFile;
    return [host](const QString &caption, const QString &dir, const QString &filter) {
        return QFileDialog::getOpenFileName(host ? host->Window() : nullptr, caption, dir, filter);
    };
}

GL3dBodyDlg::FileAsker GL3dBodyDlg::SaveAsker(ModuleHost *host)
{
    if (s_AskSaveFile) return s_AskSaveFile;
    return [host](const QString &caption, const QString &dir, const QString &filter) {
        return ExportDialog::Ask(host ? host->Window() : nullptr, caption, dir, filter);
    };
}

namespace {

// File units per metre of the units dialog's length indices.
double LengthFileFactor(int unit)
{
    // Each factor is one metre expressed in the file's unit: an inch is 0.0254 m, so 1 / 0.0254 =
    // 39.37..., and a foot is 0.3048 m, so 1 / 0.3048 = 3.2808.... An index outside 0 to 5 reads
    // as metres.
    switch (unit) {
    case 0: return 1000.0;
    case 1: return 100.0;
    case 2: return 10.0;
    case 3: return 1.0;
    case 4: return 39.37007874015748;
    case 5: return 3.2808398950131235;
    default: return 1.0;
    }
}

// Remembers the folder for the next file dialog, without its trailing slash: "/data/bodies/a.txt"
// gives "/data/bodies". A name with no slash, or with its only slash at the start, leaves the
// remembered folder unchanged.
void FolderOf(const QString &fileName)
{
    const int slash = int(fileName.lastIndexOf(QLatin1Char('/')));
    if (slash > 0) GL3dBodyDlg::s_LastDirectory = fileName.left(slash);
}

} // namespace

// The order matters here: the actions must exist before BuildLayout puts them into buttons and the
// menu, and the widgets, models and delegates must exist before SetTableHeaders and the
// connections use them.
GL3dBodyDlg::GL3dBodyDlg(QWidget *parent, ModuleHost *host) : QDialog(parent), host(host)
{
    setWindowTitle(tr("Body Edition"));
    setWindowFlags(Qt::Window);
    m_pGridDlg = new BodyGridDlg(this);

    m_pXViewAct = new QAction(QIcon(QStringLiteral(":/images/OnXView.png")), tr("X View"), this);
    m_pYViewAct = new QAction(QIcon(QStringLiteral(":/images/OnYView.png")), tr("Y View"), this);
    m_pZViewAct = new QAction(QIcon(QStringLiteral(":/images/OnZView.png")), tr("Z View"), this);
    m_pIsoViewAct = new QAction(QIcon(QStringLiteral(":/images/OnIsoView.png")), tr("Iso View"), this);
    for (QAction *a : {m_pXViewAct, m_pYViewAct, m_pZViewAct, m_pIsoViewAct}) a->setCheckable(true);
    m_pUndoAct = new QAction(QIcon(QStringLiteral(":/images/OnUndo.png")), tr("Undo"), this);
    m_pUndoAct->setStatusTip(tr("Cancels the last modifiction made to the body"));
    m_pRedoAct = new QAction(QIcon(QStringLiteral(":/images/OnRedo.png")), tr("Redo"), this);
    m_pRedoAct->setStatusTip(tr("Restores the last cancelled modification made to the body"));
    // The text after the tab only appears in the menu's shortcut column; it registers no key. F12
    // and R take effect through keyPressEvent, so a change there needs the same change in these
    // labels.
    m_pInsertAct = new QAction(tr("Insert Point") + QStringLiteral("\tShift+Click"), this);
    m_pRemoveAct = new QAction(tr("Remove Point") + QStringLiteral("\tCtrl+Click"), this);
    m_pTranslateAct = new QAction(tr("Translate"), this);
    m_pScaleAct = new QAction(tr("Scale"), this);
    m_pShowCurFrameOnlyAct = new QAction(tr("Show Current Frame Only"), this);
    m_pShowCurFrameOnlyAct->setCheckable(true);
    m_pResetScalesAct = new QAction(tr("Reset Scales") + QStringLiteral("\t(R)"), this);
    m_pGridAct = new QAction(tr("Grid Setup"), this);
    m_pImportAct = new QAction(tr("Import Body Definition from File"), this);
    m_pExportDefAct = new QAction(tr("Export Body Definition to File"), this);
    m_pExportGeomAct = new QAction(tr("Export Body Geometry to File"), this);
    m_pInertiaAct = new QAction(tr("Define Inertia") + QStringLiteral("\tF12"), this);

    BuildLayout();
    SetTableHeaders();

    connect(m_pOK, &QPushButton::clicked, this, &GL3dBodyDlg::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &GL3dBodyDlg::reject);
    connect(m_pUndo, &QPushButton::clicked, this, &GL3dBodyDlg::OnUndo);
    connect(m_pRedo, &QPushButton::clicked, this, &GL3dBodyDlg::OnRedo);
    connect(m_pUndoAct, &QAction::triggered, this, &GL3dBodyDlg::OnUndo);
    connect(m_pRedoAct, &QAction::triggered, this, &GL3dBodyDlg::OnRedo);
    connect(m_pBodyName, &QLineEdit::editingFinished, this, &GL3dBodyDlg::OnBodyName);
    connect(m_pBodyStyle, &QPushButton::clicked, this, &GL3dBodyDlg::OnBodyStyle);
    connect(m_pFlatPanels, &QRadioButton::clicked, this, &GL3dBodyDlg::OnLineType);
    connect(m_pBSplines, &QRadioButton::clicked, this, &GL3dBodyDlg::OnLineType);
    connect(m_pXDegree, qOverload<int>(&QComboBox::activated), this, &GL3dBodyDlg::OnSelChangeXDegree);
    connect(m_pHoopDegree, qOverload<int>(&QComboBox::activated), this, &GL3dBodyDlg::OnSelChangeHoopDegree);
    // sliderMoved fires only while the user drags, and activated and clicked only on user action.
    // SetControls can therefore write values into these controls without starting an edit and
    // recording an undo picture.
    connect(m_pBunch, &QSlider::sliderMoved, this, &GL3dBodyDlg::OnNURBSPanels);
    connect(m_pNXPanels, &QLineEdit::editingFinished, this, &GL3dBodyDlg::OnNURBSPanels);
    connect(m_pNHoopPanels, &QLineEdit::editingFinished, this, &GL3dBodyDlg::OnNURBSPanels);
    connect(m_pEdgeWeight, &QSlider::sliderReleased, this, &GL3dBodyDlg::OnEdgeWeight);
    // These connections belong to the selection models that exist now. Calling setModel on a table
    // again would give it a new selection model, and the clicks would no longer arrive here.
    connect(m_pFrameTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &GL3dBodyDlg::OnFrameItemClicked);
    connect(m_pPointTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &GL3dBodyDlg::OnPointItemClicked);
    // The delegate commits the typed text to the model before it closes the editor, so the slot
    // finds the new value in the model while the body still holds the old one.
    connect(m_pFrameDelegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *w) { OnFrameCellChanged(w); });
    connect(m_pPointDelegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *w) { OnPointCellChanged(w); });
    connect(m_pInsertAct, &QAction::triggered, this, &GL3dBodyDlg::OnInsert);
    connect(m_pRemoveAct, &QAction::triggered, this, &GL3dBodyDlg::OnRemove);
    connect(m_pScaleAct, &QAction::triggered, this, &GL3dBodyDlg::OnScaleBody);
    connect(m_pTranslateAct, &QAction::triggered, this, &GL3dBodyDlg::OnTranslateBody);
    connect(m_pGridAct, &QAction::triggered, this, &GL3dBodyDlg::OnGrid);
    connect(m_pInertiaAct, &QAction::triggered, this, &GL3dBodyDlg::OnBodyInertia);
    connect(m_pImportAct, &QAction::triggered, this, &GL3dBodyDlg::OnImportBodyDef);
    connect(m_pExportDefAct, &QAction::triggered, this, &GL3dBodyDlg::OnExportBodyDef);
    connect(m_pExportGeomAct, &QAction::triggered, this, &GL3dBodyDlg::OnExportBodyGeom);
    connect(m_pAxes, &QCheckBox::clicked, this, &GL3dBodyDlg::OnAxes);
    connect(m_pLight, &QCheckBox::clicked, this, &GL3dBodyDlg::OnLight);
    connect(m_pSurfaces, &QCheckBox::clicked, this, &GL3dBodyDlg::OnSurfaces);
    connect(m_pOutline, &QCheckBox::clicked, this, &GL3dBodyDlg::OnOutline);
    connect(m_pPanels, &QCheckBox::clicked, this, &GL3dBodyDlg::OnPanels);
    connect(m_pMasses, &QCheckBox::clicked, this, &GL3dBodyDlg::OnShowMasses);
    connect(m_pIsoViewAct, &QAction::triggered, this, &GL3dBodyDlg::On3DIso);
    connect(m_pXViewAct, &QAction::triggered, this, &GL3dBodyDlg::On3DFront);
    connect(m_pYViewAct, &QAction::triggered, this, &GL3dBodyDlg::On3DLeft);
    connect(m_pZViewAct, &QAction::triggered, this, &GL3dBodyDlg::On3DTop);
    connect(m_pResetScales, &QPushButton::clicked, this, &GL3dBodyDlg::On3DReset);
    connect(m_pPickCenter, &QPushButton::clicked, this, &GL3dBodyDlg::On3DPickCenter);
    connect(m_pClipPlane, &QSlider::sliderMoved, this, &GL3dBodyDlg::OnClipPlane);
    connect(m_pClipPlane, &QSlider::valueChanged, this, &GL3dBodyDlg::OnClipPlane);
    connect(m_pResetScalesAct, &QAction::triggered, this, &GL3dBodyDlg::OnResetScales);
    connect(m_pShowCurFrameOnlyAct, &QAction::triggered, this, &GL3dBodyDlg::OnShowCurFrameOnly);
    setMouseTracking(true);
}

// The grid dialog is also a child of this window. Deleting it here detaches it from its parent
// first, so the base destructor does not delete it a second time.
GL3dBodyDlg::~GL3dBodyDlg() { delete m_pGridDlg; }

void GL3dBodyDlg::BuildLayout()
{
    m_3dWidget.setOwner(this, ThreeDOwner::BodyEditor);
    m_3dWidget.pParent = this;
    // The arcball keeps the addresses of the view and of this dialog's m_Trans, so it works on the
    // dialog's own translation rather than on a copy. These objects must not move or be replaced
    // while the arcball is in use.
    m_ArcBall.pView = &m_3dWidget;
    m_ArcBall.pTransX = &m_Trans.x;
    m_ArcBall.pTransY = &m_Trans.y;

    // Body column
    auto *bodyBox = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    m_pBodyName = new QLineEdit(tr("BodyName"));
    m_pBodyStyle = new LineButton;
    nameRow->addWidget(m_pBodyName);
    nameRow->addWidget(m_pBodyStyle);
    bodyBox->addLayout(nameRow);
    bodyBox->addWidget(new QLabel(tr("Description:")));
    m_pDescription = new QTextEdit;
    m_pDescription->setToolTip(tr("Enter here a short description for the body"));
    bodyBox->addWidget(m_pDescription);
    bodyBox->addStretch(1);
    auto *typeRow = new QHBoxLayout;
    m_pFlatPanels = new QRadioButton(tr("Flat Panels"));
    m_pBSplines = new QRadioButton(tr("BSplines"));
    typeRow->addWidget(m_pFlatPanels);
    typeRow->addWidget(m_pBSplines);
    bodyBox->addLayout(typeRow);
    auto *meshGrid = new QGridLayout;
    meshGrid->addWidget(new QLabel(tr("x")), 1, 2, Qt::AlignCenter);
    meshGrid->addWidget(new QLabel(tr("Hoop")), 1, 3, Qt::AlignCenter);
    meshGrid->addWidget(new QLabel(tr("Degree")), 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    m_pXDegree = new QComboBox;
    m_pHoopDegree = new QComboBox;
    // Entry i holds degree i + 1. SetSplineDegree adds that 1 and SetControls takes it off again,
    // so a change to this list has to be matched in both, along with the clamp to index 4.
    for (int i = 1; i <= 5; ++i) {
        m_pXDegree->addItem(QString::number(i));
        m_pHoopDegree->addItem(QString::number(i));
    }
    meshGrid->addWidget(m_pXDegree, 2, 2);
    meshGrid->addWidget(m_pHoopDegree, 2, 3);
    meshGrid->addWidget(new QLabel(tr("Panels")), 3, 1, Qt::AlignRight | Qt::AlignVCenter);
    m_pNXPanels = new FloatEdit(19.0, 0);
    m_pNHoopPanels = new FloatEdit(11.0, 0);
    meshGrid->addWidget(m_pNXPanels, 3, 2);
    meshGrid->addWidget(m_pNHoopPanels, 3, 3);
    meshGrid->addWidget(new QLabel(tr("Panel bunch")), 5, 1, Qt::AlignRight | Qt::AlignVCenter);
    m_pBunch = new QSlider(Qt::Horizontal);
    // Whole percent: a position of 40 stands for a bunch factor of 0.4.
    m_pBunch->setRange(0, 100);
    m_pBunch->setTickInterval(10);
    m_pBunch->setTickPosition(QSlider::TicksBelow);
    meshGrid->addWidget(m_pBunch, 5, 2, 1, 2);
    bodyBox->addLayout(meshGrid);
    // Its slot works, but nothing in the panel shows it.
    m_pEdgeWeight = new QSlider(Qt::Horizontal, this);
    m_pEdgeWeight->setRange(0, 100);
    m_pEdgeWeight->setValue(1);
    m_pEdgeWeight->setTickInterval(10);
    m_pEdgeWeight->setTickPosition(QSlider::TicksBelow);
    m_pEdgeWeight->hide();

    // Tables
    auto makeTable = [this](int columns, const QString &title, QStandardItemModel *&model,
                            BodyTableDelegate *&delegate, const int *precision) {
        auto *table = new QTableView;
        table->setWindowTitle(title);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setEditTriggers(QAbstractItemView::AllEditTriggers);
        table->horizontalHeader()->setStretchLastSection(true);
        // Neither setModel nor setItemDelegate takes ownership, so model and delegate get the
        // dialog as parent. The 10 rows are only a start; the Fill methods set the real count.
        model = new QStandardItemModel(10, columns, this);
        table->setModel(model);
        delegate = new BodyTableDelegate(this);
        // The delegate stores this pointer and not the numbers, so the precision array has to live
        // as long as the delegate does.
        delegate->SetPrecision(precision, columns);
        table->setItemDelegate(delegate);
        return table;
    };
    m_pFrameTable = makeTable(2, tr("Frames"), m_pFrameModel, m_pFrameDelegate, m_FramePrecision);
    m_pPointTable = makeTable(3, tr("Points"), m_pPointModel, m_pPointDelegate, m_PointPrecision);
    auto *frameBox = new QVBoxLayout;
    frameBox->addWidget(new QLabel(tr("Frame Positions")), 0, Qt::AlignHCenter);
    frameBox->addWidget(m_pFrameTable);
    auto *pointBox = new QVBoxLayout;
    pointBox->addWidget(new QLabel(tr("Current Frame Definition")), 0, Qt::AlignHCenter);
    pointBox->addWidget(m_pPointTable);

    // Views and commands
    auto *commandBox = new QVBoxLayout;
    auto *viewRow = new QHBoxLayout;
    auto viewButton = [&](QAction *a) {
        auto *b = new QToolButton;
        // The button mirrors its action's icon, text and checked state, so checking an action is
        // enough to update the toolbar; the buttons need no handling of their own.
        b->setDefaultAction(a);
        if (b->iconSize().height() <= 48) b->setIconSize(QSize(32, 32));
        viewRow->addWidget(b);
        return b;
    };
    m_pXView = viewButton(m_pXViewAct);
    m_pYView = viewButton(m_pYViewAct);
    m_pZView = viewButton(m_pZViewAct);
    m_pIsoView = viewButton(m_pIsoViewAct);
    commandBox->addLayout(viewRow);
    auto *clipRow = new QHBoxLayout;
    clipRow->addWidget(new QLabel(tr("Clip Plane")));
    m_pClipPlane = new QSlider(Qt::Horizontal);
    // Hundredths of the clip position: -300 to 300 covers -3.0 to 3.0.
    m_pClipPlane->setRange(-300, 300);
    m_pClipPlane->setTickInterval(30);
    m_pClipPlane->setTickPosition(QSlider::TicksBelow);
    clipRow->addWidget(m_pClipPlane);
    commandBox->addLayout(clipRow);
    auto *checks = new QGridLayout;
    m_pAxes = new QCheckBox(tr("Axes"));
    m_pPanels = new QCheckBox(tr("Panels"));
    m_pLight = new QCheckBox(tr("Light"));
    m_pSurfaces = new QCheckBox(tr("Surfaces"));
    m_pOutline = new QCheckBox(tr("Outline"));
    m_pMasses = new QCheckBox(tr("Masses"));
    checks->addWidget(m_pAxes, 1, 1);
    checks->addWidget(m_pPanels, 1, 2);
    checks->addWidget(m_pLight, 1, 3);
    checks->addWidget(m_pSurfaces, 2, 1);
    checks->addWidget(m_pOutline, 2, 2);
    checks->addWidget(m_pMasses, 2, 3);
    commandBox->addLayout(checks);
    auto *resetRow = new QHBoxLayout;
    m_pResetScales = new QPushButton(tr("Reset Scales"));
    m_pPickCenter = new QPushButton(tr("Pick Center"));
    m_pPickCenter->setCheckable(true);
    resetRow->addWidget(m_pResetScales);
    resetRow->addWidget(m_pPickCenter);
    commandBox->addLayout(resetRow);
    commandBox->addStretch(1);
    auto *undoRow = new QHBoxLayout;
    m_pUndo = new QPushButton(QIcon(QStringLiteral(":/images/OnUndo.png")), tr("Undo"));
    m_pRedo = new QPushButton(QIcon(QStringLiteral(":/images/OnRedo.png")), tr("Redo"));
    m_pOther = new QPushButton(tr("Other"));
    m_pActionsMenu = new QMenu(tr("Actions..."), this);
    m_pActionsMenu->addAction(m_pGridAct);
    m_pActionsMenu->addSeparator();
    m_pActionsMenu->addAction(m_pImportAct);
    m_pActionsMenu->addAction(m_pExportDefAct);
    m_pActionsMenu->addAction(m_pExportGeomAct);
    m_pActionsMenu->addSeparator();
    m_pActionsMenu->addAction(m_pInertiaAct);
    m_pActionsMenu->addSeparator();
    m_pActionsMenu->addAction(m_pTranslateAct);
    m_pActionsMenu->addAction(m_pScaleAct);
    m_pActionsMenu->addSeparator();
    // The button does not own its menu, which is why the menu was created with the dialog as
    // parent.
    m_pOther->setMenu(m_pActionsMenu);
    undoRow->addWidget(m_pUndo);
    undoRow->addWidget(m_pRedo);
    undoRow->addWidget(m_pOther);
    commandBox->addLayout(undoRow);
    commandBox->addStretch(1);
    auto *okRow = new QHBoxLayout;
    m_pOK = new QPushButton(tr("Save and Close"));
    m_pOK->setAutoDefault(true);
    m_pCancel = new QPushButton(tr("Cancel"));
    m_pCancel->setAutoDefault(false);
    okRow->addWidget(m_pOK);
    okRow->addWidget(m_pCancel);
    commandBox->addLayout(okRow);

    auto *panel = new QWidget;
    auto *panelRow = new QHBoxLayout;
    panelRow->addLayout(bodyBox);
    panelRow->addLayout(frameBox);
    panelRow->addLayout(pointBox);
    panelRow->addLayout(commandBox);
    panel->setLayout(panelRow);

    auto *main = new QVBoxLayout;
    main->addWidget(&m_3dWidget, 2);
    main->addWidget(panel, 1);
    // The widgets above were made without a parent. Installing the layout reparents them to the
    // dialog, which then deletes them.
    setLayout(main);
}

// ---------------------------------------------------------------------------------------------
// Loading, tables, controls

bool GL3dBodyDlg::InitDialog(Body *body)
{
    m_pBody = body;
    if (!body) return false;
    m_Undo.Clear();
    SetTableHeaders();
    m_pFlatPanels->setChecked(body->bodyType == Body::FlatPanels);
    m_pBSplines->setChecked(body->bodyType != Body::FlatPanels);
    m_pFrame = body->ActiveFrame();
    m_bResetglBody2D = true;
    SetControls();
    FillFrameTable();
    FillPointTable();
    m_pBodyName->setText(body->name);
    m_pDescription->setPlainText(body->description);
    return true;
}

// Also copies the host's length unit into BodyEditorUnits, which the companion dialogs share. No
// cell is converted here: the numbers follow only when the Fill methods run with the new factor.
// Without a host the last unit stays.
void GL3dBodyDlg::SetTableHeaders()
{
    if (host) {
        BodyEditorUnits::lengthUnit = host->lengthUnit;
        BodyEditorUnits::lengthFactor = host->mtoUnit;
    }
    const QString unit = BodyEditorUnits::Label();
    m_pFrameModel->setHeaderData(0, Qt::Horizontal, QStringLiteral("x (") + unit + QStringLiteral(")"));
    m_pFrameModel->setHeaderData(1, Qt::Horizontal, tr("NPanels"));
    m_pPointModel->setHeaderData(0, Qt::Horizontal, QStringLiteral("y (") + unit + QStringLiteral(")"));
    m_pPointModel->setHeaderData(1, Qt::Horizontal, QStringLiteral("z (") + unit + QStringLiteral(")"));
    m_pPointModel->setHeaderData(2, Qt::Horizontal, tr("NPanels"));
}

// Leaves some width free on purpose, because the last column stretches. A frame table 500 pixels
// wide gives two columns of 200, and a point table 400 wide gives three of 100; the rest covers
// the row header and the stretched column.
void GL3dBodyDlg::SetTableColumnWidths()
{
    const int fw = m_pFrameTable->width();
    m_pFrameTable->setColumnWidth(0, int(fw / 2.5));
    m_pFrameTable->setColumnWidth(1, int(fw / 2.5));
    const int pw = m_pPointTable->width();
    for (int c = 0; c < 3; ++c) m_pPointTable->setColumnWidth(c, int(pw * 0.25));
}

// Redo needs a slot beyond the current one. After one edit, position and size are both 1, so only
// Undo is on; after undoing it they are 0 and 2, so only Redo is on.
void GL3dBodyDlg::EnableUndoButtons()
{
    m_pUndo->setEnabled(m_Undo.Position() > 0);
    m_pRedo->setEnabled(m_Undo.Position() < m_Undo.Size() - 1);
}

// Copies the display switches and the body's mesh values into the controls. It can run without a
// body, and then stops after the switches and undo buttons.
void GL3dBodyDlg::SetControls()
{
    m_pBodyName->setEnabled(m_bEnableName);
    m_pAxes->setChecked(s_bAxes);
    m_pSurfaces->setChecked(s_bSurfaces);
    m_pOutline->setChecked(s_bOutline);
    m_pPanels->setChecked(s_bPanels);
    m_pLight->setChecked(m_bLight);
    m_pMasses->setChecked(m_bShowMasses);
    {
        // The clip slider's valueChanged is connected to OnClipPlane, so without the blocker this
        // refresh would come back as a user's move.
        const QSignalBlocker b(m_pClipPlane);
        m_pClipPlane->setValue(int(m_ClipPosition * 100.0));
    }
    EnableUndoButtons();
    if (!m_pBody) return;
    m_pBunch->setValue(int(m_pBody->bunchFactor * 100.0));
    m_pEdgeWeight->setValue(int((m_pBody->splineSurface.uEdgeWeight - 1.0) * 100.0));
    const bool nurbs = m_pBody->bodyType != Body::FlatPanels;
    m_pXDegree->setEnabled(nurbs);
    m_pHoopDegree->setEnabled(nurbs);
    m_pNXPanels->setEnabled(nurbs);
    m_pNHoopPanels->setEnabled(nurbs);
    m_pBodyStyle->SetLine(m_pBody->lineStyle, m_pBody->lineWidth, m_pBody->color);
    m_pNXPanels->SetValue(m_pBody->nxPanels);
    m_pNHoopPanels->SetValue(m_pBody->nhPanels);
    // Degree 3 selects index 2. A degree outside 1 to 5 shows the nearest entry, while the body
    // keeps its own value.
    m_pXDegree->setCurrentIndex(std::clamp(m_pBody->splineSurface.uDegree - 1, 0, 4));
    m_pHoopDegree->setCurrentIndex(std::clamp(m_pBody->splineSurface.vDegree - 1, 0, 4));
}

// Writes one cell from the body in display units: x = 0.35 m at 1000 units per metre shows as 350.
// Writing to the model starts no edit, because the edit slots listen to the delegate's
// closeEditor. A row past the fixed panel array shows 0 panels.
void GL3dBodyDlg::FillFrameCell(int row, int column)
{
    if (!m_pBody || row < 0 || row >= m_pFrameModel->rowCount()) return;
    const QModelIndex ind = m_pFrameModel->index(row, column);
    if (column == 0)
        m_pFrameModel->setData(ind, m_pBody->FramePosition(row) * BodyEditorUnits::Factor());
    else
        m_pFrameModel->setData(ind, row < Body::MaxFrames ? m_pBody->xPanels[row] : 0);
}

void GL3dBodyDlg::FillFrameTable()
{
    if (!m_pBody) return;
    // Shrinking the row count can move the current row, and the resulting currentChanged would
    // call OnFrameItemClicked and switch frames in the middle of the refill.
    const QSignalBlocker b(m_pFrameTable->selectionModel());
    m_pFrameModel->setRowCount(m_pBody->FrameCount());
    for (int i = 0; i < m_pBody->FrameCount(); ++i) {
        FillFrameCell(i, 0);
        FillFrameCell(i, 1);
    }
}

void GL3dBodyDlg::FillPointCell(int row, int column)
{
    if (!m_pBody || !m_pFrame || row < 0 || row >= m_pFrame->points.size()) return;
    const QModelIndex ind = m_pPointModel->index(row, column);
    const double f = BodyEditorUnits::Factor();
    if (column == 0) m_pPointModel->setData(ind, m_pFrame->points[row].y * f);
    else if (column == 1) m_pPointModel->setData(ind, m_pFrame->points[row].z * f);
    else m_pPointModel->setData(ind, row < Body::MaxSideLines ? m_pBody->hPanels[row] : 0);
}

void GL3dBodyDlg::FillPointTable()
{
    if (!m_pBody) return;
    const QSignalBlocker b(m_pPointTable->selectionModel());
    // The row count comes from the body's side lines but the values from the current frame, so the
    // loop below stops at the shorter of the two.
    m_pPointModel->setRowCount(m_pBody->SideLineCount());
    if (!m_pFrame) return;
    for (int i = 0; i < m_pFrame->points.size() && i < m_pPointModel->rowCount(); ++i)
        for (int c = 0; c < 3; ++c) FillPointCell(i, c);
}

// Passes a whole table row back to the body. The column the user did not touch is read too, but
// from the number stored in the model and not from the rounded text the delegate paints, so it
// does not lose decimals.
void GL3dBodyDlg::ReadFrameRow(int row)
{
    if (!m_pBody || row < 0 || row >= m_pFrameModel->rowCount()) return;
    BodyRows::ReadFrameRow(*m_pBody, row, m_pFrameModel->index(row, 0).data().toString(),
                           m_pFrameModel->index(row, 1).data().toString(), BodyEditorUnits::Factor());
}

void GL3dBodyDlg::ReadPointRow(int row)
{
    if (!m_pBody || !m_pFrame || row < 0 || row >= m_pPointModel->rowCount()) return;
    BodyRows::ReadPointRow(*m_pBody, *m_pFrame, row, m_pPointModel->index(row, 0).data().toString(),
                           m_pPointModel->index(row, 1).data().toString(),
                           m_pPointModel->index(row, 2).data().toString(), BodyEditorUnits::Factor());
}

// Makes a frame current in the body, the point table and the 2-D view. It does not repaint, so
// callers finish with UpdateView. Callers that add or remove frames refill the frame table
// themselves.
void GL3dBodyDlg::SetFrame(int index)
{
    if (!m_pBody) return;
    m_pFrame = m_pBody->GetFrame(index);
    m_pBody->activeFrame = index;
    FillPointTable();
    m_bResetglBody2D = true;
}

// For a companion dialog that wants to show a frame while it is open. Unlike SetFrame it repaints
// at once and leaves the point table as it is.
void GL3dBodyDlg::ShowFrameOfDialog(int frameIndex)
{
    if (!m_pBody) return;
    m_pBody->activeFrame = frameIndex;
    m_pFrame = m_pBody->ActiveFrame();
    m_bResetglBody2D = true;
    UpdateView();
}

// ---------------------------------------------------------------------------------------------
// Undo

void GL3dBodyDlg::SetBodyChanged()
{
    m_bChanged = true;
    m_pUndo->setEnabled(true);
}

// Call this before changing the body: the stack stores the state it is handed as the one to return
// to. Recording also discards pending redo steps, hence the button update.
void GL3dBodyDlg::TakePicture()
{
    if (!m_pBody) return;
    m_Undo.Record(*m_pBody);
    EnableUndoButtons();
}

// Brings the window in line with a body just restored by Undo or Redo. Knots are rebuilt first
// because they depend on the frames. m_pFrame is fetched again before the point table is filled,
// since the old pointer may refer to a frame the restored body no longer has.
void GL3dBodyDlg::SetPicture()
{
    if (!m_pBody) return;
    m_pBody->SetKnots();
    FillFrameTable();
    m_pFrame = m_pBody->ActiveFrame();
    FillPointTable();
    SetControls();
    m_bResetglBody = m_bResetglBody2D = true;
    UpdateView();
}

void GL3dBodyDlg::OnUndo()
{
    if (!m_pBody) return;
    // Position equal to size means the body is at its latest state, so this undo moves it away
    // from there and closing must ask about saving.
    if (m_Undo.Position() == m_Undo.Size() && m_Undo.Position() > 0) m_bChanged = true;
    if (m_Undo.Undo(*m_pBody)) SetPicture();
    EnableUndoButtons();
}

void GL3dBodyDlg::OnRedo()
{
    if (!m_pBody) return;
    if (m_Undo.Redo(*m_pBody)) SetPicture();
    EnableUndoButtons();
}

void GL3dBodyDlg::ReportEdit()
{
    EditedInPlace(ProjectOf(host), m_pBody);
}

// repaint draws immediately instead of queuing, so the reset flags must be set before this call. A
// hidden window is skipped; showEvent sets its flags and repaints when it appears.
void GL3dBodyDlg::UpdateView()
{
    if (isVisible()) m_3dWidget.repaint();
}

// ---------------------------------------------------------------------------------------------
// Edits

void GL3dBodyDlg::SetSplineDegree(int NURBSSurface::*degree, int index)
{
    if (!m_pBody || index < 0) return;
    ReportEdit();
    SetBodyChanged();
    TakePicture();
    m_pBody->splineSurface.*degree = index + 1;
    m_pBody->SetKnots();
    m_bResetglBody = m_bResetglBody2D = true;
    UpdateView();
}

void GL3dBodyDlg::OnSelChangeXDegree(int index)
{
    SetSplineDegree(&NURBSSurface::uDegree, index);
}

void GL3dBodyDlg::OnSelChangeHoopDegree(int index)
{
    SetSplineDegree(&NURBSSurface::vDegree, index);
}

// One slot serves the bunch slider and both panel fields, so it reads the three of them whichever
// one changed.
void GL3dBodyDlg::OnNURBSPanels()
{
    if (!m_pBody) return;
    ReportEdit();
    SetBodyChanged();
    TakePicture();
    m_pBody->bunchFactor = m_pBunch->value() / 100.0;
    const double nh = m_pNHoopPanels->Value(), nx = m_pNXPanels->Value();
    // Converting a double beyond int's range is undefined, so the value is cut to a million either
    // way before the cast, and a non-finite one becomes 1. ClampNurbsPanels then applies the
    // body's own limits, and the fields are rewritten to show the counts really used.
    int inh = std::isfinite(nh) ? int(std::clamp(nh, -1.0e6, 1.0e6)) : 1;
    int inx = std::isfinite(nx) ? int(std::clamp(nx, -1.0e6, 1.0e6)) : 1;
    Body::ClampNurbsPanels(inx, inh);
    m_pBody->nhPanels = inh;
    m_pBody->nxPanels = inx;
    m_pNXPanels->SetValue(inx);
    m_pNHoopPanels->SetValue(inh);
    m_pBody->SetPanelPositions();
    m_bResetglBody = m_bResetglBody2D = true;
    UpdateView();
}

void GL3dBodyDlg::OnEdgeWeight()
{
    if (!m_pBody) return;
    ReportEdit();
    SetBodyChanged();
    TakePicture();
    // Slider 25 gives a weight of 1.25, used in both directions; SetControls reverses this with
    // (1.25 - 1) * 100.
    const double w = m_pEdgeWeight->value() / 100.0 + 1.0;
    m_pBody->SetEdgeWeight(w, w);
    m_bResetglBody = m_bResetglBody2D = true;
    UpdateView();
}

// Switches between flat panels and splines. Degrees and panel counts apply to splines only, so
// their controls follow the type here just as in SetControls. No picture is taken, so the switch
// adds no undo step.
void GL3dBodyDlg::OnLineType()
{
    if (!m_pBody) return;
    m_bChanged = true;
    m_pBody->bodyType = m_pFlatPanels->isChecked() ? Body::FlatPanels : Body::NURBS;
    const bool nurbs = m_pBody->bodyType == Body::NURBS;
    m_pXDegree->setEnabled(nurbs);
    m_pHoopDegree->setEnabled(nurbs);
    m_pNXPanels->setEnabled(nurbs);
    m_pNHoopPanels->setEnabled(nurbs);
    m_bResetglBody = m_bResetglBody2D = true;
    UpdateView();
}

void GL3dBodyDlg::OnBodyStyle()
{
    if (!m_pBody) return;
    LinePickerDlg dlg(this);
    dlg.InitDialog(m_pBody->lineStyle, m_pBody->lineWidth, m_pBody->color);
    if (dlg.exec() == QDialog::Accepted) {
        m_bChanged = true;
        m_pBody->lineStyle = dlg.GetStyle();
        m_pBody->lineWidth = dlg.GetWidth();
        m_pBody->color = dlg.GetColor();
        // The button must be updated along with the body, because OnOK copies colour, style and
        // width back from the button and would otherwise restore the old ones.
        m_pBodyStyle->SetLine(dlg.GetStyle(), dlg.GetWidth(), dlg.GetColor());
        m_bResetglBody = m_bResetglBody2D = true;
    }
    UpdateView();
}

void GL3dBodyDlg::OnBodyName()
{
    if (!m_pBody) return;
    m_pBody->name = m_pBodyName->text();
    // The description field has no signal connected, so its text is collected here and again in
    // OnOK.
    m_pBody->description = m_pDescription->toPlainText();
}

// Runs when a frame cell's editor closes. The model already holds the new text but the body does
// not, so the picture still captures the old state. The row comes from activeFrame, which
// OnFrameItemClicked keeps equal to the table's current row.
void GL3dBodyDlg::OnFrameCellChanged(QWidget *)
{
    if (!m_pBody) return;
    ReportEdit();
    SetBodyChanged();
    TakePicture();
    ReadFrameRow(m_pBody->activeFrame);
    m_pBody->SetKnots();
    m_bResetglBody = m_bResetglBody2D = true;
    UpdateView();
}

void GL3dBodyDlg::OnPointCellChanged(QWidget *)
{
    if (!m_pBody || !m_pFrame) return;
    ReportEdit();
    SetBodyChanged();
    TakePicture();
    // selectedPoint was set by OnPointItemClicked when the row became current, so it names the row
    // being edited.
    ReadPointRow(m_pFrame->selectedPoint);
    m_pBody->SetKnots();
    m_bResetglBody = m_bResetglBody2D = m_bResetglMarkers = true;
    UpdateView();
}

// Reacts to a change of the current row, so moving with the arrow keys selects a frame just as a
// click does.
void GL3dBodyDlg::OnFrameItemClicked(const QModelIndex &index)
{
    if (!m_pBody) return;
    m_pBody->activeFrame = index.row();
    SetFrame(index.row());
    UpdateView();
}

void GL3dBodyDlg::OnPointItemClicked(const QModelIndex &index)
{
    if (!m_pFrame) return;
    m_pFrame->selectedPoint = index.row();
    m_pFrame->highlightedPoint = index.row();
    m_bResetglMarkers = true;
    UpdateView();
}

// Adds a frame or a point, depending on which view was clicked. The view is found from
// m_ContextPoint and not from p, so a caller must have stored the same click there first.
void GL3dBodyDlg::InsertAtPoint(const Vector3d &p)
{
    if (!m_pBody) return;
    m_bChanged = true;
    const ViewRegion region = RegionAt(m_ContextPoint);
    if (region == BodyView) {
        ReportEdit();
        SetBodyChanged();
        TakePicture();
        const Vector3d m = BodyModel(p);
        int n = 0;
        if (m_pFrame) {
            // The body view's horizontal axis is x and its vertical axis is z, so the view's y
            // goes into the third coordinate.
            n = m_pBody->InsertFrame(Vector3d(m.x, 0.0, m.y));
            // A negative result means the body is full; the active frame then stays selected.
            if (n < 0) {
                QMessageBox::warning(this, tr("Warning"),
                                     tr("The body holds at most %1 frames").arg(Body::MaxFrames));
                n = m_pBody->activeFrame;
            }
            m_pFrame = n > 0 ? m_pBody->GetFrame(n) : nullptr;
        }
        m_bResetglBody = m_bResetglBody2D = true;
        FillFrameTable();
        SetFrame(n);
        UpdateView();
    } else if (region == FrameView && m_pFrame) {
        ReportEdit();
        SetBodyChanged();
        TakePicture();
        const Vector3d m = FrameModel(p);
        if (m.x < 0.0) return;
        // The new point takes the x of the frame's existing points, or the frame's position if it
        // has none, so that it lies in the frame's plane. In this view horizontal is y and
        // vertical is z.
        const double x = m_pFrame->points.isEmpty() ? m_pFrame->position.x : m_pFrame->points.first().x;
        if (m_pBody->InsertPoint(Vector3d(x, m.x, m.y)) < 0) {
            QMessageBox::warning(this, tr("Warning"),
                                 tr("A frame holds at most %1 points").arg(Body::MaxSideLines));
        }
        m_bResetglBody = m_bResetglBody2D = true;
        FillPointTable();
        UpdateView();
    }
}

// Counterpart of InsertAtPoint, with the same need for m_ContextPoint. A click that hits no frame
// or point removes nothing. The hit tests also receive the current zoom relative to the reference
// scale, which is 2 when the view is enlarged to double.
void GL3dBodyDlg::RemoveAtPoint(const Vector3d &p)
{
    if (!m_pBody) return;
    const ViewRegion region = RegionAt(m_ContextPoint);
    if (region == BodyView) {
        ReportEdit();
        SetBodyChanged();
        TakePicture();
        const Vector3d m = BodyModel(p);
        const int n = m_pBody->FrameAtPosition(Vector3d(m.x, m.y, 0.0), m_BodyScale / m_BodyRefScale);
        if (n >= 0) {
            // RemoveFrame returns the frame to show next. The frame table is refilled before
            // SetFrame so that its rows match the remaining frames.
            const int a = m_pBody->RemoveFrame(n);
            FillFrameTable();
            SetFrame(a);
            m_bResetglBody = m_bResetglBody2D = true;
        }
    } else if (region == FrameView && m_pFrame) {
        ReportEdit();
        SetBodyChanged();
        TakePicture();
        const Vector3d m = FrameModel(p);
        const double x = m_pFrame->points.isEmpty() ? m_pFrame->position.x : m_pFrame->points.first().x;
        const int k = m_pFrame->PointHitTest(Vector3d(x, m.x, m.y), m_FrameScale / m_FrameRefScale);
        if (k >= 0) {
            // Side line k joins the k-th point of the frames, so the point goes from each of them;
            // removing it from the current frame alone would leave the frames with different point
            // counts.
            for (Frame *f : m_pBody->splineSurface.frames) f->RemovePoint(k);
            m_pBody->SetKnots();
            SetFrame(m_pBody->activeFrame);
            m_bResetglBody = m_bResetglBody2D = true;
        }
    }
    UpdateView();
}

// Uses the position GLContextMenu stored before it opened the menu.
void GL3dBodyDlg::OnInsert() { InsertAtPoint(m_ContextGL); }
void GL3dBodyDlg::OnRemove() { RemoveAtPoint(m_ContextGL); }

void GL3dBodyDlg::OnTranslateBody()
{
    if (!m_pBody) return;
    BodyTransDlg dlg(this);
    dlg.frameIndex = m_pBody->activeFrame;
    dlg.InitDialog();
    // The dialog only collects values, so cancelling leaves the body, the undo stack and the
    // changed flag untouched. The shifts are in metres and need no conversion here.
    if (dlg.exec() != QDialog::Accepted) return;
    ReportEdit();
    SetBodyChanged();
    TakePicture();
    m_pBody->Translate(dlg.dx, dlg.dy, dlg.dz, dlg.frameOnly, dlg.frameIndex);
    FillFrameTable();
    FillPointTable();
    m_bResetglBody = m_bResetglBody2D = true;
    UpdateView();
}

void GL3dBodyDlg::OnScaleBody()
{
    if (!m_pBody) return;
    BodyScaleDlg dlg(this);
    // A right click in the frame view proposes scaling just that frame; elsewhere the whole body
    // is proposed.
    dlg.frameOnly = RegionAt(m_ContextPoint) == FrameView;
    dlg.frameIndex = m_pBody->activeFrame;
    dlg.InitDialog();
    if (dlg.exec() != QDialog::Accepted) return;
    ReportEdit();
    SetBodyChanged();
    TakePicture();
    m_pBody->Scale(dlg.xFactor, dlg.yFactor, dlg.zFactor, dlg.frameOnly, dlg.frameIndex);
    // The active frame can have changed through ShowFrameOfDialog while the dialog was open, so
    // the pointer is fetched again before the tables are filled.
    m_pFrame = m_pBody->ActiveFrame();
    FillFrameTable();
    FillPointTable();
    m_bResetglBody = m_bResetglBody2D = true;
    UpdateView();
}

// The grid dialog lives as long as the editor, and its grids array is the store that LoadSettings
// and SaveSettings work on.
void GL3dBodyDlg::OnGrid()
{
    m_pGridDlg->InitDialog();
    m_pGridDlg->exec();
    m_bResetglBody2D = true;
    UpdateView();
}

void GL3dBodyDlg::OnBodyInertia()
{
    if (!m_pBody) return;
    InertiaDlg dlg(this);
    dlg.m_pBody = m_pBody;
    dlg.InitDialog();
    dlg.move(pos() + QPoint(25, 25));
    if (dlg.exec() == QDialog::Accepted) {
        m_bChanged = true;
        ReportEdit();
    }
    // Runs whichever way the dialog was closed, so the result matches the data the body holds
    // afterwards.
    m_pBody->ComputeInertia();
}

// ---------------------------------------------------------------------------------------------
// Files

void GL3dBodyDlg::OnImportBodyDef()
{
    if (!m_pBody) return;
    UnitsDlg units(this);
    units.lengthOnly = true;
    if (host) {
        units.lengthUnit = host->lengthUnit;
        units.areaUnit = host->areaUnit;
        units.massUnit = host->weightUnit;
        units.speedUnit = host->speedUnit;
        units.forceUnit = host->forceUnit;
        units.momentUnit = host->momentUnit;
    }
    units.question = tr("Choose the length unit to read this file :");
    units.InitDialog();
    if (units.exec() != QDialog::Accepted) return;
    const double factor = LengthFileFactor(units.lengthUnit);

    const QString fileName = OpenAsker(host)(tr("Open File"), s_LastDirectory, tr("All files (*.*)"));
    if (fileName.isEmpty()) return;
    FolderOf(fileName);
    QWidget *parent = host ? host->Window() : this;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(parent, tr("Warning"), tr("Could not read the file\n") + fileName);
        return;
    }
    QTextStream in(&file);
    // Parsing fills a separate body, so a file that fails halfway leaves the edited one untouched.
    // The message serves twice: it explains a failure, or carries a warning shown after a
    // successful import.
    Body read;
    QString message;
    if (!read.ImportDefinition(in, factor, &message)) {
        QMessageBox::warning(parent, tr("Warning"),
                             message.isEmpty() ? tr("The file holds no body definition") : message);
        return;
    }
    file.close();
    // A definition file holds the name, the type and the frames: masses and degrees stay.
    m_pBody->CopyFrom(&read);
    // Reloading fetches the frame pointer again and refills the tables. It also clears the undo
    // stack, so pictures from before the import cannot be brought back, and it leaves m_bChanged
    // alone, which is why that is set below.
    InitDialog(m_pBody);
    ReportEdit();
    m_bChanged = true;
    m_bResetglBody = true;
    if (!message.isEmpty()) QMessageBox::warning(parent, tr("Warning"), message);
    UpdateView();
}

void GL3dBodyDlg::OnExportBodyDef()
{
    if (!m_pBody) return;
    m_pBody->ExportDefinition(SaveAsker(host), s_LastDirectory, BodyEditorUnits::Factor());
}

void GL3dBodyDlg::OnExportBodyGeom()
{
    if (!m_pBody) return;
    const ExportType &exportType = ExportTypeOf(ExportKind::BodyGeometry);
    const QString fileName = SaveAsker(host)(exportType.Caption(), s_LastDirectory, exportType.Filters());
    if (fileName.isEmpty()) return;
    FolderOf(fileName);
    const int type = TextLayoutOf(fileName);
    QString error;
    // The lambda captures locals by reference, so it has to run before WriteText returns. On
    // failure the reason comes back in error.
    if (!FileWriter::WriteText(fileName, [&](QTextStream &out) {
            m_pBody->ExportGeometry(out, type, BodyEditorUnits::Factor(), s_NXPoints, s_NHoopPoints,
                                    BodyEditorUnits::Label());
        }, error))
        QMessageBox::warning(host ? host->Window() : this, tr("Warning"),
                             tr("Could not write the file\n%1").arg(error));
}

// ---------------------------------------------------------------------------------------------
// Closing, keys, menu, settings

void GL3dBodyDlg::StoreWindowValues()
{
    s_bWindowMaximized = isMaximized();
    s_WindowPos = DialogPlacement::Position(this);
    s_WindowSize = QSize(width(), height());
}

void GL3dBodyDlg::OnOK()
{
    if (m_pBody) {
        // A frame that does not stand behind the one before it blocks saving. Indices count from 0
        // and the message from 1: a result of 3 reads "Frame 4 is not behind frame 3", and frame
        // index 3 is selected for correction while the dialog stays open.
        const int folded = m_pBody->FrameOutOfOrder();
        if (folded > 0) {
            QMessageBox::warning(this, tr("Warning"),
                                 tr("Frame %1 is not behind frame %2: the frames must stand from the nose to the tail")
                                     .arg(folded + 1)
                                     .arg(folded));
            SetFrame(folded);
            UpdateView();
            return;
        }
        m_pBody->description = m_pDescription->toPlainText();
        m_pBody->color = m_pBodyStyle->GetColor();
        m_pBody->lineStyle = m_pBodyStyle->GetStyle();
        m_pBody->lineWidth = m_pBodyStyle->GetWidth();
    }
    StoreWindowValues();
    accept();
}

// Reached by Escape, the Cancel button and closing the window. An unchanged body closes without a
// question. Answering No returns Rejected but restores nothing: the edits are already in the
// caller's body, and putting back the old one is up to the caller.
void GL3dBodyDlg::reject()
{
    if (m_bChanged) {
        if (m_pBody) m_pBody->name = m_pBodyName->text();
        const int answer = QMessageBox::question(this, tr("Body Dlg Exit"), tr("Save the Body ?"),
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) return;
        if (answer == QMessageBox::No) {
            // Dropping both pointers stops late signals, such as a name field that loses focus as
            // the window closes, from writing into the body. m_pFrame has to go too because
            // OnPointItemClicked tests nothing else.
            m_pBody = nullptr;
            m_pFrame = nullptr;
            StoreWindowValues();
            QDialog::reject();
            return;
        }
        // Saving keeps the typed description and style, as the Save button does.
        OnOK();
        m_pBody = nullptr;
        m_pFrame = nullptr;
        return;
    }
    m_pBody = nullptr;
    m_pFrame = nullptr;
    StoreWindowValues();
    QDialog::reject();
}

void GL3dBodyDlg::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter outside the two buttons only moves the focus to Save, so confirming a field does
        // not close the window; a second Enter saves.
        if (m_pOK->hasFocus()) OnOK();
        else if (m_pCancel->hasFocus()) reject();
        else m_pOK->setFocus();
        return;
    // Ctrl turns the arcball on for as long as it is held; keyReleaseEvent and changeEvent turn it
    // off.
    case Qt::Key_Control:
        m_bArcball = true;
        UpdateView();
        return;
    case Qt::Key_F12: OnBodyInertia(); return;
    case Qt::Key_Z:
        if (ctrl) {
            if (shift) OnRedo();
            else OnUndo();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Y:
        if (ctrl) {
            OnRedo();
            event->accept();
            return;
        }
        break;
    case Qt::Key_R:
        m_bResetglBody2D = true;
        ResetUnderPoint(m_LastPoint);
        UpdateView();
        return;
    default: break;
    }
    // Keys not handled here are passed on to the parent. The base class is not called, which is
    // why Escape and Enter are treated above.
    event->ignore();
}

void GL3dBodyDlg::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Control) {
        m_bArcball = false;
        UpdateView();
        return;
    }
    event->ignore();
}

void GL3dBodyDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_bResetglBody2D = true;
    SetTableColumnWidths();
}

void GL3dBodyDlg::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // If the user switches windows with Ctrl held down, the key release goes to the other window
    // and the arcball would stay on, so losing activation ends it.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && (m_bArcball || m_bCrossPoint)) {
        m_bArcball = m_bCrossPoint = false;
        UpdateView();
    }
}

// Starts a fresh session: the changed flag is cleared, so only edits made after this point lead to
// the question in reject. Scales and column widths are set here because they depend on the
// window's real size.
void GL3dBodyDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    SetTableHeaders();
    m_bChanged = false;
    m_bArcball = m_bCrossPoint = false; // a dialog shown again starts without the last one's arcball
    m_bResetglBody = true;
    ResetAllScales();
    SetTableColumnWidths();
    UpdateView();
}

bool GL3dBodyDlg::GLContextMenu(ThreeDWidget *, QContextMenuEvent *event)
{
    m_pShowCurFrameOnlyAct->setChecked(m_bCurFrameOnly);
    QMenu menu(tr("Context Menu"), this);
    menu.addAction(m_pInsertAct);
    menu.addAction(m_pRemoveAct);
    menu.addSeparator();
    menu.addAction(m_pTranslateAct);
    menu.addAction(m_pScaleAct);
    menu.addSeparator();
    menu.addAction(m_pShowCurFrameOnlyAct);
    menu.addSeparator();
    menu.addAction(m_pResetScalesAct);
    menu.addSeparator();
    menu.addAction(m_pGridAct);
    menu.addSeparator();
    menu.addAction(m_pUndoAct);
    menu.addAction(m_pRedoAct);
    menu.addSeparator();
    menu.addAction(m_pImportAct);
    menu.addAction(m_pExportDefAct);
    menu.addAction(m_pExportGeomAct);
    menu.addSeparator();
    menu.addAction(m_pInertiaAct);
    // Both positions must be stored before exec, which blocks until the menu closes: insert,
    // remove and scale run inside it and read them.
    m_ContextPoint = event->pos();
    m_3dWidget.ClientToGL(m_ContextPoint, m_ContextGL);
    menu.exec(event->globalPos());
    m_3dWidget.setCursor(Qt::CrossCursor);
    return true;
}

namespace {

// Rows follow BodyGridDlg::grids: body main, body minor, frame main, frame minor. Columns are
// shown, style, width, colour and spacing. These are the stored key names, so renaming one makes
// earlier settings fall back to defaults.
const char *const kGridKeys[4][5] = {
    {"Grid", "Style", "Width", "Color", "Unit"},
    {"MinGrid", "MinStyle", "MinWidth", "MinColor", "MinorUnit"},
    {"Grid2", "Style2", "Width2", "Color2", "Unit2"},
    {"MinGrid2", "MinStyle2", "MinWidth2", "MinColor2", "MinorUnit2"},
};

} // namespace

bool GL3dBodyDlg::LoadSettings(QSettings *settings)
{
    // A freshly built dialog supplies the default for each grid, so those values are written in
    // one place only.
    BodyGridDlg defaults;
    settings->beginGroup(QStringLiteral("GL3dBody"));
    for (int k = 0; k < 4; ++k) {
        BodyGridDlg::Grid &g = m_pGridDlg->grids[k];
        const BodyGridDlg::Grid &d = defaults.grids[k];
        g.shown = settings->value(QLatin1String(kGridKeys[k][0]), false).toBool();
        // Styles, widths, colours and spacings the views cannot draw fall back to the defaults.
        const int style = settings->value(QLatin1String(kGridKeys[k][1]), 0).toInt();
        g.style = style >= 0 && style <= 4 ? style : d.style;
        const int width = settings->value(QLatin1String(kGridKeys[k][2]), 0).toInt();
        // A missing key reads as 0, which fails the 1 to 10 test and so gives the default width.
        // The spacing below works the same way: 0, a negative or a non-finite number is refused,
        // since the views step by it.
        g.width = width >= 1 && width <= 10 ? width : d.width;
        const QColor color = settings->value(QLatin1String(kGridKeys[k][3])).value<QColor>();
        g.color = color.isValid() ? color : d.color;
        bool ok = false;
        const double unit = settings->value(QLatin1String(kGridKeys[k][4]), 0.0).toDouble(&ok);
        g.unit = ok && std::isfinite(unit) && unit > 0.0 ? unit : d.unit;
    }
    m_pGridDlg->showScales = settings->value(QStringLiteral("bScale"), false).toBool();
    s_WindowPos = settings->value(QStringLiteral("BodyWindowPos"), QPoint(20, 20)).toPoint();
    s_WindowSize = settings->value(QStringLiteral("BodyWindowSize"), QSize(900, 700)).toSize();
    // Keeps a damaged or tiny stored size from opening a window too small to use; 900 by 80, for
    // example, becomes 900 by 700.
    if (!s_WindowSize.isValid() || s_WindowSize.width() < 100 || s_WindowSize.height() < 100)
        s_WindowSize = QSize(900, 700);
    // Closes the group opened above. Leaving it open would nest the keys that are read next under
    // GL3dBody.
    settings->endGroup();
    return true;
}

bool GL3dBodyDlg::SaveSettings(QSettings *settings) const
{
    settings->beginGroup(QStringLiteral("GL3dBody"));
    for (int k = 0; k < 4; ++k) {
        const BodyGridDlg::Grid &g = m_pGridDlg->grids[k];
        settings->setValue(QLatin1String(kGridKeys[k][0]), g.shown);
        settings->setValue(QLatin1String(kGridKeys[k][1]), g.style);
        settings->setValue(QLatin1String(kGridKeys[k][2]), g.width);
        settings->setValue(QLatin1String(kGridKeys[k][3]), g.color);
        settings->setValue(QLatin1String(kGridKeys[k][4]), g.unit);
    }
    settings->setValue(QStringLiteral("bScale"), m_pGridDlg->showScales);
    settings->setValue(QStringLiteral("BodyWindowPos"), s_WindowPos);
    settings->setValue(QStringLiteral("BodyWindowSize"), s_WindowSize);
    settings->endGroup();
    return true;
}

// Opens the dialog modally where it was last closed and returns exec's result; InitDialog must
// have been called before. Position and size are set first and the maximized state after them.
// That state is also cleared explicitly, because a reused dialog could still carry it from its
// last showing.
int GL3dBodyDlg::ExecAtStoredPlace()
{
    DialogPlacement::Restore(this, s_WindowPos);
    resize(s_WindowSize);
    if (s_bWindowMaximized) setWindowState(windowState() | Qt::WindowMaximized);
    else setWindowState(windowState() & ~Qt::WindowMaximized);
    return exec();
}

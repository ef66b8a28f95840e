/*
 * Edits the volume mass and point masses of a wing, a body or a whole plane, and shows the
 * resulting centre of gravity and inertia. The caller sets the object pointer and then calls
 * InitDialog, which copies the masses into members kept in SI units. Each edit reads the table
 * back into those members, recomputes and refills the table; the object itself is written only by
 * OnOK. For a plane, the component buttons open a second dialog of this same class on one part.
 * The unit factors are static and so shared by all these dialogs.
 */
#include "editors/InertiaDlg.h"
#include "widgets/ExportDialog.h"
#include "widgets/TableColumns.h"

#include "core/Units.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/Wing.h"
#include "widgets/FloatEdit.h"
#include "widgets/FloatEditDelegate.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

int InertiaDlg::s_LengthUnit = 3;
int InertiaDlg::s_MassUnit = 1;
double InertiaDlg::s_LengthFactor = 1.0;
double InertiaDlg::s_MassFactor = 1.0;
QString InertiaDlg::lastDirectory;
// When set, this replaces the export dialog as the way to ask for a file name; when empty,
// OnExportToAVL supplies its own.
MassFileAsker InertiaDlg::askSaveFile;

namespace {

// Mass, x, y, z and description. The header labels, FillMassModel and ReadData all rely on this
// order.
constexpr int kColumns = 5;

// Results are disabled fields, since they are only ever computed. The volume mass is created
// separately because it can be typed for a wing or a body.
FloatEdit *ResultField()
{
    auto *edit = new FloatEdit(0.0, 3);
    edit->setEnabled(false);
    return edit;
}

QLabel *ValueLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A cell's number; text that is no finite number reads as 0.
double CellValue(const QStandardItemModel *model, int row, int column)
{
    // The conversion follows the C locale, so "1.5" reads as 1.5 while "1,5" and an empty cell
    // read as 0. "inf" converts without error, which is why the value is also tested for being
    // finite.
    bool ok = false;
    const double v = model->index(row, column).data().toString().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

} // namespace

InertiaDlg::InertiaDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Inertia Properties"));
    m_pInsertMassRow = new QAction(tr("Insert Before"), this);
    m_pDeleteMassRow = new QAction(tr("Delete"), this);
    m_pContextMenu = new QMenu(tr("Point Mass"), this);
    m_pContextMenu->addAction(m_pInsertMassRow);
    m_pContextMenu->addAction(m_pDeleteMassRow);
    connect(m_pInsertMassRow, &QAction::triggered, this, &InertiaDlg::OnInsertMassRow);
    connect(m_pDeleteMassRow, &QAction::triggered, this, &InertiaDlg::OnDeleteMassRow);
    BuildLayout();
}

void InertiaDlg::SetUnits(int lengthUnit, double lengthFactor, int massUnit, double massFactor)
{
    s_LengthUnit = lengthUnit;
    s_MassUnit = massUnit;
    // A factor that cannot scale leaves SI values as they are.
    s_LengthFactor = lengthFactor > 0.0 && std::isfinite(lengthFactor) ? lengthFactor : 1.0;
    s_MassFactor = massFactor > 0.0 && std::isfinite(massFactor) ? massFactor : 1.0;
}

void InertiaDlg::BuildLayout()
{
    // Each unit label is also put in a list, so that InitDialog can replace the "kg" and "m" given
    // here with the units in use.
    auto unitLabel = [](QList<QLabel *> &list, const QString &text) {
        auto *label = new QLabel(text);
        list.append(label);
        return label;
    };
    // The "Center of gravity" and "Inertia in CoG Frame" boxes of the volume and total groups.
    auto resultBoxes = [&](QLabel *massLabel, FloatEdit *massField, FloatEdit *cog[3], FloatEdit *inertia[4]) {
        // Rows of "name=" and a result field from row first on, the unit beside the first.
        auto fields = [&](QGridLayout *grid, int first, const QList<const char *> &names, FloatEdit **edits,
                          QLabel *unit) {
            // Creates the fields and stores them in the caller's array, which needs room for as
            // many entries as there are names. The order of the names fixes which value
            // ComputeInertia must write to which index.
            for (int k = 0; k < names.size(); ++k) {
                edits[k] = ResultField();
                grid->addWidget(ValueLabel(tr(names[k])), first + k, 1);
                grid->addWidget(edits[k], first + k, 2);
            }
            grid->addWidget(unit, first, 3);
            grid->setColumnStretch(1, 1);
            grid->setColumnStretch(2, 2);
            grid->setColumnStretch(3, 1);
        };
        auto *cogGrid = new QGridLayout;
        cogGrid->addWidget(massLabel, 1, 1);
        cogGrid->addWidget(massField, 1, 2);
        cogGrid->addWidget(unitLabel(m_MassUnitLabels, QStringLiteral("kg")), 1, 3);
        fields(cogGrid, 2, {QT_TR_NOOP("X_CoG="), QT_TR_NOOP("Y_CoG="), QT_TR_NOOP("Z_CoG=")}, cog,
               unitLabel(m_LengthUnitLabels, QStringLiteral("m")));
        auto *inertiaGrid = new QGridLayout;
        fields(inertiaGrid, 1, {QT_TR_NOOP("Ixx="), QT_TR_NOOP("Iyy="), QT_TR_NOOP("Izz="), QT_TR_NOOP("Ixz=")}, inertia,
               unitLabel(m_InertiaUnitLabels, QStringLiteral("kg.m2")));
        // The sign of the product of inertia differs between texts: say which one is shown.
        inertia[3]->setToolTip(tr("Product of inertia about the CoG, the tensor's own element: "
                                  "Ixz = -Σ m·Δx·Δz (x downstream, z up)"));
        auto *cogBox = new QGroupBox(tr("Center of gravity"));
        cogBox->setLayout(cogGrid);
        auto *inertiaBox = new QGroupBox(tr("Inertia in CoG Frame"));
        inertiaBox->setLayout(inertiaGrid);
        auto *row = new QHBoxLayout;
        row->addWidget(cogBox);
        row->addWidget(inertiaBox);
        return row;
    };

    auto *caption1 = new QLabel(tr("This is a calculation form for a rough order of magnitude for the inertia tensor."));
    auto *caption2 = new QLabel(tr("Refer to the Guidelines for explanations."));

    // Page 0 holds the volume mass and its results, page 1 the component buttons; InitDialog picks
    // the page by whether a plane is set.
    m_pStack = new QStackedWidget;
    auto *volumeGroup = new QGroupBox(tr("Object Mass - Volume only, excluding point masses"));
    m_pObjectMassLabel = ValueLabel(tr("Wing Mass="));
    m_pVolumeMass = new FloatEdit(0.0, 3);
    volumeGroup->setLayout(resultBoxes(m_pObjectMassLabel, m_pVolumeMass, m_pVolumeCoG, m_pVolumeInertia));
    m_pStack->addWidget(volumeGroup);

    auto *componentGroup = new QGroupBox(tr("Component inertias"));
    m_pWingButton = new QPushButton(tr("Main Wing"));
    m_pWing2Button = new QPushButton(tr("Second Wing"));
    m_pStabButton = new QPushButton(tr("Elevator"));
    m_pFinButton = new QPushButton(tr("Fin"));
    m_pBodyButton = new QPushButton(tr("Body"));
    auto buttonRow = [](const QList<QPair<int, QPushButton *>> &items, int last) {
        auto *row = new QHBoxLayout;
        for (const auto &[stretch, button] : items) {
            row->addStretch(stretch);
            row->addWidget(button);
        }
        row->addStretch(last);
        return row;
    };
    auto *components = new QVBoxLayout;
    components->addStretch(1);
    components->addLayout(buttonRow({{1, m_pWingButton}, {2, m_pWing2Button}}, 3));
    components->addStretch(1);
    components->addLayout(buttonRow({{3, m_pStabButton}, {2, m_pFinButton}}, 1));
    components->addStretch(1);
    components->addLayout(buttonRow({{1, m_pBodyButton}}, 2));
    components->addStretch(1);
    componentGroup->setLayout(components);
    m_pStack->addWidget(componentGroup);

    auto *massesLabel = new QLabel(tr("Additional Point Masses"));
    m_pMassTable = new QTableView(this);
    m_pMassTable->setMinimumHeight(150);
    m_pMassTable->horizontalHeader()->setStretchLastSection(true);
    m_pMassTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pMassTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pMassTable->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The ten rows only give the table a shape; InitDialog removes them and FillMassModel sets the
    // real count.
    m_pMassModel = new QStandardItemModel(10, kColumns, this);
    m_pMassTable->setModel(m_pMassModel);
    m_pDelegate = new FloatEditDelegate(this);
    // The delegate is given kColumns precisions, so m_Precision must have at least that many
    // entries.
    m_pDelegate->SetPrecision(m_Precision, kColumns);
    m_pMassTable->setItemDelegate(m_pDelegate);
    KeepColumnsFitted(m_pMassTable);

    auto *totalGroup = new QGroupBox(tr("Total Mass = Volume + point masses"));
    m_pTotalMass = ResultField();
    totalGroup->setLayout(resultBoxes(ValueLabel(tr("Total Mass=")), m_pTotalMass, m_pTotalCoG, m_pTotalInertia));

    m_pExportButton = new QPushButton(tr("Export to AVL"));
    m_pOKButton = new QPushButton(tr("OK"));
    m_pCancelButton = new QPushButton(tr("Cancel"));
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {m_pExportButton, m_pOKButton, m_pCancelButton}) {
        commands->addStretch(1);
        commands->addWidget(b);
    }
    commands->addStretch(1);

    auto *main = new QVBoxLayout;
    main->addStretch(1);
    main->addWidget(caption1);
    main->addWidget(caption2);
    main->addStretch(1);
    main->addWidget(m_pStack);
    main->addStretch(1);
    main->addWidget(massesLabel);
    main->addWidget(m_pMassTable);
    main->addStretch(1);
    main->addWidget(totalGroup);
    main->addStretch(1);
    main->addLayout(commands);
    setLayout(main);

    connect(m_pOKButton, &QPushButton::clicked, this, &InertiaDlg::OnOK);
    connect(m_pCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pExportButton, &QPushButton::clicked, this, &InertiaDlg::OnExportToAVL);
    connect(m_pBodyButton, &QPushButton::clicked, this, &InertiaDlg::OnBodyInertia);
    connect(m_pWingButton, &QPushButton::clicked, this, &InertiaDlg::OnWingInertia);
    connect(m_pWing2Button, &QPushButton::clicked, this, &InertiaDlg::OnWing2Inertia);
    connect(m_pStabButton, &QPushButton::clicked, this, &InertiaDlg::OnStabInertia);
    connect(m_pFinButton, &QPushButton::clicked, this, &InertiaDlg::OnFinInertia);
    // The recalculation runs when a cell's editor closes, not at every keystroke. The volume mass
    // field does the same when its editing is finished.
    connect(m_pDelegate, &QAbstractItemDelegate::closeEditor, this, [this](QWidget *editor) { OnCellChanged(editor); });
    connect(m_pVolumeMass, &QLineEdit::editingFinished, this, [this] { OnCellChanged(); });
}

// Needs the wing, body or plane pointer set beforehand, since everything below is read through
// Object(). It can be called again for another object: labels, buttons and rows are all set anew.
void InertiaDlg::InitDialog()
{
    QString mass, length;
    GetMassUnitLabel(mass, s_MassUnit);
    GetLengthUnitLabel(length, s_LengthUnit);
    for (QLabel *l : std::as_const(m_MassUnitLabels)) l->setText(mass);
    for (QLabel *l : std::as_const(m_LengthUnitLabels)) l->setText(length);
    for (QLabel *l : std::as_const(m_InertiaUnitLabels)) l->setText(mass + QLatin1Char('.') + length + QChar(0x00B2));

    m_pMassModel->setHorizontalHeaderLabels({tr("Mass") + QStringLiteral(" (") + mass + QLatin1Char(')'),
                                             tr("x") + QStringLiteral(" (") + length + QLatin1Char(')'),
                                             tr("y") + QStringLiteral(" (") + length + QLatin1Char(')'),
                                             tr("z") + QStringLiteral(" (") + length + QLatin1Char(')'),
                                             tr("Description")});

    // The branches below only enable buttons, so all are disabled first; otherwise one could stay
    // active from an earlier object.
    for (QPushButton *b : {m_pWingButton, m_pWing2Button, m_pStabButton, m_pFinButton, m_pBodyButton})
        b->setEnabled(false);
    m_pMassModel->removeRows(0, m_pMassModel->rowCount());
    // Works on a copy of the masses, so that leaving the dialog without OnOK keeps the object's
    // own masses as they were.
    m_PointMasses = ObjectPointMasses(Object());
    m_VolumeMass = ObjectVolumeMass(Object());
    m_pVolumeMass->SetValue(m_VolumeMass * s_MassFactor);

    // A wing is looked for first, then a body, then a plane. The page further down depends on
    // m_pPlane alone, so a dialog for a single part needs that pointer to be null, as
    // EditComponent makes it.
    if (m_pWing) {
        m_pVolumeMass->setEnabled(true);
        m_pObjectMassLabel->setText(tr("Wing Mass:"));
        m_pWingButton->setEnabled(true);
        setWindowTitle(tr("Inertia properties for ") + m_pWing->name);
    } else if (m_pBody) {
        m_pVolumeMass->setEnabled(true);
        m_pObjectMassLabel->setText(tr("Body Mass:"));
        m_pBodyButton->setEnabled(true);
        setWindowTitle(tr("Inertia properties for ") + m_pBody->name);
    } else if (m_pPlane) {
        m_pVolumeMass->setEnabled(false);
        m_pObjectMassLabel->setText(tr("Volume Mass:"));
        m_pWingButton->setEnabled(true);
        // Only parts the plane has can be opened. The slots behind the buttons test the same
        // conditions again.
        m_pWing2Button->setEnabled(m_pPlane->Biplane);
        m_pStabButton->setEnabled(m_pPlane->HasElevator);
        m_pFinButton->setEnabled(m_pPlane->HasFin);
        m_pBodyButton->setEnabled(m_pPlane->HasBody && m_pPlane->PlaneBody);
        setWindowTitle(tr("Inertia properties for ") + m_pPlane->PlaneName);
    }
    m_pStack->setCurrentIndex(m_pPlane ? 1 : 0);

    FillMassModel();
    // Reads the members, not the table, so the results match the object's own masses even before
    // anything is edited.
    ComputeInertia();
    setFocus();
}

// EditComponent calls this before InitDialog, and hands the same foils and panel size on to the
// dialog of each part.
void InertiaDlg::SetSurfaceBuild(const FoilLookup &foils, double minPanelSize)
{
    m_Foils = foils;
    m_MinPanelSize = minPanelSize;
}

void InertiaDlg::FillMassModel()
{
    // Every row is written, so that no cell keeps what a removed or moved point mass left there.
    const int n = int(m_PointMasses.size());
    // One more row than there are masses: two masses give three rows, the last one blank for
    // typing a new mass. Values are converted here from SI to display units, so 0.5 kg with a mass
    // factor of 1000 shows as 500.
    m_pMassModel->setRowCount(n + 1);
    auto put = [this](int row, double m, const Vector3d &p, const QString &tag) {
        m_pMassModel->setData(m_pMassModel->index(row, 0), m * s_MassFactor);
        m_pMassModel->setData(m_pMassModel->index(row, 1), p.x * s_LengthFactor);
        m_pMassModel->setData(m_pMassModel->index(row, 2), p.y * s_LengthFactor);
        m_pMassModel->setData(m_pMassModel->index(row, 3), p.z * s_LengthFactor);
        m_pMassModel->setData(m_pMassModel->index(row, 4), tag);
    };
    for (int i = 0; i < n; ++i) put(i, m_PointMasses.mass[i], m_PointMasses.position[i], m_PointMasses.tag[i]);
    put(n, 0.0, Vector3d(), QString());
}

// Rebuilds the mass list from the whole table, converting back to SI. A mass typed into the blank
// last row thus joins the list, and the FillMassModel that follows in OnCellChanged adds a fresh
// blank row below it.
void InertiaDlg::ReadData()
{
    m_PointMasses.clear();
    for (int row = 0; row < m_pMassModel->rowCount(); ++row) {
        const double m = CellValue(m_pMassModel, row, 0);
        const Vector3d p(CellValue(m_pMassModel, row, 1), CellValue(m_pMassModel, row, 2),
                         CellValue(m_pMassModel, row, 3));
        const QString tag = m_pMassModel->index(row, 4).data().toString();
        // A row is dropped only when its four numbers are practically zero and it has no
        // description. A row of zero mass at x = 0.1, or one with just a text, is kept. The limits
        // apply to the displayed values, before the division by the factors.
        if (std::fabs(m) > 1e-11 || std::fabs(p.x) > 1e-11 || std::fabs(p.y) > 1e-11 || std::fabs(p.z) > 1e-11
            || !tag.isEmpty())
            m_PointMasses.append(m / s_MassFactor, p / s_LengthFactor, tag);
    }
    const double volume = m_pVolumeMass->Value() / s_MassFactor;
    // A plane's volume mass is its parts' and is not typed.
    if (!m_pPlane) m_VolumeMass = std::isfinite(volume) ? volume : 0.0;
}

// Feeds the SI members to ComputeMassModel and converts its results for display only, so m_Results
// stays in SI for the export. It never reads the table; after an edit ReadData has to run first.
void InertiaDlg::ComputeInertia()
{
    m_Results = ComputeMassModel(Object(), m_VolumeMass, m_PointMasses);
    // For a plane the volume mass is a result, not an input: it is taken from the computation and
    // then shown.
    if (m_pPlane) {
        m_VolumeMass = m_Results.volumeMass;
        m_pVolumeMass->SetValue(m_VolumeMass * s_MassFactor);
    }
    // Inertia is mass times length squared, so the length factor counts twice: with a mass factor
    // of 1000 and a length factor of 100, 1 kg.m² is shown as 10,000,000.
    const double If = s_MassFactor * s_LengthFactor * s_LengthFactor;
    const MassResults &r = m_Results;
    const double volumeCoG[3] = {r.volumeCoG.x, r.volumeCoG.y, r.volumeCoG.z};
    const double totalCoG[3] = {r.CoG.x, r.CoG.y, r.CoG.z};
    // The order must match the names given in BuildLayout: Ixx, Iyy, Izz, then Ixz.
    const double volumeInertia[4] = {r.volumeIxx, r.volumeIyy, r.volumeIzz, r.volumeIxz};
    const double totalInertia[4] = {r.Ixx, r.Iyy, r.Izz, r.Ixz};
    for (int k = 0; k < 3; ++k) {
        m_pVolumeCoG[k]->SetValue(volumeCoG[k] * s_LengthFactor);
        m_pTotalCoG[k]->SetValue(totalCoG[k] * s_LengthFactor);
    }
    for (int k = 0; k < 4; ++k) {
        m_pVolumeInertia[k]->SetValue(volumeInertia[k] * If);
        m_pTotalInertia[k]->SetValue(totalInertia[k] * If);
    }
    m_pTotalMass->SetValue(r.totalMass * s_MassFactor);
}

// The order matters: the table is read before the results are computed from it, and refilled last.
// Refilling restores the blank row at the end and removes rows that were emptied, so row numbers
// may shift after an edit.
void InertiaDlg::OnCellChanged(QWidget *)
{
    ReadData();
    ComputeInertia();
    m_bChanged = true;
    FillMassModel();
}

// Reads the table and the volume mass field once more, so that what is stored is what they hold at
// this moment. This is the one place where the dialog writes to its object.
void InertiaDlg::OnOK()
{
    ReadData();
    StoreMassModel(Object(), m_VolumeMass, m_PointMasses);
    accept();
}

// Opens this same dialog for one part of the plane. Exactly one of the two pointers should be
// given; the plane pointer is cleared so that the new dialog shows the volume page and lets the
// mass be typed.
void InertiaDlg::EditComponent(Wing *wing, Body *body)
{
    InertiaDlg dlg(this);
    dlg.m_pWing = wing;
    dlg.m_pBody = body;
    dlg.m_pPlane = nullptr;
    dlg.SetSurfaceBuild(m_Foils, m_MinPanelSize);
    dlg.InitDialog();
    dlg.move(pos() + QPoint(25, 25));
    // An accepted child has already stored its masses in the part itself, whichever button later
    // closes this dialog. m_bChanged is how the owner can learn of it.
    if (dlg.exec() == QDialog::Accepted) m_bChanged = true;
    // The plane's totals include its parts, so they are computed again from the parts as they now
    // stand.
    ComputeInertia();
}

// The Main Wing button is also enabled in a dialog for a single wing, where there is no plane; the
// test makes the slot do nothing there. The other component slots test for their part as well.
void InertiaDlg::OnWingInertia()
{
    if (m_pPlane) EditComponent(&m_pPlane->MainWing, nullptr);
}

void InertiaDlg::OnWing2Inertia()
{
    if (m_pPlane && m_pPlane->Biplane) EditComponent(&m_pPlane->SecondWing, nullptr);
}

void InertiaDlg::OnStabInertia()
{
    if (m_pPlane && m_pPlane->HasElevator) EditComponent(&m_pPlane->Elevator, nullptr);
}

void InertiaDlg::OnFinInertia()
{
    if (m_pPlane && m_pPlane->HasFin) EditComponent(&m_pPlane->Fin, nullptr);
}

void InertiaDlg::OnBodyInertia()
{
    // The body is held by pointer, unlike the wings, so the flag alone is not enough: a null body
    // would leave the new dialog without an object.
    if (m_pPlane && m_pPlane->HasBody && m_pPlane->PlaneBody) EditComponent(nullptr, m_pPlane->PlaneBody);
}

void InertiaDlg::OnExportToAVL()
{
    MassFileAsker ask = askSaveFile;
    if (!ask)
        ask = [this](const QString &caption, const QString &path, const QString &filter) {
            return ExportDialog::Ask(this, caption, path, filter);
        };
    // Exports the last computed results and the masses now in the members, so edits not yet
    // confirmed with OK are included.
    ExportAVLMassFile(ask, lastDirectory, Object(), m_Results, m_PointMasses, s_LengthFactor, s_MassFactor);
}

// Inserts before the current row, or at the top when no cell is current and the row is -1. With
// three masses and the blank row 3 current, the new mass becomes the last one.
void InertiaDlg::OnInsertMassRow()
{
    const int row = m_pMassTable->currentIndex().row();
    // The description is a single space on purpose: ReadData drops a row of zeros with an empty
    // text, so without it the new row would vanish at the next edit of another cell.
    m_PointMasses.insert(row < 0 ? 0 : row, 0.0, Vector3d(), QStringLiteral(" "));
    FillMassModel();
    m_pMassTable->closePersistentEditor(m_pMassTable->currentIndex());
    // Refilling the table does not move the selection, so the new row is made current here; max
    // turns a row of -1 into the first one.
    m_pMassTable->setCurrentIndex(m_pMassModel->index(std::max(row, 0), 0));
}

void InertiaDlg::OnDeleteMassRow()
{
    const QModelIndex current = m_pMassTable->currentIndex();
    // The editor is closed while the index still refers to the row about to go.
    m_pMassTable->closePersistentEditor(current);
    if (current.row() >= 0) m_PointMasses.removeAt(current.row());
    FillMassModel();
}

// Return works in two steps: the first moves the focus to the OK button, the second accepts. A
// Return meant to finish an entry therefore does not close the dialog. Both cases return early, so
// that QDialog does not handle the key as well.
void InertiaDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepting without OnOK would drop the edits the user confirms.
        if (m_pOKButton->hasFocus())
            OnOK();
        else
            m_pOKButton->setFocus();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// The menu opens only over the table. Its geometry and the event position are both in the dialog's
// coordinates, so they can be compared directly, while the menu itself needs the global position.
void InertiaDlg::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_pMassTable->geometry().contains(event->pos())) m_pContextMenu->exec(event->globalPos());
}

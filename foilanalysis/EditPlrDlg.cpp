#include "foilanalysis/EditPlrDlg.h"

#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"
#include "widgets/FloatEditDelegate.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

QPoint EditPlrDlg::WindowPos(0, 0);
QSize EditPlrDlg::WindowSize(-1, -1);
bool EditPlrDlg::WindowMaximized = false;

EditPlrDlg::EditPlrDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Polar Points Edition"));
    SetupLayout();
}

void EditPlrDlg::SetupLayout()
{
    PointTable = new QTableView(this);
    PointTable->setMinimumSize(500, 500);
    PointTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    PointTable->setEditTriggers(QAbstractItemView::NoEditTriggers);

    DeleteAllPointsButton = new QPushButton(tr("Delete All Points"), this);
    DeletePointButton = new QPushButton(tr("Delete Point"), this);
    OKButton = new QPushButton(tr("OK"), this);
    CancelButton = new QPushButton(tr("Cancel"), this);
    // Return is handled in keyPressEvent; no button takes it as the default.
    for (QPushButton *b : {DeleteAllPointsButton, DeletePointButton, OKButton, CancelButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *commands = new QVBoxLayout;
    commands->addStretch(1);
    commands->addWidget(DeleteAllPointsButton);
    commands->addWidget(DeletePointButton);
    commands->addStretch(2);
    commands->addWidget(OKButton);
    commands->addWidget(CancelButton);
    commands->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(PointTable);
    layout->addLayout(commands);

    connect(DeletePointButton, &QPushButton::clicked, this, &EditPlrDlg::OnDeletePoint);
    connect(DeleteAllPointsButton, &QPushButton::clicked, this, &EditPlrDlg::OnDeleteAllPoints);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void EditPlrDlg::InitDialog()
{
    static const char *const titles[ColumnCount] = {"Alpha", "Cl",       "Cd",  "Cm",   "XTr_top", "XTr_bot", "Cl/Cd",
                                                    "Cl^3/2/Cd", "1/Rt(Cl)", "XCp", "HMom", "Cdp",     "Cpmn",    "Re"};
    PointModel = new QStandardItemModel(this);
    PointModel->setColumnCount(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c)
        PointModel->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(titles[c]));
    PointTable->setModel(PointModel);
    PointTable->horizontalHeader()->setStretchLastSection(true);

    PointDelegate = new FloatEditDelegate(this);
    PointDelegate->SetPrecision(m_precision, ColumnCount);
    PointTable->setItemDelegate(PointDelegate);
    FillTable();
}

void EditPlrDlg::FillTable()
{
    if (!PointModel)
        return;
    const int rows = EditedPolar ? int(EditedPolar->alpha.size()) : 0;
    PointModel->setColumnCount(ColumnCount);
    PointModel->setRowCount(rows);
    if (!EditedPolar)
        return;
    const Polar &p = *EditedPolar;
    const QList<double> *columns[ColumnCount] = {&p.alpha, &p.cl,   &p.cd,   &p.cm,  &p.xtr1, &p.xtr2,  &p.clCd,
                                                 &p.cl32Cd, &p.rtCl, &p.xcp, &p.hMom, &p.cdp, &p.cpMin, &p.re};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < ColumnCount; ++c)
            PointModel->setData(PointModel->index(r, c), r < columns[c]->size() ? columns[c]->at(r) : 0.0,
                                Qt::EditRole);
}

void EditPlrDlg::refreshOwner()
{
    FillTable();
    OwnerModule->BuildPolarCurves();
    OwnerModule->UpdateView();
}

void EditPlrDlg::OnDeletePoint()
{
    const QModelIndex current = PointTable->currentIndex();
    const int r = current.isValid() ? current.row() : -1;
    if (OwnerModule && EditedPolar) {
        EditedPolar->RemovePoint(r);
        refreshOwner();
    }
    const int rows = PointModel ? PointModel->rowCount() : 0;
    if (rows == 0 || r < 0)
        return;
    const int row = r >= rows - 1 ? rows - 1 : r;
    PointTable->setCurrentIndex(PointModel->index(row, r >= rows - 1 ? 0 : current.column()));
}

void EditPlrDlg::OnDeleteAllPoints()
{
    if (!OwnerModule || !EditedPolar)
        return;
    EditedPolar->ClearData();
    refreshOwner();
}

void EditPlrDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused Cancel cancels: Return never keeps deletions the user meant to throw away.
        if (CancelButton->hasFocus())
            reject();
        else if (OKButton->hasFocus())
            accept();
        else
            OKButton->setFocus(Qt::OtherFocusReason);
        return;
    default:
        event->ignore();
    }
}

void EditPlrDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int columns = PointModel ? PointModel->columnCount() : ColumnCount;
    if (columns <= 0)
        return;
    const int w = (PointTable->width() - 25) / columns;
    for (int c = 0; c < columns; ++c)
        PointTable->setColumnWidth(c, w);
}

void EditPlrDlg::closeEvent(QCloseEvent *event)
{
    WindowPos = pos();
    WindowSize = size();
    WindowMaximized = isMaximized();
    QDialog::closeEvent(event);
}

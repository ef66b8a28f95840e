/*
 * Connects the widgets that edit both sides of a spline foil to that foil, working on it in place
 * through splineFoil. InitDialog copies the foil into the widgets. From then on each finished edit
 * runs OnUpdate, which reads all the widgets back with ReadData, refreshes the lower side with
 * SetSymmetry, then recomputes the curves and repaints the owner with UpdateSplines. splineFoil
 * has to be set and InitDialog run before the controls are used, since the handlers dereference
 * the foil and the point models without checking them.
 */
#include "design/SplineCtrlsDlg.h"

#include "design/DesignLimits.h"
#include "design/QAFoil.h"
#include "foil/SplineFoil.h"
#include "widgets/FloatEdit.h"
#include "widgets/FloatEditDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>


SplineCtrlsDlg::SplineCtrlsDlg(QAFoil *owner)
    : QDialog(owner)
    , m_owner(owner)
{
    setWindowTitle(tr("Spline Parameters"));
    SetupLayout();
}

void SplineCtrlsDlg::SetupLayout()
{
    // Builds one side's group box. The widget pointers come in by reference, so each call fills
    // the member variables of its own side.
    auto side = [this](const QString &title, QComboBox *&degree, FloatEdit *&output, QTableView *&table,
                       const QString &tableTitle) {
        auto *box = new QGroupBox(title);
        auto *grid = new QGridLayout;
        degree = new QComboBox;
        output = new FloatEdit(79, 0);
        // The output array holds 151 points and a curve needs two.
        output->SetMin(DesignLimits::MinOutputPoints);
        output->SetMax(DesignLimits::MaxOutputPoints);
        grid->addWidget(new QLabel(tr("Spline degree")), 1, 1);
        grid->addWidget(degree, 1, 2);
        grid->addWidget(new QLabel(tr("Output")), 2, 1);
        grid->addWidget(output, 2, 2);
        table = new QTableView;
        table->setMinimumWidth(250);
        table->setMinimumHeight(200);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setWindowTitle(tableTitle);
        auto *layout = new QVBoxLayout;
        layout->addLayout(grid);
        layout->addStretch(1);
        layout->addWidget(table);
        box->setLayout(layout);
        // activated fires only on a user's choice, not on setCurrentIndex, so InitDialog,
        // SetSymmetry and ReadData can set the index without re-entering OnUpdate. The same holds
        // for clicked and setChecked on the symmetry box.
        connect(degree, &QComboBox::activated, this, &SplineCtrlsDlg::OnUpdate);
        connect(output, &FloatEdit::editingFinished, this, &SplineCtrlsDlg::OnUpdate);
        return box;
    };
    auto *sides = new QHBoxLayout;
    sides->addWidget(side(tr("Upper side"), upperDegree, upperOutput, upperTable, tr("Upper side points")));
    sides->addWidget(side(tr("Lower side"), lowerDegree, lowerOutput, lowerTable, tr("Lower side points")));

    symmetricCheck = new QCheckBox(tr("Symetric foil"));
    connect(symmetricCheck, &QCheckBox::clicked, this, &SplineCtrlsDlg::OnUpdate);
    auto *symRow = new QHBoxLayout;
    symRow->addStretch(1);
    symRow->addWidget(symmetricCheck);
    symRow->addStretch(1);

    okButton = new QPushButton(tr("OK"));
    cancelButton = new QPushButton(tr("Cancel"));
    // A QDialog would otherwise let an auto-default button take Enter, which keyPressEvent uses to
    // move the focus to OK first.
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &SplineCtrlsDlg::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);

    auto *main = new QVBoxLayout;
    main->addLayout(sides);
    main->addLayout(symRow);
    main->addLayout(buttons);
    setLayout(main);

    // The interior control-point weight is not offered: it stays as the splines have it.
    for (QTableView *t : {upperTable, lowerTable}) {
        auto *model = new QStandardItemModel(10, 3, this);
        t->setModel(model);
    }
}

// Can be called again for another foil: combo boxes and point rows are refilled, while models and
// delegates are kept from the first call.
void SplineCtrlsDlg::InitDialog()
{
    if (!splineFoil) return;
    for (QComboBox *box : {upperDegree, lowerDegree}) {
        box->clear();
        box->addItems({"2", "3", "4", "5"});
        box->setEnabled(true);
    }
    // The list starts at degree 2, so the index is the degree less 2: degree 3 is index 1.
    // ReadData adds the 2 back.
    upperDegree->setCurrentIndex(splineFoil->upper.degree - 2);
    lowerDegree->setCurrentIndex(splineFoil->lower.degree - 2);
    upperOutput->SetValue(splineFoil->upper.outputCount);
    lowerOutput->SetValue(splineFoil->lower.outputCount);

    auto setup = [this](QTableView *table, QStandardItemModel *&model, FloatEditDelegate *&delegate) {
        // Created only once, so a second InitDialog does not connect closeEditor again and run
        // OnUpdate twice for each edit.
        if (!model) {
            model = new QStandardItemModel(this);
            model->setColumnCount(3);
            model->setHeaderData(0, Qt::Horizontal, tr("Point"));
            model->setHeaderData(1, Qt::Horizontal, tr("x"));
            model->setHeaderData(2, Qt::Horizontal, tr("y"));
            table->setModel(model);
            table->horizontalHeader()->setStretchLastSection(true);
            delegate = new FloatEditDelegate(this);
            table->setItemDelegate(delegate);
            delegate->SetPrecision(m_precision, 3);
            // Qt's delegates commit an accepted edit before they emit closeEditor, so the model
            // already holds the new value when OnUpdate reads it.
            connect(delegate, &QAbstractItemDelegate::closeEditor, this, &SplineCtrlsDlg::OnUpdate);
        }
    };
    setup(upperTable, upperModel, upperDelegate);
    setup(lowerTable, lowerModel, lowerDelegate);
    FillPointTables();
    SetSymmetry();
}

void SplineCtrlsDlg::FillPointTables()
{
    auto fill = [](QStandardItemModel *model, const Spline &s) {
        // The row count follows the control points, so rows left from a longer spline disappear.
        // Column 0 shows the point number from 1, while the array counts from 0.
        model->setRowCount(int(s.controlPoints.size()));
        for (int i = 0; i < s.controlPoints.size(); ++i) {
            model->setData(model->index(i, 0), i + 1, Qt::EditRole);
            model->setData(model->index(i, 1), s.controlPoints[i].x, Qt::EditRole);
            model->setData(model->index(i, 2), s.controlPoints[i].y, Qt::EditRole);
        }
    };
    fill(upperModel, splineFoil->upper);
    fill(lowerModel, splineFoil->lower);
}

// Takes the flag from the foil, not from the check box, so ReadData must have stored it first.
// With symmetry on, the lower side was derived from the upper one, so its widgets are reloaded and
// then locked.
void SplineCtrlsDlg::SetSymmetry()
{
    const bool sym = splineFoil->symmetric;
    symmetricCheck->setChecked(sym);
    if (sym) {
        lowerDegree->setCurrentIndex(splineFoil->lower.degree - 2);
        lowerOutput->SetValue(splineFoil->lower.outputCount);
        FillPointTables();
    }
    lowerTable->setEnabled(!sym);
    lowerDegree->setEnabled(!sym);
    lowerOutput->setEnabled(!sym);
}

// Moves every widget value into the foil without recomputing any curve; UpdateSplines does that.
// Points are read before degrees, and symmetry is applied last.
void SplineCtrlsDlg::ReadData()
{
    SplineFoil &sf = *splineFoil;
    auto readPoints = [](QStandardItemModel *model, Spline &s) {
        // Only existing points are overwritten, none are added or removed, and the loop stops at
        // the shorter of the two lists. Column 0 is not read back, so typing over a point number
        // changes nothing in the foil. Text that is not a number reads as 0.
        for (int i = 0; i < s.controlPoints.size() && i < model->rowCount(); ++i) {
            s.controlPoints[i].x = model->index(i, 1).data(Qt::EditRole).toDouble();
            s.controlPoints[i].y = model->index(i, 2).data(Qt::EditRole).toDouble();
        }
    };
    readPoints(upperModel, sf.upper);
    readPoints(lowerModel, sf.lower);

    auto readDegree = [this](QComboBox *box, Spline &s) {
        const int d = box->currentIndex() + 2;
        const int n = int(s.controlPoints.size());
        // A spline of degree d needs at least d + 1 control points. With 4 points, degree 5 is
        // refused: the user is warned, the degree becomes 3 and the box goes to index 1.
        if (d < n) {
            s.degree = d;
        } else {
            QMessageBox::warning(this, tr("Warning"), tr("The spline degree must be less than the number of control points"));
            s.degree = std::max(n - 1, 2);
            box->setCurrentIndex(s.degree - 2);
        }
    };
    readDegree(upperDegree, sf.upper);
    readDegree(lowerDegree, sf.lower);

    sf.upper.outputCount = DesignLimits::ClampOutputCount(upperOutput->Value());
    sf.lower.outputCount = DesignLimits::ClampOutputCount(lowerOutput->Value());
    // The fields show the counts taken, so that a later focus change cannot re-read a rounded
    // text (80.7 shown as 81) as a new count.
    upperOutput->SetValue(sf.upper.outputCount);
    lowerOutput->SetValue(sf.lower.outputCount);

    sf.symmetric = symmetricCheck->isChecked();
    // Must come after both sides are read, as it replaces what was just read for the lower side
    // with values taken from the upper one.
    if (sf.symmetric) sf.lower.CopySymmetric(sf.upper);
}

void SplineCtrlsDlg::UpdateSplines()
{
    // The knots depend on the degree and the number of points, and the curve is evaluated from the
    // knots, so the knots come first. The geometry of the whole foil waits until both sides are
    // current.
    SplineFoil &sf = *splineFoil;
    sf.upper.ComputeKnots();
    sf.upper.ComputeCurve();
    sf.lower.ComputeKnots();
    sf.lower.ComputeCurve();
    sf.ComputeGeometry();
    // The constructor allows a dialog without an owner, in which case there is no view to repaint.
    if (m_owner) m_owner->UpdateView();
}

// Takes the widget values once more before closing, but leaves the curves as the last OnUpdate
// computed them.
void SplineCtrlsDlg::OnOK()
{
    ReadData();
    accept();
}

void SplineCtrlsDlg::OnUpdate()
{
    // The order matters: SetSymmetry shows the lower side that ReadData may just have replaced,
    // and UpdateSplines computes from the stored values.
    ReadData();
    SetSymmetry();
    UpdateSplines();
}

void SplineCtrlsDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    for (QTableView *t : {upperTable, lowerTable}) {
        // Widths are set here because the tables get their real size from the layout when the
        // dialog is shown. A table 250 wide gives 250 / 3 - 20 = 63 per column, and the stretched
        // last section takes up the rest.
        const int w = t->width() / 3 - 20;
        for (int c = 0; c < 3; ++c) t->setColumnWidth(c, w);
    }
}

void SplineCtrlsDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter first moves the focus to OK, and only a second Enter accepts, so finishing a field
        // with Enter does not close the dialog.
        if (okButton->hasFocus()) OnOK();
        else okButton->setFocus();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

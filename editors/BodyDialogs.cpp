/*
 * Implements the body editor's grid, scale and translation dialogs and the delegate for its number
 * tables. Each dialog keeps its result in plain members: the opener sets them, InitDialog copies
 * them to the widgets, and OnOK reads the widgets back before accepting. Some handlers update
 * members earlier, while the dialog is still open. Lengths are stored in the program's own unit
 * and multiplied by BodyEditorUnits::Factor() for display, then divided by it on the way back.
 * Frame numbers are shown from 1 and stored from 0.
 */
#include "editors/BodyDialogs.h"

#include "core/Units.h"
#include "editors/GL3dBodyDlg.h"
#include "widgets/DialogButtons.h"
#include "widgets/FloatEdit.h"
#include "widgets/LineButton.h"
#include "widgets/LinePickerDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

QString BodyEditorUnits::Label()
{
    QString s;
    GetLengthUnitLabel(s, lengthUnit);
    return s;
}

// Never returns zero, a negative or a non-finite number, so the OnOK methods can divide by it. An
// unusable lengthFactor counts as 1, which shows lengths unconverted.
double BodyEditorUnits::Factor()
{
    return std::isfinite(lengthFactor) && lengthFactor > 0.0 ? lengthFactor : 1.0;
}

namespace {

// Indexed like grids: body main, body minor, frame main, frame minor, in the stored length unit
// rather than the displayed one.
constexpr double kDefaultSpacing[4] = {0.2, 0.05, 0.01, 0.002};

// The frame number of a field (1-based) as a 0-based index, truncated toward zero.
int IndexOf(const FloatEdit *field)
{
    // Field value 3 gives index 2 and 3.7 also gives 2. A value of 0 gives -1, which callers must
    // expect as "no such frame".
    const double v = field->Value() - 1.0;
    if (!std::isfinite(v)) return -1;
    // Clamping before the cast matters, because converting a double outside the range of int is
    // undefined behaviour.
    return int(std::clamp(std::trunc(v), -1.0, 1.0e6));
}

} // namespace

// ---------------------------------------------------------------------------------------------

BodyGridDlg::BodyGridDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Grid Parameters"));
    // Odd indices are the minor grids; they start with their own line style and a dark grey, while
    // the main grids keep the defaults of their type.
    for (int k = 0; k < 4; ++k) {
        grids[k].unit = kDefaultSpacing[k];
        if (k % 2) {
            grids[k].style = 2;
            grids[k].color = QColor(75, 75, 75);
        }
    }
    // Has to run before the connects, which need the widgets it creates.
    SetupLayout();
    connect(m_pOK, &QPushButton::clicked, this, &BodyGridDlg::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pShown[0], &QCheckBox::clicked, this, &BodyGridDlg::OnGrid);
    connect(m_pShown[1], &QCheckBox::clicked, this, &BodyGridDlg::OnMinGrid);
    connect(m_pShown[2], &QCheckBox::clicked, this, &BodyGridDlg::OnGrid2);
    connect(m_pShown[3], &QCheckBox::clicked, this, &BodyGridDlg::OnMinGrid2);
    connect(m_pStyle[0], &QPushButton::clicked, this, &BodyGridDlg::OnLineStyle);
    connect(m_pStyle[1], &QPushButton::clicked, this, &BodyGridDlg::OnMinLineStyle);
    connect(m_pStyle[2], &QPushButton::clicked, this, &BodyGridDlg::OnLine2Style);
    connect(m_pStyle[3], &QPushButton::clicked, this, &BodyGridDlg::OnMinLine2Style);
}

// An index outside 0 to 3 is clamped to the nearest grid, so -1 gives 0.2 and 7 gives 0.002.
double BodyGridDlg::DefaultSpacing(int k) { return kDefaultSpacing[std::clamp(k, 0, 3)]; }

// The spacing to draw with. OnOK stores whatever was typed, so a zero, negative or non-finite
// spacing is replaced here: a unit of 0 for grid 2 gives 0.01.
double BodyGridDlg::Spacing(int k) const
{
    const double u = grids[k].unit;
    return std::isfinite(u) && u > 0.0 ? u : DefaultSpacing(k);
}

void BodyGridDlg::SetupLayout()
{
    auto *layout = new QVBoxLayout;
    m_pShowScales = new QCheckBox(tr("Show Scales"));
    layout->addWidget(m_pShowScales);
    layout->addStretch(1);
    for (int view = 0; view < 2; ++view) {
        auto *box = new QGroupBox(view == 0 ? tr("Body Grid") : tr("Frame Grid"));
        auto *grid = new QGridLayout;
        for (int row = 0; row < 2; ++row) {
            // Grids are numbered by view, then by row: the frame view's main grid is 2 * 1 + 0 =
            // 2. The constructor, kDefaultSpacing and the slots rely on this order.
            const int k = 2 * view + row;
            m_pShown[k] = new QCheckBox(row == 0 ? tr("Main Grid") : tr("Minor Grid"));
            m_pStyle[k] = new LineButton;
            m_pUnit[k] = new FloatEdit(0.0, 3);
            m_pUnitLabel[k] = new QLabel;
            grid->addWidget(m_pShown[k], row, 0);
            grid->addWidget(m_pStyle[k], row, 1);
            grid->addWidget(m_pUnit[k], row, 2);
            grid->addWidget(m_pUnitLabel[k], row, 3);
        }
        box->setLayout(grid);
        layout->addWidget(box);
        layout->addStretch(1);
    }
    m_pOK = new QPushButton(tr("OK"));
    m_pCancel = new QPushButton(tr("Cancel"));
    layout->addLayout(DialogButtons::okCancelRow(m_pOK, m_pCancel));
    setLayout(layout);
}

void BodyGridDlg::InitDialog()
{
    const QString unit = BodyEditorUnits::Label();
    m_pShowScales->setChecked(showScales);
    for (int k = 0; k < 4; ++k) {
        m_pUnitLabel[k]->setText(unit);
        m_pShown[k]->setChecked(grids[k].shown);
        m_pStyle[k]->SetLine(grids[k].style, grids[k].width, grids[k].color);
        // Shown in the user's unit: with a factor of 1000, a stored 0.2 appears as 200, and OnOK
        // divides it back to 0.2.
        m_pUnit[k]->SetValue(grids[k].unit * BodyEditorUnits::Factor());
    }
    EnableControls();
}

// Reads the stored flags, not the check boxes, so grids[k].shown must be updated before the call.
void BodyGridDlg::EnableControls()
{
    for (int k = 0; k < 4; ++k) {
        m_pStyle[k]->setEnabled(grids[k].shown);
        m_pUnit[k]->setEnabled(grids[k].shown);
    }
}

// The flag goes into grids at once, as do the line settings from OnStyle. The spacings and
// showScales wait for OnOK.
void BodyGridDlg::OnGridToggled(int k)
{
    grids[k].shown = m_pShown[k]->isChecked();
    EnableControls();
}

void BodyGridDlg::OnStyle(int k)
{
    LinePickerDlg dlg(this);
    dlg.InitDialog(grids[k].style, grids[k].width, grids[k].color);
    // A cancelled picker leaves both the stored line and the button's sample as they were.
    if (dlg.exec() != QDialog::Accepted) return;
    grids[k].style = dlg.GetStyle();
    grids[k].width = dlg.GetWidth();
    grids[k].color = dlg.GetColor();
    m_pStyle[k]->SetLine(grids[k].style, grids[k].width, grids[k].color);
}

void BodyGridDlg::OnOK()
{
    showScales = m_pShowScales->isChecked();
    // Reads all four fields, including those disabled for hidden grids, so a hidden grid keeps the
    // spacing its field shows. The factor must be the one InitDialog used, or the lengths would
    // change scale.
    for (int k = 0; k < 4; ++k) grids[k].unit = m_pUnit[k]->Value() / BodyEditorUnits::Factor();
    accept();
}

// ---------------------------------------------------------------------------------------------

BodyScaleDlg::BodyScaleDlg(GL3dBodyDlg *editor) : QDialog(editor), pEditor(editor)
{
    setWindowTitle(tr("Scale Body"));
    SetupLayout();
    connect(m_pOK, &QPushButton::clicked, this, &BodyScaleDlg::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pWholeBody, &QRadioButton::clicked, this, &BodyScaleDlg::OnRadio);
    connect(m_pFrameOnly, &QRadioButton::clicked, this, &BodyScaleDlg::OnRadio);
    // The factor fields share the frame field's handler, so finishing any of them also makes the
    // editor show the chosen frame.
    for (FloatEdit *f : m_pFactor) connect(f, &FloatEdit::editingFinished, this, &BodyScaleDlg::OnEditingFinished);
    connect(m_pFrameNumber, &FloatEdit::editingFinished, this, &BodyScaleDlg::OnEditingFinished);
}

void BodyScaleDlg::SetupLayout()
{
    auto *layout = new QVBoxLayout;
    auto *choice = new QGridLayout;
    m_pWholeBody = new QRadioButton(tr("Whole Body"));
    m_pFrameOnly = new QRadioButton(tr("Frame Only"));
    m_pFrameNumber = new FloatEdit(1.0, 0);
    choice->addWidget(m_pWholeBody, 0, 0);
    choice->addWidget(m_pFrameOnly, 1, 0);
    choice->addWidget(m_pFrameNumber, 1, 1);
    layout->addLayout(choice);
    auto *factors = new QGridLayout;
    factors->addWidget(new QLabel(tr("Scale Factor")), 0, 1, Qt::AlignCenter);
    const QString names[3] = {tr("X Scale"), tr("Y Scale"), tr("Z Scale")};
    for (int k = 0; k < 3; ++k) {
        m_pFactor[k] = new FloatEdit(1.0, 3);
        factors->addWidget(new QLabel(names[k]), k + 1, 0, Qt::AlignRight | Qt::AlignVCenter);
        factors->addWidget(m_pFactor[k], k + 1, 1);
    }
    layout->addLayout(factors);
    m_pOK = new QPushButton(tr("OK"));
    m_pCancel = new QPushButton(tr("Cancel"));
    layout->addLayout(DialogButtons::okCancelRow(m_pOK, m_pCancel));
    setLayout(layout);
}

void BodyScaleDlg::InitDialog()
{
    m_pFactor[0]->SetValue(xFactor);
    m_pFactor[1]->SetValue(yFactor);
    m_pFactor[2]->SetValue(zFactor);
    m_pFactor[0]->setFocus();
    m_pFrameNumber->setEnabled(false);
    // The stored index counts from 0 and the field from 1, so index 0 is shown as frame 1;
    // FrameFieldIndex reverses this.
    m_pFrameNumber->SetValue(frameIndex + 1);
    m_pFrameOnly->setChecked(frameOnly);
    m_pWholeBody->setChecked(!frameOnly);
    // The x factor applies only to the whole body. It is set here because setChecked does not emit
    // clicked, so OnRadio does not run.
    m_pFactor[0]->setEnabled(!frameOnly);
}

// Both radio buttons lead here, and as they exclude each other, testing one is enough. Choosing a
// single frame opens the frame number and locks the x factor; choosing the whole body does the
// reverse.
void BodyScaleDlg::OnRadio()
{
    const bool whole = m_pWholeBody->isChecked();
    m_pFrameNumber->setEnabled(!whole);
    m_pFactor[0]->setEnabled(whole);
    frameOnly = !whole;
}

int BodyScaleDlg::FrameFieldIndex() const { return IndexOf(m_pFrameNumber); }

void BodyScaleDlg::OnEditingFinished()
{
    frameIndex = FrameFieldIndex();
    // The editor pointer may be null. The index passed on can be -1 when the field holds a number
    // below 1.
    if (pEditor) pEditor->ShowFrameOfDialog(frameIndex);
}

// Reads the frame number again, so the result does not depend on OnEditingFinished having run.
// xFactor is stored even while its field is disabled, so frameOnly tells whether it applies.
void BodyScaleDlg::OnOK()
{
    frameIndex = FrameFieldIndex();
    xFactor = m_pFactor[0]->Value();
    yFactor = m_pFactor[1]->Value();
    zFactor = m_pFactor[2]->Value();
    accept();
}

void BodyScaleDlg::keyPressEvent(QKeyEvent *event)
{
    // The shared helper sees the key first and is given OnOK to call for acceptance. Only keys it
    // reports as not handled reach QDialog.
    if (!DialogButtons::handleKey(this, event, m_pOK, [this] { OnOK(); })) QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

BodyTransDlg::BodyTransDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Body Translation"));
    SetupLayout();
    connect(m_pOK, &QPushButton::clicked, this, &BodyTransDlg::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pFrameOnly, &QCheckBox::clicked, this, &BodyTransDlg::OnFrameOnly);
}

void BodyTransDlg::SetupLayout()
{
    auto *layout = new QVBoxLayout;
    auto *row = new QHBoxLayout;
    m_pFrameOnly = new QCheckBox(tr("Frame Only"));
    m_pFrameNumber = new FloatEdit(1.0, 0);
    row->addWidget(m_pFrameOnly);
    row->addWidget(m_pFrameNumber);
    layout->addLayout(row);
    auto *grid = new QGridLayout;
    const QString names[3] = {tr("X Translation"), tr("Y Translation"), tr("Z Translation")};
    // Each axis takes one column, with its name, field and unit label stacked in rows 0 to 2.
    for (int k = 0; k < 3; ++k) {
        m_pShift[k] = new FloatEdit(0.0, 3);
        m_pUnitLabel[k] = new QLabel;
        grid->addWidget(new QLabel(names[k]), 0, k, Qt::AlignCenter);
        grid->addWidget(m_pShift[k], 1, k);
        grid->addWidget(m_pUnitLabel[k], 2, k, Qt::AlignCenter);
    }
    layout->addLayout(grid);
    layout->addStretch(1);
    m_pOK = new QPushButton(tr("OK"));
    m_pCancel = new QPushButton(tr("Cancel"));
    layout->addLayout(DialogButtons::okCancelRow(m_pOK, m_pCancel));
    setLayout(layout);
}

// The opener sets dx, dy, dz, frameOnly and frameIndex before this call. The shifts are converted
// to the displayed unit, so a dx of 0.05 with a factor of 1000 shows as 50.
void BodyTransDlg::InitDialog()
{
    const double f = BodyEditorUnits::Factor();
    m_pShift[0]->SetValue(dx * f);
    m_pShift[1]->SetValue(dy * f);
    m_pShift[2]->SetValue(dz * f);
    // The y shift cannot be edited here, but OnOK still reads the field, so dy comes back as it
    // was shown, to the field's precision.
    m_pShift[1]->setEnabled(false);
    m_pFrameOnly->setChecked(frameOnly);
    m_pFrameNumber->SetValue(frameIndex + 1);
    m_pFrameNumber->setEnabled(frameOnly);
    for (QLabel *l : m_pUnitLabel) l->setText(BodyEditorUnits::Label());
}

// The frame number matters only when a single frame is moved, so its field follows the check box.
void BodyTransDlg::OnFrameOnly()
{
    frameOnly = m_pFrameOnly->isChecked();
    m_pFrameNumber->setEnabled(frameOnly);
}

void BodyTransDlg::OnOK()
{
    frameOnly = m_pFrameOnly->isChecked();
    // Stored even when the whole body is moved, so it has a meaning only together with frameOnly.
    // A number below 1 gives -1.
    frameIndex = IndexOf(m_pFrameNumber);
    const double f = BodyEditorUnits::Factor();
    dx = m_pShift[0]->Value() / f;
    dy = m_pShift[1]->Value() / f;
    dz = m_pShift[2]->Value() / f;
    accept();
}

void BodyTransDlg::keyPressEvent(QKeyEvent *event)
{
    if (!DialogButtons::handleKey(this, event, m_pOK, [this] { OnOK(); })) QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

BodyTableDelegate::BodyTableDelegate(QObject *parent) : QItemDelegate(parent) {}

// Falls back to 3 decimals when no precision array is set or the column lies outside it.
// m_Precision must hold at least m_Columns entries.
int BodyTableDelegate::Decimals(int column) const
{
    return m_Precision && column >= 0 && column < m_Columns ? m_Precision[column] : 3;
}

// Fixed notation, never an exponent: with 3 decimals, 0.12345 becomes "0.123". Data that cannot be
// converted to a number shows as zero.
QString BodyTableDelegate::DisplayText(const QModelIndex &index) const
{
    const double v = index.model()->data(index, Qt::DisplayRole).toDouble();
    return QString::number(v, 'f', Decimals(index.column()));
}

// Draws the text and the focus frame directly instead of calling the base paint, so icons, check
// marks and item background colours are not drawn. The alignment is set on a copy because option
// is const.
void BodyTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = DisplayText(index);
    QStyleOptionViewItem opt = option;
    opt.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    drawDisplay(painter, opt, opt.rect, text);
    drawFocus(painter, opt, opt.rect);
}

// The editor uses the same number of decimals as the cell, so opening it does not change how the
// value looks. Its parent, supplied by the view, owns it.
QWidget *BodyTableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *edit = new FloatEdit(parent);
    edit->setAlignment(Qt::AlignRight);
    edit->SetPrecision(Decimals(index.column()));
    return edit;
}

void BodyTableDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The cast relies on createEditor, which makes nothing but FloatEdit editors; setModelData
    // relies on it too.
    static_cast<FloatEdit *>(editor)->SetValue(index.model()->data(index, Qt::EditRole).toDouble());
}

void BodyTableDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = static_cast<FloatEdit *>(editor);
    // Written under EditRole, the role setEditorData loads from, so a value makes the round trip
    // through the same data.
    model->setData(index, edit->ReadValue(), Qt::EditRole);
}

void BodyTableDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &) const
{
    // The editor covers exactly the cell's rectangle and is fitted again whenever the view asks,
    // for example after a column is resized.
    editor->setGeometry(option.rect);
}

/*
 * Edits one style, width and colour triple, which the dialog holds itself while its widgets merely
 * mirror it. A user's choice or a setter changes one member, and FillBoxes then pushes the whole
 * triple to the boxes, the button and both delegates. Rows must be filled before FillBoxes can
 * select one, which InitDialog and InitDialogCurrent see to. Cancelling does not restore the
 * triple, so callers read it back only after acceptance.
 */
#include "widgets/LinePickerDlg.h"

#include "widgets/DialogButtons.h"
#include "widgets/LineButton.h"
#include "widgets/LineCbBox.h"
#include "widgets/LineDelegate.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LinePickerDlg::LinePickerDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Line Picker"));

    m_pctrlColor = new LineButton;
    m_pctrlWidth = new LineCbBox;
    m_pctrlStyle = new LineCbBox;
    m_pctrlOK = new QPushButton(tr("OK"));
    m_pctrlCancel = new QPushButton(tr("Cancel"));

    auto *grid = new QGridLayout;
    const QString texts[3] = {tr("Style"), tr("Width"), tr("Color")};
    QWidget *fields[3] = {m_pctrlStyle, m_pctrlWidth, m_pctrlColor};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(texts[i]);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(60);
        fields[i]->setMinimumWidth(140);
        grid->addWidget(label, i + 1, 1);
        grid->addWidget(fields[i], i + 1, 2);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pctrlOK);
    buttons->addStretch(1);
    buttons->addWidget(m_pctrlCancel);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout;
    layout->addStretch(1);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    // The widgets were made without a parent; installing the layout hands them to the dialog,
    // which deletes them.
    setLayout(layout);
    setMinimumHeight(170);

    // An item view does not own its delegate, so the dialog is made the parent. Each box needs its
    // own, because one varies the style by row and the other the width.
    m_pStyleDelegate = new LineDelegate(this);
    m_pWidthDelegate = new LineDelegate(this);
    m_pctrlStyle->setItemDelegate(m_pStyleDelegate);
    m_pctrlWidth->setItemDelegate(m_pWidthDelegate);

    connect(m_pctrlColor, &QPushButton::clicked, this, &LinePickerDlg::OnColor);
    // The activated signal comes from user choices only, not from setCurrentIndex, so FillBoxes
    // can set the rows without re-entering these slots.
    connect(m_pctrlStyle, QOverload<int>::of(&QComboBox::activated), this, &LinePickerDlg::OnStyle);
    connect(m_pctrlWidth, QOverload<int>::of(&QComboBox::activated), this, &LinePickerDlg::OnWidth);
    connect(m_pctrlOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pctrlCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Clears before adding, so repeated initialisation does not pile up rows. Adding to an empty box
// makes row 0 current, which is why FillBoxes has to follow.
void LinePickerDlg::fillRows()
{
    // The texts are never painted (the delegates draw only the lines); they name the rows.
    m_pctrlWidth->clear();
    for (int i = 0; i < 5; ++i)
        m_pctrlWidth->addItem(QString("%1").arg(i));
    m_pctrlStyle->clear();
    m_pctrlStyle->addItem(tr("solid"));
    m_pctrlStyle->addItem(tr("dash"));
    m_pctrlStyle->addItem(tr("dot"));
    m_pctrlStyle->addItem(tr("dashdot"));
    m_pctrlStyle->addItem(tr("dashdotdot"));
}

void LinePickerDlg::InitDialog(int style, int width, const QColor &color)
{
    m_Style = style;
    m_Width = width;
    m_Color = color;
    InitDialogCurrent();
}

void LinePickerDlg::InitDialogCurrent()
{
    fillRows();
    FillBoxes();
}

// Usable before the rows exist: the count is then 0, so FillBoxes selects nothing, and
// InitDialogCurrent picks the row later.
void LinePickerDlg::SetStyle(int style)
{
    m_Style = style;
    FillBoxes();
    repaint();
}

void LinePickerDlg::SetWidth(int width)
{
    m_Width = width;
    FillBoxes();
    repaint();
}

void LinePickerDlg::SetColor(const QColor &color)
{
    m_Color = color;
    FillBoxes();
    repaint();
}

void LinePickerDlg::FillBoxes()
{
    m_pctrlStyle->SetLine(m_Style, m_Width, m_Color);
    m_pctrlWidth->SetLine(m_Style, m_Width, m_Color);
    m_pctrlColor->SetLine(m_Style, m_Width, m_Color);
    m_pStyleDelegate->SetLineColor(m_Color);
    m_pWidthDelegate->SetLineColor(m_Color);

    // A style or width outside the rows selects no row but stays in force.
    m_pctrlStyle->setCurrentIndex(m_Style >= 0 && m_Style < m_pctrlStyle->count() ? m_Style : -1);
    // Widths start at 1 and rows at 0: width 3 selects row 2, while width 0 or 6 gives -1.
    m_pctrlWidth->setCurrentIndex(m_Width >= 1 && m_Width <= m_pctrlWidth->count() ? m_Width - 1 : -1);

    // Style rows at the current width, width rows in the current style.
    const int widths[5] = {m_Width, m_Width, m_Width, m_Width, m_Width};
    // Only the crossed property is overwritten. The style delegate keeps its row styles 0 to 4 and
    // the width delegate its row widths 1 to 5, so each list still shows five different lines.
    const int styles[5] = {m_Style, m_Style, m_Style, m_Style, m_Style};
    m_pStyleDelegate->SetLineWidth(widths);
    m_pWidthDelegate->SetLineStyle(styles);
}

void LinePickerDlg::OnStyle(int row)
{
    m_Style = row;
    FillBoxes();
    repaint();
    m_pctrlOK->setFocus();
}

// Inverse of the mapping in FillBoxes: row 0 is width 1, row 4 is width 5. Moving the focus to OK
// lets the next Return confirm the dialog.
void LinePickerDlg::OnWidth(int row)
{
    m_Width = row + 1;
    FillBoxes();
    repaint();
    m_pctrlOK->setFocus();
}

void LinePickerDlg::OnColor()
{
    // The chooser opens on the current colour and offers alpha, so a translucent line colour
    // survives the edit.
    const QColor color = QColorDialog::getColor(m_Color, this, tr("Color Selection"),
                                                QColorDialog::ShowAlphaChannel);
    if (color.isValid())
        m_Color = color; // a cancelled chooser changes nothing
    FillBoxes();
    repaint();
    m_pctrlOK->setFocus();
}

void LinePickerDlg::keyPressEvent(QKeyEvent *event)
{
    // Other keys are dropped.
    DialogButtons::handleKey(this, event, m_pctrlOK, [this] { accept(); });
}

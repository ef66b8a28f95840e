/*
 * Shows and edits table cells as numbers or plain text, depending on their column. Painting,
 * measuring and editing all ask decimals() for the column's kind, so they agree as long as the
 * caller's array does not change in between. For an edit, createEditor makes the field,
 * setEditorData loads it and setModelData writes the result back to the model.
 */
#include "widgets/FloatEditDelegate.h"

#include "widgets/FloatEdit.h"

#include <QStyle>
#include <QApplication>
#include <QLineEdit>

FloatEditDelegate::FloatEditDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

// Keeps the pointer and not a copy, so a later change in the caller's array counts from the next
// paint, measurement or edit.
void FloatEditDelegate::SetPrecision(int *precision, int columns)
{
    m_Precision = precision;
    m_Columns = columns;
}

int FloatEditDelegate::decimals(int column) const
{
    // Without an array, or outside the part of it that is known, a cell is plain text: it is
    // shown as it stands instead of reading past the caller's array.
    if (!m_Precision || column < 0 || (m_Columns >= 0 && column >= m_Columns))
        return -1;
    // Every negative entry becomes -1. With the entries {5, -3} and columns = 2, column 0 gives 5,
    // while columns 1 and 2 both give -1.
    return m_Precision[column] < 0 ? -1 : m_Precision[column];
}

QWidget *FloatEditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                         const QModelIndex &index) const
{
    const int dec = decimals(index.column());
    if (dec < 0) {
        // Left empty here: setEditorData fills in the text.
        auto *editor = new QLineEdit(parent);
        editor->setAlignment(Qt::AlignLeft);
        return editor;
    }
    auto *editor = new FloatEdit(parent);
    editor->SetPrecision(dec);
    // Must follow SetPrecision, which does not reformat a text already shown. With 3 decimals, 1.5
    // appears as 1.500.
    editor->SetValue(index.model()->data(index, Qt::EditRole).toDouble());
    return editor;
}

void FloatEditDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant data = index.model()->data(index, Qt::EditRole);
    if (decimals(index.column()) < 0) {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(data.toString());
    } else if (auto *edit = qobject_cast<FloatEdit *>(editor)) {
        // StoreValue changes the number but not the text, so what the user has typed stays if the
        // view loads the editor again.
        edit->StoreValue(data.toDouble()); // createEditor has set the text
    }
}

void FloatEditDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                     const QModelIndex &index) const
{
    if (decimals(index.column()) < 0) {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            model->setData(index, edit->text(), Qt::EditRole);
    } else if (auto *edit = qobject_cast<FloatEdit *>(editor)) {
        // Takes the stored number instead of the text, so an incomplete entry cannot reach the
        // model: "2e" gives 2, the last valid number typed.
        model->setData(index, edit->Value(), Qt::EditRole);
    }
}

void FloatEditDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

QString FloatEditDelegate::shownText(const QModelIndex &index) const
{
    const int dec = decimals(index.column());
    if (dec < 0) return index.model()->data(index, Qt::DisplayRole).toString();
    // Always fixed notation in the table, whatever the magnitude.
    return QString("%1").arg(index.model()->data(index, Qt::DisplayRole).toDouble(), 0, 'f', dec);
}

QSize FloatEditDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QItemDelegate::sizeHint(option, index);
    // The margin counts once for each side: a style value of 2 adds 2 * (2 + 1) = 6 pixels to the
    // width of the text.
    const int margin = 2 * (QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    size.setWidth(option.fontMetrics.horizontalAdvance(shownText(index)) + margin);
    return size;
}

void FloatEditDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    opt.displayAlignment = (decimals(index.column()) < 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    drawDisplay(painter, opt, opt.rect, shownText(index));
    drawFocus(painter, opt, opt.rect);
}

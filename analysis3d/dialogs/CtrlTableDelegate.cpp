/*
 * Adds centred check boxes to the number-editing delegate. Painting and mouse handling both take
 * the box from checkArea, so the spot that reacts to a click is the one drawn. A toggle goes
 * straight to the model without opening an editor, while number cells keep the base class's editor
 * and per-column decimals.
 */
#include "analysis3d/dialogs/CtrlTableDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

CtrlTableDelegate::CtrlTableDelegate(QObject *parent)
    : FloatEditDelegate(parent)
{
}

void CtrlTableDelegate::SetPrecision(int *precision, int columns)
{
    Precision = precision;
    if (!precision || columns <= 0) {
        m_Decimals.clear();
        FloatEditDelegate::SetPrecision(nullptr, 0);
        return;
    }
    // Working on a copy lets column 0 be set to -1 without altering the caller's array, which must
    // hold at least this many entries. Later changes to that array do not reach the copy until
    // this is called again.
    m_Decimals = QVector<int>(precision, precision + columns);
    m_Decimals[0] = -1;
    FloatEditDelegate::SetPrecision(m_Decimals.data(), int(m_Decimals.size()));
}

QWidget *CtrlTableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QWidget *editor = FloatEditDelegate::createEditor(parent, option, index);
    // Only the vertical part is replaced; the horizontal alignment from the base class stays.
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setAlignment((edit->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    return editor;
}

QRect CtrlTableDelegate::checkArea(const QStyleOptionViewItem &option) const
{
    const QStyle *style = styleOf(option);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect cell = option.rect.adjusted(margin, 0, -margin, 0);
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
    // With a cell 60 pixels wide, a margin of 3 and a box of 16, the box starts at 3 + 54/2 - 16/2
    // = 22.
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, cell);
}

bool CtrlTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || !model || !index.isValid()) return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled)) return false;
    const QVariant value = index.data(Qt::CheckStateRole);
    if (!value.isValid()) return false;

    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A release elsewhere in the cell returns false and leaves the value alone.
        if (!checkArea(option).contains(mouse->position().toPoint())) return false;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
        break;
    }
    default:
        return false;
    }
    // A partially checked box becomes checked, as only Checked turns to Unchecked. The model's
    // answer is returned, so a refused change counts as an unhandled event.
    const Qt::CheckState state = value.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    return model->setData(index, int(state), Qt::CheckStateRole);
}

void CtrlTableDelegate::drawCheck(QPainter *painter, const QStyleOptionViewItem &option, const QRect &,
                                  Qt::CheckState state) const
{
    QStyleOptionViewItem opt(option);
    opt.rect = checkArea(option);
    opt.state &= ~QStyle::State_HasFocus;
    // The style reads the tick from these flags, not from a Qt::CheckState, hence the translation.
    opt.state |= state == Qt::Checked ? QStyle::State_On
               : state == Qt::PartiallyChecked ? QStyle::State_NoChange : QStyle::State_Off;
    styleOf(option)->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &opt, painter, option.widget);
}

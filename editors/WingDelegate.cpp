#include "editors/WingDelegate.h"

#include "foil/Foil.h"
#include "plane/Wing.h"
#include "plane/WingEdit.h"
#include "widgets/FloatEdit.h"
#include "core/WarningSink.h"

#include <QStyle>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QPainter>

using namespace WingEdit;

namespace {

// The largest Y-panel count the table's editor takes.
constexpr int MaxYPanelsTyped = 249;

bool isComboColumn(int column) { return column == ColFoil || column == ColXDist || column == ColYDist; }

// The cells of the tip row that belong to the segment beginning at a section.
bool isSegmentColumn(int column)
{
    return column == ColDihedral || column == ColNX || column == ColXDist || column == ColNY || column == ColYDist;
}

} // namespace

WingDelegate::WingDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

int WingDelegate::decimals(int column) const
{
    if (!m_Precision || column < 0 || column >= ColumnCount) return 0;
    return m_Precision[column];
}

QString WingDelegate::displayText(const QModelIndex &index) const
{
    const int n = sectionCount();
    const int row = index.row(), col = index.column();
    if (row >= n) return QStringLiteral(" "); // a row with no section behind it
    if (row == n - 1 && isSegmentColumn(col)) return QStringLiteral(" ");
    const QVariant value = index.model()->data(index, Qt::DisplayRole);
    if (isComboColumn(col)) return value.toString();
    return QString::number(value.toDouble(), 'f', decimals(col));
}

void WingDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    opt.displayAlignment = (isComboColumn(index.column()) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    drawDisplay(painter, opt, opt.rect, displayText(index));
    drawFocus(painter, opt, opt.rect);
}

QSize WingDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QItemDelegate::sizeHint(option, index);
    const int margin = 2 * (QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    size.setWidth(option.fontMetrics.horizontalAdvance(displayText(index)) + margin);
    return size;
}

QWidget *WingDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int col = index.column();
    if (col == ColFoil) {
        auto *box = new QComboBox(parent);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        if (foilList)
            for (const Foil *foil : *foilList) box->addItem(foil->name);
        return box;
    }
    if (col == ColXDist || col == ColYDist) {
        auto *box = new QComboBox(parent);
        box->addItem(DistributionName(UniformSpacing));
        box->addItem(DistributionName(CosineSpacing));
        if (col == ColYDist) {
            box->addItem(DistributionName(SineSpacing));
            box->addItem(DistributionName(MinusSineSpacing));
        }
        return box;
    }
    auto *edit = new FloatEdit(parent);
    edit->setAlignment(Qt::AlignRight);
    edit->SetPrecision(decimals(col));
    if (col == ColNX) edit->SetMax(MaxXPanels);
    if (col == ColNY) edit->SetMax(MaxYPanelsTyped);
    return edit;
}

void WingDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.model()->data(index, Qt::EditRole);
    if (isComboColumn(index.column())) {
        auto *box = static_cast<QComboBox *>(editor);
        const QString text = value.toString();
        int i = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i < 0 && index.column() == ColFoil && !text.isEmpty()) {
            // A name that is not among the project's foils stays in the cell until another is
            // picked: merely visiting the cell must not change the section's foil.
            box->addItem(text);
            i = box->count() - 1;
        }
        box->setCurrentIndex(i < 0 ? 0 : i);
        return;
    }
    static_cast<FloatEdit *>(editor)->SetValue(value.toDouble());
}

void WingDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (isComboColumn(index.column())) {
        auto *box = static_cast<QComboBox *>(editor);
        model->setData(index, box->currentIndex() >= 0 ? box->currentText() : QString(), Qt::EditRole);
        return;
    }
    // A value typed but not yet confirmed counts; text that is not a number keeps the old value.
    auto *edit = static_cast<FloatEdit *>(editor);
    model->setData(index, edit->IsValid() ? edit->ReadValue() : edit->Value(), Qt::EditRole);
    // A panel count beyond what a surface holds is not taken either, and the user is told. The
    // box comes once the editor has closed: shown from here, it would take the editor's focus
    // and commit it again.
    QString typed = edit->text();
    typed.remove(QLatin1Char(' '));
    bool number = false;
    typed.toDouble(&number);
    if (!edit->IsValid() && number && (index.column() == ColNX || index.column() == ColNY)) {
        const QString text =
            index.column() == ColNX
                ? tr("X-panels must lie between 1 and %1: %2 is not taken").arg(MaxXPanels).arg(typed)
                : tr("Y-panels must lie between 1 and %1: %2 is not taken").arg(MaxYPanelsTyped).arg(typed);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [text] { WarningSink::warn(QObject::tr("Warning"), text); },
            Qt::QueuedConnection);
    }
}

void WingDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

#include "widgets/DialogPlacement.h"

#include <QEvent>
#include <QWidget>

namespace DialogPlacement {

namespace {

// Sets the position on the next show event, before the window is mapped and after the dialog
// has taken its size; then removes itself.
class PendingPlace : public QObject
{
public:
    PendingPlace(QWidget *dialog, const QPoint &where)
        : QObject(dialog)
        , target(where)
    {
        setObjectName(QStringLiteral("DialogPlacement"));
        dialog->installEventFilter(this);
    }
    QPoint target;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto *dialog = static_cast<QWidget *>(watched);
            dialog->removeEventFilter(this);
            setParent(nullptr);
            deleteLater();
            dialog->setGeometry(QRect(target, dialog->size()));
        }
        return false;
    }
};

} // namespace

QPoint Position(const QWidget *dialog) { return dialog ? dialog->geometry().topLeft() : QPoint(); }

void Restore(QWidget *dialog, const QPoint &where)
{
    if (!dialog)
        return;
    if (dialog->isVisible()) {
        dialog->setGeometry(QRect(where, dialog->size()));
        return;
    }
    for (QObject *child : dialog->children())
        if (auto *pending = dynamic_cast<PendingPlace *>(child)) {
            pending->target = where;
            return;
        }
    new PendingPlace(dialog, where);
}

} // namespace DialogPlacement

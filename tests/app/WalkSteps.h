#pragma once
// Steps of the window walks that answer the object editors: the n-th button of a text, and the
// wing editor with every section on one foil.

#include "ModalDriver.h"

#include "editors/GL3dWingDlg.h"
#include "plane/WingEdit.h"

#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>

#include <cmath>

namespace WalkSteps {

// Presses the n-th push button of that text.
inline ModalDriver::Step pressNth(const QString &text, int n)
{
    return [text, n](QWidget *w) -> QString {
        int seen = 0;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == text && seen++ == n) {
                QTimer::singleShot(0, b, &QAbstractButton::click);
                return QString();
            }
        w->close();
        return "no button " + text;
    };
}

// The wing editor: every section on that foil (and that twist, when one is given), then "Save
// and Close". emptyBefore, when given, is cleared when a foil cell already held a name.
inline ModalDriver::Step wingOnFoil(const QString &foil, double twist = std::nan(""), bool *emptyBefore = nullptr)
{
    return [foil, twist, emptyBefore](QWidget *w) -> QString {
        auto *dlg = qobject_cast<GL3dWingDlg *>(w);
        if (!dlg) {
            w->close();
            return "not the wing editor";
        }
        QStandardItemModel *model = dlg->m_pWingModel;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (emptyBefore && !model->index(r, WingEdit::ColFoil).data().toString().isEmpty()) *emptyBefore = false;
            model->setData(model->index(r, WingEdit::ColFoil), foil);
            if (std::isfinite(twist)) model->setData(model->index(r, WingEdit::ColTwist), twist);
            dlg->OnCellChanged();
        }
        return ModalDriver::press("Save and Close")(w);
    };
}

} // namespace WalkSteps

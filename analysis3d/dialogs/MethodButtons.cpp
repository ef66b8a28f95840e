/*
 * Builds one radio button per distinct object name among the run kinds and translates between the
 * checked button and its run kind, with the names as the link in both directions.
 */
#include "analysis3d/dialogs/MethodButtons.h"

#include <QCoreApplication>
#include <QRadioButton>
#include <QSignalBlocker>

#include <vector>

MethodButtons::MethodButtons(bool stability)
{
    for (const RunKindDescriptor &kind : RunKinds::All()) {
        if (stability && !kind.runsStability) continue;
        // Kinds sharing a button have the same object name, so the second finds the first one's
        // button and adds none.
        if (button(kind.button.objectName)) continue;
        auto *r = new QRadioButton(QCoreApplication::translate("WPolarDlg", kind.button.text));
        r->setObjectName(QLatin1String(kind.button.objectName));
        m_buttons.append(r);
    }
}

QRadioButton *MethodButtons::button(const char *objectName) const
{
    for (QRadioButton *r : m_buttons)
        if (r->objectName() == QLatin1String(objectName)) return r;
    return nullptr;
}

const RunKindDescriptor *MethodButtons::Checked(bool vlm1) const
{
    for (QRadioButton *r : m_buttons)
        if (r->isChecked()) return RunKinds::OfButton(r->objectName(), vlm1);
    return nullptr;
}

void MethodButtons::Check(const RunKindDescriptor &kind, bool quiet) const
{
    QRadioButton *r = button(kind.button.objectName);
    if (!r) return;
    // The blockers live until the function returns, so they also silence the button that loses its
    // check.
    std::vector<QSignalBlocker> blockers;
    if (quiet)
        for (QRadioButton *b : m_buttons) blockers.emplace_back(b);
    r->setChecked(true);
}

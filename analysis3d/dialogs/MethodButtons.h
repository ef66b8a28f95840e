#pragma once
// The method buttons of the polar definition windows, made from the run kinds: one button per
// kind the window offers (the two lattices share one), in the kinds' order.

#include "analysis3d/RunKinds.h"

#include <QList>

class QRadioButton;

class MethodButtons
{
public:
    // A stability window offers only the kinds that run stability polars.
    explicit MethodButtons(bool stability);

    const QList<QRadioButton *> &buttons() const { return m_buttons; }
    QRadioButton *button(const char *objectName) const;
    // The kind of the checked button, the lattice by the polar's vortices; null with none checked.
    const RunKindDescriptor *Checked(bool vlm1) const;
    // Checks the button of the kind; quiet, without the buttons' toggled signals.
    void Check(const RunKindDescriptor &kind, bool quiet) const;

private:
    QList<QRadioButton *> m_buttons;
};

#pragma once
// The wing and plane tool bar's three boxes as a test reads and uses them.

#include "app/MainFrame.h"

#include <QComboBox>
#include <QStringList>
#include <QTest>

inline QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
    return list;
}

// Picks the entry as a user does: the box shows it and the window hears of the choice.
inline void chooseEntry(MainFrame *frame, QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    if (box == frame->ufoCombo) frame->OnSelChangeUFO(index);
    else if (box == frame->wpolarCombo) frame->OnSelChangeWPolar(index);
    else frame->OnSelChangeWOpp(index);
}

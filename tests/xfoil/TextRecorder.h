#pragma once
// Collects the texts of the warning boxes raised while it lives.

#include "core/WarningSink.h"

#include <QStringList>

struct Recorder
{
    QStringList texts;
    WarningSink::Handler previous;
    Recorder()
    {
        previous = WarningSink::setHandler([this](const QString &, const QString &text, bool) { texts << text; });
    }
    ~Recorder() { WarningSink::setHandler(previous); }
};

// Feeds arbitrary text to the foil coordinate file reader: a foil comes back with at most 302
// points and a geometry, or null with a message.
#include "project/ProjectFile.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"

#include <QByteArray>
#include <QIODevice>
#include <QTextStream>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextStream in(&input, QIODevice::ReadOnly);
    QString error;
    std::unique_ptr<Foil> foil(ProjectFile::ReadFoilFile(in, error));
    if (!foil) {
        if (error.isEmpty()) std::abort();
        return 0;
    }
    if (foil->nb < 1 || foil->nb > Foil::MaxSidePoints || foil->n != foil->nb) std::abort();
    foil->UpperY(0.5);
    foil->LowerY(0.5);
    return 0;
}

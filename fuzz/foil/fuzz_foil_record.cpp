// Feeds arbitrary bytes to the foil record reader as a version-11 little-endian stream. A record
// that reads must split into sides, take its flaps, and write back to bytes that read to the
// same record.
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "tests/foil/RecordStream.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QDataStream in(input);
    Prepare(in);
    auto foil = std::make_unique<Foil>();
    if (!foil->Serialize(in, false))
        return 0;
    // The flap settings come from the record too: apply them to whatever contour it holds.
    foil->InitGeometry();
    foil->ApplyFlaps();
    foil->InitGeometry();
    foil->UpperY(0.5);
    foil->LowerY(0.5);

    const QByteArray first = Store(*foil);
    auto again = std::make_unique<Foil>();
    QDataStream in2(first);
    Prepare(in2);
    if (!again->Serialize(in2, false) || Store(*again) != first)
        std::abort();
    return 0;
}

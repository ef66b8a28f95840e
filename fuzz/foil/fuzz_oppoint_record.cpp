// Feeds arbitrary bytes to the operating-point record reader as a version-11 little-endian
// stream; the first byte picks the block format (with or without record versions).
#include "foil/OpPoint.h"
#include "tests/foil/RecordStream.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QTextStream>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int recordFormat = (data[0] & 1) ? 100002 : 0;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QDataStream in(input);
    Prepare(in);
    auto opp = std::make_unique<OpPoint>();
    if (!opp->Serialize(in, false, recordFormat))
        return 0;

    QString text;
    opp->PropertiesText(text, true);

    const QByteArray first = Store(*opp);
    auto again = std::make_unique<OpPoint>();
    QDataStream in2(first);
    Prepare(in2);
    if (!again->Serialize(in2, false, 100002) || Store(*again) != first)
        std::abort();
    return 0;
}

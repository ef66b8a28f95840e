// Feeds arbitrary bytes to the spline foil record reader. A record that reads must write a
// record that reads back to the same bytes; anything else must be refused without a crash,
// a hang or a read past the input.
#include "foil/SplineFoil.h"
#include "tests/foil/RecordStream.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QDataStream in(bytes);
    Prepare(in);
    SplineFoil sf;
    if (!sf.Serialize(in, false)) return 0;

    const QByteArray first = Store(sf);
    SplineFoil again;
    QDataStream in2(first);
    Prepare(in2);
    if (!again.Serialize(in2, false)) std::abort();
    if (Store(again) != first) std::abort();
    return 0;
}

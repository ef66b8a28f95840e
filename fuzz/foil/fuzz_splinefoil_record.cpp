// Feeds arbitrary bytes to the spline foil record reader. A record that reads must write a
// record that reads back to the same bytes; anything else must be refused without a crash,
// a hang or a read past the input.
#include "foil/SplineFoil.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <cstdint>
#include <cstdlib>

namespace {

void setUp(QDataStream &s)
{
    s.setVersion(QDataStream::Qt_4_5);
    s.setByteOrder(QDataStream::LittleEndian);
}

QByteArray write(SplineFoil &sf)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    setUp(s);
    sf.Serialize(s, true);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QDataStream in(bytes);
    setUp(in);
    SplineFoil sf;
    if (!sf.Serialize(in, false)) return 0;

    const QByteArray first = write(sf);
    SplineFoil again;
    QDataStream in2(first);
    setUp(in2);
    if (!again.Serialize(in2, false)) std::abort();
    if (write(again) != first) std::abort();
    return 0;
}

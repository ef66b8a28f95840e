// Feeds arbitrary bytes to the polar record reader as a version-11 little-endian stream. A polar
// that reads must export and write back to bytes that read to the same polar.
#include "foil/Polar.h"
#include "tests/foil/RecordStream.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QTextStream>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QDataStream in(input);
    Prepare(in);
    Polar polar;
    if (!polar.Serialize(in, false))
        return 0;

    QString text;
    QTextStream out(&text);
    polar.Export(out, 1);
    polar.Export(out, 2);
    polar.PropertiesText(text, true);
    double a = 0, b = 0;
    polar.GetLinearizedCl(a, b);
    polar.GetZeroLiftAngle();

    const QByteArray first = Store(polar);
    Polar again;
    QDataStream in2(first);
    Prepare(in2);
    if (!again.Serialize(in2, false) || Store(again) != first)
        std::abort();
    return 0;
}

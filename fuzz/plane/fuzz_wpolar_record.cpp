// Feeds arbitrary bytes to the wing polar record reader as a version-11 little-endian stream. A
// polar that reads must render its texts and write, in both formats, bytes that read back to the
// same record.
#include "plane/WPolar.h"
#include "tests/foil/RecordStream.h"

#include <QByteArray>
#include <QTextStream>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    auto polar = std::make_unique<WPolar>();
    if (!Load(*polar, input, 6))
        return 0;

    QString text;
    QTextStream out(&text);
    polar->Export(out, 1);
    polar->Export(out, 2);
    polar->PropertiesText(text, true);
    polar->AddPoint(1.0, 0.5, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 10, 0.1);
    polar->RemoveAlpha(1.0);

    for (int format : {5, 6}) {
        const QByteArray first = Store(*polar, format);
        auto again = std::make_unique<WPolar>();
        if (!Load(*again, first, format) || Store(*again, format) != first)
            std::abort();
    }
    return 0;
}

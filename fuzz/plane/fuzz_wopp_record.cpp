// Feeds arbitrary bytes to the wing operating point record reader as a version-11 little-endian
// stream. A point that reads must render its texts, enter a polar, and write, in both formats,
// bytes that read back to the same record.
#include "plane/WOpp.h"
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
    auto opp = std::make_unique<WOpp>();
    if (!Load(*opp, input, 6))
        return 0;

    QString text;
    QTextStream out(&text);
    opp->ExportDistribution(out, 1);
    opp->ExportDistribution(out, 2);
    opp->PropertiesText(text);
    opp->GetMaxLift();
    auto polar = std::make_unique<WPolar>();
    polar->polarType = opp->PolarType;
    polar->AddWOpp(*opp);

    for (int format : {5, 6}) {
        const QByteArray first = Store(*opp, format);
        auto again = std::make_unique<WOpp>();
        if (!Load(*again, first, format) || Store(*again, format) != first)
            std::abort();
    }
    return 0;
}

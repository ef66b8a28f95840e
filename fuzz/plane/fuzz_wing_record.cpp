// Feeds arbitrary bytes to the wing record reader as a version-11 little-endian stream. A wing that
// reads must build its surfaces and side points, count its panels, write its AVL block, and write
// back to bytes that read to the same record.
#include "plane/Wing.h"
#include "tests/foil/RecordStream.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>
#include <QTextStream>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QDataStream in(input);
    Prepare(in);
    auto wing = std::make_unique<Wing>();
    if (!wing->Serialize(in, false)) {
        if (!wing->name.isEmpty())
            std::abort(); // a refused record leaves the name empty
        return 0;
    }
    if (wing->SectionCount() < 2 || wing->SectionCount() > Wing::MaxSections)
        std::abort();
    wing->VLMPanelCount();
    wing->CreateSurfaces(Vector3d(0.1, 0.2, 0.3), 2.0, 3.0);
    int strips = 0;
    for (int k = 0; k < wing->surfaceCount; ++k) {
        Surface &s = wing->surfaces[k];
        if (s.NX < 1 || s.NX > Surface::MaxChordPanels || s.NY < 1)
            std::abort();
        s.ComputeSidePoints(nullptr, 0.0, 0.0);
        strips += s.NY;
    }
    if (strips > Wing::MaxStrips)
        std::abort();
    wing->ComputeStationGeometry(0);
    QString avl;
    QTextStream text(&avl);
    wing->ExportToAVL(text, 1, 0.0, 0.0);

    for (int format : {6, 5}) {
        const QByteArray first = Store(*wing, format);
        auto again = std::make_unique<Wing>();
        if (!Load(*again, first) || Store(*again, format) != first)
            std::abort();
    }
    return 0;
}

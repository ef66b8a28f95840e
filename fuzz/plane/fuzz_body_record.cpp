// Feeds arbitrary bytes to the body record reader. A body that reads must survive the geometry,
// mass and intersection routines and store to bytes that read back the same; a refused record
// must leave the body as it was.
#include "core/WarningSink.h"
#include "plane/Body.h"
#include "tests/foil/RecordStream.h"

#include <QByteArray>
#include <QDataStream>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    auto body = std::make_unique<Body>();
    const QByteArray before = Store(*body, 6);
    if (!Load(*body, input, 6)) {
        if (Store(*body, 6) != before) std::abort();
        return 0;
    }
    body->ComputeInertia();
    body->SetPanelPositions();
    Vector3d p, I;
    body->GetPoint(0.5, 0.5, true, p);
    body->Intersect(Vector3d(body->FramePosition(0), 0, 0), Vector3d(0.3, 1, 0.1), I, true);
    body->SectionArcLength(0.1);
    body->CopyFrom(body.get());
    auto copy = std::make_unique<Body>();
    copy->CopyFrom(body.get());

    const QByteArray first = Store(*body, 6);
    auto again = std::make_unique<Body>();
    if (!Load(*again, first, 6) || Store(*again, 6) != first) std::abort();
    return 0;
}

// Feeds arbitrary text to the body definition reader through a device, as the program reads a
// file. A body that reads must hold at most 60 frames of at most 40 points, all alike, and survive
// evaluation; a refused file must leave the body as it was.
#include "core/WarningSink.h"
#include "plane/Body.h"
#include "tests/foil/RecordStream.h"

#include <QBuffer>
#include <QByteArray>
#include <QTextStream>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    QTextStream in(&buffer);

    auto body = std::make_unique<Body>();
    const QByteArray before = Store(*body, 6);
    QString message;
    if (!body->ImportDefinition(in, 1000.0, &message)) {
        if (Store(*body, 6) != before || message.isEmpty()) std::abort();
        return 0;
    }
    const int frames = body->FrameCount();
    const int points = body->SideLineCount();
    if (frames < 1 || frames > Body::MaxFrames || points < 1 || points > Body::MaxSideLines) std::abort();
    for (const Frame *f : std::as_const(body->splineSurface.frames))
        if (f->points.size() != points) std::abort();
    Vector3d p;
    body->GetPoint(0.3, 0.7, false, p);
    body->ComputeInertia();
    QString text;
    QTextStream out(&text);
    body->WriteDefinition(out, 1000.0);
    body->ExportGeometry(out, 2, 1000.0, 5, 4, QStringLiteral("mm"));
    auto again = std::make_unique<Body>();
    const QByteArray stored = Store(*body, 6);
    if (!Load(*again, stored, 6)) std::abort();
    return 0;
}

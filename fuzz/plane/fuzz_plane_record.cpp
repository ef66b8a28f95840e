// Feeds arbitrary bytes to the plane record reader, its four wing records included. A plane that
// reads must survive its geometry and mass routines and store to bytes that read back the same.
#include "core/WarningSink.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "tests/foil/RecordStream.h"

#include <QByteArray>
#include <QDataStream>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

QByteArray StorePlane(Plane &p)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    Prepare(out);
    p.Serialize(out, true, 6);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    static Body body;
    body.name = QString::fromUtf8("Fuselage \u00e9");
    body.volumeMass = 0.2;
    const Plane::BodyLookup find = [](const QString &name) { return name == body.name ? &body : nullptr; };

    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    auto plane = std::make_unique<Plane>();
    QDataStream in(input);
    Prepare(in);
    if (!plane->Serialize(in, false, 6, find)) return 0;
    plane->ComputeInertia({});
    plane->TotalMass();

    const QByteArray first = StorePlane(*plane);
    auto again = std::make_unique<Plane>();
    QDataStream in2(first);
    Prepare(in2);
    if (!again->Serialize(in2, false, 6, find) || StorePlane(*again) != first) std::abort();
    return 0;
}

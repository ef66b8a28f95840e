// Feeds arbitrary bytes to the frame record reader. A frame that reads must store to bytes that
// read back to the same frame, and a refused record must leave the frame as it was.
#include "plane/Frame.h"
#include "tests/foil/RecordStream.h"

#include <QByteArray>
#include <QDataStream>

#include <cstdint>
#include <cstdlib>

namespace {
QByteArray StoreFrame(Frame &f)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    Prepare(out);
    f.Serialize(out, true);
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Frame frame(0);
    frame.AppendPoint(Vector3d(1, 2, 3));
    const QByteArray before = StoreFrame(frame);
    QDataStream in(input);
    Prepare(in);
    if (!frame.Serialize(in, false)) {
        if (StoreFrame(frame) != before) std::abort();
        return 0;
    }
    frame.CenterZ();
    frame.Height();
    frame.PointHitTest(Vector3d(), 1.0);
    const QByteArray first = StoreFrame(frame);
    Frame again(0);
    QDataStream in2(first);
    Prepare(in2);
    if (!again.Serialize(in2, false) || StoreFrame(again) != first) std::abort();
    return 0;
}

// Feeds arbitrary bytes to the X3D document reader: it lists at most one line per three numbers
// of the point text plus its five heading lines, always starts with "Importing" and closes the
// device.
#include "plane/X3DWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {}), true);
    (void)quiet;
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&input);
    if (!buffer.open(QIODevice::ReadOnly)) std::abort();
    X3DWriter reader(nullptr);
    const QStringList lines = reader.ReadDocument(buffer);
    if (lines.isEmpty() || lines.first() != QLatin1String("Importing")) std::abort();
    if (buffer.isOpen()) std::abort();
    if (lines.size() != 1 && lines.size() < 5) std::abort();
    if (qsizetype(lines.size()) > 5 + qsizetype(size) / 3 + 1) std::abort();
    return 0;
}

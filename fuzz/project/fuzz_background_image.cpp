// Feeds arbitrary bytes to the background image reader: an image comes back, or a null image
// with a reason; nothing larger than the reader's allocation limit is ever held.
#include "project/BackgroundImage.h"
#include "core/WarningSink.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    const QImage image = BackgroundImage::Read(&buffer, error);
    if (image.isNull() == error.isEmpty()) std::abort();
    if (!image.isNull() && qint64(image.sizeInBytes()) > 1024LL * 1024 * 1024) std::abort();
    return 0;
}

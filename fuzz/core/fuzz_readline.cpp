// Random text through the line reader, its step-back and the number splitter. The first byte
// picks the stream kind and when to step back; the rest is the text. Stepping back must make
// the next read deliver exactly the same line and count again.
#include "core/Streams.h"

#include <QBuffer>
#include <QTextStream>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void run(QTextStream &in, uint8_t pattern)
{
    int count = 0;
    QString line;
    bool unreadLast = false;
    for (int call = 0; call < 100000; ++call) {
        const bool ok = ReadLine(in, count, line);
        int n = 0;
        double x = 0, y = 0, z = 0;
        ReadValues(line, n, x, y, z);
        check(n >= 0 && n <= 3);
        if (!unreadLast && (pattern >> (call % 8)) & 1) {
            const QString before = line;
            const int countBefore = count;
            int c = count;
            if (UnreadLine(in, c, line)) {
                QString again;
                const bool okAgain = ReadLine(in, c, again);
                check(okAgain == ok && again == before && c == countBefore);
            }
            unreadLast = true;
        } else {
            unreadLast = false;
        }
        if (!ok)
            return;
    }
    std::abort(); // ReadLine must reach the end
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const uint8_t mode = data[0];
    QByteArray text(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QTextStream in;
    QString string;
    QBuffer buffer(&text);
    switch (mode % 3) {
    case 0:
        string = QString::fromUtf8(text);
        in.setString(&string, QIODevice::ReadOnly);
        break;
    case 1:
        buffer.open(QIODevice::ReadOnly);
        in.setDevice(&buffer);
        break;
    default:
        buffer.open(QIODevice::ReadOnly | QIODevice::Text);
        in.setDevice(&buffer);
        break;
    }
    run(in, uint8_t(mode / 3 | 1));
    return 0;
}

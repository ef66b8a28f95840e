// Feeds arbitrary bytes to the project file reader. Whatever it accepts must write back to a
// file that reads again and writes the same bytes.
#include "project/ProjectFile.h"
#include "core/WarningSink.h"
#include "foil/SplineFoil.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <cstdint>
#include <cstdlib>

namespace {
QByteArray write(const ProjectFile::Content &c, SplineFoil &spline)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream ar(&buffer);
    ProjectFile::SetUpStream(ar);
    ProjectFile::WriteProject(ar, c.header, c.foils, c.polars, c.opps, true, &spline, 6, &c.planeSide, true);
    return bytes;
}

bool read(const QByteArray &bytes, ProjectFile::Content &c, SplineFoil &spline)
{
    QDataStream ar(bytes);
    ProjectFile::SetUpStream(ar);
    QString error;
    const bool ok = ProjectFile::ReadProject(ar, c, &spline, error);
    if (!ok && error.isEmpty()) std::abort(); // a refusal always says why
    return ok;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    ProjectFile::Content content;
    SplineFoil spline;
    spline.Reset();
    if (!read(input, content, spline)) return 0;

    const QByteArray first = write(content, spline);
    ProjectFile::Content again;
    SplineFoil spline2;
    spline2.Reset();
    if (!read(first, again, spline2) || write(again, spline2) != first) std::abort();
    return 0;
}

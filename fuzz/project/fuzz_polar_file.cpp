// Feeds arbitrary bytes to the polar file reader; what it accepts is entered into an empty
// project through the same merge the main window uses.
#include "project/ProjectFile.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"

#include <QByteArray>
#include <QDataStream>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QDataStream ar(input);
    ProjectFile::SetUpStream(ar);
    ProjectFile::Content content;
    QString error;
    if (!ProjectFile::ReadPolarFile(ar, content, error)) {
        if (error.isEmpty()) std::abort();
        return 0;
    }
    ProjectFile::Content project;
    ProjectFile::Target target;
    target.foils = &project.foils;
    target.polars = &project.polars;
    target.opps = &project.opps;
    target.addFoil = [&project](Foil *f) {
        ProjectFile::InsertFoil(project.foils, project.polars, project.opps, f);
        return f;
    };
    target.addPolar = [&project](Polar *p) {
        ProjectFile::InsertPolar(project.polars, p);
        return p;
    };
    ProjectFile::MergeFoilBlock(content, target);
    for (const Foil *f : project.foils)
        if (f->name.isEmpty()) std::abort();
    return 0;
}

// Feeds arbitrary bytes to the polar file reader as the main window uses it: into a project
// that already holds a foil, keeping what was read before a failing record. The project must
// come out in order: every foil named, foils in name order, no polar name twice for a foil.
#include "project/Project.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"

#include <QByteArray>
#include <QDataStream>
#include <QSet>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QDataStream ar(input);
    ProjectFile::SetUpStream(ar);

    Project project;
    auto *own = new Foil;
    own->SetBuiltInSymmetricFoil();
    own->name = QStringLiteral("NACA 0009");
    project.AddFoil(own);

    QString error;
    Foil *last = nullptr;
    if (!project.ReadPolarFile(ar, error, {}, &last) && error.isEmpty()) std::abort(); // a refusal says why

    for (int i = 0; i < project.foils().size(); ++i) {
        if (project.foils()[i]->name.isEmpty()) std::abort();
        if (i > 0 && project.foils()[i - 1]->name > project.foils()[i]->name) std::abort();
    }
    QSet<QString> names;
    for (const Polar *p : project.polars()) {
        const QString key = p->foilName + QChar(0) + p->polarName;
        if (names.contains(key)) std::abort();
        names.insert(key);
    }
    if (last && !project.foils().contains(last)) std::abort();
    return 0;
}

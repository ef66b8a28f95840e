// Feeds arbitrary bytes to the XFoil-layout polar reader and stores what it gives in a project
// that holds the named foil, as the import command does. A refusal carries a message and no
// polar; a polar has columns of equal length and finite numbers only.
#include "project/PolarImport.h"
#include "project/Project.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "foil/Polar.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void checkPolar(const Polar &p)
{
    const qsizetype n = p.alpha.size();
    const QList<double> *columns[] = {&p.alpha, &p.cl, &p.xcp, &p.cd, &p.cdp, &p.cm, &p.xtr1,
                                      &p.xtr2,  &p.hMom, &p.cpMin, &p.clCd, &p.cl32Cd, &p.rtCl, &p.re};
    for (const QList<double> *c : columns) {
        if (c->size() != n) std::abort();
        for (double v : *c)
            if (!std::isfinite(v)) std::abort();
    }
    if (!std::isfinite(p.reynolds) || !std::isfinite(p.mach) || !std::isfinite(p.nCrit)) std::abort();
    if (p.polarName.isEmpty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    PolarImport::Result result;
    const bool ok = PolarImport::ReadXFoilPolar(input, result);
    if (ok != result.error.isEmpty()) std::abort();
    if (!ok && !result.polars.isEmpty()) std::abort();
    if (ok && result.polars.size() != 1) std::abort();
    if (!ok) return 0;
    checkPolar(*result.polars.first());

    Project project;
    auto *foil = new Foil;
    foil->SetBuiltInSymmetricFoil();
    foil->name = result.foilName.isEmpty() ? QStringLiteral("foil") : result.foilName;
    project.AddFoil(foil);
    if (project.GetFoil(result.foilName)) {
        for (Polar *p : result.takePolars())
            project.AddPolar(p);
        project.AddPolar(new Polar(*project.polars().first())); // a second import of the same file
        if (project.polars().size() != 2 || project.polars()[0]->polarName == project.polars()[1]->polarName)
            std::abort();
    }
    return 0;
}

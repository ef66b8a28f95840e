// Feeds arbitrary bytes to the JavaFoil polar reader: it never refuses, and every polar it gives
// belongs to the named foil, has columns of equal length and finite numbers only.
#include "project/PolarImport.h"
#include "core/WarningSink.h"
#include "foil/Polar.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    PolarImport::Result result;
    if (!PolarImport::ReadJavaFoilPolar(input, result) || !result.error.isEmpty()) std::abort();
    for (const Polar *p : std::as_const(result.polars)) {
        if (p->foilName != result.foilName || p->polarName.isEmpty()) std::abort();
        const qsizetype n = p->alpha.size();
        for (const QList<double> *c : {&p->cl, &p->cd, &p->cm, &p->xtr1, &p->xtr2, &p->re, &p->clCd})
            if (c->size() != n) std::abort();
        for (qsizetype i = 0; i < n; ++i)
            if (!std::isfinite(p->alpha[i]) || !std::isfinite(p->cl[i]) || !std::isfinite(p->cd[i])) std::abort();
        if (!std::isfinite(p->reynolds)) std::abort();
    }
    return 0;
}

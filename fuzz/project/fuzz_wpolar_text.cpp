// Feeds arbitrary bytes to the wing polar text reader. A refusal carries a message and no polar;
// a polar has columns of equal length, at most the point limit, and a finite speed.
#include "project/PolarImport.h"
#include "core/WarningSink.h"
#include "plane/WPolar.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    PolarImport::WPolarResult r;
    const bool ok = PolarImport::ReadWPolarText(input, 3.6, r);
    if (ok != r.error.isEmpty() || ok != (r.polar != nullptr)) std::abort();
    if (!ok) return 0;
    const WPolar &p = *r.polar;
    if (p.PointCount() > PolarImport::MaxWPolarPoints || !std::isfinite(p.QInf) || r.ufoName.isEmpty()) std::abort();
    for (int i = 0; i < WPolar::VariableCount; ++i)
        if (p.GetVariable(i).size() != p.PointCount()) std::abort();
    for (double v : p.Alpha)
        if (!std::isfinite(v)) std::abort();
    return 0;
}

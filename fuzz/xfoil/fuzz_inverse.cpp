// Drives the full and mixed inverse design with arbitrary targets, segments, filters and
// coefficient edits on a paneled NACA section. Counts stay within their arrays, and a design
// that reports success leaves finite coordinates.
#include "fuzz/xfoil/FuzzInput.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Reader : FuzzReader
{
    // One byte picks the case and, for an ordinary number, a further word places it between lo and
    // hi: over [-10, 10] the word 0 gives -10 and 65535 gives 10. An exhausted input reads as byte
    // 0 and so returns 0.0.
    double value(double lo, double hi)
    {
        switch (byte() % 20) {
        case 0: return 0.0;
        case 1: return std::numeric_limits<double>::quiet_NaN();
        case 2: return 1.0e6;
        default: return lo + (hi - lo) * (uint16_t(word()) / 65535.0);
        }
    }
};

void fail(const char *what) { fuzzFail("fuzz_inverse", what); }

void checkCounts(const XFoil &xf)
{
    // The buffer and target arrays are indexed from 1 here, so their highest usable count is one
    // below the array constant.
    if (xf.nodeCount < 0 || xf.nodeCount > XFoil::MaxNodes)
        fail("node count outside its capacity");
    if (xf.bufferCount < 0 || xf.bufferCount > XFoil::IBX - 1)
        fail("buffer count outside its capacity");
    if (xf.targetPointCount < 0 || xf.targetPointCount > XFoil::ITX - 1)
        fail("target count outside its capacity");
}

// Indexes from 1 to n like the foil arrays; a count of zero passes as finite.
bool finite(const double x[], const double y[], int n)
{
    for (int i = 1; i <= n; ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    XFoil *const xf = &fuzzSolver();
    xf->Initialize();
    // The order of the reads below is the input format: moving, adding or dropping one changes
    // what a stored corpus file does.
    Reader in{{data, size}};

    // The mask removes the sign before the modulus, which keeps the code within 1 to 9999. The
    // word -1 becomes 32767, and 32767 % 9999 + 1 is 2771.
    const int code = 1 + (in.word() & 0x7fff) % 9999;
    xf->NACA4(code, 100);
    if (!xf->PrepareBufferFoil())
        return 0;
    xf->panelCount = 20 + in.byte() % 281;
    if (!xf->PanGen())
        return 0;
    xf->alpha = in.value(-10.0, 10.0) * xf->degToRad;
    // NaN is replaced, but 1e6 degrees is finite and goes through to Specal.
    if (!std::isfinite(xf->alpha))
        xf->alpha = 0.0;
    xf->Specal();

    // One to six steps act on the same solver, so a step can meet whatever state the earlier ones
    // left, including calls in an unusual order.
    for (int step = in.byte() % 6 + 1; step > 0; --step) {
        switch (in.byte() % 9) {
        case 0:
            if (in.byte() % 4 == 0)
                xf->circlePointCount = in.index(0, 300);
            xf->InitFullInverse();
            break;
        case 1: {
            const int n = xf->targetPointCount;
            // Also keeps index(1, n) from dividing by zero when there are no target points.
            if (n < 3)
                break;
            const int a = in.index(1, n), b = in.index(1, n);
            const double bump = in.value(-0.5, 0.5);
            // The two ends are drawn in either order, hence min and max. The bump may itself be
            // NaN or 1e6.
            for (int i = std::min(a, b); i <= std::max(a, b); ++i)
                xf->targetSpeed[1][i] += bump;
            if (in.byte() % 2)
                xf->targetSpeedsValid = false;
            break;
        }
        case 2: xf->ApplyHanningFilter(in.value(0.0, 3.0)); break;
        case 3:
            xf->symmetricFoil = in.byte() % 2;
            // Coordinates are judged after a reported success; a refused design has just its
            // counts checked after the switch.
            if (xf->ExecuteFullInverse() && !finite(xf->xBuffer, xf->yBuffer, xf->bufferCount))
                fail("full inverse reported success with a non-finite foil");
            break;
        case 4:
            xf->InitCnPerturbation(in.index(0, 7));
            for (int k = in.byte() % 4; k > 0; --k) {
                // Both indices stay in bounds while the edit stays small: 32767 / 3.0e5 is about
                // 0.11.
                const int m = in.index(0, XFoil::IMX - 1);
                xf->mappingCoefficients[m][in.byte() % 2] += in.word() / 3.0e5;
            }
            xf->GenerateMapping();
            break;
        case 5: xf->InitMixedInverse(); break;
        case 6:
            // The ends may be negative, past the last point or reversed, and the iteration limit
            // may be -1: ExecuteMixedInverse has to cope with them itself.
            xf->targetSegmentStart = in.index(-2, 305);
            xf->targetSegmentEnd = in.index(-2, 305);
            xf->targetSegmentSet = true;
            xf->endPointConstraint = in.byte() % 2;
            xf->mixedInverseIterLimit = in.index(-1, 150);
            xf->ExecuteMixedInverse();
            break;
        case 7: xf->SmoothTargetSpeed(in.index(-5, 310), in.index(-5, 310), in.index(-1, 8)); break;
        default: {
            xf->targetSpecType = 1 + in.byte() % 2;
            xf->targetCl[1] = in.value(-1.0, 2.0);
            xf->targetAlpha[1] = in.value(-0.2, 0.2);
            // TargetSpeedFromMapping is called once a circle mapping exists, which depends on the
            // earlier steps.
            if (xf->circleMappingSet)
                xf->TargetSpeedFromMapping();
            break;
        }
        }
        // Checking inside the loop stops at the step that broke a count, before a later one uses
        // it.
        checkCounts(*xf);
    }
    return 0;
}

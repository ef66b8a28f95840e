// Feeds arbitrary contours and parameters to the buffer-foil modifications and the buffer
// flap. Whatever the input, the buffer stays within its capacity, and an operation that reports
// success leaves only finite coordinates.
#include "fuzz/xfoil/FuzzInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

struct Reader : FuzzReader
{
    // Mostly ordinary values in [lo, hi], sometimes awkward ones.
    double value(double lo, double hi)
    {
        // Five of the sixteen remainders give an awkward value. An exhausted input takes case 0.
        switch (byte() % 16) {
        case 0: return 0.0;
        case 1: return std::numeric_limits<double>::quiet_NaN();
        case 2: return std::numeric_limits<double>::infinity();
        case 3: return -1.0e9;
        case 4: return 1.0e-12;
        default: return lo + (hi - lo) * (uint16_t(word()) / 65535.0);
        }
    }
};

void fail(const char *what) { fuzzFail("fuzz_modify", what); }

void checkBuffer(const XFoil &xf, bool succeeded)
{
    // The count is checked even after a failed operation, and before the loop below relies on it
    // as a bound.
    if (xf.bufferCount < 0 || xf.bufferCount > XFoil::IBX - 1)
        fail("buffer count outside its capacity");
    if (!succeeded)
        return;
    for (int i = 1; i <= xf.bufferCount; ++i)
        if (!std::isfinite(xf.xBuffer[i]) || !std::isfinite(xf.yBuffer[i]))
            fail("a successful operation left a non-finite point");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    XFoil *const xf = &fuzzSolver();
    // Runs share one solver, so it is initialised before the input touches it.
    xf->Initialize();
    Reader in{{data, size}};

    // The contour: a NACA section, possibly disturbed, or raw points.
    const int mode = in.byte() % 3;
    if (mode < 2) {
        // Codes run from 0 to 9999 and the second argument from 2 to 121.
        const int code = (in.word() & 0x7fff) % 10000;
        xf->NACA4(code, 2 + in.byte() % 120);
        if (mode == 1)
            for (int k = in.byte() % 8; k > 0; --k) {
                // The max keeps the modulus above zero for an empty buffer. Points count from 1,
                // so the index runs from 1 to bufferCount.
                const int i = 1 + int(in.byte()) % std::max(xf->bufferCount, 1);
                xf->xBuffer[i] += in.word() / 3.0e5;
                xf->yBuffer[i] += in.word() / 3.0e5;
            }
    } else {
        // The mask allows up to 1023 points; the min leaves room for index 0, which the loop
        // skips.
        const int n = std::min(int(in.word() & 0x3ff), XFoil::IBX - 1);
        xf->bufferCount = n;
        for (int i = 1; i <= n; ++i) {
            // Dividing by 16384 spreads the coordinates from -2 to just under 2.
            xf->xBuffer[i] = in.word() / 16384.0;
            xf->yBuffer[i] = in.word() / 16384.0;
        }
    }
    // The starting contour must already be finite, so that a later failure points at an operation.
    checkBuffer(*xf, true);

    // One to four operations run in a chain, each on the contour left by the one before.
    for (int step = in.byte() % 4 + 1; step > 0; --step) {
        bool ok = false;
        switch (in.byte() % 10) {
        case 0: ok = xf->ScaleThicknessCamber(in.value(-0.1, 0.1), in.value(0.0, 0.4)); break;
        case 1: ok = xf->ApplyThicknessCamberFactors(in.value(-2.0, 3.0), in.value(-2.0, 3.0)); break;
        case 2: ok = xf->MoveThicknessCamberMax(in.value(-0.2, 1.2), in.value(-0.2, 1.2)); break;
        case 3: ok = xf->SetTEGap(in.value(0.0, 0.1), in.value(-0.5, 1.5)); break;
        case 4: ok = xf->ScaleLERadius(in.value(-3.0, 5.0), in.value(-0.1, 1.0)); break;
        case 5: {
            const double a = in.value(0.0, 60.0), x1 = in.value(-0.5, 1.0), x2 = in.value(0.0, 1.5);
            // A result of zero or less counts as no success, which leaves the coordinates
            // unchecked.
            ok = xf->AddCornerPoints(1 + in.byte() % 2, a, x1, x2) > 0;
            break;
        }
        case 6: {
            // Blend the buffer with a disturbed copy of itself.
            const int n = xf->bufferCount;
            // With no points, n2 below would still be 1 and the copy would read a point that is
            // not part of the contour.
            if (n < 1)
                break;
            // Static storage keeps these large arrays off the stack. Entries past the current
            // counts may still hold points of an earlier run, so the counts must go with them.
            static double x2[XFoil::IBX], y2[XFoil::IBX];
            // The second contour is up to three points shorter, to try unequal counts, but keeps
            // at least one: n = 2 less 3 gives 1.
            const int n2 = std::max(1, n - int(in.byte() % 4));
            for (int i = 0; i < n2; ++i) {
                x2[i] = xf->xBuffer[i + 1];
                // Scales y by a factor from 0.5 to just under 1.5, separately for each point.
                y2[i] = xf->yBuffer[i + 1] * (1.0 + in.word() / 65536.0);
            }
            static double x1[XFoil::IBX], y1[XFoil::IBX];
            // Shifts the contour from 1-based to 0-based, as the loop did for x2 and y2. The
            // earlier checkBuffer holds n to IBX - 1, so the copy fits.
            std::memcpy(x1, xf->xBuffer + 1, sizeof(double) * size_t(n));
            std::memcpy(y1, xf->yBuffer + 1, sizeof(double) * size_t(n));
            ok = xf->InterpolateFoils(x1, y1, n, x2, y2, n2, in.value(-0.5, 1.5));
            break;
        }
        case 7:
            xf->xHingeBuffer = in.value(-0.2, 1.2);
            xf->yHingeBuffer = in.value(-0.5, 1.5);
            xf->flapAngle = in.value(-60.0, 60.0);
            xf->Flap();
            // Success is read from the bufferFlap flag that stands after the call.
            ok = xf->bufferFlap;
            break;
        case 8: {
            int n = std::min(xf->bufferCount, XFoil::IBX - 1);
            bool changed = false;
            xf->scheck(xf->xBuffer, xf->yBuffer, n, in.value(0.0, 0.4), changed);
            // The count goes through the local n and is written back, so that checkBuffer judges
            // the count scheck left.
            xf->bufferCount = n;
            // No success is reported here, so the check below covers the count and not the
            // coordinates.
            ok = false;
            break;
        }
        default: xf->DeRotateBuffer(); ok = false; break;
        }
        checkBuffer(*xf, ok);
    }
    return 0;
}

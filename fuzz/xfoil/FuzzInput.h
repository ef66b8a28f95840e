// What the xfoil fuzz targets share: a reader that turns the input bytes into numbers (an
// exhausted input reads as zeros), a hard failure, and one quiet solver kept across runs.
#pragma once

#include "core/WarningSink.h"
#include "xfoil/XFoil.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

struct FuzzReader
{
    const uint8_t *data;
    size_t size;
    size_t pos = 0;

    uint8_t byte() { return pos < size ? data[pos++] : 0; }
    int16_t word()
    {
        const uint16_t lo = byte(), hi = byte();
        return int16_t(uint16_t(lo | (hi << 8)));
    }
    int index(int lo, int hi) { return lo + int(uint16_t(word()) % unsigned(hi - lo + 1)); }
};

[[noreturn]] inline void fuzzFail(const char *target, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

// The solver is large, so one instance serves every run; warnings go nowhere.
inline XFoil &fuzzSolver()
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    static XFoil *const xf = new XFoil;
    return *xf;
}

// Every transform entry whose results the tests hold to the definition.
#pragma once

#include <cstdint>

#include "fast/levels.h"
#include "kavotrem/mixed_radix_fft.h"
#include "reference/mixed_radix_fft.h"

namespace kavotrem::test {

using TransformEntry = void (*)(std::int16_t n, const double* inRe, const double* inIm,
                                double* outRe, double* outIm);

struct Engine {
  const char* name;
  TransformEntry transform;
};

// The public entry, the fast engine it forwards to, and the step-by-step engine both must match.
inline constexpr Engine engines[] = {
    {"public", &kavotrem::mixedRadixFft},
    {"fast", &kavotrem::fast::mixedRadixFft},
    {"reference", &kavotrem::reference::mixedRadixFft},
};

}  // namespace kavotrem::test

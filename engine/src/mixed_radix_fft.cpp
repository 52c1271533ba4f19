/*
 * Forwards the public transform call unchanged to the engine in the fast namespace.
 */
#include "kavotrem/mixed_radix_fft.h"

#include "fast/levels.h"

namespace kavotrem {

void mixedRadixFft(std::int16_t n, const double* inRe, const double* inIm, double* outRe,
                   double* outIm) {
  fast::mixedRadixFft(n, inRe, inIm, outRe, outIm);
}

}  // namespace kavotrem

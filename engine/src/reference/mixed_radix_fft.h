// The step-by-step engine: the definition of the arithmetic that every engine reproduces.
//
// It computes the transform literally: one butterfly at a time through the module-level work
// vectors, twiddles and rotations by recurrence, four sine/cosine values per pass (sine_cosine.h).
// Speed is not its job; exactness of every rounding is.
#pragma once

#include <cstdint>

#include "kavotrem/fft_plan.h"

namespace kavotrem::reference {

// Set to atan(1.0) * 4.0 at every call of mixedRadixFft; read by the passes.
extern double pi;

// Same contract as kavotrem::mixedRadixFft.
void mixedRadixFft(std::int16_t n, const double* inRe, const double* inIm, double* outRe,
                   double* outIm);

// The forward transform of a plan of the given accuracy (kavotrem/fft_plan.h); classic is
// mixedRadixFft's. High replaces the kernel constants and computes every twiddle and rotation
// as the correctly rounded value of its exact angle.
void transform(Accuracy accuracy, std::int16_t n, const double* inRe, const double* inIm,
               double* outRe, double* outIm);

}  // namespace kavotrem::reference

// The step-by-step definition of the real-data plan (kavotrem/real_fft_plan.h): the complex
// transform of the step-by-step engine, and the pass between it and the half spectrum written
// out one bin pair at a time, each twiddle the correctly rounded root of its own angle.
#pragma once

#include <cstdint>

#include "kavotrem/fft_plan.h"

namespace kavotrem::reference {

// n reals to bins 0..n/2 (outRe, outIm: n/2 + 1 each).
void realForward(Accuracy accuracy, std::int16_t n, const double* in, double* outRe, double* outIm);

// Bins 0..n/2 to the n reals of the unscaled inverse.
void realInverse(Accuracy accuracy, std::int16_t n, const double* inRe, const double* inIm,
                 double* out);

}  // namespace kavotrem::reference

// Module-level work storage shared by the pass driver and the kernels.
#pragma once

#include "kavotrem/mixed_radix_fft.h"

namespace kavotrem::reference {

// The butterfly being transformed: the gather writes its twiddled inputs here, the kernel
// leaves X[k] in entry k, the scatter reads it back.
extern double workRe[maxPrime];
extern double workIm[maxPrime];

// Twiddle vector of the current group: entry k is the group twiddle to the power k.
extern double twiddleRe[maxPrime];
extern double twiddleIm[maxPrime];

// Rotation table of the current pass's radix R: entry k approximates exp(-2*pi*i*k/R).
extern double rotRe[maxPrime];
extern double rotIm[maxPrime];

}  // namespace kavotrem::reference

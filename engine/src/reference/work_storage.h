// Module-level work storage shared by the pass driver and the kernels.
#pragma once

#include <cstdint>

#include "kavotrem/fft_plan.h"
#include "kavotrem/mixed_radix_fft.h"
#include "kernel_constants.h"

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

// The transform's accuracy and the kernel constants of it: classic until setAccuracy.
extern Accuracy accuracy;
extern KernelConstants kernel;
void setAccuracy(Accuracy transformAccuracy);

// High accuracy: the correctly rounded roots of unity of the transform length,
// rootCos[j] + i rootSin[j] = exp(+2*pi*i*j/rootCount), j = 0..rootCount-1, from which every
// twiddle and rotation is read.
extern double rootCos[maxFftLength];
extern double rootSin[maxFftLength];
extern std::int16_t rootCount;

}  // namespace kavotrem::reference

// One stage of the transform, in place: twiddle, gather, butterfly, scatter.
#pragma once

#include <cstdint>

namespace kavotrem::reference {

// Fills rotRe/rotIm[0..radix-1] (entries 0 and 1 always) with exp(-2*pi*i*k/radix): entry 1
// from the engine's cosine and sine, later entries by repeated complex multiplication with
// entry 1.
void setRotationTable(std::int16_t radix);

// Combines each run of stageRadix neighbouring transforms of length spanBefore in
// dataRe/dataIm into one of length spanBefore * stageRadix. Radix 2..5 butterflies are
// inline; 8, 10 and every other radix go to their kernels.
void radixPass(std::int16_t spanBefore, std::int16_t stageRadix, std::int16_t spanAfter,
               double* dataRe, double* dataIm);

}  // namespace kavotrem::reference

// One stage of the transform: twiddle, butterfly, store, for several butterflies at once.
#pragma once

#include "stage_plan.h"

namespace kavotrem::fast {

// The four library calls of a stage: entry 1 of its rotation table (two calls) and its step
// rotation (two more), into passStepRe/Im[stage]. A call does not overlap the work around it,
// so every stage makes its calls before any recurrence runs.
void makeLibraryCalls(int stage, int spanBefore, int stageRadix);

// The step rotation of each stage of the last transform, slot s for stage s. Stage 1 never
// applies its own, but every pass makes its four library calls; kept where the compiler must
// assume it is read, the calls cannot be dropped as unused.
extern double passStepRe[planSlots];
extern double passStepIm[planSlots];

// Stage 1 (spanBefore 1): reads its butterflies from the input in digit-reversed order (the
// permutation fused in, see permute_input.h) and writes the output arrays. Needs
// setInputOrder and the rotation table of stage 1 for the same plan first. nextRadix: the
// radix of stage 2, or 1 for a single stage.
void firstRadixPass(int stageRadix, int spanAfter, int nextRadix, const double* inRe,
                    const double* inIm, double* dataRe, double* dataIm);

// Stage s >= 2, in place, after fillTwiddleTables: combines each run of stageRadix neighbouring
// transforms of length spanBefore into one of length spanBefore * stageRadix.
void radixPass(int stage, int spanBefore, int stageRadix, int spanAfter, double* dataRe,
               double* dataIm);

}  // namespace kavotrem::fast

// One stage of the transform: twiddle, butterfly, store, for several butterflies at once.
#pragma once

namespace kavotrem::fast {

// The library calls and recurrences of stage s, made before any butterfly runs: the rotation
// table of its radix and the step rotation (four sine/cosine calls), and for s >= 2 the
// twiddle table of all its groups. Stages are prepared in increasing order.
void preparePass(int stage, int spanBefore, int stageRadix);

// Stage 1 (spanBefore 1): reads its butterflies from the input in digit-reversed order (the
// permutation fused in, see permute_input.h) and writes the output arrays. Needs
// setInputOrder and preparePass for the same plan first. nextRadix: the radix of stage 2, or
// 1 for a single stage.
void firstRadixPass(int stageRadix, int spanAfter, int nextRadix, const double* inRe,
                    const double* inIm, double* dataRe, double* dataIm);

// Stage s >= 2, in place: combines each run of stageRadix neighbouring transforms of length
// spanBefore into one of length spanBefore * stageRadix.
void radixPass(int stage, int spanBefore, int stageRadix, int spanAfter, double* dataRe,
               double* dataIm);

}  // namespace kavotrem::fast

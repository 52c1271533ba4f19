// Twiddle tables of the passes: the twiddle vectors of all groups of a pass, in chunks of
// laneCount neighbouring groups, so that the twiddles of the groups one vector of butterflies
// serves lie side by side, and each chunk in one piece.
//
// Group g's twiddle base is g step rotations from 1 + 0i, its power k by k - 1 further
// multiplications with the base: the same recurrences, in the same order per value, as when
// each group builds its own vector.
#pragma once

#include "fast/lanes.h"
#include "kavotrem/mixed_radix_fft.h"
#include "stage_plan.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

// Room for the tables of all passes of any 16-bit length: pass s needs
// (stageRadix[s] - 1) * spanBefore[s] = spanBefore[s + 1] - spanBefore[s] slots, less than
// the length in all, plus per pass one chunk that its last groups may leave partly unused.
inline constexpr int twiddleSlots = 32768 + planSlots * (maxPrime - 1) * laneCount;

// The twiddle of element k (1..radix-1) in group g sits at twiddleSlot(g, k, radix) from the
// start of its pass's table.
inline int twiddleChunkStart(int g, int radix) {
  return g / laneCount * laneCount * (radix - 1);
}
inline int twiddleSlot(int g, int k, int radix) {
  return twiddleChunkStart(g, radix) + (k - 1) * laneCount + g % laneCount;
}

// Slots taken by the table of one pass.
inline int twiddleTableSize(int spanBefore, int radix) {
  return twiddleChunkStart(spanBefore + laneCount - 1, radix);
}

// Lays out the tables of stages 2 and later one after the other: stage s's starts at slot
// twiddleStart[s]. Returns the slots taken, twiddleStart[stageCount + 1].
int layOutTwiddleTables(const StagePlan& plan, int twiddleStart[planSlots + 1]);

// Fills the tables laid out by layOutTwiddleTables into tableRe/tableIm from the stages' step
// rotations stepRe[s], stepIm[s].
void fillTwiddleTables(const StagePlan& plan, const double stepRe[], const double stepIm[],
                       const int twiddleStart[], double* tableRe, double* tableIm);

// The same tables with each twiddle exp(-2*pi*i*g*k/m) of group g, element k in a pass of span
// m read from the roots of unity of the length n: cosines[j] + i sines[j] = exp(+2*pi*i*j/n),
// j = g*k*(n/m) mod n.
void fillTwiddleTablesFromRoots(const StagePlan& plan, int n, const double* cosines,
                                const double* sines, const int twiddleStart[], double* tableRe,
                                double* tableIm);

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

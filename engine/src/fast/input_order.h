// The order in which the first pass reads the input: the digit-reversed copy into the output
// arrays is fused into the first pass, which reads each butterfly's elements straight from the
// input positions the copy would have taken them from.
#pragma once

#include "stage_plan.h"

namespace kavotrem::fast {

// Room for a 16-bit length.
inline constexpr int inputOrderSlots = 32768;

// First-stage butterfly b takes input elements k * spanAfter[1] + r, k = 0..radix-1, where r
// holds the digits of b (stages 2 and later) reversed; blockOfSource[r] = b. The first pass
// runs through r, so that neighbouring butterflies read neighbouring input elements.
// Fills blockOfSource[0..spanAfter[1]-1].
void setInputOrder(const StagePlan& plan, int blockOfSource[]);

// For a first pass in place, whose butterfly b leaves output k at k * spanAfter[1] + r instead
// of b * radix + k: the cycles of moves that take every output to its place. Each cycle is its
// length m, then positions p[0..m-1], where p[i] takes what p[i + 1] holds and p[m - 1] what
// p[0] held; a 0 ends the list. Positions that stay are left out. Writes the list to cycles,
// which has room for inPlaceCycleSlots(n) entries, and returns its length.
int inPlaceCycles(const StagePlan& plan, const int blockOfSource[], int cycles[]);

// Room for the list of a length n: at most n / 2 cycles, of at least two positions each.
int inPlaceCycleSlots(int n);

}  // namespace kavotrem::fast

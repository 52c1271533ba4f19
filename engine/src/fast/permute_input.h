// The input permutation, fused into the first pass: instead of copying the input into the
// output arrays in digit-reversed order, the first pass reads each butterfly's elements
// straight from the input, at the positions the copy would have taken them from.
#pragma once

#include "stage_plan.h"

namespace kavotrem::fast {

inline constexpr int inputOrderSlots = 32768;

// First-stage butterfly b takes input elements k * spanAfter[1] + r, k = 0..radix-1, where r
// holds the digits of b (stages 2 and later) reversed; blockOfSource[r] = b. The first pass
// runs through r, so that neighbouring butterflies read neighbouring input elements.
extern int blockOfSource[inputOrderSlots];

// Fills blockOfSource[0..spanAfter[1]-1].
void setInputOrder(const StagePlan& plan);

}  // namespace kavotrem::fast

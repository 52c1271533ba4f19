// The groups of a later pass past each block's last whole chunk of laneCount groups: 1 to
// laneCount - 1 per block, the leftover groups. Within their block they take a half vector and
// a single lane, each butterfly at about the cost of a whole chunk's. Across blocks they fill
// whole vectors instead: the first two of two blocks side by side (lanes 0, 1 and 2, 3, each
// pair consecutive in memory), and a last odd one of laneCount blocks (lanes are blocks, which
// share its twiddles).
#pragma once

#include "fast/lanes.h"
#include "fast/transform_tables.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

// The blocks whose leftover groups leftoverButterflies takes at once, at most.
inline constexpr int leftoverRunBlocks = laneCount;

// The butterflies of the leftover groups of the `blocks` blocks (1..leftoverRunBlocks) of
// stage s >= 2 at run, after their whole chunks, for a stage of odd-prime radix. Data as for
// radixPass.
template <class Data>
void leftoverButterflies(const TransformTables& tables, int stage, const Data& run, int blocks);

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

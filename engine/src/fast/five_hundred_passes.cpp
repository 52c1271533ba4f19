// 500 = 5 * 10 * 10, the passes of the general schedule with every span a constant
// (decimal_passes.h): blocks 0..3, 4..7 and 6..9 of stages 1 and 2 in lanes, the last chunk
// overlapping the one before and writing the same bits twice for 6 and 7, then stage 3 in
// place, groups 48 and 49 on half lanes. About 3% faster than the general passes, with 4%
// fewer instructions, all of them in stage 3. Not faster: the last two blocks side by side on
// half lanes (lastTwoBlocks: 10% fewer instructions, as slow as the overlapping chunk); stage
// 2's outputs in local storage, as line pairs (line_pair_passes.cpp) or as computed and
// transposed by stage 3 as it loads them; the blocks' code inlined into this function.
#include "fast/five_hundred_passes.h"

#include "fast/decimal_passes.h"

#if defined(__AVX__)
namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

[[gnu::flatten, gnu::noinline]] void fiveHundredPasses(const TransformTables& tables,
                                                       const SplitData<const double>& in,
                                                       const SplitData<double>& out) {
  constexpr int radix1 = 5;
  static_assert(decimalLowCount % laneCount == 2);
  decimalStagesOneAndTwo<radix1>(tables, in, 0, out);
  decimalStagesOneAndTwo<radix1>(tables, in, laneCount, out);
  decimalStagesOneAndTwo<radix1>(tables, in, decimalLowCount - laneCount, out);
  decimalLastStage<radix1>(tables, out);
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast
#endif

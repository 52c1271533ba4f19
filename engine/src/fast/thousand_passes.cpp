// 1000 = 10 * 10 * 10, the passes of the general schedule with every span a constant
// (decimal_passes.h): blocks 0..3 and 4..7 of stages 1 and 2 in lanes, blocks 8 and 9 side
// by side on half lanes as the first pass does them (lastTwoBlocks, with its span a constant
// too: 2% faster, with a fifth fewer instructions there), then stage 3 in place.
// With the spans constant and each group's twiddles at constant offsets, 1000 ran 4% faster
// than through the general passes, with 7% fewer instructions. Not faster: blocks 6..9 as an
// overlapping chunk, as 500 does (7% more instructions, 5% slower).
#include "fast/thousand_passes.h"

#include "fast/decimal_passes.h"
#include "fast/first_two_stages.h"

#if defined(__AVX__)
namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

[[gnu::flatten, gnu::noinline]] void thousandPasses(const TransformTables& tables,
                                                    const SplitData<const double>& in,
                                                    const SplitData<double>& out) {
  constexpr int radix1 = 10;
  static_assert(decimalLowCount % laneCount == 2);
  decimalStagesOneAndTwo<radix1>(tables, in, 0, out);
  decimalStagesOneAndTwo<radix1>(tables, in, laneCount, out);
  lastTwoBlocks<radix1, decimalRadix, decimalSpanAfter1>(tables, 2 * laneCount, in, out);
  decimalLastStage<radix1>(tables, out);
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast
#endif

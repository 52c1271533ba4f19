// All passes of a 100-point (stages 10, 10) and a 200-point transform (2, 10, 10) with the
// lines of the pass before the last in local storage, laid out so that the last pass takes its
// vectors without transpositions.
#pragma once

#include "fast/data_layout.h"
#include "fast/lanes.h"
#include "fast/transform_tables.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

#if defined(__AVX__)
// Whether linePairPasses runs the transform: 100 points (stages 10, 10) or 200 (2, 10, 10),
// and 500 (5, 10, 10) and 1000 (10, 10, 10), which it hands to fiveHundredPasses
// (five_hundred_passes.h) and thousandPasses (thousand_passes.h): one entry
// for the decimal lengths with passes of their own keeps the general passes' dispatch, and
// with it the code of the other lengths, as it is (with an entry of its own, 128 ran 50% and
// 200 15% slower).
inline bool runsLinePairPasses(const StagePlan& plan) {
  const int n = plan.spanAfter[0];
  return n == 100 || n == 200 || n == 500 || n == 1000;
}

// The transform from in into out, for tables where runsLinePairPasses holds. At 100 and 200
// the first pass reads the whole input before the last writes, so out may be in; at 500 and
// 1000 out must not overlap in.
void linePairPasses(const TransformTables& tables, const SplitData<const double>& in,
                    const SplitData<double>& out);
#endif

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

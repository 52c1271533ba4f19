// All passes of a 100-point (stages 10, 10) and a 200-point transform (2, 10, 10) with the
// lines of the pass before the last in local storage, laid out so that the last pass takes its
// vectors without transpositions.
#pragma once

#include "fast/data_layout.h"
#include "fast/lanes.h"
#include "fast/transform_tables.h"

namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH {

#if defined(__AVX__)
// Whether linePairPasses runs the transform: 100 points (stages 10, 10) or 200 (2, 10, 10).
inline bool runsLinePairPasses(const StagePlan& plan) {
  return plan.spanAfter[0] == 100 || plan.spanAfter[0] == 200;
}

// The transform from in into out, for tables where runsLinePairPasses holds. The first pass
// reads the whole input before the last writes, so out may be in.
void linePairPasses(const TransformTables& tables, const SplitData<const double>& in,
                    const SplitData<double>& out);
#endif

}  // namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH

// Both passes of a 100-point transform (stages 10, 10) with the lines of stage 1 in local
// storage in between, laid out so that stage 2 takes its vectors without transpositions.
#pragma once

#include "fast/data_layout.h"
#include "fast/lanes.h"
#include "fast/transform_tables.h"

namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH {

#if defined(__AVX__)
// Whether linePairPasses runs the transform: 100 points, whose stages are always 10 and 10.
inline bool runsLinePairPasses(const StagePlan& plan) {
  return plan.spanAfter[0] == 100;
}

// The transform from in into out, for tables where runsLinePairPasses holds. Stage 1 reads
// the whole input before stage 2 writes, so out may be in.
void linePairPasses(const TransformTables& tables, const SplitData<const double>& in,
                    const SplitData<double>& out);
#endif

}  // namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH

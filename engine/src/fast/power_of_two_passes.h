// All passes of a 256-point transform (stages 4, 8, 8), and of a 128-point one (stages 4, 4, 8),
// with every span a constant and stage 2's outputs in local storage.
#pragma once

#include "fast/data_layout.h"
#include "fast/lanes.h"
#include "fast/transform_tables.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

#if defined(__AVX__)
// Whether powerOfTwoPasses runs the transform: 256 points (stages 4, 8, 8).
inline bool runsPowerOfTwoPasses(const StagePlan& plan) {
  return plan.spanAfter[0] == 256;
}

// The transform from in into out, for tables where runsPowerOfTwoPasses holds. The first pass
// reads the whole input before the last writes, so out may be in.
void powerOfTwoPasses(const TransformTables& tables, const SplitData<const double>& in,
                      const SplitData<double>& out);

// The same for 128 points (stages 4, 4, 8), for tables where runsPowerOfTwoPasses128 holds.
inline bool runsPowerOfTwoPasses128(const StagePlan& plan) {
  return plan.spanAfter[0] == 128;
}
void powerOfTwoPasses128(const TransformTables& tables, const SplitData<const double>& in,
                         const SplitData<double>& out);

// The same for 512 points (stages 8, 8, 8), for tables where runsPowerOfTwoPasses512 holds;
// out must not overlap in.
inline bool runsPowerOfTwoPasses512(const StagePlan& plan) {
  return plan.spanAfter[0] == 512;
}
void powerOfTwoPasses512(const TransformTables& tables, const SplitData<const double>& in,
                         const SplitData<double>& out);
#endif

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

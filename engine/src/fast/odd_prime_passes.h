// All passes of a 6545-point transform (stages 17, 11, 7, 5) with every span a constant.
#pragma once

#include "fast/data_layout.h"
#include "fast/lanes.h"
#include "fast/transform_tables.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

#if defined(__AVX__)
// Whether oddPrimePasses runs the transform: a 6545-point plan.
inline bool runsOddPrimePasses(const StagePlan& plan) {
  return plan.spanAfter[0] == 6545;
}

// The transform from in into out (which must not overlap it), for tables where runsOddPrimePasses
// holds.
void oddPrimePasses(const TransformTables& tables, const SplitData<const double>& in,
                    const SplitData<double>& out);
#endif

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

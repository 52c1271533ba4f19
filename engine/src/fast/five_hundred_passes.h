// All passes of a 500-point transform (stages 5, 10, 10) with every span a constant.
#pragma once

#include "fast/data_layout.h"
#include "fast/lanes.h"
#include "fast/transform_tables.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

#if defined(__AVX__)
// The transform from in into out for a 500-point plan (stages 5, 10, 10), reached through
// linePairPasses. The first pass writes out while it still reads in, so out must not overlap in.
void fiveHundredPasses(const TransformTables& tables, const SplitData<const double>& in,
                       const SplitData<double>& out);
#endif

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

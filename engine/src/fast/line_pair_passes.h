// All passes of transforms of stages 10, 10 (100 points) and 2, 10, 10 (200 points) with the
// lines of the pass before the last in local storage, laid out so that the last pass takes its
// vectors without transpositions.
#pragma once

#include "fast/data_layout.h"
#include "fast/lanes.h"
#include "fast/transform_tables.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

#if defined(__AVX__)
// The transform from in into out, for tables whose schedule is WholeTransform::linePairs
// (stages 10, 10 or 2, 10, 10). The first pass reads the whole input before the last writes,
// so out may be in.
void linePairPasses(const TransformTables& tables, const SplitData<const double>& in,
                    const SplitData<double>& out);
#endif

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

// Stages 2 and later of the transform, in place on the output arrays.
#pragma once

#include "fast/data_layout.h"
#include "fast/lanes.h"
#include "fast/transform_tables.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

// Stage s >= 2: combines each run of stageRadix neighbouring transforms of length spanBefore
// into one of length spanBefore * stageRadix. Data: SplitData<double>,
// InterleavedData<double, exchanged>, or SplitToData of either.
template <class Data>
void radixPass(const TransformTables& tables, int stage, const Data& data);

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

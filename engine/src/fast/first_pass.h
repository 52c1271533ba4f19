// Stage 1 of the transform, with the digit-reversed copy of the input fused in.
#pragma once

#include "fast/data_layout.h"
#include "fast/lanes.h"
#include "fast/transform_tables.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

// Reads each butterfly straight from the input in the input order (input_order.h) and writes
// the output, which must not overlap the input. In, Out: SplitData or InterleavedData of
// const double and of double, with the same exchanged; or interleaved In, split Out. Returns
// the stages it ran: 2 where it runs stage 2 too, which it does only when a stage 3 follows.
template <class In, class Out>
int firstRadixPass(const TransformTables& tables, const In& in, const Out& out);

// The same in place, for tables that hold inPlaceCycles (a plan's).
template <class Data>
void firstRadixPassInPlace(const TransformTables& tables, const Data& data);

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

// Stage 1 of the transform, with the digit-reversed copy of the input fused in.
#pragma once

#include "fast/lanes.h"
#include "fast/transform_tables.h"

namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH {

// Reads each butterfly straight from the input in the input order (input_order.h) and writes
// the output arrays, which must not overlap the input.
void firstRadixPass(const TransformTables& tables, const double* inRe, const double* inIm,
                    double* outRe, double* outIm);

}  // namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH

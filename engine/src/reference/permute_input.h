// Copies the input into the output arrays in mixed-radix digit-reversed order.
#pragma once

#include <cstdint>

#include "stage_plan.h"

namespace kavotrem::reference {

// Output element i takes the input element whose mixed-radix digits (stage 1 most significant)
// are those of i read with stage 1 least significant. Indices move by additions of plan
// entries only. Requires n >= 1 and a plan built for n; out must not overlap in.
void permuteInput(std::int16_t n, std::int16_t stageCount, const std::int16_t stageRadix[planSlots],
                  const std::int16_t spanAfter[planSlots], const double* inRe, const double* inIm,
                  double* outRe, double* outIm);

}  // namespace kavotrem::reference

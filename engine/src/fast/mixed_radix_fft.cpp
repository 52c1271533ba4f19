#include "fast/mixed_radix_fft.h"

#include <cmath>

#include "fast/permute_input.h"
#include "fast/radix_pass.h"
#include "fast/rotation_table.h"
#include "fast/twiddle_table.h"
#include "stage_plan.h"

namespace kavotrem::fast {

void mixedRadixFft(std::int16_t n, const double* inRe, const double* inIm, double* outRe,
                   double* outIm) {
  pi = std::atan(1.0) * 4.0;

  StagePlan plan;  // built afresh at every call: nothing is cached between transforms
  buildStagePlan(plan, n);

  // A library call does not overlap the work around it (it waits for what runs before it, and
  // what follows waits for it), so all calls come first, then the recurrences: the rotation
  // tables the kernels read, then the twiddle tables.
  const int stageCount = plan.stageCount;
  for (int s = 1; s <= stageCount; ++s) makeLibraryCalls(s, plan.spanBefore[s], plan.stageRadix[s]);
  for (int s = 1; s <= stageCount; ++s) {
    if (rotationTableIsRead(plan.stageRadix[s])) {
      fillRotationTable(rotationTables[s], plan.stageRadix[s]);
    }
  }
  fillTwiddleTables(plan, passStepRe, passStepIm);
  setInputOrder(plan);
  const int nextRadix = plan.stageCount >= 2 ? plan.stageRadix[2] : 1;
  firstRadixPass(plan.stageRadix[1], plan.spanAfter[1], nextRadix, inRe, inIm, outRe, outIm);
  for (int s = 2; s <= plan.stageCount; ++s) {
    radixPass(s, plan.spanBefore[s], plan.stageRadix[s], plan.spanAfter[s], outRe, outIm);
  }
}

}  // namespace kavotrem::fast

#include "fast/mixed_radix_fft.h"

#include <cmath>

#include "fast/permute_input.h"
#include "fast/radix_pass.h"
#include "fast/rotation_table.h"
#include "stage_plan.h"

namespace kavotrem::fast {

void mixedRadixFft(std::int16_t n, const double* inRe, const double* inIm, double* outRe,
                   double* outIm) {
  pi = std::atan(1.0) * 4.0;

  StagePlan plan;  // built afresh at every call: nothing is cached between transforms
  buildStagePlan(plan, n);

  setInputOrder(plan);
  // All library calls and recurrences first: their latency chains then overlap one another
  // and the first pass, instead of holding up the butterflies of each pass in turn.
  for (int s = 1; s <= plan.stageCount; ++s) preparePass(s, plan.spanBefore[s], plan.stageRadix[s]);
  const int nextRadix = plan.stageCount >= 2 ? plan.stageRadix[2] : 1;
  firstRadixPass(plan.stageRadix[1], plan.spanAfter[1], nextRadix, inRe, inIm, outRe, outIm);
  for (int s = 2; s <= plan.stageCount; ++s) {
    radixPass(s, plan.spanBefore[s], plan.stageRadix[s], plan.spanAfter[s], outRe, outIm);
  }
}

}  // namespace kavotrem::fast

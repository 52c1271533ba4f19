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

  // All library calls and recurrences first, the longest latency chains earliest: they then
  // overlap one another and the passes instead of holding up the butterflies. The rotation
  // tables the kernels read come first (stage 1 needs its own at once); then the twiddle
  // tables from the last stage back, whose group chains are the longest and needed latest;
  // the calls whose results no kernel reads go last.
  const int stageCount = plan.stageCount;
  for (int s = 1; s <= stageCount; ++s) {
    if (rotationTableIsRead(plan.stageRadix[s])) prepareRotationTable(s, plan.stageRadix[s]);
  }
  layOutTwiddleTables(plan);
  for (int s = stageCount; s >= 1; --s) prepareTwiddles(s, plan.spanBefore[s], plan.stageRadix[s]);
  for (int s = 1; s <= stageCount; ++s) {
    if (!rotationTableIsRead(plan.stageRadix[s])) prepareRotationTable(s, plan.stageRadix[s]);
  }
  setInputOrder(plan);
  const int nextRadix = plan.stageCount >= 2 ? plan.stageRadix[2] : 1;
  firstRadixPass(plan.stageRadix[1], plan.spanAfter[1], nextRadix, inRe, inIm, outRe, outIm);
  for (int s = 2; s <= plan.stageCount; ++s) {
    radixPass(s, plan.spanBefore[s], plan.stageRadix[s], plan.spanAfter[s], outRe, outIm);
  }
}

}  // namespace kavotrem::fast

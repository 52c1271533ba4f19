/*
 * Runs a whole transform in the caller's output arrays: the input is copied there in permuted
 * order, then each stage of a freshly built plan combines it in place. The accuracy and pi are
 * namespace-level state set before the passes, so calls must not overlap between threads.
 */
#include "reference/mixed_radix_fft.h"

#include <cmath>

#include "reference/permute_input.h"
#include "reference/radix_pass.h"
#include "reference/work_storage.h"
#include "stage_plan.h"
#include "unit_roots.h"

namespace kavotrem::reference {

double pi;

void mixedRadixFft(std::int16_t n, const double* inRe, const double* inIm, double* outRe,
                   double* outIm) {
  transform(Accuracy::classic, n, inRe, inIm, outRe, outIm);
}

void transform(Accuracy transformAccuracy, std::int16_t n, const double* inRe, const double* inIm,
               double* outRe, double* outIm) {
  setAccuracy(transformAccuracy);
  if (accuracy == Accuracy::high) {
    rootCount = n;
    fillUnitRoots(n, rootCos, rootSin);
  }
  pi = std::atan(1.0) * 4.0;

  StagePlan plan;  // built afresh at every call: nothing is cached between transforms
  buildStagePlan(plan, n);

  permuteInput(n, plan.stageCount, plan.stageRadix, plan.spanAfter, inRe, inIm, outRe, outIm);
  // Stages count from 1, and each pass works on the previous one's output.
  for (std::int16_t s = 1; s <= plan.stageCount; ++s) {
    radixPass(plan.spanBefore[s], plan.stageRadix[s], plan.spanAfter[s], outRe, outIm);
  }
}

}  // namespace kavotrem::reference

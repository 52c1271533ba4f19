#include "fast/transform_tables.h"

#include <cmath>

#include "fast/input_order.h"
#include "fast/twiddle_table.h"
#include "sine_cosine.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {
namespace {

// The stage's four sine and cosine values: entry 1 of its rotation table and its step rotation.
void setStageAngles(TransformTables& tables, int stage) {
  const int spanBefore = tables.plan.spanBefore[stage];
  const int stageRadix = tables.plan.stageRadix[stage];
  setRotationStep(tables.rotation[stage], stageRadix, tables.pi);
  const int n = spanBefore * stageRadix;
  const double passAngle = (2.0 / n) * tables.pi;
  tables.stepRe[stage] = cosine(passAngle);
  tables.stepIm[stage] = -sine(passAngle);
}

}  // namespace

void planTransform(TransformTables& tables, std::int16_t n) {
  tables.pi = std::atan(1.0) * 4.0;
  buildStagePlan(tables.plan, n);  // afresh at every call: nothing is cached between transforms
  tables.schedule = chooseSchedule(tables.plan);
  layOutTwiddleTables(tables.plan, tables.twiddleStart);
}

void fillTransformTables(TransformTables& tables) {
  const StagePlan& plan = tables.plan;
  // Every stage's sine and cosine values first, then the recurrences built on them, which
  // overlap one another.
  for (int s = 1; s <= plan.stageCount; ++s) setStageAngles(tables, s);
  for (int s = 1; s <= plan.stageCount; ++s) {
    if (rotationTableIsRead(plan.stageRadix[s])) {
      fillRotationTable(tables.rotation[s], plan.stageRadix[s]);
    }
  }
  fillTwiddleTables(plan, tables.stepRe, tables.stepIm, tables.twiddleStart, tables.twiddleRe,
                    tables.twiddleIm);
  setInputOrder(plan, tables.blockOfSource);
  for (int s = 1; s <= plan.stageCount; ++s) tables.rotation[s].kernel = classicKernelConstants;
}

void fillHighAccuracyTables(TransformTables& tables, const double* cosines, const double* sines) {
  const StagePlan& plan = tables.plan;
  const int n = plan.spanAfter[0];
  for (int s = 1; s <= plan.stageCount; ++s) {
    RotationTable& rotation = tables.rotation[s];
    const int radix = plan.stageRadix[s];
    rotation.re[0] = 1.0;
    rotation.im[0] = 0.0;
    for (int k = 1; k < radix; ++k) {
      rotation.re[k] = cosines[k * (n / radix)];
      rotation.im[k] = -sines[k * (n / radix)];
    }
    rotation.kernel = highKernelConstants;
  }
  fillTwiddleTablesFromRoots(plan, n, cosines, sines, tables.twiddleStart, tables.twiddleRe,
                             tables.twiddleIm);
  setInputOrder(plan, tables.blockOfSource);
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

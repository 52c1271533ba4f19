#include "fast/mixed_radix_fft.h"

#include <cmath>

#include "fast/first_pass.h"
#include "fast/input_order.h"
#include "fast/later_passes.h"
#include "fast/twiddle_table.h"
#include "stage_plan.h"

namespace kavotrem::fast {
namespace {

double entryTwiddleRe[twiddleSlots];
double entryTwiddleIm[twiddleSlots];
int entryBlockOfSource[inputOrderSlots];

// The entry's tables, with room for any 16-bit length.
TransformTables entryTables{
    .twiddleRe = entryTwiddleRe, .twiddleIm = entryTwiddleIm, .blockOfSource = entryBlockOfSource};

}  // namespace

inline namespace KAVOTREM_FAST_WIDTH {

void runPasses(const TransformTables& tables, const double* inRe, const double* inIm, double* outRe,
               double* outIm) {
  firstRadixPass(tables, inRe, inIm, outRe, outIm);
  for (int s = 2; s <= tables.plan.stageCount; ++s) radixPass(tables, s, outRe, outIm);
}

}  // namespace KAVOTREM_FAST_WIDTH

void mixedRadixFft(std::int16_t n, const double* inRe, const double* inIm, double* outRe,
                   double* outIm) {
  TransformTables& tables = entryTables;
  tables.pi = std::atan(1.0) * 4.0;
  buildStagePlan(tables.plan, n);  // afresh at every call: nothing is cached between transforms
  layOutTwiddleTables(tables.plan, tables.twiddleStart);
  fillTransformTables(tables);
  runPasses(tables, inRe, inIm, outRe, outIm);
}

}  // namespace kavotrem::fast

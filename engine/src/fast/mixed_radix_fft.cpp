// The per-call entry at this level of the fast engine, and the level's record (level.h).
#include "fast/mixed_radix_fft.h"

#include "fast/cpu_features.h"
#include "fast/input_order.h"
#include "fast/level.h"
#include "fast/plan_tables.h"
#include "fast/schedule.h"
#include "fast/twiddle_table.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {
namespace {

double entryTwiddleRe[twiddleSlots];
double entryTwiddleIm[twiddleSlots];
int entryBlockOfSource[inputOrderSlots];
// 33280 doubles: two parts of 16384, 256 between them, 256 to shift by; shifts are whole 64-byte
// steps, so this alignment carries over.
alignas(64) double entryWork[splitWorkRoom];  // where it pays (splitWorkPays)

// The entry's tables, with room for any 16-bit length.
TransformTables entryTables{
    .twiddleRe = entryTwiddleRe, .twiddleIm = entryTwiddleIm, .blockOfSource = entryBlockOfSource};

// kavotrem::mixedRadixFft: plans afresh at every call, in the storage above.
void entryTransform(std::int16_t n, const double* inRe, const double* inIm, double* outRe,
                    double* outIm) {
  planTransform(entryTables, n);
  fillTransformTables(entryTables);
  const SplitData<const double> in{inRe, inIm};
  const SplitData<double> out{outRe, outIm};
  if (splitWorkPays(entryTables, out, false)) {
    runPassesOnSplitWork(entryTables, in, splitWork(entryWork, {inRe, inIm, outRe, outIm}), out);
  } else {
    runPasses(entryTables, in, out);
  }
}

}  // namespace

#define KAVOTREM_NAME_OF(level) #level
#define KAVOTREM_NAME(level) KAVOTREM_NAME_OF(level)
const Level level = {
    .name = KAVOTREM_NAME(KAVOTREM_FAST_LEVEL),
    .cpuFeatures = cpu::targetFeatures,
    .mixedRadixFft = entryTransform,
    .newPlanTables = newPlanTables,
    .scheduleNames = scheduleNames,
    .newThreadWork = newThreadWork,
    .adoptThreadWork = adoptThreadWork,
    .spectrumFromHalfLength = spectrumFromHalfLength,
    .halfLengthFromSpectrum = halfLengthFromSpectrum,
};

#undef KAVOTREM_NAME
#undef KAVOTREM_NAME_OF

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

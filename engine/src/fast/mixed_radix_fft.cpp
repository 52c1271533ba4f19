/*
 * Rebuilds the shared module-level tables on every call, then runs the passes directly or through
 * work storage, so calls must not run concurrently.
 */
#include "fast/mixed_radix_fft.h"

#include "fast/input_order.h"
#include "fast/twiddle_table.h"

namespace kavotrem::fast {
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

}  // namespace

void mixedRadixFft(std::int16_t n, const double* inRe, const double* inIm, double* outRe,
                   double* outIm) {
  // Must precede the fill, which is handed no length of its own.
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

}  // namespace kavotrem::fast

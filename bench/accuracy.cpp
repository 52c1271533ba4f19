// The comparison's accuracy figures are the kavotrem program's measurements, handed a library's
// transform instead of the engine's.
#include "accuracy.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "measurement.h"

namespace kavotrem::bench {
namespace {

TransformCall ofLength(const SplitTransform& transform) {
  return [&transform](std::int32_t, const double* inRe, const double* inIm, double* outRe,
                      double* outIm) { transform(inRe, inIm, outRe, outIm); };
}

}  // namespace

double toneAccuracyDb(int n, const SplitTransform& transform) {
  const auto size = static_cast<std::size_t>(std::max(n, referenceBin + 1));
  std::vector<double> inRe(size), inIm(size), outRe(size), outIm(size);
  return measureAccuracy(n, inRe.data(), inIm.data(), outRe.data(), outIm.data(),
                         ofLength(transform));
}

double rmsRelativeError(int n, const SplitTransform& transform) {
  return kavotrem::rmsRelativeError(n, ofLength(transform));
}

}  // namespace kavotrem::bench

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

std::vector<double> randomRealSignal(int n) {
  return randomSignal(n).re;
}

SplitSignal randomHalfSpectrum(int n) {
  SplitSignal bins = randomSignal(n);
  const auto count = static_cast<std::size_t>(n / 2 + 1);
  bins.re.resize(count);
  bins.im.resize(count);
  bins.im.front() = 0.0;
  if (n % 2 == 0) bins.im.back() = 0.0;
  return bins;
}

double realForwardRmsRelativeError(int n, const RealForward& forward) {
  SplitSignal x{randomRealSignal(n), std::vector<double>(static_cast<std::size_t>(n))};
  return kavotrem::rmsRelativeError(x, [&forward](std::int32_t length, const double* inRe,
                                                  const double*, double* outRe, double* outIm) {
    forward(inRe, outRe, outIm);
    // Bin n - k is the conjugate of bin k: exact, no rounding.
    for (std::int32_t k = length / 2 + 1; k < length; ++k) {
      outRe[k] = outRe[length - k];
      outIm[k] = -outIm[length - k];
    }
  });
}

double realInverseRmsRelativeError(int n, const RealInverse& inverse) {
  // The whole spectrum, bin n - k the conjugate of bin k. Its forward DFT at n - j (mod n) is
  // the inverse's sum at j, a real number.
  const SplitSignal bins = randomHalfSpectrum(n);
  const auto count = static_cast<std::size_t>(n);
  SplitSignal spectrum{std::vector<double>(count), std::vector<double>(count)};
  for (std::size_t k = 0; k < count; ++k) {
    const bool mirrored = k >= bins.re.size();
    spectrum.re[k] = mirrored ? bins.re[count - k] : bins.re[k];
    spectrum.im[k] = mirrored ? -bins.im[count - k] : bins.im[k];
  }
  return kavotrem::rmsRelativeError(
      spectrum, [&inverse](std::int32_t length, const double* inRe, const double* inIm,
                           double* outRe, double* outIm) {
        std::vector<double> out(static_cast<std::size_t>(length));
        inverse(inRe, inIm, out.data());
        for (std::int32_t k = 0; k < length; ++k) {
          outRe[k] = out[static_cast<std::size_t>((length - k) % length)];
          outIm[k] = 0.0;
        }
      });
}

}  // namespace kavotrem::bench

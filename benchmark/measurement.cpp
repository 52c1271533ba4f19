// Speed and accuracy of the engine's transform for one length. Every expression keeps the
// grouping and order written here: the printed figures depend on it to the last digit.
#include "measurement.h"

#include <cmath>

#include "kavotrem/mixed_radix_fft.h"

namespace kavotrem {

int callTransform(std::int32_t n, const double* inRe, const double* inIm, double* outRe,
                  double* outIm) {
  // Every length the program measures fits the engine's 16-bit length type.
  mixedRadixFft(static_cast<std::int16_t>(n), inRe, inIm, outRe, outIm);
  return 0;
}

double measureSpeed(std::int32_t n, double* inRe, double* inIm, double* outRe, double* outIm,
                    const TransformCall& transform, ClockSource clock, double minSeconds) {
  // The chirp exp(i*pi*(j/n)^2): unit magnitude, energy spread over every bin.
  const double chirpRate = std::atan(1.0) / (static_cast<double>(n) * n) * 4.0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double phase = static_cast<double>(i * i) * chirpRate;
    inRe[i] = std::cos(phase);
    inIm[i] = std::sin(phase);
  }

  // The engine leaves its input alone, so every timed transform does the same work.
  std::int32_t transformCount = 0;
  std::int32_t repeatCount = 1;
  const auto runBatch = [&] {
    for (std::int32_t repeat = 0; repeat < repeatCount; ++repeat) {
      transform(n, inRe, inIm, outRe, outIm);
    }
    transformCount += repeatCount;
    repeatCount *= 2;
  };
  const ClockReading start = clock();
  while (repeatCount <= largestBatch && elapsedSeconds(start, clock) < minSeconds) runBatch();
  // Only a process stopped before the first test gets here with nothing run.
  if (transformCount == 0) runBatch();
  return elapsedSeconds(start, clock) / transformCount;
}

double measureAccuracy(std::int32_t n, double* inRe, double* inIm, double* outRe, double* outIm,
                       const TransformCall& transform) {
  // The tone exp(+i*w*j) whose forward transform is n in referenceBin and zero elsewhere.
  const double w = ((std::atan(1.0) / n) * 6.0) * 4.0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double phase = i * w;
    inRe[i] = std::cos(phase);
    inIm[i] = std::sin(phase);
  }
  transform(n, inRe, inIm, outRe, outIm);

  // Read even when n <= referenceBin: the caller's arrays always have room for it.
  const double spikeError = outRe[referenceBin] - n;
  double errorEnergy = spikeError * spikeError + outIm[referenceBin] * outIm[referenceBin];
  for (std::int32_t i = 0; i < n; ++i) {
    if (i != referenceBin) errorEnergy += outIm[i] * outIm[i] + outRe[i] * outRe[i];
  }
  const double relativeError = (errorEnergy / n) / n;
  if (relativeError > 0.0) return 10.0 * std::log10(relativeError);
  return -1000.0;
}

}  // namespace kavotrem

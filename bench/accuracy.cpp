// Accuracy figures of the comparison benchmark. The tone figure must read exactly as the
// kavotrem program prints it, so its expressions keep the program's grouping and order.
#include "accuracy.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <random>

namespace kavotrem::bench {

namespace {

// The exact DFT of randomSignal(n), in long double.
struct ExactTransform {
  std::vector<long double> re, im;
  long double energy = 0.0L;  // sum |Xref|^2
};

ExactTransform directDft(int n) {
  const SplitSignal x = randomSignal(n);
  const auto size = static_cast<std::size_t>(n);
  // e^(-2 pi i m / n) for m = 0..n-1; the product j*k only ever enters modulo n.
  const long double twoPi = 2.0L * std::acos(-1.0L);
  std::vector<long double> cosine(size), sine(size);
  for (int m = 0; m < n; ++m) {
    const long double angle = twoPi * static_cast<long double>(m) / static_cast<long double>(n);
    cosine[static_cast<std::size_t>(m)] = std::cos(angle);
    sine[static_cast<std::size_t>(m)] = -std::sin(angle);
  }
  ExactTransform exact{std::vector<long double>(size), std::vector<long double>(size)};
  for (int k = 0; k < n; ++k) {
    long double sumRe = 0.0L, sumIm = 0.0L;
    std::size_t m = 0;  // j*k mod n, stepped by k
    for (std::size_t j = 0; j < size; ++j) {
      const long double re = x.re[j], im = x.im[j];
      sumRe += re * cosine[m] - im * sine[m];
      sumIm += re * sine[m] + im * cosine[m];
      m += static_cast<std::size_t>(k);
      if (m >= size) m -= size;
    }
    exact.re[static_cast<std::size_t>(k)] = sumRe;
    exact.im[static_cast<std::size_t>(k)] = sumIm;
    exact.energy += sumRe * sumRe + sumIm * sumIm;
  }
  return exact;
}

// One exact transform per length, shared by every library of that length.
const ExactTransform& exactTransform(int n) {
  static std::map<int, ExactTransform> cache;
  auto found = cache.find(n);
  if (found == cache.end()) found = cache.emplace(n, directDft(n)).first;
  return found->second;
}

}  // namespace

SplitSignal randomSignal(int n) {
  const auto size = static_cast<std::size_t>(n);
  SplitSignal x{std::vector<double>(size), std::vector<double>(size)};
  std::mt19937_64 rng(static_cast<std::uint64_t>(n));
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (std::size_t i = 0; i < size; ++i) {
    x.re[i] = uniform(rng);
    x.im[i] = uniform(rng);
  }
  return x;
}

// The formula of measureAccuracy in benchmark/measurement.cpp, which takes a bare function
// pointer and so cannot carry a peer's plan.
double toneAccuracyDb(int n, const SplitTransform& transform) {
  const auto size = static_cast<std::size_t>(n);
  std::vector<double> inRe(size), inIm(size), outRe(size), outIm(size);
  // The tone exp(+i*w*j) whose forward transform is n in bin 3 and zero elsewhere.
  const double w = ((std::atan(1.0) / n) * 6.0) * 4.0;
  for (int i = 0; i < n; ++i) {
    const double phase = i * w;
    inRe[static_cast<std::size_t>(i)] = std::cos(phase);
    inIm[static_cast<std::size_t>(i)] = std::sin(phase);
  }
  transform(inRe.data(), inIm.data(), outRe.data(), outIm.data());

  constexpr std::size_t spikeBin = 3;
  const double spikeError = outRe[spikeBin] - n;
  double errorEnergy = spikeError * spikeError + outIm[spikeBin] * outIm[spikeBin];
  for (std::size_t i = 0; i < size; ++i) {
    if (i != spikeBin) errorEnergy += outIm[i] * outIm[i] + outRe[i] * outRe[i];
  }
  const double relativeError = (errorEnergy / n) / n;
  if (relativeError > 0.0) return 10.0 * std::log10(relativeError);
  return -1000.0;
}

double rmsRelativeError(int n, const SplitTransform& transform) {
  const ExactTransform& exact = exactTransform(n);
  const SplitSignal x = randomSignal(n);
  const auto size = static_cast<std::size_t>(n);
  std::vector<double> outRe(size), outIm(size);
  transform(x.re.data(), x.im.data(), outRe.data(), outIm.data());
  long double errorEnergy = 0.0L;
  for (std::size_t k = 0; k < size; ++k) {
    const long double dRe = outRe[k] - exact.re[k], dIm = outIm[k] - exact.im[k];
    errorEnergy += dRe * dRe + dIm * dIm;
  }
  return static_cast<double>(std::sqrt(errorEnergy / exact.energy));
}

}  // namespace kavotrem::bench

// An outside user of the engine, written in C++17: transforms a complex tone and checks that all
// of its energy lands in the tone's bin, that a plan gives the same bits as the per-call entry,
// that the bits of one transform are the ones the engine defines, and that a real plan puts a
// cosine into its bin. Exit status 0 when they do.
#include <kavotrem/fft_plan.h>
#include <kavotrem/mixed_radix_fft.h>
#include <kavotrem/real_fft_plan.h>  // first: the build shows each header stands alone

#include <complex>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

static_assert(__cplusplus == 201703L, "the public headers are held to C++17");

namespace {

constexpr std::int16_t n = 1000;

// FNV-1a over the bytes of every output double, bin 0 first, real part before imaginary.
std::uint64_t outputDigest(const std::vector<double>& re, const std::vector<double>& im) {
  std::uint64_t digest = 1469598103934665603u;
  for (std::size_t k = 0; k < re.size(); ++k) {
    for (const double value : {re[k], im[k]}) {
      std::uint64_t bits;
      std::memcpy(&bits, &value, sizeof bits);
      for (int byte = 0; byte < 8; ++byte) {
        digest ^= (bits >> (8 * byte)) & 0xffu;
        digest *= 1099511628211u;
      }
    }
  }
  return digest;
}

// The engine's output for the input below, to the last bit, as every supported build gives it.
// Multiples of 1/1024 are exact under any flags this project is compiled with.
constexpr std::uint64_t definedDigest = 0xa058e1dc16395b4a;

bool bitsAreDefined() {
  std::vector<double> inRe(n), inIm(n), outRe(n), outIm(n);
  for (std::size_t j = 0; j < inRe.size(); ++j) {
    inRe[j] = static_cast<double>(static_cast<int>(j * 7919 % 1009) - 504) / 1024.0;
    inIm[j] = static_cast<double>(static_cast<int>(j * 104729 % 997) - 498) / 1024.0;
  }
  kavotrem::mixedRadixFft(n, inRe.data(), inIm.data(), outRe.data(), outIm.data());
  const std::uint64_t digest = outputDigest(outRe, outIm);
  std::printf("output digest %016llx\n", static_cast<unsigned long long>(digest));

  std::vector<double> planRe(n), planIm(n);
  kavotrem::FftPlan(n, kavotrem::Accuracy::classic)
      .forward(inRe.data(), inIm.data(), planRe.data(), planIm.data());
  const bool planAgrees = outputDigest(planRe, planIm) == digest;
  if (!planAgrees) std::printf("the plan gives other bits than mixedRadixFft\n");
  return planAgrees && digest == definedDigest;
}

bool toneIsInItsBin() {
  constexpr int bin = 3;
  const double pi = 4.0 * std::atan(1.0);
  std::vector<double> inRe(n), inIm(n), outRe(n), outIm(n);
  for (int j = 0; j < n; ++j) {
    const double angle = 2.0 * pi * bin * j / n;
    inRe[static_cast<std::size_t>(j)] = std::cos(angle);
    inIm[static_cast<std::size_t>(j)] = std::sin(angle);
  }
  kavotrem::mixedRadixFft(n, inRe.data(), inIm.data(), outRe.data(), outIm.data());

  // The ideal output is n in the tone's bin and zero elsewhere.
  double errorSquared = 0.0;
  for (int k = 0; k < n; ++k) {
    const double re = outRe[static_cast<std::size_t>(k)] - (k == bin ? n : 0.0);
    const double im = outIm[static_cast<std::size_t>(k)];
    errorSquared += re * re + im * im;
  }
  const double relativeError = std::sqrt(errorSquared) / n;
  std::printf("tone at bin %d of %d: relative error %.3g\n", bin, n, relativeError);
  return relativeError < 1e-12;
}

// n/2 in bin 3 of the half spectrum for a cosine of 3 periods, 0 elsewhere; and back.
bool cosineIsInItsBin() {
  constexpr int bin = 3;
  const double pi = 4.0 * std::atan(1.0);
  const kavotrem::RealFftPlan plan(n);
  std::vector<double> samples(n), back(n);
  for (int j = 0; j < n; ++j)
    samples[static_cast<std::size_t>(j)] = std::cos(2.0 * pi * bin * j / n);
  std::vector<std::complex<double>> bins(static_cast<std::size_t>(plan.spectrumSize()));
  plan.forward(samples.data(), bins.data());
  plan.inverse(bins.data(), back.data());
  double errorSquared = 0.0, backError = 0.0;
  for (std::size_t k = 0; k < bins.size(); ++k) {
    errorSquared += std::norm(bins[k] - (k == bin ? n / 2.0 : 0.0));
  }
  for (std::size_t j = 0; j < samples.size(); ++j) {
    backError = std::fmax(backError, std::fabs(back[j] / n - samples[j]));
  }
  const double relativeError = std::sqrt(errorSquared) / (n / 2.0);
  std::printf("real cosine at bin %d of %d: relative error %.3g, round trip %.3g\n", bin, n,
              relativeError, backError);
  return relativeError < 1e-14 && backError < 1e-14;
}

}  // namespace

int main() {
  const bool tone = toneIsInItsBin();
  const bool bits = bitsAreDefined();
  const bool real = cosineIsInItsBin();
  return tone && bits && real ? 0 : 1;
}

// Provisional plan: validates like the final one and gives the per-call engine's bits, but
// serialises every execution on one lock around the per-call engine and its storage.
#include "kavotrem/fft_plan.h"

#include <mutex>
#include <stdexcept>
#include <string>

#include "kavotrem/mixed_radix_fft.h"

namespace kavotrem {
namespace {

constexpr std::int64_t largestSupportedLength = 32760;

// The smallest prime factor of n above maxPrime, or 0 if there is none.
std::int64_t largePrimeFactor(std::int64_t n) {
  for (std::int64_t p = 2; p <= maxPrime; ++p) {
    while (n % p == 0) n /= p;
  }
  for (std::int64_t p = maxPrime + 1; p * p <= n; ++p) {
    if (n % p == 0) return p;
  }
  return n > 1 ? n : 0;
}

std::string lengthProblem(std::int64_t n) {
  const std::string length = "FFT length " + std::to_string(n);
  if (n < 1) return length + " is below 1";
  if (n > maxFftLength) return length + " is above " + std::to_string(maxFftLength);
  if (const std::int64_t p = largePrimeFactor(n); p != 0) {
    return length + " has the prime factor " + std::to_string(p) + ", above " +
           std::to_string(maxPrime);
  }
  return {};
}

std::mutex engineLock;
double scratchRe[maxFftLength];
double scratchIm[maxFftLength];
double scratchOutRe[maxFftLength];
double scratchOutIm[maxFftLength];

}  // namespace

struct FftPlan::Tables {
  std::int16_t n;
};

bool isSupportedLength(std::int64_t n) noexcept {
  return n >= 1 && n <= maxFftLength && largePrimeFactor(n) == 0;
}

std::int64_t nextSupportedLength(std::int64_t n) {
  if (n > largestSupportedLength) {
    throw std::invalid_argument("no supported FFT length is at least " + std::to_string(n) +
                                ": the largest is " + std::to_string(largestSupportedLength));
  }
  if (n < 1) return 1;
  while (!isSupportedLength(n)) ++n;
  return n;
}

FftPlan::FftPlan(std::int64_t n) {
  if (const std::string problem = lengthProblem(n); !problem.empty()) {
    throw std::invalid_argument(problem);
  }
  tables_ = std::make_shared<const Tables>(Tables{static_cast<std::int16_t>(n)});
}

std::int64_t FftPlan::size() const noexcept { return tables_->n; }

void FftPlan::forward(const double* inRe, const double* inIm, double* outRe,
                      double* outIm) const noexcept {
  const int n = tables_->n;
  const std::lock_guard<std::mutex> hold(engineLock);
  for (int j = 0; j < n; ++j) {
    scratchRe[j] = inRe[j];
    scratchIm[j] = inIm[j];
  }
  mixedRadixFft(tables_->n, scratchRe, scratchIm, outRe, outIm);
}

void FftPlan::inverse(const double* inRe, const double* inIm, double* outRe,
                      double* outIm) const noexcept {
  forward(inIm, inRe, outIm, outRe);
}

void FftPlan::forward(const std::complex<double>* in, std::complex<double>* out) const noexcept {
  const int n = tables_->n;
  const std::lock_guard<std::mutex> hold(engineLock);
  for (int j = 0; j < n; ++j) {
    scratchRe[j] = in[j].real();
    scratchIm[j] = in[j].imag();
  }
  mixedRadixFft(tables_->n, scratchRe, scratchIm, scratchOutRe, scratchOutIm);
  for (int j = 0; j < n; ++j) out[j] = {scratchOutRe[j], scratchOutIm[j]};
}

void FftPlan::inverse(const std::complex<double>* in, std::complex<double>* out) const noexcept {
  const int n = tables_->n;
  const std::lock_guard<std::mutex> hold(engineLock);
  for (int j = 0; j < n; ++j) {
    scratchRe[j] = in[j].imag();
    scratchIm[j] = in[j].real();
  }
  mixedRadixFft(tables_->n, scratchRe, scratchIm, scratchOutRe, scratchOutIm);
  for (int j = 0; j < n; ++j) out[j] = {scratchOutIm[j], scratchOutRe[j]};
}

void FftPlan::forward(const double* inRe, const double* inIm, double* outRe, double* outIm,
                      const FftBatch& batch) const noexcept {
  for (std::size_t j = 0; j < batch.count; ++j) {
    const std::size_t at = j * batch.distance;
    forward(inRe + at, inIm + at, outRe + at, outIm + at);
  }
}

void FftPlan::inverse(const double* inRe, const double* inIm, double* outRe, double* outIm,
                      const FftBatch& batch) const noexcept {
  forward(inIm, inRe, outIm, outRe, batch);
}

void FftPlan::forward(const std::complex<double>* in, std::complex<double>* out,
                      const FftBatch& batch) const noexcept {
  for (std::size_t j = 0; j < batch.count; ++j) {
    forward(in + j * batch.distance, out + j * batch.distance);
  }
}

void FftPlan::inverse(const std::complex<double>* in, std::complex<double>* out,
                      const FftBatch& batch) const noexcept {
  for (std::size_t j = 0; j < batch.count; ++j) {
    inverse(in + j * batch.distance, out + j * batch.distance);
  }
}

}  // namespace kavotrem

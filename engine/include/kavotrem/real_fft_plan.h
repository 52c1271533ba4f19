// Kavotrem's plan for real data: n real values to the n/2 + 1 bins of non-negative frequency
// (the half spectrum, numpy's and FFTW's layout), and back.
//
//   kavotrem::RealFftPlan plan(1000);  // throws std::invalid_argument on a bad length
//   plan.forward(samples, spectrum);   // 1000 doubles in, 501 std::complex<double> out
//   plan.inverse(spectrum, samples);   // 501 bins in, 1000 doubles out: 1000 * samples
//
// What is computed. forward: out[k] = sum over j = 0..n-1 of in[j] * exp(-2*pi*i*j*k/n) for
// k = 0..n/2 (integer division), the other bins being their conjugates. inverse: the unscaled
// inverse of the Hermitian spectrum whose bins 0..n/2 are given, out[j] = sum over k = 0..n-1 of
// X[k] * exp(+2*pi*i*j*k/n) with X[n - k] = conj(X[k]); the imaginary part of bin 0, and of bin
// n/2 for even n, is ignored, as numpy's irfft ignores it. inverse(forward(x)) is n * x up to
// rounding. inverse never writes its input (unless it is also the output, below).
//
// How. Even n: the n reals are read as n/2 complex values (even samples the real parts, odd ones
// the imaginary parts), transformed by the complex plan of n/2 points, and the spectrum of n
// points is made from it in one pass, with twiddles exp(-2*pi*i*k/n) correctly rounded at both
// accuracies; the inverse runs the same steps backwards. Odd n: the complex plan of n points on
// the reals with zero imaginary parts, of which bins 0..n/2 are kept (the inverse: on the whole
// Hermitian spectrum, of which the real parts are kept). So at odd n the bins are exactly the
// complex plan's bins of (in, 0). At even n they differ from those in the last bits, each as close
// to the exact transform as the other: at high accuracy by an rms relative difference below 5e-16
// at every supported length; at classic by up to the classic plan's own error (kavotrem/
// fft_plan.h, Accuracy). docs/figures/accuracy.md has the measured errors.
//
// Lengths, errors, accuracies, threads, reproducibility: as FftPlan's (kavotrem/fft_plan.h).
// Executing never allocates, but the split forward of an even length and every call of an odd
// length work in storage of the calling thread's, which it allocates at its first such call of
// a length longer than before and keeps (at most 32 bytes per point); where the system has no
// memory for it, that call ends the process (std::terminate), as a failed allocation in a
// noexcept function does. No alignment is needed.
//
// In place. out may be in: forward then reads n doubles from the start of an array of
// n/2 + 1 complex values (n + 2 doubles, FFTW's padded in-place layout) and writes the bins over
// them; inverse reads the bins and writes the n reals from the array's start. Split arrays do
// not work in place. Other overlaps are not allowed.
//
// Batches take FftBatch's count, distances, threads and scale (kavotrem/fft_plan.h), with a
// signal of n reals on the real side and one of n/2 + 1 bins on the spectrum's, each of
// stride 1: a batch with any other stride is refused with std::invalid_argument. A distance of 0
// lays the signals one after another (n on the real side, n/2 + 1 on the spectrum's). In place,
// the real side's distance must be twice the spectrum's (in doubles against complex values), as
// the padded layout gives. Every signal has the bits of the single call, whatever the batch
// size, the thread count or the alignment.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <string>

#include "kavotrem/fft_plan.h"

namespace kavotrem {

class RealFftPlan {
 public:
  explicit RealFftPlan(std::int64_t n, Accuracy accuracy = Accuracy::high);

  [[nodiscard]] Accuracy accuracy() const noexcept;

  // n, the number of reals.
  [[nodiscard]] std::int64_t size() const noexcept;

  // n / 2 + 1, the number of bins.
  [[nodiscard]] std::int64_t spectrumSize() const noexcept;

  // What runs: the algorithm above and the complex plan's describe().
  [[nodiscard]] std::string describe() const;

  void forward(const double* in, std::complex<double>* out) const noexcept;
  void forward(const double* in, double* outRe, double* outIm) const noexcept;
  void inverse(const std::complex<double>* in, double* out) const noexcept;
  void inverse(const double* inRe, const double* inIm, double* out) const noexcept;

  // Throw std::invalid_argument for a bad batch (above), having touched nothing.
  void forward(const double* in, std::complex<double>* out, const FftBatch& batch) const;
  void forward(const double* in, double* outRe, double* outIm, const FftBatch& batch) const;
  void inverse(const std::complex<double>* in, double* out, const FftBatch& batch) const;
  void inverse(const double* inRe, const double* inIm, double* out, const FftBatch& batch) const;

  struct Tables;  // defined by the engine

 private:
  std::shared_ptr<const Tables> tables_;
};

}  // namespace kavotrem

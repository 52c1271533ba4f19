// The real-data plan (kavotrem/real_fft_plan.h): the complex plan of n/2 points and the passes
// of fast/real_spectrum.h, at the level the complex plans run at, for even n; the complex plan
// of n points for odd n.
#include "kavotrem/real_fft_plan.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch_checks.h"
#include "batch_threads.h"
#include "fast/levels.h"
#include "fast/real_spectrum.h"
#include "unit_roots.h"

namespace kavotrem {

struct RealFftPlan::Tables {
  Tables(std::int64_t length, Accuracy planAccuracy)
      : n(length),
        m(length % 2 == 0 ? length / 2 : length),
        accuracy(planAccuracy),
        complex(m, planAccuracy) {
    if (length % 2 != 0) return;
    // cos and sin of 2 pi k / n for k = 0..m/2, from the roots of n.
    const auto count = static_cast<std::size_t>(m / 2 + 1);
    std::vector<double> roots(2 * static_cast<std::size_t>(n));
    fillUnitRoots(n, roots.data(), roots.data() + n);
    cosines.assign(roots.begin(), roots.begin() + static_cast<std::ptrdiff_t>(count));
    sines.assign(roots.begin() + n, roots.begin() + n + static_cast<std::ptrdiff_t>(count));
  }

  bool even() const noexcept { return n % 2 == 0; }

  const std::int64_t n;
  const std::int64_t m;  // the complex plan's length
  const Accuracy accuracy;
  const FftPlan complex;
  std::vector<double> cosines, sines;  // even n only
};

namespace {

using fast::ComplexArray;
using fast::ConstComplexArray;

// Storage of the calling thread's for the calls that need it (kavotrem/real_fft_plan.h), kept
// for its later calls: at least n zeros, which stay zeros, and after them three arrays of n
// doubles.
class ThreadWork {
 public:
  // The first of the three arrays; zeros() stays valid until the next call.
  double* arrays(std::int64_t n) {
    const auto size = static_cast<std::size_t>(n);
    if (size_ >= size) return room_.get() + size_;
    room_.reset(new double[4 * size]());
    size_ = size;
    return room_.get() + size_;
  }
  const double* zeros() const noexcept { return room_.get(); }

 private:
  std::unique_ptr<double[]> room_;
  std::size_t size_ = 0;  // n of the zeros
};

thread_local ThreadWork threadWork;

ConstComplexArray interleaved(const std::complex<double>* values) {
  const auto* parts = reinterpret_cast<const double*>(values);
  return {parts, parts + 1, 2};
}

ComplexArray interleaved(std::complex<double>* values) {
  auto* parts = reinterpret_cast<double*>(values);
  return {parts, parts + 1, 2};
}

// The odd length's forward: the complex plan on (in, 0), of which bins 0..n/2 go to spectrum.
void oddForward(const RealFftPlan::Tables& t, const double* in, ComplexArray spectrum) noexcept {
  double* re = threadWork.arrays(t.n);
  double* im = re + t.n;
  t.complex.forward(in, threadWork.zeros(), re, im);
  for (std::int64_t k = 0; k <= t.n / 2; ++k) {
    spectrum.re[k * spectrum.step] = re[k];
    spectrum.im[k * spectrum.step] = im[k];
  }
}

// The odd length's inverse: the complex plan's inverse of the whole Hermitian spectrum, whose
// real parts are the samples.
void oddInverse(const RealFftPlan::Tables& t, ConstComplexArray spectrum, double* out) noexcept {
  const std::int64_t n = t.n;
  double* re = threadWork.arrays(n);
  double* im = re + n;
  double* discarded = im + n;
  re[0] = spectrum.re[0];
  im[0] = 0.0;
  for (std::int64_t k = 1; k <= n / 2; ++k) {
    re[k] = re[n - k] = spectrum.re[k * spectrum.step];
    im[k] = spectrum.im[k * spectrum.step];
    im[n - k] = -im[k];
  }
  t.complex.inverse(re, im, out, discarded);
}

void forwardInterleaved(const RealFftPlan::Tables& t, const double* in,
                        std::complex<double>* out) noexcept {
  if (!t.even()) return oddForward(t, in, interleaved(out));
  t.complex.forward(reinterpret_cast<const std::complex<double>*>(in), out);
  fast::selectedLevel().spectrumFromHalfLength(
      t.m, interleaved(static_cast<const std::complex<double>*>(out)), t.cosines.data(),
      t.sines.data(), interleaved(out));
}

void forwardSplit(const RealFftPlan::Tables& t, const double* in, double* outRe,
                  double* outIm) noexcept {
  if (!t.even()) return oddForward(t, in, {outRe, outIm, 1});
  auto* z = reinterpret_cast<std::complex<double>*>(threadWork.arrays(t.m));
  t.complex.forward(reinterpret_cast<const std::complex<double>*>(in), z);
  fast::selectedLevel().spectrumFromHalfLength(
      t.m, interleaved(static_cast<const std::complex<double>*>(z)), t.cosines.data(),
      t.sines.data(), {outRe, outIm, 1});
}

void inverseFrom(const RealFftPlan::Tables& t, ConstComplexArray spectrum, double* out) noexcept {
  if (!t.even()) return oddInverse(t, spectrum, out);
  auto* z = reinterpret_cast<std::complex<double>*>(out);
  fast::selectedLevel().halfLengthFromSpectrum(t.m, spectrum, t.cosines.data(), t.sines.data(),
                                               interleaved(z));
  t.complex.inverse(z, z);
}

}  // namespace

RealFftPlan::RealFftPlan(std::int64_t n, Accuracy accuracy) {
  // The same refusals as the complex plan's, in its words, for the length asked for (not n/2).
  if (!isSupportedLength(n)) FftPlan refused(n, accuracy);
  tables_ = std::make_shared<const Tables>(n, accuracy);
}

Accuracy RealFftPlan::accuracy() const noexcept {
  return tables_->accuracy;
}

std::int64_t RealFftPlan::size() const noexcept {
  return tables_->n;
}

std::int64_t RealFftPlan::spectrumSize() const noexcept {
  return tables_->n / 2 + 1;
}

std::string RealFftPlan::describe() const {
  const Tables& t = *tables_;
  std::string text = std::to_string(t.n) + " real points: ";
  text.append(t.even() ? "the complex plan of n/2 points and the pass to the half spectrum\n"
                       : "the complex plan of n points, half of whose spectrum is kept\n");
  text.append(t.complex.describe());
  return text;
}

void RealFftPlan::forward(const double* in, std::complex<double>* out) const noexcept {
  forwardInterleaved(*tables_, in, out);
}

void RealFftPlan::forward(const double* in, double* outRe, double* outIm) const noexcept {
  forwardSplit(*tables_, in, outRe, outIm);
}

void RealFftPlan::inverse(const std::complex<double>* in, double* out) const noexcept {
  inverseFrom(*tables_, interleaved(in), out);
}

void RealFftPlan::inverse(const double* inRe, const double* inIm, double* out) const noexcept {
  inverseFrom(*tables_, {inRe, inIm, 1}, out);
}

namespace {

// A checked batch: count signals, input j at input + j * inputDistance, output j at
// output + j * outputDistance, in elements of each side.
struct RealBatch {
  std::size_t count;
  std::ptrdiff_t inputDistance, outputDistance;
  int threads;
  double scale;
};

// The batch of a plan whose input signals have inputLength elements of inputBytes bytes and
// whose outputs outputLength of outputBytes, or std::invalid_argument for one it refuses
// (kavotrem/real_fft_plan.h).
RealBatch checkedBatch(const FftBatch& batch, std::size_t inputLength, std::size_t inputBytes,
                       std::size_t outputLength, std::size_t outputBytes,
                       std::initializer_list<const void*> inputs,
                       std::initializer_list<const void*> outputs) {
  checkCountAndDistance(batch);
  if (batch.stride != 1 || (batch.inputStride != 0 && batch.inputStride != 1)) {
    refuseBatch(field("stride", batch.stride) + " and " + field("inputStride", batch.inputStride) +
                ": a real plan's batches take signals of stride 1");
  }
  RealBatch checked{batch.count, batch.inputDistance, static_cast<std::ptrdiff_t>(batch.distance),
                    batch.threads, batch.scale};
  if (checked.outputDistance == 0)
    checked.outputDistance = static_cast<std::ptrdiff_t>(outputLength);
  if (checked.inputDistance == 0) checked.inputDistance = static_cast<std::ptrdiff_t>(inputLength);
  if (static_cast<std::size_t>(checked.outputDistance) < outputLength && checked.count > 1) {
    refuseBatch(field("distance", batch.distance) + " with " + field("count", batch.count) +
                " lays output signals of " + std::to_string(outputLength) +
                " elements over each other");
  }
  const bool inPlace = std::data(inputs)[0] == std::data(outputs)[0];
  if (inPlace && checked.count > 1 &&
      static_cast<std::size_t>(checked.inputDistance) * inputBytes !=
          static_cast<std::size_t>(checked.outputDistance) * outputBytes) {
    refuseBatch(field("inputDistance", batch.inputDistance) + " and " +
                field("distance", batch.distance) +
                " lay the input otherwise than the output, in place");
  }
  if (checked.count == 0) return checked;
  checkSpan({checked.inputDistance, 1, "inputDistance", "inputStride"}, checked.count, inputLength,
            inputBytes, inputs);
  checkSpan({checked.outputDistance, 1, "distance", "stride"}, checked.count, outputLength,
            outputBytes, outputs);
  return checked;
}

// Each of count doubles times scale, from first on by step.
void scale(double* first, std::int64_t count, std::ptrdiff_t step, double factor) noexcept {
  for (std::int64_t k = 0; k < count; ++k) first[k * step] *= factor;
}

// Runs transform(j) for each signal j of the batch on its threads.
template <class Transform>
void runBatch(const RealBatch& batch, std::size_t signalBytes, const Transform& transform) {
  if (batch.count == 0) return;
  if (batch.count == 1 || batch.threads == 1) {
    for (std::size_t j = 0; j < batch.count; ++j) transform(static_cast<std::ptrdiff_t>(j));
    return;
  }
  runOnBatchThreads({batch.count, batch.threads, false, signalBytes,
                     [](const void* context, std::size_t j) {
                       (*static_cast<const Transform*>(context))(static_cast<std::ptrdiff_t>(j));
                     },
                     &transform});
}

}  // namespace

void RealFftPlan::forward(const double* in, std::complex<double>* out,
                          const FftBatch& batch) const {
  const Tables& t = *tables_;
  const std::int64_t bins = t.n / 2 + 1;
  const RealBatch b =
      checkedBatch(batch, static_cast<std::size_t>(t.n), sizeof(double),
                   static_cast<std::size_t>(bins), sizeof(std::complex<double>), {in}, {out});
  runBatch(b, static_cast<std::size_t>(bins) * sizeof(std::complex<double>), [&](std::ptrdiff_t j) {
    std::complex<double>* signal = out + j * b.outputDistance;
    forwardInterleaved(t, in + j * b.inputDistance, signal);
    if (b.scale != 1.0) scale(reinterpret_cast<double*>(signal), 2 * bins, 1, b.scale);
  });
}

void RealFftPlan::forward(const double* in, double* outRe, double* outIm,
                          const FftBatch& batch) const {
  const Tables& t = *tables_;
  const std::int64_t bins = t.n / 2 + 1;
  const RealBatch b =
      checkedBatch(batch, static_cast<std::size_t>(t.n), sizeof(double),
                   static_cast<std::size_t>(bins), sizeof(double), {in}, {outRe, outIm});
  runBatch(b, static_cast<std::size_t>(bins) * 2 * sizeof(double), [&](std::ptrdiff_t j) {
    double* re = outRe + j * b.outputDistance;
    double* im = outIm + j * b.outputDistance;
    forwardSplit(t, in + j * b.inputDistance, re, im);
    if (b.scale != 1.0) {
      scale(re, bins, 1, b.scale);
      scale(im, bins, 1, b.scale);
    }
  });
}

void RealFftPlan::inverse(const std::complex<double>* in, double* out,
                          const FftBatch& batch) const {
  const Tables& t = *tables_;
  const std::int64_t bins = t.n / 2 + 1;
  const RealBatch b =
      checkedBatch(batch, static_cast<std::size_t>(bins), sizeof(std::complex<double>),
                   static_cast<std::size_t>(t.n), sizeof(double), {in}, {out});
  runBatch(b, static_cast<std::size_t>(t.n) * sizeof(double), [&](std::ptrdiff_t j) {
    double* signal = out + j * b.outputDistance;
    inverseFrom(t, interleaved(in + j * b.inputDistance), signal);
    if (b.scale != 1.0) scale(signal, t.n, 1, b.scale);
  });
}

void RealFftPlan::inverse(const double* inRe, const double* inIm, double* out,
                          const FftBatch& batch) const {
  const Tables& t = *tables_;
  const std::int64_t bins = t.n / 2 + 1;
  const RealBatch b =
      checkedBatch(batch, static_cast<std::size_t>(bins), sizeof(double),
                   static_cast<std::size_t>(t.n), sizeof(double), {inRe, inIm}, {out});
  runBatch(b, static_cast<std::size_t>(t.n) * sizeof(double), [&](std::ptrdiff_t j) {
    double* signal = out + j * b.outputDistance;
    inverseFrom(t, {inRe + j * b.inputDistance, inIm + j * b.inputDistance, 1}, signal);
    if (b.scale != 1.0) scale(signal, t.n, 1, b.scale);
  });
}

}  // namespace kavotrem

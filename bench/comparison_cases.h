// What the comparison benchmarks time on: the engine's split and interleaved arrays, its real
// transforms' arrays, and FFTW's planned transforms, complex and real, with their own arrays;
// with the record of a run (run_context.h).
#pragma once

#include <algorithm>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "accuracy.h"
#include "run_context.h"

#ifdef KAVOTREM_BENCH_FFTW
#include <fftw3.h>
#endif

namespace kavotrem::bench {

// The comparison benchmark's lengths: the menu's powers of two and decimal lengths, then
// products of several primes.
inline constexpr int comparisonLengths[] = {128,  256,  512,  1024, 2048, 4096, 8192,
                                            100,  200,  500,  1000, 2000, 5000, 10000,
                                            1001, 1369, 2310, 6545, 7429};

// Room for count values from a 64-byte boundary, the arrays of one library packed one after the
// other in it, the same in every run: where separate vectors land depends on the heap, and at
// lengths whose elements lie 4 KiB apart the time depends on where the arrays sit
// (placement_benchmark.cpp).
template <class T>
class PackedBlock {
 public:
  explicit PackedBlock(std::size_t count)
      : storage_(static_cast<T*>(::operator new(count * sizeof(T), alignment))) {
    static_assert(std::is_trivially_destructible_v<T>);
    std::uninitialized_value_construct_n(storage_.get(), count);
  }
  T* first() const { return storage_.get(); }

 private:
  static constexpr std::align_val_t alignment{64};
  struct Free {
    void operator()(T* p) const { ::operator delete(p, alignment); }
  };
  std::unique_ptr<T, Free> storage_;
};

// Split input and output arrays of one length, packed in that order (inRe, inIm, outRe, outIm);
// the input is the fixed pseudo-random signal.
struct SplitArrays {
  PackedBlock<double> block;
  std::span<double> inRe, inIm, outRe, outIm;
  explicit SplitArrays(int n) : block(4 * static_cast<std::size_t>(n)) {
    const auto count = static_cast<std::size_t>(n);
    double* first = block.first();
    inRe = {first, count};
    inIm = {first + count, count};
    outRe = {first + 2 * count, count};
    outIm = {first + 3 * count, count};
    const SplitSignal signal = randomSignal(n);
    std::copy(signal.re.begin(), signal.re.end(), inRe.begin());
    std::copy(signal.im.begin(), signal.im.end(), inIm.begin());
  }
};

// Interleaved input and output arrays of one length, packed in that order; the input is the same
// signal.
struct InterleavedArrays {
  PackedBlock<std::complex<double>> block;
  std::span<std::complex<double>> in, out;
  explicit InterleavedArrays(int n) : block(2 * static_cast<std::size_t>(n)) {
    const auto count = static_cast<std::size_t>(n);
    std::complex<double>* first = block.first();
    in = {first, count};
    out = {first + count, count};
    const SplitSignal signal = randomSignal(n);
    for (std::size_t i = 0; i < count; ++i) in[i] = {signal.re[i], signal.im[i]};
  }
};

// The number of bins of a real signal of length n: n/2 + 1.
inline std::size_t halfSpectrumSize(int n) {
  return static_cast<std::size_t>(n / 2 + 1);
}

// The real transforms' arrays of one length, the doubles packed in one block (the forward's
// n reals in, its split bins out, the inverse's n reals out) and the complex values in another
// (the forward's bins out, the inverse's bins in). The forward's input is randomRealSignal(n),
// the inverse's randomHalfSpectrum(n), which nothing writes.
struct RealArrays {
  PackedBlock<double> reals;
  PackedBlock<std::complex<double>> complexes;
  std::span<double> in, binsRe, binsIm, out;
  std::span<std::complex<double>> bins, inverseIn;
  explicit RealArrays(int n)
      : reals(2 * static_cast<std::size_t>(n) + 2 * halfSpectrumSize(n)),
        complexes(2 * halfSpectrumSize(n)) {
    const auto count = static_cast<std::size_t>(n), half = halfSpectrumSize(n);
    in = {reals.first(), count};
    binsRe = {reals.first() + count, half};
    binsIm = {reals.first() + count + half, half};
    out = {reals.first() + count + 2 * half, count};
    bins = {complexes.first(), half};
    inverseIn = {complexes.first() + half, half};
    const std::vector<double> signal = randomRealSignal(n);
    std::copy(signal.begin(), signal.end(), in.begin());
    const SplitSignal spectrum = randomHalfSpectrum(n);
    for (std::size_t k = 0; k < half; ++k) inverseIn[k] = {spectrum.re[k], spectrum.im[k]};
  }
};

// KissFFT's real transform of an even length n (kissfft<double>::transform_real: kiss_fftr's
// algorithm, its complex transform of n/2 points and a pass, in the C++ template of double
// precision) writes n/2 values: bins 1..n/2-1 and, in the first, bin 0 and bin n/2 as real and
// imaginary part. The n/2 + 1 bins they hold.
inline std::vector<std::complex<double>> kissfftRealBins(const std::complex<double>* packed,
                                                         int n) {
  std::vector<std::complex<double>> bins(packed, packed + n / 2);
  bins.push_back(packed[0].imag());
  bins[0] = packed[0].real();
  return bins;
}

#ifdef KAVOTREM_BENCH_FFTW
struct FftwFree {
  void operator()(double* p) const { fftw_free(p); }
  void operator()(fftw_complex* p) const { fftw_free(p); }
};
template <class T>
using FftwBuffer = std::unique_ptr<T[], FftwFree>;

template <class T>
FftwBuffer<T> fftwBuffer(int n) {
  return FftwBuffer<T>(static_cast<T*>(fftw_malloc(sizeof(T) * static_cast<std::size_t>(n))));
}

// A planned FFTW transform of one length, split and interleaved, with its own aligned arrays,
// single-threaded.
struct FftwCase {
  int n;
  FftwBuffer<double> inRe, inIm, outRe, outIm;
  FftwBuffer<fftw_complex> in, out;
  fftw_plan split, interleaved;

  explicit FftwCase(int length)
      : n(length),
        inRe(fftwBuffer<double>(length)),
        inIm(fftwBuffer<double>(length)),
        outRe(fftwBuffer<double>(length)),
        outIm(fftwBuffer<double>(length)),
        in(fftwBuffer<fftw_complex>(length)),
        out(fftwBuffer<fftw_complex>(length)) {
    // Split arrays in the order (re, im) give the forward transform.
    const fftw_iodim dim{length, 1, 1};
    split = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, inRe.get(), inIm.get(), outRe.get(),
                                     outIm.get(), FFTW_MEASURE);
    interleaved = fftw_plan_dft_1d(length, in.get(), out.get(), FFTW_FORWARD, FFTW_MEASURE);
    fillInput();  // planning with FFTW_MEASURE overwrites the arrays
  }
  // Both inputs hold the random signal, the input of every timed transform.
  void fillInput() {
    const SplitSignal signal = randomSignal(n);
    for (int i = 0; i < n; ++i) {
      inRe[i] = signal.re[i];
      inIm[i] = signal.im[i];
      in[i][0] = signal.re[i];
      in[i][1] = signal.im[i];
    }
  }
  ~FftwCase() {
    fftw_destroy_plan(split);
    fftw_destroy_plan(interleaved);
  }
  FftwCase(const FftwCase&) = delete;
  FftwCase& operator=(const FftwCase&) = delete;
};

// FFTW's real plans of one length, single-threaded, with their own aligned arrays: r2c to
// interleaved bins and, where asked, r2c to split bins and c2r from interleaved bins.
struct FftwRealCase {
  enum Plans { forwardOnly, allPlans };

  int n;
  FftwBuffer<double> in, binsRe, binsIm, out;
  FftwBuffer<fftw_complex> bins, inverseIn;
  fftw_plan r2c, r2cSplit = nullptr, c2r = nullptr;

  FftwRealCase(int length, Plans plans)
      : n(length),
        in(fftwBuffer<double>(length)),
        binsRe(fftwBuffer<double>(length / 2 + 1)),
        binsIm(fftwBuffer<double>(length / 2 + 1)),
        out(fftwBuffer<double>(length)),
        bins(fftwBuffer<fftw_complex>(length / 2 + 1)),
        inverseIn(fftwBuffer<fftw_complex>(length / 2 + 1)) {
    r2c = fftw_plan_dft_r2c_1d(length, in.get(), bins.get(), FFTW_MEASURE);
    if (plans == allPlans) {
      const fftw_iodim dim{length, 1, 1};
      r2cSplit = fftw_plan_guru_split_dft_r2c(1, &dim, 0, nullptr, in.get(), binsRe.get(),
                                              binsIm.get(), FFTW_MEASURE);
      // Without FFTW_PRESERVE_INPUT, FFTW's own choice for c2r: the plan may overwrite
      // inverseIn (docs/benchmarks.md says how the benchmark times it).
      c2r = fftw_plan_dft_c2r_1d(length, inverseIn.get(), out.get(), FFTW_MEASURE);
    }
    fillInput();  // planning with FFTW_MEASURE overwrites the arrays
  }
  // The forward's input holds randomRealSignal(n), the inverse's randomHalfSpectrum(n).
  void fillInput() {
    const std::vector<double> signal = randomRealSignal(n);
    std::copy(signal.begin(), signal.end(), in.get());
    const SplitSignal spectrum = randomHalfSpectrum(n);
    for (std::size_t k = 0; k < spectrum.re.size(); ++k) {
      inverseIn[k][0] = spectrum.re[k];
      inverseIn[k][1] = spectrum.im[k];
    }
  }
  ~FftwRealCase() {
    fftw_destroy_plan(r2c);
    if (r2cSplit != nullptr) fftw_destroy_plan(r2cSplit);
    if (c2r != nullptr) fftw_destroy_plan(c2r);
  }
  FftwRealCase(const FftwRealCase&) = delete;
  FftwRealCase& operator=(const FftwRealCase&) = delete;
};
#endif

}  // namespace kavotrem::bench

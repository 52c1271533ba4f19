// Kavotrem's plan: a transform length planned once, executed any number of times, from any
// number of threads at once.
//
//   kavotrem::FftPlan plan(1000);            // throws std::invalid_argument on a bad length
//   plan.forward(inRe, inIm, outRe, outIm);
//
//   kavotrem::FftPlan classic(1000, kavotrem::Accuracy::classic);
//   classic.forward(inRe, inIm, outRe, outIm);  // same doubles as kavotrem::mixedRadixFft
//
// What is computed. forward: the unscaled forward DFT in natural order,
//   out[k] = sum over j = 0..n-1 of in[j] * exp(-2*pi*i*j*k/n),   k = 0..n-1.
// inverse: the unscaled inverse, out[k] = sum over j of in[j] * exp(+2*pi*i*j*k/n), computed as
// the forward transform with real and imaginary parts exchanged on input and on output (which is
// exactly that sum), so its bits follow from the forward ones. inverse(forward(x)) is n * x up
// to rounding: multiply by 1.0 / n (or divide by n) to get x back.
//
// Lengths. 1..32767 whose prime factors are all at most 37 (isSupportedLength). The constructor
// rejects any other length by throwing std::invalid_argument whose message names the length and
// the reason. Construction may allocate (the tables live in shared storage); executing never
// throws (but a batch call refuses a bad batch, see FftBatch), touches no state outside its
// arguments, and allocates only the thread's work storage below (and see Threads on batches).
// It takes at most 64 KiB of the calling thread's stack. Where it keeps the values split between
// its first and last pass (up to 16384 points: interleaved data; split data in place, off the
// vectors' alignment (32 bytes with AVX), or with the real and imaginary arrays near each other
// modulo 4 KiB), it keeps them in work storage of the calling thread's, about 530 KiB, which the
// thread's first such transform allocates and the thread keeps until it ends (the threads of the
// batches get theirs when they start); in the second half of it, a split batch whose input and
// output together exceed 64 MiB (of up to 16384 points) writes each signal's output first, then
// copies it to the output arrays with non-temporal stores, which bypass the caches, so that such
// a batch, which runs from memory, moves a third less data. Where the system has no memory for
// the work storage, the transforms run without it, with the same bits.
//
// Layout. Split arrays (real parts in *Re, imaginary parts in *Im) or interleaved
// std::complex<double>, each of at least n elements; a batch of count signals, as FftBatch lays
// them out. No alignment is needed.
//
// Aliasing. In place (out == in, both arrays of a split pair) works and gives the same bits as
// out of place. Outputs that partly overlap the inputs, or each other, are not allowed.
//
// Threads. A plan is immutable after construction: any number of threads may execute the same
// plan or different plans at the same time. Copies share their tables and are cheap; a plan
// that has been moved from may only be assigned to or destroyed. A batch given more than one
// thread runs on the calling thread and on threads of the library's own, which it starts, and
// allocates for, at the first batch that asks for more of them than there are; they are kept
// for the batches after it, awake for a moment after each batch and then asleep. The caller
// takes signals too and never waits for a thread that has not begun on its batch: batches of
// several callers at once, on one plan or on different ones, take the threads that are free,
// or run on their callers alone. A child of fork() starts threads of its own at its first such
// batch. Where the system cannot start a thread, the batch runs on the threads there are. A
// batch that is strided or scaled (FftBatch) allocates, on each thread at its first such batch
// of a length longer than before, storage for one signal, which the thread keeps.
//
// Accuracy. A plan computes with one of two sets of constants and twiddles (kavotrem::Accuracy),
// through the same passes:
// - Accuracy::high (the default): every kernel constant is the double nearest its exact value,
//   and every twiddle and rotation exp(-2*pi*i*k/m) is the pair of doubles nearest its exact
//   cosine and sine, from the engine's own correctly rounded evaluation (no recurrence, no
//   platform trigonometry); the radix-3 and radix-5 butterflies build their cosine terms on
//   input 0 and each radix-5 sine term from products of its own. Its rms error relative to the
//   exact DFT is about 1.6e-16 to 3.3e-16 at every length, as FFTW's and numpy's are
//   (docs/figures/accuracy.md).
// - Accuracy::classic: the same doubles as kavotrem::mixedRadixFft, whose arithmetic is defined
//   with 14-digit kernel constants and twiddles and rotations by recurrence; its rms error
//   relative to the exact DFT is about 2e-15 to 1.4e-13 up to 10000 points and grows to about
//   5e-13 at the largest lengths.
//
// Reproducibility. The results of either accuracy are defined to the last bit: the same length,
// accuracy and input give the same doubles whatever the alignment of the arrays, the batch size or
// the thread count, on every supported build and at every instruction set it runs at
// (kavotrem/instruction_set.h), as long as the arithmetic is IEEE-754 double with round-to-nearest
// and the caller has not switched on flush-to-zero or denormals-are-zero.
// A NaN in the input spreads to NaNs at the same places everywhere; which NaN (its sign and
// payload) is not defined, as processors differ in the NaN an operation on NaNs returns.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kavotrem {

// The largest transform length.
inline constexpr std::int64_t maxFftLength = 32767;

// Whether n is 1..maxFftLength with every prime factor at most 37.
[[nodiscard]] bool isSupportedLength(std::int64_t n) noexcept;

// The smallest supported length >= n (1 for n <= 1). Throws std::invalid_argument when there is
// none, that is for n above the largest supported length (32760).
[[nodiscard]] std::int64_t nextSupportedLength(std::int64_t n);

// The most threads a batch runs on, the caller's included: a batch that asks for more, or for
// one per core on a machine of more cores, runs on this many.
inline constexpr int maxBatchThreads = 256;

// A batch of transforms, laid out as FFTW's guru interface lays them (count, distance and
// stride): element k of output signal j is out[j * distance + k * stride], 0 <= j < count,
// 0 <= k < n, the plan's length; element k of input signal j is
// in[j * inputDistance + k * inputStride]. The defaults are contiguous signals one after another.
// Strides and distances count elements (complex ones for interleaved data, doubles of each array
// for split data); the input's may be negative, and so may the output's stride: in and out point at
// element 0 of signal 0 and the others may lie below it.
//
// Each signal is transformed as by the single-signal call, on the thread that takes it: a
// strided signal is first read into contiguous storage of that thread's, and written from
// there, so every signal has the bits of the single-signal call on its elements, whatever the
// layout, the batch size or the thread count. A scale other than 1.0 multiplies each real and
// imaginary part of the output once, after the transform (as numpy's norm does, with 1.0 / n
// or 1.0 / std::sqrt(n) computed by the caller); 1.0 leaves the transform's bits untouched.
//
// The signals are spread over threads threads, the calling thread's included (0 or less: one
// per core the calling thread may run on), and never over more threads than signals nor more
// than maxBatchThreads.
//
// The batch calls check the batch before they read or write any element, and throw
// std::invalid_argument, whose message names the field and its value, for
//  - a count, or a distance, above the largest std::ptrdiff_t;
//  - stride 0;
//  - output signals that would overlap: they lie apart when distance >= n * |stride| (one
//    after another) or |stride| >= count * distance (element by element, as the columns of a
//    matrix);
//  - in place (in == out) with the input laid out otherwise than the output;
//  - input or output elements that span, from the lowest to the highest, more bytes than a
//    std::ptrdiff_t holds, or that run past either end of the address space.
// Outputs that overlap the inputs other than in place, as for one signal, are not allowed and
// not checked. A batch of no signals does nothing.
struct FftBatch {
  std::size_t count = 1;
  std::size_t distance = 0;  // 0: n * |stride|, the signals one after another
  int threads = 1;
  std::ptrdiff_t stride = 1;  // 1: contiguous signals
  double scale = 1.0;
  std::ptrdiff_t inputStride = 0;    // 0: as stride
  std::ptrdiff_t inputDistance = 0;  // 0: as distance; both 0: n * |inputStride|
};

// The constants and twiddles a plan computes with (see Accuracy above).
enum class Accuracy {
  high,     // each the double nearest its exact value
  classic,  // kavotrem::mixedRadixFft's: 14-digit constants, twiddles by recurrence
};

class FftPlan {
 public:
  explicit FftPlan(std::int64_t n, Accuracy accuracy = Accuracy::high);

  [[nodiscard]] Accuracy accuracy() const noexcept;

  [[nodiscard]] std::int64_t size() const noexcept;

  // What runs the plan's transforms, in a few lines: the stage radices, the instruction-set
  // level, and the schedule of each pass for split and for interleaved data (as FFTW's
  // fftw_print_plan). For reading: the wording may change from one version to the next.
  [[nodiscard]] std::string describe() const;

  void forward(const double* inRe, const double* inIm, double* outRe, double* outIm) const noexcept;
  void inverse(const double* inRe, const double* inIm, double* outRe, double* outIm) const noexcept;
  void forward(const std::complex<double>* in, std::complex<double>* out) const noexcept;
  void inverse(const std::complex<double>* in, std::complex<double>* out) const noexcept;

  // Throw std::invalid_argument for a bad batch (FftBatch), having touched nothing.
  void forward(const double* inRe, const double* inIm, double* outRe, double* outIm,
               const FftBatch& batch) const;
  void inverse(const double* inRe, const double* inIm, double* outRe, double* outIm,
               const FftBatch& batch) const;
  void forward(const std::complex<double>* in, std::complex<double>* out,
               const FftBatch& batch) const;
  void inverse(const std::complex<double>* in, std::complex<double>* out,
               const FftBatch& batch) const;

  struct Tables;  // the planned length's tables; defined by the engine

 private:
  std::shared_ptr<const Tables> tables_;
};

}  // namespace kavotrem

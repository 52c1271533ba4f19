// The plan against the per-call engine (classic accuracy) and the step-by-step engine (high
// accuracy), bit for bit (the sign of zero included), at every supported length; every other way of
// executing it (in place, interleaved, inverse, batches on any number of threads, plans shared
// between threads) against the plain forward transform; and the lengths it refuses.
#include "kavotrem/fft_plan.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <latch>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "kavotrem/mixed_radix_fft.h"
#include "kavotrem/real_fft_plan.h"
#include "reference/mixed_radix_fft.h"
#include "test_inputs.h"
#include "test_lengths.h"

namespace kavotrem {
namespace {

using Complex = std::complex<double>;

constexpr double sentinel = -123.25;  // a value no transform of the test inputs gives
constexpr int guard = 8;              // elements past the data that no execution may write

// Empty, or where the first count doubles of want and got differ in their bits.
testing::AssertionResult sameBits(const double* want, const double* got, std::size_t count) {
  const int at = test::firstDifference(want, got, static_cast<int>(count));
  if (at < 0) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "element " << at << ": want " << want[at] << ", got " << got[at];
}

// A complex array is an array of (real, imaginary) pairs of doubles.
const double* asDoubles(const Complex* z) {
  return reinterpret_cast<const double*>(z);
}

// Split arrays of n elements and a guard of sentinels.
struct Split {
  std::vector<double> re, im;
  explicit Split(int n)
      : re(static_cast<std::size_t>(n + guard), sentinel),
        im(static_cast<std::size_t>(n + guard), sentinel) {}
  Split(const double* fromRe, const double* fromIm, int n) : Split(n) {
    std::copy_n(fromRe, n, re.begin());
    std::copy_n(fromIm, n, im.begin());
  }
};

testing::AssertionResult sameBits(const Split& want, const Split& got) {
  if (testing::AssertionResult re = sameBits(want.re.data(), got.re.data(), want.re.size()); !re) {
    return re << " (real part)";
  }
  return sameBits(want.im.data(), got.im.data(), want.im.size()) << " (imaginary part)";
}

std::vector<Complex> interleave(const Split& x) {
  std::vector<Complex> z(x.re.size());
  for (std::size_t j = 0; j < z.size(); ++j) z[j] = {x.re[j], x.im[j]};
  return z;
}

Split split(const std::vector<Complex>& z) {
  Split x(static_cast<int>(z.size()) - guard);
  for (std::size_t j = 0; j < z.size(); ++j) {
    x.re[j] = z[j].real();
    x.im[j] = z[j].imag();
  }
  return x;
}

// Split arrays of n elements and a guard of sentinels each, placed in one block at a given
// distance from the 64-byte alignment: the passes choose their storage and their code by where
// the caller's arrays sit, so the sweep places them itself rather than leave it to the heap.
enum class Placement {
  aligned,        // both parts on a 64-byte boundary, their distance 64 bytes off 2 KiB
  offAlignment,   // both parts one element off the vectors' alignment
  nearEachOther,  // the imaginary part 64 bytes after the real part modulo 4 KiB
};

struct PlacedSplit {
  std::vector<double> block;
  double* re;
  double* im;
  int n;

  PlacedSplit(int length, Placement placement)
      : block(2 * static_cast<std::size_t>(length + guard) + 1024 + 512 + 16, sentinel), n(length) {
    const std::size_t skip = (64 - reinterpret_cast<std::uintptr_t>(block.data()) % 64) % 64;
    double* const base = block.data() + skip / sizeof(double);
    // The imaginary part past the real part's guard, on a 4 KiB multiple from it and then 64
    // bytes further, or 2 KiB + 64 bytes further where the parts are to stay apart.
    const std::size_t partSpan = (static_cast<std::size_t>(length + guard) + 511) / 512 * 512;
    const std::size_t apart = placement == Placement::nearEachOther ? 8 : 256 + 8;
    re = base + (placement == Placement::offAlignment ? 1 : 0);
    im = re + partSpan + apart;
  }

  testing::AssertionResult guardsKept() const {
    for (int j = n; j < n + guard; ++j) {
      if (re[j] != sentinel || im[j] != sentinel) {
        return testing::AssertionFailure() << "wrote past the end at " << j;
      }
    }
    return testing::AssertionSuccess();
  }
};

testing::AssertionResult sameBits(const Split& want, const PlacedSplit& got) {
  if (testing::AssertionResult re = sameBits(want.re.data(), got.re, got.n); !re) {
    return re << " (real part)";
  }
  if (testing::AssertionResult im = sameBits(want.im.data(), got.im, got.n); !im) {
    return im << " (imaginary part)";
  }
  return got.guardsKept();
}

// ---- every supported length

class FftPlanIdentity : public testing::TestWithParam<test::LengthRange> {};

// The forward transform that defines a plan's bits: classic, the per-call engine's (itself held
// to the step-by-step engine); high, the step-by-step engine's.
void definedTransform(Accuracy accuracy, int n, const double* inRe, const double* inIm,
                      double* outRe, double* outIm) {
  if (accuracy == Accuracy::classic) {
    mixedRadixFft(static_cast<std::int16_t>(n), inRe, inIm, outRe, outIm);
  } else {
    reference::transform(accuracy, static_cast<std::int16_t>(n), inRe, inIm, outRe, outIm);
  }
}

// Forward, out of place: the defined bits of each accuracy. In place, interleaved and inverse:
// the same bits, the inverse by its defining exchange of real and imaginary parts.
TEST_P(FftPlanIdentity, EveryFormGivesTheDefinedBits) {
  for (const Accuracy accuracy : {Accuracy::classic, Accuracy::high}) {
    for (int which = 0; which < test::inputSetCount; ++which) {
      const test::Inputs& x = test::inputSet(which);
      for (int n = GetParam().first; n <= GetParam().last; ++n) {
        if (!test::isAdmissibleLength(n)) continue;
        const FftPlan plan(n, accuracy);
        ASSERT_EQ(plan.size(), n);
        ASSERT_EQ(plan.accuracy(), accuracy);
        const auto context = [&](const char* form) {
          return testing::Message()
                 << "n = " << n << ", input set " << which << ", "
                 << (accuracy == Accuracy::high ? "high" : "classic") << " accuracy, " << form;
        };
        const Split in(x.re.data() + test::inputStart(n), x.im.data() + test::inputStart(n), n);
        Split forward(n), inverse(n);
        definedTransform(accuracy, n, in.re.data(), in.im.data(), forward.re.data(),
                         forward.im.data());
        definedTransform(accuracy, n, in.im.data(), in.re.data(), inverse.im.data(),
                         inverse.re.data());

        for (const Placement placement :
             {Placement::aligned, Placement::offAlignment, Placement::nearEachOther}) {
          PlacedSplit placed(n, placement);
          plan.forward(in.re.data(), in.im.data(), placed.re, placed.im);
          ASSERT_TRUE(sameBits(forward, placed))
              << context("forward") << ", placement " << static_cast<int>(placement);
          std::copy_n(in.re.data(), n, placed.re);
          std::copy_n(in.im.data(), n, placed.im);
          plan.forward(placed.re, placed.im, placed.re, placed.im);
          ASSERT_TRUE(sameBits(forward, placed))
              << context("forward in place") << ", placement " << static_cast<int>(placement);
        }
        Split out(n);
        plan.forward(in.re.data(), in.im.data(), out.re.data(), out.im.data());
        ASSERT_TRUE(sameBits(forward, out)) << context("forward");
        Split io = in;
        plan.forward(io.re.data(), io.im.data(), io.re.data(), io.im.data());
        ASSERT_TRUE(sameBits(forward, io)) << context("forward in place");
        plan.inverse(in.re.data(), in.im.data(), out.re.data(), out.im.data());
        ASSERT_TRUE(sameBits(inverse, out)) << context("inverse");

        const std::vector<Complex> z = interleave(in);
        std::vector<Complex> zOut(z.size(), {sentinel, sentinel});
        plan.forward(z.data(), zOut.data());
        ASSERT_TRUE(sameBits(forward, split(zOut))) << context("interleaved forward");
        std::vector<Complex> zio = z;
        plan.forward(zio.data(), zio.data());
        ASSERT_TRUE(sameBits(forward, split(zio))) << context("interleaved forward in place");
        plan.inverse(z.data(), zOut.data());
        ASSERT_TRUE(sameBits(inverse, split(zOut))) << context("interleaved inverse");
        // Interleaved output 8 bytes off a 64-byte boundary, as an array of complex doubles may
        // be.
        std::vector<double> offBlock(2 * z.size() + 16, sentinel);
        const std::size_t skip = (64 - reinterpret_cast<std::uintptr_t>(offBlock.data()) % 64) % 64;
        Complex* const zOff =
            reinterpret_cast<Complex*>(offBlock.data() + skip / sizeof(double) + 1);
        plan.forward(z.data(), zOff);
        ASSERT_TRUE(sameBits(forward, split({zOff, zOff + z.size()})))
            << context("interleaved forward off the alignment");

        if (which == 0) {  // uniform in [-1, 1): the round trip is n x up to rounding
          Split back(n);
          plan.inverse(forward.re.data(), forward.im.data(), back.re.data(), back.im.data());
          double error = 0.0, norm = 0.0;
          for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) {
            const double dRe = back.re[j] / n - in.re[j], dIm = back.im[j] / n - in.im[j];
            error += dRe * dRe + dIm * dIm;
            norm += in.re[j] * in.re[j] + in.im[j] * in.im[j];
          }
          // Each direction's rms relative error: 1.4e-13 at 10000, up to 5.2e-13 above 30000
          // (the round trip reaches 9.3e-13).
          ASSERT_LT(std::sqrt(error / norm), 2e-12) << context("inverse(forward(x)) / n");
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, FftPlanIdentity, testing::ValuesIn(test::lengthShards()),
                         [](const testing::TestParamInfo<test::LengthRange>& shard) {
                           return test::shardName(shard.param);
                         });

// ---- batches

// count values of T, the first offsetBytes past a 64-byte boundary: the test picks the
// alignment the plan sees.
template <class T>
class PlacedArray {
 public:
  PlacedArray(std::size_t count, std::size_t offsetBytes, T value)
      : storage_(new std::byte[count * sizeof(T) + 64 + offsetBytes]) {
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.get());
    data_ = reinterpret_cast<T*>((address + 63) / 64 * 64 + offsetBytes);
    std::uninitialized_fill_n(data_, count, value);
  }
  T* data() { return data_; }
  T& operator[](std::size_t j) { return data_[j]; }

 private:
  std::unique_ptr<std::byte[]> storage_;
  T* data_;
};

struct BatchCase {
  int n;
  std::size_t count, distance;
  std::size_t offsetBytes;  // of every array past a 64-byte boundary
};

// Distances above n leave gaps that must stay untouched; offsets of 8 and 24 bytes misalign
// every signal for vectors of two and four doubles; 37 signals divide among no thread count.
// 2100 signals of 1000 points are more than 64 MiB of input and output, which the plan sends
// out through storage of its own and stores that bypass the caches; an odd distance then
// starts every other signal off 16 bytes. 1030 signals of 2048 points are as much, which the
// plan hands out to the threads one signal at a time.
constexpr BatchCase batchCases[] = {
    {1, 5, 1, 0},       {1, 5, 2, 8},       {7, 37, 9, 8},         {128, 37, 128, 0},
    {128, 37, 131, 8},  {960, 0, 960, 0},   {1000, 17, 1003, 24},  {1001, 17, 1001, 8},
    {1369, 9, 1400, 8}, {4096, 5, 4099, 8}, {1000, 2100, 1001, 8}, {2048, 1030, 2049, 8},
};

constexpr int threadCounts[] = {1, 2, 7, 15, 0};

// Each signal of a batch, its gaps and the guard after it, in every form and for every thread
// count: the bits of one transform at a time, and the sentinel wherever no signal is.
TEST(FftPlanBatch, GivesEachSignalItsOwnTransformWhateverTheThreadsDistanceAndAlignment) {
  const test::Inputs& x = test::inputSet(1);
  for (const BatchCase& c : batchCases) {
    const FftPlan plan(c.n);
    const auto n = static_cast<std::size_t>(c.n);
    const std::size_t span = c.count == 0 ? 0 : (c.count - 1) * c.distance + n;
    const std::size_t size = span + guard;
    PlacedArray<double> inRe(size, c.offsetBytes, 0.0), inIm(size, c.offsetBytes, 0.0);
    PlacedArray<Complex> z(size, c.offsetBytes, {});
    for (std::size_t j = 0; j < size; ++j) {
      inRe[j] = x.re[j % x.re.size()];
      inIm[j] = x.im[j % x.im.size()];
      z[j] = {inRe[j], inIm[j]};
    }
    // One transform at a time, each signal at its place; in place, the gaps keep the input.
    std::vector<double> forwardRe(size, sentinel), forwardIm(size, sentinel);
    std::vector<double> inverseRe(size, sentinel), inverseIm(size, sentinel);
    for (std::size_t s = 0; s < c.count; ++s) {
      const std::size_t at = s * c.distance;
      plan.forward(&inRe[at], &inIm[at], &forwardRe[at], &forwardIm[at]);
      plan.inverse(&inRe[at], &inIm[at], &inverseRe[at], &inverseIm[at]);
    }
    std::vector<double> inPlaceRe(inRe.data(), inRe.data() + size);
    std::vector<double> inPlaceIm(inIm.data(), inIm.data() + size);
    std::vector<Complex> wantForward(size, {sentinel, sentinel}), wantInverse(wantForward);
    std::vector<Complex> wantInPlace(z.data(), z.data() + size);
    for (std::size_t s = 0; s < c.count; ++s) {
      for (std::size_t j = s * c.distance; j < s * c.distance + n; ++j) {
        inPlaceRe[j] = forwardRe[j];
        inPlaceIm[j] = forwardIm[j];
        wantForward[j] = {forwardRe[j], forwardIm[j]};
        wantInverse[j] = {inverseRe[j], inverseIm[j]};
        wantInPlace[j] = {inverseRe[j], inverseIm[j]};
      }
    }

    for (const int threads : threadCounts) {
      SCOPED_TRACE(testing::Message()
                   << "n = " << c.n << ", count " << c.count << ", distance " << c.distance
                   << ", offset " << c.offsetBytes << " bytes, threads " << threads);
      const FftBatch batch{c.count, c.distance, threads};
      PlacedArray<double> outRe(size, c.offsetBytes, sentinel),
          outIm(size, c.offsetBytes, sentinel);
      plan.forward(inRe.data(), inIm.data(), outRe.data(), outIm.data(), batch);
      EXPECT_TRUE(sameBits(forwardRe.data(), outRe.data(), size)) << "split forward, real";
      EXPECT_TRUE(sameBits(forwardIm.data(), outIm.data(), size)) << "split forward, imaginary";
      plan.inverse(inRe.data(), inIm.data(), outRe.data(), outIm.data(), batch);
      EXPECT_TRUE(sameBits(inverseRe.data(), outRe.data(), size)) << "split inverse, real";
      EXPECT_TRUE(sameBits(inverseIm.data(), outIm.data(), size)) << "split inverse, imaginary";

      PlacedArray<Complex> zOut(size, c.offsetBytes, {sentinel, sentinel});
      plan.forward(z.data(), zOut.data(), batch);
      EXPECT_TRUE(sameBits(asDoubles(wantForward.data()), asDoubles(zOut.data()), 2 * size))
          << "interleaved forward";
      plan.inverse(z.data(), zOut.data(), batch);
      EXPECT_TRUE(sameBits(asDoubles(wantInverse.data()), asDoubles(zOut.data()), 2 * size))
          << "interleaved inverse";

      PlacedArray<double> ioRe(size, c.offsetBytes, 0.0), ioIm(size, c.offsetBytes, 0.0);
      PlacedArray<Complex> zio(size, c.offsetBytes, {});
      for (std::size_t j = 0; j < size; ++j) {
        ioRe[j] = inRe[j];
        ioIm[j] = inIm[j];
        zio[j] = z[j];
      }
      plan.forward(ioRe.data(), ioIm.data(), ioRe.data(), ioIm.data(), batch);
      EXPECT_TRUE(sameBits(inPlaceRe.data(), ioRe.data(), size)) << "split in place, real";
      EXPECT_TRUE(sameBits(inPlaceIm.data(), ioIm.data(), size)) << "split in place, imaginary";
      plan.inverse(zio.data(), zio.data(), batch);
      EXPECT_TRUE(sameBits(asDoubles(wantInPlace.data()), asDoubles(zio.data()), 2 * size))
          << "interleaved inverse in place";
    }
  }
}

// ---- batches refused

constexpr std::size_t ptrdiffMax =
    static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max());

// Where a refused batch's input is: the test's own array, the output (in place), or outside
// the address space's ends: 64 bytes below the top, or 64 bytes above 0.
enum class InputAt { own, output, top, bottom };

struct RefusedBatch {
  FftBatch batch;
  InputAt input;
  const char* message;
};

constexpr std::ptrdiff_t ptrdiffLargest = std::numeric_limits<std::ptrdiff_t>::max();

// Batches of a plan of 8 points that the calls refuse, each with its whole message. 2^57
// signals 8 elements apart are 2^63 bytes of doubles, one past the largest std::ptrdiff_t;
// 2^62 of them overflow the size's computation itself.
const RefusedBatch refusedBatches[] = {
    {{2, 7, 1},
     InputAt::own,
     "FftBatch distance 7 with stride 1 and count 2 at the plan's length 8 lays the output "
     "signals over each other"},
    {{2, 8, 1, 2},
     InputAt::own,
     "FftBatch distance 8 with stride 2 and count 2 at the plan's length 8 lays the output "
     "signals over each other"},
    {{4, 2, 1, -7},
     InputAt::own,
     "FftBatch distance 2 with stride -7 and count 4 at the plan's length 8 lays the output "
     "signals over each other"},
    {{2, 0, 1, 0}, InputAt::own, "FftBatch stride 0 puts every element of a signal at one place"},
    {{ptrdiffMax + 1, 8, 1},
     InputAt::own,
     "FftBatch count 9223372036854775808 is above the largest std::ptrdiff_t, "
     "9223372036854775807"},
    {{std::numeric_limits<std::size_t>::max(), 0, 4},
     InputAt::own,
     "FftBatch count 18446744073709551615 is above the largest std::ptrdiff_t, "
     "9223372036854775807"},
    {{2, ptrdiffMax + 1, 1},
     InputAt::own,
     "FftBatch distance 9223372036854775808 is above the largest std::ptrdiff_t, "
     "9223372036854775807"},
    {{1, 0, 1, ptrdiffLargest},
     InputAt::own,
     "FftBatch stride 9223372036854775807 at the plan's length 8 spans more elements than a "
     "std::size_t holds"},
    {{1, 0, 1, 1, 1.0, ptrdiffLargest},
     InputAt::own,
     "FftBatch inputStride 9223372036854775807 at the plan's length 8 spans more elements than a "
     "std::ptrdiff_t holds"},
    {{std::size_t{1} << 57, 8, 1},
     InputAt::own,
     "FftBatch count 144115188075855872 with inputDistance 8 and inputStride 1 at the plan's "
     "length 8 spans more bytes than a std::ptrdiff_t holds"},
    {{std::size_t{1} << 62, 0, 0},
     InputAt::own,
     "FftBatch count 4611686018427387904 with inputDistance 8 and inputStride 1 at the plan's "
     "length 8 spans more bytes than a std::ptrdiff_t holds"},
    {{1, 1, 1, std::ptrdiff_t{1} << 60},
     InputAt::own,
     "FftBatch count 1 with inputDistance 1 and inputStride 1152921504606846976 at the plan's "
     "length 8 spans more bytes than a std::ptrdiff_t holds"},
    {{2, std::size_t{1} << 60, 1, 1, 1.0, 1, 8},
     InputAt::own,
     "FftBatch count 2 with distance 1152921504606846976 and stride 1 at the plan's length 8 "
     "spans more bytes than a std::ptrdiff_t holds"},
    {{2, 8, 1},
     InputAt::top,
     "FftBatch count 2 with inputDistance 8 and inputStride 1 at the plan's length 8 runs past an "
     "end of the address space"},
    {{2, 0, 1, 1, 1.0, -9},
     InputAt::bottom,
     "FftBatch count 2 with inputDistance 72 and inputStride -9 at the plan's length 8 runs past "
     "an end of the address space"},
    {{2, 8, 1, 1, 1.0, 1, 16},
     InputAt::output,
     "FftBatch inputDistance 16 and inputStride 1 lay the input otherwise than the output, in "
     "place"},
    {{2, 0, 1, 2, 1.0, 1},
     InputAt::output,
     "FftBatch inputDistance 0 and inputStride 1 lay the input otherwise than the output, in "
     "place"},
};

// Each refused batch, split and interleaved, forward and inverse: std::invalid_argument with
// its message, thrown before any output element is written.
TEST(FftPlanBatch, ABadBatchThrowsInvalidArgumentAndTouchesNothing) {
  const FftPlan plan(8);
  constexpr std::size_t size = 64;
  const test::Inputs& x = test::inputSet(0);
  std::vector<Complex> z(size);
  for (std::size_t j = 0; j < size; ++j) z[j] = {x.re[j], x.im[j]};
  const auto* top =
      reinterpret_cast<const double*>(std::numeric_limits<std::uintptr_t>::max() - 63);
  const auto* bottom = reinterpret_cast<const double*>(std::uintptr_t{64});
  for (const RefusedBatch& c : refusedBatches) {
    SCOPED_TRACE(c.message);
    const auto refusal = [&](const auto& call) -> std::string {
      try {
        call();
      } catch (const std::invalid_argument& error) {
        return error.what();
      }
      return "no exception";
    };
    for (const bool inverse : {false, true}) {
      SCOPED_TRACE(inverse ? "inverse" : "forward");
      std::vector<double> outRe(size, sentinel), outIm(size, sentinel);
      std::vector<Complex> zOut(size, {sentinel, sentinel});
      const double* inRe = c.input == InputAt::top      ? top
                           : c.input == InputAt::bottom ? bottom
                           : c.input == InputAt::output ? outRe.data()
                                                        : x.re.data();
      const double* inIm = c.input == InputAt::output ? outIm.data() : x.im.data();
      const Complex* in = c.input == InputAt::output ? zOut.data()
                          : c.input == InputAt::own  ? z.data()
                                                     : reinterpret_cast<const Complex*>(inRe);
      EXPECT_EQ(refusal([&] {
                  if (inverse) {
                    plan.inverse(inRe, inIm, outRe.data(), outIm.data(), c.batch);
                  } else {
                    plan.forward(inRe, inIm, outRe.data(), outIm.data(), c.batch);
                  }
                }),
                c.message)
          << "split";
      EXPECT_EQ(refusal([&] {
                  if (inverse) {
                    plan.inverse(in, zOut.data(), c.batch);
                  } else {
                    plan.forward(in, zOut.data(), c.batch);
                  }
                }),
                c.message)
          << "interleaved";
      const std::vector<double> untouched(2 * size, sentinel);
      EXPECT_TRUE(sameBits(untouched.data(), outRe.data(), size)) << "split, real";
      EXPECT_TRUE(sameBits(untouched.data(), outIm.data(), size)) << "split, imaginary";
      EXPECT_TRUE(sameBits(untouched.data(), asDoubles(zOut.data()), 2 * size)) << "interleaved";
    }
  }
}

// ---- strided and scaled batches

struct StridedCase {
  int n;
  std::size_t count;
  std::ptrdiff_t distance, stride, inputDistance, inputStride;  // as FftBatch's, 0 as there
  double scale;
  bool inPlace;
};

// Strides of 2, 3 and 17 and negative ones, on the input, the output or both; the signals as
// the columns of a matrix (stride = count, distance 1), in place and out of place; scaled by
// numpy's factors; lengths that take split work storage and those that do not.
const StridedCase stridedCases[] = {
    {128, 37, 0, 1, 0, 2, 1.0, false},
    {1000, 5, 0, 1, 0, 3, 1.0 / std::sqrt(1000.0), false},
    {7, 37, 0, 17, 0, 0, 1.0, false},
    {7, 37, 0, 17, 0, 0, 1.0, true},
    {1000, 5, 1, 5, 0, 0, 1.0, false},
    {1000, 5, 1, 5, 0, 0, 1.0 / 1000, true},
    {128, 37, 0, -1, 0, 0, 1.0, false},
    {128, 37, 0, -2, 0, 0, 1.0, true},
    {128, 37, 0, 1, -256, -3, 1.0, false},
    {1369, 4, 1369, 1, 0, -1, 1.0 / 1369, false},
    {4096, 3, 0, 2, 0, 1, 0.5, false},
    {10000, 3, 0, 3, 0, 0, 1.0, true},
    {960, 9, 960, 1, 2000, 1, 1.0 / std::sqrt(960.0), false},
    {32760, 2, 1, 2, 0, 0, 1.0, false},
};

// The element offsets of signal j, element k, from element 0 of signal 0, for a side laid out
// by distance and stride, and the lowest of them.
std::ptrdiff_t place(std::ptrdiff_t distance, std::ptrdiff_t stride, std::ptrdiff_t j,
                     std::ptrdiff_t k) {
  return j * distance + k * stride;
}

std::ptrdiff_t lowest(std::ptrdiff_t distance, std::ptrdiff_t stride, std::size_t count, int n) {
  const auto last = static_cast<std::ptrdiff_t>(count) - 1;
  return std::min<std::ptrdiff_t>(0, last * distance) +
         std::min<std::ptrdiff_t>(0, (n - 1) * stride);
}

std::ptrdiff_t highest(std::ptrdiff_t distance, std::ptrdiff_t stride, std::size_t count, int n) {
  const auto last = static_cast<std::ptrdiff_t>(count) - 1;
  return std::max<std::ptrdiff_t>(0, last * distance) +
         std::max<std::ptrdiff_t>(0, (n - 1) * stride);
}

// Each signal of a strided or scaled batch, in every form and on one thread and several: the
// bits of the single-signal call on its elements gathered, times the scale, at its places in
// the output, and the sentinel (or, in place, the input) everywhere else.
TEST(FftPlanBatch, AStridedOrScaledSignalHasTheBitsOfTheContiguousCall) {
  const test::Inputs& x = test::inputSet(0);
  for (const StridedCase& c : stridedCases) {
    const FftPlan plan(c.n);
    const std::ptrdiff_t stride = c.stride;
    const std::ptrdiff_t distance = c.distance != 0 ? c.distance : c.n * std::abs(c.stride);
    const std::ptrdiff_t inStride = c.inputStride != 0 ? c.inputStride : stride;
    const std::ptrdiff_t inDistance = c.inputDistance != 0 ? c.inputDistance
                                      : c.distance != 0    ? distance
                                                           : c.n * std::abs(inStride);
    // One array holds both sides where in place; the input's own otherwise.
    const std::ptrdiff_t outBase = -lowest(distance, stride, c.count, c.n);
    const std::ptrdiff_t inBase = c.inPlace ? outBase : -lowest(inDistance, inStride, c.count, c.n);
    const auto outSize =
        static_cast<std::size_t>(outBase + highest(distance, stride, c.count, c.n) + 1 + guard);
    const auto inSize =
        c.inPlace
            ? outSize
            : static_cast<std::size_t>(inBase + highest(inDistance, inStride, c.count, c.n) + 1);
    std::vector<Complex> in(inSize);
    for (std::size_t j = 0; j < inSize; ++j) in[j] = {x.re[j % x.re.size()], x.im[j % x.im.size()]};

    // One signal at a time, gathered, transformed, scaled and put at its places.
    std::vector<Complex> wantForward(outSize, {sentinel, sentinel});
    if (c.inPlace) wantForward.assign(in.begin(), in.end());
    std::vector<Complex> wantInverse = wantForward;
    std::vector<Complex> signal(static_cast<std::size_t>(c.n)), forwardOne(signal),
        inverseOne(signal);
    const auto scaled = [&](Complex v) {
      return c.scale == 1.0 ? v : Complex(v.real() * c.scale, v.imag() * c.scale);
    };
    for (std::ptrdiff_t j = 0; j < static_cast<std::ptrdiff_t>(c.count); ++j) {
      for (std::ptrdiff_t k = 0; k < c.n; ++k) {
        signal[static_cast<std::size_t>(k)] =
            in[static_cast<std::size_t>(inBase + place(inDistance, inStride, j, k))];
      }
      plan.forward(signal.data(), forwardOne.data());
      plan.inverse(signal.data(), inverseOne.data());
      for (std::ptrdiff_t k = 0; k < c.n; ++k) {
        const auto at = static_cast<std::size_t>(outBase + place(distance, stride, j, k));
        wantForward[at] = scaled(forwardOne[static_cast<std::size_t>(k)]);
        wantInverse[at] = scaled(inverseOne[static_cast<std::size_t>(k)]);
      }
    }

    const FftBatch given{c.count,
                         static_cast<std::size_t>(c.distance),
                         1,
                         c.stride,
                         c.scale,
                         c.inPlace ? 0 : c.inputStride,
                         c.inPlace ? 0 : c.inputDistance};
    for (const int threads : {1, 3, 0}) {
      SCOPED_TRACE(testing::Message()
                   << "n = " << c.n << ", count " << c.count << ", distance " << c.distance
                   << ", stride " << c.stride << ", input distance " << c.inputDistance
                   << ", input stride " << c.inputStride << ", scale " << c.scale
                   << (c.inPlace ? ", in place" : "") << ", threads " << threads);
      FftBatch batch = given;
      batch.threads = threads;
      for (const bool inverse : {false, true}) {
        const std::vector<Complex>& want = inverse ? wantInverse : wantForward;
        const auto run = [&](const auto& call) {
          std::vector<Complex> out(outSize, {sentinel, sentinel});
          if (c.inPlace) out = in;
          call(c.inPlace ? out.data() + inBase : in.data() + inBase, out.data() + outBase);
          return out;
        };
        const std::vector<Complex> interleaved = run([&](const Complex* from, Complex* to) {
          if (inverse) {
            plan.inverse(from, to, batch);
          } else {
            plan.forward(from, to, batch);
          }
        });
        EXPECT_TRUE(sameBits(asDoubles(want.data()), asDoubles(interleaved.data()), 2 * outSize))
            << (inverse ? "interleaved inverse" : "interleaved forward");

        const Split inSplit = split([&] {
          std::vector<Complex> padded(in);
          padded.resize(inSize + guard);
          return padded;
        }());
        Split outSplit = split([&] {
          std::vector<Complex> out(outSize, {sentinel, sentinel});
          if (c.inPlace) out = in;
          return out;
        }());
        const double* fromRe = c.inPlace ? outSplit.re.data() : inSplit.re.data();
        const double* fromIm = c.inPlace ? outSplit.im.data() : inSplit.im.data();
        if (inverse) {
          plan.inverse(fromRe + inBase, fromIm + inBase, outSplit.re.data() + outBase,
                       outSplit.im.data() + outBase, batch);
        } else {
          plan.forward(fromRe + inBase, fromIm + inBase, outSplit.re.data() + outBase,
                       outSplit.im.data() + outBase, batch);
        }
        const std::vector<Complex> splitOut = interleave(outSplit);
        EXPECT_TRUE(sameBits(asDoubles(want.data()), asDoubles(splitOut.data()), 2 * outSize))
            << (inverse ? "split inverse" : "split forward");
      }
    }
  }
}

// ---- threads

// One length's plan, its input and the results of a single-threaded run.
struct ThreadJob {
  FftPlan plan;
  std::size_t distance;            // of the batch: one element of gap
  std::vector<double> inRe, inIm;  // batchSignals signals; the single calls use the first
  std::vector<Complex> z;
  std::vector<double> forwardRe, forwardIm, batchRe, batchIm;
  std::vector<Complex> inverse;
};

constexpr std::size_t batchSignals = 3;

ThreadJob threadJob(int n, const test::Inputs& x) {
  ThreadJob job{FftPlan(n), static_cast<std::size_t>(n) + 1, {}, {}, {}, {}, {}, {}, {}, {}};
  const std::size_t size = (batchSignals - 1) * job.distance + static_cast<std::size_t>(n);
  for (std::size_t j = 0; j < size; ++j) {
    job.inRe.push_back(x.re[j % x.re.size()]);
    job.inIm.push_back(x.im[j % x.im.size()]);
    job.z.emplace_back(job.inRe[j], job.inIm[j]);
  }
  job.forwardRe.resize(static_cast<std::size_t>(n));
  job.forwardIm.resize(static_cast<std::size_t>(n));
  job.inverse.resize(static_cast<std::size_t>(n));
  job.plan.forward(job.inRe.data(), job.inIm.data(), job.forwardRe.data(), job.forwardIm.data());
  job.plan.inverse(job.z.data(), job.inverse.data());
  job.batchRe.assign(size, sentinel);
  job.batchIm.assign(size, sentinel);
  job.plan.forward(job.inRe.data(), job.inIm.data(), job.batchRe.data(), job.batchIm.data(),
                   {batchSignals, job.distance, 1});
  return job;
}

// Sixteen threads run forward, interleaved inverse and a batch on plans of mixed lengths
// shared between them (half of them through copies made in the thread), all starting at once;
// every result must have the bits of the single-threaded run.
TEST(FftPlanThreads, SixteenThreadsOnSharedPlansGiveTheSingleThreadedBits) {
  const int lengths[] = {1000, 960, 128, 1369, 7, 32760, 6545, 2310, 4096, 1};
  constexpr int threadCount = 16, rounds = 6;
  constexpr int jobCount = static_cast<int>(std::size(lengths));
  const test::Inputs& x = test::inputSet(0);
  std::vector<ThreadJob> jobs;
  for (const int n : lengths) jobs.push_back(threadJob(n, x));

  enum Form { forwardForm, inverseForm, batchForm, formCount };
  static const char* const formNames[] = {"forward", "interleaved inverse", "batch"};
  std::array<std::array<std::atomic<int>, formCount>, jobCount> mismatches{};
  std::latch start(threadCount);
  const auto run = [&](int t) {
    std::vector<double> re(32767 * 3 + 2), im(re.size());
    std::vector<Complex> z(32767);
    start.arrive_and_wait();
    for (int round = 0; round < rounds; ++round) {
      for (int k = 0; k < jobCount; ++k) {
        const ThreadJob& job = jobs[static_cast<std::size_t>((t + k) % jobCount)];
        const auto jobIndex = static_cast<std::size_t>((t + k) % jobCount);
        const FftPlan copy = job.plan;
        const FftPlan& plan = t % 2 == 0 ? job.plan : copy;
        const std::size_t n = job.forwardRe.size();

        plan.forward(job.inRe.data(), job.inIm.data(), re.data(), im.data());
        if (!sameBits(job.forwardRe.data(), re.data(), n) ||
            !sameBits(job.forwardIm.data(), im.data(), n)) {
          ++mismatches[jobIndex][forwardForm];
        }
        plan.inverse(job.z.data(), z.data());
        if (!sameBits(asDoubles(job.inverse.data()), asDoubles(z.data()), 2 * n)) {
          ++mismatches[jobIndex][inverseForm];
        }
        std::fill_n(re.begin(), job.batchRe.size(), sentinel);
        std::fill_n(im.begin(), job.batchIm.size(), sentinel);
        plan.forward(job.inRe.data(), job.inIm.data(), re.data(), im.data(),
                     {batchSignals, job.distance, 1 + t % 3});
        if (!sameBits(job.batchRe.data(), re.data(), job.batchRe.size()) ||
            !sameBits(job.batchIm.data(), im.data(), job.batchIm.size())) {
          ++mismatches[jobIndex][batchForm];
        }
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) threads.emplace_back(run, t);
  for (std::thread& thread : threads) thread.join();

  for (int k = 0; k < jobCount; ++k) {
    for (int form = 0; form < formCount; ++form) {
      EXPECT_EQ(mismatches[static_cast<std::size_t>(k)][static_cast<std::size_t>(form)], 0)
          << "n = " << lengths[k] << ", " << formNames[form];
    }
  }
}

// ---- copies and moves

// ---- the caller's stack

// The stack of the thread below: 64 KiB, what a transform may take at most; a sanitized build's
// frames take several times their usual room.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t smallStackBytes = std::size_t{1} << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr std::size_t smallStackBytes = std::size_t{1} << 20;
#else
constexpr std::size_t smallStackBytes = std::size_t{64} << 10;
#endif
#else
constexpr std::size_t smallStackBytes = std::size_t{64} << 10;
#endif

// Runs call on a thread of smallStackBytes of stack and waits for it.
template <class Call>
void onSmallStack(Call& call) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, smallStackBytes), 0);
  pthread_t thread;
  const auto run = [](void* callable) -> void* {
    (*static_cast<Call*>(callable))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &call), 0);
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

// Every form of every plan, and the per-call entry, on a thread of a 64 KiB stack (where a
// transform that kept its values on the stack would end the process), with the bits they have
// on the test's own thread.
TEST(FftPlanStack, EveryFormRunsOnA64KiBStackWithTheSameBits) {
  const test::Inputs& x = test::inputSet(0);
  for (const int n : {64, 1000, 6545, 16384, 32760}) {
    SCOPED_TRACE(testing::Message() << "n = " << n);
    const FftPlan plan(n);
    const RealFftPlan real(n);
    const auto size = static_cast<std::size_t>(n);
    // The outputs, one after another: split forward, split in place one element off the
    // vectors' alignment, interleaved forward and inverse, a batch of two, the per-call entry,
    // real forward and inverse.
    const auto outputs = [&] {
      std::vector<double> all;
      const auto keep = [&all](const double* from, std::size_t count) {
        all.insert(all.end(), from, from + count);
      };
      std::vector<double> re(2 * size + 1), im(2 * size + 1);
      plan.forward(x.re.data(), x.im.data(), re.data(), im.data());
      keep(re.data(), size);
      keep(im.data(), size);
      std::copy_n(x.re.data(), size, re.data() + 1);
      std::copy_n(x.im.data(), size, im.data() + 1);
      plan.forward(re.data() + 1, im.data() + 1, re.data() + 1, im.data() + 1);
      keep(re.data() + 1, size);
      keep(im.data() + 1, size);
      std::vector<Complex> z(size), zOut(size);
      for (std::size_t j = 0; j < size; ++j) z[j] = {x.re[j], x.im[j]};
      plan.forward(z.data(), zOut.data());
      keep(asDoubles(zOut.data()), 2 * size);
      plan.inverse(z.data(), zOut.data());
      keep(asDoubles(zOut.data()), 2 * size);
      std::vector<double> twoRe(x.re.begin(), x.re.begin() + static_cast<std::ptrdiff_t>(size));
      twoRe.insert(twoRe.end(), x.im.begin(), x.im.begin() + static_cast<std::ptrdiff_t>(size));
      const std::vector<double> twoIm(twoRe.rbegin(), twoRe.rend());
      plan.forward(twoRe.data(), twoIm.data(), re.data(), im.data(), FftBatch{2, size, 1});
      keep(re.data(), 2 * size);
      keep(im.data(), 2 * size);
      mixedRadixFft(static_cast<std::int16_t>(n), x.re.data(), x.im.data(), re.data(), im.data());
      keep(re.data(), size);
      keep(im.data(), size);
      std::vector<Complex> bins(size / 2 + 1);
      real.forward(x.re.data(), bins.data());
      keep(asDoubles(bins.data()), 2 * bins.size());
      real.inverse(bins.data(), re.data());
      keep(re.data(), size);
      return all;
    };
    const std::vector<double> want = outputs();
    std::vector<double> got;
    auto call = [&] { got = outputs(); };
    onSmallStack(call);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(sameBits(want.data(), got.data(), want.size()));
  }
}

TEST(FftPlanCopies, CopiesAndMovesKeepThePlan) {
  const test::Inputs& x = test::inputSet(0);
  const auto forwardOf = [&](const FftPlan& plan) {
    Split out(static_cast<int>(plan.size()));
    plan.forward(x.re.data(), x.im.data(), out.re.data(), out.im.data());
    return out;
  };
  const auto perCall = [&](int n) {  // of the default accuracy
    Split out(n);
    definedTransform(Accuracy::high, n, x.re.data(), x.im.data(), out.re.data(), out.im.data());
    return out;
  };
  const Split want = perCall(1000);

  const FftPlan original(1000);
  FftPlan copy = original;
  FftPlan assigned(7);
  assigned = copy;
  const FftPlan moved = std::move(copy);
  for (const FftPlan* plan : {&original, static_cast<const FftPlan*>(&assigned), &moved}) {
    EXPECT_EQ(plan->size(), 1000);
    EXPECT_TRUE(sameBits(want, forwardOf(*plan)));
  }
  assigned = FftPlan(1369);
  EXPECT_EQ(assigned.size(), 1369);
  EXPECT_TRUE(sameBits(perCall(1369), forwardOf(assigned)));
  EXPECT_TRUE(sameBits(want, forwardOf(original))) << "the plan a copy was made from";
}

// ---- lengths

constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();

// The smallest prime factor above 37 is named wherever it sits in n; 66536 would be 1000
// narrowed to 16 bits.
TEST(FftPlanLengths, ABadLengthThrowsInvalidArgumentNamingItAndTheReason) {
  const struct {
    std::int64_t n;
    const char* message;
  } cases[] = {
      {0, "FFT length 0 is below 1"},
      {-1, "FFT length -1 is below 1"},
      {int64Min, "FFT length -9223372036854775808 is below 1"},
      {41, "FFT length 41 has the prime factor 41, above 37"},
      {82, "FFT length 82 has the prime factor 41, above 37"},
      {97 * 97, "FFT length 9409 has the prime factor 97, above 37"},
      {3 * 3 * 11 * 101, "FFT length 9999 has the prime factor 101, above 37"},
      {32767, "FFT length 32767 has the prime factor 151, above 37"},
      {32768, "FFT length 32768 is above 32767"},
      {66536, "FFT length 66536 is above 32767"},
      {std::int64_t{1} << 40, "FFT length 1099511627776 is above 32767"},
  };
  const test::Inputs& x = test::inputSet(0);
  FftPlan plan(1000);
  Split want(1000);
  plan.forward(x.re.data(), x.im.data(), want.re.data(), want.im.data());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n = " << c.n);
    EXPECT_FALSE(isSupportedLength(c.n));
    try {
      plan = FftPlan(c.n);
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& error) {
      EXPECT_EQ(typeid(error), typeid(std::invalid_argument));
      EXPECT_STREQ(error.what(), c.message);
    }
    // The failed assignment left the plan as it was.
    Split out(1000);
    plan.forward(x.re.data(), x.im.data(), out.re.data(), out.im.data());
    EXPECT_EQ(plan.size(), 1000);
    EXPECT_TRUE(sameBits(want, out));
  }
}

TEST(FftPlanLengths, SupportedLengthsAreThoseUpTo32767WithNoPrimeFactorAbove37) {
  static_assert(noexcept(isSupportedLength(1)));
  for (std::int64_t n = -2; n <= 32770; ++n) {
    ASSERT_EQ(isSupportedLength(n), test::isAdmissibleLength(static_cast<int>(n))) << "n = " << n;
  }
  for (const std::int64_t n : {int64Min, int64Max, std::int64_t{1} << 40, std::int64_t{1} << 16}) {
    EXPECT_FALSE(isSupportedLength(n)) << "n = " << n;
  }
}

TEST(FftPlanLengths, NextSupportedLengthIsTheSmallestAtLeastN) {
  std::int64_t next = 32760;  // the largest supported length
  for (std::int64_t n = 32760; n >= -3; --n) {
    if (isSupportedLength(n)) next = n;
    ASSERT_EQ(nextSupportedLength(n), next) << "n = " << n;
  }
  EXPECT_EQ(nextSupportedLength(int64Min), 1);
  for (const std::int64_t n : {std::int64_t{32761}, std::int64_t{32767}, std::int64_t{32768},
                               std::int64_t{1} << 40, int64Max}) {
    SCOPED_TRACE(testing::Message() << "n = " << n);
    try {
      (void)nextSupportedLength(n);
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& error) {
      EXPECT_EQ(typeid(error), typeid(std::invalid_argument));
      EXPECT_EQ(error.what(), "no supported FFT length is at least " + std::to_string(n) +
                                  ": the largest is 32760");
    }
  }
}

}  // namespace
}  // namespace kavotrem

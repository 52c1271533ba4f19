// The real-data plan against its step-by-step definition, bit for bit, at every supported
// length and in every form; against the exact transform and the complex plan; and its batches,
// threads, placements and refusals.
#include "kavotrem/real_fft_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "direct_dft.h"
#include "reference/real_transform.h"
#include "test_inputs.h"
#include "test_lengths.h"

namespace kavotrem {
namespace {

using Complex = std::complex<double>;

constexpr double sentinel = -123.25;  // a value no transform of the test inputs gives
constexpr int guard = 4;              // elements past the data that no call may write
constexpr Accuracy accuracies[] = {Accuracy::classic, Accuracy::high};

const char* nameOf(Accuracy accuracy) {
  return accuracy == Accuracy::high ? "high" : "classic";
}

// Where the first count doubles differ in their bits, or -1.
int firstDifference(const double* want, const double* got, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    if (std::memcmp(want + k, got + k, sizeof(double)) != 0) return static_cast<int>(k);
  }
  return -1;
}

testing::AssertionResult sameBits(const std::vector<double>& want, const double* got) {
  const int at = firstDifference(want.data(), got, want.size());
  if (at < 0) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "element " << at << ": want " << want[at] << ", got " << got[at];
}

// A half spectrum, split, with a guard of sentinels past each part.
struct Spectrum {
  std::vector<double> re, im;
  explicit Spectrum(int n)
      : re(static_cast<std::size_t>(n / 2 + 1 + guard), sentinel),
        im(static_cast<std::size_t>(n / 2 + 1 + guard), sentinel) {}
  std::vector<Complex> interleaved() const {
    std::vector<Complex> z(re.size());
    for (std::size_t k = 0; k < z.size(); ++k) z[k] = {re[k], im[k]};
    return z;
  }
};

testing::AssertionResult sameBits(const Spectrum& want, const Spectrum& got) {
  if (auto re = sameBits(want.re, got.re.data()); !re) return re << " (real part)";
  return sameBits(want.im, got.im.data()) << " (imaginary part)";
}

// The interleaved bins (and their guard) as a split spectrum.
Spectrum split(const Complex* z, int n) {
  Spectrum x(n);
  for (std::size_t k = 0; k < x.re.size(); ++k) {
    x.re[k] = z[k].real();
    x.im[k] = z[k].imag();
  }
  return x;
}

// The defined bits: the step-by-step definition, the guards as sentinels.
Spectrum definedForward(Accuracy accuracy, int n, const double* in) {
  Spectrum x(n);
  reference::realForward(accuracy, static_cast<std::int16_t>(n), in, x.re.data(), x.im.data());
  return x;
}

std::vector<double> definedInverse(Accuracy accuracy, int n, const Spectrum& x) {
  std::vector<double> out(static_cast<std::size_t>(n + guard), sentinel);
  reference::realInverse(accuracy, static_cast<std::int16_t>(n), x.re.data(), x.im.data(),
                         out.data());
  return out;
}

// n reals of an input set, from a place that differs with n.
std::vector<double> samples(int which, int n) {
  const double* first = test::inputSet(which).re.data() + test::inputStart(n);
  std::vector<double> x(first, first + n);
  x.resize(static_cast<std::size_t>(n + guard), sentinel);
  return x;
}

// ---- every supported length

class RealFftPlanIdentity : public testing::TestWithParam<test::LengthRange> {};

// Every form, out of place and in place, gives the defined bits; the inverse ignores the
// imaginary parts of bins 0 and n/2 and leaves its input as it was; inverse(forward(x)) / n is x.
TEST_P(RealFftPlanIdentity, EveryFormGivesTheDefinedBits) {
  for (const Accuracy accuracy : accuracies) {
    for (int which = 0; which < test::inputSetCount; ++which) {
      for (int n = GetParam().first; n <= GetParam().last; ++n) {
        if (!test::isAdmissibleLength(n)) continue;
        const RealFftPlan plan(n, accuracy);
        ASSERT_EQ(plan.size(), n);
        ASSERT_EQ(plan.spectrumSize(), n / 2 + 1);
        ASSERT_EQ(plan.accuracy(), accuracy);
        SCOPED_TRACE(testing::Message() << "n = " << n << ", input set " << which << ", "
                                        << nameOf(accuracy) << " accuracy");
        const int bins = n / 2 + 1;
        const std::vector<double> x = samples(which, n);
        const Spectrum want = definedForward(accuracy, n, x.data());

        Spectrum got(n);
        plan.forward(x.data(), got.re.data(), got.im.data());
        ASSERT_TRUE(sameBits(want, got)) << "split forward";
        std::vector<Complex> z(static_cast<std::size_t>(bins + guard), {sentinel, sentinel});
        plan.forward(x.data(), z.data());
        ASSERT_TRUE(sameBits(want, split(z.data(), n))) << "interleaved forward";
        // In place: the n reals at the start of the bins' array.
        std::vector<Complex> io(z.size(), {sentinel, sentinel});
        std::copy_n(x.data(), n, reinterpret_cast<double*>(io.data()));
        plan.forward(reinterpret_cast<const double*>(io.data()), io.data());
        ASSERT_TRUE(sameBits(want, split(io.data(), n))) << "interleaved forward in place";

        // Inverse of the forward's bins, with the imaginary parts it ignores set.
        Spectrum spectrum = want;
        spectrum.im[0] = 0.75;
        if (n % 2 == 0) spectrum.im[static_cast<std::size_t>(n / 2)] = -2.5;
        const Spectrum given = spectrum;
        const std::vector<double> back = definedInverse(accuracy, n, want);
        ASSERT_TRUE(sameBits(back, definedInverse(accuracy, n, spectrum).data()))
            << "the definition reads an ignored imaginary part";
        std::vector<double> out(static_cast<std::size_t>(n + guard), sentinel);
        plan.inverse(spectrum.re.data(), spectrum.im.data(), out.data());
        ASSERT_TRUE(sameBits(back, out.data())) << "split inverse";
        ASSERT_TRUE(sameBits(given, spectrum)) << "split inverse wrote its input";
        const std::vector<Complex> zs = spectrum.interleaved();
        std::fill(out.begin(), out.end(), sentinel);
        plan.inverse(zs.data(), out.data());
        ASSERT_TRUE(sameBits(back, out.data())) << "interleaved inverse";
        // In place: the n reals over the start of the bins' array.
        std::vector<Complex> zio = zs;
        plan.inverse(zio.data(), reinterpret_cast<double*>(zio.data()));
        ASSERT_TRUE(
            sameBits({back.begin(), back.begin() + n}, reinterpret_cast<const double*>(zio.data())))
            << "interleaved inverse in place";

        if (which == 0) {  // uniform in [-1, 1)
          double error = 0.0, norm = 0.0;
          for (int j = 0; j < n; ++j) {
            const double d = back[static_cast<std::size_t>(j)] / n - x[static_cast<std::size_t>(j)];
            error += d * d;
            norm += x[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)];
          }
          ASSERT_LT(std::sqrt(error / norm), accuracy == Accuracy::high ? 1e-15 : 2e-12)
              << "inverse(forward(x)) / n";
          if (accuracy == Accuracy::high) {  // the header's bound against the complex plan
            const std::vector<double> zeros(static_cast<std::size_t>(n), 0.0);
            std::vector<double> re(zeros.size()), im(zeros.size());
            FftPlan(n, accuracy).forward(x.data(), zeros.data(), re.data(), im.data());
            double difference = 0.0, size = 0.0;
            for (std::size_t k = 0; k < static_cast<std::size_t>(bins); ++k) {
              const double dRe = want.re[k] - re[k], dIm = want.im[k] - im[k];
              difference += dRe * dRe + dIm * dIm;
              size += re[k] * re[k] + im[k] * im[k];
            }
            ASSERT_LT(std::sqrt(difference / size), 5e-16) << "against the complex plan";
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, RealFftPlanIdentity, testing::ValuesIn(test::lengthShards()),
                         [](const testing::TestParamInfo<test::LengthRange>& shard) {
                           return test::shardName(shard.param);
                         });

// ---- what the definition computes

// Against the exact transform: as close as the complex plan is; and at odd n exactly the complex
// plan's bins of (x, 0).
TEST(RealFftPlanAccuracy, BinsAreTheExactTransformsToRoundingAndOddLengthsTheComplexPlans) {
  const int lengths[] = {1,  2,   3,   4,   5,   6,   8,   9,    10,   12,   16,   30,   37,
                         64, 100, 128, 210, 243, 256, 625, 1000, 1024, 1369, 2048, 2310, 4096};
  for (const int n : lengths) {
    const std::vector<double> x = samples(0, n);
    const std::vector<double> zeros(static_cast<std::size_t>(n), 0.0);
    const test::ExactVector exact = test::directDft(x.data(), zeros.data(), n, 0, n / 2 + 1);
    for (const Accuracy accuracy : accuracies) {
      SCOPED_TRACE(testing::Message() << "n = " << n << ", " << nameOf(accuracy) << " accuracy");
      const RealFftPlan plan(n, accuracy);
      Spectrum got(n);
      plan.forward(x.data(), got.re.data(), got.im.data());
      const double error = test::relativeL2Error(got.re.data(), got.im.data(), exact, n / 2 + 1);
      // The complex plan's own error at these lengths: high 1.6e-16 to 3.3e-16, classic up
      // to 1e-13 by its 14-digit constants and recurrences.
      EXPECT_LT(error, accuracy == Accuracy::high ? 5e-16 : 2e-13);

      if (n % 2 != 0) {
        const FftPlan complex(n, accuracy);
        Spectrum full(2 * n);
        complex.forward(x.data(), zeros.data(), full.re.data(), full.im.data());
        for (int k = 0; k <= n / 2; ++k) {
          ASSERT_EQ(std::memcmp(&full.re[k], &got.re[k], sizeof(double)), 0) << "bin " << k;
          ASSERT_EQ(std::memcmp(&full.im[k], &got.im[k], sizeof(double)), 0) << "bin " << k;
        }
      }
    }
  }
}

// The inverse of a half spectrum is the complex plan's inverse of the whole Hermitian spectrum
// it stands for, to rounding.
TEST(RealFftPlanAccuracy, TheInverseIsTheComplexInverseOfTheHermitianSpectrum) {
  for (const int n : {2, 7, 12, 100, 1369, 4096}) {
    const test::Inputs& values = test::inputSet(0);
    Spectrum half(n);
    std::copy_n(values.re.data(), n / 2 + 1, half.re.begin());
    std::copy_n(values.im.data(), n / 2 + 1, half.im.begin());
    half.im[0] = 0.0;
    if (n % 2 == 0) half.im[static_cast<std::size_t>(n / 2)] = 0.0;
    std::vector<double> re(static_cast<std::size_t>(n)), im(re.size());
    for (int k = 0; k < n; ++k) {
      const int bin = k <= n / 2 ? k : n - k;
      re[static_cast<std::size_t>(k)] = half.re[static_cast<std::size_t>(bin)];
      im[static_cast<std::size_t>(k)] =
          (k <= n / 2 ? 1 : -1) * half.im[static_cast<std::size_t>(bin)];
    }
    const FftPlan complex(n);
    std::vector<double> wantRe(re.size()), wantIm(re.size());
    complex.inverse(re.data(), im.data(), wantRe.data(), wantIm.data());
    std::vector<double> got(re.size());
    RealFftPlan(n).inverse(half.re.data(), half.im.data(), got.data());
    double scale = 0.0;
    for (const double v : wantRe) scale = std::max(scale, std::abs(v));
    for (int j = 0; j < n; ++j) {
      EXPECT_NEAR(got[static_cast<std::size_t>(j)], wantRe[static_cast<std::size_t>(j)],
                  1e-14 * scale)
          << "n = " << n << ", sample " << j;
      EXPECT_NEAR(wantIm[static_cast<std::size_t>(j)], 0.0, 1e-14 * scale);
    }
  }
}

// FNV-1a over the bytes of the doubles.
class Digest {
 public:
  void mix(const double* values, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
      std::uint64_t bits;
      std::memcpy(&bits, values + k, sizeof bits);
      for (int byte = 0; byte < 8; ++byte) {
        value_ ^= (bits >> (8 * byte)) & 0xffu;
        value_ *= 1099511628211u;
      }
    }
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 1469598103934665603u;
};

// The bits of the forward bins (each bin's real part, then its imaginary part) and of the
// inverse of those bins, pinned: the same on every build, compiler and processor. The input:
// exact rationals from integer arithmetic, so that no library distribution is involved.
TEST(RealFftPlanTest, OutputBitsArePinned) {
  const struct {
    int n;
    std::uint64_t high, classic;
  } pinned[] = {
      {1, 0xa1a10d234a11ad63u, 0xa1a10d234a11ad63u},
      {2, 0xe0cf372d1c8ec454u, 0xe0cf372d1c8ec454u},
      {3, 0x460d1d5000257dbau, 0xfe24ff0c512278cdu},
      {10, 0x9f210d2e56b643b7u, 0x791faca5edd4bf68u},
      {100, 0xb212f05329822ac7u, 0xe228aa69f90a40ecu},
      {128, 0x344668a3404bda27u, 0xb8aa9b17d360f223u},
      {1000, 0xf8c5bacdaa448e2eu, 0x04a348eafd471f13u},
      {1369, 0x4c606d95b58e22bbu, 0x89ee967cec5e26e1u},
      {6545, 0x3d405c7d22ed1e86u, 0x390509f1bdfdd731u},
      {8192, 0x25a18ea69a905d06u, 0x69cfc831ecc05ed4u},
      {9984, 0x31ec504c432727b0u, 0x10e78f684d580fa4u},
      {32760, 0xad11646fab15ba20u, 0xf6ab89c3345a92f8u},
  };
  for (const auto& p : pinned) {
    std::vector<double> x(static_cast<std::size_t>(p.n));
    for (std::size_t j = 0; j < x.size(); ++j) {
      x[j] = static_cast<double>(j * 7919 % 1009) / 1009.0 - 0.5;
    }
    for (const Accuracy accuracy : accuracies) {
      const RealFftPlan plan(p.n, accuracy);
      std::vector<Complex> bins(static_cast<std::size_t>(plan.spectrumSize()));
      plan.forward(x.data(), bins.data());
      std::vector<double> back(x.size());
      plan.inverse(bins.data(), back.data());
      Digest digest;
      digest.mix(reinterpret_cast<const double*>(bins.data()), 2 * bins.size());
      digest.mix(back.data(), back.size());
      EXPECT_EQ(digest.value(), accuracy == Accuracy::high ? p.high : p.classic)
          << "n = " << p.n << ", " << nameOf(accuracy) << " accuracy";
    }
  }
}

// ---- batches, threads, lengths

// The four forms of a plan, each as a single call and as a batch of signals laid out with the
// given distances (0: one after another), and each signal's length on the input and output side.
struct Form {
  const char* name;
  bool forward, interleaved;
};
constexpr Form forms[] = {{"forward", true, true},
                          {"split forward", true, false},
                          {"inverse", false, true},
                          {"split inverse", false, false}};

// Runs a form on input (in doubles: interleaved values as pairs) into output, as one call or
// as a batch.
void run(const RealFftPlan& plan, const Form& form, const double* in, const double* inIm,
         double* out, double* outIm, const FftBatch* batch) {
  const auto* zIn = reinterpret_cast<const Complex*>(in);
  auto* zOut = reinterpret_cast<Complex*>(out);
  if (form.forward && form.interleaved) {
    batch ? plan.forward(in, zOut, *batch) : plan.forward(in, zOut);
  } else if (form.forward) {
    batch ? plan.forward(in, out, outIm, *batch) : plan.forward(in, out, outIm);
  } else if (form.interleaved) {
    batch ? plan.inverse(zIn, out, *batch) : plan.inverse(zIn, out);
  } else {
    batch ? plan.inverse(in, inIm, out, *batch) : plan.inverse(in, inIm, out);
  }
}

// Every signal of a batch has the bits of the single call (times the scale), whatever the
// count, the distances, the thread count and the scale, and nothing between the signals is
// written.
TEST(RealFftPlanBatch, EachSignalHasTheBitsOfTheSingleCall) {
  const struct {
    std::size_t count;
    std::size_t distancePad;          // output distance beyond the signal's length; 0: packed
    std::ptrdiff_t inputDistancePad;  // likewise for the input
    int threads;
    double scale;
  } cases[] = {{1, 0, 0, 1, 1.0},
               {5, 0, 0, 1, 1.0},
               {7, 3, 5, 3, 1.0},
               {6, 0, 0, 0, 0.5},
               {9, 1, 2, 4, 1.0 / 3.0}};
  for (const int n : {6, 7, 1000, 1369}) {
    const RealFftPlan plan(n);
    const std::size_t bins = static_cast<std::size_t>(n / 2 + 1),
                      reals = static_cast<std::size_t>(n);
    for (const Form& form : forms) {
      // Element counts per side, in doubles of each array (interleaved values: pairs).
      const std::size_t inLength = form.forward ? reals : bins;
      const std::size_t outLength = form.forward ? bins : reals;
      const std::size_t inWidth = !form.forward && form.interleaved ? 2 : 1;
      const std::size_t outWidth = form.forward && form.interleaved ? 2 : 1;
      for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n = " << n << ", " << form.name << ", count " << c.count
                                        << ", " << c.threads << " threads");
        FftBatch batch;
        batch.count = c.count;
        batch.threads = c.threads;
        batch.scale = c.scale;
        batch.distance = c.distancePad == 0 ? 0 : outLength + c.distancePad;
        batch.inputDistance = c.inputDistancePad == 0
                                  ? 0
                                  : static_cast<std::ptrdiff_t>(inLength) + c.inputDistancePad;
        const std::size_t inStep =
            inWidth * (inLength + static_cast<std::size_t>(c.inputDistancePad));
        const std::size_t outStep = outWidth * (outLength + c.distancePad);
        std::vector<double> in(inStep * c.count), inIm(in.size());
        const test::Inputs& values = test::inputSet(0);
        std::copy_n(values.re.data(), in.size(), in.begin());
        std::copy_n(values.im.data(), in.size(), inIm.begin());
        std::vector<double> out(outStep * c.count + guard, sentinel), outIm(out);
        run(plan, form, in.data(), inIm.data(), out.data(), outIm.data(), &batch);
        for (std::size_t j = 0; j < c.count; ++j) {
          std::vector<double> want(outWidth * outLength + guard, sentinel), wantIm(want);
          run(plan, form, in.data() + j * inStep, inIm.data() + j * inStep, want.data(),
              wantIm.data(), nullptr);
          for (std::size_t k = 0; k < outWidth * outLength; ++k) {
            want[k] *= c.scale;
            wantIm[k] *= c.scale;
          }
          const std::size_t gap = outStep - outWidth * outLength;
          want.resize(outStep);
          wantIm.resize(outStep);
          std::fill(want.end() - static_cast<std::ptrdiff_t>(gap), want.end(), sentinel);
          std::fill(wantIm.end() - static_cast<std::ptrdiff_t>(gap), wantIm.end(), sentinel);
          ASSERT_TRUE(sameBits(want, out.data() + j * outStep)) << "signal " << j;
          if (form.forward && !form.interleaved) {
            ASSERT_TRUE(sameBits(wantIm, outIm.data() + j * outStep)) << "signal " << j;
          }
        }
      }
    }
  }
}

// In place: forward over rows of n/2 + 1 complex values holding n reals each, and back.
TEST(RealFftPlanBatch, InPlaceRowsOfThePaddedLayoutGiveTheOutOfPlaceBits) {
  for (const int n : {10, 15}) {
    const RealFftPlan plan(n);
    const std::size_t bins = static_cast<std::size_t>(n / 2 + 1), count = 4;
    std::vector<Complex> rows(bins * count);
    const test::Inputs& values = test::inputSet(0);
    std::vector<Complex> want(rows.size());
    std::vector<double> reals(static_cast<std::size_t>(n) * count);
    for (std::size_t j = 0; j < count; ++j) {
      double* row = reinterpret_cast<double*>(rows.data() + j * bins);
      std::copy_n(values.re.data() + j * static_cast<std::size_t>(n), n, row);
      std::copy_n(row, n, reals.data() + j * static_cast<std::size_t>(n));
      plan.forward(row, want.data() + j * bins);
    }
    FftBatch batch;
    batch.count = count;
    batch.distance = bins;
    batch.inputDistance = static_cast<std::ptrdiff_t>(2 * bins);
    plan.forward(reinterpret_cast<const double*>(rows.data()), rows.data(), batch);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      ASSERT_EQ(std::memcmp(&rows[k], &want[k], sizeof(Complex)), 0) << "n = " << n << ", " << k;
    }
    batch.distance = 2 * bins;
    batch.inputDistance = static_cast<std::ptrdiff_t>(bins);
    plan.inverse(rows.data(), reinterpret_cast<double*>(rows.data()), batch);
    for (std::size_t j = 0; j < count; ++j) {
      std::vector<double> back(static_cast<std::size_t>(n));
      plan.inverse(want.data() + j * bins, back.data());
      ASSERT_TRUE(sameBits(back, reinterpret_cast<const double*>(rows.data() + j * bins)))
          << "n = " << n << ", row " << j;
    }
  }
}

// Refused before any element is read or written: the arrays are too short for what the batch
// says, so a call that went ahead would be caught by the sanitizers too.
TEST(RealFftPlanBatch, ABadBatchThrowsInvalidArgumentAndTouchesNothing) {
  const RealFftPlan plan(8);
  std::vector<double> in(64, 1.0);
  std::vector<Complex> out(64, {sentinel, sentinel});
  const auto batchOf = [](std::size_t count, std::size_t distance, std::ptrdiff_t stride,
                          std::ptrdiff_t inputDistance) {
    FftBatch batch;
    batch.count = count;
    batch.distance = distance;
    batch.stride = stride;
    batch.inputDistance = inputDistance;
    return batch;
  };
  const struct {
    FftBatch batch;
    bool inPlace;
    const char* message;
  } cases[] = {
      {batchOf(2, 0, 2, 0), false,
       "FftBatch stride 2 and inputStride 0: a real plan's batches take signals of stride 1"},
      {batchOf(2, 3, 1, 0), false,
       "FftBatch distance 3 with count 2 lays output signals of 5 elements over each other"},
      {batchOf(2, 5, 1, 8), true,
       "FftBatch inputDistance 8 and distance 5 lay the input otherwise than the output, in "
       "place"},
      {batchOf(std::size_t{1} << 63, 0, 1, 0), false,
       "FftBatch count 9223372036854775808 is above the largest std::ptrdiff_t, "
       "9223372036854775807"},
  };
  for (const auto& c : cases) {
    const double* from = c.inPlace ? reinterpret_cast<const double*>(out.data()) : in.data();
    try {
      plan.forward(from, out.data(), c.batch);
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  for (const Complex& z : out) ASSERT_EQ(z, Complex(sentinel, sentinel));
}

// Threads on shared plans, each with its own storage growing from length to length.
TEST(RealFftPlanThreads, SixteenThreadsOnSharedPlansGiveTheSingleThreadedBits) {
  const int lengths[] = {15, 1000, 1369, 32725, 32760};
  std::vector<RealFftPlan> plans;
  std::vector<std::vector<double>> inputs, wantForward, wantInverse;
  for (const int n : lengths) {
    plans.emplace_back(n);
    inputs.push_back(samples(0, n));
    std::vector<double> re(static_cast<std::size_t>(n / 2 + 1)), im(re.size());
    plans.back().forward(inputs.back().data(), re.data(), im.data());
    std::vector<double> back(static_cast<std::size_t>(n));
    plans.back().inverse(re.data(), im.data(), back.data());
    re.insert(re.end(), im.begin(), im.end());
    wantForward.push_back(re);
    wantInverse.push_back(back);
  }
  std::vector<int> failures(16, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < plans.size(); ++i) {
          const std::size_t p = (i + static_cast<std::size_t>(t)) % plans.size();
          const std::size_t bins = wantForward[p].size() / 2;
          std::vector<double> parts(2 * bins), back(wantInverse[p].size());
          plans[p].forward(inputs[p].data(), parts.data(), parts.data() + bins);
          plans[p].inverse(parts.data(), parts.data() + bins, back.data());
          failures[static_cast<std::size_t>(t)] +=
              firstDifference(wantForward[p].data(), parts.data(), parts.size()) >= 0 ||
              firstDifference(wantInverse[p].data(), back.data(), back.size()) >= 0;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 16; ++t)
    EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

TEST(RealFftPlanLengths, ABadLengthThrowsTheComplexPlansMessageForIt) {
  for (const std::int64_t n : {std::int64_t{0}, std::int64_t{-2}, std::int64_t{41},
                               std::int64_t{82}, std::int64_t{32767}, std::int64_t{65520}}) {
    std::string want;
    try {
      FftPlan complex(n);
    } catch (const std::invalid_argument& error) {
      want = error.what();
    }
    ASSERT_FALSE(want.empty()) << "n = " << n;
    try {
      RealFftPlan plan(n);
      ADD_FAILURE() << "no exception for n = " << n;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), want);
    }
  }
  EXPECT_THROW(RealFftPlan(8, static_cast<Accuracy>(7)), std::invalid_argument);
}

TEST(RealFftPlanLengths, DescribeSaysWhichComplexPlanRuns) {
  const std::string even = RealFftPlan(1000).describe();
  EXPECT_EQ(even.rfind("1000 real points: the complex plan of n/2 points", 0), 0u) << even;
  EXPECT_NE(even.find(FftPlan(500).describe()), std::string::npos) << even;
  const std::string odd = RealFftPlan(1369, Accuracy::classic).describe();
  EXPECT_EQ(odd.rfind("1369 real points: the complex plan of n points", 0), 0u) << odd;
  EXPECT_NE(odd.find(FftPlan(1369, Accuracy::classic).describe()), std::string::npos) << odd;
}

}  // namespace
}  // namespace kavotrem

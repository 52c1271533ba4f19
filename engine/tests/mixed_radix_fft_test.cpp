// The whole transform, through the public entry and through the step-by-step engine: the
// defining sum, the self-test properties over every admissible length, the contract on the
// caller's arrays, and the rejection of inadmissible lengths.
#include "kavotrem/mixed_radix_fft.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "direct_dft.h"
#include "engine_entries.h"
#include "kavotrem/fft_plan.h"
#include "rejected_lengths.h"
#include "stage_plan.h"
#include "test_lengths.h"

namespace kavotrem {
namespace {

using test::ComplexVector;
using test::engines;

ComplexVector transform(const test::Engine& engine, const ComplexVector& x) {
  ComplexVector out(x.size());
  engine.transform(static_cast<std::int16_t>(x.size()), x.re.data(), x.im.data(), out.re.data(),
                   out.im.data());
  return out;
}

// Relative L2 error bound for length n, from the two sources of error:
// - the 14-digit kernel constants: each literal is off by at most 1.7e-14 relative (r5SinSum;
//   the others 5e-15 or less), an error every radix-3, -5, -8 and -10 stage passes on to its
//   outputs in full; 3e-14 per stage covers it with the rounding of the butterflies;
// - the twiddle recurrence: the twiddle of group g is g products of the rounded step rotation
//   and twiddle entry k takes k - 1 more, so in a stage its error grows linearly to about
//   spanBefore + radix ulps.
// On random input the engine stays 2.4 (n = 30000) to 25 times below this bound.
double errorBound(std::int16_t n) {
  StagePlan plan;
  buildStagePlan(plan, n);
  double twiddleUlps = 0.0;
  for (int s = 1; s <= plan.stageCount; ++s) twiddleUlps += plan.spanBefore[s] + plan.stageRadix[s];
  return 3e-14 * plan.stageCount + twiddleUlps * std::numeric_limits<double>::epsilon();
}

// Checks bins [firstBin, firstBin + binCount) of both engines' transform of one random input.
void expectMatchesDirectDft(std::int16_t n, std::size_t firstBin, std::size_t binCount) {
  SCOPED_TRACE(n);
  const std::size_t size = static_cast<std::size_t>(n);
  const ComplexVector x = test::randomVector(size, 1000u + static_cast<unsigned>(n));
  const test::ExactVector exact =
      test::directDft(x.re.data(), x.im.data(), size, firstBin, binCount);
  for (const test::Engine& engine : engines) {
    SCOPED_TRACE(engine.name);
    const ComplexVector out = transform(engine, x);
    EXPECT_LT(
        test::relativeL2Error(out.re.data() + firstBin, out.im.data() + firstBin, exact, binCount),
        errorBound(n));
  }
}

struct LengthRange {
  int first, last;
};

void PrintTo(const LengthRange& range, std::ostream* os) {
  *os << range.first << ".." << range.last;
}

std::string rangeName(const ::testing::TestParamInfo<LengthRange>& info) {
  std::ostringstream name;
  name << "From" << info.param.first << "To" << info.param.last;
  return name.str();
}

class DirectDftSweepTest : public ::testing::TestWithParam<LengthRange> {};

TEST_P(DirectDftSweepTest, MatchesDirectDft) {
  for (const std::int16_t n : test::admissibleLengths(GetParam().first, GetParam().last)) {
    expectMatchesDirectDft(n, 0, static_cast<std::size_t>(n));
  }
}

INSTANTIATE_TEST_SUITE_P(AdmissibleLengths, DirectDftSweepTest,
                         ::testing::Values(LengthRange{1, 400}, LengthRange{401, 700},
                                           LengthRange{701, 1000}),
                         rangeName);

// One share of the bins of a large length: the O(n^2) oracle is split so that CTest runs the
// shares of one length in parallel.
struct BinShare {
  int n, share, shareCount;
};

void PrintTo(const BinShare& s, std::ostream* os) {
  *os << s.n << " bins " << s.share + 1 << "/" << s.shareCount;
}

std::vector<BinShare> binShares(std::initializer_list<int> lengths) {
  constexpr double multiplyAddsPerShare = 2.5e8;
  std::vector<BinShare> shares;
  for (const int n : lengths) {
    const int count =
        static_cast<int>(std::ceil(static_cast<double>(n) * n / multiplyAddsPerShare));
    for (int share = 0; share < count; ++share) shares.push_back({n, share, count});
  }
  return shares;
}

class DirectDftLengthTest : public ::testing::TestWithParam<BinShare> {};

TEST_P(DirectDftLengthTest, MatchesDirectDft) {
  const BinShare s = GetParam();
  const int firstBin = s.n * s.share / s.shareCount;
  const int endBin = s.n * (s.share + 1) / s.shareCount;
  expectMatchesDirectDft(static_cast<std::int16_t>(s.n), static_cast<std::size_t>(firstBin),
                         static_cast<std::size_t>(endBin - firstBin));
}

std::string shareName(const ::testing::TestParamInfo<BinShare>& info) {
  std::ostringstream name;
  name << 'N' << info.param.n << "Bins" << info.param.share + 1 << "Of" << info.param.shareCount;
  return name.str();
}

// The benchmark's menu lengths, then large lengths: the largest prime squared, four and three
// odd primes, and the largest mixed ones.
INSTANTIATE_TEST_SUITE_P(MenuLengths, DirectDftLengthTest,
                         ::testing::ValuesIn(binShares({128, 256, 512, 1024, 2048, 4096, 8192, 100,
                                                        200, 500, 1000, 2000, 5000, 10000})),
                         shareName);
INSTANTIATE_TEST_SUITE_P(LargeLengths, DirectDftLengthTest,
                         ::testing::ValuesIn(binShares({1369, 6545, 7429, 30000, 32760})),
                         shareName);

// The self-tests of an FFT benchmark, cheap enough for every admissible length: the impulse
// response (exact, since element 0 of a butterfly is never twiddled and the kernels carry an
// impulse at 0 exactly), linearity and the time-shift theorem.
class PropertySweepTest : public ::testing::TestWithParam<LengthRange> {};

double relativeL2Distance(const ComplexVector& x, const ComplexVector& y) {
  double error = 0.0, norm = 0.0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    const double dr = x.re[k] - y.re[k], di = x.im[k] - y.im[k];
    error += dr * dr + di * di;
    norm += y.re[k] * y.re[k] + y.im[k] * y.im[k];
  }
  return std::sqrt(error / norm);
}

void expectSelfTestProperties(const test::Engine& engine, std::int16_t n) {
  const std::size_t size = static_cast<std::size_t>(n);
  // Each side carries the transform's own error once or twice.
  const double tolerance = 2.0 * errorBound(n);

  ComplexVector impulse(size);
  impulse.re[0] = 1.0;
  const ComplexVector response = transform(engine, impulse);
  EXPECT_EQ(response.re, std::vector<double>(size, 1.0)) << "impulse response";
  EXPECT_EQ(response.im, std::vector<double>(size, 0.0)) << "impulse response";

  const ComplexVector x = test::randomVector(size, 2u * static_cast<unsigned>(n));
  const ComplexVector y = test::randomVector(size, 2u * static_cast<unsigned>(n) + 1u);
  const double a = 0.75, b = -1.625;  // exact binary fractions
  ComplexVector combined(size);
  for (std::size_t j = 0; j < size; ++j) {
    combined.re[j] = a * x.re[j] + b * y.re[j];
    combined.im[j] = a * x.im[j] + b * y.im[j];
  }
  const ComplexVector fx = transform(engine, x), fy = transform(engine, y);
  ComplexVector expectedCombined(size);
  for (std::size_t k = 0; k < size; ++k) {
    expectedCombined.re[k] = a * fx.re[k] + b * fy.re[k];
    expectedCombined.im[k] = a * fx.im[k] + b * fy.im[k];
  }
  EXPECT_LT(relativeL2Distance(transform(engine, combined), expectedCombined), tolerance)
      << "linearity";

  // x delayed by one element, cyclically, has the transform X[k] * exp(-2*pi*i*k/n).
  ComplexVector delayed(size);
  for (std::size_t j = 0; j < size; ++j) {
    delayed.re[(j + 1) % size] = x.re[j];
    delayed.im[(j + 1) % size] = x.im[j];
  }
  ComplexVector expectedDelayed(size);
  for (std::size_t k = 0; k < size; ++k) {
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(k) / n;
    const double c = std::cos(angle), s = -std::sin(angle);
    expectedDelayed.re[k] = fx.re[k] * c - fx.im[k] * s;
    expectedDelayed.im[k] = fx.re[k] * s + fx.im[k] * c;
  }
  EXPECT_LT(relativeL2Distance(transform(engine, delayed), expectedDelayed), tolerance)
      << "time shift";
}

TEST_P(PropertySweepTest, ImpulseLinearityAndTimeShift) {
  for (const std::int16_t n : test::admissibleLengths(GetParam().first, GetParam().last)) {
    for (const test::Engine& engine : engines) {
      SCOPED_TRACE(::testing::Message() << engine.name << ", n = " << n);
      expectSelfTestProperties(engine, n);
    }
  }
}

std::vector<LengthRange> propertyRanges() {
  std::vector<LengthRange> ranges;
  for (int first = 1; first <= test::maxLength16; first += 2048) {
    ranges.push_back({first, std::min(first + 2047, test::maxLength16)});
  }
  return ranges;
}

INSTANTIATE_TEST_SUITE_P(AdmissibleLengths, PropertySweepTest,
                         ::testing::ValuesIn(propertyRanges()), rangeName);

// The caller's input is only read, the output is written only in 0..n-1, and the result does
// not depend on what the output arrays held before.
TEST(MixedRadixFftTest, InputUnchangedAndResultRepeatable) {
  const int lengths[] = {1, 2, 3, 4, 5, 7, 8, 10, 12, 37, 48, 128, 1000, 1369, 6561, 10000, 32760};
  for (const test::Engine& engine : engines) {
    for (const int length : lengths) {
      SCOPED_TRACE(::testing::Message() << engine.name << ", n = " << length);
      const std::size_t size = static_cast<std::size_t>(length);
      const std::int16_t n = static_cast<std::int16_t>(length);
      const ComplexVector x = test::randomVector(size, 7);
      const ComplexVector original = x;

      std::vector<double> firstRe(size + 1, 0.0), firstIm(size + 1, 0.0);
      engine.transform(n, x.re.data(), x.im.data(), firstRe.data(), firstIm.data());
      EXPECT_EQ(std::memcmp(x.re.data(), original.re.data(), size * sizeof(double)), 0);
      EXPECT_EQ(std::memcmp(x.im.data(), original.im.data(), size * sizeof(double)), 0);
      EXPECT_EQ(firstRe[size], 0.0) << "written past the end";
      EXPECT_EQ(firstIm[size], 0.0) << "written past the end";

      const double garbage = std::numeric_limits<double>::quiet_NaN();
      std::vector<double> secondRe(size + 1, garbage), secondIm(size + 1, garbage);
      engine.transform(n, x.re.data(), x.im.data(), secondRe.data(), secondIm.data());
      EXPECT_EQ(std::memcmp(firstRe.data(), secondRe.data(), size * sizeof(double)), 0);
      EXPECT_EQ(std::memcmp(firstIm.data(), secondIm.data(), size * sizeof(double)), 0);
    }
  }
}

// The results are defined to the last bit, so they are pinned: a digest of the output bits for
// a fixed input. A change of a constant, of the grouping or order of any expression, of a
// recurrence or of a sine or cosine changes a digest, even where the accuracy tests above
// would not notice. They hold on every compiler, C library and processor: the sines and cosines
// are the engine's own (sine_cosine.h), and pi is the nearest double of pi everywhere. 39 and
// 9984 have a pass of span 39, where a transform on glibc's sin would differ (it rounds
// sin(2 pi / 39) the wrong way).
struct PinnedDigest {
  int n;
  std::uint64_t digest;
};

constexpr PinnedDigest pinnedDigests[] = {
    {1, 0x2c8e91bc8874f413u},     {2, 0x7dd72dffcd6e9084u},    {3, 0xd84d12b7eac9376du},
    {4, 0x4bc4ac58308d5354u},     {5, 0x8cafe586145bf108u},    {7, 0x554d990ca8785c64u},
    {8, 0x62f009f34c55f3e9u},     {10, 0x775d48e14caee7a5u},   {12, 0x1b83907bd5e9c957u},
    {37, 0x849126b3972c4243u},    {39, 0x6c46a9a3bd715616u},   {48, 0x3664ee5c3abb991cu},
    {100, 0xc8911809403188b0u},   {128, 0x3f5ff97b0dc2433fu},  {160, 0xf3f840e7be4b6c1fu},
    {1000, 0x08ab6d962f6a92b1u},  {1369, 0x379109ca0453022fu}, {6545, 0x6e71992829b43112u},
    {8192, 0xbe050da94f6af446u},  {9984, 0x562964dd7a9ad7f3u}, {10000, 0x8f2f3c13a5e33369u},
    {32760, 0x3d3ca305556bebebu},
};

// FNV-1a over the bytes of every output double, bin 0 first, real part before imaginary.
std::uint64_t outputDigest(const ComplexVector& out) {
  std::uint64_t digest = 1469598103934665603u;
  const auto mix = [&digest](double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int byte = 0; byte < 8; ++byte) {
      digest ^= (bits >> (8 * byte)) & 0xffu;
      digest *= 1099511628211u;
    }
  };
  for (std::size_t k = 0; k < out.size(); ++k) {
    mix(out.re[k]);
    mix(out.im[k]);
  }
  return digest;
}

// The input of the pinned digests: exact rationals from integer arithmetic, so that no library
// distribution is involved.
ComplexVector pinnedInput(int n) {
  ComplexVector x(static_cast<std::size_t>(n));
  for (std::size_t j = 0; j < x.size(); ++j) {
    x.re[j] = static_cast<double>(j * 7919 % 1009) / 1009.0 - 0.5;
    x.im[j] = 0.25 - static_cast<double>(j * 104729 % 997) / 997.0;
  }
  return x;
}

TEST(MixedRadixFftTest, OutputBitsArePinned) {
  for (const test::Engine& engine : engines) {
    for (const PinnedDigest pinned : pinnedDigests) {
      const ComplexVector x = pinnedInput(pinned.n);
      EXPECT_EQ(outputDigest(transform(engine, x)), pinned.digest)
          << engine.name << ", n = " << pinned.n;
    }
  }
}

// The same for a high-accuracy plan, split and interleaved, and for the step-by-step engine's
// definition of it: its constants and twiddles are correctly rounded, so these hold wherever
// the arithmetic is IEEE double.
constexpr PinnedDigest highAccuracyDigests[] = {
    {1, 0x2c8e91bc8874f413u},     {2, 0x7dd72dffcd6e9084u},    {3, 0x5602a4c5384b396du},
    {4, 0x4bc4ac58308d5354u},     {5, 0x08bf4b95df158b01u},    {7, 0x5971e61b6144bcb7u},
    {8, 0x0136dc3ee9977603u},     {10, 0x55059d1ecccba698u},   {12, 0xfd8cdbc35a6482f9u},
    {37, 0xc8e42255b35b7db4u},    {39, 0x56c2afcb229f4f18u},   {48, 0xcfa5cd258f5e8f99u},
    {100, 0x45a079e30481bc7au},   {128, 0x4f8a0d47585f0e46u},  {160, 0x944431dbfc8ba31cu},
    {1000, 0xe2056d6894e3648bu},  {1369, 0x8c31254c63975abau}, {6545, 0x318971669f9f2292u},
    {8192, 0x9246a226dad91b85u},  {9984, 0x137e0d650e0ac816u}, {10000, 0x094e3e334ce4fb9au},
    {32760, 0xc39c1f1e9d9f4b0fu},
};

TEST(HighAccuracyPlanTest, OutputBitsArePinned) {
  for (const PinnedDigest pinned : highAccuracyDigests) {
    const ComplexVector x = pinnedInput(pinned.n);
    const FftPlan plan(pinned.n, Accuracy::high);
    ComplexVector split(x.size()), defined(x.size());
    plan.forward(x.re.data(), x.im.data(), split.re.data(), split.im.data());
    EXPECT_EQ(outputDigest(split), pinned.digest) << "split plan, n = " << pinned.n;

    std::vector<std::complex<double>> z(x.size()), zOut(x.size());
    for (std::size_t j = 0; j < x.size(); ++j) z[j] = {x.re[j], x.im[j]};
    plan.forward(z.data(), zOut.data());
    ComplexVector interleaved(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
      interleaved.re[k] = zOut[k].real();
      interleaved.im[k] = zOut[k].imag();
    }
    EXPECT_EQ(outputDigest(interleaved), pinned.digest) << "interleaved plan, n = " << pinned.n;

    reference::transform(Accuracy::high, static_cast<std::int16_t>(pinned.n), x.re.data(),
                         x.im.data(), defined.re.data(), defined.im.data());
    EXPECT_EQ(outputDigest(defined), pinned.digest) << "reference, n = " << pinned.n;
  }
}

// Null arrays: any access before the rejection would end the process by a signal instead.
using MixedRadixFftDeathTest = ::testing::TestWithParam<test::RejectedLength>;

TEST_P(MixedRadixFftDeathTest, RejectsBeforeTouchingAnyArray) {
  const test::RejectedLength rejected = GetParam();
  for (const test::Engine& engine : engines) {
    SCOPED_TRACE(engine.name);
    EXPECT_EXIT(
        {
          test::sendStdoutToStderr();
          engine.transform(rejected.n, nullptr, nullptr, nullptr, nullptr);
        },
        ::testing::ExitedWithCode(1), ::testing::StrEq(rejected.message));
  }
}

INSTANTIATE_TEST_SUITE_P(RejectedLengths, MixedRadixFftDeathTest,
                         ::testing::ValuesIn(test::rejectedLengths));

}  // namespace
}  // namespace kavotrem

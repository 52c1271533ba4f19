// The fast engine against the step-by-step one, bit for bit (the sign of zero included), for
// every admissible length. The reference defines the arithmetic; any reordering of a sum, a
// fused multiply-add or a twiddle taken from elsewhere shows up here as a changed bit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fast/mixed_radix_fft.h"
#include "reference/mixed_radix_fft.h"
#include "test_lengths.h"

namespace {

using kavotrem::test::isAdmissibleLength;
using kavotrem::test::maxLength16;

constexpr int guard = 8;  // elements past n that neither engine may write

struct Inputs {
  std::vector<double> re, im;
};

// Uniform in [-1, 1): rounding in every operation.
Inputs randomInputs() {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Inputs x{std::vector<double>(maxLength16), std::vector<double>(maxLength16)};
  for (int i = 0; i < maxLength16; ++i) {
    x.re[i] = uniform(rng);
    x.im[i] = uniform(rng);
  }
  return x;
}

// Values from {0, -0, +-0.5, +-1, +-2}, a signed zero with probability zeroShare: exact sums
// abound, and where most values are zeros whole butterflies stay zero, so that a sign of zero
// changed anywhere (by a multiplication with 1 + 0i, or a sum formed in another order) reaches
// the output.
Inputs smallValueInputs(unsigned seed, double zeroShare) {
  static constexpr double zeros[] = {0.0, -0.0};
  static constexpr double others[] = {0.5, -0.5, 1.0, -1.0, 2.0, -2.0};
  std::mt19937_64 rng(seed);
  std::bernoulli_distribution isZero(zeroShare);
  const auto draw = [&] { return isZero(rng) ? zeros[rng() % 2] : others[rng() % 6]; };
  Inputs x{std::vector<double>(maxLength16), std::vector<double>(maxLength16)};
  for (int i = 0; i < maxLength16; ++i) {
    x.re[i] = draw();
    x.im[i] = draw();
  }
  return x;
}

// Every part -0: each exact sum stays -0 unless a +0 enters, which a multiplication of group 0
// by 1 + 0i would bring in.
Inputs negativeZeroInputs() {
  return {std::vector<double>(maxLength16, -0.0), std::vector<double>(maxLength16, -0.0)};
}

constexpr int inputSetCount = 4;

const Inputs& inputSet(int which) {
  static const Inputs sets[inputSetCount] = {randomInputs(), smallValueInputs(7, 0.25),
                                             smallValueInputs(11, 1.0), negativeZeroInputs()};
  return sets[which];
}

// Index of the first element whose bits differ, or -1.
int firstDifference(const std::vector<double>& a, const std::vector<double>& b, int count) {
  for (int i = 0; i < count; ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0) return i;
  }
  return -1;
}

struct LengthRange {
  int first, last;
};

void PrintTo(const LengthRange& range, std::ostream* os) {
  *os << range.first << ".." << range.last;
}

class FastEngineIdentity : public testing::TestWithParam<LengthRange> {};

TEST_P(FastEngineIdentity, EveryAdmissibleLengthMatchesTheReferenceBitForBit) {
  const double sentinel = -123.25;
  std::vector<double> refRe(maxLength16 + guard), refIm(maxLength16 + guard);
  std::vector<double> fastRe(maxLength16 + guard), fastIm(maxLength16 + guard);
  for (int which = 0; which < inputSetCount; ++which) {
    const Inputs& x = inputSet(which);
    for (int n = GetParam().first; n <= GetParam().last; ++n) {
      if (!isAdmissibleLength(n)) continue;
      const auto length = static_cast<std::int16_t>(n);
      // A slice of its own per length, so that short lengths see many different inputs.
      const auto start = static_cast<std::size_t>(n * 2654435761ULL % (maxLength16 - n + 1));
      std::fill(fastRe.begin(), fastRe.end(), sentinel);
      std::fill(fastIm.begin(), fastIm.end(), sentinel);
      const double* inRe = x.re.data() + start;
      const double* inIm = x.im.data() + start;
      kavotrem::reference::mixedRadixFft(length, inRe, inIm, refRe.data(), refIm.data());
      kavotrem::fast::mixedRadixFft(length, inRe, inIm, fastRe.data(), fastIm.data());
      const int re = firstDifference(refRe, fastRe, n);
      const int im = firstDifference(refIm, fastIm, n);
      ASSERT_EQ(re, -1) << "n = " << n << ", input set " << which << ": reference " << refRe[re]
                        << ", fast " << fastRe[re];
      ASSERT_EQ(im, -1) << "n = " << n << ", input set " << which << ": reference " << refIm[im]
                        << ", fast " << fastIm[im];
      for (int i = n; i < n + guard; ++i) {
        ASSERT_EQ(fastRe[i], sentinel) << "n = " << n << " wrote past the end at " << i;
        ASSERT_EQ(fastIm[i], sentinel) << "n = " << n << " wrote past the end at " << i;
      }
    }
  }
}

// Shards of growing length sum to similar work, so that CTest runs them side by side.
std::vector<LengthRange> lengthShards() {
  std::vector<LengthRange> shards;
  const int bounds[] = {1,     2048,  4096,  6144,  8192,  10240, 12288, 14336, 16384,
                        18432, 20480, 22528, 24576, 26624, 28672, 30720, 32768};
  for (std::size_t i = 0; i + 1 < std::size(bounds); ++i) {
    shards.push_back({bounds[i], bounds[i + 1] - 1});
  }
  return shards;
}

INSTANTIATE_TEST_SUITE_P(Lengths, FastEngineIdentity, testing::ValuesIn(lengthShards()),
                         [](const testing::TestParamInfo<LengthRange>& shard) {
                           return std::to_string(shard.param.first) + "to" +
                                  std::to_string(shard.param.last);
                         });

TEST(FastEngine, LengthOneCopiesItsElementBitForBit) {
  const double inRe[1] = {-0.0}, inIm[1] = {-2.5};
  double outRe[1] = {1.0}, outIm[1] = {1.0};
  kavotrem::fast::mixedRadixFft(1, inRe, inIm, outRe, outIm);
  EXPECT_TRUE(std::signbit(outRe[0]) && outRe[0] == 0.0);
  EXPECT_EQ(outIm[0], -2.5);
}

}  // namespace

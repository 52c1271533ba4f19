// The fast engine against the step-by-step one, bit for bit (the sign of zero included), for
// every admissible length. The reference defines the arithmetic; any reordering of a sum, a
// fused multiply-add or a twiddle taken from elsewhere shows up here as a changed bit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "fast/levels.h"
#include "reference/mixed_radix_fft.h"
#include "test_inputs.h"
#include "test_lengths.h"

namespace {

using kavotrem::test::firstDifference;
using kavotrem::test::Inputs;
using kavotrem::test::inputSet;
using kavotrem::test::inputSetCount;
using kavotrem::test::inputStart;
using kavotrem::test::isAdmissibleLength;
using kavotrem::test::LengthRange;
using kavotrem::test::lengthShards;
using kavotrem::test::maxLength16;
using kavotrem::test::shardName;

constexpr int guard = 8;  // elements past n that neither engine may write

// Each parameter is one inclusive range of lengths, so the sweep splits into separately named
// tests that can be run apart.
class FastEngineIdentity : public testing::TestWithParam<LengthRange> {};

TEST_P(FastEngineIdentity, EveryAdmissibleLengthMatchesTheReferenceBitForBit) {
  const double sentinel = -123.25;
  std::vector<double> refRe(maxLength16 + guard), refIm(maxLength16 + guard);
  std::vector<double> fastRe(maxLength16 + guard), fastIm(maxLength16 + guard);
  for (int which = 0; which < inputSetCount; ++which) {
    const Inputs& x = inputSet(which);
    // The counter is an int rather than the engines' std::int16_t: a 16-bit counter could not step
    // past 32767 to end the loop.
    for (int n = GetParam().first; n <= GetParam().last; ++n) {
      if (!isAdmissibleLength(n)) continue;
      const auto length = static_cast<std::int16_t>(n);
      const std::size_t start = inputStart(n);
      // The buffers are reused, and each new input set starts again at the shortest length.
      // Without the refill, results of longer lengths would lie past n and fail the guard check,
      // and an element the fast engine skipped could pass on an old value.
      std::fill(fastRe.begin(), fastRe.end(), sentinel);
      std::fill(fastIm.begin(), fastIm.end(), sentinel);
      const double* inRe = x.re.data() + start;
      const double* inIm = x.im.data() + start;
      kavotrem::reference::mixedRadixFft(length, inRe, inIm, refRe.data(), refIm.data());
      kavotrem::fast::mixedRadixFft(length, inRe, inIm, fastRe.data(), fastIm.data());
      const int re = firstDifference(refRe.data(), fastRe.data(), n);
      const int im = firstDifference(refIm.data(), fastIm.data(), n);
      // The message is streamed only when the assertion fails, so refRe[re] is never read with re
      // = -1.
      ASSERT_EQ(re, -1) << "n = " << n << ", input set " << which << ": reference " << refRe[re]
                        << ", fast " << fastRe[re];
      ASSERT_EQ(im, -1) << "n = " << n << ", input set " << which << ": reference " << refIm[im]
                        << ", fast " << fastIm[im];
      // At n = 1000 this checks elements 1000 to 1007; the buffers' extra guard elements leave
      // room for it at the longest length too.
      for (int i = n; i < n + guard; ++i) {
        ASSERT_EQ(fastRe[i], sentinel) << "n = " << n << " wrote past the end at " << i;
        ASSERT_EQ(fastIm[i], sentinel) << "n = " << n << " wrote past the end at " << i;
      }
    }
  }
}

// GoogleTest needs the generated names to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Lengths, FastEngineIdentity, testing::ValuesIn(lengthShards()),
                         [](const testing::TestParamInfo<LengthRange>& shard) {
                           return shardName(shard.param);
                         });

TEST(FastEngine, LengthOneCopiesItsElementBitForBit) {
  const double inRe[1] = {-0.0}, inIm[1] = {-2.5};
  // Starting from 1.0, an output left unwritten fails both checks.
  double outRe[1] = {1.0}, outIm[1] = {1.0};
  kavotrem::fast::mixedRadixFft(1, inRe, inIm, outRe, outIm);
  // -0.0 == 0.0 holds, so equality alone would miss a lost sign; signbit catches it.
  EXPECT_TRUE(std::signbit(outRe[0]) && outRe[0] == 0.0);
  EXPECT_EQ(outIm[0], -2.5);
}

}  // namespace

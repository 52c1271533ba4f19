// The sweep's sample of lengths: the rule it is drawn by, and the same draws from a seed on
// every platform.
#include "sweep_lengths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "kavotrem/fft_plan.h"

namespace {

using kavotrem::bench::ShapeClass;

TEST(SweepLengths, SampleFollowsTheRule) {
  for (const std::uint64_t seed : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{987654321}}) {
    SCOPED_TRACE(seed);
    const std::vector<int> lengths = kavotrem::bench::sampleSweepLengths(seed);
    ASSERT_EQ(lengths.size(), 2u * kavotrem::bench::sweepLengthsPerClass);
    // Increasing: sorted and drawn without replacement.
    EXPECT_TRUE(std::adjacent_find(lengths.begin(), lengths.end(), std::greater_equal<>()) ==
                lengths.end());
    int smooth = 0;
    int largestOther = 0;
    for (const int n : lengths) {
      EXPECT_GE(n, kavotrem::bench::sweepMinLength) << n;
      EXPECT_TRUE(kavotrem::isSupportedLength(n)) << n;
      if (kavotrem::bench::shapeClass(n) == ShapeClass::smooth235) {
        ++smooth;
      } else {
        largestOther = n;
      }
    }
    EXPECT_EQ(smooth, kavotrem::bench::sweepLengthsPerClass);
    // Drawn from the whole range, not from its start, where the other supported lengths are
    // spread up to 32767.
    EXPECT_GT(largestOther, 20000);
  }
}

TEST(SweepLengths, SameSeedSameLengthsOnEveryPlatform) {
  const std::vector<int> lengths = kavotrem::bench::sampleSweepLengths(1);
  EXPECT_EQ(kavotrem::bench::sampleSweepLengths(1), lengths);
  EXPECT_NE(kavotrem::bench::sampleSweepLengths(2), lengths);
  // The draws of seed 1 depend only on std::mt19937_64's output, which the C++ standard fixes,
  // and on this library's own uniform draw and shuffle: a change to either, or a distribution
  // of the standard library, shows here.
  const std::vector<int> start(lengths.begin(), lengths.begin() + 8);
  EXPECT_EQ(start, (std::vector<int>{72, 90, 100, 108, 121, 128, 135, 143}));
  EXPECT_EQ(lengths.back(), 32300);
}

TEST(SweepLengths, UniformDrawStaysBelowItsBound) {
  std::mt19937_64 generator(7);
  constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
  for (const std::uint64_t bound : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3},
                                    std::uint64_t{1000}, top / 2 + 2, top}) {
    for (int i = 0; i < 1000; ++i) {
      ASSERT_LT(kavotrem::bench::uniformBelow(generator, bound), bound) << bound;
    }
  }
}

TEST(SweepLengths, ShuffleDrawsEveryOrderAlike) {
  // 60000 shuffles of three values, from a fixed seed: each of the six orders about 10000 times,
  // give or take 100. A shuffle that swaps with any place, instead of one not yet fixed, draws
  // some orders 4 times in 27 and others 5 times (8889 and 11111).
  std::mt19937_64 generator(3);
  std::map<std::vector<int>, int> seen;
  for (int i = 0; i < 60000; ++i) {
    std::vector<int> values{0, 1, 2};
    kavotrem::bench::shuffle(values, generator);
    ++seen[values];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) {
    EXPECT_GT(count, 9600) << order[0] << order[1] << order[2];
    EXPECT_LT(count, 10400) << order[0] << order[1] << order[2];
  }
}

TEST(SweepLengths, ShapeOfALength) {
  struct Case {
    int n;
    const char* shapeClass;
    const char* group;
    const char* factors;
  };
  const Case cases[] = {
      {1, "2-3-5", "2-3-5 without 3", "1"},
      {64, "2-3-5", "2-3-5 without 3", "2^6"},
      {30, "2-3-5", "2-3-5 with 3", "2*3*5"},
      {729, "2-3-5", "2-3-5 with 3", "3^6"},
      {98, "other", "other, largest prime 7", "2*7^2"},
      {77, "other", "other, largest prime 11-13", "7*11"},
      {32760, "other", "other, largest prime 11-13", "2^3*3^2*5*7*13"},
      {17, "other", "other, largest prime 17-37", "17"},
      {1369, "other", "other, largest prime 17-37", "37^2"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(kavotrem::bench::shapeClassName(kavotrem::bench::shapeClass(c.n)), c.shapeClass)
        << c.n;
    EXPECT_STREQ(kavotrem::bench::shapeGroup(c.n), c.group) << c.n;
    EXPECT_EQ(kavotrem::bench::factorization(c.n), c.factors) << c.n;
  }
}

}  // namespace

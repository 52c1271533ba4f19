// The odd-radix kernel on its exact cases and against the defining sum, for every odd radix
// up to 37 (the plan sends it only primes, but the kernel holds for composites too).
#include "reference/odd_radix_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "direct_dft.h"
#include "reference/mixed_radix_fft.h"
#include "reference/radix_pass.h"
#include "reference/work_storage.h"
#include "work_vectors.h"

namespace kavotrem::reference {
namespace {

using test::expectTailUntouched;
using test::loadWork;

class OddRadixKernelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    pi = std::atan(1.0) * 4.0;
    setAccuracy(Accuracy::classic);
    setRotationTable(radix());
  }
  std::int16_t radix() const { return static_cast<std::int16_t>(GetParam()); }
  std::size_t size() const { return static_cast<std::size_t>(GetParam()); }
};

TEST_P(OddRadixKernelTest, ImpulseAtZeroGivesOnesExactly) {
  std::vector<double> re(size(), 0.0), im(size(), 0.0);
  re[0] = 1.0;
  loadWork(re, im);
  oddRadixKernel(radix());
  EXPECT_EQ(test::workRe(size()), std::vector<double>(size(), 1.0));
  EXPECT_EQ(test::workIm(size()), std::vector<double>(size(), 0.0));
  expectTailUntouched(size());
}

// X[0] is a sum of integers, exact; the other bins cancel up to the rotation table's drift.
TEST_P(OddRadixKernelTest, ConstantInputGivesRadixInBinZero) {
  loadWork(std::vector<double>(size(), 1.0), std::vector<double>(size(), 1.0));
  oddRadixKernel(radix());
  EXPECT_EQ(workRe[0], GetParam());
  EXPECT_EQ(workIm[0], GetParam());
  for (std::size_t k = 1; k < size(); ++k) {
    EXPECT_NEAR(workRe[k], 0.0, 1e-14) << "bin " << k;
    EXPECT_NEAR(workIm[k], 0.0, 1e-14) << "bin " << k;
  }
  expectTailUntouched(size());
}

// Both bins of a pair come from table entry k, never from entry n - k.
TEST_P(OddRadixKernelTest, ImpulseAtOneGivesTheRotationTableExactly) {
  std::vector<double> re(size(), 0.0), im(size(), 0.0);
  re[1] = 1.0;
  loadWork(re, im);
  oddRadixKernel(radix());
  EXPECT_EQ(workRe[0], 1.0);
  EXPECT_EQ(workIm[0], 0.0);
  for (std::size_t k = 1; k <= (size() - 1) / 2; ++k) {
    EXPECT_EQ(workRe[k], rotRe[k]) << "bin " << k;
    EXPECT_EQ(workIm[k], rotIm[k]) << "bin " << k;
    EXPECT_EQ(workRe[size() - k], rotRe[k]) << "bin " << size() - k;
    EXPECT_EQ(workIm[size() - k], -rotIm[k]) << "bin " << size() - k;
  }
  expectTailUntouched(size());
}

TEST_P(OddRadixKernelTest, RealInputGivesConjugateSymmetryExactly) {
  test::ComplexVector x = test::randomVector(size(), 11);
  loadWork(x.re, std::vector<double>(size(), 0.0));
  oddRadixKernel(radix());
  EXPECT_EQ(workIm[0], 0.0);
  for (std::size_t k = 1; k < size(); ++k) {
    EXPECT_EQ(workRe[size() - k], workRe[k]) << "bin " << k;
    EXPECT_EQ(workIm[size() - k], -workIm[k]) << "bin " << k;
  }
}

// Parts in [-1, 1): each bin sums n products whose rotation entries carry up to about n ulps of
// recurrence drift, so the error grows like n^2 ulps at worst; 6e-15 * n leaves a margin over
// what the kernel shows (about 2e-14 at radix 37).
TEST_P(OddRadixKernelTest, MatchesTheDefiningSum) {
  for (const std::uint64_t seed : {1, 2, 3}) {
    const test::ComplexVector x = test::randomVector(size(), seed);
    const test::ExactVector exact = test::directDft(x);
    loadWork(x.re, x.im);
    oddRadixKernel(radix());
    for (std::size_t k = 0; k < size(); ++k) {
      EXPECT_NEAR(workRe[k], static_cast<double>(exact.re[k]), 6e-15 * GetParam()) << "bin " << k;
      EXPECT_NEAR(workIm[k], static_cast<double>(exact.im[k]), 6e-15 * GetParam()) << "bin " << k;
    }
    expectTailUntouched(size());
  }
}

INSTANTIATE_TEST_SUITE_P(OddRadices, OddRadixKernelTest, ::testing::Range(3, maxPrime + 1, 2));

TEST(OddRadixKernelRadixOneTest, LeavesElementZeroUnchanged) {
  pi = std::atan(1.0) * 4.0;
  setAccuracy(Accuracy::classic);
  setRotationTable(1);
  loadWork({0.375}, {-2.5});
  oddRadixKernel(1);
  EXPECT_EQ(workRe[0], 0.375);
  EXPECT_EQ(workIm[0], -2.5);
  expectTailUntouched(1);
}

}  // namespace
}  // namespace kavotrem::reference

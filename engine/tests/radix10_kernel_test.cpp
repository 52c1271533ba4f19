// The 10-point kernel and its 5-point block: exact cases, impulse accuracy and the defining sum
// (kernel_tone_test.cpp has its tone).
#include "reference/radix10_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "direct_dft.h"
#include "reference/work_storage.h"
#include "work_vectors.h"

namespace kavotrem::reference {
namespace {

using test::ExactCase;
using test::expectTailUntouched;
using test::loadWork;

// Ones are exact because the common part S * r5CosMean + X[0] = 4 * (-1.25) + 5 is exactly 0.
TEST(Radix5BlockTest, ExactCases) {
  // The comparisons are exact, but 0.0 and -0.0 compare equal, so the sign of a zero output is not
  // checked.
  const ExactCase cases[] = {
      {"impulse at 0", {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},
      {"ones", {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {"imaginary ones", {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {5, 0, 0, 0, 0}},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The block transforms its arrays in place, so it works on copies and the case stays constant.
    std::vector<double> re = c.inRe, im = c.inIm;
    radix5Block(re.data(), im.data());
    EXPECT_EQ(re, c.outRe);
    EXPECT_EQ(im, c.outIm);
  }
}

TEST(Radix5BlockTest, MatchesTheDefiningSum) {
  const test::ComplexVector x = test::randomVector(5, 4);
  std::vector<double> re = x.re, im = x.im;
  radix5Block(re.data(), im.data());
  // r5SinSum is the least precise literal, 1.7e-14 relative.
  EXPECT_LT(test::relativeL2Error(re.data(), im.data(), test::directDft(x), 5), 3e-14);
}

TEST(Radix10KernelTest, ExactCases) {
  const ExactCase cases[] = {
      {"impulse at 0",
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"constant",
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {10, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The kernel takes no arguments: it reads its ten points from the shared work arrays and
    // leaves the result there, so loading has to come first and the outputs are read from the same
    // storage.
    loadWork(c.inRe, c.inIm);
    radix10Kernel();
    EXPECT_EQ(test::workRe(10), c.outRe);
    EXPECT_EQ(test::workIm(10), c.outIm);
    expectTailUntouched(10);
  }
}

// X[0] and X[5] are sums and differences of the two blocks' exact outputs 0.
TEST(Radix10KernelTest, ImpulseAtOneGivesTheTenthRootsOfUnity) {
  std::vector<double> re(10, 0.0), im(10, 0.0);
  // With a single one at index 1 the defining sum reduces to X[k] = exp(-2 pi i k / 10), so each
  // bin shows one root by itself.
  re[1] = 1.0;
  loadWork(re, im);
  radix10Kernel();
  EXPECT_EQ(workRe[0], 1.0);
  EXPECT_EQ(workIm[0], 0.0);
  EXPECT_EQ(workRe[5], -1.0);
  EXPECT_EQ(workIm[5], 0.0);
  for (std::size_t k = 0; k < 10; ++k) {
    // The loop covers bins 0 and 5 again, within the tolerance. The minus on the sine below fixes
    // the direction of the transform: bin 1 is about (0.809, -0.588), and a kernel with the
    // opposite sign would fail there.
    EXPECT_NEAR(workRe[k], std::cos(2.0 * std::numbers::pi * static_cast<double>(k) / 10.0), 3e-14)
        << k;
    EXPECT_NEAR(workIm[k], -std::sin(2.0 * std::numbers::pi * static_cast<double>(k) / 10.0), 3e-14)
        << k;
  }
  expectTailUntouched(10);
}

TEST(Radix10KernelTest, MatchesTheDefiningSum) {
  for (const std::uint64_t seed : {1, 2, 3}) {
    const test::ComplexVector x = test::randomVector(10, seed);
    // Reloaded for each seed, because the previous run left its output in the work arrays. x
    // itself is untouched and still feeds the direct sum.
    loadWork(x.re, x.im);
    radix10Kernel();
    EXPECT_LT(test::relativeL2Error(workRe, workIm, test::directDft(x), 10), 3e-14);
    expectTailUntouched(10);
  }
}

}  // namespace
}  // namespace kavotrem::reference

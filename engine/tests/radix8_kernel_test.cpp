// The 8-point kernel and its 4-point block: exact cases and the defining sum (kernel_tone_test.cpp
// has its tone).
#include "reference/radix8_kernel.h"

#include <gtest/gtest.h>

#include <vector>

#include "direct_dft.h"
#include "reference/work_storage.h"
#include "work_vectors.h"

namespace kavotrem::reference {
namespace {

using test::ExactCase;
using test::expectTailUntouched;
using test::loadWork;

// Each test runs a small transform in place and compares the result with known output. The 4-point
// block gets its arrays by pointer, while the 8-point kernel takes no arguments and works on the
// shared workRe and workIm, so loadWork must precede every call. Hand-made cases demand equality;
// random input is held to an error bound.
TEST(Radix4BlockTest, ExactCases) {
  // For the imaginary impulse at 3, output k is i * exp(-2*pi*i*3k/4): k = 1 gives i * i = -1.
  const ExactCase cases[] = {
      {"impulse at 0", {1, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}},
      {"impulse at 1", {0, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, -1, 0}, {0, -1, 0, 1}},
      {"imaginary impulse at 3", {0, 0, 0, 0}, {0, 0, 0, 1}, {0, -1, 0, 1}, {1, 0, -1, 0}},
      {"constant", {1, 1, 1, 1}, {2, 2, 2, 2}, {4, 0, 0, 0}, {8, 0, 0, 0}},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> re = c.inRe, im = c.inIm;
    radix4Block(re.data(), im.data());
    // Vector equality uses == on each double, so -0 matches 0.
    EXPECT_EQ(re, c.outRe);
    EXPECT_EQ(im, c.outIm);
  }
}

TEST(Radix8KernelTest, ExactCases) {
  const double d = 0.70710678118655;  // the 14-digit constant, not sqrt(0.5)
  const ExactCase cases[] = {
      {"impulse at 0",
       {1, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {1, 1, 1, 1, 1, 1, 1, 1},
       {0, 0, 0, 0, 0, 0, 0, 0}},
      // exp(-2*pi*i*k/8), with the 14-digit constant standing for sqrt(1/2).
      {"impulse at 1",
       {0, 1, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {1, d, 0, -d, -1, -d, 0, d},
       {0, -d, -1, -d, 0, d, 1, d}},
      {"constant",
       {1, 1, 1, 1, 1, 1, 1, 1},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {8, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Reloaded per case, because the kernel overwrites its input with its output.
    loadWork(c.inRe, c.inIm);
    radix8Kernel();
    EXPECT_EQ(test::workRe(8), c.outRe);
    EXPECT_EQ(test::workIm(8), c.outIm);
    expectTailUntouched(8);
  }
}

TEST(Radix8KernelTest, MatchesTheDefiningSum) {
  for (const std::uint64_t seed : {1, 2, 3}) {
    const test::ComplexVector x = test::randomVector(8, seed);
    loadWork(x.re, x.im);
    radix8Kernel();
    const test::ExactVector exact = test::directDft(x);
    // The 14-digit constant is itself off by about 2.5e-15, or 3.5e-15 relative, so a bound near
    // double rounding would be too tight.
    EXPECT_LT(test::relativeL2Error(workRe, workIm, exact, 8), 5e-15);
    expectTailUntouched(8);
  }
}

}  // namespace
}  // namespace kavotrem::reference

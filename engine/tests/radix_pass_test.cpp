// One radix pass: the inline butterflies' exact cases, the element addressing and twiddles of
// a pass against its defining combination, and the rotation table.
#include "reference/radix_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "direct_dft.h"
#include "reference/mixed_radix_fft.h"
#include "reference/work_storage.h"
#include "work_vectors.h"

namespace kavotrem::reference {
namespace {

using test::sentinel;

class RadixPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pi = std::atan(1.0) * 4.0;
    setAccuracy(Accuracy::classic);
  }
};

struct ButterflyCase {
  std::int16_t radix;
  std::vector<double> inRe, inIm, outRe, outIm;
};

// Exact because the operations are additions of exactly representable values, or because the
// common part is sr * cosMean + X[0], which is exactly 0 for equal inputs.
TEST_F(RadixPassTest, InlineButterfliesExactCases) {
  const double ar = 0.1, ai = 0.7, br = 0.3, bi = -0.2;
  const ButterflyCase cases[] = {
      {1, {0.25}, {-0.75}, {0.25}, {-0.75}},
      {2, {ar, br}, {ai, bi}, {ar + br, ar - br}, {ai + bi, ai - bi}},
      {4, {0, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, -1, 0}, {0, -1, 0, 1}},
      {4, {1, 1, 1, 1}, {1, 1, 1, 1}, {4, 0, 0, 0}, {4, 0, 0, 0}},
      {3, {1, 1, 1}, {0, 0, 0}, {3, 0, 0}, {0, 0, 0}},
      {3, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {3, 0, 0}},
      {5, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {5, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {5, 0, 0, 0, 0}},
  };
  for (const ButterflyCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "radix " << c.radix << ", input re " << c.inRe[0] << ", "
                                      << c.inRe[1 % c.inRe.size()]);
    std::vector<double> re = c.inRe, im = c.inIm;
    re.push_back(sentinel);  // the pass touches elements 0..radix-1 only
    im.push_back(sentinel);
    radixPass(1, c.radix, 1, re.data(), im.data());
    std::vector<double> outRe = c.outRe, outIm = c.outIm;
    outRe.push_back(sentinel);
    outIm.push_back(sentinel);
    EXPECT_EQ(re, outRe);
    EXPECT_EQ(im, outIm);
  }
}

struct PassShape {
  std::int16_t spanBefore, radix, spanAfter;
};

// The pass combines, in each block b, the R transforms Y_j of length B held at
// g + b*n + j*B (n = B*R) into X[g + k*B] = sum over j of Y_j[g] * exp(-2*pi*i*j*(g + k*B)/n).
test::ExactVector combinedByDefinition(const test::ComplexVector& data, PassShape shape) {
  const int spanBefore = shape.spanBefore, radix = shape.radix, n = spanBefore * radix;
  const long double twoPi = 6.283185307179586476925286766559005768L;
  test::ExactVector out(data.size());
  for (int b = 0; b < shape.spanAfter; ++b) {
    for (int q = 0; q < n; ++q) {  // q = g + k*B
      const int g = q % spanBefore;
      long double sumRe = 0.0L, sumIm = 0.0L;
      for (int j = 0; j < radix; ++j) {
        const std::size_t at = static_cast<std::size_t>(g + b * n + j * spanBefore);
        const long double angle = twoPi * static_cast<long double>(j * q % n) / n;
        const long double c = std::cos(angle), s = -std::sin(angle);
        sumRe += data.re[at] * c - data.im[at] * s;
        sumIm += data.re[at] * s + data.im[at] * c;
      }
      out.re[static_cast<std::size_t>(b * n + q)] = sumRe;
      out.im[static_cast<std::size_t>(b * n + q)] = sumIm;
    }
  }
  return out;
}

// Every radix kind, with several groups (twiddled) and several blocks (the same twiddles).
constexpr PassShape passShapes[] = {
    {1, 2, 3},  {3, 2, 1},  {4, 2, 3},  {1, 3, 4},  {4, 3, 2},   {3, 4, 1},  {2, 4, 3},
    {5, 5, 2},  {9, 5, 1},  {1, 7, 2},  {8, 7, 2},  {4, 8, 3},   {16, 8, 1}, {1, 10, 3},
    {6, 10, 2}, {3, 11, 2}, {7, 13, 1}, {2, 37, 2}, {37, 37, 1},
};

TEST_F(RadixPassTest, PassMatchesItsDefiningCombination) {
  for (const PassShape shape : passShapes) {
    SCOPED_TRACE(::testing::Message() << "spanBefore " << shape.spanBefore << ", radix "
                                      << shape.radix << ", spanAfter " << shape.spanAfter);
    const int n = shape.spanBefore * shape.radix * shape.spanAfter;
    test::ComplexVector data = test::randomVector(static_cast<std::size_t>(n), 17);
    const test::ExactVector expected = combinedByDefinition(data, shape);
    radixPass(shape.spanBefore, shape.radix, shape.spanAfter, data.re.data(), data.im.data());
    // The 14-digit radix-5 constants are good to 1.7e-14; twiddles and rotations drift by
    // about an ulp per recurrence step.
    const double bound = 3e-14 + (shape.spanBefore + shape.radix) * 2.2e-16;
    EXPECT_LT(test::relativeL2Error(data, expected), bound);
  }
}

// Group 0 hands its elements to the butterfly untwiddled: each of its butterflies gives bit
// for bit what a first-stage pass gives on the same elements.
TEST_F(RadixPassTest, GroupZeroIsNotTwiddled) {
  for (const PassShape shape : passShapes) {
    if (shape.spanBefore == 1) continue;
    SCOPED_TRACE(::testing::Message() << "spanBefore " << shape.spanBefore << ", radix "
                                      << shape.radix << ", spanAfter " << shape.spanAfter);
    const int n = shape.spanBefore * shape.radix;
    test::ComplexVector data = test::randomVector(static_cast<std::size_t>(n * shape.spanAfter), 5);
    const test::ComplexVector input = data;
    radixPass(shape.spanBefore, shape.radix, shape.spanAfter, data.re.data(), data.im.data());
    for (int b = 0; b < shape.spanAfter; ++b) {
      test::ComplexVector butterfly(static_cast<std::size_t>(shape.radix));
      for (int k = 0; k < shape.radix; ++k) {
        const std::size_t at = static_cast<std::size_t>(b * n + k * shape.spanBefore);
        butterfly.re[static_cast<std::size_t>(k)] = input.re[at];
        butterfly.im[static_cast<std::size_t>(k)] = input.im[at];
      }
      radixPass(1, shape.radix, 1, butterfly.re.data(), butterfly.im.data());
      for (int k = 0; k < shape.radix; ++k) {
        const std::size_t at = static_cast<std::size_t>(b * n + k * shape.spanBefore);
        EXPECT_EQ(data.re[at], butterfly.re[static_cast<std::size_t>(k)]) << "element " << at;
        EXPECT_EQ(data.im[at], butterfly.im[static_cast<std::size_t>(k)]) << "element " << at;
      }
    }
  }
}

TEST_F(RadixPassTest, EmptySpansLeaveTheDataUnchanged) {
  for (const PassShape shape : {PassShape{0, 4, 2}, PassShape{2, 4, 0}, PassShape{-1, 3, 1}}) {
    test::ComplexVector data = test::randomVector(8, 3);
    const test::ComplexVector input = data;
    radixPass(shape.spanBefore, shape.radix, shape.spanAfter, data.re.data(), data.im.data());
    EXPECT_EQ(data.re, input.re);
    EXPECT_EQ(data.im, input.im);
  }
}

// Entry 1 comes from the library, later entries are successive products with entry 1; entry
// 1 is written even for radix 1 (cos 2pi, -sin 2pi), and nothing at or past the radix beyond it.
TEST_F(RadixPassTest, RotationTableFollowsItsRecurrence) {
  for (const int radixValue : {1, 2, 3, 7, 36, 37}) {
    const auto radix = static_cast<std::int16_t>(radixValue);
    SCOPED_TRACE(radix);
    for (int k = 0; k < maxPrime; ++k) rotRe[k] = rotIm[k] = sentinel;
    setRotationTable(radix);

    const double angle = (pi / radix) * 2.0;
    const double c = std::cos(angle), s = -std::sin(angle);
    std::vector<double> expectedRe(maxPrime, sentinel), expectedIm(maxPrime, sentinel);
    expectedRe[0] = 1.0;
    expectedIm[0] = 0.0;
    expectedRe[1] = c;
    expectedIm[1] = s;
    for (int k = 2; k < radix; ++k) {
      const std::size_t at = static_cast<std::size_t>(k);
      expectedRe[at] = expectedRe[at - 1] * c - expectedIm[at - 1] * s;
      expectedIm[at] = expectedIm[at - 1] * c + expectedRe[at - 1] * s;
    }
    EXPECT_EQ(std::vector<double>(rotRe, rotRe + maxPrime), expectedRe);
    EXPECT_EQ(std::vector<double>(rotIm, rotIm + maxPrime), expectedIm);

    // The product recurrence is the rotation it stands for: an error of a few ulps per step.
    for (int k = 1; k < radix; ++k) {
      const double exact = 2.0 * std::numbers::pi * k / radix;
      EXPECT_NEAR(rotRe[k], std::cos(exact), 4e-16 * k) << "entry " << k;
      EXPECT_NEAR(rotIm[k], -std::sin(exact), 4e-16 * k) << "entry " << k;
    }
  }
}

}  // namespace
}  // namespace kavotrem::reference

// The engine's own sine and cosine: every angle an engine forms is in the table, the table
// agrees with the run-time evaluation, and angles outside it are evaluated. That every value
// is correctly rounded is checked against mpmath (check_sine_cosine.py).
#include "sine_cosine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "test_lengths.h"

namespace kavotrem {
namespace {

// The C library's arc tangent at run time, as the engines take it, not folded by the compiler.
double libraryPi() {
  volatile double one = 1.0;
  return std::atan(one) * 4.0;
}

void expectSameBits(const AngleValues& actual, const AngleValues& expected) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.cosine),
            std::bit_cast<std::uint64_t>(expected.cosine))
      << "cosine of " << expected.angle;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.sine), std::bit_cast<std::uint64_t>(expected.sine))
      << "sine of " << expected.angle;
}

TEST(SineCosineTest, LibraryPiIsTheTablesPi) {
  EXPECT_EQ(libraryPi(), tabulatedPi());
}

TEST(SineCosineTest, EveryAngleTheEnginesFormIsTabulated) {
  const double pi = libraryPi();
  for (int m = 1; m <= test::maxLength16; ++m) {
    if (!test::isAdmissibleLength(m)) continue;
    EXPECT_TRUE(isTabulated((2.0 / m) * pi)) << "span " << m;
  }
  for (int radix = 1; radix <= maxPrime; ++radix) {
    EXPECT_TRUE(isTabulated((pi / radix) * 2.0)) << "radix " << radix;
  }
}

TEST(SineCosineTest, TableMatchesTheRunTimeEvaluation) {
  for (const AngleValues& tabulated : tabulatedAngles()) {
    expectSameBits(evaluateAngle(tabulated.angle), tabulated);
    expectSameBits({tabulated.angle, cosine(tabulated.angle), sine(tabulated.angle)}, tabulated);
  }
}

TEST(SineCosineTest, AnglesOutsideTheTableAreEvaluated) {
  for (const AngleValues& tabulated : tabulatedAngles()) {
    // A neighbour may be the other form of the same angle, (pi / m) * 2.0 beside (2.0 / m) * pi.
    for (const double angle :
         {std::nextafter(tabulated.angle, 0.0), std::nextafter(tabulated.angle, 8.0)}) {
      if (isTabulated(angle)) continue;
      expectSameBits({angle, cosine(angle), sine(angle)}, evaluateAngle(angle));
    }
    const double negative = -tabulated.angle;
    ASSERT_FALSE(isTabulated(negative));
    expectSameBits({negative, cosine(negative), sine(negative)},
                   {negative, tabulated.cosine, -tabulated.sine});
  }
}

TEST(SineCosineTest, EdgesOfTheDomain) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const struct {
    double angle, cosine, sine;
  } cases[] = {
      {0.0, 1.0, 0.0},
      {-0.0, 1.0, -0.0},
      {tiny, 1.0, tiny},
      {-tiny, 1.0, -tiny},
      {0x1p-28, 1.0, 0x1p-28},
      {8.0, nan, nan},
      {-8.0, nan, nan},
      {nan, nan, nan},
      {std::numeric_limits<double>::infinity(), nan, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    expectSameBits({c.angle, cosine(c.angle), sine(c.angle)}, {c.angle, c.cosine, c.sine});
  }
}

}  // namespace
}  // namespace kavotrem

// The engine's unit roots: the fill gives unitRoot's bits at every index, k is reduced modulo n,
// exact values are exact, the run-time precision alone gives the same values (from one limb,
// where the hard cases must take more), and denominators outside the range are refused. That
// every value is correctly rounded is checked against mpmath (check_unit_roots.py).
#include "unit_roots.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "unit_root_cases.h"

namespace kavotrem {
namespace {

using test::hardUnitRootCases;
using test::twoTo40;

// Compares bit patterns rather than values, so 0.0 and -0.0 count as different, which == would let
// pass. Both checks are EXPECTs: a wrong cosine still lets the sine be reported, and the caller
// runs on unless it tests HasFailure itself.
void expectSameBits(const UnitRoot& actual, const UnitRoot& expected) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.cosine),
            std::bit_cast<std::uint64_t>(expected.cosine))
      << "cosine " << actual.cosine << " against " << expected.cosine;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.sine), std::bit_cast<std::uint64_t>(expected.sine))
      << "sine " << actual.sine << " against " << expected.sine;
}

// Every length up to 300 covers all residues modulo small numbers; the larger ones add powers of
// two, their neighbours and lengths beyond the 16-bit range.
std::vector<std::int64_t> fillLengths() {
  std::vector<std::int64_t> lengths;
  for (std::int64_t n = 1; n <= 300; ++n) lengths.push_back(n);
  for (const std::int64_t n : {360, 1000, 4096, 4097, 32760, 32767, 196613}) {
    lengths.push_back(n);
  }
  return lengths;
}

TEST(UnitRootsTest, FillIsUnitRootAtEveryIndex) {
  for (const std::int64_t n : fillLengths()) {
    // The arrays start as NaN, so an index that the fill leaves unwritten differs from unitRoot's
    // bits and fails.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> cosines(static_cast<std::size_t>(n), nan), sines(cosines.size(), nan);
    fillUnitRoots(n, cosines.data(), sines.data());
    for (std::int64_t j = 0; j < n; ++j) {
      SCOPED_TRACE(testing::Message() << "j = " << j << ", n = " << n);
      const auto index = static_cast<std::size_t>(j);
      expectSameBits({cosines[index], sines[index]}, unitRoot(j, n));
      // EXPECT failures don't end the loop, so without this one broken length could report up to
      // 196613 indices.
      if (HasFailure()) return;
    }
  }
}

// The residue of k modulo n in [0, n), in wider integers than unitRoot has.
std::int64_t residue(std::int64_t k, std::int64_t n) {
  // __int128 is a compiler extension; __extension__ keeps pedantic warnings about it quiet.
  __extension__ typedef __int128 Wide;
  // The remainder takes the sign of k, so a negative one is moved up by n: -13 modulo 12 gives -1,
  // then 11.
  const Wide r = Wide{k} % n;
  return static_cast<std::int64_t>(r < 0 ? r + n : r);
}

TEST(UnitRootsTest, KIsReducedModuloN) {
  constexpr std::int64_t minK = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t maxK = std::numeric_limits<std::int64_t>::max();
  for (const std::int64_t n : {std::int64_t{1}, std::int64_t{12}, std::int64_t{360},
                               std::int64_t{1000003}, twoTo40 - 1, twoTo40}) {
    for (const std::int64_t j : {std::int64_t{0}, std::int64_t{1}, n / 3, n / 2, n - 1}) {
      SCOPED_TRACE(testing::Message() << "j = " << j << ", n = " << n);
      const UnitRoot root = unitRoot(j, n);
      for (const std::int64_t turns : {-3, -1, 1, 2, 1000}) {
        // The sum stays far inside int64: even 1000 turns of 2^40 come to about 1.1e15. With j =
        // 4, n = 12 and turns = -3, k is -32, which reduces to 4 again.
        expectSameBits(unitRoot(j + turns * n, n), root);
      }
    }
    // Whole turns can't be added to the extremes of the type without overflow, so here the
    // expected residue comes from the wider arithmetic of residue().
    for (const std::int64_t k : {minK, minK + 1, maxK, -n - 1}) {
      SCOPED_TRACE(testing::Message() << "k = " << k << ", n = " << n);
      expectSameBits(unitRoot(k, n), unitRoot(residue(k, n), n));
    }
  }
}

TEST(UnitRootsTest, ExactValuesAreExact) {
  const double none = std::numeric_limits<double>::quiet_NaN();  // not a double: not checked
  const struct {
    std::int64_t k, n;
    double cosine, sine;
  } cases[] = {
      {0, 1, 1.0, 0.0},
      {0, 7, 1.0, 0.0},
      {1, 4, 0.0, 1.0},
      {1, 2, -1.0, 0.0},
      {3, 4, 0.0, -1.0},
      {-1, 4, 0.0, -1.0},
      {5, 4, 0.0, 1.0},
      {twoTo40 / 4, twoTo40, 0.0, 1.0},
      {twoTo40 / 2, twoTo40, -1.0, 0.0},
      {1, 6, 0.5, none},
      {1, 3, -0.5, none},
      {2, 3, -0.5, none},
      {5, 6, 0.5, none},
      {1, 12, none, 0.5},
      {5, 12, none, 0.5},
      {7, 12, none, -0.5},
      {11, 12, none, -0.5},
      {100, 600, 0.5, none},
      {-1, 12, none, -0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "k = " << c.k << ", n = " << c.n);
    const UnitRoot root = unitRoot(c.k, c.n);
    if (!std::isnan(c.cosine)) {
      // Zeros are compared by bits too, so the expected 0.0 demands a positive zero, also for the
      // sine at 1/2 and the cosine at 3/4.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(root.cosine), std::bit_cast<std::uint64_t>(c.cosine));
    }
    if (!std::isnan(c.sine)) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(root.sine), std::bit_cast<std::uint64_t>(c.sine));
    }
  }
  // sqrt(1/2), the same rounding whichever octant's folding reaches it.
  for (const std::int64_t k : {1, 3, 5, 7}) {
    const UnitRoot root = unitRoot(k, 8);
    // Signs differ between the octants (at k = 3 the cosine is negative and the sine positive), so
    // only magnitudes are compared.
    EXPECT_EQ(std::abs(root.cosine), std::abs(root.sine)) << "k = " << k;
    EXPECT_EQ(std::abs(root.cosine), std::abs(unitRoot(1, 8).cosine)) << "k = " << k;
  }
}

TEST(UnitRootsTest, RunTimePrecisionAloneGivesTheSameValues) {
  for (const test::UnitRootCase& c : hardUnitRootCases) {
    SCOPED_TRACE(testing::Message() << "k = " << c.k << ", n = " << c.n);
    const UnitRoot root = unitRoot(c.k, c.n);
    expectSameBits(unitRootAtRunTimePrecision(c.k, c.n, 1), root);
    if (c.nearMidpoint) {
      // Shows that the case really needs a second limb; otherwise the comparison above could pass
      // without the precision ever being raised.
      EXPECT_FALSE(evaluateUnitRoot(c.k, c.n, 1).proven);
      const UnitRootEvaluation twoLimbs = evaluateUnitRoot(c.k, c.n, 2);
      EXPECT_TRUE(twoLimbs.proven);
      expectSameBits(twoLimbs.root, root);
    }
  }
  // And at whole lengths, from one limb (which leaves about one value in five unproven) and
  // from three.
  for (const std::int64_t n : {1000, 4097}) {
    for (std::int64_t j = 0; j < n; ++j) {
      SCOPED_TRACE(testing::Message() << "j = " << j << ", n = " << n);
      const UnitRoot root = unitRoot(j, n);
      expectSameBits(unitRootAtRunTimePrecision(j, n, 1), root);
      expectSameBits(unitRootAtRunTimePrecision(j, n, 3), root);
      if (HasFailure()) return;
    }
  }
}

TEST(UnitRootsTest, DenominatorsOutsideTheRangeAreRefused) {
  double cosine = 0.0, sine = 0.0;
  for (const std::int64_t n :
       {std::int64_t{0}, std::int64_t{-1}, twoTo40 + 1, std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::int64_t>::max()}) {
    SCOPED_TRACE(n);
    EXPECT_THROW(static_cast<void>(unitRoot(0, n)), std::invalid_argument);
    // The buffers hold one element each, so the refusal has to come before anything is written.
    EXPECT_THROW(fillUnitRoots(n, &cosine, &sine), std::invalid_argument);
  }
  // The largest accepted denominator is tried on unitRoot alone: a fill of 2^40 doubles would take
  // 8 TiB for each array.
  EXPECT_NO_THROW(static_cast<void>(unitRoot(1, twoTo40)));
  EXPECT_NO_THROW(fillUnitRoots(1, &cosine, &sine));
}

}  // namespace
}  // namespace kavotrem

// The hard cases of unitRoot, shared by its tests and its dump for check_unit_roots.py, which
// checks each against mpmath.
#pragma once

#include <cstdint>
#include <limits>

namespace kavotrem::test {

struct UnitRootCase {
  std::int64_t k;
  std::int64_t n;
  // One of its values lies within 10^-8 of a last place of a rounding midpoint (found by a
  // search, confirmed by mpmath): one limb cannot prove its rounding.
  bool nearMidpoint;
};

inline constexpr std::int64_t twoTo40 = std::int64_t{1} << 40;
inline constexpr std::int64_t minK = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t maxK = std::numeric_limits<std::int64_t>::max();

inline constexpr UnitRootCase hardUnitRootCases[] = {
    // The octant boundaries and their neighbours, where the folding changes.
    {0, 1000, false},
    {124, 1000, false},
    {125, 1000, false},
    {126, 1000, false},
    {249, 1000, false},
    {250, 1000, false},
    {251, 1000, false},
    {375, 1000, false},
    {500, 1000, false},
    {625, 1000, false},
    {750, 1000, false},
    {875, 1000, false},
    {999, 1000, false},
    {125, 1001, false},
    {126, 1001, false},
    {250, 1001, false},
    {251, 1001, false},
    {twoTo40 / 8 - 1, twoTo40, false},
    {twoTo40 / 8, twoTo40, false},
    {twoTo40 / 8 + 1, twoTo40, false},
    {3 * twoTo40 / 8, twoTo40, false},
    {twoTo40 / 8 - 1, twoTo40 - 1, false},
    {twoTo40 / 8, twoTo40 - 1, false},
    // Exact values: 1, 1/2, 0 and their signs, and sqrt(1/2) at the eighths.
    {0, 1, false},
    {0, 7, false},
    {1, 12, false},
    {1, 8, false},
    {1, 6, false},
    {1, 4, false},
    {1, 3, false},
    {3, 8, false},
    {5, 12, false},
    {1, 2, false},
    {7, 12, false},
    {2, 3, false},
    {3, 4, false},
    {5, 6, false},
    {11, 12, false},
    {100, 600, false},
    {twoTo40 / 4, twoTo40, false},
    {twoTo40 / 2, twoTo40, false},
    // The smallest angles and their neighbours of a whole turn, at the largest denominators.
    {1, twoTo40, false},
    {2, twoTo40, false},
    {twoTo40 - 1, twoTo40, false},
    {1, twoTo40 - 1, false},
    {twoTo40 - 2, twoTo40 - 1, false},
    {123456789, twoTo40 - 1, false},
    // k reduced modulo n: negative, at least n, and the extremes of its type.
    {-1, 12, false},
    {-13, 12, false},
    {13, 12, false},
    {-7, 360, false},
    {7 * 1000003 + 12345, 1000003, false},
    {minK, 1000003, false},
    {maxK, 1000003, false},
    {minK, twoTo40, false},
    {maxK, twoTo40, false},
    {maxK, twoTo40 - 1, false},
    {-twoTo40, twoTo40, false},
    {3 * twoTo40 + 5, twoTo40, false},
    // Near a rounding midpoint.
    {129461, 1047508, true},
    {379813, 1046961, true},
    {558012, 1046855, true},
    {298589, 1048425, true},
    {79356, 1047027, true},
    {124914, 1048373, true},
    {291496, 1048047, true},
    {69443, 1047449, true},
    {274881989769, twoTo40 - 1, true},
    {549780702516, twoTo40 - 1, true},
    {18242746, twoTo40 - 1, true},
    {48626998, twoTo40, true},
    {13925288, twoTo40, true},
    {1333472, twoTo40, true},
};

}  // namespace kavotrem::test

// The engine's own unit roots: cos(2 pi k / n) and sin(2 pi k / n) for an exact rational
// angle, each the double nearest the exact value (round to nearest; ties cannot arise, below).
//
// What is guaranteed, for every integer k and 1 <= n <= maxUnitRootDenominator: both values are
// correctly rounded. k is reduced modulo n in integers, so k, k + n and k - n give the same
// values; exact values come out exact (1, 1/2 at k/n = 1/6 and the like); a zero is +0.0.
//
// Why the values are the same everywhere: correct rounding has one answer, and it is computed
// in integer arithmetic alone (fixed_point.h), with no floating-point operation, no library
// sine and no dependence on the compiler, the C library or the processor.
//
// Why they are correctly rounded: the angle is folded into the first octant by the symmetries
// of the circle, exactly, in integers (8k against multiples of n), to t = (pi/4) u / n with
// 0 <= u <= n. There the cosine and sine are approximated in fixed point, each with a proven
// bound on its error, and an approximation is rounded only when no rounding midpoint lies
// within that bound of it, so that the exact value rounds the same. When one does, the value is
// evaluated again with twice the limbs, and so on until the rounding is proven. That ends: the
// only rational values of cos and sin at rational multiples of pi are 0, +-1/2 and +-1
// (Niven's theorem), each a double, and the other values are irrational, so no exact value lies
// on a midpoint.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kavotrem {

struct UnitRoot {
  double cosine;
  double sine;
};

inline constexpr std::int64_t maxUnitRootDenominator = std::int64_t{1} << 40;

// cos(2 pi k / n) and sin(2 pi k / n). Throws std::invalid_argument for n outside
// [1, maxUnitRootDenominator].
[[nodiscard]] UnitRoot unitRoot(std::int64_t k, std::int64_t n);

// cosines[j] and sines[j] = unitRoot(j, n) for j = 0..n-1, the same bits. One evaluation serves
// every j whose angle folds onto the same one (up to eight), and most evaluations add two
// angles from small tables. Throws std::invalid_argument for n outside
// [1, maxUnitRootDenominator].
void fillUnitRoots(std::int64_t n, double* cosines, double* sines);

// What the two rest on, for the tests: one evaluation with limbCount limbs of 64 bits (at
// least 1), and whether its rounding is proven; and the values at run-time precision alone,
// from firstLimbCount limbs on, doubling until the rounding is proven (the same values as
// unitRoot, by another path).
struct UnitRootEvaluation {
  UnitRoot root;
  bool proven;
};
[[nodiscard]] UnitRootEvaluation evaluateUnitRoot(std::int64_t k, std::int64_t n,
                                                  std::size_t limbCount);
[[nodiscard]] UnitRoot unitRootAtRunTimePrecision(std::int64_t k, std::int64_t n,
                                                  std::size_t firstLimbCount);

}  // namespace kavotrem

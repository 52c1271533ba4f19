#include "unit_roots.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixed_point.h"

namespace kavotrem {
namespace {

using fixed_point::Approximation;
using fixed_point::FixedLimbs;
using fixed_point::Rounded;
using fixed_point::RunTimeLimbs;

// The fast precision: two limbs, 126 fraction bits. Its error bounds of a few hundred units lie
// some 60 bits below the last place of a double near 1 (fewer only for the sines of the
// smallest angles), so that it proves all but a vanishing few of its roundings.
constexpr std::size_t fastLimbCount = 2;
using FastLimbs = FixedLimbs<fastLimbCount>;
// Where the fast one is not proven: three limbs, and twice as many at each step after.
constexpr std::size_t firstPreciseLimbCount = 3;

void checkDenominator(std::int64_t n) {
  if (n < 1 || n > maxUnitRootDenominator) {
    throw std::invalid_argument("a unit root's denominator must be in [1, 2^40], not " +
                                std::to_string(n));
  }
}

// The angle 2 pi j / n, 0 <= j < n, is o pi/4 + t in the octant o = floor(8j / n); folded, it is
// t = (pi/4) u / n in an even octant and pi/4 - t in an odd one, so 0 <= u <= n.
struct Folded {
  std::int64_t u;
  int octant;
};

Folded fold(std::int64_t k, std::int64_t n) {
  std::int64_t j = k % n;
  if (j < 0) j += n;
  const std::int64_t eighths = 8 * j;  // below 2^43
  const auto octant = static_cast<int>(eighths / n);
  const std::int64_t into = eighths - octant * n;
  return {octant % 2 == 0 ? into : n - into, octant};
}

double negated(double x) {
  return x == 0.0 ? 0.0 : -x;
}

// cos and sin of o pi/4 + t (o even) or (o + 1) pi/4 - t (o odd) from c = cos t and s = sin t.
UnitRoot unfold(double c, double s, int octant) {
  const bool swapped = octant == 1 || octant == 2 || octant == 5 || octant == 6;
  const double cosine = swapped ? s : c;
  const double sine = swapped ? c : s;
  const bool cosineNegative = octant >= 2 && octant <= 5;
  const bool sineNegative = octant >= 4;
  return {cosineNegative ? negated(cosine) : cosine, sineNegative ? negated(sine) : sine};
}

// pi/4 from Machin's pi: off by a quarter of its error, plus the truncation.
template <class Limbs>
Approximation<Limbs> quarterPi(std::size_t count) {
  const Approximation<Limbs> pi = fixed_point::pi<Limbs>(count);
  return {fixed_point::dividedBy(pi.value, 4), (pi.error + 3) / 4 + 1};
}

const Approximation<FastLimbs>& fastQuarterPi() {
  static const Approximation<FastLimbs> value = quarterPi<FastLimbs>(fastLimbCount);
  return value;
}

// cos t and sin t for 0 < t = (pi/4) u / n, and the error bound of each. The angle is off by at
// most pi/4's error (u / n <= 1) plus the truncation, and cos and sin move by no more than it.
template <class Limbs>
fixed_point::CosineSine<Limbs> foldedCosineSine(const Approximation<Limbs>& quarter, std::int64_t u,
                                                std::int64_t n) {
  const Limbs angle = fixed_point::timesRatio(quarter.value, static_cast<std::uint64_t>(u),
                                              static_cast<std::uint64_t>(n));
  fixed_point::CosineSine<Limbs> values = fixed_point::taylorCosineSine(angle);
  values.error += quarter.error + 1;
  return values;
}

struct FoldedRounding {
  Rounded cosine;
  Rounded sine;
  bool proven() const { return cosine.proven && sine.proven; }
};

template <class Limbs>
FoldedRounding round(const Limbs& cosine, const Limbs& sine, std::uint64_t error) {
  return {fixed_point::toNearestDouble<Limbs>({cosine, error}),
          fixed_point::toNearestDouble<Limbs>({sine, error})};
}

template <class Limbs>
FoldedRounding evaluateFolded(const Approximation<Limbs>& quarter, std::int64_t u, std::int64_t n) {
  if (u == 0) return {{1.0, true}, {0.0, true}};
  const fixed_point::CosineSine<Limbs> values = foldedCosineSine(quarter, u, n);
  return round(values.cosine, values.sine, values.error);
}

FoldedRounding evaluateFoldedAtRunTimePrecision(std::int64_t u, std::int64_t n,
                                                std::size_t limbCount) {
  return evaluateFolded(quarterPi<RunTimeLimbs>(limbCount), u, n);
}

FoldedRounding foldedAtRunTimePrecision(std::int64_t u, std::int64_t n,
                                        std::size_t firstLimbCount) {
  for (std::size_t count = firstLimbCount;; count *= 2) {
    const FoldedRounding r = evaluateFoldedAtRunTimePrecision(u, n, count);
    if (r.proven()) return r;
  }
}

// The fast precision first, then run-time precision.
FoldedRounding foldedValues(std::int64_t u, std::int64_t n) {
  const FoldedRounding fast = evaluateFolded(fastQuarterPi(), u, n);
  return fast.proven() ? fast : foldedAtRunTimePrecision(u, n, firstPreciseLimbCount);
}

UnitRoot unfold(const FoldedRounding& r, int octant) {
  return unfold(r.cosine.value, r.sine.value, octant);
}

// Every j in [0, n) that folds onto u, in every octant, written with its values.
void scatter(std::int64_t u, const FoldedRounding& r, std::int64_t n, double* cosines,
             double* sines) {
  for (int octant = 0; octant < 8; ++octant) {
    const std::int64_t eighths = octant % 2 == 0 ? octant * n + u : (octant + 1) * n - u;
    if (eighths % 8 != 0 || eighths / 8 >= n) continue;
    const UnitRoot root = unfold(r, octant);
    cosines[eighths / 8] = root.cosine;
    sines[eighths / 8] = root.sine;
  }
}

// cos and sin, with their error, for the fill's tables.
struct TableEntry {
  FastLimbs cosine;
  FastLimbs sine;
};

struct Table {
  std::vector<TableEntry> entries;
  std::uint64_t error;  // the largest of its entries'
};

// The angles (pi/4) (i stride) / n for i in [0, size).
Table makeTable(std::int64_t stride, std::int64_t size, std::int64_t n) {
  Table table{std::vector<TableEntry>(static_cast<std::size_t>(size)), 0};
  for (std::int64_t i = 0; i < size; ++i) {
    const auto values = foldedCosineSine(fastQuarterPi(), i * stride, n);
    table.entries[static_cast<std::size_t>(i)] = {values.cosine, values.sine};
    if (values.error > table.error) table.error = values.error;
  }
  return table;
}

}  // namespace

UnitRoot unitRoot(std::int64_t k, std::int64_t n) {
  checkDenominator(n);
  const Folded folded = fold(k, n);
  return unfold(foldedValues(folded.u, n), folded.octant);
}

void fillUnitRoots(std::int64_t n, double* cosines, double* sines) {
  checkDenominator(n);
  // The folded u of every j is a multiple of step = gcd(2n, 8): u = 8j - o n with o even, or
  // (o + 1) n - 8j with o odd. Every multiple of it in [0, n] is some j's.
  const std::int64_t step = n % 4 == 0 ? 8 : n % 2 == 0 ? 4 : 2;
  const std::int64_t count = n / step + 1;  // the folded angles, u = step w for w < count
  // w = a fineSize + b, and the angle of w the sum of a coarse one and a fine one; a power of
  // two near the square root of count keeps the two tables small.
  const std::int64_t fineSize = std::int64_t{1}
                                << ((std::bit_width(static_cast<std::uint64_t>(count)) + 1) / 2);
  const std::int64_t coarseSize = (count - 1) / fineSize + 1;
  const Table coarse = makeTable(step * fineSize, coarseSize, n);
  const Table fine = makeTable(step, std::min(fineSize, count), n);  // within the octant
  // cos(x + y) = cos x cos y - sin x sin y and sin(x + y) = sin x cos y + cos x sin y: each
  // product is off by at most the errors of its two factors plus a unit for their product (the
  // factors are at most 1 plus their tiny error) plus its own truncation, and each sum adds two.
  const std::uint64_t error = 2 * (coarse.error + fine.error + 2);
  for (std::int64_t a = 0; a < coarseSize; ++a) {
    const TableEntry& x = coarse.entries[static_cast<std::size_t>(a)];
    for (std::int64_t b = 0; b < fineSize; ++b) {
      const std::int64_t w = a * fineSize + b;
      if (w >= count) break;
      const std::int64_t u = step * w;
      if (u == 0) {
        scatter(u, {{1.0, true}, {0.0, true}}, n, cosines, sines);
        continue;
      }
      const TableEntry& y = fine.entries[static_cast<std::size_t>(b)];
      using fixed_point::multiply;
      const FastLimbs cosine =
          fixed_point::subtract(multiply(x.cosine, y.cosine), multiply(x.sine, y.sine));
      const FastLimbs sine =
          fixed_point::add(multiply(x.sine, y.cosine), multiply(x.cosine, y.sine));
      const FoldedRounding r = round(cosine, sine, error);
      scatter(u, r.proven() ? r : foldedValues(u, n), n, cosines, sines);
    }
  }
}

UnitRootEvaluation evaluateUnitRoot(std::int64_t k, std::int64_t n, std::size_t limbCount) {
  checkDenominator(n);
  const Folded folded = fold(k, n);
  const FoldedRounding r = evaluateFoldedAtRunTimePrecision(folded.u, n, limbCount);
  return {unfold(r, folded.octant), r.proven()};
}

UnitRoot unitRootAtRunTimePrecision(std::int64_t k, std::int64_t n, std::size_t firstLimbCount) {
  checkDenominator(n);
  const Folded folded = fold(k, n);
  return unfold(foldedAtRunTimePrecision(folded.u, n, firstLimbCount), folded.octant);
}

}  // namespace kavotrem

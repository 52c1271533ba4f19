#include "sine_cosine.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "kavotrem/mixed_radix_fft.h"

namespace kavotrem {
namespace {

// Fixed point: an unsigned integer of limbCount 32-bit limbs, least significant first, in
// units of 2^-fractionBits, so values below 16. Every operation truncates. errorBound, in
// those units, is ten times what the truncations of one evaluation can add up to: pi is off
// by at most 100 (two units per series term, 20 for the first), k pi/2 by 260 for the k <= 5
// quarter turns, the Taylor sums by 100 more (three units per term).
constexpr int limbCount = 4;
constexpr int fractionBits = 124;
constexpr std::uint32_t errorBound = 4096;
struct Fixed {
  std::uint32_t limb[limbCount];
};

constexpr Fixed fixedPowerOfTwo(int exponent) {
  Fixed a{};
  const int bit = fractionBits + exponent;
  a.limb[static_cast<std::size_t>(bit / 32)] = std::uint32_t{1} << (bit % 32);
  return a;
}

constexpr bool isZero(const Fixed& a) {
  for (const std::uint32_t limb : a.limb) {
    if (limb != 0) return false;
  }
  return true;
}

constexpr bool isLess(const Fixed& a, const Fixed& b) {
  for (std::size_t i = limbCount; i-- > 0;) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
  }
  return false;
}

constexpr Fixed add(Fixed a, const Fixed& b) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < limbCount; ++i) {
    const std::uint64_t sum = std::uint64_t{a.limb[i]} + b.limb[i] + carry;
    a.limb[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  return a;
}

// a - b for a >= b.
constexpr Fixed subtract(Fixed a, const Fixed& b) {
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < limbCount; ++i) {
    const std::uint64_t difference = std::uint64_t{a.limb[i]} - b.limb[i] - borrow;
    a.limb[i] = static_cast<std::uint32_t>(difference);
    borrow = (difference >> 32) & 1u;
  }
  return a;
}

constexpr Fixed absoluteDifference(const Fixed& a, const Fixed& b) {
  return isLess(a, b) ? subtract(b, a) : subtract(a, b);
}

constexpr Fixed times(Fixed a, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < limbCount; ++i) {
    const std::uint64_t product = std::uint64_t{a.limb[i]} * factor + carry;
    a.limb[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  return a;
}

constexpr Fixed dividedBy(Fixed a, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (std::size_t i = limbCount; i-- > 0;) {
    const std::uint64_t current = (remainder << 32) | a.limb[i];
    a.limb[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  return a;
}

// For a * b below 16.
constexpr Fixed multiply(const Fixed& a, const Fixed& b) {
  std::uint32_t product[2 * limbCount] = {};
  for (std::size_t i = 0; i < limbCount; ++i) {
    if (a.limb[i] == 0) continue;  // the leading limbs of a small term
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < limbCount; ++j) {
      const std::uint64_t sum = product[i + j] + std::uint64_t{a.limb[i]} * b.limb[j] + carry;
      product[i + j] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    product[i + limbCount] = static_cast<std::uint32_t>(carry);
  }
  constexpr std::size_t whole = fractionBits / 32;
  constexpr int part = fractionBits % 32;
  static_assert(part != 0);
  Fixed shifted{};
  for (std::size_t i = 0; i < limbCount; ++i) {
    shifted.limb[i] = (product[i + whole] >> part) | (product[i + whole + 1] << (32 - part));
  }
  return shifted;
}

// factor * atan(1/n) = sum over k of (-1)^k factor / ((2k + 1) n^(2k + 1)); the factor
// enters first, so that it scales only the first truncation.
constexpr Fixed arcTangentOfReciprocal(std::uint32_t n, std::uint32_t factor) {
  Fixed power = times(dividedBy(fixedPowerOfTwo(0), n), factor);  // factor n^-(2k + 1)
  Fixed plus{}, minus{};
  for (std::uint32_t k = 0; !isZero(power); ++k) {
    const Fixed term = dividedBy(power, 2 * k + 1);
    if (k % 2 == 0) {
      plus = add(plus, term);
    } else {
      minus = add(minus, term);
    }
    power = dividedBy(power, n * n);
  }
  return subtract(plus, minus);
}

// Machin's formula.
constexpr Fixed fixedPi = subtract(arcTangentOfReciprocal(5, 16), arcTangentOfReciprocal(239, 4));
constexpr Fixed fixedHalfPi = dividedBy(fixedPi, 2);
constexpr Fixed fixedQuarterPi = dividedBy(fixedPi, 4);

// Bits [low, low + 64) of a.
constexpr std::uint64_t bitsFrom(const Fixed& a, int low) {
  std::uint64_t bits = 0;
  for (int i = 0; i < limbCount; ++i) {
    const int offset = 32 * i - low;  // where bit 0 of limb i lands
    const std::uint64_t limb = a.limb[static_cast<std::size_t>(i)];
    if (offset > -32 && offset < 0) bits |= limb >> -offset;
    if (offset >= 0 && offset < 64) bits |= limb << offset;
  }
  return bits;
}

// Bits [0, low) of a.
constexpr Fixed bitsBelow(Fixed a, int low) {
  for (int i = 0; i < limbCount; ++i) {
    const int kept = low - 32 * i;  // bits of limb i below low
    if (kept <= 0) a.limb[static_cast<std::size_t>(i)] = 0;
    if (kept > 0 && kept < 32)
      a.limb[static_cast<std::size_t>(i)] &= (std::uint32_t{1} << kept) - 1;
  }
  return a;
}

constexpr int mantissaBits = std::numeric_limits<double>::digits;  // with the implicit bit
constexpr int exponentBias = std::numeric_limits<double>::max_exponent - 1;
constexpr std::uint64_t implicitBit = std::uint64_t{1} << (mantissaBits - 1);

// A positive normal double, exactly; its last place must be at least 2^-fractionBits.
constexpr Fixed toFixed(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t mantissa = (bits & (implicitBit - 1)) | implicitBit;
  const int exponent = static_cast<int>(bits >> (mantissaBits - 1)) - exponentBias;
  const int shift = fractionBits + exponent - (mantissaBits - 1);  // where bit 0 lands
  Fixed a{};
  for (int i = 0; i < limbCount; ++i) {
    const int offset = shift - 32 * i;  // where bit 0 lands within limb i
    if (offset >= 0 && offset < 32)
      a.limb[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(mantissa << offset);
    if (offset < 0 && offset > -64)
      a.limb[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(mantissa >> -offset);
  }
  return a;
}

struct Rounded {
  double value;
  bool proven;  // the exact value is farther from the rounding midpoint than errorBound
};

// A magnitude whose nearest double is normal, rounded to it.
constexpr Rounded toNearestDouble(const Fixed& a, bool negative) {
  std::size_t limb = limbCount - 1;
  while (a.limb[limb] == 0) --limb;
  const int top = 32 * static_cast<int>(limb) + 31 - std::countl_zero(a.limb[limb]);
  const int low = top - (mantissaBits - 1);  // the bit of the double's last place
  std::uint64_t mantissa = bitsFrom(a, low);
  const Fixed rest = bitsBelow(a, low);
  const Fixed midpoint = fixedPowerOfTwo(low - 1 - fractionBits);
  const bool proven = !isLess(absoluteDifference(rest, midpoint), Fixed{{errorBound}});
  if (isLess(midpoint, rest)) ++mantissa;
  // A mantissa rounded up to 2^53 carries into the exponent field.
  const auto exponent = static_cast<std::uint64_t>(top - fractionBits + exponentBias);
  const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
  return {std::bit_cast<double>(sign | ((exponent << (mantissaBits - 1)) + mantissa - implicitBit)),
          proven};
}

struct FixedCosineSine {
  Fixed cosine;
  Fixed sine;
};

// For 0 <= r <= pi/4, by the Taylor series, whose terms fall from the first one on.
constexpr FixedCosineSine taylorCosineSine(const Fixed& r) {
  const Fixed square = multiply(r, r);
  Fixed cosineTerm = fixedPowerOfTwo(0), sineTerm = r;  // r^2k / (2k)!, r^(2k+1) / (2k+1)!
  Fixed cosinePlus = cosineTerm, sinePlus = sineTerm, cosineMinus{}, sineMinus{};
  for (std::uint32_t k = 1; !isZero(cosineTerm) || !isZero(sineTerm); ++k) {
    cosineTerm = dividedBy(multiply(cosineTerm, square), (2 * k - 1) * (2 * k));
    sineTerm = dividedBy(multiply(sineTerm, square), (2 * k) * (2 * k + 1));
    if (k % 2 == 0) {
      cosinePlus = add(cosinePlus, cosineTerm);
      sinePlus = add(sinePlus, sineTerm);
    } else {
      cosineMinus = add(cosineMinus, cosineTerm);
      sineMinus = add(sineMinus, sineTerm);
    }
  }
  return {subtract(cosinePlus, cosineMinus), subtract(sinePlus, sineMinus)};
}

struct Evaluation {
  AngleValues values;
  bool proven;
};

constexpr double nearestPi = toNearestDouble(fixedPi, false).value;
constexpr double smallAngle = 0x1p-27;  // below it, cos x rounds to 1 and sin x to x
constexpr double angleLimit = 8.0;

constexpr Evaluation evaluate(double angle) {
  const double magnitude = angle < 0.0 ? -angle : angle;
  if (!(magnitude < angleLimit)) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {{angle, nan, nan}, true};
  }
  if (magnitude < smallAngle) return {{angle, 1.0, angle}, true};

  // magnitude = k pi/2 + r with |r| <= pi/4.
  const Fixed x = toFixed(magnitude);
  std::uint32_t k = 0;
  while (!isLess(x, add(times(fixedHalfPi, k), fixedQuarterPi))) ++k;
  const Fixed base = times(fixedHalfPi, k);
  const bool rIsNegative = isLess(x, base);
  const FixedCosineSine r = taylorCosineSine(absoluteDifference(x, base));

  // cos and sin of x from those of r, by the quadrant k; sin(-r) = -sin r.
  const bool swapped = k % 2 == 1;
  const Fixed& cosineMagnitude = swapped ? r.sine : r.cosine;
  const Fixed& sineMagnitude = swapped ? r.cosine : r.sine;
  const bool cosineNegative = (k % 4 == 1 || k % 4 == 2) != (swapped && rIsNegative);
  const bool sineNegative = ((k % 4 >= 2) != (!swapped && rIsNegative)) != (angle < 0.0);
  const Rounded c = toNearestDouble(cosineMagnitude, cosineNegative);
  const Rounded s = toNearestDouble(sineMagnitude, sineNegative);
  return {{angle, c.value, s.value}, c.proven && s.proven};
}

// Not constexpr: reached while the table is built, it stops the compilation.
void roundingIsNotProven() {}

constexpr int maxSpan = std::numeric_limits<std::int16_t>::max();

struct SupportedSpans {
  bool isSupported[maxSpan + 1];
  int count;
};

// A span is a supported length when its smallest prime factor is at most maxPrime and the
// rest is supported.
constexpr SupportedSpans supportedSpans = [] {
  SupportedSpans spans{};
  spans.isSupported[1] = true;
  for (int m = 2; m <= maxSpan; ++m) {
    for (int p = 2; p <= maxPrime; ++p) {
      if (m % p != 0) continue;
      spans.isSupported[m] = spans.isSupported[m / p];
      break;
    }
  }
  for (const bool isSupported : spans.isSupported) spans.count += isSupported ? 1 : 0;
  return spans;
}();

constexpr int passAngleCount = supportedSpans.count;

struct Table {
  AngleValues angles[passAngleCount + maxPrime];  // pass angles by span, then rotation angles
  std::int16_t passSlot[maxSpan + 1];             // by span; -1 where it is not supported
};

constexpr AngleValues tabulate(double angle) {
  const Evaluation e = evaluate(angle);
  if (!e.proven) roundingIsNotProven();
  return e.values;
}

constexpr Table buildTable() {
  Table table{};
  int slot = 0;
  for (int m = 0; m <= maxSpan; ++m) {
    table.passSlot[m] = -1;
    if (!supportedSpans.isSupported[m]) continue;
    table.passSlot[m] = static_cast<std::int16_t>(slot);
    table.angles[slot++] = tabulate((2.0 / m) * nearestPi);
  }
  for (int radix = 1; radix <= maxPrime; ++radix) {
    table.angles[slot++] = tabulate((nearestPi / radix) * 2.0);
  }
  return table;
}

constexpr Table table = buildTable();

const AngleValues* find(double angle) {
  // Either form of angle is 2 pi / m within a few ulps, so m is the integer nearest to this.
  const double span = (2.0 * nearestPi) / angle;
  if (!(span >= 0.5 && span < maxSpan + 0.5)) return nullptr;
  const int m = static_cast<int>(span + 0.5);
  const int slot = table.passSlot[m];
  if (slot >= 0 && table.angles[slot].angle == angle) return &table.angles[slot];
  if (m <= maxPrime && table.angles[passAngleCount + m - 1].angle == angle) {
    return &table.angles[passAngleCount + m - 1];
  }
  return nullptr;
}

}  // namespace

double cosine(double angle) {
  const AngleValues* tabulated = find(angle);
  return tabulated ? tabulated->cosine : evaluate(angle).values.cosine;
}

double sine(double angle) {
  const AngleValues* tabulated = find(angle);
  return tabulated ? tabulated->sine : evaluate(angle).values.sine;
}

double tabulatedPi() {
  return nearestPi;
}

std::span<const AngleValues> tabulatedAngles() {
  return table.angles;
}

bool isTabulated(double angle) {
  return find(angle) != nullptr;
}

AngleValues evaluateAngle(double angle) {
  return evaluate(angle).values;
}

}  // namespace kavotrem

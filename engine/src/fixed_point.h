// Unsigned fixed-point numbers of any precision, for values the engine must round correctly
// (unit_roots.cpp): 64-bit limbs, least significant first, in units of 2^-(64 limbs - 2), so
// values below 4. The limbs are a std::array for a precision fixed when compiling (no
// allocation, for the fast paths) or a std::vector for one chosen at run time; the same code
// serves both. Every operation truncates, so a result is exact or below the exact value by less
// than a unit, and each function that approximates says how far off it can be, in units.
// Integers only: the same bits on every compiler and processor.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace kavotrem::fixed_point {

__extension__ typedef unsigned __int128 Product;  // of two limbs

template <std::size_t count>
using FixedLimbs = std::array<std::uint64_t, count>;
using RunTimeLimbs = std::vector<std::uint64_t>;

template <class Limbs>
struct Twice;
template <std::size_t count>
struct Twice<FixedLimbs<count>> {
  static FixedLimbs<2 * count> zero(std::size_t) { return {}; }
};
template <>
struct Twice<RunTimeLimbs> {
  static RunTimeLimbs zero(std::size_t count) { return RunTimeLimbs(2 * count); }
};

// Run-time limbs: count of them; fixed ones: count must be theirs.
template <class Limbs>
Limbs zero(std::size_t count) {
  if constexpr (std::is_same_v<Limbs, RunTimeLimbs>) {
    return RunTimeLimbs(count);
  } else {
    static_cast<void>(count);
    return Limbs{};
  }
}

template <class Limbs>
int fractionBits(const Limbs& a) {
  return 64 * static_cast<int>(a.size()) - 2;
}

template <class Limbs>
Limbs powerOfTwo(std::size_t count, int exponent) {
  Limbs a = zero<Limbs>(count);
  const int bit = fractionBits(a) + exponent;
  a[static_cast<std::size_t>(bit / 64)] = std::uint64_t{1} << (bit % 64);
  return a;
}

template <class Limbs>
Limbs one(std::size_t count) {
  return powerOfTwo<Limbs>(count, 0);
}

template <class Limbs>
bool isZero(const Limbs& a) {
  for (const std::uint64_t limb : a) {
    if (limb != 0) return false;
  }
  return true;
}

template <class Limbs>
bool isLess(const Limbs& a, const Limbs& b) {
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

template <class Limbs>
Limbs add(Limbs a, const Limbs& b) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Product sum = Product{a[i]} + b[i] + carry;
    a[i] = static_cast<std::uint64_t>(sum);
    carry = static_cast<std::uint64_t>(sum >> 64);
  }
  return a;
}

// a - b for a >= b.
template <class Limbs>
Limbs subtract(Limbs a, const Limbs& b) {
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Product difference = Product{a[i]} - b[i] - borrow;
    a[i] = static_cast<std::uint64_t>(difference);
    borrow = static_cast<std::uint64_t>(difference >> 64) & 1u;
  }
  return a;
}

template <class Limbs>
Limbs absoluteDifference(const Limbs& a, const Limbs& b) {
  return isLess(a, b) ? subtract(b, a) : subtract(a, b);
}

// For a * factor below 4: exact.
template <class Limbs>
Limbs times(Limbs a, std::uint64_t factor) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Product product = Product{a[i]} * factor + carry;
    a[i] = static_cast<std::uint64_t>(product);
    carry = static_cast<std::uint64_t>(product >> 64);
  }
  return a;
}

// For 0 < divisor < 2^32, in halves of limbs, so that each step is a division of 64 bits.
template <class Limbs>
Limbs dividedBy(Limbs a, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    const std::uint64_t high = (remainder << 32) | (a[i] >> 32);
    const std::uint64_t highQuotient = high / divisor;
    const std::uint64_t low = ((high - highQuotient * divisor) << 32) | (a[i] & 0xffffffffu);
    const std::uint64_t lowQuotient = low / divisor;
    remainder = low - lowQuotient * divisor;
    a[i] = (highQuotient << 32) | lowQuotient;
  }
  return a;
}

// a * numerator / denominator, for 0 < denominator < 2^64 and a result below 4.
template <class Limbs>
Limbs timesRatio(const Limbs& a, std::uint64_t numerator, std::uint64_t denominator) {
  Limbs quotient = a;
  std::uint64_t carry = 0;  // the limb above a * numerator's
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Product product = Product{a[i]} * numerator + carry;
    quotient[i] = static_cast<std::uint64_t>(product);
    carry = static_cast<std::uint64_t>(product >> 64);
  }
  std::uint64_t remainder = carry % denominator;  // the result's limb above is zero
  for (std::size_t i = a.size(); i-- > 0;) {
    const Product current = (Product{remainder} << 64) | quotient[i];
    quotient[i] = static_cast<std::uint64_t>(current / denominator);
    remainder = static_cast<std::uint64_t>(current) - quotient[i] * denominator;
  }
  return quotient;
}

// For a * b below 4.
template <class Limbs>
Limbs multiply(const Limbs& a, const Limbs& b) {
  const std::size_t count = a.size();
  auto product = Twice<Limbs>::zero(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (a[i] == 0) continue;  // the leading limbs of a small term
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < count; ++j) {
      const Product sum = Product{a[i]} * b[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint64_t>(sum);
      carry = static_cast<std::uint64_t>(sum >> 64);
    }
    product[i + count] = carry;
  }
  // The fraction bits are 64 (count - 1) + 62.
  Limbs shifted = a;
  for (std::size_t i = 0; i < count; ++i) {
    shifted[i] = (product[count - 1 + i] >> 62) | (product[count + i] << 2);
  }
  return shifted;
}

// A value and how many units it can be off, either way.
template <class Limbs>
struct Approximation {
  Limbs value;
  std::uint64_t error;
};

// factor * atan(1/m) = sum over k of (-1)^k factor / ((2k + 1) m^(2k + 1)), for factor / m
// below 4. The factor enters first and scales only the first truncation: the first term is off
// by less than factor units, the power m^-(2k + 1) of a later one by less than 2 (the error of
// the one before over m^2, plus one), its term by less than 2 again (that over 2k + 1, plus
// one); the terms fall, so the tail after the last nonzero power is below its true value, less
// than 2.
template <class Limbs>
Approximation<Limbs> arcTangentOfReciprocal(std::size_t count, std::uint32_t m,
                                            std::uint32_t factor) {
  Limbs power = times(dividedBy(one<Limbs>(count), m), factor);  // factor m^-(2k + 1)
  Limbs plus = power, minus = zero<Limbs>(count);
  std::uint64_t error = factor + 2;
  power = dividedBy(power, m * m);
  for (std::uint32_t k = 1; !isZero(power); ++k) {
    const Limbs term = dividedBy(power, 2 * k + 1);
    if (k % 2 == 0) {
      plus = add(plus, term);
    } else {
      minus = add(minus, term);
    }
    error += 2;
    power = dividedBy(power, m * m);
  }
  return {subtract(plus, minus), error};
}

// By Machin's formula, pi = 16 atan(1/5) - 4 atan(1/239).
template <class Limbs>
Approximation<Limbs> pi(std::size_t count) {
  const Approximation<Limbs> a = arcTangentOfReciprocal<Limbs>(count, 5, 16);
  const Approximation<Limbs> b = arcTangentOfReciprocal<Limbs>(count, 239, 4);
  return {subtract(a.value, b.value), a.error + b.error};
}

template <class Limbs>
struct CosineSine {
  Limbs cosine;
  Limbs sine;
  std::uint64_t error;  // of each, in units, for the exact argument given
};

// For 0 <= x <= 0.8, by the Taylor series. Each term comes from the one before times the
// truncated x^2 (below 0.65, a unit low at most) over the next two factors of the factorial:
// with the two truncations, a term is off by at most 0.65 / 2 of the error before plus 2 units,
// so by less than 3 units, and every term is below its true value. The series alternates with
// falling terms, so the tail after the last term summed is below the first term left out, whose
// computed value is zero: less than 3 units.
template <class Limbs>
CosineSine<Limbs> taylorCosineSine(const Limbs& x) {
  const std::size_t count = x.size();
  const Limbs square = multiply(x, x);
  Limbs cosineTerm = one<Limbs>(count), sineTerm = x;  // x^2k / (2k)!, x^(2k+1) / (2k+1)!
  Limbs cosinePlus = cosineTerm, sinePlus = sineTerm;
  Limbs cosineMinus = zero<Limbs>(count), sineMinus = zero<Limbs>(count);
  std::uint64_t error = 3;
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
    error += 3;
  }
  return {subtract(cosinePlus, cosineMinus), subtract(sinePlus, sineMinus), error};
}

// Bits [low, low + 64) of a, for 0 <= low.
template <class Limbs>
std::uint64_t bitsFrom(const Limbs& a, int low) {
  const auto limb = static_cast<std::size_t>(low / 64);
  const int shift = low % 64;
  std::uint64_t bits = a[limb] >> shift;
  if (shift != 0 && limb + 1 < a.size()) bits |= a[limb + 1] << (64 - shift);
  return bits;
}

// Bits [0, low) of a, for 0 <= low.
template <class Limbs>
Limbs bitsBelow(Limbs a, int low) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int kept = low - 64 * static_cast<int>(i);  // bits of limb i below low
    if (kept <= 0) a[i] = 0;
    if (kept > 0 && kept < 64) a[i] &= (std::uint64_t{1} << kept) - 1;
  }
  return a;
}

struct Rounded {
  double value;
  // Whether every value within the error of the approximation rounds to this one, so that the
  // exact value does.
  bool proven;
};

// The double nearest an approximation that rounds to a normal double; proven when no rounding
// midpoint lies within error units of it (never for zero, which is no such approximation). An
// exact value never lies on a midpoint here (unit_roots.h), so ties do not arise in a proven
// rounding.
template <class Limbs>
Rounded toNearestDouble(const Approximation<Limbs>& a) {
  constexpr int mantissaBits = std::numeric_limits<double>::digits;  // with the implicit bit
  constexpr int exponentBias = std::numeric_limits<double>::max_exponent - 1;
  constexpr std::uint64_t implicitBit = std::uint64_t{1} << (mantissaBits - 1);
  const Limbs& v = a.value;
  if (isZero(v)) return {0.0, false};
  std::size_t limb = v.size() - 1;
  while (v[limb] == 0) --limb;
  const int top = 64 * static_cast<int>(limb) + 63 - std::countl_zero(v[limb]);
  const int low = top - (mantissaBits - 1);  // the bit of the double's last place
  // The midpoints nearest v are those of its binade, half a last place apart from the double's
  // values, but a quarter of one below a power of two: the error must stay below that.
  if (low < 2 || (low - 2 < 64 && a.error >= std::uint64_t{1} << (low - 2))) return {0.0, false};
  std::uint64_t mantissa = bitsFrom(v, low) & ((implicitBit << 1) - 1);
  const Limbs rest = bitsBelow(v, low);
  const Limbs midpoint = powerOfTwo<Limbs>(v.size(), low - 1 - fractionBits(v));
  Limbs error = zero<Limbs>(v.size());
  error[0] = a.error;
  const bool proven = isLess(error, absoluteDifference(rest, midpoint));
  if (isLess(midpoint, rest)) ++mantissa;
  // A mantissa rounded up to 2^53 carries into the exponent field.
  const auto exponent = static_cast<std::uint64_t>(top - fractionBits(v) + exponentBias);
  return {std::bit_cast<double>((exponent << (mantissaBits - 1)) + mantissa - implicitBit), proven};
}

}  // namespace kavotrem::fixed_point

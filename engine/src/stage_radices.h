// The radices a stage can have, for every engine: the factorisation picks from them, and each
// engine's passes dispatch on them to their butterflies.
//
// A stage radix is 1 (the one stage of length 1), one of the radices with kernels of their own,
// or a prime above 5 up to maxPrime, which goes to the odd-radix kernel and its rotation table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#include "kavotrem/mixed_radix_fft.h"

namespace kavotrem {

// The radices with kernels of their own, at positions 1..6 in increasing order; slot 0 is
// unused, as in the plan's tables. The factorisation takes them from position 6 down.
inline constexpr std::int16_t radixTable[7] = {0, 2, 3, 4, 5, 8, 10};
inline constexpr int radixTableSize = 6;

// The primes above 5 up to maxPrime.
inline constexpr std::int16_t oddPrimeRadices[] = {7, 11, 13, 17, 19, 23, 29, 31, 37};

constexpr bool hasOwnKernel(int radix) {
  for (int p = 1; p <= radixTableSize; ++p) {
    if (radixTable[p] == radix) return true;
  }
  return false;
}

namespace detail {

constexpr bool isPrime(int p) {
  for (int d = 2; d * d <= p; ++d) {
    if (p % d == 0) return false;
  }
  return p > 1;
}

constexpr bool oddPrimeRadicesAreThePrimesUpToMaxPrime() {
  std::size_t next = 0;
  for (int p = 6; p <= maxPrime; ++p) {
    if (!isPrime(p)) continue;
    if (next == std::size(oddPrimeRadices) || oddPrimeRadices[next] != p) return false;
    ++next;
  }
  return next == std::size(oddPrimeRadices);
}
static_assert(oddPrimeRadicesAreThePrimesUpToMaxPrime());

// Calls f(std::integral_constant<int, R>{}) for the one R of radices[first..] that equals radix.
template <const auto& radices, std::size_t first, class F, std::size_t... I>
bool withRadixOf(int radix, F& f, std::index_sequence<I...>) {
  return ((radix == radices[first + I] &&
           (f(std::integral_constant<int, radices[first + I]>{}), true)) ||
          ...);
}

}  // namespace detail

// Calls f(std::integral_constant<int, R>{}) with R equal to the stage radix radix, so that a
// pass is laid out per radix; false (nothing called) if radix is not a stage radix.
template <class F>
bool withStageRadix(int radix, F&& f) {
  if (radix == 1) {
    f(std::integral_constant<int, 1>{});
    return true;
  }
  return detail::withRadixOf<radixTable, 1>(radix, f, std::make_index_sequence<radixTableSize>{}) ||
         detail::withRadixOf<oddPrimeRadices, 0>(
             radix, f, std::make_index_sequence<std::size(oddPrimeRadices)>{});
}

}  // namespace kavotrem

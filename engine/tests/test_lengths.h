// Transform lengths the engine accepts, for tests that sweep them.
#pragma once

#include <cstdint>
#include <vector>

#include "kavotrem/mixed_radix_fft.h"

namespace kavotrem::test {

inline constexpr int maxLength16 = 32767;

// 1..32767 with every prime factor at most maxPrime.
inline bool isAdmissibleLength(int n) {
  if (n < 1 || n > maxLength16) return false;
  for (int p = 2; p <= maxPrime; ++p) {
    while (n % p == 0) n /= p;
  }
  return n == 1;
}

// The admissible lengths in [first, last], in increasing order.
inline std::vector<std::int16_t> admissibleLengths(int first, int last) {
  std::vector<std::int16_t> lengths;
  for (int n = first; n <= last; ++n) {
    if (isAdmissibleLength(n)) lengths.push_back(static_cast<std::int16_t>(n));
  }
  return lengths;
}

}  // namespace kavotrem::test

// Transform lengths the engine accepts, for tests that sweep them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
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

// The lengths first..last, one shard of a sweep over every admissible length.
struct LengthRange {
  int first, last;
};

inline void PrintTo(const LengthRange& range, std::ostream* os) {
  *os << range.first << ".." << range.last;
}

// Shards of growing length sum to similar work, so that CTest runs them side by side.
inline std::vector<LengthRange> lengthShards() {
  std::vector<LengthRange> shards;
  const int bounds[] = {1,     2048,  4096,  6144,  8192,  10240, 12288, 14336, 16384,
                        18432, 20480, 22528, 24576, 26624, 28672, 30720, 32768};
  for (std::size_t i = 0; i + 1 < std::size(bounds); ++i) {
    shards.push_back({bounds[i], bounds[i + 1] - 1});
  }
  return shards;
}

// "<first>to<last>", a test name for the shard.
inline std::string shardName(const LengthRange& shard) {
  return std::to_string(shard.first) + "to" + std::to_string(shard.last);
}

}  // namespace kavotrem::test

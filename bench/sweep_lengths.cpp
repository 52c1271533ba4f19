/*
 * Builds a seeded sample of transform lengths and labels lengths by their prime factors. The
 * sampler sorts the supported lengths of its range into two pools by largest prime factor, draws
 * from each with one shared generator, and merges the draws in increasing order. Every random
 * choice goes through one rejection-based draw, so the result depends on the seed and on the order
 * of the draws.
 */
#include "sweep_lengths.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "kavotrem/fft_plan.h"

namespace kavotrem::bench {

namespace {

int largestPrimeFactor(int n) {
  int largest = 1;
  // Dividing out each p as it is met means only primes ever divide n here.
  for (int p = 2; p * p <= n; ++p) {
    while (n % p == 0) {
      largest = p;
      n /= p;
    }
  }
  // What is left above 1 is a single prime: 77 loses its 7 and leaves 11, while 98 ends at 1 with
  // 7 recorded.
  return n > 1 ? std::max(largest, n) : largest;
}

// count values of the pool, drawn without replacement: the first count places of a shuffle
// that stops there.
std::vector<int> drawWithoutReplacement(std::vector<int> pool, std::size_t count,
                                        std::mt19937_64& generator) {
  count = std::min(count, pool.size());
  for (std::size_t i = 0; i < count; ++i) {
    // Places before i are settled, so the pick comes from i to the end; the clamped count keeps
    // the bound above zero.
    const std::size_t pick = i + uniformBelow(generator, pool.size() - i);
    std::swap(pool[i], pool[pick]);
  }
  pool.resize(count);
  return pool;
}

}  // namespace

ShapeClass shapeClass(int n) {
  return largestPrimeFactor(n) <= 5 ? ShapeClass::smooth235 : ShapeClass::other;
}

const char* shapeClassName(ShapeClass shape) {
  return shape == ShapeClass::smooth235 ? "2-3-5" : "other";
}

const char* shapeGroup(int n) {
  const int largest = largestPrimeFactor(n);
  if (largest <= 5) return n % 3 == 0 ? "2-3-5 with 3" : "2-3-5 without 3";
  if (largest == 7) return "other, largest prime 7";
  if (largest <= 13) return "other, largest prime 11-13";
  // The upper end, 37, rests on n being a supported length, which is not checked here.
  return "other, largest prime 17-37";
}

std::string factorization(int n) {
  std::string text;
  const auto append = [&text](int prime, int power) {
    if (!text.empty()) text += '*';
    text += std::to_string(prime);
    if (power > 1) text += '^' + std::to_string(power);
  };
  for (int p = 2; p * p <= n; ++p) {
    int power = 0;
    for (; n % p == 0; n /= p) ++power;
    if (power > 0) append(p, power);
  }
  // The empty-text case is n = 1, written as "1".
  if (n > 1 || text.empty()) append(n, 1);
  return text;
}

std::uint64_t uniformBelow(std::mt19937_64& generator, std::uint64_t bound) {
  // Outputs below 2^64 mod bound would make the low remainders likelier: drawn again.
  const std::uint64_t rejectBelow = (0 - bound) % bound;
  static_assert(std::mt19937_64::min() == 0 &&
                std::mt19937_64::max() == std::numeric_limits<std::uint64_t>::max());
  for (;;) {
    const std::uint64_t draw = generator();
    // For bound 3, 2^64 mod 3 is 1, so only a draw of 0 is rejected.
    if (draw >= rejectBelow) return draw % bound;
  }
}

void shuffle(std::span<int> values, std::mt19937_64& generator) {
  // Works from the end: place i - 1 takes one of the first i values, itself included, and is then
  // fixed.
  for (std::size_t i = values.size(); i > 1; --i) {
    std::swap(values[i - 1], values[uniformBelow(generator, i)]);
  }
}

std::vector<int> sampleSweepLengths(std::uint64_t seed) {
  std::vector<int> smooth, other;
  for (int n = sweepMinLength; n <= maxFftLength; ++n) {
    if (!isSupportedLength(n)) continue;
    (shapeClass(n) == ShapeClass::smooth235 ? smooth : other).push_back(n);
  }
  std::mt19937_64 generator(seed);
  // The 2-3-5 pool must be drawn first: swapping the two draws would change every seed's sample.
  std::vector<int> lengths =
      drawWithoutReplacement(std::move(smooth), sweepLengthsPerClass, generator);
  const std::vector<int> drawn =
      drawWithoutReplacement(std::move(other), sweepLengthsPerClass, generator);
  lengths.insert(lengths.end(), drawn.begin(), drawn.end());
  std::sort(lengths.begin(), lengths.end());
  return lengths;
}

}  // namespace kavotrem::bench

// The lengths of the sweep and their factor shapes. The sweep asks whether the plan is fast at
// every supported length, not only at the comparison benchmark's named ones; its sample is drawn
// afresh from a seed, and the same seed gives the same lengths on every platform.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace kavotrem::bench {

// The sample's range: below it a transform takes a few dozen nanoseconds, which the timing's
// call overhead would blur; up to the largest supported length.
inline constexpr int sweepMinLength = 64;

// Lengths drawn of each class.
inline constexpr int sweepLengthsPerClass = 100;

inline constexpr std::uint64_t defaultSweepSeed = 1;

// "2-3-5": every prime factor is 2, 3 or 5, the lengths with kernels of their own; "other": the
// other supported lengths, with a prime factor from 7 to 37.
enum class ShapeClass { smooth235, other };

[[nodiscard]] ShapeClass shapeClass(int n);
[[nodiscard]] const char* shapeClassName(ShapeClass shape);

// The class refined: a 2-3-5 length with or without a factor 3 ("2-3-5 with 3", "2-3-5 without
// 3"), another by its largest prime factor ("other, largest prime 7", "... 11-13", "... 17-37").
[[nodiscard]] const char* shapeGroup(int n);

// The prime factorisation, such as "2^3*3*7".
[[nodiscard]] std::string factorization(int n);

// A draw in 0..bound-1 (bound > 0), equally likely each, from the generator's raw output, so
// that a seed gives the same draws with every standard library.
[[nodiscard]] std::uint64_t uniformBelow(std::mt19937_64& generator, std::uint64_t bound);

// Puts the values in an order drawn from the generator, each order equally likely.
void shuffle(std::span<int> values, std::mt19937_64& generator);

// sweepLengthsPerClass supported lengths of each class in sweepMinLength..maxFftLength, drawn
// without replacement, in increasing order.
[[nodiscard]] std::vector<int> sampleSweepLengths(std::uint64_t seed);

}  // namespace kavotrem::bench

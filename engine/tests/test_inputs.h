// Inputs for the bit-for-bit tests, and the comparison they use.
#pragma once

#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

#include "test_lengths.h"

namespace kavotrem::test {

struct Inputs {
  std::vector<double> re, im;
};

// Uniform in [-1, 1): rounding in every operation.
inline Inputs randomInputs() {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Inputs x{std::vector<double>(maxLength16), std::vector<double>(maxLength16)};
  for (std::size_t i = 0; i < x.re.size(); ++i) {
    x.re[i] = uniform(rng);
    x.im[i] = uniform(rng);
  }
  return x;
}

// Values from {0, -0, +-0.5, +-1, +-2}, a signed zero with probability zeroShare: exact sums
// abound, and where most values are zeros whole butterflies stay zero, so that a sign of zero
// changed anywhere (by a multiplication with 1 + 0i, or a sum formed in another order) reaches
// the output.
inline Inputs smallValueInputs(unsigned seed, double zeroShare) {
  static constexpr double zeros[] = {0.0, -0.0};
  static constexpr double others[] = {0.5, -0.5, 1.0, -1.0, 2.0, -2.0};
  std::mt19937_64 rng(seed);
  std::bernoulli_distribution isZero(zeroShare);
  const auto draw = [&] { return isZero(rng) ? zeros[rng() % 2] : others[rng() % 6]; };
  Inputs x{std::vector<double>(maxLength16), std::vector<double>(maxLength16)};
  for (std::size_t i = 0; i < x.re.size(); ++i) {
    x.re[i] = draw();
    x.im[i] = draw();
  }
  return x;
}

// Every part -0: each exact sum stays -0 unless a +0 enters, which a multiplication of group 0
// by 1 + 0i would bring in.
inline Inputs negativeZeroInputs() {
  return {std::vector<double>(maxLength16, -0.0), std::vector<double>(maxLength16, -0.0)};
}

inline constexpr int inputSetCount = 4;

// Set 0 is the random one; each set holds maxLength16 elements.
inline const Inputs& inputSet(int which) {
  static const Inputs sets[inputSetCount] = {randomInputs(), smallValueInputs(7, 0.25),
                                             smallValueInputs(11, 1.0), negativeZeroInputs()};
  return sets[which];
}

// Where the input of length n starts in a set: a slice of its own per length, so that short
// lengths see many different inputs.
inline std::size_t inputStart(int n) {
  return static_cast<std::size_t>(n) * 2654435761U % static_cast<std::size_t>(maxLength16 - n + 1);
}

// Index of the first element whose bits differ, or -1.
inline int firstDifference(const double* a, const double* b, int count) {
  for (int i = 0; i < count; ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0) return i;
  }
  return -1;
}

}  // namespace kavotrem::test

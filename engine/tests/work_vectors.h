// Loads and inspects the module-level work vectors around one kernel call.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kavotrem/mixed_radix_fft.h"
#include "reference/work_storage.h"

namespace kavotrem::test {

// A value no kernel produces from the inputs of these tests.
inline constexpr double sentinel = -12345.678;

// A kernel input and the output it gives exactly.
struct ExactCase {
  const char* name;
  std::vector<double> inRe, inIm, outRe, outIm;
};

// What the work vectors hold beyond a kernel's elements: a NaN, which every arithmetic
// operation carries into its result, so that a kernel reading beyond element n - 1 turns an
// output into a NaN and fails the check of its value. Its payload marks it as this one.
inline constexpr std::uint64_t tailBits = 0x7ff80000deadbeefu;
inline const double tailMarker = std::bit_cast<double>(tailBits);

// x[0..n-1] into workRe/workIm, every later element set to the tail marker; the kernels'
// constants the classic ones, which the expected values are of.
inline void loadWork(const std::vector<double>& re, const std::vector<double>& im) {
  reference::setAccuracy(Accuracy::classic);
  for (std::size_t j = 0; j < static_cast<std::size_t>(maxPrime); ++j) {
    reference::workRe[j] = j < re.size() ? re[j] : tailMarker;
    reference::workIm[j] = j < im.size() ? im[j] : tailMarker;
  }
}

// The kernel of radix n must neither read nor write beyond element n - 1: reads show in the
// value checks of its outputs (see tailMarker), writes here.
inline void expectTailUntouched(std::size_t n) {
  for (std::size_t j = n; j < static_cast<std::size_t>(maxPrime); ++j) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(reference::workRe[j]), tailBits)
        << "workRe[" << j << "]";
    EXPECT_EQ(std::bit_cast<std::uint64_t>(reference::workIm[j]), tailBits)
        << "workIm[" << j << "]";
  }
}

inline std::vector<double> workRe(std::size_t n) {
  return {reference::workRe, reference::workRe + n};
}
inline std::vector<double> workIm(std::size_t n) {
  return {reference::workIm, reference::workIm + n};
}

}  // namespace kavotrem::test

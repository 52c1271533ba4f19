// Loads and inspects the module-level work vectors around one kernel call.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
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

// x[0..n-1] into workRe/workIm, every later element set to the sentinel.
inline void loadWork(const std::vector<double>& re, const std::vector<double>& im) {
  for (std::size_t j = 0; j < static_cast<std::size_t>(maxPrime); ++j) {
    reference::workRe[j] = j < re.size() ? re[j] : sentinel;
    reference::workIm[j] = j < im.size() ? im[j] : sentinel;
  }
}

// The kernel of radix n must neither read nor write beyond element n - 1.
inline void expectTailUntouched(std::size_t n) {
  for (std::size_t j = n; j < static_cast<std::size_t>(maxPrime); ++j) {
    EXPECT_EQ(reference::workRe[j], sentinel) << "workRe[" << j << "]";
    EXPECT_EQ(reference::workIm[j], sentinel) << "workIm[" << j << "]";
  }
}

inline std::vector<double> workRe(std::size_t n) {
  return {reference::workRe, reference::workRe + n};
}
inline std::vector<double> workIm(std::size_t n) {
  return {reference::workIm, reference::workIm + n};
}

}  // namespace kavotrem::test

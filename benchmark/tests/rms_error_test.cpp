// The rms error figure: relative to a correct forward DFT, whose own error lies far below a
// double transform's.
#include "rms_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "direct_dft.h"
#include "kavotrem/mixed_radix_fft.h"

namespace kavotrem {
namespace {

void engine(std::int32_t n, const double* inRe, const double* inIm, double* outRe, double* outIm) {
  mixedRadixFft(static_cast<std::int16_t>(n), inRe, inIm, outRe, outIm);
}

// The defining sum in long double, rounded once to double: the best a double transform can do.
void roundedExactDft(std::int32_t n, const double* inRe, const double* inIm, double* outRe,
                     double* outIm) {
  const auto size = static_cast<std::size_t>(n);
  const test::ExactVector exact = test::directDft(inRe, inIm, size, 0, size);
  for (std::size_t k = 0; k < size; ++k) {
    outRe[k] = static_cast<double>(exact.re[k]);
    outIm[k] = static_cast<double>(exact.im[k]);
  }
}

TEST(RmsError, IsRelativeToTheForwardDft) {
  // The engine's twiddles come by recurrence, so its error grows with n to about 3e-13 at
  // 32760; a wrong sign or index in the reference would put it near 1.
  for (const std::int32_t n : {1, 2, 37, 128, 1000, 1369, 30030, 32760}) {
    EXPECT_LT(rmsRelativeError(n, engine), 1e-12) << "n = " << n;
  }
  // No output at all misses by the whole reference: exactly 1.
  const auto zeros = [](std::int32_t n, const double*, const double*, double* outRe,
                        double* outIm) {
    for (std::int32_t k = 0; k < n; ++k) outRe[k] = outIm[k] = 0.0;
  };
  EXPECT_EQ(rmsRelativeError(100, zeros), 1.0);
  // The inverse direction, bins k and n-k swapped, is as far off as an unrelated signal.
  const auto inverse = [](std::int32_t n, const double* inRe, const double* inIm, double* outRe,
                          double* outIm) {
    std::vector<double> re(static_cast<std::size_t>(n)), im(re.size());
    engine(n, inRe, inIm, re.data(), im.data());
    for (std::int32_t k = 0; k < n; ++k) {
      outRe[k] = re[static_cast<std::size_t>((n - k) % n)];
      outIm[k] = im[static_cast<std::size_t>((n - k) % n)];
    }
  };
  EXPECT_NEAR(rmsRelativeError(100, inverse), std::sqrt(2.0), 0.3);
}

TEST(RmsError, ReferenceIsExactToFarBelowDoubleRounding) {
  // Rounding a correct result to double leaves about 5e-17; a reference only as good as a
  // double transform would add its own 1e-16 and more. Prime, prime-power and mixed lengths.
  for (const std::int32_t n : {31, 37, 1024, 1369, 2310}) {
    EXPECT_LT(rmsRelativeError(n, roundedExactDft), 8e-17) << "n = " << n;
  }
}

}  // namespace
}  // namespace kavotrem

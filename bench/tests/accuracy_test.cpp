// The comparison benchmark's accuracy figures: the tone figure must be the kavotrem program's
// to the last bit, and the rms error must measure against a correct DFT.
#include "accuracy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "kavotrem/mixed_radix_fft.h"
#ifdef KAVOTREM_HAVE_PROGRAM_CORE
#include "measurement.h"
#endif

namespace {

using kavotrem::bench::SplitTransform;

SplitTransform engine(int n) {
  return [n](const double* inRe, const double* inIm, double* outRe, double* outIm) {
    kavotrem::mixedRadixFft(static_cast<std::int16_t>(n), inRe, inIm, outRe, outIm);
  };
}

TEST(BenchAccuracy, ToneFigureIsTheProgramsFigure) {
#ifdef KAVOTREM_HAVE_PROGRAM_CORE
  for (const int n : {4, 100, 128, 1369, 7429, 10000}) {
    const auto size = static_cast<std::size_t>(n);
    std::vector<double> inRe(size), inIm(size), outRe(size), outIm(size);
    const double program =
        kavotrem::measureAccuracy(n, inRe.data(), inIm.data(), outRe.data(), outIm.data());
    EXPECT_EQ(kavotrem::bench::toneAccuracyDb(n, engine(n)), program) << "n = " << n;
  }
#else
  GTEST_SKIP() << "the kavotrem program is not built";
#endif
}

TEST(BenchAccuracy, RmsErrorIsRelativeToAnExactForwardDft) {
  // The engine's twiddles come by recurrence, so its error grows with n to about 1e-13 at
  // n = 10000; a wrong sign or index in the exact DFT would put it near 1.
  for (const int n : {1, 2, 37, 128, 1000, 1369}) {
    const double error = kavotrem::bench::rmsRelativeError(n, engine(n));
    EXPECT_LT(error, 1e-12) << "n = " << n;
  }
  // No output at all misses by the whole reference: exactly 1.
  const auto zeros = [](const double*, const double*, double* outRe, double* outIm) {
    for (int k = 0; k < 100; ++k) outRe[k] = outIm[k] = 0.0;
  };
  EXPECT_EQ(kavotrem::bench::rmsRelativeError(100, zeros), 1.0);
  // The inverse direction, bins k and n-k swapped, is as far off as an unrelated signal.
  const auto inverse = [](const double* inRe, const double* inIm, double* outRe, double* outIm) {
    std::vector<double> re(100), im(100);
    kavotrem::mixedRadixFft(100, inRe, inIm, re.data(), im.data());
    for (int k = 0; k < 100; ++k) {
      outRe[k] = re[static_cast<std::size_t>((100 - k) % 100)];
      outIm[k] = im[static_cast<std::size_t>((100 - k) % 100)];
    }
  };
  EXPECT_NEAR(kavotrem::bench::rmsRelativeError(100, inverse), std::sqrt(2.0), 0.3);
}

}  // namespace

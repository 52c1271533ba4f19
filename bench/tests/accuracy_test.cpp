// The comparison's accuracy figures, handed a library's transform of split arrays.
#include "accuracy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "kavotrem/mixed_radix_fft.h"

namespace {

using kavotrem::bench::SplitTransform;

SplitTransform engine(int n) {
  return [n](const double* inRe, const double* inIm, double* outRe, double* outIm) {
    kavotrem::mixedRadixFft(static_cast<std::int16_t>(n), inRe, inIm, outRe, outIm);
  };
}

TEST(BenchAccuracy, FiguresOfTheLibrarysTransform) {
  EXPECT_LT(kavotrem::bench::toneAccuracyDb(128, engine(128)), -250.0);
  EXPECT_LT(kavotrem::bench::rmsRelativeError(128, engine(128)), 1e-14);
  // A library that writes zeros misses the spike and the whole reference: 0 dB, and 1.
  const SplitTransform nothing = [](const double*, const double*, double* outRe, double* outIm) {
    for (int k = 0; k < 128; ++k) outRe[k] = outIm[k] = 0.0;
  };
  EXPECT_EQ(kavotrem::bench::toneAccuracyDb(128, nothing), 0.0);
  EXPECT_EQ(kavotrem::bench::rmsRelativeError(128, nothing), 1.0);
}

TEST(BenchAccuracy, ToneFigureBelowLengthFourStaysInsideTheArrays) {
  // Bin 3 does not exist: it reads zero, so the tone's whole transform (energy n * n) and the
  // missing spike (n * n) are error, 3.0 dB. An out-of-bounds read shows under the sanitizers.
  for (const int n : {1, 2, 3}) {
    EXPECT_NEAR(kavotrem::bench::toneAccuracyDb(n, engine(n)), 10.0 * std::log10(2.0), 1e-12)
        << "n = " << n;
  }
}

}  // namespace

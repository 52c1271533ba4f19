// The comparison's accuracy figures, handed a library's transform of split arrays, and the
// real transforms' figures, handed a library's half spectrum.
#include "accuracy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kavotrem/fft_plan.h"
#include "kavotrem/mixed_radix_fft.h"
#include "kavotrem/real_fft_plan.h"

namespace {

using kavotrem::bench::RealForward;
using kavotrem::bench::RealInverse;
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

// Even and odd lengths, the smallest ones and a prime power.
constexpr int realLengths[] = {1, 2, 3, 77, 128, 1000, 1369};

// The complex plan on the real signal with zero imaginary parts, its bins 0..n/2 kept: a
// correct real forward transform that does not go through the real plan.
RealForward complexPlanForward(int n) {
  return [n](const double* in, double* outRe, double* outIm) {
    const kavotrem::FftPlan plan(n);
    const auto count = static_cast<std::size_t>(n);
    std::vector<double> zeros(count), re(count), im(count);
    plan.forward(in, zeros.data(), re.data(), im.data());
    for (int k = 0; k <= n / 2; ++k) {
      outRe[k] = re[k];
      outIm[k] = im[k];
    }
  };
}

// The complex plan's inverse of the whole Hermitian spectrum, its real parts kept.
RealInverse complexPlanInverse(int n) {
  return [n](const double* inRe, const double* inIm, double* out) {
    const kavotrem::FftPlan plan(n);
    const auto count = static_cast<std::size_t>(n);
    std::vector<double> re(count), im(count), outIm(count);
    for (int k = 0; k < n; ++k) {
      re[k] = k <= n / 2 ? inRe[k] : inRe[n - k];
      im[k] = k <= n / 2 ? inIm[k] : -inIm[n - k];
    }
    plan.inverse(re.data(), im.data(), out, outIm.data());
  };
}

TEST(BenchAccuracy, RealFiguresOfCorrectTransformsAreRoundingOnly) {
  for (const int n : realLengths) {
    const kavotrem::RealFftPlan plan(n);
    const RealForward realPlanForward = [&plan](const double* in, double* outRe, double* outIm) {
      plan.forward(in, outRe, outIm);
    };
    const RealInverse realPlanInverse = [&plan](const double* inRe, const double* inIm,
                                                double* out) { plan.inverse(inRe, inIm, out); };
    EXPECT_LT(kavotrem::bench::realForwardRmsRelativeError(n, realPlanForward), 1e-15) << n;
    EXPECT_LT(kavotrem::bench::realForwardRmsRelativeError(n, complexPlanForward(n)), 1e-15) << n;
    EXPECT_LT(kavotrem::bench::realInverseRmsRelativeError(n, realPlanInverse), 1e-15) << n;
    EXPECT_LT(kavotrem::bench::realInverseRmsRelativeError(n, complexPlanInverse(n)), 1e-15) << n;
  }
}

TEST(BenchAccuracy, RealFiguresOfWrongTransformsAreLarge) {
  for (const int n : {77, 128}) {
    // Nothing written misses the whole reference: exactly 1.
    const RealForward nothing = [n](const double*, double* outRe, double* outIm) {
      for (int k = 0; k <= n / 2; ++k) outRe[k] = outIm[k] = 0.0;
    };
    const RealInverse silent = [n](const double*, const double*, double* out) {
      for (int j = 0; j < n; ++j) out[j] = 0.0;
    };
    EXPECT_EQ(kavotrem::bench::realForwardRmsRelativeError(n, nothing), 1.0);
    EXPECT_EQ(kavotrem::bench::realInverseRmsRelativeError(n, silent), 1.0);
    // The conjugate spectrum (the other direction) is as far off as an unrelated one.
    const RealForward conjugated = [n](const double* in, double* outRe, double* outIm) {
      complexPlanForward(n)(in, outRe, outIm);
      for (int k = 0; k <= n / 2; ++k) outIm[k] = -outIm[k];
    };
    EXPECT_GT(kavotrem::bench::realForwardRmsRelativeError(n, conjugated), 0.5) << n;
    const RealInverse reversed = [n](const double* inRe, const double* inIm, double* out) {
      std::vector<double> forward(static_cast<std::size_t>(n));
      complexPlanInverse(n)(inRe, inIm, forward.data());
      for (int j = 0; j < n; ++j) out[j] = forward[(n - j) % n];
    };
    EXPECT_GT(kavotrem::bench::realInverseRmsRelativeError(n, reversed), 0.5) << n;
  }
}

}  // namespace

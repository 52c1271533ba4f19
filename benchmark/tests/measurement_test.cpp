// The measurements' arithmetic, with a scripted clock and stand-in transforms.
#include "measurement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace kavotrem {
namespace {

std::vector<ClockReading> clockReadings;
std::size_t readingsTaken = 0;

ClockReading scriptedClock() {
  return clockReadings.at(readingsTaken++);
}

void scriptClock(std::vector<ClockReading> readings) {
  clockReadings = std::move(readings);
  readingsTaken = 0;
}

struct ElapsedCase {
  ClockReading start;
  ClockReading now;
  double expected;
  double tolerance;
};

TEST(ElapsedSeconds, CombinesSecondsAndMillisecondsInTheirOrder) {
  const ElapsedCase cases[] = {
      {{100, 10}, {100, 500}, 0.49, 1e-12},
      {{100, 990}, {101, 10}, 0.02, 1e-12},  // the second rolls over between the readings
      {{100, 0}, {102, 0}, 2.0, 0.0},
      // At large second counts the rounding shows the order: milliseconds first, then the
      // start seconds taken off, then the current seconds added.
      {{2000000000, 990}, {2000000001, 10}, 0.019999980926513672, 0.0},
  };
  for (const ElapsedCase& c : cases) {
    scriptClock({c.now});
    EXPECT_NEAR(elapsedSeconds(c.start, scriptedClock), c.expected, c.tolerance)
        << c.start.seconds << " s " << c.start.milliseconds << " ms";
  }
}

int transformCalls = 0;

int countingTransform(std::int32_t, const double*, const double*, double*, double*) {
  ++transformCalls;
  return 0;
}

// The forward transform written out as its defining sum, in long double.
int directTransform(std::int32_t n, const double* inRe, const double* inIm, double* outRe,
                    double* outIm) {
  const long double pi = 3.141592653589793238462643383279502884L;
  for (std::int32_t k = 0; k < n; ++k) {
    long double sumRe = 0.0L;
    long double sumIm = 0.0L;
    for (std::int32_t j = 0; j < n; ++j) {
      const long double angle = -2.0L * pi * static_cast<long double>((j * k) % n) / n;
      sumRe += inRe[j] * std::cos(angle) - inIm[j] * std::sin(angle);
      sumIm += inRe[j] * std::sin(angle) + inIm[j] * std::cos(angle);
    }
    outRe[k] = static_cast<double>(sumRe);
    outIm[k] = static_cast<double>(sumIm);
  }
  return 0;
}

// The ideal output of the tone: n in the reference bin, zero in every other bin of the length.
int idealSpike(std::int32_t n, const double*, const double*, double* outRe, double* outIm) {
  for (std::int32_t k = 0; k < n; ++k) {
    outRe[k] = k == referenceBin ? n : 0.0;
    outIm[k] = 0.0;
  }
  return 0;
}

// The ideal spike with an error of magnitude 1 in bin 0.
int spikeWithUnitError(std::int32_t n, const double* inRe, const double* inIm, double* outRe,
                       double* outIm) {
  idealSpike(n, inRe, inIm, outRe, outIm);
  outRe[0] = 1.0;
  return 0;
}

class Measurement : public ::testing::Test {
 protected:
  std::vector<double> inRe = std::vector<double>(maxLength);
  std::vector<double> inIm = std::vector<double>(maxLength);
  std::vector<double> outRe = std::vector<double>(maxLength);
  std::vector<double> outIm = std::vector<double>(maxLength);
};

TEST_F(Measurement, SpeedDoublesTheBatchesAndReadsTheClockOncePerBatch) {
  struct SpeedCase {
    std::vector<ClockReading> readings;
    int expectedTransforms;
    double expectedSeconds;
  };
  const SpeedCase cases[] = {
      // Start, then a test before each batch of 1, 2 and 4 and one that ends the loop at
      // 2.0 s, then the final reading.
      {{{0, 0}, {0, 500}, {1, 0}, {1, 500}, {2, 0}, {2, 500}}, 7, 2.5 / 7},
      // 2.0 s are gone before the first test: one batch runs, so the figure stays finite.
      {{{0, 0}, {3, 0}, {3, 1}}, 1, 3.001},
  };
  for (const SpeedCase& c : cases) {
    scriptClock(c.readings);
    transformCalls = 0;
    const double seconds = measureSpeed(64, inRe.data(), inIm.data(), outRe.data(), outIm.data(),
                                        countingTransform, scriptedClock);
    EXPECT_EQ(transformCalls, c.expectedTransforms);
    EXPECT_EQ(readingsTaken, c.readings.size());
    EXPECT_DOUBLE_EQ(seconds, c.expectedSeconds);
  }
}

TEST_F(Measurement, SpeedStopsDoublingBeforeTheCountOverflows) {
  // A clock that never reaches the measuring time, as for a transform far below a nanosecond.
  const auto stoppedClock = [] { return ClockReading{0, 0}; };
  std::int64_t calls = 0;
  const auto nothing = [&calls](std::int32_t, const double*, const double*, double*, double*) {
    ++calls;
  };
  const double seconds =
      measureSpeed(1, inRe.data(), inIm.data(), outRe.data(), outIm.data(), nothing, stoppedClock);
  EXPECT_EQ(calls, 2 * std::int64_t{largestBatch} - 1);
  EXPECT_EQ(seconds, 0.0);
}

TEST_F(Measurement, AccuracyIsTheErrorEnergyRelativeToTheSpikeInDecibels) {
  struct AccuracyCase {
    std::int32_t n;
    TransformCall transform;
    double expected;
  };
  const AccuracyCase cases[] = {
      {16, idealSpike, -1000.0},        // no error at all
      {10, spikeWithUnitError, -20.0},  // error energy 1 against the spike's 10 * 10
      {2, idealSpike, 0.0},             // the spike bin lies beyond the length: all error
  };
  for (const AccuracyCase& c : cases) {
    // As after allocation: bin 3 holds zero when the length does not reach it.
    std::fill(outRe.begin(), outRe.end(), 0.0);
    const double accuracy =
        measureAccuracy(c.n, inRe.data(), inIm.data(), outRe.data(), outIm.data(), c.transform);
    EXPECT_DOUBLE_EQ(accuracy, c.expected) << "n = " << c.n;
  }
}

TEST_F(Measurement, AccuracyToneFallsIntoTheReferenceBin) {
  // Any other bin or sign of the tone leaves the whole spike as error, near +3 dB.
  for (const std::int32_t n : {4, 12, 35}) {
    const double accuracy =
        measureAccuracy(n, inRe.data(), inIm.data(), outRe.data(), outIm.data(), directTransform);
    EXPECT_LT(accuracy, -250.0) << "n = " << n;
  }
}

}  // namespace
}  // namespace kavotrem

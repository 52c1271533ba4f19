// The one library call of a transform is the arc tangent for pi, at every transform. Its
// sines and cosines come from the engine's own table (sine_cosine.h), never from the C
// library, whose results differ between libraries in the last bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine_entries.h"
#include "kavotrem/fft_plan.h"
#include "library_call_counter.h"

namespace kavotrem {
namespace {

TEST(LibraryCallsTest, OneArcTangentAndNoSineOrCosine) {
  const int lengths[] = {1, 2, 7, 37, 48, 100, 128, 1369, 6561, 8192, 10000, 32760};
  for (const test::Engine& engine : test::engines) {
    for (const int length : lengths) {
      SCOPED_TRACE(::testing::Message() << engine.name << ", n = " << length);
      const auto n = static_cast<std::int16_t>(length);
      const std::vector<double> inRe(static_cast<std::size_t>(length), 0.5), inIm = inRe;
      std::vector<double> outRe(inRe.size()), outIm(inRe.size());

      test::libraryCalls = {};
      engine.transform(n, inRe.data(), inIm.data(), outRe.data(), outIm.data());
      const test::LibraryCalls calls = test::libraryCalls;

      EXPECT_EQ(calls.cosine, 0);
      EXPECT_EQ(calls.sine, 0);
      EXPECT_EQ(calls.arcTangent, 1);
    }
  }
}

TEST(LibraryCallsTest, PlanMakesNoSineOrCosineCall) {
  for (const int length : {1, 2, 37, 1369, 10000, 32760}) {
    SCOPED_TRACE(length);
    const std::vector<double> inRe(static_cast<std::size_t>(length), 0.5), inIm = inRe;
    std::vector<double> outRe(inRe.size()), outIm(inRe.size());

    test::libraryCalls = {};
    const FftPlan plan(length);
    plan.forward(inRe.data(), inIm.data(), outRe.data(), outIm.data());
    const test::LibraryCalls calls = test::libraryCalls;

    EXPECT_EQ(calls.cosine, 0);
    EXPECT_EQ(calls.sine, 0);
  }
}

}  // namespace
}  // namespace kavotrem

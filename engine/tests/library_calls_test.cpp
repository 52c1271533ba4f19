// Each transform makes the library calls its arithmetic is defined by: one arc tangent for pi
// and, per pass, a cosine and a sine for the rotation table and a cosine and a sine for the
// step rotation, whether or not the pass applies what they give. Their values are part of the
// result, and their cost is part of what the benchmark times.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine_entries.h"
#include "library_call_counter.h"
#include "stage_plan.h"

namespace kavotrem {
namespace {

TEST(LibraryCallsTest, FourTrigonometricCallsPerPassAndOneArcTangent) {
  const int lengths[] = {1, 2, 7, 37, 48, 100, 128, 1369, 6561, 8192, 10000, 32760};
  for (const test::Engine& engine : test::engines) {
    for (const int length : lengths) {
      SCOPED_TRACE(::testing::Message() << engine.name << ", n = " << length);
      const auto n = static_cast<std::int16_t>(length);
      StagePlan plan;
      buildStagePlan(plan, n);
      const std::vector<double> inRe(static_cast<std::size_t>(length), 0.5), inIm = inRe;
      std::vector<double> outRe(inRe.size()), outIm(inRe.size());

      test::libraryCalls = {};
      engine.transform(n, inRe.data(), inIm.data(), outRe.data(), outIm.data());
      const test::LibraryCalls calls = test::libraryCalls;

      EXPECT_EQ(calls.cosine, 2 * plan.stageCount);
      EXPECT_EQ(calls.sine, 2 * plan.stageCount);
      EXPECT_EQ(calls.arcTangent, 1);
    }
  }
}

}  // namespace
}  // namespace kavotrem

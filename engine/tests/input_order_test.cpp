// The fast engine's input order and the moves of a first pass in place, held to their
// definitions for every admissible length: first-stage butterfly b reads input elements
// k * spanAfter[1] + r with blockOfSource[r] = b and its output k belongs at b * radix + k.
#include "fast/input_order.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "stage_plan.h"
#include "test_lengths.h"

namespace kavotrem {
namespace {

// Digit-reversed order built digit by digit, independently of the engine's tables: block b's input
// position has the digits of b (stage 1 least significant) read with stage 1 most significant.
int inputPositionOf(const StagePlan& plan, int i) {
  int k = 0;
  for (int s = 1; s <= plan.stageCount; ++s) {
    k += i % plan.stageRadix[s] * plan.spanAfter[s];
    i /= plan.stageRadix[s];
  }
  return k;
}

TEST(InputOrderTest, EveryLengthReadsTheDigitReversedOrderAndMovesEveryOutputOnce) {
  std::vector<int> blockOfSource(fast::inputOrderSlots);
  for (const std::int16_t n : test::admissibleLengths(1, test::maxLength16)) {
    SCOPED_TRACE(n);
    StagePlan plan;
    buildStagePlan(plan, n);
    fast::setInputOrder(plan, blockOfSource.data());
    const int radix = plan.stageRadix[1];
    const int spanAfter = plan.spanAfter[1];

    // Output element b * radix + k takes input element k * spanAfter + r.
    std::vector<int> tag(static_cast<std::size_t>(n));
    for (int r = 0; r < spanAfter; ++r) {
      for (int k = 0; k < radix; ++k) {
        const int output = blockOfSource[r] * radix + k;
        ASSERT_EQ(inputPositionOf(plan, output), k * spanAfter + r) << "r = " << r;
        tag[static_cast<std::size_t>(k * spanAfter + r)] = output;
      }
    }

    // In place, output b * radix + k is left at k * spanAfter + r; the moves take it home.
    // Exactly the room the plan gives it: a list that outgrew it would overflow the vector.
    std::vector<int> cycles(static_cast<std::size_t>(fast::inPlaceCycleSlots(n)));
    fast::inPlaceCycles(plan, blockOfSource.data(), cycles.data());
    std::vector<int> timesMoved(static_cast<std::size_t>(n));
    for (std::size_t c = 0; cycles[c] != 0; c += static_cast<std::size_t>(cycles[c]) + 1) {
      const int m = cycles[c];
      const int* p = &cycles[c + 1];
      ASSERT_GE(m, 2);
      const int first = tag[static_cast<std::size_t>(p[0])];
      for (int i = 0; i + 1 < m; ++i) tag[p[i]] = tag[p[i + 1]];
      tag[p[m - 1]] = first;
      for (int i = 0; i < m; ++i) ++timesMoved[p[i]];
    }
    for (int q = 0; q < n; ++q) {
      ASSERT_EQ(tag[q], q) << "position " << q;
      ASSERT_LE(timesMoved[q], 1) << "position " << q;
    }
  }
}

}  // namespace
}  // namespace kavotrem

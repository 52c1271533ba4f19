// Digit-reversed copy of the input: the worked orders, and for every admissible length a
// bijection that matches the digit reversal computed by division.
#include "reference/permute_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "stage_plan.h"
#include "test_lengths.h"

namespace kavotrem::reference {
namespace {

// Element j of the input carries j in its real part and a different value in its imaginary
// part, so the output names the input element it came from and shows re and im travel together.
struct IndexedInput {
  std::vector<double> re, im;
  explicit IndexedInput(int n) : re(static_cast<std::size_t>(n)), im(static_cast<std::size_t>(n)) {
    for (int j = 0; j < n; ++j) {
      re[static_cast<std::size_t>(j)] = j;
      im[static_cast<std::size_t>(j)] = -0.5 - j;
    }
  }
};

// Returns the input index of every output element, checking that re and im agree.
std::vector<int> permutedOrder(std::int16_t n) {
  StagePlan plan;
  buildStagePlan(plan, n);
  const IndexedInput in(n);
  std::vector<double> outRe(static_cast<std::size_t>(n), -1.0), outIm(outRe);
  permuteInput(n, plan.stageCount, plan.stageRadix, plan.spanAfter, in.re.data(), in.im.data(),
               outRe.data(), outIm.data());
  EXPECT_EQ(in.re, IndexedInput(n).re) << "input changed";
  EXPECT_EQ(in.im, IndexedInput(n).im) << "input changed";

  std::vector<int> order;
  for (std::size_t i = 0; i < outRe.size(); ++i) {
    order.push_back(static_cast<int>(outRe[i]));
    EXPECT_EQ(outIm[i], -0.5 - outRe[i]) << "element " << i;
  }
  return order;
}

struct OrderCase {
  std::int16_t n;
  std::vector<int> leading;  // the input index of output elements 0, 1, 2, ...
};

TEST(PermuteInputTest, WorkedOrders) {
  const OrderCase cases[] = {
      {1, {0}},
      {2, {0, 1}},
      {8, {0, 1, 2, 3, 4, 5, 6, 7}},  // a single stage is a plain copy
      {37, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
            19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}},
      {6, {0, 3, 1, 4, 2, 5}},
      {12, {0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11}},
      {16, {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}},
      {20, {0, 10, 1, 11, 2, 12, 3, 13, 4, 14, 5, 15, 6, 16, 7, 17, 8, 18, 9, 19}},
      {48, {0, 12, 24, 36, 4, 16, 28, 40, 8, 20, 32, 44, 1, 13, 25, 37}},
      {128, {0, 32, 64, 96, 8, 40, 72, 104, 16, 48, 80, 112, 24, 56, 88, 120, 1, 33}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.n);
    const std::vector<int> order = permutedOrder(c.n);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + std::ssize(c.leading)), c.leading);
  }
}

// Output element i = sum of c_s * spanBefore[s] takes input element sum of c_s * spanAfter[s].
int digitReversed(const StagePlan& plan, int i) {
  int k = 0;
  for (int s = 1; s <= plan.stageCount; ++s) {
    k += (i / plan.spanBefore[s] % plan.stageRadix[s]) * plan.spanAfter[s];
  }
  return k;
}

// Up to 32767, where the running index passes the 16-bit range between two copies.
TEST(PermuteInputTest, EveryAdmissibleLengthIsTheDigitReversalBijection) {
  for (const std::int16_t n : test::admissibleLengths(1, test::maxLength16)) {
    SCOPED_TRACE(n);
    const std::vector<int> order = permutedOrder(n);
    StagePlan plan;
    buildStagePlan(plan, n);

    std::vector<bool> used(static_cast<std::size_t>(n), false);
    int mismatches = 0;
    for (int i = 0; i < n; ++i) {
      const int k = order[static_cast<std::size_t>(i)];
      ASSERT_TRUE(k >= 0 && k < n && !used[static_cast<std::size_t>(k)])
          << "input element " << k << " at output " << i;
      used[static_cast<std::size_t>(k)] = true;
      if (k != digitReversed(plan, i)) ++mismatches;
    }
    EXPECT_EQ(order.front(), 0);
    EXPECT_EQ(order.back(), n - 1);
    EXPECT_EQ(mismatches, 0);
  }
}

}  // namespace
}  // namespace kavotrem::reference

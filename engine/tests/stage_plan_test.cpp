// Factorisation and stage plan: the worked plans, every admissible length against a model of
// the rules, and the rejection of every other length.
#include "stage_plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rejected_lengths.h"
#include "test_lengths.h"

namespace kavotrem {
namespace {

using test::admissibleLengths;

std::vector<std::int16_t> stageRadices(const StagePlan& plan) {
  return {plan.stageRadix + 1, plan.stageRadix + 1 + plan.stageCount};
}

// The spans follow from the radices: spanBefore[s] is the product of the radices before stage
// s, spanAfter[s] the product of those after it, and spanAfter[0] = n.
void expectSpansConsistent(const StagePlan& plan, int n) {
  EXPECT_EQ(plan.spanAfter[0], n);
  int before = 1;
  for (int s = 1; s <= plan.stageCount; ++s) {
    const int radix = plan.stageRadix[s];
    EXPECT_EQ(plan.spanBefore[s], before) << "stage " << s;
    before *= radix;
    EXPECT_EQ(plan.spanAfter[s], n / before) << "stage " << s;
  }
  EXPECT_EQ(before, n) << "the product of the radices";
}

struct PlanCase {
  int n;
  std::vector<std::int16_t> radices;  // stage 1 first
};

std::vector<std::int16_t> repeated(std::int16_t radix, int count) {
  return std::vector<std::int16_t>(static_cast<std::size_t>(count), radix);
}

std::vector<PlanCase> planCases() {
  std::vector<PlanCase> cases = {
      // A trailing 2 and the latest 8 become 4, 4 (128, 1024, 8192, 16, 48, 160); 256, 2048
      // and 200 need no rewrite.
      {128, {4, 4, 8}},
      {256, {4, 8, 8}},
      {512, {8, 8, 8}},
      {1024, {4, 4, 8, 8}},
      {2048, {4, 8, 8, 8}},
      {4096, {8, 8, 8, 8}},
      {8192, {4, 4, 8, 8, 8}},
      {100, {10, 10}},
      {200, {2, 10, 10}},
      {500, {5, 10, 10}},
      {1000, {10, 10, 10}},
      {2000, {2, 10, 10, 10}},
      {5000, {5, 10, 10, 10}},
      {10000, {10, 10, 10, 10}},
      {1, {1}},
      {2, {2}},
      {3, {3}},
      {4, {4}},
      {5, {5}},
      {8, {8}},
      {10, {10}},
      {6, {2, 3}},
      {7, {7}},
      {12, {3, 4}},
      {16, {4, 4}},
      {37, {37}},
      {48, {4, 3, 4}},
      {74, {37, 2}},
      {80, {8, 10}},
      {98, {7, 7, 2}},
      {143, {13, 11}},
      {160, {4, 4, 10}},
      {1369, {37, 37}},
      {6561, repeated(3, 8)},  // 3^8
  };
  std::vector<std::int16_t> fourTimesThreePow7 = repeated(3, 7);
  fourTimesThreePow7.push_back(4);
  cases.push_back({4 * 2187, fourTimesThreePow7});
  return cases;
}

TEST(StagePlanTest, WorkedPlans) {
  for (const PlanCase& c : planCases()) {
    SCOPED_TRACE(c.n);
    StagePlan plan;
    buildStagePlan(plan, static_cast<std::int16_t>(c.n));
    EXPECT_EQ(stageRadices(plan), c.radices);
    expectSpansConsistent(plan, c.n);
  }
}

// The plan the factorisation rules give, derived from the exponents of n's prime factors rather
// than by repeated division. Stage order: the primes above 5, largest first; then 2 (or 4 for
// 2^2), 3s, 5s, 8s and 10s, where 10 takes every pair 2 * 5 and 8 the remaining 2s in threes.
// A lone 2 beside an 8 makes two 4s instead: one first, one before the 8s.
std::vector<std::int16_t> expectedRadices(int n) {
  if (n == 1) return {1};
  int m = n, twos = 0, threes = 0, fives = 0;
  for (; m % 2 == 0; m /= 2) ++twos;
  for (; m % 3 == 0; m /= 3) ++threes;
  for (; m % 5 == 0; m /= 5) ++fives;
  std::vector<std::int16_t> radices;
  for (int p = maxPrime; p > 5; --p) {
    for (; m % p == 0; m /= p) radices.push_back(static_cast<std::int16_t>(p));
  }
  const int tens = std::min(twos, fives);
  twos -= tens;
  fives -= tens;
  int eights = twos / 3;
  const bool lonePairedTwo = twos % 3 == 1 && eights > 0;
  if (lonePairedTwo) --eights;
  const auto append = [&radices](int radix, int count) {
    radices.insert(radices.end(), static_cast<std::size_t>(count),
                   static_cast<std::int16_t>(radix));
  };
  append(lonePairedTwo ? 4 : 2, twos % 3 == 1);
  append(3, threes);
  append(4, twos % 3 == 2);
  append(5, fives);
  append(4, lonePairedTwo);
  append(8, eights);
  append(10, tens);
  return radices;
}

// Every admissible length gets the plan of the rules, with spans that multiply out to n.
TEST(StagePlanTest, EveryAdmissibleLengthHasThePlanOfTheRules) {
  for (const std::int16_t n : admissibleLengths(1, test::maxLength16)) {
    SCOPED_TRACE(n);
    StagePlan plan;
    buildStagePlan(plan, n);
    EXPECT_EQ(stageRadices(plan), expectedRadices(n));
    expectSpansConsistent(plan, n);
  }
}

TEST(StagePlanTest, FactorLengthGivesNoStagesBelowOne) {
  for (const std::int16_t n : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{-32768}}) {
    std::int16_t stageRadix[planSlots];
    for (std::int16_t& radix : stageRadix) radix = 99;
    EXPECT_EQ(factorLength(n, stageRadix), 0) << n;
    for (const std::int16_t radix : stageRadix) EXPECT_EQ(radix, 99) << n;
  }
}

using StagePlanDeathTest = ::testing::TestWithParam<test::RejectedLength>;

TEST_P(StagePlanDeathTest, RejectsWithExactMessageAndStatusOne) {
  const test::RejectedLength rejected = GetParam();
  EXPECT_EXIT(
      {
        test::sendStdoutToStderr();
        StagePlan plan;
        buildStagePlan(plan, rejected.n);
      },
      ::testing::ExitedWithCode(1), ::testing::StrEq(rejected.message));
}

INSTANTIATE_TEST_SUITE_P(RejectedLengths, StagePlanDeathTest,
                         ::testing::ValuesIn(test::rejectedLengths));

}  // namespace
}  // namespace kavotrem

// The schedule tables: every schedule a level may choose is chosen for some supported length,
// so that the identity sweeps, which run every length, run every schedule; and the plan's
// description names what runs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fast/levels.h"
#include "kavotrem/fft_plan.h"
#include "test_lengths.h"

namespace {

// How describe() ends the line of a schedule of each kind.
std::string lineOf(const kavotrem::fast::ScheduleName& schedule) {
  const std::string kind = schedule.kind;
  if (kind == "first in place") return std::string("in place: stage 1 ") + schedule.name + "\n";
  if (kind == "whole") return std::string("out of place: ") + schedule.name + "\n";
  return std::string(": ") + schedule.name + "\n";
}

TEST(Schedules, EveryScheduleOfTheLevelIsChosenForSomeLength) {
  std::set<std::string> unseen;
  for (const auto* schedule = kavotrem::fast::selectedLevel().scheduleNames();
       schedule->name != nullptr; ++schedule) {
    if (std::string(schedule->kind) == "whole" && std::string(schedule->name) == "passes") {
      continue;  // the default, which describe() does not name
    }
    unseen.insert(lineOf(*schedule));
  }
  ASSERT_GT(unseen.size(), 10U);
  for (int n = 1; n <= kavotrem::test::maxLength16 && !unseen.empty(); ++n) {
    if (!kavotrem::test::isAdmissibleLength(n)) continue;
    const std::string description = kavotrem::FftPlan(n).describe();
    for (auto line = unseen.begin(); line != unseen.end();) {
      line = description.find(*line) != std::string::npos ? unseen.erase(line) : std::next(line);
    }
  }
  for (const std::string& line : unseen) ADD_FAILURE() << "never chosen: \"" << line << "\"";
}

TEST(Schedules, TheDescriptionNamesTheLengthTheRadicesAndEveryPass) {
  const std::string description = kavotrem::FftPlan(1000).describe();
  EXPECT_EQ(description.rfind(std::string("1000 points, high accuracy, radices 10 10 10, at ") +
                                  kavotrem::fast::selectedLevel().name + "\n",
                              0),
            0U)
      << description;
  EXPECT_TRUE(description.find("\n  stage 1: ") != std::string::npos ||
              description.find("\n  stages 1-2: ") != std::string::npos)
      << description;
  EXPECT_NE(description.find("  stage 3: "), std::string::npos) << description;
  EXPECT_NE(description.find("interleaved data:"), std::string::npos) << description;
}

}  // namespace

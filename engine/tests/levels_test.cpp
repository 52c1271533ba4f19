// The fast engine's levels: which one a process runs at, on which processor and under which cap.
#include "fast/levels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "fast/cpu_features.h"
#include "kavotrem/instruction_set.h"

namespace kavotrem::fast {
namespace {

using namespace cpu;

// A build of several levels runs on every processor of its kind: x86-64's SSE2 is not a listed
// feature, and its lowest level needs nothing more. (A build of one level is for its target.)
TEST(Levels, EachRunsWhereverTheNextOneRunsAndTheLowestOfSeveralOnEveryProcessorOfItsKind) {
  const std::span<const Level* const> levels = builtLevels();
  ASSERT_FALSE(levels.empty());
  if (levels.size() > 1) {
    EXPECT_EQ(levels.front()->cpuFeatures, 0u) << levels.front()->name;
  }
  for (std::size_t i = 1; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i - 1]->cpuFeatures & ~levels[i]->cpuFeatures, 0u)
        << levels[i - 1]->name << " needs a feature " << levels[i]->name << " does not";
    EXPECT_NE(std::string_view(levels[i - 1]->name), levels[i]->name);
  }
  for (const Level* level : levels) EXPECT_EQ(level->cpuFeatures & fma, 0u) << level->name;
}

// Without a cap (this test's process has none), the highest level the processor has.
TEST(Levels, AProcessRunsAtTheHighestLevelItsProcessorHas) {
  ASSERT_EQ(std::getenv(levelCapVariable), nullptr);
  const Level& expected = levelToRun(builtLevels(), runningFeatures(), nullptr, stderr);
  EXPECT_EQ(&selectedLevel(), &expected);
  EXPECT_STREQ(instructionSet(), expected.name);
}

// What levelToRun writes to its warnings, and the name of the level it returns.
struct Choice {
  std::string level, warnings;
};

Choice choose(std::span<const Level* const> levels, std::uint32_t processor, const char* cap) {
  std::FILE* warnings = std::tmpfile();
  const Level& level = levelToRun(levels, processor, cap, warnings);
  std::rewind(warnings);
  Choice choice{level.name, {}};
  for (int c; (c = std::fgetc(warnings)) != EOF;) choice.warnings += static_cast<char>(c);
  std::fclose(warnings);
  return choice;
}

TEST(Levels, TheCapLowersTheLevelAndAnUnknownCapIsReportedAndIgnored) {
  constexpr std::uint32_t v3 = avx | avx2 | bmi1 | bmi2 | f16c | lzcnt | movbe | xsave;
  constexpr std::uint32_t v4 = v3 | avx512f | avx512bw | avx512cd | avx512dq | avx512vl;
  const auto levelOf = [](const char* name, std::uint32_t features) {
    Level level{};
    level.name = name;
    level.cpuFeatures = features;
    return level;
  };
  const Level low = levelOf("low", 0), middle = levelOf("middle", v3), high = levelOf("high", v4);
  const Level* const three[] = {&low, &middle, &high};
  const std::string ignored =
      "kavotrem: ignoring KAVOTREM_INSTRUCTION_SET=avx, which names none of the levels low "
      "middle high\n";
  const struct {
    std::uint32_t processor;
    const char* cap;
    const char* level;
    std::string warnings;
  } cases[] = {
      {0, nullptr, "low", ""},
      {v3, nullptr, "middle", ""},
      {v3 | fma, nullptr, "middle", ""},
      {v4 & ~avx512vl, nullptr, "middle", ""},  // every feature of a level, or not the level
      {v4 | fma, nullptr, "high", ""},
      {v4, "middle", "middle", ""},
      {v4, "low", "low", ""},
      {v3, "high", "middle", ""},  // a cap above the processor's level
      {v4, "avx", "high", ignored},
      {v4, "", "high",
       "kavotrem: ignoring KAVOTREM_INSTRUCTION_SET=, which names none of the "
       "levels low middle high\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "processor " << c.processor << ", cap "
                                    << (c.cap != nullptr ? c.cap : "(none)"));
    const Choice choice = choose(three, c.processor, c.cap);
    EXPECT_EQ(choice.level, c.level);
    EXPECT_EQ(choice.warnings, c.warnings);
  }
  // A build of one level runs it, whatever the processor or the cap says.
  const Level* const one[] = {&high};
  EXPECT_EQ(choose(one, 0, "low").level, "high");
  EXPECT_EQ(choose(one, 0, "avx").warnings, "");
}

}  // namespace
}  // namespace kavotrem::fast

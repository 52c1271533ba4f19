// Test programs that CTest runs once per level of the fast engine, with KAVOTREM_INSTRUCTION_SET
// naming the level (kavotrem_add_test's EVERY_LEVEL): on a processor that has the level their
// tests run at it, on one that lacks it they end at once with status 77, which CTest reports as
// a skip, and never do they run at another level.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fast/cpu_features.h"
#include "fast/levels.h"
#include "kavotrem/instruction_set.h"

namespace kavotrem {
namespace {

class ForcedLevel : public testing::Environment {
 public:
  void SetUp() override {
    const char* forced = std::getenv(fast::levelCapVariable);
    if (forced == nullptr || std::string_view(instructionSet()) == forced) return;
    for (const fast::Level* level : fast::builtLevels()) {
      if (std::string_view(level->name) == forced &&
          (level->cpuFeatures & ~fast::cpu::runningFeatures()) != 0) {
        std::fprintf(stderr, "skipped: this processor has no %s\n", forced);
        std::exit(77);
      }
    }
    FAIL() << fast::levelCapVariable << "=" << forced << ", but the engine runs at "
           << instructionSet();
  }
};

[[maybe_unused]] testing::Environment* const forcedLevel =
    testing::AddGlobalTestEnvironment(new ForcedLevel);

}  // namespace
}  // namespace kavotrem

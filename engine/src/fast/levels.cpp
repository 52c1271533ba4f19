// Compiled once, for the build's target: it must run on any processor before a level is chosen.
#include "fast/levels.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fast/cpu_features.h"
#include "fast/level_list.h"  // generated: KAVOTREM_BUILT_LEVELS(X), X(name) per level
#include "kavotrem/instruction_set.h"

// The header declares only the level this file is compiled for, so the others' records are
// declared here; the build's own is merely declared again.
#define KAVOTREM_DECLARE_LEVEL(name) \
  namespace kavotrem::fast {         \
  inline namespace name {            \
  extern const Level level;          \
  }                                  \
  }
KAVOTREM_BUILT_LEVELS(KAVOTREM_DECLARE_LEVEL)
#undef KAVOTREM_DECLARE_LEVEL

namespace kavotrem::fast {
namespace {

// Qualified, because plain `level` is ambiguous once several inline namespaces declare it.
#define KAVOTREM_LEVEL_ADDRESS(name) &name::level,
// The list's order is kept, and levelToRun relies on it being lowest first.
constexpr const Level* levelsOfThisBuild[] = {KAVOTREM_BUILT_LEVELS(KAVOTREM_LEVEL_ADDRESS)};
#undef KAVOTREM_LEVEL_ADDRESS

bool namesALevel(std::span<const Level* const> levels, std::string_view name) {
  for (const Level* level : levels) {
    if (name == level->name) return true;
  }
  return false;
}

}  // namespace

std::span<const Level* const> builtLevels() noexcept {
  return levelsOfThisBuild;
}

const Level& levelToRun(std::span<const Level* const> levels, std::uint32_t cpuFeatures,
                        const char* cap, std::FILE* warnings) noexcept {
  if (levels.size() == 1) return *levels.front();
  if (cap != nullptr && !namesALevel(levels, cap)) {
    std::fprintf(warnings, "kavotrem: ignoring %s=%s, which names none of the levels",
                 levelCapVariable, cap);
    for (const Level* level : levels) std::fprintf(warnings, " %s", level->name);
    std::fputs("\n", warnings);
  }
  // Stays the answer when even the lowest level needs a feature the processor lacks.
  const Level* chosen = levels.front();
  for (const Level* level : levels) {
    // Nonzero when a needed bit is missing: needs 0b110, has 0b010, leaves 0b100. Later levels
    // need at least as much, so the search ends.
    if ((level->cpuFeatures & ~cpuFeatures) != 0) break;
    chosen = level;
    // Tested after the assignment, so the capped level itself can run; a cap above the processor's
    // reach is never met.
    if (cap != nullptr && cap == std::string_view(level->name)) break;
  }
  return *chosen;
}

const Level& selectedLevel() noexcept {
  // Initialized once, even with concurrent first callers; later changes to the variable have no
  // effect.
  static const Level& selected =
      levelToRun(builtLevels(), cpu::runningFeatures(), std::getenv(levelCapVariable), stderr);
  return selected;
}

void mixedRadixFft(std::int16_t n, const double* inRe, const double* inIm, double* outRe,
                   double* outIm) {
  selectedLevel().mixedRadixFft(n, inRe, inIm, outRe, outIm);
}

}  // namespace kavotrem::fast

namespace kavotrem {

const char* instructionSet() noexcept {
  return fast::selectedLevel().name;
}

}  // namespace kavotrem

// The levels of the fast engine in this build, and the one it runs at (level.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "fast/level.h"

namespace kavotrem::fast {

// Caps the level by its name (kavotrem/instruction_set.h).
inline constexpr const char* levelCapVariable = "KAVOTREM_INSTRUCTION_SET";

// Every level of this build, lowest first: each runs wherever the one after it runs.
[[nodiscard]] std::span<const Level* const> builtLevels() noexcept;

// The level to run at, of levels (lowest first, at least one) on a processor with the features
// cpuFeatures, given the cap's value (null when the variable is not set): the highest level
// whose features the processor holds, and no higher than the one the cap names. A cap that
// names none of them is reported to warnings (one line) and ignored; a single level ignores the
// cap, and runs where none fits (a build for another target than this processor).
[[nodiscard]] const Level& levelToRun(std::span<const Level* const> levels,
                                      std::uint32_t cpuFeatures, const char* cap,
                                      std::FILE* warnings) noexcept;

// The level of this process: levelToRun for the built levels, the running processor and the
// environment's cap, with warnings to standard error, at the first call.
[[nodiscard]] const Level& selectedLevel() noexcept;

// kavotrem::mixedRadixFft at the selected level.
void mixedRadixFft(std::int16_t n, const double* inRe, const double* inIm, double* outRe,
                   double* outIm);

}  // namespace kavotrem::fast

// A plan's tables, made and run at this level of the fast engine (level.h).
#pragma once

#include <cstdint>

#include "fast/level.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

// The tables of a plan of the supported length n and an accuracy, for this level's Level
// record; may throw std::bad_alloc.
FftPlan::Tables* newPlanTables(std::int16_t n, Accuracy accuracy);

// The work storage of the plans' transforms for a thread about to start, or null; the thread
// takes it as its own by adoptThreadWork(work), on which its first transform that takes the
// storage would allocate it otherwise.
void* newThreadWork() noexcept;
void adoptThreadWork(void* work) noexcept;

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

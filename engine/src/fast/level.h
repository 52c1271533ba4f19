// The fast engine is compiled once per instruction-set level it runs at: in a build that
// dispatches, once for every level of the build (KavotremCompileOptions.cmake lists them),
// chosen at run time (levels.h); else once, for the build's target. Everything a compilation
// defines lives in an inline namespace named after its level, so that the levels link side by
// side without sharing a definition, and each compilation exports one record of its entry
// points, `level`, through which the rest of the engine reaches it.
//
// So a level's objects define no code outside its namespace (cmake/check_machine_code.cmake
// checks it): of two copies of an inline function, one compiled for AVX-512 and one for SSE2,
// the linker keeps either. A level calls the rest of the engine's functions out of line, and its
// inline ones in constant expressions only.
//
// A level changes the schedule only, never a bit: every level runs the same IEEE operations on
// the same operands in the same order (lanes.h), which the identity tests check at every level.
#pragma once

#include <cstdint>

#include "fast/level_name.h"
#include "fast/real_spectrum.h"
#include "kavotrem/fft_plan.h"

namespace kavotrem::fast {

// A schedule of the level's tables (schedule.h): its kind ("first", "first in place", "later"
// or "whole") and its name, as FftPlan::describe gives it.
struct ScheduleName {
  const char* kind;
  const char* name;
};

struct Level {
  const char* name;           // the level's namespace
  std::uint32_t cpuFeatures;  // the processor features its code may use (cpu_features.h)
  // The per-call entry, with kavotrem::mixedRadixFft's contract, in the level's own storage.
  void (*mixedRadixFft)(std::int16_t n, const double* inRe, const double* inIm, double* outRe,
                        double* outIm);
  // The tables of a plan of the supported length n and an accuracy, which this level's passes
  // run; may throw std::bad_alloc.
  FftPlan::Tables* (*newPlanTables)(std::int16_t n, Accuracy accuracy);
  // Every schedule the level's tables may choose, ending with a null name.
  const ScheduleName* (*scheduleNames)();
  // The work storage of the plans' transforms for a thread about to start, and its adoption by
  // that thread (plan_tables.h).
  void* (*newThreadWork)() noexcept;
  void (*adoptThreadWork)(void* work) noexcept;
  // The passes of the real-data plan (real_spectrum.h).
  void (*spectrumFromHalfLength)(std::int64_t m, ConstComplexArray z, const double* cosines,
                                 const double* sines, ComplexArray spectrum) noexcept;
  void (*halfLengthFromSpectrum)(std::int64_t m, ConstComplexArray spectrum, const double* cosines,
                                 const double* sines, ComplexArray z) noexcept;
};

inline namespace KAVOTREM_FAST_LEVEL {
extern const Level level;  // this compilation's (mixed_radix_fft.cpp)
}

}  // namespace kavotrem::fast

// Which code runs each pass of a transform, chosen once from the stage plan when a transform is
// planned (a plan's constructor, the per-call entry's planning step) and recorded in its tables;
// the passes read the record and dispatch on it, never on the length.
//
// The choice is the first entry of each table in schedule.cpp whose condition on the shape
// holds: the radices, the spans and the lane count, never a length. Only two choices are left
// to each call, because they depend on where the caller's arrays sit: whether a split transform
// keeps its values in work storage between its first and last pass (splitWorkPays), and whether
// a pass whose elements lie a multiple of 4 KiB apart copies them to local storage first
// (the `...Gathered` schedules, gathered_butterflies.h).
#pragma once

#include <cstdint>

#include "fast/lanes.h"
#include "fast/level.h"
#include "kavotrem/mixed_radix_fft.h"
#include "stage_plan.h"
#include "stage_radices.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

// Stage 1, with the input order fused in (first_pass.cpp): into split or interleaved output.
enum class FirstPass : std::uint8_t {
  oddTwoStages,           // stages 1 and 2 of two odd primes in local vectors (split output)
  oneAtATime,             // one butterfly at a time
  halfLanesTail,          // lanes, the two radix-10 butterflies left over on half lanes
  overlappingChunks,      // lanes; the last chunk overlaps the one before
  twoStagesByGroups,      // stages 1 and 2; stage 2 with lanes across its groups
  twoStagesByWideGroups,  // the same, two vectors of stage-1 blocks at a time
  twoStages,              // stages 1 and 2, lanes = stage-2 blocks in local vectors
  gatheredRows,           // rows of every element copied to local storage first
  gatheredDigits,         // rows of every element and stage-2 digit copied first
  digitInnermost,         // lanes, stage-2 digit innermost
};

// Stage 1 in place (a plan's transform with out == in that keeps no work storage).
enum class FirstPassInPlace : std::uint8_t {
  lanes,                  // butterflies written back where they read, then cycles of moves
  lanesOrGatheredInPlace  // the same, rows copied to local storage where the parts share sets
};

// A stage s >= 2, in place (later_passes.cpp).
enum class LaterPass : std::uint8_t {
  groupPairs,        // groups 0 and 1 of two blocks in one vector
  heldTwiddles,      // one chunk of groups per block, its twiddles held in registers
  chunksOrGathered,  // chunks of groups, copied to local storage where the parts share sets
  leftoversApart,    // chunks of groups; the groups past them in lanes across blocks
  chunks,            // chunks of groups, then half lanes, then one group at a time
};

// A split transform from input to output arrays of its own, where a whole-transform schedule
// replaces the passes.
enum class WholeTransform : std::uint8_t {
  passes,     // the passes as recorded
  linePairs,  // line_pair_passes.cpp
};

struct Schedule {
  WholeTransform splitOutOfPlace = WholeTransform::passes;
  FirstPass firstToSplit = FirstPass::oneAtATime;
  FirstPass firstToInterleaved = FirstPass::oneAtATime;
  FirstPassInPlace firstInPlace = FirstPassInPlace::lanes;
  LaterPass later[planSlots] = {};  // slot s for stage s >= 2
};

Schedule chooseSchedule(const StagePlan& plan);

// Whether stage 1 of radix `radix` and stage 2 of `nextRadix` may run in one pass, stage 2 on
// blocks kept in local vectors (FirstPass::twoStages and the ...Groups schedules): a radix-5 or
// radix-10 stage 2 whose 2, 3, 5, 7 or 10 groups make no whole number of chunks of lanes, and
// so radix 2, 3 or 7 before 3, 4 or 8; radix 4 or 8 before 3, 4 before 4 or 8 and 8 before 8,
// whose blocks stay in registers between the stages.
constexpr bool fusesTwoStages(int radix, int nextRadix) {
  return ((nextRadix == 10 || nextRadix == 5) &&
          (radix == 2 || radix == 3 || radix == 5 || radix == 7 || radix == 10) &&
          (radix % laneCount != 0 || radix == 2)) ||
         (radix == 4 && (nextRadix == 4 || nextRadix == 8)) || (radix == 8 && nextRadix == 8) ||
         ((radix == 2 || radix == 3 || radix == 7) &&
          (nextRadix == 3 || nextRadix == 4 || nextRadix == 8)) ||
         ((radix == 4 || radix == 8) && nextRadix == 3);
}

// The stages the first pass runs: 2 where it runs stage 2 too.
constexpr int stagesOf(FirstPass schedule) {
  return schedule == FirstPass::oddTwoStages || schedule == FirstPass::twoStagesByGroups ||
                 schedule == FirstPass::twoStagesByWideGroups || schedule == FirstPass::twoStages
             ? 2
             : 1;
}

// Whether stages 1 and 2 of two odd primes may run in one pass (FirstPass::oddTwoStages):
// stage 1's radix leaves three of stage 2's groups past its last chunk, which the later pass
// would run on half lanes and alone, and a block stays within 16 KiB of local vectors.
inline constexpr int maxOddTwoStageBlock = 256;

// Which radices run the odd-radix kernel, read as data: a level calls the rest of the engine's
// inline functions, such as hasOwnKernel, in constant expressions only (level.h).
struct OddPrimeRadices {
  bool odd[maxPrime + 1] = {};
  constexpr OddPrimeRadices() {
    for (int r = 2; r <= maxPrime; ++r) odd[r] = !hasOwnKernel(r);
  }
};
inline constexpr OddPrimeRadices oddPrimeRadix;

constexpr bool isOddPrimeRadix(int radix) {
  return radix > 1 && radix <= maxPrime && oddPrimeRadix.odd[radix];
}

constexpr bool fusesOddTwoStages(int radix, int nextRadix) {
  return isOddPrimeRadix(radix) && isOddPrimeRadix(nextRadix) && radix % laneCount == 3 &&
         radix * nextRadix <= maxOddTwoStageBlock;
}

// Each schedule's name, as describe() gives it.
const char* nameOf(FirstPass schedule);
const char* nameOf(FirstPassInPlace schedule);
const char* nameOf(LaterPass schedule);
const char* nameOf(WholeTransform schedule);

// Every schedule this level's tables may choose, for the test that each is chosen for some
// length (level.h).
const ScheduleName* scheduleNames();

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

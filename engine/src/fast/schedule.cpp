// The schedule tables: for each kind of pass, its schedules in order of preference, each with
// the condition on the transform's shape it needs. The first entry whose condition holds runs;
// the last holds always. Why each condition is what it is: docs/performance-notes.md, under the
// schedule's name.
#include "fast/schedule.h"

#include <cstdlib>
#include <iterator>
#include <utility>

#include "fast/gathered_butterflies.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {
namespace {

template <class Kind, class Shape>
struct Entry {
  Kind schedule;
  const char* name;
  bool (*holds)(const Shape&);
  bool built = true;  // false where this level has no code for it, so it never holds
};

// The kernels of two blocks' groups in one vector and of line pairs are written for AVX's lanes.
#if defined(__AVX__)
constexpr bool avx = true;
#else
constexpr bool avx = false;
#endif

constexpr bool always(const auto&) {
  return true;
}

constexpr int chunksOf(int count) {
  return (count + laneCount - 1) / laneCount;
}

// --- Stage 1 ---

struct FirstPassShape {
  int radix;       // stage 1's
  int nextRadix;   // stage 2's, 1 if there is none
  int spanAfter;   // stage 1's butterflies
  int lowCount;    // spanAfter / nextRadix
  int stageCount;  // of the whole transform
  bool splitOutput;
};

// Radix 4 and 8 before 8 only where the rows of a chunk do not share one cache set (which the
// gathered schedules take), and 8 before 8 not where gatheredRows takes stage 1.
constexpr bool fusesBeforeEight(const FirstPassShape& s) {
  return s.stageCount >= 3 && s.nextRadix == 8 && fusesTwoStages(s.radix, 8) &&
         s.spanAfter / 8 % gatherSpan != 0 && (s.radix != 8 || s.spanAfter % gatherSpan != 0);
}

constexpr Entry<FirstPass, FirstPassShape> firstPassTable[] = {
    {FirstPass::oddTwoStages, "stages 1 and 2 of odd primes in local vectors",
     [](const FirstPassShape& s) {
       // At most a seventh of the stage-2 blocks computed twice in an overlapping last chunk.
       const int computed = chunksOf(s.lowCount) * laneCount;
       return s.splitOutput && s.stageCount >= 3 && s.lowCount >= laneCount &&
              7 * (computed - s.lowCount) <= s.lowCount && fusesOddTwoStages(s.radix, s.nextRadix);
     },
     laneCount > 3},
    {FirstPass::oneAtATime, "one butterfly at a time",
     [](const FirstPassShape& s) { return s.spanAfter < laneCount; }},
    {FirstPass::halfLanesTail, "lanes, the last two butterflies on half lanes",
     [](const FirstPassShape& s) {
       return s.radix == 10 && laneCount == 4 && s.spanAfter % laneCount == 2 &&
              s.lowCount < laneCount;
     },
     laneCount == 4},
    {FirstPass::overlappingChunks, "lanes, the last chunk overlapping",
     [](const FirstPassShape& s) {
       // The odd-radix kernels cost so much per butterfly that they take this order wherever
       // it runs fewer chunks than the stage-2 digit innermost.
       const bool fewerChunks =
           isOddPrimeRadix(s.radix) && chunksOf(s.spanAfter) < s.nextRadix * chunksOf(s.lowCount);
       return s.lowCount < laneCount || fewerChunks;
     }},
    {FirstPass::twoStagesByGroups, "stages 1 and 2, stage 2 with lanes across groups",
     [](const FirstPassShape& s) {
       // Radix 4 before 8 with 4 lanes (the code is written for them).
       return laneCount == 4 && fusesBeforeEight(s) && s.radix == laneCount &&
              s.spanAfter % gatherSpan != 0;
     },
     laneCount == 4},
    {FirstPass::twoStagesByWideGroups,
     "stages 1 and 2, stage 2 with lanes across groups, two vectors of blocks",
     [](const FirstPassShape& s) {
       return laneCount == 4 && fusesBeforeEight(s) && s.radix == laneCount &&
              s.spanAfter % gatherSpan == 0;
     },
     laneCount == 4},
    {FirstPass::twoStages, "stages 1 and 2 in local vectors",
     [](const FirstPassShape& s) {
       if (s.stageCount < 3 || !fusesTwoStages(s.radix, s.nextRadix)) return false;
       if (s.nextRadix == 4) return s.lowCount % gatherSpan != 0;
       if (s.nextRadix == 8) return fusesBeforeEight(s);
       return true;
     }},
    {FirstPass::gatheredRows, "rows copied to local storage",
     [](const FirstPassShape& s) { return s.radix == 8 && s.spanAfter % gatherSpan == 0; }},
    {FirstPass::gatheredDigits, "rows of every stage-2 digit copied to local storage",
     [](const FirstPassShape& s) { return s.radix <= 8 && s.lowCount % gatherSpan == 0; }},
    {FirstPass::digitInnermost, "lanes, stage-2 digit innermost", always},
};

FirstPassShape firstPassShape(const StagePlan& plan, bool splitOutput) {
  const int nextRadix = plan.stageCount >= 2 ? plan.stageRadix[2] : 1;
  return {plan.stageRadix[1], nextRadix,  plan.spanAfter[1], plan.spanAfter[1] / nextRadix,
          plan.stageCount,    splitOutput};
}

struct InPlaceShape {
  int spanAfter;
};

constexpr Entry<FirstPassInPlace, InPlaceShape> firstPassInPlaceTable[] = {
    {FirstPassInPlace::lanesOrGatheredInPlace,
     "in place, rows copied to local storage where the parts share cache sets",
     [](const InPlaceShape& s) { return s.spanAfter % gatherSpan == 0; }},
    {FirstPassInPlace::lanes, "in place, then cycles of moves", always},
};

// --- Stages 2 and later ---

struct LaterPassShape {
  int radix;
  int spanBefore;  // the groups of a block
  int blocks;      // spanAfter
};

constexpr Entry<LaterPass, LaterPassShape> laterPassTable[] = {
    {LaterPass::groupPairs, "two blocks' groups in one vector",
     [](const LaterPassShape& s) { return avx && s.spanBefore == 2; }, avx},
    {LaterPass::heldTwiddles, "one chunk of groups, twiddles in registers",
     [](const LaterPassShape& s) { return s.spanBefore == laneCount; }},
    {LaterPass::chunksOrGathered,
     "chunks of groups, copied to local storage where the parts share cache sets",
     [](const LaterPassShape& s) { return s.spanBefore % gatherSpan == 0; }},
    {LaterPass::leftoversApart, "chunks of groups, the groups past them across blocks",
     [](const LaterPassShape& s) {
       return isOddPrimeRadix(s.radix) && s.spanBefore > laneCount &&
              s.spanBefore % laneCount != 0 && s.blocks > 1;
     }},
    {LaterPass::chunks, "chunks of groups", always},
};

// --- Whole transforms ---

template <int count>
constexpr bool stagesAre(const StagePlan& plan, const int (&radices)[count]) {
  if (plan.stageCount != count) return false;
  for (int s = 1; s <= count; ++s) {
    if (plan.stageRadix[s] != radices[s - 1]) return false;
  }
  return true;
}

constexpr Entry<WholeTransform, StagePlan> wholeTransformTable[] = {
    {WholeTransform::linePairs, "line pairs in local storage before the last pass",
     [](const StagePlan& plan) {
       return avx && (stagesAre(plan, {10, 10}) || stagesAre(plan, {2, 10, 10}));
     },
     avx},
    {WholeTransform::passes, "passes", always},
};

template <class Kind, class Shape, std::size_t count>
const char* nameIn(const Entry<Kind, Shape> (&table)[count], Kind schedule) {
  for (const auto& entry : table) {
    if (entry.schedule == schedule) return entry.name;
  }
  return "?";
}

// The first entry of table whose condition holds for shape. Each condition is called as the
// constant it is, so that the walk compiles to straight-line tests: the per-call entry walks
// the tables at every call.
template <const auto& table, class Shape, std::size_t... i>
auto chosenIn(const Shape& shape, std::index_sequence<i...>) {
  auto chosen = table[0].schedule;
  const bool found = ((table[i].holds(shape) && (chosen = table[i].schedule, true)) || ...);
  if (!found) std::abort();
  return chosen;
}

template <const auto& table, class Shape>
auto chosenIn(const Shape& shape) {
  return chosenIn<table>(shape, std::make_index_sequence<std::size(table)>());
}

}  // namespace

Schedule chooseSchedule(const StagePlan& plan) {
  Schedule schedule;
  schedule.splitOutOfPlace = chosenIn<wholeTransformTable>(plan);
  schedule.firstToSplit = chosenIn<firstPassTable>(firstPassShape(plan, true));
  schedule.firstToInterleaved = chosenIn<firstPassTable>(firstPassShape(plan, false));
  schedule.firstInPlace = chosenIn<firstPassInPlaceTable>(InPlaceShape{plan.spanAfter[1]});
  for (int s = 2; s <= plan.stageCount; ++s) {
    schedule.later[s] = chosenIn<laterPassTable>(
        LaterPassShape{plan.stageRadix[s], plan.spanBefore[s], plan.spanAfter[s]});
  }
  return schedule;
}

const char* nameOf(FirstPass schedule) {
  return nameIn(firstPassTable, schedule);
}
const char* nameOf(FirstPassInPlace schedule) {
  return nameIn(firstPassInPlaceTable, schedule);
}
const char* nameOf(LaterPass schedule) {
  return nameIn(laterPassTable, schedule);
}
const char* nameOf(WholeTransform schedule) {
  return nameIn(wholeTransformTable, schedule);
}

namespace {

template <class Kind, class Shape, std::size_t count>
constexpr ScheduleName* listed(ScheduleName* at, const char* kind,
                               const Entry<Kind, Shape> (&table)[count]) {
  for (const auto& entry : table) {
    if (entry.built) *at++ = {kind, entry.name};
  }
  return at;
}

struct AllNames {
  ScheduleName names[std::size(firstPassTable) + std::size(firstPassInPlaceTable) +
                     std::size(laterPassTable) + std::size(wholeTransformTable) + 1] = {};
  constexpr AllNames() {
    ScheduleName* at = listed(names, "first", firstPassTable);
    at = listed(at, "first in place", firstPassInPlaceTable);
    at = listed(at, "later", laterPassTable);
    at = listed(at, "whole", wholeTransformTable);
    *at = {nullptr, nullptr};
  }
};

constexpr AllNames allNames;

}  // namespace

const ScheduleName* scheduleNames() {
  return allNames.names;
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

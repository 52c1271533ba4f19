// What the passes of one transform length read besides the data: the stage plan and the tables
// made from it. The per-call entry fills one record at every call; a plan fills its own once.
// The passes only read it.
#pragma once

#include <cstdint>

#include "fast/lanes.h"
#include "fast/rotation_table.h"
#include "fast/schedule.h"
#include "stage_plan.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

struct TransformTables {
  double pi = 0.0;  // atan(1.0) * 4.0
  StagePlan plan = {};
  Schedule schedule = {};                  // chosen from the plan (schedule.h)
  RotationTable rotation[planSlots] = {};  // slot s for stage s; entries 2.. only where read
  // Classic tables only (high ones read every twiddle from the roots of unity): slot s, stage
  // s's step rotation, from one group's twiddle base to the next. Stage 1 never applies its
  // own, but its sine/cosine calls are made like every stage's.
  double stepRe[planSlots] = {};
  double stepIm[planSlots] = {};
  int twiddleStart[planSlots + 1] = {};  // slot s: where stage s's twiddle table starts
  double* twiddleRe = nullptr;           // twiddleStart[stageCount + 1] slots
  double* twiddleIm = nullptr;
  int* blockOfSource = nullptr;  // spanAfter[1] slots: the first pass's input order
  // A plan's only: the moves after an in-place first pass (firstRadixPassInPlace).
  const int* inPlaceCycles = nullptr;
};

// Sets pi and builds the plan for n, rejecting a bad length (buildStagePlan), chooses its
// schedule and lays out the twiddle tables; the same steps in the same order for the per-call entry
// and a plan.
void planTransform(TransformTables& tables, std::int16_t n);

// The classic tables: the four sine/cosine calls of every stage, then the recurrences: the
// rotation tables the kernels read, the twiddle tables, the input order; the classic kernel
// constants. After planTransform, with room for the twiddles (twiddleStart[stageCount + 1]
// slots) and the input order (spanAfter[1] slots).
void fillTransformTables(TransformTables& tables);

// The high-accuracy tables, in the same room: every rotation and twiddle exp(-2*pi*i*j/n) of
// the length n read from cosines[j] + i sines[j], the correctly rounded exp(+2*pi*i*j/n)
// (unit_roots.h), j = 0..n-1; the input order; the high-accuracy kernel constants.
void fillHighAccuracyTables(TransformTables& tables, const double* cosines, const double* sines);

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

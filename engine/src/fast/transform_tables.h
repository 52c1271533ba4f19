// What the passes of one transform length read besides the data: the stage plan and the tables
// made from it. The per-call entry fills one record at every call; a plan fills its own once.
// The passes only read it.
#pragma once

#include "fast/lanes.h"
#include "fast/rotation_table.h"
#include "stage_plan.h"

namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH {

struct TransformTables {
  double pi = 0.0;  // atan(1.0) * 4.0
  StagePlan plan = {};
  RotationTable rotation[planSlots] = {};  // slot s for stage s; entries 2.. only where read
  // Slot s: stage s's step rotation, from one group's twiddle base to the next. Stage 1 never
  // applies its own, but its library calls are made like every stage's.
  double stepRe[planSlots] = {};
  double stepIm[planSlots] = {};
  int twiddleStart[planSlots + 1] = {};  // slot s: where stage s's twiddle table starts
  double* twiddleRe = nullptr;           // twiddleStart[stageCount + 1] slots
  double* twiddleIm = nullptr;
  int* blockOfSource = nullptr;  // spanAfter[1] slots: the first pass's input order
};

// The four library calls of every stage, then the recurrences: the rotation tables the kernels
// read, the twiddle tables, the input order. Needs pi and the plan set, and room for the
// twiddles (layOutTwiddleTables) and the input order.
void fillTransformTables(TransformTables& tables);

}  // namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH

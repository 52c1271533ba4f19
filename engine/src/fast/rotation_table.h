// Rotation tables of the passes of the current transform, read by the odd-radix kernel.
#pragma once

#include "kavotrem/mixed_radix_fft.h"
#include "stage_plan.h"

namespace kavotrem::fast {

// Set to atan(1.0) * 4.0 at every call of mixedRadixFft; read by the passes.
extern double pi;

// Entry k approximates exp(-2*pi*i*k/R) for the radix R of one pass.
struct RotationTable {
  double re[maxPrime];
  double im[maxPrime];
};

// One table per stage, slot s for stage s, filled at every transform.
extern RotationTable rotationTables[planSlots];

// Whether the kernel of a radix reads entries beyond 1: not those of 2, 3, 4, 5, 8 and 10,
// which have their constants built in.
inline bool rotationTableIsRead(int radix) {
  return radix != 2 && radix != 3 && radix != 4 && radix != 5 && radix != 8 && radix != 10;
}

// Entries 0 and 1, entry 1 by two library calls.
void setRotationStep(RotationTable& table, int radix);

// Entries 2..radix-1 by repeated complex multiplication with entry 1; only where a kernel
// reads them.
void fillRotationTable(RotationTable& table, int radix);

}  // namespace kavotrem::fast

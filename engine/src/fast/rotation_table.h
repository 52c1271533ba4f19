// Rotation tables of the passes, read by the odd-radix kernel; filled by the same code at every
// level of the fast engine (level.h), so compiled once.
#pragma once

#include "kavotrem/mixed_radix_fft.h"
#include "kernel_constants.h"
#include "stage_radices.h"

namespace kavotrem::fast {

// Entry k approximates exp(-2*pi*i*k/R) for the radix R of one pass; the radices with kernels
// of their own read their constants instead, of the plan's accuracy.
struct RotationTable {
  double re[maxPrime];
  double im[maxPrime];
  KernelConstants kernel;
};

// Whether the kernel of a radix reads entries beyond 1: the radices with kernels of their own
// have their constants built in.
bool rotationTableIsRead(int radix);

// Entries 0 and 1, entry 1 from the engine's cosine and sine; pi is atan(1.0) * 4.0.
void setRotationStep(RotationTable& table, int radix, double pi);

// Entries 2..radix-1 by repeated complex multiplication with entry 1; only where a kernel
// reads them.
void fillRotationTable(RotationTable& table, int radix);

}  // namespace kavotrem::fast

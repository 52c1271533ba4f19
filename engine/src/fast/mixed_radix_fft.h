// The fast engine: the same transform as the step-by-step engine, bit for bit, scheduled for
// the machine.
//
// What it schedules differently:
// - Butterflies run several at a time, one per lane of a vector (lanes.h): neighbouring groups
//   of a block, whose elements and twiddles are consecutive in memory; with two groups, the
//   two groups of two blocks.
// - A butterfly's values live in locals, not in module-level work vectors; the kernels are
//   laid out per radix (the odd-radix kernel per prime). Radix-8 and radix-10 butterflies
//   load, twiddle and transform the elements of their first 4- or 5-point block before they
//   load the others, so that their values fit in registers; with AVX, the later passes' chunks
//   of groups and the first pass's fused radix-4 and radix-8 stages load each of their
//   twiddles and elements into a register once.
// - The input permutation is fused into the first stage, which reads each butterfly straight
//   from the input positions the copy would have moved to its place. Where stage 2 has few
//   groups (2, 3, 5, 7 or 10, no whole number of vectors, before a radix-5 or radix-10 stage), or
//   stage 1 has radix 4 and stage 2 radix 4 or 8 (or both radix 8), or both are odd primes
//   (whose later pass would leave groups past its last chunk), the first pass runs it too,
//   on local vectors whose lanes are neighbouring stage-2 blocks, and writes each block by
//   transpositions.
// - Which code runs each pass is chosen once from the stage plan's shape and recorded in the
//   tables (schedule.h). Split transforms of stages 10, 10 and 2, 10, 10 run their passes on
//   their own (line_pair_passes.cpp): the pass before the last keeps its outputs in local
//   storage, interleaved in pairs, from which the last pass loads its vectors by halves
//   instead of through transpositions.
// - Before the first butterfly, every pass makes its four sine/cosine calls, all passes' calls
//   first. Then come the recurrences: the rotation tables the
//   kernels read (entries beyond 1 are not stored for the radices whose kernels never read
//   them) and a twiddle table of all groups of each pass, which all its blocks share, from the
//   last pass back, each chunk's powers as soon as its group bases are known. A pass with one
//   chunk of groups keeps its twiddles in registers for all its blocks.
// - A transform in place, or into split arrays placed so that the passes would run slowly on
//   them, keeps its values in aligned work storage between the first pass and the last
//   (splitWorkPays); so do interleaved transforms.
// - The tables live in one record (transform_tables.h) that the passes only read: this entry
//   fills its own module-level record at every call, a plan fills one once.
//
// Why every bit stays in place: every value is produced by the same IEEE operations on the
// same operands in the same grouping and order as in the step-by-step engine. Lanes of a
// vector round exactly like scalars; the group twiddles come from the same chain of step
// rotations and the powers from the same chain of multiplications per group; group 0 and
// element 0 are still never multiplied (their lanes keep the plain value); the odd-radix sums
// accumulate in the same order; the permutation only moves values. Where a pass's last chunk
// of groups is partly empty, its empty lanes continue the chains into slots nothing reads. Only the
// order in which independent values are computed, and where they are kept, change. Every pass still
// makes its four sine/cosine calls with the same angles, and every call recomputes pi and the
// plan.
#pragma once

#include <cstdint>
#include <type_traits>

#include "fast/data_layout.h"
#include "fast/first_pass.h"
#include "fast/gathered_butterflies.h"
#include "fast/lanes.h"
#include "fast/later_passes.h"
#include "fast/line_pair_passes.h"
#include "fast/transform_tables.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

// The passes of the transform the tables were filled for: the first from the input into the
// output (which must not overlap it), the later ones in place on the output.
template <class In, class Out>
void runPasses(const TransformTables& tables, const In& in, const Out& out) {
#if defined(__AVX__)
  if constexpr (std::is_same_v<In, SplitData<const double>> &&
                std::is_same_v<Out, SplitData<double>>) {
    if (tables.schedule.splitOutOfPlace == WholeTransform::linePairs) {
      linePairPasses(tables, in, out);
      return;
    }
  }
#endif
  const int done = firstRadixPass(tables, in, out);
  for (int s = done + 1; s <= tables.plan.stageCount; ++s) radixPass(tables, s, out);
}

// The same in place, for a plan's tables.
template <class Data>
void runPassesInPlace(const TransformTables& tables, const Data& data) {
  firstRadixPassInPlace(tables, data);
  for (int s = 2; s <= tables.plan.stageCount; ++s) radixPass(tables, s, data);
}

// Split work storage for the passes between the first and the last (runPassesOnSplitWork), for
// transforms of two passes or more up to maxSplitWorkLength: a caller's interleaved data, and
// split arrays placed so that the passes would run slowly on them (splitWorkPays). 2 * 16384
// doubles are 256 KiB. The imaginary parts start splitWorkImOffset after the real ones, half
// of 4 KiB off them modulo 4 KiB, so that the parts never compete for cache sets.
inline constexpr int maxSplitWorkLength = 16384;
inline constexpr int splitWorkImOffset = maxSplitWorkLength + 256;
inline constexpr int splitWorkSize = splitWorkImOffset + maxSplitWorkLength;

// The storage is splitWorkShiftRoom doubles (2 KiB) larger, to be shifted within it away from
// the caller's arrays (splitWork).
inline constexpr int splitWorkShiftRoom = 256;
inline constexpr int splitWorkRoom = splitWorkSize + splitWorkShiftRoom;

// The work storage within room (splitWorkRoom doubles, 64-byte aligned), for a transform from
// and to the caller's arrays that start at `parts`. The first pass loads from the caller's
// arrays while it stores to work, the last loads from work while it stores to the caller's:
// where a part of work sits within a few lines of one of them modulo 4 KiB, loads wait for
// stores to the same cache sets they do not depend on. So
// both parts of work, 2 KiB apart modulo 4 KiB, go to the middle of the widest gap between the
// caller's parts modulo 2 KiB, on a cache line: at least 192 bytes from each of four parts.
template <int count>
inline SplitData<double> splitWork(double* room, const void* const (&parts)[count]) {
  constexpr std::uintptr_t circle = 2048;
  static_assert(splitWorkImOffset * sizeof(double) % 4096 == circle &&
                splitWorkShiftRoom * sizeof(double) == circle);
  const auto position = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p) % circle; };
  std::uintptr_t at[count];
  for (int i = 0; i < count; ++i) at[i] = position(parts[i]);
  for (int i = 1; i < count; ++i) {  // sorted, by insertion
    const std::uintptr_t next = at[i];
    int j = i;
    for (; j > 0 && at[j - 1] > next; --j) at[j] = at[j - 1];
    at[j] = next;
  }
  std::uintptr_t widest = at[0] + circle - at[count - 1];  // around the end of the circle
  std::uintptr_t middle = at[count - 1] + widest / 2;
  for (int i = 1; i < count; ++i) {
    if (at[i] - at[i - 1] > widest) {
      widest = at[i] - at[i - 1];
      middle = at[i - 1] + widest / 2;
    }
  }
  const std::uintptr_t shift = (middle - position(room)) % circle / 64 * 64;  // bytes
  double* const re = room + shift / sizeof(double);
  return {re, re + splitWorkImOffset};
}

inline bool splitWorkFits(const TransformTables& tables) {
  return tables.plan.stageCount >= 2 && tables.plan.spanAfter[0] <= maxSplitWorkLength;
}

// The same passes with the values kept in split work storage in between: the first pass from
// in into work, the later ones in place on work but the last, which writes out. work holds n
// elements and overlaps neither; out may be in. For two passes or more.
template <class In, class Out>
void runPassesOnSplitWork(const TransformTables& tables, const In& in,
                          const SplitData<double>& work, const Out& out) {
  const int done = firstRadixPass(tables, in, work);
  const int last = tables.plan.stageCount;
  for (int s = done + 1; s < last; ++s) radixPass(tables, s, work);
  radixPass(tables, last, SplitToData<Out>{{work.re, work.im}, out});
}

// Whether a part of a split array is off the vectors' alignment, so that every other vector
// load and store of a pass on it spans two cache lines.
inline bool offVectors(const SplitData<double>& data) {
  const auto off = [](const double* p) {
    return reinterpret_cast<std::uintptr_t>(p) % laneBytes != 0;
  };
  return off(data.re) || off(data.im);
}

// Whether a split transform into out (which may be in: inPlace) runs faster with its values in
// split work storage between the first pass and the last (runPassesOnSplitWork). Moving the
// values through it changes no operation, so it is chosen per call:
// - in place, where the passes otherwise run a first pass in place and then move its outputs
//   along cycles;
// - when out is off the vectors' alignment and the length a multiple of the lanes: at other
//   lengths the passes' vectors start at every alignment in any storage, and the detour
//   through work storage only costs;
// - when out's parts sit so near each other modulo 4 KiB that the last pass's butterflies,
//   a multiple of 4 KiB apart, would share cache sets (gathered_butterflies.h).
inline bool splitWorkPays(const TransformTables& tables, const SplitData<double>& out,
                          bool inPlace) {
  if (!splitWorkFits(tables)) return false;
  const StagePlan& plan = tables.plan;
  return inPlace || (offVectors(out) && plan.spanAfter[0] % laneCount == 0) ||
         (plan.spanBefore[plan.stageCount] % gatherSpan == 0 && partsShareCacheSets(out));
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

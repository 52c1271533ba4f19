// Stages s >= 2, in place: in each block of n = spanBefore * R elements, the butterfly of group
// g reads elements g + k * spanBefore (k = 0..R-1) and multiplies element k >= 1 of group g >= 1
// by its twiddle from the stage's table. Lanes are neighbouring groups of one block, whose
// elements and twiddles are consecutive. Which of the schedules below runs is recorded in the
// tables (LaterPass, schedule.h), chosen by the later-pass table of schedule.cpp.
#include "fast/later_passes.h"

#include <cstdlib>

#include "fast/butterfly.h"
#include "fast/gathered_butterflies.h"
#include "fast/group_butterflies.h"
#include "fast/leftover_groups.h"
#include "fast/schedule.h"
#include "fast/twiddle_table.h"
#include "stage_radices.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {
namespace {

// The radix-8 and radix-10 butterflies hold each twiddle and element in one register
// (TableTwiddles' loadedOnce), where their loads would otherwise bound them; the odd-radix
// kernel gains nothing from it.
#if defined(__AVX__)
template <int R>
inline constexpr bool holdsTwiddles = R == 8 || R == 10;
#else
template <int R>
inline constexpr bool holdsTwiddles = false;
#endif

template <int R, class T, class Data>
inline void tableButterflies(const Data& data, int spanBefore, const double* tableRe,
                             const double* tableIm, bool firstGroup,
                             const RotationTable& rotation) {
  groupLaneButterflies<R, T>(data, spanBefore, TableTwiddles<T, holdsTwiddles<R>>{tableRe, tableIm},
                             firstGroup, rotation);
}

#if defined(__AVX__)
// A stage with two groups: lanes are groups 0 and 1 of two neighbouring blocks, n elements
// apart; lanes 0 and 2 are group 0, whose inputs are not multiplied.
template <int R, class Data>
inline void groupPairButterflies(const Data& data, int n, const double* twRe, const double* twIm,
                                 const RotationTable& rotation) {
  const auto element = [&](int k, Lanes& outRe, Lanes& outIm) {
    Lanes2 a0, b0, a1, b1;
    data.load(k * 2, a0, b0);
    data.load(k * 2 + n, a1, b1);
    const Lanes a = __builtin_shufflevector(a0, a1, 0, 1, 2, 3);
    const Lanes b = __builtin_shufflevector(b0, b1, 0, 1, 2, 3);
    if (k == 0) {
      outRe = a;
      outIm = b;
      return;
    }
    const int t = (k - 1) * laneCount;
    const Lanes tr = {twRe[t], twRe[t + 1], twRe[t], twRe[t + 1]};
    const Lanes ti = {twIm[t], twIm[t + 1], twIm[t], twIm[t + 1]};
    twiddle(outRe, outIm, a, b, tr, ti);
    outRe = __builtin_shufflevector(a, outRe, 0, 5, 2, 7);
    outIm = __builtin_shufflevector(b, outIm, 0, 5, 2, 7);
  };
  Lanes xr[R], xi[R];
  butterflyOf<R>(element, xr, xi, rotation);
  for (int k = 0; k < R; ++k) {
    data.store(k * 2, Lanes2{xr[k][0], xr[k][1]}, Lanes2{xi[k][0], xi[k][1]});
    data.store(k * 2 + n, Lanes2{xr[k][2], xr[k][3]}, Lanes2{xi[k][2], xi[k][3]});
  }
}

// The pairs of blocks of a stage with two groups; returns where the blocks left over start.
template <int R, class Data>
int groupPairPass(const TransformTables& tables, int stage, const Data& data) {
  const int n = 2 * R;
  const int end = n * tables.plan.spanAfter[stage];
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[stage];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[stage];
  int start = 0;
  for (; start + n < end; start += 2 * n) {
    groupPairButterflies<R>(data.at(start), n, tableRe, tableIm, tables.rotation[stage]);
  }
  return start;
}
#endif

// The butterflies of the whole chunks of laneCount groups of the block at block; returns the
// first group past them.
template <int R, class Data>
inline int wholeChunks(const Data& block, int spanBefore, const double* tableRe,
                       const double* tableIm, const RotationTable& rotation) {
  int g = 0;
  for (; g + laneCount <= spanBefore; g += laneCount) {
    const int t = twiddleChunkStart(g, R);
    tableButterflies<R, Lanes>(block.at(g), spanBefore, tableRe + t, tableIm + t, g == 0, rotation);
  }
  return g;
}

// A pass whose leftover groups run across blocks (leftoversApart): runs of leftoverRunBlocks
// blocks, each run's leftover groups after the whole chunks of its last block. A function of
// its own, so that the other passes compile as they were.
template <int R, class Data>
[[gnu::noinline, gnu::flatten]] void apartLeftoversPass(const TransformTables& tables, int stage,
                                                        const Data& data) {
  const RotationTable& rotation = tables.rotation[stage];
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[stage];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[stage];
  const int spanBefore = tables.plan.spanBefore[stage];
  const int n = spanBefore * R;
  const int end = n * tables.plan.spanAfter[stage];
  for (int run = 0; run < end; run += leftoverRunBlocks * n) {
    const int left = (end - run) / n;
    const int blocks = left < leftoverRunBlocks ? left : leftoverRunBlocks;
    for (int b = 0; b < blocks; ++b) {
      wholeChunks<R>(data.at(run + b * n), spanBefore, tableRe, tableIm, rotation);
    }
    leftoverButterflies(tables, stage, data.at(run), blocks);
  }
}

// Chunks of laneCount groups per block from block start on, then half lanes, then one group at
// a time.
template <int R, class Data>
void chunksPass(const TransformTables& tables, int stage, const Data& data, int start) {
  const RotationTable& rotation = tables.rotation[stage];
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[stage];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[stage];
  const int spanBefore = tables.plan.spanBefore[stage];
  const int n = spanBefore * R;
  const int end = n * tables.plan.spanAfter[stage];
  for (; start < end; start += n) {
    const Data block = data.at(start);
    int g = wholeChunks<R>(block, spanBefore, tableRe, tableIm, rotation);
    if (halfLaneCount > 1 && g + halfLaneCount <= spanBefore) {
      const int t = twiddleSlot(g, 1, R);
      tableButterflies<R, HalfLanes>(block.at(g), spanBefore, tableRe + t, tableIm + t, g == 0,
                                     rotation);
      g += halfLaneCount;
    }
    for (; g < spanBefore; ++g) {
      const int t = twiddleSlot(g, 1, R);
      tableButterflies<R, double>(block.at(g), spanBefore, tableRe + t, tableIm + t, g == 0,
                                  rotation);
    }
  }
}

// Stage `stage` of radix R by the recorded schedule (schedule.h).
template <int R, class Data>
void radixPassOf(const TransformTables& tables, int stage, const Data& data) {
  const RotationTable& rotation = tables.rotation[stage];
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[stage];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[stage];
  const int spanBefore = tables.plan.spanBefore[stage];
  const int n = spanBefore * R;
  const int end = n * tables.plan.spanAfter[stage];
  switch (tables.schedule.later[stage]) {
    case LaterPass::groupPairs:
#if defined(__AVX__)
      // The blocks past the last pair, if any, by chunks.
      chunksPass<R>(tables, stage, data, groupPairPass<R>(tables, stage, data));
      return;
#else
      break;
#endif
    case LaterPass::heldTwiddles: {
      // One chunk of groups per block, lane 0 group 0: the same twiddles for every block.
      const HeldTwiddles<R> tw(tableRe, tableIm);
      for (int start = 0; start < end; start += n) {
        groupLaneButterflies<R, Lanes>(data.at(start), laneCount, tw, true, rotation);
      }
      return;
    }
    case LaterPass::chunksOrGathered:
      if (partsShareCacheSets(data)) {
        const auto twiddlesOf = [&](int g) {
          const int t = twiddleChunkStart(g, R);
          return TableTwiddles<Lanes>{tableRe + t, tableIm + t};
        };
        for (int start = 0; start < end; start += n) {
          gatheredGroupButterflies<R>(data.at(start), spanBefore, twiddlesOf, true, rotation);
        }
        return;
      }
      chunksPass<R>(tables, stage, data, 0);
      return;
    case LaterPass::leftoversApart:
      if constexpr (!hasOwnKernel(R)) {
        apartLeftoversPass<R>(tables, stage, data);
        return;
      }
      break;
    case LaterPass::chunks:
      chunksPass<R>(tables, stage, data, 0);
      return;
  }
  std::abort();
}

}  // namespace

template <class Data>
void radixPass(const TransformTables& tables, int stage, const Data& data) {
  const bool known = withStageRadix(tables.plan.stageRadix[stage], [&](auto r) {
    radixPassOf<decltype(r)::value>(tables, stage, data);
  });
  if (!known) std::abort();
}

template void radixPass(const TransformTables&, int, const SplitData<double>&);
template void radixPass(const TransformTables&, int, const InterleavedData<double, false>&);
template void radixPass(const TransformTables&, int, const InterleavedData<double, true>&);
template void radixPass(const TransformTables&, int, const SplitToData<SplitData<double>>&);
template void radixPass(const TransformTables&, int,
                        const SplitToData<InterleavedData<double, false>>&);
template void radixPass(const TransformTables&, int,
                        const SplitToData<InterleavedData<double, true>>&);

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

// Stages s >= 2, in place: in each block of n = spanBefore * R elements, the butterfly of group
// g reads elements g + k * spanBefore (k = 0..R-1) and multiplies element k >= 1 of group g >= 1
// by its twiddle from the stage's table. Lanes are neighbouring groups of one block, whose
// elements and twiddles are consecutive. The schedule, by the first condition that holds:
//
//   schedule                                         condition                  e.g. lengths
//   lanes: groups 0 and 1 of two neighbouring        spanBefore = 2, 4 lanes    200, 2000
//   blocks (then as below for an odd last block)
//   one chunk of groups per block, its twiddles      spanBefore = laneCount     16, 128, 1024
//   held in registers for all blocks
//   chunks of laneCount groups, then half lanes,     otherwise                  100, 1000, 8192
//   then one group at a time
#include "fast/later_passes.h"

#include <cstdlib>

#include "fast/butterfly.h"
#include "fast/twiddle_table.h"
#include "stage_radices.h"

namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH {
namespace {

// Lanes are neighbouring groups of one block: consecutive elements; tw.re(k), tw.im(k) give
// the twiddles of element k. firstGroup: lane 0 is group 0, whose inputs are not multiplied.
template <int R, class T, class Twiddles>
inline void groupLaneButterfliesWith(double* re, double* im, int spanBefore, const Twiddles& tw,
                                     bool firstGroup, const RotationTable& rotation) {
  // Element k, twiddled unless it is element 0 or in lane 0 of group 0.
  const auto element = [&](int k, T& outRe, T& outIm) {
    const T a = loadLanes<T>(re + k * spanBefore);
    const T b = loadLanes<T>(im + k * spanBefore);
    if (k == 0) {
      outRe = a;
      outIm = b;
      return;
    }
    twiddle(outRe, outIm, a, b, tw.re(k), tw.im(k));
    if (firstGroup) {
      outRe = withLane0Of(a, outRe);
      outIm = withLane0Of(b, outIm);
    }
  };
  T xr[R], xi[R];
  butterflyOf<R>(element, xr, xi, rotation);
  for (int k = 0; k < R; ++k) {
    storeLanes(re + k * spanBefore, xr[k]);
    storeLanes(im + k * spanBefore, xi[k]);
  }
}

// The twiddles of one table chunk: twiddle k at table + (k - 1) * laneCount.
template <class T>
struct TableTwiddles {
  const double* tableRe;
  const double* tableIm;
  T re(int k) const { return loadLanes<T>(tableRe + (k - 1) * laneCount); }
  T im(int k) const { return loadLanes<T>(tableIm + (k - 1) * laneCount); }
};

// The same, loaded once and kept in locals.
template <int R>
struct HeldTwiddles {
  Lanes heldRe[R], heldIm[R];  // entry 0 unused
  HeldTwiddles(const double* tableRe, const double* tableIm) {
    for (int k = 1; k < R; ++k) {
      heldRe[k] = loadLanes<Lanes>(tableRe + (k - 1) * laneCount);
      heldIm[k] = loadLanes<Lanes>(tableIm + (k - 1) * laneCount);
    }
  }
  Lanes re(int k) const { return heldRe[k]; }
  Lanes im(int k) const { return heldIm[k]; }
};

template <int R, class T>
inline void groupLaneButterflies(double* re, double* im, int spanBefore, const double* tableRe,
                                 const double* tableIm, bool firstGroup,
                                 const RotationTable& rotation) {
  groupLaneButterfliesWith<R, T>(re, im, spanBefore, TableTwiddles<T>{tableRe, tableIm}, firstGroup,
                                 rotation);
}

#if defined(__AVX__)
// A stage with two groups: lanes are groups 0 and 1 of two neighbouring blocks, n elements
// apart; lanes 0 and 2 are group 0, whose inputs are not multiplied.
template <int R>
inline void groupPairButterflies(double* re, double* im, int n, const double* twRe,
                                 const double* twIm, const RotationTable& rotation) {
  const auto pair = [n](const double* p) { return Lanes{p[0], p[1], p[n], p[n + 1]}; };
  const auto element = [&](int k, Lanes& outRe, Lanes& outIm) {
    const Lanes a = pair(re + k * 2);
    const Lanes b = pair(im + k * 2);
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
    storeLanes(re + k * 2, Lanes2{xr[k][0], xr[k][1]});
    storeLanes(re + k * 2 + n, Lanes2{xr[k][2], xr[k][3]});
    storeLanes(im + k * 2, Lanes2{xi[k][0], xi[k][1]});
    storeLanes(im + k * 2 + n, Lanes2{xi[k][2], xi[k][3]});
  }
}

// The pairs of blocks of a stage with two groups; returns where the blocks left over start.
template <int R>
int groupPairPass(const TransformTables& tables, int stage, double* dataRe, double* dataIm) {
  const int n = 2 * R;
  const int end = n * tables.plan.spanAfter[stage];
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[stage];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[stage];
  int start = 0;
  for (; start + n < end; start += 2 * n) {
    groupPairButterflies<R>(dataRe + start, dataIm + start, n, tableRe, tableIm,
                            tables.rotation[stage]);
  }
  return start;
}
#endif

template <int R>
void radixPassOf(const TransformTables& tables, int stage, double* dataRe, double* dataIm) {
  const RotationTable& rotation = tables.rotation[stage];
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[stage];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[stage];
  const int spanBefore = tables.plan.spanBefore[stage];
  const int n = spanBefore * R;
  const int end = n * tables.plan.spanAfter[stage];

  int start = 0;
#if defined(__AVX__)
  if (spanBefore == 2) start = groupPairPass<R>(tables, stage, dataRe, dataIm);
#endif
  if (spanBefore == laneCount) {
    // One chunk of groups per block, lane 0 group 0: the same twiddles for every block.
    const HeldTwiddles<R> tw(tableRe, tableIm);
    for (; start < end; start += n) {
      groupLaneButterfliesWith<R, Lanes>(dataRe + start, dataIm + start, laneCount, tw, true,
                                         rotation);
    }
    return;
  }
  for (; start < end; start += n) {
    double* re = dataRe + start;
    double* im = dataIm + start;
    int g = 0;
    for (; g + laneCount <= spanBefore; g += laneCount) {
      const int t = twiddleChunkStart(g, R);
      groupLaneButterflies<R, Lanes>(re + g, im + g, spanBefore, tableRe + t, tableIm + t, g == 0,
                                     rotation);
    }
    if (halfLaneCount > 1 && g + halfLaneCount <= spanBefore) {
      const int t = twiddleSlot(g, 1, R);
      groupLaneButterflies<R, HalfLanes>(re + g, im + g, spanBefore, tableRe + t, tableIm + t,
                                         g == 0, rotation);
      g += halfLaneCount;
    }
    for (; g < spanBefore; ++g) {
      const int t = twiddleSlot(g, 1, R);
      groupLaneButterflies<R, double>(re + g, im + g, spanBefore, tableRe + t, tableIm + t, g == 0,
                                      rotation);
    }
  }
}

}  // namespace

void radixPass(const TransformTables& tables, int stage, double* dataRe, double* dataIm) {
  const bool known = withStageRadix(tables.plan.stageRadix[stage], [&](auto r) {
    radixPassOf<decltype(r)::value>(tables, stage, dataRe, dataIm);
  });
  if (!known) std::abort();
}

}  // namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH

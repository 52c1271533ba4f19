// Stages 1 and 2 of a transform in one pass, where stage 2 has few groups: its blocks are
// kept in local vectors between the stages (firstTwoStages).
#pragma once

#include <type_traits>

#include "fast/butterfly.h"
#include "fast/data_layout.h"
#include "fast/lanes.h"
#include "fast/transform_tables.h"
#include "fast/twiddle_table.h"
#include "stage_radices.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

#if defined(__AVX__)
// The last two blocks of firstTwoStages where lowCount leaves two over. Half h of a vector is
// block low + h, and its two lanes are two neighbouring butterflies of a stage: stage-1
// butterflies c and c + 1, then stage-2 groups g and g + 1, so that all lanes work where an
// overlapping chunk would compute two blocks twice, and each half's outputs j and j + 1 of
// stage 2 go straight to its block. A last stage-1 butterfly without a neighbour (R2 = 5)
// takes half lanes, one per block.
//
// In and out by value: through references, GCC 12 loaded out's pointers again after every
// store, which might have changed them.
template <int R, int R2, class In, class Out>
[[gnu::flatten, gnu::noinline]] void lastTwoBlocks(const TransformTables& tables, int low,
                                                   const In in, const Out out) {
  static_assert(R % 2 == 0, "stage 2's groups in pairs");
  const int spanAfter = tables.plan.spanAfter[1];
  const int lowCount = spanAfter / R2;
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[2];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[2];
  // Output k of stage-1 butterfly c in lanes c % 2 and 2 + c % 2 of pairRe/Im[c / 2][k].
  Lanes pairRe[(R2 + 1) / 2][R], pairIm[(R2 + 1) / 2][R];
  const auto stage1 = [&]<class T>(int c) {
    const auto element = [&](int k, T& re, T& im) {
      const int j = k * spanAfter + c * lowCount + low;
      if constexpr (std::is_same_v<T, HalfLanes>) {
        in.load(j, re, im);
      } else {
        HalfLanes re0, im0, re1, im1;
        in.load(j, re0, im0);
        in.load(j + lowCount, re1, im1);
        re = __builtin_shufflevector(re0, re1, 0, 2, 1, 3);
        im = __builtin_shufflevector(im0, im1, 0, 2, 1, 3);
      }
    };
    T xr[R], xi[R];
    butterflyOf<R>(element, xr, xi, tables.rotation[1]);
    for (int k = 0; k < R; ++k) {
      if constexpr (std::is_same_v<T, HalfLanes>) {
        pairRe[c / 2][k] = __builtin_shufflevector(xr[k], xr[k], 0, 0, 1, 1);
        pairIm[c / 2][k] = __builtin_shufflevector(xi[k], xi[k], 0, 0, 1, 1);
      } else {
        pairRe[c / 2][k] = xr[k];
        pairIm[c / 2][k] = xi[k];
      }
    }
  };
  const int start[2] = {tables.blockOfSource[low] * R, tables.blockOfSource[low + 1] * R};
  const auto stage2 = [&](int g) {
    // Group g's twiddle k at (k - 1) * laneCount from these, group g + 1's next to it.
    const double* twRe = tableRe + twiddleSlot(g, 1, R2);
    const double* twIm = tableIm + twiddleSlot(g, 1, R2);
    // Element k of groups g and g + 1: their outputs of stage-1 butterfly k.
    const auto gathered = [&](const Lanes pair[][R], int k) {
      const Lanes a = pair[k / 2][g], b = pair[k / 2][g + 1];
      return k % 2 == 0 ? __builtin_shufflevector(a, b, 0, 4, 2, 6)
                        : __builtin_shufflevector(a, b, 1, 5, 3, 7);
    };
    const auto element = [&](int k, Lanes& re, Lanes& im) {
      const Lanes a = gathered(pairRe, k), b = gathered(pairIm, k);
      if (k == 0) {
        re = a;
        im = b;
        return;
      }
      const int t = (k - 1) * laneCount;
      const Lanes tr = {twRe[t], twRe[t + 1], twRe[t], twRe[t + 1]};
      const Lanes ti = {twIm[t], twIm[t + 1], twIm[t], twIm[t + 1]};
      twiddle(re, im, a, b, tr, ti);
      if (g == 0) {  // group 0, in lanes 0 and 2, is never multiplied
        re = __builtin_shufflevector(a, re, 0, 5, 2, 7);
        im = __builtin_shufflevector(b, im, 0, 5, 2, 7);
      }
    };
    Lanes xr[R2], xi[R2];
    butterflyOf<R2>(element, xr, xi, tables.rotation[2]);
    for (int k = 0; k < R2; ++k) {
      for (int h = 0; h < 2; ++h) {
        out.store(start[h] + g + k * R, halfOf(xr[k], h), halfOf(xi[k], h));
      }
    }
  };
  for (int c = 0; c + 2 <= R2; c += 2) stage1.template operator()<Lanes>(c);
  if constexpr (R2 % 2 != 0) stage1.template operator()<HalfLanes>(R2 - 1);
  for (int g = 0; g < R; g += 2) stage2(g);
}
#endif

// Stages 1 and 2 at once, where stage 2 has few groups: lanes are neighbouring low, so each
// lane is one stage-2 block of n2 = R * R2 elements, whose stage-1 outputs are kept in local
// vectors. Stage 2 then runs across blocks: every lane of group g takes the same twiddles, and
// group 0 is never multiplied. Each block goes out as one line of n2 elements. Out of place
// only: the last chunk may overlap the one before and writes the same bits twice. Flattened:
// GCC 12 then unrolls the loop over the groups of a radix-4 pair, whose blocks stay in
// registers, as it does not when the kernels are still calls at that point.
template <int R, int R2, class In, class Out>
[[gnu::flatten]] void firstTwoStages(const TransformTables& tables, const In& in, const Out& out) {
  constexpr int n2 = R * R2;
  const int spanAfter = tables.plan.spanAfter[1];
  const int lowCount = spanAfter / R2;
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[2];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[2];
  Lanes blockRe[n2], blockIm[n2];  // element c * R + k of every lane's block
  // The last two blocks in lastTwoBlocks; radix 10 only (docs/performance-notes.md).
  bool twoLeft = false;
#if defined(__AVX__)
  if constexpr (R == 10) twoLeft = lowCount % laneCount == 2;
#endif
  const int end = twoLeft ? lowCount - 2 : lowCount;
  for (int low = 0;; low += laneCount) {
    if (low > end - laneCount) low = end - laneCount;
    for (int c = 0; c < R2; ++c) {
      const int r = c * lowCount + low;
      const auto element = [&](int k, Lanes& re, Lanes& im) { in.load(k * spanAfter + r, re, im); };
      butterflyOf<R>(element, blockRe + c * R, blockIm + c * R, tables.rotation[1]);
    }
    for (int g = 0; g < R; ++g) {
      const auto element = [&](int k, Lanes& re, Lanes& im) {
        const Lanes a = blockRe[g + k * R], b = blockIm[g + k * R];
        if (g == 0 || k == 0) {
          re = a;
          im = b;
          return;
        }
        const int t = twiddleSlot(g, k, R2);
        twiddle(re, im, a, b, tableRe[t], tableIm[t]);
      };
      Lanes xr[R2], xi[R2];
      butterflyOf<R2>(element, xr, xi, tables.rotation[2]);
      for (int k = 0; k < R2; ++k) {
        blockRe[g + k * R] = xr[k];
        blockIm[g + k * R] = xi[k];
      }
    }
    int start[laneCount];  // c = 0: the block's first stage-1 butterfly
    for (int l = 0; l < laneCount; ++l) start[l] = tables.blockOfSource[low + l] * R;
    out.template storeLines<n2>(blockRe, blockIm, start);
    if (low == end - laneCount) break;
  }
#if defined(__AVX__)
  if constexpr (R == 10) {
    if (twoLeft) lastTwoBlocks<R, R2>(tables, end, in, out);
  }
#endif
}

// firstTwoStages for the odd primes of stages 1 and 2 (FirstPass::oddTwoStages). In its own
// unit: beside the first pass's kernels, GCC 12's inlining budget for that unit would lay
// them out anew. In: split or interleaved input; the output is split (work storage for an
// interleaved transform).
template <class In>
void oddFirstTwoStages(const TransformTables& tables, const In& in, const SplitData<double>& out);

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

// Stage 1 (spanBefore 1, no twiddles): butterfly b of the stage's radix R reads input elements
// k * spanAfter + r (k = 0..R-1), where b = blockOfSource[r], and writes output b * R + k. Lanes
// are neighbouring r, so loads are whole vectors and each butterfly's outputs are a line that
// a transposition stores. With lowCount = spanAfter / (radix of stage 2), r = c * lowCount + low
// where c is the digit of stage 2, which has weight 1 in b: running c innermost fills each
// output line at once. The schedule, by the first condition that holds (4 lanes):
//
//   schedule                                        condition                 e.g. lengths
//   one butterfly at a time                         spanAfter < laneCount     7, 37, 6 (2, 3)
//   lanes; the last chunk overlaps the one before   lowCount < laneCount      16, 100, 500
//   radix-2 pairs: two vectors, one line of four    R = 2, stage-2 radix      200, 2000
//                                                   even, 4 lanes
//   lanes, stage-2 digit innermost                  otherwise                 128, 1000, 8192
#include "fast/first_pass.h"

#include <cstdlib>

#include "fast/butterfly.h"
#include "stage_radices.h"

namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH {
namespace {

// Lanes are the butterflies of neighbouring source positions r..: element k of the butterfly
// of r comes from input k * spanAfter + r and goes to output b * R + k, b = blockOfSource[r].
template <int R, class T>
inline void firstStageButterflies(const TransformTables& tables, int r, const double* inRe,
                                  const double* inIm, double* outRe, double* outIm) {
  const int spanAfter = tables.plan.spanAfter[1];
  const auto element = [&](int k, T& re, T& im) {
    re = loadLanes<T>(inRe + k * spanAfter + r);
    im = loadLanes<T>(inIm + k * spanAfter + r);
  };
  T xr[R], xi[R];
  butterflyOf<R>(element, xr, xi, tables.rotation[1]);
  const int* blockOfSource = tables.blockOfSource;
  int k = 0;
  if constexpr (lanesOf<T> == laneCount && laneCount > 1) {
    double* re[laneCount];
    double* im[laneCount];
    for (int l = 0; l < laneCount; ++l) {
      re[l] = outRe + blockOfSource[r + l] * R;
      im[l] = outIm + blockOfSource[r + l] * R;
    }
    for (; k + laneCount <= R; k += laneCount) {
      double* reK[laneCount];
      double* imK[laneCount];
      for (int l = 0; l < laneCount; ++l) {
        reK[l] = re[l] + k;
        imK[l] = im[l] + k;
      }
      storeTransposed(xr + k, reK);
      storeTransposed(xi + k, imK);
    }
    if (laneCount > 2 && k + 2 <= R) {
      storeTransposedPair(xr + k, re, k);
      storeTransposedPair(xi + k, im, k);
      k += 2;
    }
  }
  for (int l = 0; l < lanesOf<T>; ++l) {
    double* re = outRe + blockOfSource[r + l] * R;
    double* im = outIm + blockOfSource[r + l] * R;
    for (int m = k; m < R; ++m) {
      re[m] = lane(xr[m], l);
      im[m] = lane(xi[m], l);
    }
  }
}

#if defined(__AVX__)
// Radix 2 with four lanes: the butterflies of sources r and r + lowCount (digit c and c + 1
// of stage 2) go to neighbouring blocks, so their two output lines form one line of four per
// lane, written by one transposition.
inline void firstStageRadix2Pair(const TransformTables& tables, int r, int lowCount,
                                 const double* inRe, const double* inIm, double* outRe,
                                 double* outIm) {
  const int spanAfter = tables.plan.spanAfter[1];
  Lanes xr[4], xi[4];
  for (int h = 0; h < 2; ++h) {
    const int src = r + h * lowCount;
    Lanes ar[2], ai[2];
    for (int k = 0; k < 2; ++k) {
      ar[k] = loadLanes<Lanes>(inRe + k * spanAfter + src);
      ai[k] = loadLanes<Lanes>(inIm + k * spanAfter + src);
    }
    radix2Butterfly(ar, ai);
    xr[2 * h] = ar[0];
    xr[2 * h + 1] = ar[1];
    xi[2 * h] = ai[0];
    xi[2 * h + 1] = ai[1];
  }
  double* re[laneCount];
  double* im[laneCount];
  for (int l = 0; l < laneCount; ++l) {
    re[l] = outRe + tables.blockOfSource[r + l] * 2;
    im[l] = outIm + tables.blockOfSource[r + l] * 2;
  }
  storeTransposed(xr, re);
  storeTransposed(xi, im);
}

void firstPassRadix2Pairs(const TransformTables& tables, const double* inRe, const double* inIm,
                          double* outRe, double* outIm) {
  const int nextRadix = tables.plan.stageRadix[2];
  const int lowCount = tables.plan.spanAfter[1] / nextRadix;
  for (int low = 0;; low += laneCount) {
    if (low > lowCount - laneCount) low = lowCount - laneCount;
    for (int c = 0; c < nextRadix; c += 2) {
      firstStageRadix2Pair(tables, c * lowCount + low, lowCount, inRe, inIm, outRe, outIm);
    }
    if (low == lowCount - laneCount) break;
  }
}
#endif

template <int R>
void firstRadixPassOf(const TransformTables& tables, const double* inRe, const double* inIm,
                      double* outRe, double* outIm) {
  const StagePlan& plan = tables.plan;
  const int spanAfter = plan.spanAfter[1];
  const int nextRadix = plan.stageCount >= 2 ? plan.stageRadix[2] : 1;
  const int lowCount = spanAfter / nextRadix;
  if (spanAfter < laneCount) {
    for (int r = 0; r < spanAfter; ++r) {
      firstStageButterflies<R, double>(tables, r, inRe, inIm, outRe, outIm);
    }
    return;
  }
  // Out of place, so the last chunk may overlap the one before: those butterflies are
  // computed twice from the same input and write the same bits twice.
  if (lowCount < laneCount) {
    for (int r = 0;; r += laneCount) {
      if (r > spanAfter - laneCount) r = spanAfter - laneCount;
      firstStageButterflies<R, Lanes>(tables, r, inRe, inIm, outRe, outIm);
      if (r == spanAfter - laneCount) break;
    }
    return;
  }
#if defined(__AVX__)
  if (R == 2 && nextRadix % 2 == 0) return firstPassRadix2Pairs(tables, inRe, inIm, outRe, outIm);
#endif
  for (int low = 0;; low += laneCount) {
    if (low > lowCount - laneCount) low = lowCount - laneCount;
    for (int c = 0; c < nextRadix; ++c) {
      firstStageButterflies<R, Lanes>(tables, c * lowCount + low, inRe, inIm, outRe, outIm);
    }
    if (low == lowCount - laneCount) break;
  }
}

}  // namespace

void firstRadixPass(const TransformTables& tables, const double* inRe, const double* inIm,
                    double* outRe, double* outIm) {
  const bool known = withStageRadix(tables.plan.stageRadix[1], [&](auto r) {
    firstRadixPassOf<decltype(r)::value>(tables, inRe, inIm, outRe, outIm);
  });
  if (!known) std::abort();
}

}  // namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH

#include "fast/radix_pass.h"

#include <cmath>
#include <cstdlib>

#include "fast/lanes.h"
#include "fast/odd_radix_kernel.h"
#include "fast/permute_input.h"
#include "fast/radix10_kernel.h"
#include "fast/radix8_kernel.h"
#include "fast/rotation_table.h"
#include "fast/small_radix_butterflies.h"
#include "fast/twiddle_table.h"

namespace kavotrem::fast {
namespace {

// The R-point transform of one butterfly per lane of the elements element(k, re, im)
// produces, into re/im; radix 1 is the identity. The radix-8 and radix-10 kernels produce the
// elements themselves, half a butterfly at a time.
template <int R, class T, class Element>
inline void butterflyOf(const Element& element, T re[R], T im[R], const RotationTable& rotation) {
  if constexpr (R == 8) {
    radix8Kernel(element, re, im);
  } else if constexpr (R == 10) {
    radix10Kernel(element, re, im);
  } else {
    for (int k = 0; k < R; ++k) element(k, re[k], im[k]);
    if constexpr (R == 2) {
      radix2Butterfly(re, im);
    } else if constexpr (R == 3) {
      radix3Butterfly(re, im);
    } else if constexpr (R == 4) {
      radix4Butterfly(re, im);
    } else if constexpr (R == 5) {
      radix5Butterfly(re, im);
    } else if constexpr (R > 1) {
      oddRadixKernel<R>(re, im, rotation);
    }
  }
}

// x times the twiddle t, grouped as in the step-by-step gather. Never applied to element 0,
// nor to group 0 (multiplying by 1 + 0i would turn -0 into +0).
template <class T, class W>
inline void twiddle(T& outRe, T& outIm, T xr, T xi, W tr, W ti) {
  outRe = tr * xr - ti * xi;
  outIm = tr * xi + ti * xr;
}

#if defined(__AVX__)
// Radix 2 with four lanes: the butterflies of sources r and r + lowCount (digit c and c + 1
// of stage 2) go to neighbouring blocks, so their two output lines form one line of four per
// lane, written by one transposition.
inline void firstStageRadix2Pair(int r, int lowCount, int spanAfter, const double* inRe,
                                 const double* inIm, double* outRe, double* outIm) {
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
    re[l] = outRe + blockOfSource[r + l] * 2;
    im[l] = outIm + blockOfSource[r + l] * 2;
  }
  storeTransposed(xr, re);
  storeTransposed(xi, im);
}
#endif

// First stage: lanes are the butterflies of neighbouring source positions r..; element k of
// the butterfly of r comes from input k * spanAfter + r and goes to output b * R + k, with
// b = blockOfSource[r].
template <int R, class T>
inline void firstStageButterflies(int r, int spanAfter, const double* inRe, const double* inIm,
                                  double* outRe, double* outIm) {
  const auto element = [&](int k, T& re, T& im) {
    re = loadLanes<T>(inRe + k * spanAfter + r);
    im = loadLanes<T>(inIm + k * spanAfter + r);
  };
  T xr[R], xi[R];
  butterflyOf<R>(element, xr, xi, rotationTables[1]);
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
#if defined(__AVX__)
    if (k + 2 <= R) {
      storeTransposedPair(xr + k, re, k);
      storeTransposedPair(xi + k, im, k);
      k += 2;
    }
#endif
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
#endif

template <int R>
void firstRadixPassOf(int spanAfter, int nextRadix, const double* inRe, const double* inIm,
                      double* outRe, double* outIm) {
  // Source r = c * lowCount + low, with c the digit of stage 2: the butterflies of neighbouring
  // c write neighbouring outputs, so c runs innermost and each output line fills at once.
  const int lowCount = spanAfter / nextRadix;
  if (spanAfter < laneCount) {
    for (int r = 0; r < spanAfter; ++r) {
      firstStageButterflies<R, double>(r, spanAfter, inRe, inIm, outRe, outIm);
    }
    return;
  }
  // Out of place, so the last chunk may overlap the one before: those butterflies are
  // computed twice from the same input and write the same bits twice.
  if (lowCount < laneCount) {
    for (int r = 0;; r += laneCount) {
      if (r > spanAfter - laneCount) r = spanAfter - laneCount;
      firstStageButterflies<R, Lanes>(r, spanAfter, inRe, inIm, outRe, outIm);
      if (r == spanAfter - laneCount) break;
    }
    return;
  }
#if defined(__AVX__)
  // The digit of stage 2 has weight 1 in the block number (setInputOrder).
  if (R == 2 && nextRadix % 2 == 0) {
    for (int low = 0;; low += laneCount) {
      if (low > lowCount - laneCount) low = lowCount - laneCount;
      for (int c = 0; c < nextRadix; c += 2) {
        firstStageRadix2Pair(c * lowCount + low, lowCount, spanAfter, inRe, inIm, outRe, outIm);
      }
      if (low == lowCount - laneCount) break;
    }
    return;
  }
#endif
  for (int low = 0;; low += laneCount) {
    if (low > lowCount - laneCount) low = lowCount - laneCount;
    for (int c = 0; c < nextRadix; ++c) {
      firstStageButterflies<R, Lanes>(c * lowCount + low, spanAfter, inRe, inIm, outRe, outIm);
    }
    if (low == lowCount - laneCount) break;
  }
}

template <int R>
void radixPassOf(int stage, int spanBefore, int spanAfter, double* dataRe, double* dataIm) {
  const RotationTable& rotation = rotationTables[stage];
  const double* tableRe = twiddleRe + twiddleStart[stage];
  const double* tableIm = twiddleIm + twiddleStart[stage];
  const int n = spanBefore * R;

  int start = 0;
#if defined(__AVX__)
  if (spanBefore == 2) {
    for (; start + n < n * spanAfter; start += 2 * n) {
      groupPairButterflies<R>(dataRe + start, dataIm + start, n, tableRe, tableIm, rotation);
    }
  }
#endif
  if (spanBefore == laneCount) {
    // One chunk of groups per block, lane 0 group 0: the same twiddles for every block.
    const HeldTwiddles<R> tw(tableRe, tableIm);
    for (; start < n * spanAfter; start += n) {
      groupLaneButterfliesWith<R, Lanes>(dataRe + start, dataIm + start, laneCount, tw, true,
                                         rotation);
    }
    return;
  }
  for (; start < n * spanAfter; start += n) {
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

// The stage plan yields no other radix: 1 only for length 1, the kernel radices, and the
// primes 7..37.
#define KAVOTREM_FAST_RADICES(X) \
  X(1) X(2) X(3) X(4) X(5) X(7) X(8) X(10) X(11) X(13) X(17) X(19) X(23) X(29) X(31) X(37)

double passStepRe[planSlots];
double passStepIm[planSlots];

void makeLibraryCalls(int stage, int spanBefore, int stageRadix) {
  setRotationStep(rotationTables[stage], stageRadix);
  const int n = spanBefore * stageRadix;
  const double passAngle = (2.0 / n) * pi;
  passStepRe[stage] = std::cos(passAngle);
  passStepIm[stage] = -std::sin(passAngle);
}

void firstRadixPass(int stageRadix, int spanAfter, int nextRadix, const double* inRe,
                    const double* inIm, double* dataRe, double* dataIm) {
  switch (stageRadix) {
#define KAVOTREM_FAST_CASE(R) \
  case R:                     \
    return firstRadixPassOf<R>(spanAfter, nextRadix, inRe, inIm, dataRe, dataIm);
    KAVOTREM_FAST_RADICES(KAVOTREM_FAST_CASE)
#undef KAVOTREM_FAST_CASE
  }
  std::abort();
}

void radixPass(int stage, int spanBefore, int stageRadix, int spanAfter, double* dataRe,
               double* dataIm) {
  switch (stageRadix) {
#define KAVOTREM_FAST_CASE(R) \
  case R:                     \
    return radixPassOf<R>(stage, spanBefore, spanAfter, dataRe, dataIm);
    KAVOTREM_FAST_RADICES(KAVOTREM_FAST_CASE)
#undef KAVOTREM_FAST_CASE
  }
  std::abort();
}

#undef KAVOTREM_FAST_RADICES

}  // namespace kavotrem::fast

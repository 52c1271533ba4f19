// Direct transform of one odd-radix butterfly per lane, using the symmetry of the pairs
// (j, n - j). The radix is a template argument so that the loops are laid out per radix; the
// sums run in the same order.
#pragma once

#include "fast/level_name.h"
#include "fast/rotation_table.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

// The n-point transform of the elements element(k, re, im) produces, into re/im[0..n-1], with
// a rotation table filled for n. Each pair's elements are produced and folded into its sums
// and differences at once, and X[0] accumulates them as they come, so that the elements are
// never stored and the harmonics start from values already in place.
template <int n, class T, class Element>
inline void oddRadixKernel(const Element& element, T re[n], T im[n],
                           const RotationTable& rotation) {
  constexpr int pairCount = (n + 1) / 2 - 1;
  T x0Re, x0Im;
  element(0, x0Re, x0Im);
  T pairSumRe[pairCount + 1], pairDiffIm[pairCount + 1];
  T pairDiffRe[pairCount + 1], pairSumIm[pairCount + 1];
  // X[0] adds the pair sums to x[0] from pair 1 upwards.
  T sumRe = x0Re, sumIm = x0Im;
  for (int j = 1; j <= pairCount; ++j) {
    T aRe, aIm, bRe, bIm;
    element(j, aRe, aIm);
    element(n - j, bRe, bIm);
    pairSumRe[j] = aRe + bRe;
    pairDiffIm[j] = aIm - bIm;
    pairDiffRe[j] = aRe - bRe;
    pairSumIm[j] = aIm + bIm;
    sumRe += pairSumRe[j];
    sumIm += pairSumIm[j];
  }
  re[0] = sumRe;
  im[0] = sumIm;

  // Outputs k and n - k share every product: cos(2pi jk/n) is even in k, sin odd.
  const auto harmonicPair = [&](int k) {
    T accRe = x0Re, accIm = x0Im, mirrorRe = x0Re, mirrorIm = x0Im;
    int m = k;
    for (int j = 1; j <= pairCount; ++j) {
      const double c = rotation.re[m];
      const double s = rotation.im[m];
      mirrorRe += (s * pairDiffIm[j] + c * pairSumRe[j]);
      mirrorIm += (c * pairSumIm[j] - s * pairDiffRe[j]);
      accRe += (c * pairSumRe[j] - s * pairDiffIm[j]);
      accIm += (c * pairSumIm[j] + s * pairDiffRe[j]);
      m += k;
      if (m >= n) m -= n;
    }
    re[k] = accRe;
    im[k] = accIm;
    re[n - k] = mirrorRe;
    im[n - k] = mirrorIm;
  };
  // Up to radix 17 the harmonics are laid out one after the other, each rotation index a
  // constant, and the next harmonic's products overlap the last sums of the one before; from
  // radix 19 up the code that makes grows large, and the loop measured faster.
  if constexpr (pairCount <= 8) {
#pragma GCC unroll 8
    for (int k = 1; k <= pairCount; ++k) harmonicPair(k);
  } else {
    for (int k = 1; k <= pairCount; ++k) harmonicPair(k);
  }
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

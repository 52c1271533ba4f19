// Direct transform of one odd-radix butterfly per lane, using the symmetry of the pairs
// (j, n - j). The radix is a template argument so that the loops are laid out per radix and
// the rotation index m = j*k mod n is a constant of the code; the sums run in the same order.
#pragma once

#include "fast/rotation_table.h"

namespace kavotrem::fast {

// Transforms re/im[0..n-1] in place, with a rotation table filled for n.
template <int n, class T>
inline void oddRadixKernel(T re[n], T im[n], const RotationTable& rotation) {
  constexpr int pairCount = (n + 1) / 2 - 1;
  T pairSumRe[pairCount + 1], pairDiffIm[pairCount + 1];
  T pairDiffRe[pairCount + 1], pairSumIm[pairCount + 1];
  for (int j = 1; j <= pairCount; ++j) {
    pairSumRe[j] = re[j] + re[n - j];
    pairDiffIm[j] = im[j] - im[n - j];
    pairDiffRe[j] = re[j] - re[n - j];
    pairSumIm[j] = im[j] + im[n - j];
  }

  // Outputs k and n - k share every product: cos(2pi jk/n) is even in k, sin odd.
  const T x0Re = re[0], x0Im = im[0];
  for (int k = 1; k <= pairCount; ++k) {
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
  }

  // X[0] accumulates the pair sums from pair 1 upwards, after the harmonics used x[0].
  T sumRe = x0Re, sumIm = x0Im;
  for (int j = 1; j <= pairCount; ++j) {
    sumRe += pairSumRe[j];
    sumIm += pairSumIm[j];
  }
  re[0] = sumRe;
  im[0] = sumIm;
}

}  // namespace kavotrem::fast

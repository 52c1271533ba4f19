// 10-point transform of one butterfly per lane: prime-factor split 10 = 2 * 5, no twiddles.
#pragma once

#include "kernel_constants.h"

namespace kavotrem::fast {

// 5-point forward transform of re/im[0..4] in place, ten real multiplications; the cosine
// terms are built on output 0 (q = S * r5CosMean + X[0] is a0 plus S times the cosine mean).
template <class T>
inline void radix5Block(T re[5], T im[5]) {
  const T a0 = re[0], a1 = re[1], a2 = re[2], a3 = re[3], a4 = re[4];
  const T b0 = im[0], b1 = im[1], b2 = im[2], b3 = im[3], b4 = im[4];
  const T s14 = a1 + a4, t14 = b1 + b4, s23 = a2 + a3, t23 = b2 + b3;
  const T d14 = a1 - a4, e14 = b1 - b4, d32 = a3 - a2, e32 = b3 - b2;
  const T sumRe = s23 + s14, sumIm = t23 + t14;
  const T x0Re = sumRe + a0, x0Im = sumIm + b0;

  const T u = -((e32 + e14) * r5Sin1);
  const T v = u + e32 * r5SinSum;
  const T y = u - e14 * r5SinDiff;
  const T w = (d32 + d14) * r5Sin1;
  const T g = w - d32 * r5SinSum;
  const T z = d14 * r5SinDiff + w;

  const T p = (s14 - s23) * r5CosHalfDiff;
  const T q = sumRe * r5CosMean + x0Re;
  const T r1 = p + q, r2 = q - p;
  const T pIm = (t14 - t23) * r5CosHalfDiff;
  const T qIm = sumIm * r5CosMean + x0Im;
  const T r1Im = pIm + qIm, r2Im = qIm - pIm;

  re[0] = x0Re;
  im[0] = x0Im;
  re[1] = r1 + v;
  im[1] = r1Im + g;
  re[2] = r2 + y;
  im[2] = r2Im + z;
  re[3] = r2 - y;
  im[3] = r2Im - z;
  re[4] = r1 - v;
  im[4] = r1Im - g;
}

// Good-Thomas split 10 = 2 * 5: set A takes x[2m], set B takes x[(2m + 5) mod 10]; the sum
// and difference at position m land at outputs 6m mod 10 and (6m + 5) mod 10 of re/im[0..9].
// element(k, re, im) produces input element k; set A is produced and transformed before set B
// is produced, so that half as many values are live at once and they stay in registers.
template <class T, class Element>
inline void radix10Kernel(const Element& element, T re[10], T im[10]) {
  constexpr int setA[5] = {0, 2, 4, 6, 8};
  constexpr int setB[5] = {5, 7, 9, 1, 3};
  T aRe[5], aIm[5], bRe[5], bIm[5];
  for (int m = 0; m < 5; ++m) element(setA[m], aRe[m], aIm[m]);
  radix5Block(aRe, aIm);
  for (int m = 0; m < 5; ++m) element(setB[m], bRe[m], bIm[m]);
  radix5Block(bRe, bIm);

  constexpr int sumSlot[5] = {0, 6, 2, 8, 4};
  constexpr int diffSlot[5] = {5, 1, 7, 3, 9};
  for (int m = 0; m < 5; ++m) {
    re[sumSlot[m]] = bRe[m] + aRe[m];
    im[sumSlot[m]] = bIm[m] + aIm[m];
    re[diffSlot[m]] = aRe[m] - bRe[m];
    im[diffSlot[m]] = aIm[m] - bIm[m];
  }
}

}  // namespace kavotrem::fast

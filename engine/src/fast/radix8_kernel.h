// 8-point transform of one butterfly per lane: two 4-point blocks and one radix-2 step.
#pragma once

#include "kernel_constants.h"

namespace kavotrem::fast {

// 4-point forward transform of re/im[0..3] in place, additions only.
template <class T>
inline void radix4Block(T re[4], T im[4]) {
  const T a0 = re[0], a1 = re[1], a2 = re[2], a3 = re[3];
  const T b0 = im[0], b1 = im[1], b2 = im[2], b3 = im[3];
  const T s02 = a0 + a2, s13 = a1 + a3, t02 = b0 + b2, t13 = b1 + b3;
  const T d02 = a0 - a2, e02 = b0 - b2, e13 = b1 - b3, d31 = a3 - a1;
  re[0] = s02 + s13;
  im[0] = t02 + t13;
  re[1] = d02 + e13;
  im[1] = e02 + d31;
  re[2] = s02 - s13;
  im[2] = t02 - t13;
  re[3] = d02 - e13;
  im[3] = e02 - d31;
}

// Radix-2 decimation in time: 4-point transforms of the even and the odd elements, the odd
// ones rotated by exp(-2pi i k/8), then one sum and one difference per output pair into
// re/im[0..7]. element(k, re, im) produces input element k; the even elements are produced and
// transformed before the odd ones are produced, so that half as many values are live at once
// and they stay in registers.
template <class T, class Element>
inline void radix8Kernel(const Element& element, T re[8], T im[8]) {
  T evenRe[4], evenIm[4], oddRe[4], oddIm[4];
  for (int m = 0; m < 4; ++m) element(2 * m, evenRe[m], evenIm[m]);
  radix4Block(evenRe, evenIm);
  for (int m = 0; m < 4; ++m) element(2 * m + 1, oddRe[m], oddIm[m]);
  radix4Block(oddRe, oddIm);

  const T or1 = oddRe[1], oi1 = oddIm[1];
  oddRe[1] = (oi1 + or1) * r8Diag;
  oddIm[1] = (oi1 - or1) * r8Diag;
  const T or2 = oddRe[2], oi2 = oddIm[2];
  oddRe[2] = oi2;
  oddIm[2] = -or2;
  const T or3 = oddRe[3], oi3 = oddIm[3];
  oddRe[3] = (oi3 - or3) * r8Diag;
  oddIm[3] = -((oi3 + or3) * r8Diag);

  for (int k = 0; k < 4; ++k) {
    re[k] = oddRe[k] + evenRe[k];
    im[k] = oddIm[k] + evenIm[k];
    re[k + 4] = evenRe[k] - oddRe[k];
    im[k + 4] = evenIm[k] - oddIm[k];
  }
}

}  // namespace kavotrem::fast

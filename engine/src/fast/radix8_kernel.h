// 8-point transform of one butterfly per lane: two 4-point blocks and one radix-2 step.
#pragma once

#include "fast/small_radix_butterflies.h"
#include "kernel_constants.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

// Radix-2 decimation in time: 4-point transforms of the even and the odd elements, the odd
// ones rotated by exp(-2pi i k/8), then one sum and one difference per output pair into
// re/im[0..7]. element(k, re, im) produces input element k; the even elements are produced and
// transformed before the odd ones are produced, so that half as many values are live at once
// and they stay in registers.
template <class T, class Element>
inline void radix8Kernel(const Element& element, T re[8], T im[8],
                         const KernelConstants& constants) {
  T evenRe[4], evenIm[4], oddRe[4], oddIm[4];
  for (int m = 0; m < 4; ++m) element(2 * m, evenRe[m], evenIm[m]);
  radix4Block(evenRe, evenIm);
  for (int m = 0; m < 4; ++m) element(2 * m + 1, oddRe[m], oddIm[m]);
  radix4Block(oddRe, oddIm);

  const T or1 = oddRe[1], oi1 = oddIm[1];
  oddRe[1] = (oi1 + or1) * constants.r8Diag;
  oddIm[1] = (oi1 - or1) * constants.r8Diag;
  const T or2 = oddRe[2], oi2 = oddIm[2];
  oddRe[2] = oi2;
  oddIm[2] = -or2;
  const T or3 = oddRe[3], oi3 = oddIm[3];
  oddRe[3] = (oi3 - or3) * constants.r8Diag;
  oddIm[3] = -((oi3 + or3) * constants.r8Diag);

  for (int k = 0; k < 4; ++k) {
    re[k] = oddRe[k] + evenRe[k];
    im[k] = oddIm[k] + evenIm[k];
    re[k + 4] = evenRe[k] - oddRe[k];
    im[k + 4] = evenIm[k] - oddIm[k];
  }
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

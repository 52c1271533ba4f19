// 10-point transform of one butterfly per lane: prime-factor split 10 = 2 * 5, no twiddles.
#pragma once

#include "fast/small_radix_butterflies.h"
#include "kernel_constants.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

// Good-Thomas split 10 = 2 * 5: set A takes x[2m], set B takes x[(2m + 5) mod 10]; the sum
// and difference at position m land at outputs 6m mod 10 and (6m + 5) mod 10 of re/im[0..9].
// element(k, re, im) produces input element k; set A is produced and transformed before set B
// is produced, so that half as many values are live at once and they stay in registers.
template <class T, class Element>
inline void radix10Kernel(const Element& element, T re[10], T im[10],
                          const KernelConstants& constants) {
  constexpr int setA[5] = {0, 2, 4, 6, 8};
  constexpr int setB[5] = {5, 7, 9, 1, 3};
  T aRe[5], aIm[5], bRe[5], bIm[5];
  for (int m = 0; m < 5; ++m) element(setA[m], aRe[m], aIm[m]);
  radix5Block(aRe, aIm, constants);
  for (int m = 0; m < 5; ++m) element(setB[m], bRe[m], bIm[m]);
  radix5Block(bRe, bIm, constants);

  constexpr int sumSlot[5] = {0, 6, 2, 8, 4};
  constexpr int diffSlot[5] = {5, 1, 7, 3, 9};
  for (int m = 0; m < 5; ++m) {
    re[sumSlot[m]] = bRe[m] + aRe[m];
    im[sumSlot[m]] = bIm[m] + aIm[m];
    re[diffSlot[m]] = aRe[m] - bRe[m];
    im[diffSlot[m]] = aIm[m] - bIm[m];
  }
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

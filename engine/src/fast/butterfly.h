// One butterfly per lane of any stage radix, for the first and the later passes.
#pragma once

#include <type_traits>

#include "fast/lanes.h"
#include "fast/odd_radix_kernel.h"
#include "fast/radix10_kernel.h"
#include "fast/radix8_kernel.h"
#include "fast/rotation_table.h"
#include "fast/small_radix_butterflies.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

#if defined(__AVX__)
// radix10Kernel for two butterflies (half lanes): their sets A and B side by side in one
// vector, set A in lanes 0 and 1, so that one 5-point block on full lanes transforms both.
template <class Element>
inline void pairedRadix10Kernel(const Element& element, Lanes2 re[10], Lanes2 im[10],
                                const KernelConstants& constants) {
  constexpr int setA[5] = {0, 2, 4, 6, 8};
  constexpr int setB[5] = {5, 7, 9, 1, 3};
  Lanes abRe[5], abIm[5];
  for (int m = 0; m < 5; ++m) {
    Lanes2 aRe, aIm, bRe, bIm;
    element(setA[m], aRe, aIm);
    element(setB[m], bRe, bIm);
    abRe[m] = joinedHalves(aRe, bRe);
    abIm[m] = joinedHalves(aIm, bIm);
  }
  radix5Block(abRe, abIm, constants);

  constexpr int sumSlot[5] = {0, 6, 2, 8, 4};
  constexpr int diffSlot[5] = {5, 1, 7, 3, 9};
  for (int m = 0; m < 5; ++m) {
    const Lanes2 aRe = halfOf(abRe[m], 0), aIm = halfOf(abIm[m], 0);
    const Lanes2 bRe = halfOf(abRe[m], 1), bIm = halfOf(abIm[m], 1);
    re[sumSlot[m]] = bRe + aRe;
    im[sumSlot[m]] = bIm + aIm;
    re[diffSlot[m]] = aRe - bRe;
    im[diffSlot[m]] = aIm - bIm;
  }
}
#endif

// The R-point transform of one butterfly per lane of the elements element(k, re, im)
// produces, into re/im; radix 1 is the identity. The radix-8 and radix-10 kernels produce the
// elements themselves, half a butterfly at a time; the odd-radix kernel one pair at a time.
template <int R, class T, class Element>
inline void butterflyOf(const Element& element, T re[R], T im[R], const RotationTable& rotation) {
  if constexpr (R == 8) {
    radix8Kernel(element, re, im, rotation.kernel);
#if defined(__AVX__)
  } else if constexpr (R == 10 && std::is_same_v<T, HalfLanes>) {
    pairedRadix10Kernel(element, re, im, rotation.kernel);
#endif
  } else if constexpr (R == 10) {
    radix10Kernel(element, re, im, rotation.kernel);
  } else if constexpr (!hasOwnKernel(R) && R > 1) {
    oddRadixKernel<R>(element, re, im, rotation);
  } else {
    for (int k = 0; k < R; ++k) element(k, re[k], im[k]);
    if constexpr (R == 2) {
      radix2Butterfly(re, im);
    } else if constexpr (R == 3) {
      radix3Butterfly(re, im, rotation.kernel);
    } else if constexpr (R == 4) {
      radix4Block(re, im);
    } else if constexpr (R == 5) {
      radix5Block(re, im, rotation.kernel);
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

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

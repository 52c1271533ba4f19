// One butterfly per lane of any stage radix, for the first and the later passes.
#pragma once

#include "fast/lanes.h"
#include "fast/odd_radix_kernel.h"
#include "fast/radix10_kernel.h"
#include "fast/radix8_kernel.h"
#include "fast/rotation_table.h"
#include "fast/small_radix_butterflies.h"

namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH {

// The R-point transform of one butterfly per lane of the elements element(k, re, im)
// produces, into re/im; radix 1 is the identity. The radix-8 and radix-10 kernels produce the
// elements themselves, half a butterfly at a time; the odd-radix kernel one pair at a time.
template <int R, class T, class Element>
inline void butterflyOf(const Element& element, T re[R], T im[R], const RotationTable& rotation) {
  if constexpr (R == 8) {
    radix8Kernel(element, re, im);
  } else if constexpr (R == 10) {
    radix10Kernel(element, re, im);
  } else if constexpr (!hasOwnKernel(R) && R > 1) {
    oddRadixKernel<R>(element, re, im, rotation);
  } else {
    for (int k = 0; k < R; ++k) element(k, re[k], im[k]);
    if constexpr (R == 2) {
      radix2Butterfly(re, im);
    } else if constexpr (R == 3) {
      radix3Butterfly(re, im);
    } else if constexpr (R == 4) {
      radix4Block(re, im);
    } else if constexpr (R == 5) {
      radix5Block(re, im);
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

}  // namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH

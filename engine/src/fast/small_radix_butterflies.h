// Radix 2, 3, 4 and 5 butterflies on one butterfly per lane, in place: X[k] ends in entry k.
//
// Each is the step-by-step engine's butterfly with its work vectors turned into the caller's
// locals; every expression keeps its grouping and order, so each lane rounds alike. The 4- and
// 5-point blocks also serve the radix-8 and radix-10 kernels: the passes' radix-4 and radix-5
// butterflies differ from them only in the order of the operands of additions and
// multiplications, which round alike.
#pragma once

#include "fast/level_name.h"
#include "kernel_constants.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

template <class T>
[[gnu::always_inline]] inline void radix2Butterfly(T re[2], T im[2]) {
  const T zr0 = re[0], zr1 = re[1];
  const T zi0 = im[0], zi1 = im[1];
  re[0] = zr1 + zr0;
  re[1] = zr0 - zr1;
  im[0] = zi1 + zi0;
  im[1] = zi0 - zi1;
}

// Outputs 1 and 2 share mr, zr0 - sr/2: sr * r3Cos + X[0] in the classic form, sr * r3CosDirect
// + zr0 in the direct one.
template <class T>
[[gnu::always_inline]] inline void radix3Butterfly(T re[3], T im[3],
                                                   const KernelConstants& constants) {
  const T zr0 = re[0], zr1 = re[1], zr2 = re[2];
  const T zi0 = im[0], zi1 = im[1], zi2 = im[2];
  const T t1 = (zi1 - zi2) * constants.r3Sin;
  const T t2 = (zr2 - zr1) * constants.r3Sin;
  const T sr = zr1 + zr2;
  const T xr0 = sr + zr0;
  const T si = zi1 + zi2;
  const T xi0 = si + zi0;
  T mr, mi;
  if (constants.form == KernelForm::direct) {
    mr = sr * constants.r3CosDirect + zr0;
    mi = si * constants.r3CosDirect + zi0;
  } else {
    mr = sr * constants.r3Cos + xr0;
    mi = si * constants.r3Cos + xi0;
  }
  re[0] = xr0;
  im[0] = xi0;
  re[1] = mr + t1;
  im[1] = mi + t2;
  re[2] = mr - t1;
  im[2] = mi - t2;
}

// 4-point forward transform of re/im[0..3] in place, additions only.
template <class T>
[[gnu::always_inline]] inline void radix4Block(T re[4], T im[4]) {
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

// 5-point forward transform of re/im[0..4] in place. Classic form: ten real multiplications,
// the cosine terms built on output 0 (q = S * r5CosMean + X[0] is a0 plus S times the cosine
// mean). Direct form: twelve, the cosine terms built on a0 (q = S * r5CosMeanDirect + a0), each
// sine term from its own two products.
template <class T>
inline void radix5Block(T re[5], T im[5], const KernelConstants& constants) {
  const T a0 = re[0], a1 = re[1], a2 = re[2], a3 = re[3], a4 = re[4];
  const T b0 = im[0], b1 = im[1], b2 = im[2], b3 = im[3], b4 = im[4];
  const T s14 = a1 + a4, t14 = b1 + b4, s23 = a2 + a3, t23 = b2 + b3;
  const T d14 = a1 - a4, e14 = b1 - b4, d32 = a3 - a2, e32 = b3 - b2;
  const T sumRe = s23 + s14, sumIm = t23 + t14;
  const T x0Re = sumRe + a0, x0Im = sumIm + b0;

  T v, y, g, z, q, qIm;
  if (constants.form == KernelForm::direct) {
    v = e14 * constants.r5SinOne - e32 * constants.r5SinTwo;
    y = e32 * constants.r5SinOne + e14 * constants.r5SinTwo;
    g = d32 * constants.r5SinTwo - d14 * constants.r5SinOne;
    z = -(d32 * constants.r5SinOne + d14 * constants.r5SinTwo);
    q = sumRe * constants.r5CosMeanDirect + a0;
    qIm = sumIm * constants.r5CosMeanDirect + b0;
  } else {
    const T u = -((e32 + e14) * constants.r5Sin1);
    v = u + e32 * constants.r5SinSum;
    y = u - e14 * constants.r5SinDiff;
    const T w = (d32 + d14) * constants.r5Sin1;
    g = w - d32 * constants.r5SinSum;
    z = d14 * constants.r5SinDiff + w;
    q = sumRe * constants.r5CosMean + x0Re;
    qIm = sumIm * constants.r5CosMean + x0Im;
  }

  const T p = (s14 - s23) * constants.r5CosHalfDiff;
  const T r1 = p + q, r2 = q - p;
  const T pIm = (t14 - t23) * constants.r5CosHalfDiff;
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

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

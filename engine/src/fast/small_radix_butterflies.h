// Radix 2, 3, 4 and 5 butterflies on one butterfly per lane, in place: X[k] ends in entry k.
//
// Each is the step-by-step engine's inline butterfly with its work vectors turned into the
// caller's locals; every expression keeps its grouping and order, so each lane rounds alike.
#pragma once

#include "kernel_constants.h"

namespace kavotrem::fast {

template <class T>
inline void radix2Butterfly(T re[2], T im[2]) {
  const T zr0 = re[0], zr1 = re[1];
  const T zi0 = im[0], zi1 = im[1];
  re[0] = zr1 + zr0;
  re[1] = zr0 - zr1;
  im[0] = zi1 + zi0;
  im[1] = zi0 - zi1;
}

// Outputs 1 and 2 share mr = sr * r3Cos + X[0], which equals zr0 - sr/2.
template <class T>
inline void radix3Butterfly(T re[3], T im[3]) {
  const T zr0 = re[0], zr1 = re[1], zr2 = re[2];
  const T zi0 = im[0], zi1 = im[1], zi2 = im[2];
  const T t1 = (zi1 - zi2) * r3Sin;
  const T t2 = (zr2 - zr1) * r3Sin;
  const T sr = zr1 + zr2;
  const T xr0 = sr + zr0;
  const T mr = sr * r3Cos + xr0;
  const T si = zi1 + zi2;
  const T xi0 = si + zi0;
  const T mi = si * r3Cos + xi0;
  re[0] = xr0;
  im[0] = xi0;
  re[1] = mr + t1;
  im[1] = mi + t2;
  re[2] = mr - t1;
  im[2] = mi - t2;
}

template <class T>
inline void radix4Butterfly(T re[4], T im[4]) {
  const T zr0 = re[0], zr1 = re[1], zr2 = re[2], zr3 = re[3];
  const T zi0 = im[0], zi1 = im[1], zi2 = im[2], zi3 = im[3];
  const T sr02 = zr2 + zr0, si02 = zi2 + zi0;
  const T dr02 = zr0 - zr2, di02 = zi0 - zi2;
  const T di13 = zi1 - zi3, dr31 = zr3 - zr1;
  const T sr13 = zr1 + zr3, si13 = zi1 + zi3;
  re[0] = sr13 + sr02;
  im[0] = si13 + si02;
  re[2] = sr02 - sr13;
  im[2] = si02 - si13;
  re[1] = di13 + dr02;
  im[1] = dr31 + di02;
  re[3] = dr02 - di13;
  im[3] = di02 - dr31;
}

// Sine terms e/f from the pair differences, cosine terms m/h from the pair sums; the common
// part mr = sr * r5CosMean + X[0] equals zr0 plus sr times the mean of the two cosines.
template <class T>
inline void radix5Butterfly(T re[5], T im[5]) {
  const T zr0 = re[0], zr1 = re[1], zr2 = re[2], zr3 = re[3], zr4 = re[4];
  const T zi0 = im[0], zi1 = im[1], zi2 = im[2], zi3 = im[3], zi4 = im[4];
  const T di32 = zi3 - zi2, di14 = zi1 - zi4;
  const T e1 = -((di32 + di14) * r5Sin1);
  const T e2 = e1 + di32 * r5SinSum;
  const T dr32 = zr3 - zr2, dr14 = zr1 - zr4;
  const T f1 = (dr32 + dr14) * r5Sin1;
  const T f2 = f1 - dr32 * r5SinSum;
  const T e3 = e1 - di14 * r5SinDiff;
  const T f3 = f1 + dr14 * r5SinDiff;
  const T sr23 = zr2 + zr3, sr14 = zr1 + zr4, sr = sr23 + sr14;
  const T xr0 = sr + zr0;
  const T mr = sr * r5CosMean + xr0;
  const T hr = (sr14 - sr23) * r5CosHalfDiff;
  const T si23 = zi2 + zi3, si14 = zi1 + zi4, si = si23 + si14;
  const T xi0 = si + zi0;
  const T mi = si * r5CosMean + xi0;
  const T hi = (si14 - si23) * r5CosHalfDiff;
  re[0] = xr0;
  im[0] = xi0;
  re[1] = (mr + hr) + e2;
  im[1] = (mi + hi) + f2;
  re[2] = e3 + (mr - hr);
  im[2] = f3 + (mi - hi);
  re[3] = (mr - hr) - e3;
  im[3] = (mi - hi) - f3;
  re[4] = (mr + hr) - e2;
  im[4] = (mi + hi) - f2;
}

}  // namespace kavotrem::fast

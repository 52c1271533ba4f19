#include "reference/radix10_kernel.h"

#include "kernel_constants.h"
#include "reference/work_storage.h"

namespace kavotrem::reference {

// Classic form (KernelForm): Winograd-style, sine terms from the pair differences by three shared
// products, cosine terms built on output 0. Direct form: each sine term from two products of
// its own, cosine terms built on input 0.
void radix5Block(double re[5], double im[5]) {
  const double a0 = re[0], a1 = re[1], a2 = re[2], a3 = re[3], a4 = re[4];
  const double b0 = im[0], b1 = im[1], b2 = im[2], b3 = im[3], b4 = im[4];
  const double s14 = a1 + a4, t14 = b1 + b4, s23 = a2 + a3, t23 = b2 + b3;
  const double d14 = a1 - a4, e14 = b1 - b4, d32 = a3 - a2, e32 = b3 - b2;
  const double sumRe = s23 + s14, sumIm = t23 + t14;
  re[0] = sumRe + a0;
  im[0] = sumIm + b0;

  double v, y, g, z, q, qIm;
  if (kernel.form == KernelForm::direct) {
    v = e14 * kernel.r5SinOne - e32 * kernel.r5SinTwo;
    y = e32 * kernel.r5SinOne + e14 * kernel.r5SinTwo;
    g = d32 * kernel.r5SinTwo - d14 * kernel.r5SinOne;
    z = -(d32 * kernel.r5SinOne + d14 * kernel.r5SinTwo);
    q = sumRe * kernel.r5CosMeanDirect + a0;
    qIm = sumIm * kernel.r5CosMeanDirect + b0;
  } else {
    const double u = -((e32 + e14) * kernel.r5Sin1);
    v = u + e32 * kernel.r5SinSum;
    y = u - e14 * kernel.r5SinDiff;
    const double w = (d32 + d14) * kernel.r5Sin1;
    g = w - d32 * kernel.r5SinSum;
    z = d14 * kernel.r5SinDiff + w;
    q = sumRe * kernel.r5CosMean + re[0];
    qIm = sumIm * kernel.r5CosMean + im[0];
  }

  const double p = (s14 - s23) * kernel.r5CosHalfDiff;
  const double r1 = p + q, r2 = q - p;
  const double pIm = (t14 - t23) * kernel.r5CosHalfDiff;
  const double r1Im = pIm + qIm, r2Im = qIm - pIm;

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
// and difference at position m land at outputs 6m mod 10 and (6m + 5) mod 10. Since 2 and 5
// are coprime no twiddles are needed between the two steps.
void radix10Kernel() {
  double aRe[5] = {workRe[0], workRe[2], workRe[4], workRe[6], workRe[8]};
  double aIm[5] = {workIm[0], workIm[2], workIm[4], workIm[6], workIm[8]};
  double bRe[5] = {workRe[5], workRe[7], workRe[9], workRe[1], workRe[3]};
  double bIm[5] = {workIm[5], workIm[7], workIm[9], workIm[1], workIm[3]};
  radix5Block(aRe, aIm);
  radix5Block(bRe, bIm);

  constexpr int sumSlot[5] = {0, 6, 2, 8, 4};
  constexpr int diffSlot[5] = {5, 1, 7, 3, 9};
  for (int m = 0; m < 5; ++m) {
    workRe[sumSlot[m]] = bRe[m] + aRe[m];
    workIm[sumSlot[m]] = bIm[m] + aIm[m];
    workRe[diffSlot[m]] = aRe[m] - bRe[m];
    workIm[diffSlot[m]] = aIm[m] - bIm[m];
  }
}

}  // namespace kavotrem::reference

#include "reference/radix8_kernel.h"

#include "kernel_constants.h"
#include "reference/work_storage.h"

namespace kavotrem::reference {

void radix4Block(double re[4], double im[4]) {
  const double a0 = re[0], a1 = re[1], a2 = re[2], a3 = re[3];
  const double b0 = im[0], b1 = im[1], b2 = im[2], b3 = im[3];
  const double s02 = a0 + a2, s13 = a1 + a3, t02 = b0 + b2, t13 = b1 + b3;
  const double d02 = a0 - a2, e02 = b0 - b2, e13 = b1 - b3, d31 = a3 - a1;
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
// ones rotated by exp(-2pi i k/8), then one sum and one difference per output pair.
void radix8Kernel() {
  double evenRe[4] = {workRe[0], workRe[2], workRe[4], workRe[6]};
  double evenIm[4] = {workIm[0], workIm[2], workIm[4], workIm[6]};
  double oddRe[4] = {workRe[1], workRe[3], workRe[5], workRe[7]};
  double oddIm[4] = {workIm[1], workIm[3], workIm[5], workIm[7]};
  radix4Block(evenRe, evenIm);
  radix4Block(oddRe, oddIm);

  const double c = kernel.r8Diag;
  const double or1 = oddRe[1], oi1 = oddIm[1];
  oddRe[1] = (oi1 + or1) * c;
  oddIm[1] = (oi1 - or1) * c;
  const double or2 = oddRe[2], oi2 = oddIm[2];
  oddRe[2] = oi2;
  oddIm[2] = -or2;
  const double or3 = oddRe[3], oi3 = oddIm[3];
  oddRe[3] = (oi3 - or3) * c;
  oddIm[3] = -((oi3 + or3) * c);

  for (int k = 0; k < 4; ++k) {
    workRe[k] = oddRe[k] + evenRe[k];
    workIm[k] = oddIm[k] + evenIm[k];
    workRe[k + 4] = evenRe[k] - oddRe[k];
    workIm[k + 4] = evenIm[k] - oddIm[k];
  }
}

}  // namespace kavotrem::reference

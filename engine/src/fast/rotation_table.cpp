/*
 * Fills a pass's rotation table in two steps: setRotationStep writes entries 0 and 1, then
 * fillRotationTable, which must run after it, multiplies onward from entry 1.
 */
#include "fast/rotation_table.h"

#include "sine_cosine.h"

namespace kavotrem::fast {

bool rotationTableIsRead(int radix) {
  return !hasOwnKernel(radix);
}

void setRotationStep(RotationTable& table, int radix, double pi) {
  const double angle = (pi / radix) * 2.0;
  table.re[0] = 1.0;
  table.im[0] = 0.0;
  table.re[1] = cosine(angle);
  table.im[1] = -sine(angle);
}

void fillRotationTable(RotationTable& table, int radix) {
  const double c = table.re[1], s = table.im[1];
  double re = c, im = s;  // entry k - 1, kept in registers along the chain
  for (int k = 2; k < radix; ++k) {
    const double nextRe = re * c - im * s;
    // Still needs the old re, so re takes nextRe only afterwards.
    im = im * c + re * s;
    re = nextRe;
    table.re[k] = re;
    table.im[k] = im;
  }
}

}  // namespace kavotrem::fast

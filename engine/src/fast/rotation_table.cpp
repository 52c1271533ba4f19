#include "fast/rotation_table.h"

#include <cmath>

namespace kavotrem::fast {

double pi;
RotationTable rotationTables[planSlots];

void setRotationTable(RotationTable& table, int radix) {
  const double angle = (pi / radix) * 2.0;
  const double c = std::cos(angle);
  const double s = -std::sin(angle);
  table.re[0] = 1.0;
  table.im[0] = 0.0;
  table.re[1] = c;
  table.im[1] = s;
  if (!rotationTableIsRead(radix)) return;
  double re = c, im = s;  // entry k - 1, kept in registers along the chain
  for (int k = 2; k < radix; ++k) {
    const double nextRe = re * c - im * s;
    im = im * c + re * s;
    re = nextRe;
    table.re[k] = re;
    table.im[k] = im;
  }
}

}  // namespace kavotrem::fast

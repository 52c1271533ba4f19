#include "fast/twiddle_table.h"

namespace kavotrem::fast {

double twiddleRe[twiddleSlots];
double twiddleIm[twiddleSlots];

namespace {

// Powers 2..radix-1 of the bases of one chunk's groups: lane by lane the same chain.
template <class T>
inline void fillPowers(double* re, double* im, int radix) {
  const T baseRe = loadLanes<T>(re), baseIm = loadLanes<T>(im);
  T powRe = baseRe, powIm = baseIm;
  for (int k = 2; k < radix; ++k) {
    const T nextRe = powRe * baseRe - powIm * baseIm;
    powIm = powIm * baseRe + powRe * baseIm;
    powRe = nextRe;
    storeLanes(re + (k - 1) * laneCount, powRe);
    storeLanes(im + (k - 1) * laneCount, powIm);
  }
}

}  // namespace

void fillTwiddleTable(int start, int spanBefore, int radix, double stepRe, double stepIm) {
  double* tableRe = twiddleRe + start;
  double* tableIm = twiddleIm + start;
  double groupRe = 1.0;
  double groupIm = 0.0;
  for (int g = 0; g < spanBefore; ++g) {
    tableRe[twiddleSlot(g, 1, radix)] = groupRe;
    tableIm[twiddleSlot(g, 1, radix)] = groupIm;
    const double nextRe = stepRe * groupRe - stepIm * groupIm;
    groupIm = stepIm * groupRe + stepRe * groupIm;
    groupRe = nextRe;
  }
  int g = 0;
  for (; g + laneCount <= spanBefore; g += laneCount) {
    const int chunk = twiddleChunkStart(g, radix);
    fillPowers<Lanes>(tableRe + chunk, tableIm + chunk, radix);
  }
  for (; g < spanBefore; ++g) {
    const int slot = twiddleSlot(g, 1, radix);
    fillPowers<double>(tableRe + slot, tableIm + slot, radix);
  }
}

}  // namespace kavotrem::fast

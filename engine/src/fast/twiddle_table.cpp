#include "fast/twiddle_table.h"

#include <cstdlib>

namespace kavotrem::fast {

double twiddleRe[twiddleSlots];
double twiddleIm[twiddleSlots];

namespace {

// Powers 2..R-1 of the bases of one chunk's groups (or of one group): lane by lane the same
// chain, kept in registers; re/im point at the slots of power 1.
template <int R, class T>
inline void fillPowers(double* re, double* im, T baseRe, T baseIm) {
  T powRe = baseRe, powIm = baseIm;
  for (int k = 2; k < R; ++k) {
    const T nextRe = powRe * baseRe - powIm * baseIm;
    powIm = powIm * baseRe + powRe * baseIm;
    powRe = nextRe;
    storeLanes(re + (k - 1) * laneCount, powRe);
    storeLanes(im + (k - 1) * laneCount, powIm);
  }
}

// The group chain runs in registers and each chunk's powers start as soon as its bases are
// known, so they overlap the rest of the chain. The bases pass through memory only on their
// way into the chunk's vectors.
template <int R>
void fillTwiddleTableOf(double* tableRe, double* tableIm, int spanBefore, double stepRe,
                        double stepIm) {
  double groupRe = 1.0;
  double groupIm = 0.0;
  const auto advance = [&] {
    const double nextRe = stepRe * groupRe - stepIm * groupIm;
    groupIm = stepIm * groupRe + stepRe * groupIm;
    groupRe = nextRe;
  };
  int g = 0;
  for (; g + laneCount <= spanBefore; g += laneCount) {
    double chunkRe[laneCount], chunkIm[laneCount];
    for (int l = 0; l < laneCount; ++l) {
      chunkRe[l] = groupRe;
      chunkIm[l] = groupIm;
      advance();
    }
    const Lanes baseRe = loadLanes<Lanes>(chunkRe), baseIm = loadLanes<Lanes>(chunkIm);
    double* re = tableRe + twiddleChunkStart(g, R);
    double* im = tableIm + twiddleChunkStart(g, R);
    storeLanes(re, baseRe);
    storeLanes(im, baseIm);
    fillPowers<R>(re, im, baseRe, baseIm);
  }
  for (; g < spanBefore; ++g) {
    double* re = tableRe + twiddleSlot(g, 1, R);
    double* im = tableIm + twiddleSlot(g, 1, R);
    *re = groupRe;
    *im = groupIm;
    fillPowers<R>(re, im, groupRe, groupIm);
    advance();
  }
}

}  // namespace

void fillTwiddleTable(int start, int spanBefore, int radix, double stepRe, double stepIm) {
  double* tableRe = twiddleRe + start;
  double* tableIm = twiddleIm + start;
  // Stages 2 and later: every radix of a plan but 1, which only a single-stage plan has.
  switch (radix) {
#define KAVOTREM_FAST_CASE(R) \
  case R:                     \
    return fillTwiddleTableOf<R>(tableRe, tableIm, spanBefore, stepRe, stepIm);
    KAVOTREM_FAST_CASE(2)
    KAVOTREM_FAST_CASE(3)
    KAVOTREM_FAST_CASE(4)
    KAVOTREM_FAST_CASE(5)
    KAVOTREM_FAST_CASE(7)
    KAVOTREM_FAST_CASE(8)
    KAVOTREM_FAST_CASE(10)
    KAVOTREM_FAST_CASE(11)
    KAVOTREM_FAST_CASE(13)
    KAVOTREM_FAST_CASE(17)
    KAVOTREM_FAST_CASE(19)
    KAVOTREM_FAST_CASE(23)
    KAVOTREM_FAST_CASE(29)
    KAVOTREM_FAST_CASE(31)
    KAVOTREM_FAST_CASE(37)
#undef KAVOTREM_FAST_CASE
  }
  std::abort();
}

}  // namespace kavotrem::fast

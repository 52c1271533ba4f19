#include "fast/twiddle_table.h"

#include <cstdint>
#include <cstdlib>

#include "stage_radices.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {
namespace {

// Powers 2..R-1 of the bases of one chunk's groups: lane by lane the same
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

// The group chain runs in registers, and each chunk's powers start as soon as its bases are
// known, so that they overlap the rest of the chain. The last groups take a whole chunk too:
// its lanes past the last group continue the chain into slots that are never read.
template <int R>
void fillTwiddleTableOf(double* tableRe, double* tableIm, int spanBefore, double stepRe,
                        double stepIm) {
  double groupRe = 1.0;
  double groupIm = 0.0;
  constexpr int chunkSlots = laneCount * (R - 1);
  for (int g = 0; g < spanBefore; g += laneCount) {
    Lanes baseRe, baseIm;
    for (int l = 0; l < laneCount; ++l) {
      baseRe[l] = groupRe;
      baseIm[l] = groupIm;
      const double nextRe = stepRe * groupRe - stepIm * groupIm;
      groupIm = stepIm * groupRe + stepRe * groupIm;
      groupRe = nextRe;
    }
    storeLanes(tableRe, baseRe);
    storeLanes(tableIm, baseIm);
    fillPowers<R>(tableRe, tableIm, baseRe, baseIm);
    tableRe += chunkSlots;
    tableIm += chunkSlots;
  }
}

void fillTwiddleTable(double* tableRe, double* tableIm, int spanBefore, int radix, double stepRe,
                      double stepIm) {
  // Stages 2 and later: every radix of a plan but 1, which only a single-stage plan has.
  const bool known = withStageRadix(radix, [&](auto r) {
    constexpr int R = decltype(r)::value;
    if constexpr (R > 1) fillTwiddleTableOf<R>(tableRe, tableIm, spanBefore, stepRe, stepIm);
  });
  if (!known) std::abort();
}

}  // namespace

int layOutTwiddleTables(const StagePlan& plan, int twiddleStart[planSlots + 1]) {
  twiddleStart[2] = 0;  // stage 1 has one group and needs no twiddles
  for (int s = 2; s <= plan.stageCount; ++s) {
    twiddleStart[s + 1] =
        twiddleStart[s] + twiddleTableSize(plan.spanBefore[s], plan.stageRadix[s]);
  }
  return twiddleStart[plan.stageCount + 1];
}

void fillTwiddleTables(const StagePlan& plan, const double stepRe[], const double stepIm[],
                       const int twiddleStart[], double* tableRe, double* tableIm) {
  // The last stage first: its chain is the longest and its table needed last.
  for (int s = plan.stageCount; s >= 2; --s) {
    fillTwiddleTable(tableRe + twiddleStart[s], tableIm + twiddleStart[s], plan.spanBefore[s],
                     plan.stageRadix[s], stepRe[s], stepIm[s]);
  }
}

void fillTwiddleTablesFromRoots(const StagePlan& plan, int n, const double* cosines,
                                const double* sines, const int twiddleStart[], double* tableRe,
                                double* tableIm) {
  for (int s = 2; s <= plan.stageCount; ++s) {
    const int spanBefore = plan.spanBefore[s];
    const int radix = plan.stageRadix[s];
    const int rootStep = n / (spanBefore * radix);  // from a root of the span to one of n
    double* re = tableRe + twiddleStart[s];
    double* im = tableIm + twiddleStart[s];
    // The lanes past the last group, never read, take the roots their groups would have.
    const int groups = twiddleTableSize(spanBefore, radix) / (radix - 1);
    for (int g = 0; g < groups; ++g) {
      for (int k = 1; k < radix; ++k) {
        const int root = static_cast<int>(std::int64_t{g} * k * rootStep % n);
        re[twiddleSlot(g, k, radix)] = cosines[root];
        im[twiddleSlot(g, k, radix)] = -sines[root];
      }
    }
  }
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

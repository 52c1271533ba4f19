// The passes of split transforms of radix1 * 10 * 10 points (500 with radix1 = 5, 1000 with
// radix1 = 10) with every span a constant, for five_hundred_passes.cpp and
// thousand_passes.cpp, each in a unit of its own. Stages 1 and 2 run as in the first pass's
// firstTwoStages: the radix1 butterflies of four of the ten stage-2 blocks at a time (lanes
// are neighbouring blocks), then those blocks' radix1 radix-10 groups, in local vectors; each
// block goes out as one line by transpositions. Stage 3 then runs in place on the output,
// lanes across groups.
#pragma once

#include "fast/butterfly.h"
#include "fast/data_layout.h"
#include "fast/group_butterflies.h"
#include "fast/lanes.h"
#include "fast/transform_tables.h"
#include "fast/twiddle_table.h"

#if defined(__AVX__)
namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

inline constexpr int decimalRadix = 10;                                   // stages 2 and 3
inline constexpr int decimalLowCount = 10;                                // stage-2 blocks
inline constexpr int decimalSpanAfter1 = decimalRadix * decimalLowCount;  // stage-1 butterflies

// Stages 1 and 2 of blocks low..low + 3 (one per lane) into out. Out of line: inlined into
// the passes, 500 ran no faster with fewer instructions.
template <int radix1>
[[gnu::noinline]] void decimalStagesOneAndTwo(const TransformTables& tables,
                                              const SplitData<const double>& in, int low,
                                              const SplitData<double>& out) {
  constexpr int radix = decimalRadix, lowCount = decimalLowCount;
  constexpr int spanAfter1 = decimalSpanAfter1, blockLength = radix1 * radix;
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[2];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[2];
  Lanes blockRe[blockLength], blockIm[blockLength];  // element c * radix1 + k of every block
  for (int c = 0; c < radix; ++c) {
    const int r = c * lowCount + low;
    const auto element = [&](int k, Lanes& re, Lanes& im) { in.load(k * spanAfter1 + r, re, im); };
    butterflyOf<radix1>(element, blockRe + c * radix1, blockIm + c * radix1, tables.rotation[1]);
  }
  for (int g = 0; g < radix1; ++g) {
    // Group g's twiddle k at (k - 1) * laneCount from these, at offsets that are constants:
    // 2% fewer instructions than with each slot computed from g and k.
    const double* twRe = tableRe + twiddleSlot(g, 1, radix);
    const double* twIm = tableIm + twiddleSlot(g, 1, radix);
    const auto element = [&](int k, Lanes& re, Lanes& im) {
      const Lanes a = blockRe[g + k * radix1], b = blockIm[g + k * radix1];
      if (g == 0 || k == 0) {
        re = a;
        im = b;
        return;
      }
      twiddle(re, im, a, b, twRe[(k - 1) * laneCount], twIm[(k - 1) * laneCount]);
    };
    Lanes xr[radix], xi[radix];
    butterflyOf<radix>(element, xr, xi, tables.rotation[2]);
    for (int k = 0; k < radix; ++k) {
      blockRe[g + k * radix1] = xr[k];
      blockIm[g + k * radix1] = xi[k];
    }
  }
  // With three stages the input order leaves the blocks in place: block b is line b.
  int start[laneCount];
  for (int l = 0; l < laneCount; ++l) start[l] = (low + l) * blockLength;
  out.storeLines<blockLength>(blockRe, blockIm, start);
}

// Stage 3 in place on out: chunks of four groups, and the last two groups on half lanes where
// the blocks' length leaves two over (500). Each twiddle and element is held in one register,
// as in the later passes: 500 and 1000 ran 2% faster.
template <int radix1>
inline void decimalLastStage(const TransformTables& tables, const SplitData<double>& out) {
  constexpr int radix = decimalRadix, spanBefore3 = radix1 * radix;
  constexpr int lastGroups = spanBefore3 / laneCount * laneCount;
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[3];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[3];
  const RotationTable& rotation3 = tables.rotation[3];
  groupLaneButterflies<radix, Lanes>(out, spanBefore3, TableTwiddles<Lanes, true>{tableRe, tableIm},
                                     true, rotation3);
  for (int g = laneCount; g < lastGroups; g += laneCount) {
    const int t = twiddleChunkStart(g, radix);
    groupLaneButterflies<radix, Lanes>(out.at(g), spanBefore3,
                                       TableTwiddles<Lanes, true>{tableRe + t, tableIm + t}, false,
                                       rotation3);
  }
  if constexpr (lastGroups < spanBefore3) {
    static_assert(spanBefore3 - lastGroups == halfLaneCount);
    const int t = twiddleSlot(lastGroups, 1, radix);
    groupLaneButterflies<radix, HalfLanes>(out.at(lastGroups), spanBefore3,
                                           TableTwiddles<HalfLanes, true>{tableRe + t, tableIm + t},
                                           false, rotation3);
  }
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast
#endif

// 500 = 5 * 10 * 10, the passes of the general schedule with every span a constant. Stages 1
// and 2 run as in the first pass's firstTwoStages: the radix-5 butterflies of four stage-2
// blocks at a time (lanes are neighbouring blocks, the last chunk 6..9 overlapping the one
// before and writing the same bits twice for 6 and 7), then the block's five radix-10 groups,
// in local vectors; each block goes out as one line of 50 elements by transpositions. Stage 3
// then runs in place on the output, lanes across groups, groups 48 and 49 on half lanes.
// About 3% faster than the general passes, with 4% fewer instructions, all of them in stage 3.
// Not faster: the last two blocks side by side on half lanes (lastTwoBlocks: 10% fewer
// instructions, as slow as the overlapping chunk); stage 2's outputs in local storage, as line
// pairs (line_pair_passes.cpp) or as computed and transposed by stage 3 as it loads them; the
// blocks' code inlined into this function.
#include "fast/five_hundred_passes.h"

#include "fast/butterfly.h"
#include "fast/group_butterflies.h"
#include "fast/twiddle_table.h"

#if defined(__AVX__)
namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH {
namespace {

constexpr int radix1 = 5, radix = 10;         // stage 1; stages 2 and 3
constexpr int spanAfter1 = 500 / radix1;      // 100 stage-1 butterflies
constexpr int lowCount = spanAfter1 / radix;  // 10 stage-2 blocks
constexpr int blockLength = radix1 * radix;   // 50 elements per stage-2 block

// Stages 1 and 2 of blocks low..low + 3 (one per lane) into out. Out of line: inlined into
// the passes, 500 ran no faster with fewer instructions.
[[gnu::noinline]] void stagesOneAndTwo(const TransformTables& tables,
                                       const SplitData<const double>& in, int low,
                                       const SplitData<double>& out) {
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[2];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[2];
  Lanes blockRe[blockLength], blockIm[blockLength];  // element c * radix1 + k of every block
  for (int c = 0; c < radix; ++c) {
    const int r = c * lowCount + low;
    const auto element = [&](int k, Lanes& re, Lanes& im) { in.load(k * spanAfter1 + r, re, im); };
    butterflyOf<radix1>(element, blockRe + c * radix1, blockIm + c * radix1, tables.rotation[1]);
  }
  for (int g = 0; g < radix1; ++g) {
    const auto element = [&](int k, Lanes& re, Lanes& im) {
      const Lanes a = blockRe[g + k * radix1], b = blockIm[g + k * radix1];
      if (g == 0 || k == 0) {
        re = a;
        im = b;
        return;
      }
      const int t = twiddleSlot(g, k, radix);
      twiddle(re, im, a, b, tableRe[t], tableIm[t]);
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

}  // namespace

[[gnu::flatten, gnu::noinline]] void fiveHundredPasses(const TransformTables& tables,
                                                       const SplitData<const double>& in,
                                                       const SplitData<double>& out) {
  static_assert(lowCount % laneCount == 2);
  stagesOneAndTwo(tables, in, 0, out);
  stagesOneAndTwo(tables, in, 4, out);
  stagesOneAndTwo(tables, in, lowCount - laneCount, out);

  constexpr int spanBefore3 = blockLength;
  constexpr int lastGroups = spanBefore3 / laneCount * laneCount;  // 48, 49 on half lanes
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[3];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[3];
  const RotationTable& rotation3 = tables.rotation[3];
  groupLaneButterflies<radix, Lanes>(out, spanBefore3, TableTwiddles<Lanes>{tableRe, tableIm}, true,
                                     rotation3);
  for (int g = laneCount; g < lastGroups; g += laneCount) {
    const int t = twiddleChunkStart(g, radix);
    groupLaneButterflies<radix, Lanes>(
        out.at(g), spanBefore3, TableTwiddles<Lanes>{tableRe + t, tableIm + t}, false, rotation3);
  }
  const int t = twiddleSlot(lastGroups, 1, radix);
  groupLaneButterflies<radix, HalfLanes>(out.at(lastGroups), spanBefore3,
                                         TableTwiddles<HalfLanes>{tableRe + t, tableIm + t}, false,
                                         rotation3);
}

}  // namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH
#endif

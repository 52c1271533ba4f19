// 6545 = 17 * 11 * 7 * 5, the passes of the general schedule with every span and block count a
// constant: stage 1 (radix 17, 385 butterflies) as the first pass runs it, lanes of
// neighbouring source positions and the last chunk overlapping the one before; stages 2
// (radix 11, 17 groups, 35 blocks), 3 (radix 7, 187 groups, 5 blocks) and 4 (radix 5, 1309
// groups, one block) as the later passes run them, with the groups past each block's last
// whole chunk across blocks (leftover_groups.h) or on half lanes and one at a time.
//
// With constant spans every element of a chunk sits at a constant offset from the chunk's
// address, and the loops keep two addresses in registers instead of one per element. Those
// registers then hold each twiddle and the element it multiplies once loaded
// (holdInRegisters): otherwise GCC reads both from memory twice, and in these kernels the
// loads and stores of vectors (elements, twiddles, rotations and spilled pair sums), not the
// additions, bound the work. Group 0's chunk runs apart, so that the other chunks never test
// for it. 8-9% faster than the general passes; either change alone gave 2%.
#include "fast/odd_prime_passes.h"

#include "fast/butterfly.h"
#include "fast/group_butterflies.h"
#include "fast/leftover_groups.h"
#include "fast/twiddle_table.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

#if defined(__AVX__)
namespace {

// Stage 1 from in into out.
[[gnu::noinline, gnu::flatten]] void firstPass(const TransformTables& tables,
                                               const SplitData<const double>& in,
                                               const SplitData<double>& out) {
  constexpr int R = 17, spanAfter = 385;
  for (int r = 0;; r += laneCount) {
    if (r > spanAfter - laneCount) r = spanAfter - laneCount;
    const auto element = [&](int k, Lanes& re, Lanes& im) { in.load(k * spanAfter + r, re, im); };
    Lanes xr[R], xi[R];
    butterflyOf<R>(element, xr, xi, tables.rotation[1]);
    int start[laneCount];
    for (int l = 0; l < laneCount; ++l) start[l] = tables.blockOfSource[r + l] * R;
    out.storeLines<R>(xr, xi, start);
    if (r == spanAfter - laneCount) break;
  }
}

// Stage s >= 2 (radix R, span groups, blocks blocks) in place on data.
template <int R, int span, int blocks>
[[gnu::noinline, gnu::flatten]] void laterPass(const TransformTables& tables, int stage,
                                               const SplitData<double>& data) {
  constexpr int n = span * R;
  constexpr int chunkEnd = span / laneCount * laneCount;
  const RotationTable& rotation = tables.rotation[stage];
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[stage];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[stage];
  const auto chunk = [&](const SplitData<double>& block, int g, bool firstGroup) {
    const int t = twiddleChunkStart(g, R);
    groupLaneButterflies<R, Lanes>(block.at(g), span,
                                   TableTwiddles<Lanes, true>{tableRe + t, tableIm + t}, firstGroup,
                                   rotation);
  };
  for (int run = 0; run < blocks; run += leftoverRunBlocks) {
    const int runBlocks = blocks - run < leftoverRunBlocks ? blocks - run : leftoverRunBlocks;
    for (int b = 0; b < runBlocks; ++b) {
      const SplitData<double> block = data.at((run + b) * n);
      chunk(block, 0, true);
      for (int g = laneCount; g < chunkEnd; g += laneCount) chunk(block, g, false);
    }
    if constexpr (blocks > 1 && span % laneCount != 0) {
      leftoverButterflies(tables, stage, data.at(run * n), runBlocks);
    }
  }
  if constexpr (blocks == 1) {
    int g = chunkEnd;
    if constexpr (halfLaneCount > 1 && span % laneCount >= halfLaneCount) {
      const int t = twiddleSlot(g, 1, R);
      groupLaneButterflies<R, HalfLanes>(
          data.at(g), span, TableTwiddles<HalfLanes>{tableRe + t, tableIm + t}, false, rotation);
      g += halfLaneCount;
    }
    for (; g < span; ++g) {
      const int t = twiddleSlot(g, 1, R);
      groupLaneButterflies<R, double>(
          data.at(g), span, TableTwiddles<double>{tableRe + t, tableIm + t}, false, rotation);
    }
  }
}

}  // namespace

void oddPrimePasses(const TransformTables& tables, const SplitData<const double>& in,
                    const SplitData<double>& out) {
  firstPass(tables, in, out);
  laterPass<11, 17, 35>(tables, 2, out);
  laterPass<7, 187, 5>(tables, 3, out);
  laterPass<5, 1309, 1>(tables, 4, out);
}
#endif

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

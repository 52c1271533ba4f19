// The passes before the last end with output j of line b + l in lane l of vector j (stage-1
// butterflies at 100, stage-2 blocks of 20 at 200); the last pass, radix 10 with lanes groups
// g..g + 3, starts with element k of group g + l, which is output g + l of line k, in lane l.
// The general passes take that through the output arrays, by 4x4 transpositions of the lines,
// all of whose outputs must be at hand first. Here the pass before the last only interleaves
// neighbouring outputs within each 128-bit half and stores the vectors whole to local storage,
// where every 16 bytes hold two neighbouring outputs of one line ("a pair"); the last pass then
// loads the two halves of each vector from two pairs and writes the output, with every span a
// constant.
//
// Local layout (lineAt): line b's pair of outputs j, j + 1 (j even) at
//   (b / 4) * 4 * length + (j / 2) * 8 + laneOffset[b % 4],
// so that the two interleaved vectors of outputs j, j + 1 of four lines are stored whole, lanes
// 0 and 2 at offset 0, lanes 1 and 3 at offset 4, and the two pairs of one vector of the last
// pass, outputs g, g + 1 and g + 2, g + 3 of one line, sit 8 doubles apart.
//
// With two or three stages the input order leaves the lines in place: stage-1 butterfly r of
// 100 writes line r, and the stage-1 butterflies c * 10 + low of 200 make block (line) low.
#include "fast/line_pair_passes.h"

#include "fast/butterfly.h"
#include "fast/group_butterflies.h"
#include "fast/twiddle_table.h"

#if defined(__AVX__)
namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {
namespace {

constexpr int radix = 10;
constexpr int laneOffset[4] = {0, 4, 2, 6};

// Both lengths have ten lines: two chunks of four in lanes, and lines 8 and 9 (at 100 stage-1
// butterflies 8 and 9 on half lanes; at 200 stage-2 blocks 8 and 9, both groups in one vector).
constexpr int tailLine = 8;

// Where line b's pairs start (pair j / 2 at 8 * (j / 2) further), in lines of `length`
// outputs: 4 * length doubles for every 4 lines, lanes 0 and 2 of a vector at offset 0, lanes 1
// and 3 at 4; lines 8 and 9 as lanes 0 and 1 of a third chunk.
template <int length>
constexpr int lineAt(int b) {
  return b / 4 * 4 * length + laneOffset[b % 4];
}

// The lines x[0..length-1] of butterflies b.. (one per lane) to the local layout.
template <int length, class T>
void storePairs(double* re, double* im, int b, const T* xr, const T* xi) {
  const int at = lineAt<length>(b);
  for (int j = 0; j < length; j += 2) {
    if constexpr (lanesOf<T> == 4) {
      storeLanes(re + at + 4 * j, T{__builtin_shufflevector(xr[j], xr[j + 1], 0, 4, 2, 6)});
      storeLanes(re + at + 4 * j + 4, T{__builtin_shufflevector(xr[j], xr[j + 1], 1, 5, 3, 7)});
      storeLanes(im + at + 4 * j, T{__builtin_shufflevector(xi[j], xi[j + 1], 0, 4, 2, 6)});
      storeLanes(im + at + 4 * j + 4, T{__builtin_shufflevector(xi[j], xi[j + 1], 1, 5, 3, 7)});
    } else {
      storeLanes(re + at + 4 * j, T{__builtin_shufflevector(xr[j], xr[j + 1], 0, 2)});
      storeLanes(re + at + 4 * j + 4, T{__builtin_shufflevector(xr[j], xr[j + 1], 1, 3)});
      storeLanes(im + at + 4 * j, T{__builtin_shufflevector(xi[j], xi[j + 1], 0, 2)});
      storeLanes(im + at + 4 * j + 4, T{__builtin_shufflevector(xi[j], xi[j + 1], 1, 3)});
    }
  }
}

// The last pass's view of the local layout for groups g..: element k is outputs g.. of line k.
template <int length>
struct PairColumns {
  const double* re;
  const double* im;
  int g;  // even

  template <class T>
  static T loadAt(const double* p) {
    if constexpr (lanesOf<T> == 4) {
      return joinedHalves(loadLanes<Lanes2>(p), loadLanes<Lanes2>(p + 8));
    } else {
      return loadLanes<T>(p);
    }
  }
  template <class T>
  void load(int k, T& outRe, T& outIm) const {
    const int at = lineAt<length>(k) + g / 2 * 8;
    outRe = loadAt<T>(re + at);
    outIm = loadAt<T>(im + at);
  }
};

// Stages 10, 10 (100 points): stage 1 into the local layout, stage 2 from it into out.
[[gnu::flatten, gnu::noinline]] void tenTenPasses(const TransformTables& tables,
                                                  const SplitData<const double>& in,
                                                  const SplitData<double>& out) {
  alignas(64) double localRe[3 * 4 * radix];
  alignas(64) double localIm[3 * 4 * radix];
  const RotationTable& rotation1 = tables.rotation[1];
  for (int r = 0; r < tailLine; r += 4) {
    const auto element = [&](int k, Lanes& re, Lanes& im) { in.load(k * radix + r, re, im); };
    Lanes xr[radix], xi[radix];
    butterflyOf<radix>(element, xr, xi, rotation1);
    storePairs<radix>(localRe, localIm, r, xr, xi);
  }
  {
    const auto element = [&](int k, HalfLanes& re, HalfLanes& im) {
      in.load(k * radix + tailLine, re, im);
    };
    HalfLanes xr[radix], xi[radix];
    butterflyOf<radix>(element, xr, xi, rotation1);
    storePairs<radix>(localRe, localIm, tailLine, xr, xi);
  }

  const double* tableRe = tables.twiddleRe + tables.twiddleStart[2];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[2];
  const RotationTable& rotation2 = tables.rotation[2];
  for (int g = 0; g < tailLine; g += 4) {
    const int t = twiddleChunkStart(g, radix);
    groupLaneButterflies<radix, Lanes>(PairColumns<radix>{localRe, localIm, g}, 1, out.at(g), radix,
                                       TableTwiddles<Lanes>{tableRe + t, tableIm + t}, g == 0,
                                       rotation2);
  }
  const int t = twiddleSlot(tailLine, 1, radix);
  groupLaneButterflies<radix, HalfLanes>(
      PairColumns<radix>{localRe, localIm, tailLine}, 1, out.at(tailLine), radix,
      TableTwiddles<HalfLanes>{tableRe + t, tableIm + t}, false, rotation2);
}

// Stages 1 and 2 of 200 = 2 * 10 * 10 for stage-2 blocks low.. (one per lane, each a line of 20
// outputs), into the local layout: stage-1 butterfly k of a block runs where a group of stage 2
// takes its element k, and each group computes only the output it takes (group 0 the sum, group
// 1 the difference), from the inputs loaded again. Stage 1's outputs are never stored, and
// nothing is kept through group 0's butterfly: the ten outputs 1 kept for group 1 would be
// spilled, a store and a load each, where loading the inputs again costs no store.
//
// Not inlined, so that both chunks of blocks run one copy of this code: inlined twice, the
// straight-line code is more than the core's cache of decoded instructions holds, and its
// speed hangs on where the code sits.
[[gnu::noinline]] void twoTenTenBlocks(const TransformTables& tables,
                                       const SplitData<const double>& in, int low, double* localRe,
                                       double* localIm) {
  constexpr int spanAfter = 100, lowCount = 10;
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[2];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[2];
  // Output o of stage-1 butterfly k (the other output is never used, and not computed).
  const auto stage1 = [&](int k, int o, Lanes& re, Lanes& im) {
    const int r = k * lowCount + low;
    const auto element = [&](int i, Lanes& x, Lanes& y) { in.load(i * spanAfter + r, x, y); };
    Lanes xr[2], xi[2];
    butterflyOf<2>(element, xr, xi, tables.rotation[1]);
    re = xr[o];
    im = xi[o];
  };
  const auto group0 = [&](int k, Lanes& re, Lanes& im) { stage1(k, 0, re, im); };
  const auto group1 = [&](int k, Lanes& re, Lanes& im) {
    Lanes xr, xi;
    stage1(k, 1, xr, xi);
    if (k == 0) {
      re = xr;
      im = xi;
      return;
    }
    const int t = twiddleSlot(1, k, radix);
    twiddle(re, im, xr, xi, tableRe[t], tableIm[t]);
  };
  Lanes xr[2 * radix], xi[2 * radix];  // outputs 0, 2, .. of each block, then 1, 3, ..
  butterflyOf<radix>(group0, xr, xi, tables.rotation[2]);
  butterflyOf<radix>(group1, xr + radix, xi + radix, tables.rotation[2]);
  Lanes lineRe[2 * radix], lineIm[2 * radix];
  for (int k = 0; k < radix; ++k) {
    lineRe[2 * k] = xr[k];
    lineRe[2 * k + 1] = xr[radix + k];
    lineIm[2 * k] = xi[k];
    lineIm[2 * k + 1] = xi[radix + k];
  }
  storePairs<2 * radix>(localRe, localIm, low, lineRe, lineIm);
}

// The same for blocks 8 and 9 in one vector, lanes block 8 group 0, block 8 group 1, block 9
// group 0, block 9 group 1: each half of every input vector holds element k of both blocks, so
// the stage-1 butterfly gives both outputs in both halves, and one shuffle picks each block's
// two. Output j of the radix-10 butterfly is then a pair of each line, and no block is
// transformed twice (as an overlapping chunk of blocks 6..9 would do 6 and 7). Each pair is
// stored as a half: the last pass soon loads them as halves.
void twoTenTenLastBlocks(const TransformTables& tables, const SplitData<const double>& in,
                         double* localRe, double* localIm) {
  constexpr int spanAfter = 100, lowCount = 10, length = 2 * radix;
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[2];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[2];
  const auto element = [&](int k, Lanes& re, Lanes& im) {
    const int r = k * lowCount + tailLine;
    const auto input = [&](int i, Lanes& x, Lanes& y) {
      x = loadedIntoBothHalves(in.re + i * spanAfter + r);
      y = loadedIntoBothHalves(in.im + i * spanAfter + r);
    };
    Lanes xr[2], xi[2];
    butterflyOf<2>(input, xr, xi, tables.rotation[1]);
    if (k != 0) {
      const int t = twiddleSlot(1, k, radix);
      twiddle(xr[1], xi[1], xr[1], xi[1], tableRe[t], tableIm[t]);
    }
    re = __builtin_shufflevector(xr[0], xr[1], 0, 4, 3, 7);
    im = __builtin_shufflevector(xi[0], xi[1], 0, 4, 3, 7);
  };
  Lanes xr[radix], xi[radix];
  butterflyOf<radix>(element, xr, xi, tables.rotation[2]);
  const int at = lineAt<length>(tailLine);
  for (int j = 0; j < radix; ++j) {
    storeLanes(localRe + at + 8 * j, halfOf(xr[j], 0));
    storeLanes(localRe + at + 8 * j + 4, halfOf(xr[j], 1));
    storeLanes(localIm + at + 8 * j, halfOf(xi[j], 0));
    storeLanes(localIm + at + 8 * j + 4, halfOf(xi[j], 1));
  }
}

// Stages 2, 10, 10 (200 points): stages 1 and 2 into the local layout, blocks 0-3, 4-7 and
// 8-9; stage 3 from it into out.
[[gnu::flatten, gnu::noinline]] void twoTenTenPasses(const TransformTables& tables,
                                                     const SplitData<const double>& in,
                                                     const SplitData<double>& out) {
  constexpr int length = 2 * radix;
  alignas(64) double localRe[3 * 4 * length];
  alignas(64) double localIm[3 * 4 * length];
  twoTenTenBlocks(tables, in, 0, localRe, localIm);
  twoTenTenBlocks(tables, in, 4, localRe, localIm);
  twoTenTenLastBlocks(tables, in, localRe, localIm);

  const double* tableRe = tables.twiddleRe + tables.twiddleStart[3];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[3];
  for (int g = 0; g < length; g += 4) {
    const int t = twiddleChunkStart(g, radix);
    groupLaneButterflies<radix, Lanes>(PairColumns<length>{localRe, localIm, g}, 1, out.at(g),
                                       length, TableTwiddles<Lanes>{tableRe + t, tableIm + t},
                                       g == 0, tables.rotation[3]);
  }
}

}  // namespace

void linePairPasses(const TransformTables& tables, const SplitData<const double>& in,
                    const SplitData<double>& out) {
  if (tables.plan.stageCount == 2) {
    tenTenPasses(tables, in, out);
  } else {
    twoTenTenPasses(tables, in, out);
  }
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast
#endif

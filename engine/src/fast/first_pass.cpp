// Stage 1 (spanBefore 1, no twiddles): butterfly b of the stage's radix R reads input elements
// k * spanAfter + r (k = 0..R-1), where b = blockOfSource[r], and writes output b * R + k. Lanes
// are neighbouring r, so loads are whole vectors and each butterfly's outputs are a line that
// a transposition stores. With lowCount = spanAfter / (radix of stage 2), r = c * lowCount + low
// where c is the digit of stage 2, which has weight 1 in b: running c innermost fills each
// output line at once. The schedule, by the first condition that holds (4 lanes):
//
//   schedule                                        condition                 e.g. lengths
//   one butterfly at a time                         spanAfter < laneCount     7, 37, 6 (2, 3)
//   lanes; the last chunk overlaps the one before   lowCount < laneCount, or  16, 80,
//   (radix 10 with two butterflies left over:       an odd prime R that runs  1001, 6545,
//   half lanes instead)                             fewer chunks so           7429, 100
//   stages 1 and 2 at once, lanes = stage-2         R = 2, 3, 5, 7 or 10,     200, 500, 1000,
//   blocks kept in local vectors (radix 10 with     stage-2 radix 5 or 10;    2500, 3000,
//   two blocks left over: both on half lanes)       R = 4, stage-2 radix 4    128, 1024,
//                                                   (lowCount not a multiple
//                                                   of 512); R = 8, stage-2   512, 640
//                                                   radix 8 (spanAfter not a
//                                                   multiple of 512)
//   stages 1 and 2 at once, stage-1 outputs of      R = 4, stage-2 radix 8    256, 2048
//   4 blocks in local storage (8, a whole line      (lowCount not a multiple
//   of each row, where spanAfter is a multiple      of 512)
//   of 512), stage-2 lanes across groups
//   rows of every k copied to local storage         spanAfter a multiple of   4096
//   (gathered_butterflies.h), r innermost           512, R = 8
//   rows of every k and c copied to local storage   lowCount a multiple of    8192, 16384
//   (gathered_butterflies.h), c innermost           512, R <= 8
//   lanes, stage-2 digit innermost                  otherwise                 96, 192
//
// A plan's transform in place (out == in) cannot read one butterfly's inputs where another's
// outputs already went: there each butterfly writes back where it read (lanes of neighbouring
// r, then half lanes, then one at a time; copied to local storage and back as in the later
// passes when spanAfter is a multiple of 512 and the parts sit near each other modulo 4 KiB),
// and cycles of moves take the outputs to b * R + k.
#include "fast/first_pass.h"

#include <cstdlib>

#include "fast/butterfly.h"
#include "fast/gathered_butterflies.h"
#include "fast/group_butterflies.h"
#include "fast/twiddle_table.h"
#include "stage_radices.h"

namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH {
namespace {

// Lanes are the butterflies of neighbouring source positions r..: element k of the butterfly
// of r comes from input k * spanAfter + r and goes to output b * R + k, b = blockOfSource[r].
// Flattened: with the interleaved-to-split layout instantiating it too, GCC 12 otherwise
// leaves the radix-5 blocks and the line stores of the split 1000-point transform as calls.
template <int R, class T, class In, class Out>
[[gnu::flatten]] inline void firstStageButterflies(const TransformTables& tables, int r,
                                                   const In& in, const Out& out) {
  const int spanAfter = tables.plan.spanAfter[1];
  const auto element = [&](int k, T& re, T& im) { in.load(k * spanAfter + r, re, im); };
  T xr[R], xi[R];
  butterflyOf<R>(element, xr, xi, tables.rotation[1]);
  int start[lanesOf<T>];
  for (int l = 0; l < lanesOf<T>; ++l) start[l] = tables.blockOfSource[r + l] * R;
  out.template storeLines<R>(xr, xi, start);
}

// When lowCount is a multiple of 4 KiB of doubles, the inputs of a chunk of butterflies, rows
// k * spanAfter + c * lowCount for every k and c, all fall into one cache set
// (gathered_butterflies.h). So the rows of `columns` neighbouring low are copied to local
// storage, whole lines at a time, and the butterflies take their elements there, in the order
// of the plain schedule below: c innermost, which fills output lines at once.
template <int R, class In, class Out>
[[gnu::noinline]] void gatheredFirstPass(const TransformTables& tables, int columns, const In& in,
                                         const Out& out) {
  const int spanAfter = tables.plan.spanAfter[1];
  const int nextRadix = tables.plan.stageRadix[2];
  const int lowCount = spanAfter / nextRadix;
  alignas(64) double localRe[gatherRoom];
  alignas(64) double localIm[gatherRoom];
  const SplitData<double> local{localRe, localIm};
  const int stride = nextRadix * columns;  // from element k to k + 1 of one butterfly
  for (int low = 0; low < lowCount; low += columns) {
    for (int k = 0; k < R; ++k) {
      for (int c = 0; c < nextRadix; ++c) {
        const In row = in.at(k * spanAfter + c * lowCount + low);
        for (int j = 0; j < columns; j += laneCount) {
          Lanes re, im;
          row.load(j, re, im);
          local.store(k * stride + c * columns + j, re, im);
        }
      }
    }
    for (int j = 0; j < columns; j += laneCount) {
      for (int c = 0; c < nextRadix; ++c) {
        const auto element = [&](int k, Lanes& re, Lanes& im) {
          local.load(k * stride + c * columns + j, re, im);
        };
        Lanes xr[R], xi[R];
        butterflyOf<R>(element, xr, xi, tables.rotation[1]);
        const int r = c * lowCount + low + j;
        int start[laneCount];
        for (int l = 0; l < laneCount; ++l) start[l] = tables.blockOfSource[r + l] * R;
        out.template storeLines<R>(xr, xi, start);
      }
    }
  }
}

#if defined(__AVX__)
// The last two blocks of firstTwoStages where lowCount leaves two over. Half h of a vector is
// block low + h, and its two lanes are two neighbouring butterflies of a stage: stage-1
// butterflies c and c + 1, then stage-2 groups g and g + 1, so that all lanes work where an
// overlapping chunk would compute two blocks twice, and each half's outputs j and j + 1 of
// stage 2 go straight to its block. A last stage-1 butterfly without a neighbour (R2 = 5)
// takes half lanes, one per block.
template <int R, int R2, class In, class Out>
[[gnu::flatten, gnu::noinline]] void lastTwoBlocks(const TransformTables& tables, int low,
                                                   const In& in, const Out& out) {
  static_assert(R % 2 == 0, "stage 2's groups in pairs");
  const int spanAfter = tables.plan.spanAfter[1];
  const int lowCount = spanAfter / R2;
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[2];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[2];
  // Output k of stage-1 butterfly c in lanes c % 2 and 2 + c % 2 of pairRe/Im[c / 2][k].
  Lanes pairRe[(R2 + 1) / 2][R], pairIm[(R2 + 1) / 2][R];
  const auto stage1 = [&]<class T>(int c) {
    const auto element = [&](int k, T& re, T& im) {
      const int j = k * spanAfter + c * lowCount + low;
      if constexpr (std::is_same_v<T, HalfLanes>) {
        in.load(j, re, im);
      } else {
        HalfLanes re0, im0, re1, im1;
        in.load(j, re0, im0);
        in.load(j + lowCount, re1, im1);
        re = __builtin_shufflevector(re0, re1, 0, 2, 1, 3);
        im = __builtin_shufflevector(im0, im1, 0, 2, 1, 3);
      }
    };
    T xr[R], xi[R];
    butterflyOf<R>(element, xr, xi, tables.rotation[1]);
    for (int k = 0; k < R; ++k) {
      if constexpr (std::is_same_v<T, HalfLanes>) {
        pairRe[c / 2][k] = __builtin_shufflevector(xr[k], xr[k], 0, 0, 1, 1);
        pairIm[c / 2][k] = __builtin_shufflevector(xi[k], xi[k], 0, 0, 1, 1);
      } else {
        pairRe[c / 2][k] = xr[k];
        pairIm[c / 2][k] = xi[k];
      }
    }
  };
  const int start[2] = {tables.blockOfSource[low] * R, tables.blockOfSource[low + 1] * R};
  const auto stage2 = [&](int g) {
    // Element k of groups g and g + 1: their outputs of stage-1 butterfly k.
    const auto gathered = [&](const Lanes pair[][R], int k) {
      const Lanes a = pair[k / 2][g], b = pair[k / 2][g + 1];
      return k % 2 == 0 ? __builtin_shufflevector(a, b, 0, 4, 2, 6)
                        : __builtin_shufflevector(a, b, 1, 5, 3, 7);
    };
    const auto element = [&](int k, Lanes& re, Lanes& im) {
      const Lanes a = gathered(pairRe, k), b = gathered(pairIm, k);
      if (k == 0) {
        re = a;
        im = b;
        return;
      }
      const int t = twiddleSlot(g, k, R2);  // group g + 1's at t + 1
      const Lanes tr = {tableRe[t], tableRe[t + 1], tableRe[t], tableRe[t + 1]};
      const Lanes ti = {tableIm[t], tableIm[t + 1], tableIm[t], tableIm[t + 1]};
      twiddle(re, im, a, b, tr, ti);
      if (g == 0) {  // group 0, in lanes 0 and 2, is never multiplied
        re = __builtin_shufflevector(a, re, 0, 5, 2, 7);
        im = __builtin_shufflevector(b, im, 0, 5, 2, 7);
      }
    };
    Lanes xr[R2], xi[R2];
    butterflyOf<R2>(element, xr, xi, tables.rotation[2]);
    for (int k = 0; k < R2; ++k) {
      for (int h = 0; h < 2; ++h) {
        out.store(start[h] + g + k * R, halfOf(xr[k], h), halfOf(xi[k], h));
      }
    }
  };
  for (int c = 0; c + 2 <= R2; c += 2) stage1.template operator()<Lanes>(c);
  if constexpr (R2 % 2 != 0) stage1.template operator()<HalfLanes>(R2 - 1);
  for (int g = 0; g < R; g += 2) stage2(g);
}
#endif

// Stages 1 and 2 at once, where stage 2 has few groups: lanes are neighbouring low, so each
// lane is one stage-2 block of n2 = R * R2 elements, whose stage-1 outputs are kept in local
// vectors. Stage 2 then runs across blocks: every lane of group g takes the same twiddles, and
// group 0 is never multiplied. Each block goes out as one line of n2 elements. Out of place
// only: the last chunk may overlap the one before and writes the same bits twice. Flattened:
// GCC 12 then unrolls the loop over the groups of a radix-4 pair, whose blocks stay in
// registers, as it does not when the kernels are still calls at that point.
template <int R, int R2, class In, class Out>
[[gnu::flatten]] void firstTwoStages(const TransformTables& tables, const In& in, const Out& out) {
  constexpr int n2 = R * R2;
  const int spanAfter = tables.plan.spanAfter[1];
  const int lowCount = spanAfter / R2;
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[2];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[2];
  Lanes blockRe[n2], blockIm[n2];  // element c * R + k of every lane's block
  // The last two blocks in lastTwoBlocks. Radix 10 only: after radix 2 or 5 (200, 500) they
  // ran no faster there than in an overlapping chunk (500 a few per cent slower).
  bool twoLeft = false;
#if defined(__AVX__)
  if constexpr (R == 10) twoLeft = lowCount % laneCount == 2;
#endif
  const int end = twoLeft ? lowCount - 2 : lowCount;
  for (int low = 0;; low += laneCount) {
    if (low > end - laneCount) low = end - laneCount;
    for (int c = 0; c < R2; ++c) {
      const int r = c * lowCount + low;
      const auto element = [&](int k, Lanes& re, Lanes& im) { in.load(k * spanAfter + r, re, im); };
      butterflyOf<R>(element, blockRe + c * R, blockIm + c * R, tables.rotation[1]);
    }
    for (int g = 0; g < R; ++g) {
      const auto element = [&](int k, Lanes& re, Lanes& im) {
        const Lanes a = blockRe[g + k * R], b = blockIm[g + k * R];
        if (g == 0 || k == 0) {
          re = a;
          im = b;
          return;
        }
        const int t = twiddleSlot(g, k, R2);
        twiddle(re, im, a, b, tableRe[t], tableIm[t]);
      };
      Lanes xr[R2], xi[R2];
      butterflyOf<R2>(element, xr, xi, tables.rotation[2]);
      for (int k = 0; k < R2; ++k) {
        blockRe[g + k * R] = xr[k];
        blockIm[g + k * R] = xi[k];
      }
    }
    int start[laneCount];  // c = 0: the block's first stage-1 butterfly
    for (int l = 0; l < laneCount; ++l) start[l] = tables.blockOfSource[low + l] * R;
    out.template storeLines<n2>(blockRe, blockIm, start);
    if (low == end - laneCount) break;
  }
#if defined(__AVX__)
  if constexpr (R == 10) {
    if (twoLeft) lastTwoBlocks<R, R2>(tables, end, in, out);
  }
#endif
}

// Stages 1 and 2 at once where stage 1's radix is the lane count, so that stage 2's groups
// fill one vector: the stage-1 outputs of `blocks` neighbouring blocks are written to local
// storage, one block after the other, and stage 2 then runs on each block with its lanes across
// the groups, loading whole vectors there and storing them straight to the output. Out of
// place only: the last chunk may overlap the one before and writes the same bits twice.
// Radix 4 before 8 only: it stores a third fewer vectors than firstTwoStages there (256 and
// 2048 ran 2-3% faster), but before radix 4, 128 ran 20% and 1024 5% slower.
//
// blocks is laneCount, or twice that where spanAfter is a multiple of 4 KiB of doubles: there
// the rows of a butterfly, k * spanAfter + r, share one cache set, so each line of them is
// taken whole, by two neighbouring vectors of r, before it can be evicted (2048 ran 6% faster
// with the caller's four parts 16 KiB apart; 256, whose rows do not share sets, ran 3% slower
// with eight).
template <int R, int R2, int blocks, class In, class Out>
void firstTwoStagesByGroups(const TransformTables& tables, const In& in, const Out& out) {
  static_assert(R == laneCount && blocks % laneCount == 0);
  constexpr int n2 = R * R2;
  const int spanAfter = tables.plan.spanAfter[1];
  const int lowCount = spanAfter / R2;
  const TableTwiddles<Lanes> twiddles{tables.twiddleRe + tables.twiddleStart[2],
                                      tables.twiddleIm + tables.twiddleStart[2]};
  alignas(64) double localRe[blocks * n2];
  alignas(64) double localIm[blocks * n2];
  const SplitData<double> local{localRe, localIm};
  for (int low = 0;; low += blocks) {
    if (low > lowCount - blocks) low = lowCount - blocks;
    for (int c = 0; c < R2; ++c) {
      for (int h = 0; h < blocks; h += laneCount) {
        const int r = c * lowCount + low + h;
        const auto element = [&](int k, Lanes& re, Lanes& im) {
          in.load(k * spanAfter + r, re, im);
        };
        Lanes xr[R], xi[R];
        butterflyOf<R>(element, xr, xi, tables.rotation[1]);
        int start[laneCount];  // lane l's block, element c * R
        for (int l = 0; l < laneCount; ++l) start[l] = (h + l) * n2 + c * R;
        local.template storeLines<R>(xr, xi, start);
      }
    }
    for (int l = 0; l < blocks; ++l) {
      const SplitToData<Out> block{{localRe + l * n2, localIm + l * n2},
                                   out.at(tables.blockOfSource[low + l] * R)};
      groupLaneButterflies<R2, Lanes>(block, R, twiddles, true, tables.rotation[2]);
    }
    if (low == lowCount - blocks) break;
  }
}

// Whether the first pass runs stage 2 too (firstTwoStages): a radix-5 or radix-10 stage 2
// whose groups, 2, 3, 5, 7 or 10 of them, are no whole number of chunks of lanes, so that
// chunks would leave lanes empty, groups run one at a time or twiddles come unaligned. With
// two lanes, 10 groups make whole chunks and that stage runs faster on its own; 2 groups do
// too, but a radix-2 first pass on its own is slower than both stages together.
//
// And radix 4 before radix 4 or 8, radix 8 before radix 8: each lane's block of 16, 32 or 64
// elements stays in local vectors between the stages, where stage 2 on its own would load and
// store it once more (512 ran 10% faster).
constexpr bool runsTwoStages(int radix, int nextRadix) {
  return ((nextRadix == 10 || nextRadix == 5) &&
          (radix == 2 || radix == 3 || radix == 5 || radix == 7 || radix == 10) &&
          (radix % laneCount != 0 || radix == 2)) ||
         (radix == 4 && (nextRadix == 4 || nextRadix == 8)) || (radix == 8 && nextRadix == 8);
}

// firstTwoStages for the stage-2 radices runsTwoStages admits after R; false for any other.
template <int R, class In, class Out>
bool runTwoStages(const TransformTables& tables, int nextRadix, const In& in, const Out& out) {
  // Radix 4 and 8 not where the rows of a chunk share one cache set (gatheredFirstPass): 8192
  // and 16384 ran 15% slower.
  if constexpr (runsTwoStages(R, 4)) {
    if (nextRadix == 4 && tables.plan.spanAfter[1] / 4 % gatherSpan != 0) {
      firstTwoStages<R, 4>(tables, in, out);
      return true;
    }
  }
  // Radix 8 before 8 not where gatheredRowsFirstPass takes stage 1: 4096 ran 5% slower fused.
  if constexpr (runsTwoStages(R, 8)) {
    const int spanAfter = tables.plan.spanAfter[1];
    if (nextRadix == 8 && spanAfter / 8 % gatherSpan != 0 &&
        (R != 8 || spanAfter % gatherSpan != 0)) {
      if constexpr (R == laneCount) {
        if (spanAfter % gatherSpan == 0) {
          firstTwoStagesByGroups<R, 8, 2 * laneCount>(tables, in, out);
        } else {
          firstTwoStagesByGroups<R, 8, laneCount>(tables, in, out);
        }
      } else {
        firstTwoStages<R, 8>(tables, in, out);
      }
      return true;
    }
  }
  if constexpr (runsTwoStages(R, 5)) {
    if (nextRadix == 5) {
      firstTwoStages<R, 5>(tables, in, out);
      return true;
    }
  }
  if constexpr (runsTwoStages(R, 10)) {
    if (nextRadix == 10) {
      firstTwoStages<R, 10>(tables, in, out);
      return true;
    }
  }
  return false;
}

// When spanAfter is a multiple of 4 KiB of doubles, the R inputs of a butterfly, k * spanAfter
// + r, fall into one cache set (both parts' into the same one when the parts sit near each other
// modulo 4 KiB), and each line is evicted before the neighbouring lanes read the rest of it. So
// the rows of `columns` neighbouring r are copied to local storage, whole lines at a time, and
// the butterflies take their elements there. With radix 8 the outputs of each lane fill one
// line, so r may run innermost.
template <int R, class In, class Out>
[[gnu::noinline]] void gatheredRowsFirstPass(const TransformTables& tables, const In& in,
                                             const Out& out) {
  constexpr int columns = gatherColumns(R);
  const int spanAfter = tables.plan.spanAfter[1];
  alignas(64) double localRe[R * columns];
  alignas(64) double localIm[R * columns];
  const SplitData<double> local{localRe, localIm};
  for (int first = 0; first < spanAfter; first += columns) {
    for (int k = 0; k < R; ++k) {
      const In row = in.at(k * spanAfter + first);
      for (int j = 0; j < columns; j += laneCount) {
        Lanes re, im;
        row.load(j, re, im);
        local.store(k * columns + j, re, im);
      }
    }
    for (int j = 0; j < columns; j += laneCount) {
      const auto element = [&](int k, Lanes& re, Lanes& im) {
        local.load(k * columns + j, re, im);
      };
      Lanes xr[R], xi[R];
      butterflyOf<R>(element, xr, xi, tables.rotation[1]);
      int start[laneCount];
      for (int l = 0; l < laneCount; ++l) start[l] = tables.blockOfSource[first + j + l] * R;
      out.template storeLines<R>(xr, xi, start);
    }
  }
}

template <int R, class In, class Out>
int firstRadixPassOf(const TransformTables& tables, const In& in, const Out& out) {
  const StagePlan& plan = tables.plan;
  const int spanAfter = plan.spanAfter[1];
  const int nextRadix = plan.stageCount >= 2 ? plan.stageRadix[2] : 1;
  const int lowCount = spanAfter / nextRadix;
  if (spanAfter < laneCount) {
    for (int r = 0; r < spanAfter; ++r) firstStageButterflies<R, double>(tables, r, in, out);
    return 1;
  }
  // Out of place, so the last chunk may overlap the one before: those butterflies are
  // computed twice from the same input and write the same bits twice. The odd-radix kernels
  // cost so much per butterfly that they take this order too wherever it runs fewer chunks
  // than the stage-2 digit innermost, whose last chunk of every digit overlaps.
  const auto chunksOf = [](int count) { return (count + laneCount - 1) / laneCount; };
  const bool fewerChunks = !hasOwnKernel(R) && chunksOf(spanAfter) < nextRadix * chunksOf(lowCount);
  if (lowCount < laneCount || fewerChunks) {
    // Two radix-10 butterflies left over take half lanes, whose 5-point blocks share one
    // vector (butterfly.h), instead of an overlapping chunk.
    if constexpr (R == 10 && laneCount == 4) {
      if (spanAfter % laneCount == 2) {
        int r = 0;
        for (; r + laneCount <= spanAfter; r += laneCount) {
          firstStageButterflies<R, Lanes>(tables, r, in, out);
        }
        firstStageButterflies<R, HalfLanes>(tables, r, in, out);
        return 1;
      }
    }
    for (int r = 0;; r += laneCount) {
      if (r > spanAfter - laneCount) r = spanAfter - laneCount;
      firstStageButterflies<R, Lanes>(tables, r, in, out);
      if (r == spanAfter - laneCount) break;
    }
    return 1;
  }
  if (plan.stageCount >= 3 && runTwoStages<R>(tables, nextRadix, in, out)) return 2;
  // Every row of a chunk, k * spanAfter + c * lowCount, in one cache set. Radices up to 8
  // only: with a gathered copy of the radix-10 kernel beside it, GCC 12 compiled the plain
  // radix-10 loop below into one that made 10000 15% slower.
  if constexpr (R == 8) {
    if (spanAfter % gatherSpan == 0) {
      gatheredRowsFirstPass<R>(tables, in, out);
      return 1;
    }
  }
  if constexpr (R <= 8) {
    if (lowCount % gatherSpan == 0) {
      gatheredFirstPass<R>(tables, gatherColumns(R * nextRadix), in, out);
      return 1;
    }
  }
  for (int low = 0;; low += laneCount) {
    if (low > lowCount - laneCount) low = lowCount - laneCount;
    for (int c = 0; c < nextRadix; ++c) {
      firstStageButterflies<R, Lanes>(tables, c * lowCount + low, in, out);
    }
    if (low == lowCount - laneCount) break;
  }
  return 1;
}

// In place: each butterfly writes its outputs back where it read its inputs (lanes are
// neighbouring r, as above, element k at k * spanAfter + r); then the moves of the plan's
// inPlaceCycles bring every output to b * R + k.
template <int R, class Data>
void firstRadixPassInPlaceOf(const TransformTables& tables, const Data& data) {
  const int spanAfter = tables.plan.spanAfter[1];
  const RotationTable& rotation = tables.rotation[1];
  int r = 0;
  if (spanAfter % gatherSpan == 0 && partsShareCacheSets(data)) {
    gatheredGroupButterflies<R>(
        data, spanAfter, [](int) { return NoTwiddles{}; }, false, rotation);
    r = spanAfter;
  }
  for (; r + laneCount <= spanAfter; r += laneCount) {
    groupLaneButterflies<R, Lanes>(data.at(r), spanAfter, NoTwiddles{}, false, rotation);
  }
  if (halfLaneCount > 1 && r + halfLaneCount <= spanAfter) {
    groupLaneButterflies<R, HalfLanes>(data.at(r), spanAfter, NoTwiddles{}, false, rotation);
    r += halfLaneCount;
  }
  for (; r < spanAfter; ++r) {
    groupLaneButterflies<R, double>(data.at(r), spanAfter, NoTwiddles{}, false, rotation);
  }

  // Each cycle: its length m, then positions p[0..m-1]; p[i] takes what p[i + 1] holds, and
  // p[m - 1] what p[0] held.
  for (const int* cycle = tables.inPlaceCycles; *cycle != 0; cycle += *cycle + 1) {
    const int m = *cycle;
    const int* p = cycle + 1;
    double firstRe, firstIm;
    data.load(p[0], firstRe, firstIm);
    for (int i = 0; i + 1 < m; ++i) {
      double re, im;
      data.load(p[i + 1], re, im);
      data.store(p[i], re, im);
    }
    data.store(p[m - 1], firstRe, firstIm);
  }
}

}  // namespace

template <class In, class Out>
int firstRadixPass(const TransformTables& tables, const In& in, const Out& out) {
  int stages = 0;
  const bool known = withStageRadix(tables.plan.stageRadix[1], [&](auto r) {
    stages = firstRadixPassOf<decltype(r)::value>(tables, in, out);
  });
  if (!known) std::abort();
  return stages;
}

template <class Data>
void firstRadixPassInPlace(const TransformTables& tables, const Data& data) {
  const bool known = withStageRadix(tables.plan.stageRadix[1], [&](auto r) {
    firstRadixPassInPlaceOf<decltype(r)::value>(tables, data);
  });
  if (!known) std::abort();
}

template int firstRadixPass(const TransformTables&, const SplitData<const double>&,
                            const SplitData<double>&);
template int firstRadixPass(const TransformTables&, const InterleavedData<const double, false>&,
                            const InterleavedData<double, false>&);
template int firstRadixPass(const TransformTables&, const InterleavedData<const double, true>&,
                            const InterleavedData<double, true>&);
template int firstRadixPass(const TransformTables&, const InterleavedData<const double, false>&,
                            const SplitData<double>&);
template int firstRadixPass(const TransformTables&, const InterleavedData<const double, true>&,
                            const SplitData<double>&);
template void firstRadixPassInPlace(const TransformTables&, const SplitData<double>&);
template void firstRadixPassInPlace(const TransformTables&, const InterleavedData<double, false>&);
template void firstRadixPassInPlace(const TransformTables&, const InterleavedData<double, true>&);

}  // namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH

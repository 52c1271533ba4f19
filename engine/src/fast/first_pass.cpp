// Stage 1 (spanBefore 1, no twiddles): butterfly b of the stage's radix R reads input elements
// k * spanAfter + r (k = 0..R-1), where b = blockOfSource[r], and writes output b * R + k. Lanes
// are neighbouring r, so loads are whole vectors and each butterfly's outputs are a line that
// a transposition stores. With lowCount = spanAfter / (radix of stage 2), r = c * lowCount + low
// where c is the digit of stage 2, which has weight 1 in b: running c innermost fills each
// output line at once. The schedule, by the first condition that holds (4 lanes):
//
//   schedule                                        condition                 e.g. lengths
//   one butterfly at a time                         spanAfter < laneCount     7, 37, 6 (2, 3)
//   stages 1 and 2 at once, lanes = stage-2         R and stage-2 radix odd   2310, 343,
//   blocks kept in local vectors, in a unit of      primes, R % 4 = 3         1331, 1976
//   its own (odd_first_two_stages.cpp)              (runsOddTwoStages in
//                                                   first_two_stages.h),
//                                                   split output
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
// Split 100-, 128-, 200-, 256-, 500- and 1000-point transforms straight from input to output
// (no work storage) run all their passes elsewhere (line_pair_passes.cpp,
// power_of_two_passes.cpp, five_hundred_passes.cpp, thousand_passes.cpp), and split 6545-point
// ones too (odd_prime_passes.cpp, the row for 6545 with constant spans); the rows above hold
// for their other forms. Split 512-point ones
// run this table's row for them from power_of_two_passes.cpp.
//
// A plan's transform in place (out == in) cannot read one butterfly's inputs where another's
// outputs already went: there each butterfly writes back where it read (lanes of neighbouring
// r, then half lanes, then one at a time; copied to local storage and back as in the later
// passes when spanAfter is a multiple of 512 and the parts sit near each other modulo 4 KiB),
// and cycles of moves take the outputs to b * R + k.
#include "fast/first_pass.h"

#include <cstdlib>

#include "fast/butterfly.h"
#include "fast/first_two_stages.h"
#include "fast/gathered_butterflies.h"
#include "fast/group_butterflies.h"
#include "fast/twiddle_table.h"
#include "stage_radices.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {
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

// Stages 1 and 2 at once where stage 1's radix is the lane count, so that stage 2's groups
// fill one vector: the stage-1 outputs of `blocks` neighbouring blocks are written to local
// storage, one block after the other, and stage 2 then runs on each block with its lanes across
// the groups, loading whole vectors there and storing them straight to the output. Out of
// place only: the last chunk may overlap the one before and writes the same bits twice.
// Radix 4 before 8 only: it stores a third fewer vectors than firstTwoStages there (256 and
// 2048 ran 2-3% faster), but before radix 4, 128 ran 20% and 1024 5% slower. Stage 2 holds
// each twiddle and element in one register (TableTwiddles' loadedOnce): 2048 and 4096 ran
// 1-3% faster.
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
  const TableTwiddles<Lanes, true> twiddles{tables.twiddleRe + tables.twiddleStart[2],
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

// Chunks of lanes of neighbouring r; the last chunk may overlap the one before.
template <int R, class In, class Out>
inline void overlappingChunks(const TransformTables& tables, const In& in, const Out& out) {
  const int spanAfter = tables.plan.spanAfter[1];
  for (int r = 0;; r += laneCount) {
    if (r > spanAfter - laneCount) r = spanAfter - laneCount;
    firstStageButterflies<R, Lanes>(tables, r, in, out);
    if (r == spanAfter - laneCount) break;
  }
}

// The same for the odd-radix kernels, each chunk's butterflies laid out inside the loop: out of
// line, every chunk paid for a call whose frame, addresses and rotations it set up anew.
template <int R, class In, class Out>
[[gnu::noinline, gnu::flatten]] void overlappingChunksPass(const TransformTables& tables,
                                                           const In& in, const Out& out) {
  overlappingChunks<R>(tables, in, out);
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
  constexpr bool oddRadix = !hasOwnKernel(R);
  const bool fewerChunks = oddRadix && chunksOf(spanAfter) < nextRadix * chunksOf(lowCount);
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
    if constexpr (!hasOwnKernel(R)) {
      overlappingChunksPass<R>(tables, in, out);
    } else {
      overlappingChunks<R>(tables, in, out);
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
  if constexpr (std::is_same_v<Out, SplitData<double>>) {
    if (runsOddTwoStages(tables)) {
      oddFirstTwoStages(tables, in, out);
      return 2;
    }
  }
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

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

// Stage 1 (spanBefore 1, no twiddles): butterfly b of the stage's radix R reads input elements
// k * spanAfter + r (k = 0..R-1), where b = blockOfSource[r], and writes output b * R + k. Lanes
// are neighbouring r, so loads are whole vectors and each butterfly's outputs are a line that
// a transposition stores. With lowCount = spanAfter / (radix of stage 2), r = c * lowCount + low
// where c is the digit of stage 2, which has weight 1 in b: running c innermost fills each
// output line at once. Which of the schedules below runs is recorded in the tables
// (FirstPass, schedule.h), chosen by the first-pass table of schedule.cpp.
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
#include "fast/schedule.h"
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
// Before radix 8 it stores a third fewer vectors than firstTwoStages. Stage 2 holds each
// twiddle and element in one register (TableTwiddles' loadedOnce).
//
// blocks is laneCount, or twice that where spanAfter is a multiple of 4 KiB of doubles: there
// the rows of a butterfly, k * spanAfter + r, share one cache set, so each line of them is
// taken whole, by two neighbouring vectors of r, before it can be evicted.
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

// Two radix-10 butterflies left over take half lanes, whose 5-point blocks share one vector
// (butterfly.h), instead of an overlapping chunk.
template <int R, class In, class Out>
void halfLanesTail(const TransformTables& tables, const In& in, const Out& out) {
  const int spanAfter = tables.plan.spanAfter[1];
  int r = 0;
  for (; r + laneCount <= spanAfter; r += laneCount) {
    firstStageButterflies<R, Lanes>(tables, r, in, out);
  }
  firstStageButterflies<R, HalfLanes>(tables, r, in, out);
}

// Lanes of neighbouring r with the stage-2 digit c innermost, which fills each output line at
// once. Out of place, so the last chunk of every digit may overlap the one before: those
// butterflies are computed twice from the same input and write the same bits twice.
template <int R, class In, class Out>
void digitInnermost(const TransformTables& tables, const In& in, const Out& out) {
  const StagePlan& plan = tables.plan;
  const int nextRadix = plan.stageRadix[2];
  const int lowCount = plan.spanAfter[1] / nextRadix;
  for (int low = 0;; low += laneCount) {
    if (low > lowCount - laneCount) low = lowCount - laneCount;
    for (int c = 0; c < nextRadix; ++c) {
      firstStageButterflies<R, Lanes>(tables, c * lowCount + low, in, out);
    }
    if (low == lowCount - laneCount) break;
  }
}

// firstTwoStages<R, R2> for stage 2's radix, among those the schedule table fuses after R.
template <int R, class In, class Out>
void twoStages(const TransformTables& tables, const In& in, const Out& out) {
  const bool known = withStageRadix(tables.plan.stageRadix[2], [&](auto r2) {
    constexpr int R2 = decltype(r2)::value;
    if constexpr (fusesTwoStages(R, R2)) {
      firstTwoStages<R, R2>(tables, in, out);
    } else {
      std::abort();
    }
  });
  if (!known) std::abort();
}

// Stage 1 of radix R by the recorded schedule (schedule.h); the table admits each schedule only
// for the radices it is compiled for here.
template <int R, class In, class Out>
void firstRadixPassOf(const TransformTables& tables, FirstPass schedule, const In& in,
                      const Out& out) {
  const int spanAfter = tables.plan.spanAfter[1];
  switch (schedule) {
    case FirstPass::oneAtATime:
      for (int r = 0; r < spanAfter; ++r) firstStageButterflies<R, double>(tables, r, in, out);
      return;
    case FirstPass::halfLanesTail:
      if constexpr (R == 10 && laneCount == 4) {
        halfLanesTail<R>(tables, in, out);
        return;
      }
      break;
    case FirstPass::overlappingChunks:
      if constexpr (!hasOwnKernel(R)) {
        overlappingChunksPass<R>(tables, in, out);
      } else {
        overlappingChunks<R>(tables, in, out);
      }
      return;
    case FirstPass::twoStagesByGroups:
      if constexpr (R == laneCount && laneCount == 4) {
        firstTwoStagesByGroups<R, 8, laneCount>(tables, in, out);
        return;
      }
      break;
    case FirstPass::twoStagesByWideGroups:
      if constexpr (R == laneCount && laneCount == 4) {
        firstTwoStagesByGroups<R, 8, 2 * laneCount>(tables, in, out);
        return;
      }
      break;
    case FirstPass::twoStages:
      if constexpr (fusesTwoStages(R, 4) || fusesTwoStages(R, 5) || fusesTwoStages(R, 8) ||
                    fusesTwoStages(R, 10)) {
        twoStages<R>(tables, in, out);
        return;
      }
      break;
    case FirstPass::gatheredRows:
      if constexpr (R == 8) {
        gatheredRowsFirstPass<R>(tables, in, out);
        return;
      }
      break;
    case FirstPass::gatheredDigits:
      if constexpr (R <= 8) {
        gatheredFirstPass<R>(tables, gatherColumns(R * tables.plan.stageRadix[2]), in, out);
        return;
      }
      break;
    case FirstPass::digitInnermost:
      digitInnermost<R>(tables, in, out);
      return;
    case FirstPass::oddTwoStages:
      break;
  }
  std::abort();
}

// In place: each butterfly writes its outputs back where it read its inputs (lanes are
// neighbouring r, as above, element k at k * spanAfter + r); then the moves of the plan's
// inPlaceCycles bring every output to b * R + k.
template <int R, class Data>
void firstRadixPassInPlaceOf(const TransformTables& tables, const Data& data) {
  const int spanAfter = tables.plan.spanAfter[1];
  const RotationTable& rotation = tables.rotation[1];
  int r = 0;
  if (tables.schedule.firstInPlace == FirstPassInPlace::lanesOrGatheredInPlace &&
      partsShareCacheSets(data)) {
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
  constexpr bool splitOutput = std::is_same_v<Out, SplitData<double>>;
  const FirstPass schedule =
      splitOutput ? tables.schedule.firstToSplit : tables.schedule.firstToInterleaved;
  if constexpr (splitOutput) {
    if (schedule == FirstPass::oddTwoStages) {
      oddFirstTwoStages(tables, in, out);
      return 2;
    }
  }
  const bool known = withStageRadix(tables.plan.stageRadix[1], [&](auto r) {
    firstRadixPassOf<decltype(r)::value>(tables, schedule, in, out);
  });
  if (!known) std::abort();
  return stagesOf(schedule);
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

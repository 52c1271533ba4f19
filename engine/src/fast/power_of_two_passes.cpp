// 256 = 4 * 8 * 8. Stages 1 and 2 run as in the first pass's firstTwoStagesByGroups: the
// radix-4 butterflies of four stage-2 blocks at a time (lanes are neighbouring blocks) go to
// local storage by transpositions, one line of 32 elements per block, and stage 2 runs on each
// block with its lanes across the block's four groups. Its outputs stay in local storage, in
// the output's order, instead of going out to be loaded back by stage 3; stage 3 then loads
// them as whole vectors, groups g..g + 3 of element k at g + 32 * k, and writes the output.
// With every span a constant the compiler keeps the addresses in immediates; 256 ran 3-5%
// faster than through the general passes, with 5% fewer instructions. Both radix-8 stages hold
// each twiddle and element in one register (TableTwiddles' loadedOnce): with GCC's memory
// operands a butterfly made 83 vector loads and stores, which bound it at about 42 cycles
// against 33 for its additions; held, it makes about 60, and 256 runs 7% faster.
#include "fast/power_of_two_passes.h"

#include "fast/butterfly.h"
#include "fast/first_two_stages.h"
#include "fast/group_butterflies.h"
#include "fast/twiddle_table.h"

#if defined(__AVX__)
namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {
namespace {

constexpr int length = 256;
constexpr int radix1 = 4, radix2 = 8, radix3 = 8;
constexpr int spanAfter1 = length / radix1;    // 64 stage-1 butterflies
constexpr int lowCount = spanAfter1 / radix2;  // 8 stage-2 blocks
constexpr int blockLength = radix1 * radix2;   // 32 elements per stage-2 block
static_assert(radix1 == laneCount && lowCount % laneCount == 0);

// Stages 1 and 2 of blocks low..low + 3 (one per lane of stage 1) into `stage`.
inline void stagesOneAndTwo(const TransformTables& tables, const SplitData<const double>& in,
                            int low, const SplitData<double>& stage) {
  alignas(64) double lineRe[laneCount * blockLength];
  alignas(64) double lineIm[laneCount * blockLength];
  const SplitData<double> line{lineRe, lineIm};
  for (int c = 0; c < radix2; ++c) {
    const int r = c * lowCount + low;
    const auto element = [&](int k, Lanes& re, Lanes& im) { in.load(k * spanAfter1 + r, re, im); };
    Lanes xr[radix1], xi[radix1];
    butterflyOf<radix1>(element, xr, xi, tables.rotation[1]);
    int start[laneCount];  // lane l's block, element c * radix1
    for (int l = 0; l < laneCount; ++l) start[l] = l * blockLength + c * radix1;
    line.storeLines<radix1>(xr, xi, start);
  }
  const TableTwiddles<Lanes, true> twiddles{tables.twiddleRe + tables.twiddleStart[2],
                                            tables.twiddleIm + tables.twiddleStart[2]};
  for (int l = 0; l < laneCount; ++l) {
    groupLaneButterflies<radix2, Lanes>(line.at(l * blockLength), radix1,
                                        stage.at(tables.blockOfSource[low + l] * radix1), radix1,
                                        twiddles, true, tables.rotation[2]);
  }
}

}  // namespace

[[gnu::flatten]] void powerOfTwoPasses(const TransformTables& tables,
                                       const SplitData<const double>& in,
                                       const SplitData<double>& out) {
  alignas(64) double stageRe[length];
  alignas(64) double stageIm[length];
  const SplitData<double> stage{stageRe, stageIm};
  for (int low = 0; low < lowCount; low += laneCount) stagesOneAndTwo(tables, in, low, stage);

  constexpr int spanBefore3 = blockLength;
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[3];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[3];
  const auto stage3 = [&](int g, bool firstGroup) {
    const int t = twiddleChunkStart(g, radix3);
    groupLaneButterflies<radix3, Lanes>(stage.at(g), spanBefore3, out.at(g), spanBefore3,
                                        TableTwiddles<Lanes, true>{tableRe + t, tableIm + t},
                                        firstGroup, tables.rotation[3]);
  };
  stage3(0, true);
  for (int g = laneCount; g < spanBefore3; g += laneCount) stage3(g, false);
}

// 128 = 4 * 4 * 8. Stages 1 and 2 run as in the first pass's firstTwoStages: lanes are four
// neighbouring stage-2 blocks, kept in local vectors between the stages. Each block then goes
// by transpositions to local storage, in the output's order, where stage 3 loads its groups
// g..g + 3 of element k at g + 16 * k as whole vectors and writes the output, each twiddle and
// element held in one register as at 256. 128 ran 15% faster than through the general passes,
// with 16% fewer instructions; holding the registers took 6% more off.
namespace {

constexpr int radix128 = 4;                           // stages 1 and 2
constexpr int spanAfter128 = 128 / radix128;          // 32 stage-1 butterflies
constexpr int lowCount128 = spanAfter128 / radix128;  // 8 stage-2 blocks
constexpr int blockLength128 = radix128 * radix128;   // 16 elements per stage-2 block
static_assert(lowCount128 % laneCount == 0);

// Stages 1 and 2 of blocks low..low + 3 (one per lane) into `stage`.
inline void stagesOneAndTwo128(const TransformTables& tables, const SplitData<const double>& in,
                               int low, const SplitData<double>& stage) {
  constexpr int R = radix128;
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[2];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[2];
  Lanes blockRe[blockLength128], blockIm[blockLength128];  // element c * R + k of each block
  for (int c = 0; c < R; ++c) {
    const int r = c * lowCount128 + low;
    const auto element = [&](int k, Lanes& re, Lanes& im) {
      in.load(k * spanAfter128 + r, re, im);
    };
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
      const int t = twiddleSlot(g, k, R);
      twiddle(re, im, a, b, tableRe[t], tableIm[t]);
    };
    Lanes xr[R], xi[R];
    butterflyOf<R>(element, xr, xi, tables.rotation[2]);
    for (int k = 0; k < R; ++k) {
      blockRe[g + k * R] = xr[k];
      blockIm[g + k * R] = xi[k];
    }
  }
  int start[laneCount];  // c = 0: the block's first stage-1 butterfly
  for (int l = 0; l < laneCount; ++l) start[l] = tables.blockOfSource[low + l] * R;
  stage.storeLines<blockLength128>(blockRe, blockIm, start);
}

}  // namespace

[[gnu::flatten]] void powerOfTwoPasses128(const TransformTables& tables,
                                          const SplitData<const double>& in,
                                          const SplitData<double>& out) {
  constexpr int lastRadix128 = 8;  // stage 3
  alignas(64) double stageRe[128];
  alignas(64) double stageIm[128];
  const SplitData<double> stage{stageRe, stageIm};
  for (int low = 0; low < lowCount128; low += laneCount) stagesOneAndTwo128(tables, in, low, stage);

  const double* tableRe = tables.twiddleRe + tables.twiddleStart[3];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[3];
  const auto stage3 = [&](int g, bool firstGroup) {
    const int t = twiddleChunkStart(g, lastRadix128);
    groupLaneButterflies<lastRadix128, Lanes>(
        stage.at(g), blockLength128, out.at(g), blockLength128,
        TableTwiddles<Lanes, true>{tableRe + t, tableIm + t}, firstGroup, tables.rotation[3]);
  };
  stage3(0, true);
  for (int g = laneCount; g < blockLength128; g += laneCount) stage3(g, false);
}

// 512 = 8 * 8 * 8. Stages 1 and 2 run as the first pass's firstTwoStages does (lanes are four
// stage-2 blocks, each block's 64 elements in local vectors) and write the output; stage 3
// then runs on it in place, groups g..g + 3 of element k at g + 64 * k, with every span a
// constant and each twiddle and element held in one register (loadedOnce): 4% faster than
// the general passes. Through local storage, as 256 does, it ran 3% slower than they do.
[[gnu::flatten]] void powerOfTwoPasses512(const TransformTables& tables,
                                          const SplitData<const double>& in,
                                          const SplitData<double>& out) {
  constexpr int radix = 8;         // every stage
  constexpr int spanBefore3 = 64;  // stage 3's groups
  firstTwoStages<radix, radix>(tables, in, out);

  const double* tableRe = tables.twiddleRe + tables.twiddleStart[3];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[3];
  const auto stage3 = [&](int g, bool firstGroup) {
    const int t = twiddleChunkStart(g, radix);
    groupLaneButterflies<radix, Lanes>(out.at(g), spanBefore3,
                                       TableTwiddles<Lanes, true>{tableRe + t, tableIm + t},
                                       firstGroup, tables.rotation[3]);
  };
  stage3(0, true);
  for (int g = laneCount; g < spanBefore3; g += laneCount) stage3(g, false);
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast
#endif

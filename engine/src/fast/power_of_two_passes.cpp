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
#include "fast/group_butterflies.h"
#include "fast/twiddle_table.h"

#if defined(__AVX__)
namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH {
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

}  // namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH
#endif

// Kept in a translation unit of its own, apart from the passes' kernels, so that adding these
// butterflies leaves the compilation of those as it was.
//
// Where a run has fewer blocks than a vector's lanes take, the lanes past its last block
// repeat that block's: the same operations on the same values, stored twice to one place.
#include "fast/leftover_groups.h"

#include <cstdlib>

#include "fast/butterfly.h"
#include "fast/data_layout.h"
#include "fast/twiddle_table.h"
#include "stage_radices.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {
namespace {

// Element k of the butterflies whose element 0 sits at offset[l] from run for lane l, element k
// at k * span further. Element 0 is never multiplied.
template <class Load, class Twiddles>
inline void twiddledElement(int k, Lanes& outRe, Lanes& outIm, const Load& load,
                            const Twiddles& twiddles) {
  Lanes a, b;
  load(k, a, b);
  if (k == 0) {
    outRe = a;
    outIm = b;
    return;
  }
  Lanes tr, ti;
  twiddles(k, tr, ti);
  twiddle(outRe, outIm, a, b, tr, ti);
}

#if defined(__AVX__)
// Leftover groups g and g + 1 of the blocks whose group g sits at a and at b from run: lanes 0,
// 1 and 2, 3. Both pairs take the twiddles of groups g and g + 1, side by side in their chunk.
template <int R, class Data>
void pairedLeftovers(const Data& run, int span, int a, int b, const double* tableRe,
                     const double* tableIm, int g, const RotationTable& rotation) {
  const auto load = [&](int k, Lanes& re, Lanes& im) {
    Lanes2 aRe, aIm, bRe, bIm;
    run.at(a).load(k * span, aRe, aIm);
    run.at(b).load(k * span, bRe, bIm);
    re = joinedHalves(aRe, bRe);
    im = joinedHalves(aIm, bIm);
  };
  const auto twiddles = [&](int k, Lanes& re, Lanes& im) {
    const int t = twiddleSlot(g, k, R);
    const Lanes2 tr = loadLanes<Lanes2>(tableRe + t), ti = loadLanes<Lanes2>(tableIm + t);
    re = joinedHalves(tr, tr);
    im = joinedHalves(ti, ti);
  };
  const auto element = [&](int k, Lanes& outRe, Lanes& outIm) {
    twiddledElement(k, outRe, outIm, load, twiddles);
  };
  Lanes xr[R], xi[R];
  butterflyOf<R>(element, xr, xi, rotation);
  for (int k = 0; k < R; ++k) {
    run.at(a).store(k * span, halfOf(xr[k], 0), halfOf(xi[k], 0));
    run.at(b).store(k * span, halfOf(xr[k], 1), halfOf(xi[k], 1));
  }
}
#endif

// Leftover group g of the blocks whose group g sits at offset[l] from run for lane l.
template <int R, class Data>
void sharedLeftovers(const Data& run, int span, const int offset[laneCount], const double* tableRe,
                     const double* tableIm, int g, const RotationTable& rotation) {
  const auto load = [&](int k, Lanes& re, Lanes& im) {
    double r[laneCount], i[laneCount];
    for (int l = 0; l < laneCount; ++l) run.at(offset[l]).load(k * span, r[l], i[l]);
#if defined(__AVX__)
    re = Lanes{r[0], r[1], r[2], r[3]};
    im = Lanes{i[0], i[1], i[2], i[3]};
#else
    re = Lanes{r[0], r[1]};
    im = Lanes{i[0], i[1]};
#endif
  };
  const auto twiddles = [&](int k, Lanes& re, Lanes& im) {
    const double tr = tableRe[twiddleSlot(g, k, R)], ti = tableIm[twiddleSlot(g, k, R)];
#if defined(__AVX__)
    re = Lanes{tr, tr, tr, tr};
    im = Lanes{ti, ti, ti, ti};
#else
    re = Lanes{tr, tr};
    im = Lanes{ti, ti};
#endif
  };
  const auto element = [&](int k, Lanes& outRe, Lanes& outIm) {
    twiddledElement(k, outRe, outIm, load, twiddles);
  };
  Lanes xr[R], xi[R];
  butterflyOf<R>(element, xr, xi, rotation);
  for (int k = 0; k < R; ++k) {
    for (int l = 0; l < laneCount; ++l) run.at(offset[l]).store(k * span, xr[k][l], xi[k][l]);
  }
}

template <int R, class Data>
void leftoverButterfliesOf(const TransformTables& tables, int stage, const Data& run, int blocks) {
  const RotationTable& rotation = tables.rotation[stage];
  const double* tableRe = tables.twiddleRe + tables.twiddleStart[stage];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[stage];
  const int span = tables.plan.spanBefore[stage];
  const int n = span * R;
  const int leftover = span % laneCount;
  const auto blockStart = [&](int b) { return (b < blocks ? b : blocks - 1) * n; };
#if defined(__AVX__)
  if (leftover >= 2) {
    const int firstLeftover = span - leftover;
    for (int b = 0; b < blocks; b += 2) {
      pairedLeftovers<R>(run, span, blockStart(b) + firstLeftover,
                         blockStart(b + 1) + firstLeftover, tableRe, tableIm, firstLeftover,
                         rotation);
    }
  }
#endif
  if (leftover % 2 == 1) {
    const int g = span - 1;
    int offset[laneCount];
    for (int l = 0; l < laneCount; ++l) offset[l] = blockStart(l) + g;
    sharedLeftovers<R>(run, span, offset, tableRe, tableIm, g, rotation);
  }
}

}  // namespace

template <class Data>
void leftoverButterflies(const TransformTables& tables, int stage, const Data& run, int blocks) {
  const bool known = withStageRadix(tables.plan.stageRadix[stage], [&](auto r) {
    if constexpr (!hasOwnKernel(decltype(r)::value)) {
      leftoverButterfliesOf<decltype(r)::value>(tables, stage, run, blocks);
    }
  });
  if (!known) std::abort();
}

template void leftoverButterflies(const TransformTables&, int, const SplitData<double>&, int);
template void leftoverButterflies(const TransformTables&, int,
                                  const InterleavedData<double, false>&, int);
template void leftoverButterflies(const TransformTables&, int, const InterleavedData<double, true>&,
                                  int);
template void leftoverButterflies(const TransformTables&, int,
                                  const SplitToData<SplitData<double>>&, int);
template void leftoverButterflies(const TransformTables&, int,
                                  const SplitToData<InterleavedData<double, false>>&, int);
template void leftoverButterflies(const TransformTables&, int,
                                  const SplitToData<InterleavedData<double, true>>&, int);

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

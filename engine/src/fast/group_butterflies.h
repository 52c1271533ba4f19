// Butterflies whose lanes are neighbouring groups of one block: element k of the butterfly in
// lane l sits at l + k * span from the block's data, so every element is one vector. The later
// passes run them with their twiddles; a plan's in-place first pass runs them without.
#pragma once

#include "fast/butterfly.h"
#include "fast/lanes.h"
#include "fast/rotation_table.h"

namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH {

// The twiddles of one table chunk: twiddle k at table + (k - 1) * laneCount.
template <class T>
struct TableTwiddles {
  static constexpr bool applied = true;
  const double* tableRe;
  const double* tableIm;
  T re(int k) const { return loadLanes<T>(tableRe + (k - 1) * laneCount); }
  T im(int k) const { return loadLanes<T>(tableIm + (k - 1) * laneCount); }
};

// The same, loaded once and kept in locals.
template <int R>
struct HeldTwiddles {
  static constexpr bool applied = true;
  Lanes heldRe[R], heldIm[R];  // entry 0 unused
  HeldTwiddles(const double* tableRe, const double* tableIm) {
    for (int k = 1; k < R; ++k) {
      heldRe[k] = loadLanes<Lanes>(tableRe + (k - 1) * laneCount);
      heldIm[k] = loadLanes<Lanes>(tableIm + (k - 1) * laneCount);
    }
  }
  Lanes re(int k) const { return heldRe[k]; }
  Lanes im(int k) const { return heldIm[k]; }
};

// Stage 1, whose elements are never multiplied.
struct NoTwiddles {
  static constexpr bool applied = false;
  double re(int) const { return 1.0; }
  double im(int) const { return 0.0; }
};

// tw.re(k), tw.im(k) give the twiddles of element k. firstGroup: lane 0 is group 0, whose
// inputs are not multiplied.
template <int R, class T, class Data, class Twiddles>
inline void groupLaneButterflies(const Data& data, int span, const Twiddles& tw, bool firstGroup,
                                 const RotationTable& rotation) {
  // Element k, twiddled unless it is element 0 or in lane 0 of group 0.
  const auto element = [&](int k, T& outRe, T& outIm) {
    T a, b;
    data.load(k * span, a, b);
    if (!Twiddles::applied || k == 0) {
      outRe = a;
      outIm = b;
      return;
    }
    twiddle(outRe, outIm, a, b, tw.re(k), tw.im(k));
    if (firstGroup) {
      outRe = withLane0Of(a, outRe);
      outIm = withLane0Of(b, outIm);
    }
  };
  T xr[R], xi[R];
  butterflyOf<R>(element, xr, xi, rotation);
  for (int k = 0; k < R; ++k) data.store(k * span, xr[k], xi[k]);
}

}  // namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH

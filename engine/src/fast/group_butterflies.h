// Butterflies whose lanes are neighbouring groups of one block: element k of the butterfly in
// lane l sits at l + k * span from the block's data, so every element is one vector. The later
// passes run them with their twiddles; a plan's in-place first pass runs them without.
#pragma once

#include "fast/butterfly.h"
#include "fast/lanes.h"
#include "fast/rotation_table.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

// The twiddles of one table chunk: twiddle k at table + (k - 1) * laneCount. loadedOnce: each
// twiddle and each element it multiplies is loaded into a register once (holdInRegisters).
template <class T, bool loadedOnce = false>
struct TableTwiddles {
  static constexpr bool applied = true;
  static constexpr bool heldInRegisters = loadedOnce;
  const double* tableRe;
  const double* tableIm;
  T re(int k) const { return loadLanes<T>(tableRe + (k - 1) * laneCount); }
  T im(int k) const { return loadLanes<T>(tableIm + (k - 1) * laneCount); }
};

// The same, loaded once and kept in locals.
template <int R>
struct HeldTwiddles {
  static constexpr bool applied = true;
  static constexpr bool heldInRegisters = false;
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
  static constexpr bool heldInRegisters = false;
  double re(int) const { return 1.0; }
  double im(int) const { return 0.0; }
};

// A twiddle product reads each of its four operands twice. Left to itself, GCC folds both
// reads of a loaded value into the arithmetic as memory operands, and in a radix-8 butterfly
// the loads, not the additions, then bound the work; the empty asm makes each value one
// register, loaded once.
template <class T>
inline void holdInRegisters(T& a, T& b, T& c, T& d) {
  asm("" : "+x"(a), "+x"(b), "+x"(c), "+x"(d));
}

// tw.re(k), tw.im(k) give the twiddles of element k. firstGroup: lane 0 is group 0, whose
// inputs are not multiplied. Element k is read at k * fromSpan from `from` and its result
// written at k * toSpan to `to`.
template <int R, class T, class From, class To, class Twiddles>
inline void groupLaneButterflies(const From& from, int fromSpan, const To& to, int toSpan,
                                 const Twiddles& tw, bool firstGroup,
                                 const RotationTable& rotation) {
  // Element k, twiddled unless it is element 0 or in lane 0 of group 0.
  const auto element = [&](int k, T& outRe, T& outIm) {
    T a, b;
    from.load(k * fromSpan, a, b);
    if (!Twiddles::applied || k == 0) {
      outRe = a;
      outIm = b;
      return;
    }
    if constexpr (Twiddles::heldInRegisters) {
      T tr = tw.re(k), ti = tw.im(k);
      holdInRegisters(a, b, tr, ti);
      twiddle(outRe, outIm, a, b, tr, ti);
    } else {
      twiddle(outRe, outIm, a, b, tw.re(k), tw.im(k));
    }
    if (firstGroup) {
      outRe = withLane0Of(a, outRe);
      outIm = withLane0Of(b, outIm);
    }
  };
  T xr[R], xi[R];
  butterflyOf<R>(element, xr, xi, rotation);
  for (int k = 0; k < R; ++k) to.store(k * toSpan, xr[k], xi[k]);
}

// The same in place: element k at k * span.
template <int R, class T, class Data, class Twiddles>
inline void groupLaneButterflies(const Data& data, int span, const Twiddles& tw, bool firstGroup,
                                 const RotationTable& rotation) {
  groupLaneButterflies<R, T>(data, span, data, span, tw, firstGroup, rotation);
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

// The lane vectors of the fast engine: neighbouring butterflies side by side, one per lane.
//
// Every lane runs the same IEEE double operations a scalar would (GCC vector extensions
// compile to packed add/sub/mul, which round each lane exactly like the scalar ones), so the
// width changes the schedule only, never a bit; shuffles and selects only move values. The
// width follows the instruction set of the level being compiled (level.h): 4 lanes with AVX
// (the avx2 and avx512 levels alike), 2 with the SSE2 of every x86-64 and elsewhere. HalfLanes
// (2 lanes with AVX, else a plain double) takes remainders. Like everything of a level, they
// live in its inline namespace, KAVOTREM_FAST_LEVEL.
#pragma once

#include <type_traits>

#if defined(__AVX__)
#include <immintrin.h>
#endif

#include "fast/level_name.h"

// Lane vectors pass by value only between inline functions of one translation unit; GCC's note
// that such a call would change the ABI across instruction sets does not concern them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

#if defined(__AVX__)
inline constexpr int laneBytes = 32;
#else
inline constexpr int laneBytes = 16;
#endif

typedef double Lanes __attribute__((vector_size(laneBytes)));
typedef double Lanes2 __attribute__((vector_size(16)));
// The same vectors at any double's address, for loads and stores of neighbouring elements.
typedef double LanesInMemory
    __attribute__((vector_size(laneBytes), aligned(alignof(double)), may_alias));
typedef double Lanes2InMemory __attribute__((vector_size(16), aligned(alignof(double)), may_alias));

// Lanes of T, which is double, Lanes2 or Lanes.
template <class T>
inline constexpr int lanesOf = static_cast<int>(sizeof(T) / sizeof(double));

inline constexpr int laneCount = lanesOf<Lanes>;
using HalfLanes = std::conditional_t<laneCount == 4, Lanes2, double>;
inline constexpr int halfLaneCount = lanesOf<HalfLanes>;

// One value per lane from consecutive elements.
template <class T>
inline T loadLanes(const double* p) {
  if constexpr (lanesOf<T> == 1) {
    return *p;
  } else if constexpr (lanesOf<T> == 2) {
    return *reinterpret_cast<const Lanes2InMemory*>(p);
  } else {
    return *reinterpret_cast<const LanesInMemory*>(p);
  }
}

template <class T>
inline void storeLanes(double* p, T v) {
  if constexpr (lanesOf<T> == 1) {
    *p = v;
  } else if constexpr (lanesOf<T> == 2) {
    *reinterpret_cast<Lanes2InMemory*>(p) = v;
  } else {
    *reinterpret_cast<LanesInMemory*>(p) = v;
  }
}

// The even and the odd doubles of p[0..2 * lanesOf<T> - 1], one pair per lane: the two parts
// of neighbouring interleaved complex numbers.
template <class T>
inline void loadPairs(const double* p, T& even, T& odd) {
  if constexpr (lanesOf<T> == 1) {
    even = p[0];
    odd = p[1];
  } else if constexpr (lanesOf<T> == 2) {
    const T a = loadLanes<T>(p), b = loadLanes<T>(p + 2);
    even = __builtin_shufflevector(a, b, 0, 2);
    odd = __builtin_shufflevector(a, b, 1, 3);
  } else {
    const T a = loadLanes<T>(p), b = loadLanes<T>(p + 4);
    even = __builtin_shufflevector(a, b, 0, 2, 4, 6);
    odd = __builtin_shufflevector(a, b, 1, 3, 5, 7);
  }
}

template <class T>
inline void storePairs(double* p, T even, T odd) {
  if constexpr (lanesOf<T> == 1) {
    p[0] = even;
    p[1] = odd;
  } else if constexpr (lanesOf<T> == 2) {
    storeLanes(p, T{__builtin_shufflevector(even, odd, 0, 2)});
    storeLanes(p + 2, T{__builtin_shufflevector(even, odd, 1, 3)});
  } else {
    storeLanes(p, T{__builtin_shufflevector(even, odd, 0, 4, 1, 5)});
    storeLanes(p + 4, T{__builtin_shufflevector(even, odd, 2, 6, 3, 7)});
  }
}

template <class T>
inline double lane(T v, int l) {
  if constexpr (lanesOf<T> == 1) {
    return v;
  } else {
    return v[l];
  }
}

// Lane 0 of x, the other lanes of v: the butterfly of group 0 is never multiplied by 1 + 0i.
template <class T>
inline T withLane0Of(T x, T v) {
  if constexpr (lanesOf<T> == 1) {
    return x;
  } else {
    v[0] = x[0];
    return v;
  }
}

#if defined(__AVX__)
template <>
inline Lanes withLane0Of(Lanes x, Lanes v) {
  return __builtin_shufflevector(x, v, 0, 5, 6, 7);
}
#endif

template <>
inline Lanes2 withLane0Of(Lanes2 x, Lanes2 v) {
  return __builtin_shufflevector(x, v, 0, 3);
}

#if defined(__AVX__)
// Two half vectors side by side, and half h of a vector (lanes 2h and 2h + 1).
inline Lanes joinedHalves(Lanes2 low, Lanes2 high) {
  return __builtin_shufflevector(low, high, 0, 1, 2, 3);
}

// The upper half by an extraction, which a store takes as is: GCC 12 makes the shuffle of
// lanes 2 and 3 a lane-crossing permutation before the store.
inline Lanes2 halfOf(Lanes v, int h) {
  return h == 0 ? _mm256_castpd256_pd128(v) : _mm256_extractf128_pd(v, 1);
}

// Elements p[0] and p[1] in both halves (p 16-byte aligned), by one broadcast load: GCC 12
// makes the same shuffle of a half load a load and a lane-crossing permutation.
inline Lanes loadedIntoBothHalves(const double* p) {
  return Lanes(_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(p)));
}
#endif

// Stores x[k0 + m] (m = 0..laneCount-1, one vector per element, lanes = butterflies) so that
// butterfly l's elements land side by side at out[l]: a transposition, then one store per lane.
inline void storeTransposed(const Lanes* x, double* const out[laneCount]) {
#if defined(__AVX__)
  const Lanes t0 = __builtin_shufflevector(x[0], x[1], 0, 4, 2, 6);
  const Lanes t1 = __builtin_shufflevector(x[0], x[1], 1, 5, 3, 7);
  const Lanes t2 = __builtin_shufflevector(x[2], x[3], 0, 4, 2, 6);
  const Lanes t3 = __builtin_shufflevector(x[2], x[3], 1, 5, 3, 7);
  storeLanes(out[0], __builtin_shufflevector(t0, t2, 0, 1, 4, 5));
  storeLanes(out[1], __builtin_shufflevector(t1, t3, 0, 1, 4, 5));
  storeLanes(out[2], __builtin_shufflevector(t0, t2, 2, 3, 6, 7));
  storeLanes(out[3], __builtin_shufflevector(t1, t3, 2, 3, 6, 7));
#else
  storeLanes(out[0], __builtin_shufflevector(x[0], x[1], 0, 2));
  storeLanes(out[1], __builtin_shufflevector(x[0], x[1], 1, 3));
#endif
}

// The same for two vectors: x[0] and x[1] land side by side at out[l] + offset.
inline void storeTransposedPair(const Lanes* x, double* const out[laneCount], int offset) {
#if defined(__AVX__)
  const Lanes t0 = __builtin_shufflevector(x[0], x[1], 0, 4, 2, 6);
  const Lanes t1 = __builtin_shufflevector(x[0], x[1], 1, 5, 3, 7);
  storeLanes(out[0] + offset, Lanes2{t0[0], t0[1]});
  storeLanes(out[1] + offset, Lanes2{t1[0], t1[1]});
  storeLanes(out[2] + offset, Lanes2{t0[2], t0[3]});
  storeLanes(out[3] + offset, Lanes2{t1[2], t1[3]});
#else
  storeLanes(out[0] + offset, __builtin_shufflevector(x[0], x[1], 0, 2));
  storeLanes(out[1] + offset, __builtin_shufflevector(x[0], x[1], 1, 3));
#endif
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

#pragma GCC diagnostic pop

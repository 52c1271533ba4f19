// The passes between the half-length complex transform and the real one (real_spectrum.h).
#include "fast/real_spectrum.h"

#include "fast/lanes.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

namespace {

// Eight lanes, which the passes take where the level has AVX-512 (forEachPair): they are short
// of neither registers nor loads, and the wider vectors halve their operations.
typedef double WideLanes __attribute__((vector_size(64)));
typedef double WideLanesInMemory
    __attribute__((vector_size(64), aligned(alignof(double)), may_alias));

// Consecutive elements from p, one per lane.
template <class T>
T loaded(const double* p) {
  if constexpr (lanesOf<T> == 8) {
    return *reinterpret_cast<const WideLanesInMemory*>(p);
  } else {
    return loadLanes<T>(p);
  }
}

template <class T>
void stored(double* p, T v) {
  if constexpr (lanesOf<T> == 8) {
    *reinterpret_cast<WideLanesInMemory*>(p) = v;
  } else {
    storeLanes(p, v);
  }
}

// Lanes in the opposite order: the partners m - k of lanes k.
template <class T>
T reversed(T v) {
  if constexpr (lanesOf<T> == 1) {
    return v;
  } else if constexpr (lanesOf<T> == 2) {
    return __builtin_shufflevector(v, v, 1, 0);
  } else if constexpr (lanesOf<T> == 4) {
    return __builtin_shufflevector(v, v, 3, 2, 1, 0);
  } else {
    return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
  }
}

// Elements first..first + lanes - 1 of a complex array, one per lane.
template <class T>
void load(ConstComplexArray a, std::int64_t first, T& re, T& im) {
  if (a.step != 2) {
    re = loaded<T>(a.re + first);
    im = loaded<T>(a.im + first);
  } else if constexpr (lanesOf<T> == 8) {
    const T low = loaded<T>(a.re + 2 * first), high = loaded<T>(a.re + 2 * first + 8);
    re = __builtin_shufflevector(low, high, 0, 2, 4, 6, 8, 10, 12, 14);
    im = __builtin_shufflevector(low, high, 1, 3, 5, 7, 9, 11, 13, 15);
  } else {
    loadPairs(a.re + 2 * first, re, im);
  }
}

template <class T>
void store(ComplexArray a, std::int64_t first, T re, T im) {
  if (a.step != 2) {
    stored(a.re + first, re);
    stored(a.im + first, im);
  } else if constexpr (lanesOf<T> == 8) {
    stored(a.re + 2 * first, T{__builtin_shufflevector(re, im, 0, 8, 1, 9, 2, 10, 3, 11)});
    stored(a.re + 2 * first + 8, T{__builtin_shufflevector(re, im, 4, 12, 5, 13, 6, 14, 7, 15)});
  } else {
    storePairs(a.re + 2 * first, re, im);
  }
}

// The bin pairs (k, m - k) for the lanes' k = k..k + lanes - 1; m - k in the opposite order.
template <class T>
void spectrumPairs(std::int64_t m, std::int64_t k, ConstComplexArray z, const double* cosines,
                   const double* sines, ComplexArray spectrum) {
  constexpr int lanes = lanesOf<T>;
  const std::int64_t j = m - k - (lanes - 1);
  T aRe, aIm, bRe, bIm;
  load(z, k, aRe, aIm);
  load(z, j, bRe, bIm);
  bRe = reversed(bRe);
  bIm = reversed(bIm);
  const T evenRe = 0.5 * (aRe + bRe), evenIm = 0.5 * (aIm - bIm);
  const T oddRe = 0.5 * (aIm + bIm), oddIm = 0.5 * (bRe - aRe);
  const T c = loaded<T>(cosines + k), s = loaded<T>(sines + k);
  const T rotatedRe = c * oddRe + s * oddIm;
  const T rotatedIm = c * oddIm - s * oddRe;
  store(spectrum, k, T{evenRe + rotatedRe}, T{evenIm + rotatedIm});
  store(spectrum, j, reversed(T{evenRe - rotatedRe}), reversed(T{rotatedIm - evenIm}));
}

template <class T>
void halfLengthPairs(std::int64_t m, std::int64_t k, ConstComplexArray spectrum,
                     const double* cosines, const double* sines, ComplexArray z) {
  constexpr int lanes = lanesOf<T>;
  const std::int64_t j = m - k - (lanes - 1);
  T aRe, aIm, bRe, bIm;
  load(spectrum, k, aRe, aIm);
  load(spectrum, j, bRe, bIm);
  bRe = reversed(bRe);
  bIm = reversed(bIm);
  const T evenRe = aRe + bRe, evenIm = aIm - bIm;
  const T diffRe = aRe - bRe, diffIm = aIm + bIm;
  const T c = loaded<T>(cosines + k), s = loaded<T>(sines + k);
  const T oddRe = diffRe * c - diffIm * s;
  const T oddIm = diffRe * s + diffIm * c;
  store(z, k, T{evenRe - oddIm}, T{evenIm + oddRe});
  store(z, j, reversed(T{evenRe + oddIm}), reversed(T{oddRe - evenIm}));
}

// pairs<T>(k) for k = 1, 1 + lanes, ... while the lanes of k and of m - k stay apart, then
// pairs<double> for the rest up to m/2.
template <class Pairs>
void forEachPair(std::int64_t m, Pairs pairs) {
  std::int64_t k = 1;
#if defined(__AVX512F__)
  for (; k + 2 * lanesOf<WideLanes> - 1 <= m - k; k += lanesOf<WideLanes>) pairs(WideLanes{}, k);
#endif
  for (; k + 2 * laneCount - 1 <= m - k; k += laneCount) pairs(Lanes{}, k);
  for (; k <= m - k; ++k) pairs(double{}, k);
}

}  // namespace

void spectrumFromHalfLength(std::int64_t m, ConstComplexArray z, const double* cosines,
                            const double* sines, ComplexArray spectrum) noexcept {
  const double z0Re = z.re[0], z0Im = z.im[0];
  forEachPair(m, [&](auto lanes, std::int64_t k) {
    spectrumPairs<decltype(lanes)>(m, k, z, cosines, sines, spectrum);
  });
  spectrum.re[0] = z0Re + z0Im;
  spectrum.im[0] = 0.0;
  spectrum.re[m * spectrum.step] = z0Re - z0Im;
  spectrum.im[m * spectrum.step] = 0.0;
}

void halfLengthFromSpectrum(std::int64_t m, ConstComplexArray spectrum, const double* cosines,
                            const double* sines, ComplexArray z) noexcept {
  const double first = spectrum.re[0], last = spectrum.re[m * spectrum.step];
  forEachPair(m, [&](auto lanes, std::int64_t k) {
    halfLengthPairs<decltype(lanes)>(m, k, spectrum, cosines, sines, z);
  });
  z.re[0] = first + last;
  z.im[0] = first - last;
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

#pragma GCC diagnostic pop

// The passes between the half-length complex transform and the real one (real_spectrum.h).
#include "fast/real_spectrum.h"

#include "fast/lanes.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

namespace {

// Lanes in the opposite order: the partners m - k of lanes k.
template <class T>
T reversed(T v) {
  if constexpr (lanesOf<T> == 1) {
    return v;
  } else if constexpr (lanesOf<T> == 2) {
    return __builtin_shufflevector(v, v, 1, 0);
  } else {
    return __builtin_shufflevector(v, v, 3, 2, 1, 0);
  }
}

// Elements first..first + lanes - 1 of a complex array, one per lane.
template <class T>
void load(ConstComplexArray a, std::int64_t first, T& re, T& im) {
  if (a.step == 2) {
    loadPairs(a.re + 2 * first, re, im);
  } else {
    re = loadLanes<T>(a.re + first);
    im = loadLanes<T>(a.im + first);
  }
}

template <class T>
void store(ComplexArray a, std::int64_t first, T re, T im) {
  if (a.step == 2) {
    storePairs(a.re + 2 * first, re, im);
  } else {
    storeLanes(a.re + first, re);
    storeLanes(a.im + first, im);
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
  const T c = loadLanes<T>(cosines + k), s = loadLanes<T>(sines + k);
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
  const T c = loadLanes<T>(cosines + k), s = loadLanes<T>(sines + k);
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

// The two passes that turn a complex transform of m = n/2 points into the real transform of n
// points, and back (kavotrem/real_fft_plan.h), in lane vectors of the level's width: each lane
// runs the scalar operations of one bin pair (reference/real_transform.cpp defines them).
//
// With z[j] = x[2j] + i x[2j+1] and Z its forward transform of m points, the spectrum of x is
//   X[k] = E[k] + w^k O[k],   X[m - k] = conj(E[k] - w^k O[k]),   w = exp(-2 pi i / n),
//   E[k] = (Z[k] + conj(Z[m - k])) / 2,   O[k] = (Z[k] - conj(Z[m - k])) / (2i),
// E and O being the transforms of the even and of the odd samples. Backwards,
//   2 E[k] = X[k] + conj(X[m - k]),   2 O[k] = (X[k] - conj(X[m - k])) conj(w^k),
// and the unscaled inverse of m points of 2 E + 2i O is n times z. Both passes go through the
// pairs (k, m - k) for k = 0..m/2, reading the pairs of a step before writing them, and no step
// writes what a later one reads, so they run in place.
//
// The twiddles are cosines[k] and sines[k] = cos and sin of 2 pi k / n, k = 0..m/2: w^k is
// cosines[k] - i sines[k]. A complex array is given as its real parts, its imaginary parts and
// the step between elements, in doubles: 2 for std::complex<double> (re + 1 == im), 1 for split
// arrays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fast/level_name.h"

namespace kavotrem::fast {

struct ComplexArray {
  double* re;
  double* im;
  std::ptrdiff_t step;
};

struct ConstComplexArray {
  const double* re;
  const double* im;
  std::ptrdiff_t step;
};

inline namespace KAVOTREM_FAST_LEVEL {

// z: m complex values, interleaved (step 2); spectrum: m + 1 bins. m >= 1. spectrum may be z.
void spectrumFromHalfLength(std::int64_t m, ConstComplexArray z, const double* cosines,
                            const double* sines, ComplexArray spectrum) noexcept;

// spectrum: m + 1 bins, the imaginary parts of bins 0 and m ignored; z: m complex values,
// interleaved (step 2), which the inverse of m points takes to n times the samples. m >= 1. z
// may be spectrum.
void halfLengthFromSpectrum(std::int64_t m, ConstComplexArray spectrum, const double* cosines,
                            const double* sines, ComplexArray z) noexcept;

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

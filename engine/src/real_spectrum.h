// The two passes that turn a complex transform of m = n/2 points into the real transform of n
// points, and back (kavotrem/real_fft_plan.h). Compiled once, for the build's target: they are
// a small part of the time, and their bits are the same at every instruction-set level.
//
// With z[j] = x[2j] + i x[2j+1] and Z its forward transform of m points, the spectrum of x is
//   X[k] = E[k] + w^k O[k],   X[m - k] = conj(E[k] - w^k O[k]),   w = exp(-2 pi i / n),
//   E[k] = (Z[k] + conj(Z[m - k])) / 2,   O[k] = (Z[k] - conj(Z[m - k])) / (2i),
// E and O being the transforms of the even and of the odd samples. Backwards,
//   2 E[k] = X[k] + conj(X[m - k]),   2 O[k] = (X[k] - conj(X[m - k])) conj(w^k),
// and the unscaled inverse of m points of 2 E + 2i O is n times z. Both passes go through the
// pairs (k, m - k) for k = 0..m/2, reading each pair before writing it, so they run in place.
//
// The twiddles are cosines[k] and sines[k] = cos and sin of 2 pi k / n, k = 0..m/2: w^k is
// cosines[k] - i sines[k]. A complex array is given as its real parts, its imaginary parts and
// the step between elements, in doubles (2 for std::complex<double>, 1 for split arrays).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kavotrem {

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

// z: m complex values; spectrum: m + 1 bins. m >= 1. spectrum may be z (in place).
void spectrumFromHalfLength(std::int64_t m, ConstComplexArray z, const double* cosines,
                            const double* sines, ComplexArray spectrum) noexcept;

// spectrum: m + 1 bins, the imaginary parts of bins 0 and m ignored; z: m complex values, which
// the inverse of m points takes to n times the samples. m >= 1. z may be spectrum (in place).
void halfLengthFromSpectrum(std::int64_t m, ConstComplexArray spectrum, const double* cosines,
                            const double* sines, ComplexArray z) noexcept;

}  // namespace kavotrem

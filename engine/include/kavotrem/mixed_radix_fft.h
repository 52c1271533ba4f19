// Kavotrem: forward complex FFT of any length 1..32767 whose prime factors are all at most 37.
#pragma once

#include <cstdint>

namespace kavotrem {

// The largest prime factor a transform length may have.
inline constexpr std::int16_t maxPrime = 37;

// Forward, unscaled discrete Fourier transform in natural order:
//   out[k] = sum over j = 0..n-1 of in[j] * exp(-2*pi*i*j*k/n),   k = 0..n-1,
// on split arrays (real parts in *Re, imaginary parts in *Im), each of at least n elements.
//
// - The input arrays are only read; the output arrays must not overlap them.
// - The results are deterministic to the last bit: the same length and input always give the
//   same doubles.
// - Not re-entrant: the engine works in fixed module-level storage (it allocates nothing), so
//   two calls must never run at the same time, from threads or from signal handlers.
// - A length with a prime factor above maxPrime, or a length below 1, is rejected: a message
//   goes to standard output and the process ends with exit status 1 through std::exit. The
//   arrays are not touched.
// kavotrem::FftPlan (kavotrem/fft_plan.h) gives the same bits planned once, from any number of
// threads, in place, on interleaved data and in batches, with errors a caller can catch.
void mixedRadixFft(std::int16_t n, const double* inRe, const double* inIm, double* outRe,
                   double* outIm);

}  // namespace kavotrem

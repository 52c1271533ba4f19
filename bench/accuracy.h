// Accuracy of one library at one length, beside its speed: the kavotrem program's tone figure
// and the rms relative error against a reference DFT in long double, both measured by the
// program's own code. Both are computed outside any timed loop.
#pragma once

#include <functional>
#include <vector>

#include "rms_error.h"

namespace kavotrem::bench {

// A split-array view of one library's forward transform of a fixed length; a library with
// another layout converts the input to its own and its output back.
using SplitTransform =
    std::function<void(const double* inRe, const double* inIm, double* outRe, double* outIm)>;

// The fixed pseudo-random input of length n, the same for every library: the one each is
// timed on and the one its rms error is measured on.
using kavotrem::randomSignal;
using kavotrem::SplitSignal;

// The kavotrem program's accuracy figure for length n, on arrays of their own with room for
// bin 3 even when n is smaller (zero there: a correct transform of length 1 to 3 gives
// 10 log10(2) = 3.0 dB, the tone's energy and the missing spike's both counted as error).
double toneAccuracyDb(int n, const SplitTransform& transform);

// The kavotrem program's rms relative error of the transform of randomSignal(n).
double rmsRelativeError(int n, const SplitTransform& transform);

// A real-input library's forward transform of a fixed length n: n reals in, the n/2 + 1 bins
// of non-negative frequency out as split arrays; and its inverse, unscaled: those bins of a
// Hermitian spectrum in, n reals out. A library with another layout converts to its own and
// back.
using RealForward = std::function<void(const double* in, double* outRe, double* outIm)>;
using RealInverse = std::function<void(const double* inRe, const double* inIm, double* out)>;

// The real signal of length n that the real transforms are timed and measured on: the real
// parts of randomSignal(n).
std::vector<double> randomRealSignal(int n);

// The n/2 + 1 bins that the inverses are timed and measured on: the first values of
// randomSignal(n), the imaginary parts of bin 0 and (for even n) bin n/2 zero, as a Hermitian
// spectrum has them.
SplitSignal randomHalfSpectrum(int n);

// The rms relative error, as rmsRelativeError's, of the forward transform of
// randomRealSignal(n), the bins above n/2 taken as the conjugates of those below.
double realForwardRmsRelativeError(int n, const RealForward& forward);

// The rms relative error of the inverse of randomHalfSpectrum(n) against the exact inverse, in
// long double, of the whole Hermitian spectrum.
double realInverseRmsRelativeError(int n, const RealInverse& inverse);

}  // namespace kavotrem::bench

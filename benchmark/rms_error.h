// The rms relative error of a transform against a reference DFT computed in long double, on a
// fixed pseudo-random input: the accuracy figure that compares with other FFT libraries.
#pragma once

#include <cstdint>
#include <vector>

#include "measurement.h"

namespace kavotrem {

// A complex signal as split arrays: real parts and imaginary parts.
struct SplitSignal {
  std::vector<double> re, im;
};

// The fixed pseudo-random input of length n, both parts uniform in [-1, 1), seeded by n: the
// same for every transform measured at that length.
SplitSignal randomSignal(std::int32_t n);

// sqrt(sum |X - Xref|^2 / sum |Xref|^2) of the transform of randomSignal(n), where Xref is the
// DFT of the same input in long double: a Cooley-Tukey split by prime factors whose roots of
// unity come straight from the library's long double sine and cosine. Its own error, near
// 1e-18, lies far below any double transform's, and its cost is O(n * sum of prime factors),
// a few milliseconds at 32767 where the defining sum would take seconds.
double rmsRelativeError(std::int32_t n, const TransformCall& transform);

// The same figure for the transform of the signal x (re and im of one length, at least 1).
double rmsRelativeError(const SplitSignal& x, const TransformCall& transform);

}  // namespace kavotrem

// Accuracy of one library at one length, beside its speed: the kavotrem program's tone figure
// and the rms relative error against a reference DFT in long double, both measured by the
// program's own code. Both are computed outside any timed loop.
#pragma once

#include <functional>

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

}  // namespace kavotrem::bench

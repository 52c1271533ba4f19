// Accuracy of one library at one length, beside its speed: the kavotrem program's tone figure
// and the rms relative error against an exact DFT. Both are computed outside any timed loop.
#pragma once

#include <functional>
#include <vector>

namespace kavotrem::bench {

// A split-array view of one library's forward transform of a fixed length; a library with
// another layout converts the input to its own and its output back.
using SplitTransform =
    std::function<void(const double* inRe, const double* inIm, double* outRe, double* outIm)>;

// The fixed pseudo-random input of length n, the same for every library: the one each is
// timed on and the one its rms error is measured on.
struct SplitSignal {
  std::vector<double> re, im;
};
SplitSignal randomSignal(int n);

// The kavotrem program's accuracy figure for length n (> 3): the error energy of the transform
// of the tone at bin 3, relative to the energy n*n of the ideal spike, in dB; -1000.0 when the
// output is the spike exactly.
double toneAccuracyDb(int n, const SplitTransform& transform);

// sqrt(sum |X - Xref|^2 / sum |Xref|^2) of the transform of randomSignal(n), where Xref is a
// direct DFT in long double. Xref costs O(n^2) and is computed once per length, on first use.
double rmsRelativeError(int n, const SplitTransform& transform);

}  // namespace kavotrem::bench

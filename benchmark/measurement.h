// The two figures the benchmark reports for one transform length: the time of one transform
// and its accuracy against the ideal output. Both work on the caller's four arrays and write
// elements 0..n-1 of the input arrays.
#pragma once

#include <cstdint>
#include <functional>

#include "clock.h"

namespace kavotrem {

// The largest length the benchmark measures, and the room of each of its arrays.
inline constexpr std::int32_t maxLength = 10000;

// A speed measurement transforms until at least this much clock time has passed.
inline constexpr double minMeasureSeconds = 2.0;

// The output bin of the accuracy measurement's tone.
inline constexpr std::int32_t referenceBin = 3;

// A transform of length n from inRe/inIm into outRe/outIm: the engine's per-call entry, a plan,
// another library or a test's stand-in.
using TransformCall = std::function<void(std::int32_t n, const double* inRe, const double* inIm,
                                         double* outRe, double* outIm)>;

// Runs the engine's forward transform of length n (1..32767). Returns 0, which no caller reads.
// A length with a prime factor above maxPrime ends the process inside the engine.
int callTransform(std::int32_t n, const double* inRe, const double* inIm, double* outRe,
                  double* outIm);

// The largest batch of a speed measurement: the transform count, 2 * largestBatch - 1 at most,
// stays within 32 bits however fast the transform and however long the measuring time.
inline constexpr std::int32_t largestBatch = 1 << 29;

// Seconds per transform of a chirp of length n, timed over batches of 1, 2, 4, ... transforms
// until at least minSeconds have passed (or the batch would exceed largestBatch); the clock is
// read once per batch. The arrays hold at least n elements.
double measureSpeed(std::int32_t n, double* inRe, double* inIm, double* outRe, double* outIm,
                    const TransformCall& transform = callTransform,
                    ClockSource clock = readSteadyClock, double minSeconds = minMeasureSeconds);

// Error energy of the transform of a unit tone at referenceBin, relative to the energy n*n of
// the ideal spike, in dB; -1000.0 when the output equals the spike exactly. The output arrays
// hold at least referenceBin + 1 elements, since element referenceBin is read at every length.
// For n <= 3 the spike lies outside the output and the figure is meaningless: it counts the
// whole transform and whatever element 3 holds as error.
double measureAccuracy(std::int32_t n, double* inRe, double* inIm, double* outRe, double* outIm,
                       const TransformCall& transform = callTransform);

}  // namespace kavotrem

// The threads that run a plan's batches beside the caller (FftPlan's "Threads"): started at
// the first batch that asks for them and kept for the next ones, for starting a thread costs
// more than a short batch. Compiled once, for the build's target, and called out of line from
// every level of the fast engine (fast/level.h).
//
// A batch is offered to the threads while it runs, and free threads join it, as many as it
// asks for. The caller runs signals like the threads that join, and then waits only for those
// that joined, so a thread that comes late, or not at all (a busy machine, another caller's
// batch holding it), delays nothing: a share of the signals that no thread has begun goes to
// whichever takes it. In equal shares, share p belongs to the same thread in every batch, whose
// caches may still hold it. The batches of a few callers at once are offered side by side, to
// the threads that are free; a caller that finds no room for its offer runs its batch alone. A
// child of fork() has none of its parent's threads and starts its own. Where the system cannot
// start a thread, the batch runs on those there are.
#pragma once

#include <cstddef>

namespace kavotrem {

// A batch's signals and how they go to the threads.
struct BatchSignals {
  std::size_t count;  // signals
  // At most this many threads, the caller's included, and at most maxBatchThreads
  // (kavotrem/fft_plan.h); <= 0: one per core.
  int threads;
  // Whether signals go out in short runs of consecutive signals to whichever thread is free,
  // or in equal shares, one per thread, each a run of consecutive signals.
  bool handedOut;
  // The bytes each signal writes, which set the runs handed out (batch_threads.cpp).
  std::size_t signalBytes;
  // Transforms signal `signal` (0 <= signal < count); called from any of the threads.
  void (*run)(const void* context, std::size_t signal);
  const void* context;
};

// Runs every signal of the batch once, on the calling thread and on up to threads - 1 (and
// count - 1) threads beside it, and returns when all of them are done.
void runOnBatchThreads(const BatchSignals& signals) noexcept;

}  // namespace kavotrem

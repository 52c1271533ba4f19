// The plan object: the fast engine's tables, filled once by the same steps as at every call of
// mixedRadixFft, then only read by the same passes.
#include "kavotrem/fft_plan.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_OPENMP)
#include <omp.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fast/input_order.h"
#include "fast/mixed_radix_fft.h"
#include "stage_plan.h"

namespace kavotrem {

struct FftPlan::Tables {
  fast::TransformTables transform;  // points into the storage below
  std::vector<double> twiddleRe, twiddleIm;
  std::vector<int> blockOfSource;
  std::vector<int> inPlaceCycles;
};

namespace {

using fast::InterleavedData;
using fast::SplitData;

const double* parts(const std::complex<double>* x) {
  return reinterpret_cast<const double*>(x);
}
double* parts(std::complex<double>* x) {
  return reinterpret_cast<double*>(x);
}

// Split work storage on the caller's stack (fast::splitWorkPays), in a frame of its own:
// executions that do not use it do not take its room.
[[gnu::noinline]] void forwardSplitOnWork(const fast::TransformTables& tables,
                                          const SplitData<const double>& in,
                                          const SplitData<double>& out) {
  alignas(64) double work[fast::splitWorkRoom];
  fast::runPassesOnSplitWork(tables, in, fast::splitWork(work, {in.re, in.im, out.re, out.im}),
                             out);
}

void forwardSplit(const fast::TransformTables& tables, const double* inRe, const double* inIm,
                  double* outRe, double* outIm) {
  const SplitData<const double> in{inRe, inIm};
  const SplitData<double> out{outRe, outIm};
  const bool inPlace = outRe == inRe;
  if (fast::splitWorkPays(tables, out, inPlace)) {
    forwardSplitOnWork(tables, in, out);
  } else if (inPlace) {
    fast::runPassesInPlace(tables, out);
  } else {
    fast::runPasses(tables, in, out);
  }
}

// Interleaved transforms of two passes or more keep their values split between the first pass
// and the last, on the caller's stack: the passes between them then load and store whole
// vectors, where on interleaved data every load and store of every pass (de)interleaves. The
// first pass reads the interleaved input and the last writes the interleaved output anyway.
// The 260 KiB are well within the 2 to 8 MiB of a usual thread's stack; longer transforms, and
// those of one pass, run on the interleaved data itself and do not take that room.
//
// exchanged: the inverse, the forward transform with the parts exchanged on input and output.
template <bool exchanged>
[[gnu::noinline]] void transformInterleavedOnWork(const fast::TransformTables& tables,
                                                  const double* in, double* out) {
  alignas(64) double work[fast::splitWorkRoom];
  fast::runPassesOnSplitWork(tables, InterleavedData<const double, exchanged>{in},
                             fast::splitWork(work, {in, out}),
                             InterleavedData<double, exchanged>{out});
}

template <bool exchanged>
void transformInterleaved(const fast::TransformTables& tables, const double* in, double* out) {
  if (fast::splitWorkFits(tables)) {
    transformInterleavedOnWork<exchanged>(tables, in, out);
    return;
  }
  if (out == in) {
    fast::runPassesInPlace(tables, InterleavedData<double, exchanged>{out});
  } else {
    fast::runPasses(tables, InterleavedData<const double, exchanged>{in},
                    InterleavedData<double, exchanged>{out});
  }
}

// A batch whose input and output together exceed memoryBatchBytes (twice the largest
// last-level caches we measure on) runs from memory. (Unused in builds with neither OpenMP nor
// SSE2.)
constexpr std::size_t memoryBatchBytes = std::size_t{64} << 20;

[[maybe_unused]] bool runsFromMemory(const fast::TransformTables& tables, const FftBatch& batch) {
  const auto n = static_cast<std::size_t>(tables.plan.spanAfter[0]);
  return batch.count * n * 4 * sizeof(double) > memoryBatchBytes;
}

// run(at) for the element offset at of every signal of the batch, spread over the batch's
// threads; each signal is one whole transform, so the results do not depend on how they are
// spread. A batch from memory of signals of at least handedOutLength points goes out one signal
// at a time to whichever thread is free: in turns with equal fixed shares (4096 signals, 15
// threads), 2048 to 10000 points ran 8-22% faster so, split and interleaved, and 10000 points
// 12-54% faster in the batch benchmark. At 1000 and 1024 points it ran no faster split (-11% to
// +15%) and 14-37% slower interleaved, and from the caches (128 points) 10% slower, so those
// keep the fixed shares.
constexpr int handedOutLength = 2048;

template <class Run>
void forEachSignal(const FftBatch& batch, const fast::TransformTables& tables, const Run& run) {
  const auto count = static_cast<std::ptrdiff_t>(batch.count);
  const int n = tables.plan.spanAfter[0];
  const auto distance = batch.distance != 0 ? static_cast<std::ptrdiff_t>(batch.distance) : n;
#if defined(_OPENMP)
  const int threads = batch.threads > 0 ? batch.threads : omp_get_num_procs();
  if (threads > 1 && count > 1) {
    if (n >= handedOutLength && runsFromMemory(tables, batch)) {
#pragma omp parallel for num_threads(threads) schedule(dynamic)
      for (std::ptrdiff_t j = 0; j < count; ++j) run(j * distance);
    } else {
#pragma omp parallel for num_threads(threads) schedule(static)
      for (std::ptrdiff_t j = 0; j < count; ++j) run(j * distance);
    }
    return;
  }
#endif
  for (std::ptrdiff_t j = 0; j < count; ++j) run(j * distance);
}

#if defined(__SSE2__)
// Split batches from memory: there every output line stored the usual way is first read from
// memory, a third of the traffic. So each transform of up to maxSplitWorkLength points writes
// its output to storage on the thread's stack, placed as work storage is, and streamOut copies
// it to the caller's arrays with non-temporal stores, which write whole lines without reading
// them. In turns with the usual stores (4096 signals), 1000, 1024 and 10000 points ran 8%, 17%
// and 13% faster on 15 threads, 1024 and 10000 points 20% and 9% faster on one; the caller then
// finds the output in memory, not in the caches. Interleaved batches ran no faster so (10000
// points 8% slower on one thread), and store as usual.
bool streamsOutput(const fast::TransformTables& tables, const FftBatch& batch) {
  return tables.plan.spanAfter[0] <= fast::maxSplitWorkLength && runsFromMemory(tables, batch);
}

// count doubles, with non-temporal stores from to's first 16-byte boundary on. They are weakly
// ordered: the fence completes them before the batch can end.
void streamOut(const double* from, double* to, int count) {
  int j = 0;
  if (count > 0 && reinterpret_cast<std::uintptr_t>(to) % 16 != 0) {
    to[0] = from[0];
    j = 1;
  }
  for (; j + 2 <= count; j += 2) _mm_stream_pd(to + j, _mm_loadu_pd(from + j));
  if (j < count) to[j] = from[j];
  _mm_sfence();
}

// One signal of a streamed batch, in a frame of its own.
[[gnu::noinline]] void forwardSplitStreamed(const fast::TransformTables& tables, const double* inRe,
                                            const double* inIm, double* outRe, double* outIm) {
  alignas(64) double room[fast::splitWorkRoom];
  const SplitData<double> staged = fast::splitWork(room, {inRe, inIm, outRe, outIm});
  forwardSplit(tables, inRe, inIm, staged.re, staged.im);
  const int n = tables.plan.spanAfter[0];
  streamOut(staged.re, outRe, n);
  streamOut(staged.im, outIm, n);
}
#endif

void forwardSplitBatch(const fast::TransformTables& tables, const double* inRe, const double* inIm,
                       double* outRe, double* outIm, const FftBatch& batch) {
#if defined(__SSE2__)
  if (streamsOutput(tables, batch)) {
    forEachSignal(batch, tables, [&](std::ptrdiff_t at) {
      forwardSplitStreamed(tables, inRe + at, inIm + at, outRe + at, outIm + at);
    });
    return;
  }
#endif
  forEachSignal(batch, tables, [&](std::ptrdiff_t at) {
    forwardSplit(tables, inRe + at, inIm + at, outRe + at, outIm + at);
  });
}

template <bool exchanged>
void transformInterleavedBatch(const fast::TransformTables& tables, const double* in, double* out,
                               const FftBatch& batch) {
  forEachSignal(batch, tables, [&](std::ptrdiff_t at) {
    transformInterleaved<exchanged>(tables, in + 2 * at, out + 2 * at);
  });
}

}  // namespace

FftPlan::FftPlan(std::int64_t n) {
  if (const std::string problem = unsupportedLength(n); !problem.empty()) {
    throw std::invalid_argument(problem);
  }
  auto tables = std::make_shared<Tables>();
  fast::TransformTables& transform = tables->transform;
  fast::planTransform(transform, static_cast<std::int16_t>(n));
  const auto twiddleSlots =
      static_cast<std::size_t>(transform.twiddleStart[transform.plan.stageCount + 1]);
  tables->twiddleRe.resize(twiddleSlots);
  tables->twiddleIm.resize(twiddleSlots);
  tables->blockOfSource.resize(static_cast<std::size_t>(transform.plan.spanAfter[1]));
  transform.twiddleRe = tables->twiddleRe.data();
  transform.twiddleIm = tables->twiddleIm.data();
  transform.blockOfSource = tables->blockOfSource.data();
  fast::fillTransformTables(transform);
  tables->inPlaceCycles = fast::inPlaceCycles(transform.plan, transform.blockOfSource);
  transform.inPlaceCycles = tables->inPlaceCycles.data();
  tables_ = std::move(tables);
}

std::int64_t FftPlan::size() const noexcept {
  return tables_->transform.plan.spanAfter[0];
}

void FftPlan::forward(const double* inRe, const double* inIm, double* outRe,
                      double* outIm) const noexcept {
  forwardSplit(tables_->transform, inRe, inIm, outRe, outIm);
}

void FftPlan::inverse(const double* inRe, const double* inIm, double* outRe,
                      double* outIm) const noexcept {
  forwardSplit(tables_->transform, inIm, inRe, outIm, outRe);
}

void FftPlan::forward(const std::complex<double>* in, std::complex<double>* out) const noexcept {
  transformInterleaved<false>(tables_->transform, parts(in), parts(out));
}

void FftPlan::inverse(const std::complex<double>* in, std::complex<double>* out) const noexcept {
  transformInterleaved<true>(tables_->transform, parts(in), parts(out));
}

void FftPlan::forward(const double* inRe, const double* inIm, double* outRe, double* outIm,
                      const FftBatch& batch) const noexcept {
  forwardSplitBatch(tables_->transform, inRe, inIm, outRe, outIm, batch);
}

void FftPlan::inverse(const double* inRe, const double* inIm, double* outRe, double* outIm,
                      const FftBatch& batch) const noexcept {
  forward(inIm, inRe, outIm, outRe, batch);
}

void FftPlan::forward(const std::complex<double>* in, std::complex<double>* out,
                      const FftBatch& batch) const noexcept {
  transformInterleavedBatch<false>(tables_->transform, parts(in), parts(out), batch);
}

void FftPlan::inverse(const std::complex<double>* in, std::complex<double>* out,
                      const FftBatch& batch) const noexcept {
  transformInterleavedBatch<true>(tables_->transform, parts(in), parts(out), batch);
}

}  // namespace kavotrem

// The plan object: the fast engine's tables, filled once by the same steps as at every call of
// mixedRadixFft, then only read by the same passes.
#include "kavotrem/fft_plan.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_OPENMP)
#include <omp.h>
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

// run(at) for the element offset at of every signal of the batch, spread over the batch's
// threads; each signal is one whole transform, so the results do not depend on how they are
// spread.
template <class Run>
void forEachSignal(const FftBatch& batch, const fast::TransformTables& tables, const Run& run) {
  const auto count = static_cast<std::ptrdiff_t>(batch.count);
  const auto distance = static_cast<std::ptrdiff_t>(
      batch.distance != 0 ? batch.distance : static_cast<std::size_t>(tables.plan.spanAfter[0]));
#if defined(_OPENMP)
  const int threads = batch.threads > 0 ? batch.threads : omp_get_num_procs();
  if (threads > 1 && count > 1) {
#pragma omp parallel for num_threads(threads) schedule(static)
    for (std::ptrdiff_t j = 0; j < count; ++j) run(j * distance);
    return;
  }
#endif
  for (std::ptrdiff_t j = 0; j < count; ++j) run(j * distance);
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
  const fast::TransformTables& tables = tables_->transform;
  forEachSignal(batch, tables, [&](std::ptrdiff_t at) {
    forwardSplit(tables, inRe + at, inIm + at, outRe + at, outIm + at);
  });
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

// Throughput of batches: 4096 transforms of one length in one call, on one thread and on every
// core the process may run on, by the plan and by FFTW's batch plans (fftw_plan_many_dft
// interleaved, the guru split interface), the same arrays and thread counts for both. Rows are
// named <library>/<N>/threads:<T> and carry "transformsPerSecond" and "MFLOPS" = 5 N log2(N) per
// transform / time [us]; times are wall-clock. Every plan is made, and its input written, before
// the row's timing starts; one row's arrays are kept while its runs repeat (up to 1.3 GB at
// N = 10000), and freed before the next row's. The copy rows are the memory's yardstick for
// batches that exceed the caches: each signal's split input copied to its output on as many
// threads, every line read once and written once without being read first, the least traffic
// an out-of-place batch can make (though not always at the fastest pace: 10000-point batches
// have outrun it).
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "batch_threads.h"
#include "kavotrem/fft_plan.h"
#include "kavotrem/instruction_set.h"

#ifdef KAVOTREM_BENCH_FFTW
#include <fftw3.h>
#endif

namespace {

constexpr std::size_t batchCount = 4096;
constexpr int lengths[] = {128, 1000, 1024, 10000};

enum class Library { planSplit, planInterleaved, fftwSplit, fftwInterleaved, copySplit };

const char* libraryName(Library library) {
  switch (library) {
    case Library::planSplit:
      return "plan_split";
    case Library::planInterleaved:
      return "plan_interleaved";
    case Library::fftwSplit:
      return "fftw_split";
    case Library::fftwInterleaved:
      return "fftw_interleaved";
    case Library::copySplit:
      return "copy_split";
  }
  return "";
}

bool isSplit(Library library) {
  return library == Library::planSplit || library == Library::fftwSplit ||
         library == Library::copySplit;
}

// Every signal then starts on a 16-byte boundary of the 64-byte aligned arrays.
static_assert(std::ranges::all_of(lengths, [](int n) { return n % 2 == 0; }));

// An even count of doubles to a 16-byte boundary, with non-temporal stores where there are any:
// they write whole lines without first reading them, as the plan's batches from memory do.
void copyStreamed(const double* from, double* to, std::size_t count) {
#if defined(__SSE2__)
  for (std::size_t j = 0; j < count; j += 2) _mm_stream_pd(to + j, _mm_load_pd(from + j));
  _mm_sfence();
#else
  std::copy_n(from, count, to);
#endif
}

// An array on a cache-line boundary, which FFTW's plans can count on as much as on its own
// fftw_malloc; the plan needs no alignment.
struct AlignedFree {
  void operator()(double* p) const { ::operator delete[](p, std::align_val_t{64}); }
};
using AlignedArray = std::unique_ptr<double[], AlignedFree>;

AlignedArray alignedArray(std::size_t count) {
  return AlignedArray(
      static_cast<double*>(::operator new[](count * sizeof(double), std::align_val_t{64})));
}

// One row's arrays and plan: split rows use re/im pairs, interleaved rows one array of
// (re, im) pairs each way.
struct BatchCase {
  Library library;
  int n, threads;
  std::size_t elements;                   // batchCount * n
  AlignedArray inRe, inIm, outRe, outIm;  // interleaved: inRe and outRe only, of 2 * elements
  kavotrem::FftPlan plan;
#ifdef KAVOTREM_BENCH_FFTW
  fftw_plan fftw = nullptr;
#endif

  BatchCase(Library which, int length, int threadCount)
      : library(which),
        n(length),
        threads(threadCount),
        elements(batchCount * static_cast<std::size_t>(length)),
        plan(length) {
    const std::size_t parts = isSplit(library) ? elements : 2 * elements;
    inRe = alignedArray(parts);
    outRe = alignedArray(parts);
    if (isSplit(library)) {
      inIm = alignedArray(parts);
      outIm = alignedArray(parts);
    }
#ifdef KAVOTREM_BENCH_FFTW
    if (library == Library::fftwSplit || library == Library::fftwInterleaved) planFftw();
#endif
    fillInput();  // planning with FFTW_MEASURE overwrites the arrays
    // Written once, so that no row's first run pays for the pages of its output.
    std::fill_n(outRe.get(), parts, 0.0);
    if (outIm) std::fill_n(outIm.get(), parts, 0.0);
  }
  ~BatchCase() {
#ifdef KAVOTREM_BENCH_FFTW
    if (fftw != nullptr) fftw_destroy_plan(fftw);
#endif
  }
  BatchCase(const BatchCase&) = delete;
  BatchCase& operator=(const BatchCase&) = delete;

  // Uniform in [-1, 1), the same signal for every library.
  void fillInput() {
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (std::size_t j = 0; j < elements; ++j) {
      const double re = uniform(rng), im = uniform(rng);
      if (isSplit(library)) {
        inRe[j] = re;
        inIm[j] = im;
      } else {
        inRe[2 * j] = re;
        inRe[2 * j + 1] = im;
      }
    }
  }

#ifdef KAVOTREM_BENCH_FFTW
  void planFftw() {
    fftw_plan_with_nthreads(threads);
    if (library == Library::fftwSplit) {
      // Split arrays in the order (re, im) give the forward transform.
      const fftw_iodim dim{n, 1, 1};
      const fftw_iodim batch{static_cast<int>(batchCount), n, n};
      fftw = fftw_plan_guru_split_dft(1, &dim, 1, &batch, inRe.get(), inIm.get(), outRe.get(),
                                      outIm.get(), FFTW_MEASURE);
    } else {
      fftw = fftw_plan_many_dft(1, &n, static_cast<int>(batchCount),
                                reinterpret_cast<fftw_complex*>(inRe.get()), nullptr, 1, n,
                                reinterpret_cast<fftw_complex*>(outRe.get()), nullptr, 1, n,
                                FFTW_FORWARD, FFTW_MEASURE);
    }
  }
#endif

  void run() const {
    const kavotrem::FftBatch batch{batchCount, static_cast<std::size_t>(n), threads};
    switch (library) {
      case Library::planSplit:
        plan.forward(inRe.get(), inIm.get(), outRe.get(), outIm.get(), batch);
        break;
      case Library::planInterleaved:
        plan.forward(reinterpret_cast<const std::complex<double>*>(inRe.get()),
                     reinterpret_cast<std::complex<double>*>(outRe.get()), batch);
        break;
      case Library::fftwSplit:
      case Library::fftwInterleaved:
#ifdef KAVOTREM_BENCH_FFTW
        fftw_execute(fftw);
#endif
        break;
      case Library::copySplit:
        copySignals();
        break;
    }
  }

  // In equal shares, one per thread, on the threads the plan runs its batches on.
  void copySignals() const {
    const auto copySignal = [](const void* row, std::size_t signal) {
      const BatchCase& c = *static_cast<const BatchCase*>(row);
      const std::size_t at = signal * static_cast<std::size_t>(c.n);
      copyStreamed(c.inRe.get() + at, c.outRe.get() + at, static_cast<std::size_t>(c.n));
      copyStreamed(c.inIm.get() + at, c.outIm.get() + at, static_cast<std::size_t>(c.n));
    };
    kavotrem::runOnBatchThreads({batchCount, threads, false, 0, copySignal, this});
  }
};

// The row being run, kept while Google Benchmark calls it again for more iterations or
// repetitions.
std::unique_ptr<BatchCase> current;

void timeBatch(benchmark::State& state, Library library, int n, int threads) {
  if (!current || current->library != library || current->n != n || current->threads != threads) {
    current.reset();  // the last row's arrays go before this row's are made
    current = std::make_unique<BatchCase>(library, n, threads);
  }
  const BatchCase& c = *current;
  for (auto _ : state) {
    c.run();
    benchmark::DoNotOptimize(c.outRe.get());
    benchmark::ClobberMemory();
  }
  const double transforms = static_cast<double>(batchCount);
  state.counters["transformsPerSecond"] =
      benchmark::Counter(transforms, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["MFLOPS"] = benchmark::Counter(transforms * 5.0 * n * std::log2(n) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// The cores this process may run on (taskset's), as the plan counts them for threads <= 0.
int usableCores() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
#ifdef KAVOTREM_BENCH_FFTW
  fftw_init_threads();
  const Library libraries[] = {Library::planSplit, Library::planInterleaved, Library::fftwSplit,
                               Library::fftwInterleaved, Library::copySplit};
#else
  const Library libraries[] = {Library::planSplit, Library::planInterleaved, Library::copySplit};
#endif
  std::vector<int> threadCounts = {1};
  if (const int cores = usableCores(); cores > 1) threadCounts.push_back(cores);

  for (const int n : lengths) {
    for (const int threads : threadCounts) {
      for (const Library library : libraries) {
        const std::string name = std::string(libraryName(library)) + "/" + std::to_string(n) +
                                 "/threads:" + std::to_string(threads);
        benchmark::RegisterBenchmark(name.c_str(), timeBatch, library, n, threads)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
  }
  benchmark::AddCustomContext("batch_count", std::to_string(batchCount));
  benchmark::AddCustomContext("kavotrem_instruction_set", kavotrem::instructionSet());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
#ifdef KAVOTREM_BENCH_FFTW
  current.reset();
  fftw_cleanup_threads();
#endif
  return 0;
}

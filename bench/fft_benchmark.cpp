// Time per transform of the engine, its step-by-step reference and the peer libraries, at the
// benchmark menu's lengths and at a few prime-heavy ones. Each row is named <library>/<N> and
// carries "MFLOPS" = 5 N log2(N) / (time per transform in microseconds), the usual FFT rate.
// Every plan is made before any timing starts; FFTW runs single-threaded.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kavotrem/mixed_radix_fft.h"
#include "reference/mixed_radix_fft.h"

#ifdef KAVOTREM_BENCH_FFTW
#include <fftw3.h>
#endif
#ifdef KAVOTREM_BENCH_KISSFFT
#include <kissfft.hh>
#endif

namespace {

// The menu's powers of two and decimal lengths, then products of several primes.
constexpr int lengths[] = {128,  256,  512,  1024,  2048, 4096, 8192, 100,  200, 500,
                           1000, 2000, 5000, 10000, 1001, 1369, 2310, 6545, 7429};

// Split input and output arrays of one length, filled with a fixed pseudo-random signal.
struct SplitArrays {
  std::vector<double> inRe, inIm, outRe, outIm;
  explicit SplitArrays(int n) : inRe(n), inIm(n), outRe(n), outIm(n) {
    std::mt19937_64 rng(static_cast<std::uint64_t>(n));
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (int i = 0; i < n; ++i) {
      inRe[i] = uniform(rng);
      inIm[i] = uniform(rng);
    }
  }
};

void addRate(benchmark::State& state, int n) {
  state.counters["MFLOPS"] = benchmark::Counter(5.0 * n * std::log2(n) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void timeKavotrem(benchmark::State& state, int n) {
  SplitArrays a(n);
  for (auto _ : state) {
    kavotrem::mixedRadixFft(static_cast<std::int16_t>(n), a.inRe.data(), a.inIm.data(),
                            a.outRe.data(), a.outIm.data());
    benchmark::DoNotOptimize(a.outRe.data());
    benchmark::ClobberMemory();
  }
  addRate(state, n);
}

void timeReference(benchmark::State& state, int n) {
  SplitArrays a(n);
  for (auto _ : state) {
    kavotrem::reference::mixedRadixFft(static_cast<std::int16_t>(n), a.inRe.data(), a.inIm.data(),
                                       a.outRe.data(), a.outIm.data());
    benchmark::DoNotOptimize(a.outRe.data());
    benchmark::ClobberMemory();
  }
  addRate(state, n);
}

#ifdef KAVOTREM_BENCH_FFTW
struct FftwFree {
  void operator()(double* p) const { fftw_free(p); }
  void operator()(fftw_complex* p) const { fftw_free(p); }
};
template <class T>
using FftwBuffer = std::unique_ptr<T[], FftwFree>;

template <class T>
FftwBuffer<T> fftwBuffer(int n) {
  return FftwBuffer<T>(static_cast<T*>(fftw_malloc(sizeof(T) * static_cast<std::size_t>(n))));
}

// A planned FFTW transform of one length, split and interleaved, with its own aligned arrays.
struct FftwCase {
  int n;
  FftwBuffer<double> inRe, inIm, outRe, outIm;
  FftwBuffer<fftw_complex> in, out;
  fftw_plan split, interleaved;

  explicit FftwCase(int length)
      : n(length),
        inRe(fftwBuffer<double>(length)),
        inIm(fftwBuffer<double>(length)),
        outRe(fftwBuffer<double>(length)),
        outIm(fftwBuffer<double>(length)),
        in(fftwBuffer<fftw_complex>(length)),
        out(fftwBuffer<fftw_complex>(length)) {
    // Split arrays in the order (re, im) give the forward transform.
    const fftw_iodim dim{length, 1, 1};
    split = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, inRe.get(), inIm.get(), outRe.get(),
                                     outIm.get(), FFTW_MEASURE);
    interleaved = fftw_plan_dft_1d(length, in.get(), out.get(), FFTW_FORWARD, FFTW_MEASURE);
    const SplitArrays a(length);  // planning with FFTW_MEASURE overwrites the arrays
    for (int i = 0; i < length; ++i) {
      inRe[i] = a.inRe[i];
      inIm[i] = a.inIm[i];
      in[i][0] = a.inRe[i];
      in[i][1] = a.inIm[i];
    }
  }
  ~FftwCase() {
    fftw_destroy_plan(split);
    fftw_destroy_plan(interleaved);
  }
  FftwCase(const FftwCase&) = delete;
  FftwCase& operator=(const FftwCase&) = delete;
};

void timeFftwSplit(benchmark::State& state, FftwCase* c) {
  for (auto _ : state) {
    fftw_execute(c->split);
    benchmark::DoNotOptimize(c->outRe.get());
    benchmark::ClobberMemory();
  }
  addRate(state, c->n);
}

void timeFftwInterleaved(benchmark::State& state, FftwCase* c) {
  for (auto _ : state) {
    fftw_execute(c->interleaved);
    benchmark::DoNotOptimize(c->out.get());
    benchmark::ClobberMemory();
  }
  addRate(state, c->n);
}
#endif

#ifdef KAVOTREM_BENCH_KISSFFT
void timeKissfft(benchmark::State& state, int n) {
  const kissfft<double> fft(static_cast<std::size_t>(n), false);
  const SplitArrays a(n);
  std::vector<std::complex<double>> in(static_cast<std::size_t>(n)), out(in.size());
  for (int i = 0; i < n; ++i) in[i] = {a.inRe[i], a.inIm[i]};
  for (auto _ : state) {
    fft.transform(in.data(), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  addRate(state, n);
}
#endif

std::string rowName(const char* library, int n) {
  std::string name = library;
  name += '/';
  name += std::to_string(n);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

#ifdef KAVOTREM_BENCH_FFTW
  std::vector<std::unique_ptr<FftwCase>> fftwCases;
  for (const int n : lengths) fftwCases.push_back(std::make_unique<FftwCase>(n));
#endif

  for (std::size_t i = 0; i < std::size(lengths); ++i) {
    const int n = lengths[i];
    benchmark::RegisterBenchmark(rowName("kavotrem", n).c_str(), timeKavotrem, n)
        ->Unit(benchmark::kMicrosecond);
    // The reference is slow and is there for scale only: a shorter minimum time.
    benchmark::RegisterBenchmark(rowName("reference", n).c_str(), timeReference, n)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.1);
#ifdef KAVOTREM_BENCH_FFTW
    benchmark::RegisterBenchmark(rowName("fftw_split", n).c_str(), timeFftwSplit,
                                 fftwCases[i].get())
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(rowName("fftw_interleaved", n).c_str(), timeFftwInterleaved,
                                 fftwCases[i].get())
        ->Unit(benchmark::kMicrosecond);
#endif
#ifdef KAVOTREM_BENCH_KISSFFT
    benchmark::RegisterBenchmark(rowName("kissfft", n).c_str(), timeKissfft, n)
        ->Unit(benchmark::kMicrosecond);
#endif
  }

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

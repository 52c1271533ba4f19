// Time per transform of the engine, its step-by-step reference and the peer libraries, at the
// benchmark menu's lengths and at a few prime-heavy ones. Each row is named <library>/<N> and
// carries "MFLOPS" = 5 N log2(N) / (time per transform in microseconds), the usual FFT rate,
// and two accuracy figures measured after the timed loop: "toneDb", the kavotrem program's own
// accuracy figure, and "rmsError" against an exact DFT. Every plan is made before any timing
// starts; FFTW runs single-threaded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "accuracy.h"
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

using kavotrem::bench::SplitTransform;

// Split input and output arrays of one length; the input is the fixed pseudo-random signal.
struct SplitArrays {
  std::vector<double> inRe, inIm, outRe, outIm;
  explicit SplitArrays(int n) : outRe(n), outIm(n) {
    kavotrem::bench::SplitSignal signal = kavotrem::bench::randomSignal(n);
    inRe = std::move(signal.re);
    inIm = std::move(signal.im);
  }
};

// The speed and accuracy counters of one row, once its timed loop is over. Only the rate
// depends on the timing; the accuracy figures are plain values.
void addCounters(benchmark::State& state, int n, const SplitTransform& transform) {
  state.counters["MFLOPS"] = benchmark::Counter(5.0 * n * std::log2(n) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
  state.counters["toneDb"] = kavotrem::bench::toneAccuracyDb(n, transform);
  state.counters["rmsError"] = kavotrem::bench::rmsRelativeError(n, transform);
}

SplitTransform kavotremTransform(int n) {
  return [n](const double* inRe, const double* inIm, double* outRe, double* outIm) {
    kavotrem::mixedRadixFft(static_cast<std::int16_t>(n), inRe, inIm, outRe, outIm);
  };
}

SplitTransform referenceTransform(int n) {
  return [n](const double* inRe, const double* inIm, double* outRe, double* outIm) {
    kavotrem::reference::mixedRadixFft(static_cast<std::int16_t>(n), inRe, inIm, outRe, outIm);
  };
}

void timeKavotrem(benchmark::State& state, int n) {
  SplitArrays a(n);
  for (auto _ : state) {
    kavotrem::mixedRadixFft(static_cast<std::int16_t>(n), a.inRe.data(), a.inIm.data(),
                            a.outRe.data(), a.outIm.data());
    benchmark::DoNotOptimize(a.outRe.data());
    benchmark::ClobberMemory();
  }
  addCounters(state, n, kavotremTransform(n));
}

void timeReference(benchmark::State& state, int n) {
  SplitArrays a(n);
  for (auto _ : state) {
    kavotrem::reference::mixedRadixFft(static_cast<std::int16_t>(n), a.inRe.data(), a.inIm.data(),
                                       a.outRe.data(), a.outIm.data());
    benchmark::DoNotOptimize(a.outRe.data());
    benchmark::ClobberMemory();
  }
  addCounters(state, n, referenceTransform(n));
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
    fillInput();  // planning with FFTW_MEASURE overwrites the arrays
  }
  // Both inputs hold the random signal, the input of every timed transform.
  void fillInput() {
    const kavotrem::bench::SplitSignal signal = kavotrem::bench::randomSignal(n);
    for (int i = 0; i < n; ++i) {
      inRe[i] = signal.re[i];
      inIm[i] = signal.im[i];
      in[i][0] = signal.re[i];
      in[i][1] = signal.im[i];
    }
  }
  ~FftwCase() {
    fftw_destroy_plan(split);
    fftw_destroy_plan(interleaved);
  }
  FftwCase(const FftwCase&) = delete;
  FftwCase& operator=(const FftwCase&) = delete;
};

// The planned transforms through the case's own arrays, which the timed loop is done with.
SplitTransform fftwSplitTransform(FftwCase* c) {
  return [c](const double* inRe, const double* inIm, double* outRe, double* outIm) {
    std::copy_n(inRe, c->n, c->inRe.get());
    std::copy_n(inIm, c->n, c->inIm.get());
    fftw_execute(c->split);
    std::copy_n(c->outRe.get(), c->n, outRe);
    std::copy_n(c->outIm.get(), c->n, outIm);
  };
}

SplitTransform fftwInterleavedTransform(FftwCase* c) {
  return [c](const double* inRe, const double* inIm, double* outRe, double* outIm) {
    for (int i = 0; i < c->n; ++i) {
      c->in[i][0] = inRe[i];
      c->in[i][1] = inIm[i];
    }
    fftw_execute(c->interleaved);
    for (int i = 0; i < c->n; ++i) {
      outRe[i] = c->out[i][0];
      outIm[i] = c->out[i][1];
    }
  };
}

void timeFftwSplit(benchmark::State& state, FftwCase* c) {
  for (auto _ : state) {
    fftw_execute(c->split);
    benchmark::DoNotOptimize(c->outRe.get());
    benchmark::ClobberMemory();
  }
  addCounters(state, c->n, fftwSplitTransform(c));
  c->fillInput();  // the next run of this row times the random signal again
}

void timeFftwInterleaved(benchmark::State& state, FftwCase* c) {
  for (auto _ : state) {
    fftw_execute(c->interleaved);
    benchmark::DoNotOptimize(c->out.get());
    benchmark::ClobberMemory();
  }
  addCounters(state, c->n, fftwInterleavedTransform(c));
  c->fillInput();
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
  // Converted to the split layout and back, through arrays of its own.
  addCounters(state, n,
              [&fft, n](const double* inRe, const double* inIm, double* outRe, double* outIm) {
                std::vector<std::complex<double>> x(static_cast<std::size_t>(n)), y(x.size());
                for (int i = 0; i < n; ++i) x[i] = {inRe[i], inIm[i]};
                fft.transform(x.data(), y.data());
                for (int i = 0; i < n; ++i) {
                  outRe[i] = y[i].real();
                  outIm[i] = y[i].imag();
                }
              });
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

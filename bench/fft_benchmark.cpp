// Time per transform of the engine, its step-by-step reference and the peer libraries, at the
// benchmark menu's lengths and at a few prime-heavy ones, the plan at both accuracies. Each row
// is named <library>/<N> and carries "MFLOPS" = 5 N log2(N) / (time per transform in microseconds),
// the usual FFT rate, and two accuracy figures measured after the timed loop: "toneDb", the
// kavotrem program's own accuracy figure, and "rmsError" against a reference DFT in long double.
// The real-input rows (real_*, fftw_r2c*, fftw_c2r, kissfft_r2c) transform N reals to the N/2 + 1
// bins or back; their "MFLOPS" is 2.5 N log2(N) / time, half the complex count, as usual for real
// data, and their "rmsError" is that of the real transform (accuracy.h); they have no tone figure.
// Every plan is made before any timing starts; FFTW runs single-threaded. The console shows every
// figure as a plain number; the JSON of --benchmark_out is Google Benchmark's own, with the machine
// and the build in its context.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "accuracy.h"
#include "comparison_cases.h"
#include "kavotrem/fft_plan.h"
#include "kavotrem/instruction_set.h"
#include "kavotrem/mixed_radix_fft.h"
#include "kavotrem/real_fft_plan.h"
#include "reference/mixed_radix_fft.h"

#ifdef KAVOTREM_BENCH_FFTW
#include <fftw3.h>
#endif
#ifdef KAVOTREM_BENCH_KISSFFT
#include <kissfft.hh>
#endif

namespace {

using kavotrem::bench::comparisonLengths;
using kavotrem::bench::RealArrays;
using kavotrem::bench::RealForward;
using kavotrem::bench::RealInverse;
using kavotrem::bench::SplitArrays;
using kavotrem::bench::SplitTransform;

// The speed and accuracy counters of one row, once its timed loop is over. Only the rate
// depends on the timing; the accuracy figures are plain values.
void addCounters(benchmark::State& state, int n, const SplitTransform& transform) {
  state.counters["MFLOPS"] = benchmark::Counter(5.0 * n * std::log2(n) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
  state.counters["toneDb"] = kavotrem::bench::toneAccuracyDb(n, transform);
  state.counters["rmsError"] = kavotrem::bench::rmsRelativeError(n, transform);
}

// The counters of a real-input row: the rate of half the complex count, and the rms error of
// the real transform.
void addRealCounters(benchmark::State& state, int n, double rmsError) {
  state.counters["MFLOPS"] = benchmark::Counter(2.5 * n * std::log2(n) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
  state.counters["rmsError"] = rmsError;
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

// The plan rows time execution only, as FFTW's and KissFFT's do: the plan is made before the
// timed loop. plan_split and plan_interleaved are the default accuracy (Accuracy::high), the
// rows ending in _classic Accuracy::classic.
void timePlanSplit(benchmark::State& state, int n, kavotrem::Accuracy accuracy) {
  const kavotrem::FftPlan plan(n, accuracy);
  SplitArrays a(n);
  for (auto _ : state) {
    plan.forward(a.inRe.data(), a.inIm.data(), a.outRe.data(), a.outIm.data());
    benchmark::DoNotOptimize(a.outRe.data());
    benchmark::ClobberMemory();
  }
  addCounters(state, n,
              [&plan](const double* inRe, const double* inIm, double* outRe, double* outIm) {
                plan.forward(inRe, inIm, outRe, outIm);
              });
}

void timePlanInterleaved(benchmark::State& state, int n, kavotrem::Accuracy accuracy) {
  const kavotrem::FftPlan plan(n, accuracy);
  const SplitArrays a(n);
  std::vector<std::complex<double>> in(static_cast<std::size_t>(n)), out(in.size());
  for (int i = 0; i < n; ++i) in[i] = {a.inRe[i], a.inIm[i]};
  for (auto _ : state) {
    plan.forward(in.data(), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Converted to the split layout and back, through arrays of its own.
  addCounters(state, n,
              [&plan, n](const double* inRe, const double* inIm, double* outRe, double* outIm) {
                std::vector<std::complex<double>> x(static_cast<std::size_t>(n)), y(x.size());
                for (int i = 0; i < n; ++i) x[i] = {inRe[i], inIm[i]};
                plan.forward(x.data(), y.data());
                for (int i = 0; i < n; ++i) {
                  outRe[i] = y[i].real();
                  outIm[i] = y[i].imag();
                }
              });
}

// The real plan's rows, of the default accuracy: forward to interleaved and to split bins, and
// the inverse from interleaved bins, each on a plan made before the timed loop.
void timeRealForward(benchmark::State& state, int n) {
  const kavotrem::RealFftPlan plan(n);
  RealArrays a(n);
  for (auto _ : state) {
    plan.forward(a.in.data(), a.bins.data());
    benchmark::DoNotOptimize(a.bins.data());
    benchmark::ClobberMemory();
  }
  addRealCounters(
      state, n,
      kavotrem::bench::realForwardRmsRelativeError(
          n, [&plan, n](const double* in, double* outRe, double* outIm) {
            std::vector<std::complex<double>> bins(kavotrem::bench::halfSpectrumSize(n));
            plan.forward(in, bins.data());
            for (std::size_t k = 0; k < bins.size(); ++k) {
              outRe[k] = bins[k].real();
              outIm[k] = bins[k].imag();
            }
          }));
}

void timeRealForwardSplit(benchmark::State& state, int n) {
  const kavotrem::RealFftPlan plan(n);
  RealArrays a(n);
  for (auto _ : state) {
    plan.forward(a.in.data(), a.binsRe.data(), a.binsIm.data());
    benchmark::DoNotOptimize(a.binsRe.data());
    benchmark::ClobberMemory();
  }
  addRealCounters(state, n,
                  kavotrem::bench::realForwardRmsRelativeError(
                      n, [&plan](const double* in, double* outRe, double* outIm) {
                        plan.forward(in, outRe, outIm);
                      }));
}

void timeRealInverse(benchmark::State& state, int n) {
  const kavotrem::RealFftPlan plan(n);
  RealArrays a(n);
  for (auto _ : state) {
    plan.inverse(a.inverseIn.data(), a.out.data());
    benchmark::DoNotOptimize(a.out.data());
    benchmark::ClobberMemory();
  }
  addRealCounters(
      state, n,
      kavotrem::bench::realInverseRmsRelativeError(
          n, [&plan, n](const double* inRe, const double* inIm, double* out) {
            std::vector<std::complex<double>> bins(kavotrem::bench::halfSpectrumSize(n));
            for (std::size_t k = 0; k < bins.size(); ++k) bins[k] = {inRe[k], inIm[k]};
            plan.inverse(bins.data(), out);
          }));
}

#ifdef KAVOTREM_BENCH_FFTW
using kavotrem::bench::FftwCase;
using kavotrem::bench::FftwRealCase;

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

// FFTW's real plans, through the case's own arrays, which the timed loop is done with.
RealForward fftwR2cTransform(FftwRealCase* c) {
  return [c](const double* in, double* outRe, double* outIm) {
    std::copy_n(in, c->n, c->in.get());
    fftw_execute(c->r2c);
    for (int k = 0; k <= c->n / 2; ++k) {
      outRe[k] = c->bins[k][0];
      outIm[k] = c->bins[k][1];
    }
  };
}

RealForward fftwR2cSplitTransform(FftwRealCase* c) {
  return [c](const double* in, double* outRe, double* outIm) {
    std::copy_n(in, c->n, c->in.get());
    fftw_execute(c->r2cSplit);
    std::copy_n(c->binsRe.get(), c->n / 2 + 1, outRe);
    std::copy_n(c->binsIm.get(), c->n / 2 + 1, outIm);
  };
}

RealInverse fftwC2rTransform(FftwRealCase* c) {
  return [c](const double* inRe, const double* inIm, double* out) {
    for (int k = 0; k <= c->n / 2; ++k) {
      c->inverseIn[k][0] = inRe[k];
      c->inverseIn[k][1] = inIm[k];
    }
    fftw_execute(c->c2r);
    std::copy_n(c->out.get(), c->n, out);
  };
}

void timeFftwR2c(benchmark::State& state, FftwRealCase* c) {
  for (auto _ : state) {
    fftw_execute(c->r2c);
    benchmark::DoNotOptimize(c->bins.get());
    benchmark::ClobberMemory();
  }
  addRealCounters(state, c->n,
                  kavotrem::bench::realForwardRmsRelativeError(c->n, fftwR2cTransform(c)));
  c->fillInput();
}

void timeFftwR2cSplit(benchmark::State& state, FftwRealCase* c) {
  for (auto _ : state) {
    fftw_execute(c->r2cSplit);
    benchmark::DoNotOptimize(c->binsRe.get());
    benchmark::ClobberMemory();
  }
  addRealCounters(state, c->n,
                  kavotrem::bench::realForwardRmsRelativeError(c->n, fftwR2cSplitTransform(c)));
  c->fillInput();
}

// FFTW's c2r plan may overwrite its input, and each timed call runs on what the call before it
// left there: FFTW's kernels run the same instructions whatever the values, and restoring the
// input at every call would time a copy with it (docs/benchmarks.md).
void timeFftwC2r(benchmark::State& state, FftwRealCase* c) {
  for (auto _ : state) {
    fftw_execute(c->c2r);
    benchmark::DoNotOptimize(c->out.get());
    benchmark::ClobberMemory();
  }
  addRealCounters(state, c->n,
                  kavotrem::bench::realInverseRmsRelativeError(c->n, fftwC2rTransform(c)));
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

// KissFFT's real transform of an even length n, into its own layout (kissfftRealBins).
void timeKissfftR2c(benchmark::State& state, int n) {
  const kissfft<double> fft(static_cast<std::size_t>(n / 2), false);
  const RealArrays a(n);
  std::vector<std::complex<double>> packed(static_cast<std::size_t>(n / 2));
  for (auto _ : state) {
    fft.transform_real(a.in.data(), packed.data());
    benchmark::DoNotOptimize(packed.data());
    benchmark::ClobberMemory();
  }
  addRealCounters(state, n,
                  kavotrem::bench::realForwardRmsRelativeError(
                      n, [&fft, n](const double* in, double* outRe, double* outIm) {
                        std::vector<std::complex<double>> own(static_cast<std::size_t>(n / 2));
                        fft.transform_real(in, own.data());
                        const auto bins = kavotrem::bench::kissfftRealBins(own.data(), n);
                        for (std::size_t k = 0; k < bins.size(); ++k) {
                          outRe[k] = bins[k].real();
                          outIm[k] = bins[k].imag();
                        }
                      }));
}
#endif

// The plan's rows of each accuracy, named plan_split<suffix> and plan_interleaved<suffix>.
constexpr std::pair<const char*, kavotrem::Accuracy> planAccuracies[] = {
    {"", kavotrem::Accuracy::high}, {"_classic", kavotrem::Accuracy::classic}};

std::string rowName(const char* library, int n, const char* suffix = "") {
  std::string name = library;
  name += suffix;
  name += '/';
  name += std::to_string(n);
  return name;
}

// Google Benchmark's console writes counters with SI prefixes ("9.25643k/s", "1.91242f"), which
// read badly for an error figure. This one writes the times in microseconds, MFLOPS and the tone
// figure as plain numbers and the rms error in scientific notation, one row per line.
class PlainReporter : public benchmark::ConsoleReporter {
 public:
  PlainReporter() : ConsoleReporter(OO_None) {}

 protected:
  void PrintHeader(const Run&) override {
    const std::string header =
        row("Benchmark", "Time [us]", "CPU [us]", "Iterations", "MFLOPS", "toneDb", "rmsError");
    GetOutputStream() << header << '\n' << std::string(header.size(), '-') << '\n';
  }

  void PrintRunData(const Run& run) override {
    std::ostream& out = GetOutputStream();
    if (run.error_occurred) {
      out << row(run.benchmark_name(), "ERROR: " + run.error_message) << '\n';
      return;
    }
    // A coefficient of variation is a fraction of the mean, for every column alike.
    const bool percentage =
        run.run_type == Run::RT_Aggregate && run.aggregate_unit == benchmark::kPercentage;
    const double toMicroseconds = 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    const auto figure = [percentage](double value, const char* format) {
      return percentage ? number(value * 100.0, "%.2f%%") : number(value, format);
    };
    const auto counter = [&run, &figure](const char* name, const char* format) {
      const auto found = run.counters.find(name);
      return found == run.counters.end() ? std::string("-") : figure(found->second.value, format);
    };
    // A percentage row holds its fractions as they are, not as times per iteration.
    const double realTime =
        percentage ? run.real_accumulated_time : run.GetAdjustedRealTime() * toMicroseconds;
    const double cpuTime =
        percentage ? run.cpu_accumulated_time : run.GetAdjustedCPUTime() * toMicroseconds;
    std::string line =
        row(run.benchmark_name(), figure(realTime, "%.3f"), figure(cpuTime, "%.3f"),
            run.run_type == Run::RT_Aggregate ? "" : std::to_string(run.iterations),
            counter("MFLOPS", "%.1f"), counter("toneDb", "%.1f"), counter("rmsError", "%.3e"));
    for (const auto& [name, value] : run.counters) {
      if (name != "MFLOPS" && name != "toneDb" && name != "rmsError") {
        line += "  " + name + "=" + figure(value.value, "%g");
      }
    }
    out << line << '\n';
  }

 private:
  static std::string number(double value, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
  }

  // The name left-aligned in the widest name's width, then the columns right-aligned.
  std::string row(const std::string& name, const std::string& time, const std::string& cpu = "",
                  const std::string& iterations = "", const std::string& mflops = "",
                  const std::string& tone = "", const std::string& error = "") const {
    char text[512];
    std::snprintf(text, sizeof text, "%-*s %12s %12s %11s %10s %8s %10s",
                  static_cast<int>(name_field_width_), name.c_str(), time.c_str(), cpu.c_str(),
                  iterations.c_str(), mflops.c_str(), tone.c_str(), error.c_str());
    std::string line = text;
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }
};

}  // namespace

// Whether the console is left to this file's reporter: unless --benchmark_format asks for
// Google Benchmark's JSON or CSV there.
bool plainConsole(int argc, char** argv) {
  const std::string formatFlag = "--benchmark_format=";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind(formatFlag, 0) == 0 && argument != formatFlag + "console") return false;
  }
  return true;
}

int main(int argc, char** argv) {
  const bool plain = plainConsole(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

#ifdef KAVOTREM_BENCH_FFTW
  std::vector<std::unique_ptr<FftwCase>> fftwCases;
  std::vector<std::unique_ptr<FftwRealCase>> fftwRealCases;
  for (const int n : comparisonLengths) {
    fftwCases.push_back(std::make_unique<FftwCase>(n));
    fftwRealCases.push_back(std::make_unique<FftwRealCase>(n, FftwRealCase::allPlans));
  }
#endif

  for (std::size_t i = 0; i < std::size(comparisonLengths); ++i) {
    const int n = comparisonLengths[i];
    benchmark::RegisterBenchmark(rowName("kavotrem", n).c_str(), timeKavotrem, n)
        ->Unit(benchmark::kMicrosecond);
    for (const auto& [suffix, accuracy] : planAccuracies) {
      benchmark::RegisterBenchmark(rowName("plan_split", n, suffix).c_str(), timePlanSplit, n,
                                   accuracy)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(rowName("plan_interleaved", n, suffix).c_str(),
                                   timePlanInterleaved, n, accuracy)
          ->Unit(benchmark::kMicrosecond);
    }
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
    // Real input: N reals to the N/2 + 1 bins and back, beside the complex plan of N above.
    benchmark::RegisterBenchmark(rowName("real_forward", n).c_str(), timeRealForward, n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(rowName("real_forward_split", n).c_str(), timeRealForwardSplit, n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(rowName("real_inverse", n).c_str(), timeRealInverse, n)
        ->Unit(benchmark::kMicrosecond);
#ifdef KAVOTREM_BENCH_FFTW
    benchmark::RegisterBenchmark(rowName("fftw_r2c", n).c_str(), timeFftwR2c,
                                 fftwRealCases[i].get())
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(rowName("fftw_r2c_split", n).c_str(), timeFftwR2cSplit,
                                 fftwRealCases[i].get())
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(rowName("fftw_c2r", n).c_str(), timeFftwC2r,
                                 fftwRealCases[i].get())
        ->Unit(benchmark::kMicrosecond);
#endif
#ifdef KAVOTREM_BENCH_KISSFFT
    if (n % 2 == 0) {
      benchmark::RegisterBenchmark(rowName("kissfft_r2c", n).c_str(), timeKissfftR2c, n)
          ->Unit(benchmark::kMicrosecond);
    }
#endif
  }

  // What the plots' caption names beside Google Benchmark's own context.
  if (const std::string model = kavotrem::cpuModel(); !model.empty()) {
    benchmark::AddCustomContext("cpu_model", model);
  }
  benchmark::AddCustomContext("kavotrem_build", KAVOTREM_BENCH_BUILD);
  benchmark::AddCustomContext("kavotrem_instruction_set", kavotrem::instructionSet());

  PlainReporter console;
  benchmark::RunSpecifiedBenchmarks(plain ? &console : nullptr);
  benchmark::Shutdown();
  return 0;
}

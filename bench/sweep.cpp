// Whether the plan is fast at every supported length, not only at the comparison benchmark's
// named ones: a kavotrem::FftPlan, split and interleaved, against FFTW's split and interleaved
// FFTW_MEASURE plans and KissFFT, all on one thread, at a seeded sample of lengths
// (sweep_lengths.h) or at the lengths given. With real input, a kavotrem::RealFftPlan's forward
// (N reals to the N/2 + 1 interleaved bins) against the complex plan of the same N, FFTW's r2c
// FFTW_MEASURE plan and KissFFT's real transform (even N only), and its inverse against its
// forward.
//
//   build/bench/kavotrem_sweep [--seed N] [--lengths N,N,...] [--rounds R] [--min-time SECONDS]
//                              [--output FILE.json]
//
// Timing. Each (length, library) pair is timed in batches of calls lasting about --min-time
// seconds (default 0.005), the number of calls chosen once, before the rounds. A round times
// every pair once, in an order drawn afresh, so that a drift of the machine's speed hits every
// library alike; each ratio is taken within a round, and its median over the rounds (--rounds,
// default 9) is reported. The arrays are packed from a 64-byte boundary as in the comparison
// benchmark, FFTW's are its own. Before timing, every library's output is checked against the
// plan's, a real transform's against the complex plan's of the same signal (exit status 1 if one
// differs).
//
// Output. A table of the ratios per length on standard output, progress on standard error, and
// with --output the whole run as JSON (the input of tools/sweep_report.py); a library that does
// not run at a length (KissFFT's real transform at odd N) has no time there, and its ratios read
// "-" on the console and are left out of that length's JSON. Exit status 2 for bad options.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "comparison_cases.h"
#include "json_text.h"
#include "kavotrem/fft_plan.h"
#include "kavotrem/instruction_set.h"
#include "kavotrem/real_fft_plan.h"
#include "program_support.h"
#include "sweep_lengths.h"

#ifdef KAVOTREM_BENCH_KISSFFT
#include <kissfft.hh>
#endif

namespace {

using kavotrem::jsonString;
using kavotrem::bench::allowedCpus;
using kavotrem::bench::BadOption;
using kavotrem::bench::InterleavedArrays;
using kavotrem::bench::jsonNumber;
using kavotrem::bench::parseLengths;
using kavotrem::bench::parseNumber;
using kavotrem::bench::RealArrays;
using kavotrem::bench::SplitArrays;
using kavotrem::bench::utcNow;

// The plan at its default accuracy (high), and at the classic one; then the real transforms,
// the real plan at the default accuracy.
enum Library {
  planSplit,
  planInterleaved,
  planSplitClassic,
  planInterleavedClassic,
  fftwSplit,
  fftwInterleaved,
  kissFft,
  realForward,
  realInverse,
  fftwR2c,
  kissFftR2c,
  libraryCount
};

constexpr const char* libraryNames[libraryCount] = {"plan_split",
                                                    "plan_interleaved",
                                                    "plan_split_classic",
                                                    "plan_interleaved_classic",
                                                    "fftw_split",
                                                    "fftw_interleaved",
                                                    "kissfft",
                                                    "real_forward",
                                                    "real_inverse",
                                                    "fftw_r2c",
                                                    "kissfft_r2c"};

constexpr bool isBuilt(Library library) {
  switch (library) {
    case fftwSplit:
    case fftwInterleaved:
    case fftwR2c:
#ifdef KAVOTREM_BENCH_FFTW
      return true;
#else
      return false;
#endif
    case kissFft:
    case kissFftR2c:
#ifdef KAVOTREM_BENCH_KISSFFT
      return true;
#else
      return false;
#endif
    default:
      return true;
  }
}

// The real transforms, the libraries from realForward on: N reals to N/2 + 1 bins, or back.
constexpr bool isReal(Library library) {
  return library >= realForward;
}

// Whether the library runs at length n: KissFFT's real transform takes even lengths only.
constexpr bool runsAt(Library library, int n) {
  return isBuilt(library) && (library != kissFftR2c || n % 2 == 0);
}

// The ratios of times per transform that the sweep reports: below 1 the plan is faster in the
// first three, above 1 in the fourth; then high accuracy's time over classic's. With real input:
// the real forward over the complex plan of the same length and over FFTW's r2c (below 1 the
// real plan is faster), the inverse over the forward, and KissFFT's real transform over the real
// forward (above 1 the real plan is faster). label: the console's column heading.
struct Ratio {
  Library numerator, denominator;
  const char* label;
};
constexpr Ratio ratios[] = {
    {planSplit, fftwInterleaved, "split/fftw_il"},
    {planInterleaved, fftwInterleaved, "il/fftw_il"},
    {planSplit, fftwSplit, "split/fftw_split"},
    {kissFft, planInterleaved, "kissfft/il"},
    {planSplit, planSplitClassic, "split/classic"},
    {planInterleaved, planInterleavedClassic, "il/classic"},
    {realForward, planInterleaved, "real/il"},
    {realForward, fftwR2c, "real/fftw_r2c"},
    {realInverse, realForward, "inverse/real"},
    {kissFftR2c, realForward, "kissfft_r2c/real"},
};

std::string ratioName(const Ratio& ratio) {
  return std::string(libraryNames[ratio.numerator]) + "/" + libraryNames[ratio.denominator];
}

bool isBuilt(const Ratio& ratio) {
  return isBuilt(ratio.numerator) && isBuilt(ratio.denominator);
}

bool runsAt(const Ratio& ratio, int n) {
  return runsAt(ratio.numerator, n) && runsAt(ratio.denominator, n);
}

// Keeps the compiler from dropping a timed call whose output nobody reads, or from merging it
// with the next.
inline void keepOutput(const void* output) {
#if defined(__GNUC__)
  asm volatile("" : : "g"(output) : "memory");
#else
  static const void* volatile sink;
  sink = output;
#endif
}

// One length: the plans, the peers' plans and every library's arrays, made before any timing.
struct LengthCase {
  int n;
  kavotrem::FftPlan plan;
  kavotrem::FftPlan classicPlan;
  SplitArrays split;
  InterleavedArrays interleaved;
  kavotrem::RealFftPlan realPlan;
  RealArrays real;
#ifdef KAVOTREM_BENCH_FFTW
  kavotrem::bench::FftwCase fftw;
  kavotrem::bench::FftwRealCase fftwReal;
#endif
#ifdef KAVOTREM_BENCH_KISSFFT
  ::kissfft<double> kiss;
  InterleavedArrays kissArrays;
  // KissFFT's real transform, of even lengths only, into the first n/2 values of
  // kissRealArrays.bins in its own layout (kissfftRealBins).
  std::optional<::kissfft<double>> kissReal;
  RealArrays kissRealArrays;
#endif

  explicit LengthCase(int length)
      : n(length),
        plan(length),
        classicPlan(length, kavotrem::Accuracy::classic),
        split(length),
        interleaved(length),
        realPlan(length),
        real(length)
#ifdef KAVOTREM_BENCH_FFTW
        ,
        fftw(length),
        fftwReal(length, kavotrem::bench::FftwRealCase::forwardOnly)
#endif
#ifdef KAVOTREM_BENCH_KISSFFT
        ,
        kiss(static_cast<std::size_t>(length), false),
        kissArrays(length),
        kissRealArrays(length)
#endif
  {
#ifdef KAVOTREM_BENCH_KISSFFT
    if (runsAt(kissFftR2c, length)) kissReal.emplace(static_cast<std::size_t>(length / 2), false);
#endif
  }

  void run(Library library) {
    switch (library) {
      case planSplit:
        plan.forward(split.inRe.data(), split.inIm.data(), split.outRe.data(), split.outIm.data());
        keepOutput(split.outRe.data());
        return;
      case planInterleaved:
        plan.forward(interleaved.in.data(), interleaved.out.data());
        keepOutput(interleaved.out.data());
        return;
      case planSplitClassic:
        classicPlan.forward(split.inRe.data(), split.inIm.data(), split.outRe.data(),
                            split.outIm.data());
        keepOutput(split.outRe.data());
        return;
      case planInterleavedClassic:
        classicPlan.forward(interleaved.in.data(), interleaved.out.data());
        keepOutput(interleaved.out.data());
        return;
#ifdef KAVOTREM_BENCH_FFTW
      case fftwSplit:
        fftw_execute(fftw.split);
        keepOutput(fftw.outRe.get());
        return;
      case fftwInterleaved:
        fftw_execute(fftw.interleaved);
        keepOutput(fftw.out.get());
        return;
#endif
#ifdef KAVOTREM_BENCH_KISSFFT
      case kissFft:
        kiss.transform(kissArrays.in.data(), kissArrays.out.data());
        keepOutput(kissArrays.out.data());
        return;
#endif
      case realForward:
        realPlan.forward(real.in.data(), real.bins.data());
        keepOutput(real.bins.data());
        return;
      case realInverse:
        realPlan.inverse(real.inverseIn.data(), real.out.data());
        keepOutput(real.out.data());
        return;
#ifdef KAVOTREM_BENCH_FFTW
      case fftwR2c:
        fftw_execute(fftwReal.r2c);
        keepOutput(fftwReal.bins.get());
        return;
#endif
#ifdef KAVOTREM_BENCH_KISSFFT
      case kissFftR2c:
        kissReal->transform_real(kissRealArrays.in.data(), kissRealArrays.bins.data());
        keepOutput(kissRealArrays.bins.data());
        return;
#endif
      default:
        return;
    }
  }

  // The library's output after run(library).
  std::complex<double> output(Library library, int k) const {
    switch (library) {
      case planInterleaved:
      case planInterleavedClassic:
        return interleaved.out[k];
#ifdef KAVOTREM_BENCH_FFTW
      case fftwSplit:
        return {fftw.outRe[k], fftw.outIm[k]};
      case fftwInterleaved:
        return {fftw.out[k][0], fftw.out[k][1]};
#endif
#ifdef KAVOTREM_BENCH_KISSFFT
      case kissFft:
        return kissArrays.out[k];
#endif
      default:
        return {split.outRe[k], split.outIm[k]};
    }
  }

  // A real library's output after run(library): the n/2 + 1 bins of a forward, the n reals of
  // the inverse (with zero imaginary parts).
  std::vector<std::complex<double>> realOutput(Library library) const {
    switch (library) {
      case realInverse:
        return {real.out.begin(), real.out.end()};
#ifdef KAVOTREM_BENCH_FFTW
      case fftwR2c: {
        std::vector<std::complex<double>> bins(kavotrem::bench::halfSpectrumSize(n));
        for (std::size_t k = 0; k < bins.size(); ++k) {
          bins[k] = {fftwReal.bins[k][0], fftwReal.bins[k][1]};
        }
        return bins;
      }
#endif
#ifdef KAVOTREM_BENCH_KISSFFT
      case kissFftR2c:
        return kavotrem::bench::kissfftRealBins(kissRealArrays.bins.data(), n);
#endif
      default:
        return {real.bins.begin(), real.bins.end()};
    }
  }

  // What a real library's output should be, by the complex plan: the first n/2 + 1 bins of
  // (in, 0), or the real parts of the inverse of the whole Hermitian spectrum.
  std::vector<std::complex<double>> realExpected(Library library) const {
    const auto count = static_cast<std::size_t>(n);
    std::vector<std::complex<double>> x(count), y(count);
    if (library == realInverse) {
      const auto half = kavotrem::bench::halfSpectrumSize(n);
      for (std::size_t k = 0; k < count; ++k) {
        x[k] = k < half ? real.inverseIn[k] : std::conj(real.inverseIn[count - k]);
      }
      plan.inverse(x.data(), y.data());
      for (std::complex<double>& value : y) value = value.real();
      return y;
    }
    for (std::size_t j = 0; j < count; ++j) x[j] = real.in[j];
    plan.forward(x.data(), y.data());
    y.resize(kavotrem::bench::halfSpectrumSize(n));
    return y;
  }
};

// The rms difference of the library's output from the plan's split one (a real library's from
// the complex plan's of the same signal), relative to the rms of that output: a few times 1e-16
// to 1e-13 between correct transforms.
double relativeDifference(LengthCase& c, Library library) {
  double difference = 0.0, size = 0.0;
  if (isReal(library)) {
    c.run(library);
    const std::vector<std::complex<double>> output = c.realOutput(library);
    const std::vector<std::complex<double>> expected = c.realExpected(library);
    for (std::size_t k = 0; k < expected.size(); ++k) {
      difference += std::norm(output[k] - expected[k]);
      size += std::norm(expected[k]);
    }
    return std::sqrt(difference / size);
  }
  c.run(planSplit);
  c.run(library);
  for (int k = 0; k < c.n; ++k) {
    difference += std::norm(c.output(library, k) - c.output(planSplit, k));
    size += std::norm(c.output(planSplit, k));
  }
  return std::sqrt(difference / size);
}

using Clock = std::chrono::steady_clock;

double secondsFor(LengthCase& c, Library library, std::int64_t calls) {
  const Clock::time_point start = Clock::now();
  for (std::int64_t i = 0; i < calls; ++i) c.run(library);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The number of calls that last about minTime seconds, at least one.
std::int64_t callsFor(LengthCase& c, Library library, double minTime) {
  for (std::int64_t calls = 1;; calls *= 2) {
    const double seconds = secondsFor(c, library, calls);
    if (seconds >= minTime / 8) {
      return std::max<std::int64_t>(1,
                                    std::llround(static_cast<double>(calls) * minTime / seconds));
    }
  }
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Options {
  std::uint64_t seed = kavotrem::bench::defaultSweepSeed;
  std::vector<int> lengths;  // empty: the seed's sample
  int rounds = 9;
  double minTime = 0.005;
  std::string output;
};

constexpr const char* usage =
    "usage: kavotrem_sweep [--seed N] [--lengths N,N,...] [--rounds R] [--min-time SECONDS]\n"
    "                      [--output FILE.json]\n"
    "  --seed N           seed of the sample of lengths and of the rounds' order (default 1)\n"
    "  --lengths N,N,...  these supported lengths instead of the sample\n"
    "  --rounds R         rounds of timing, each ratio the median over them (default 9)\n"
    "  --min-time S       seconds per timed batch of calls (default 0.005)\n"
    "  --output FILE      also write the run as JSON to FILE\n";

// The options, or none after --help.
std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") return std::nullopt;
    // --name=value or --name value.
    std::string_view name = argument, value;
    if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      throw BadOption{std::string(name) + ": no value"};
    }
    if (name == "--seed") {
      options.seed = parseNumber<std::uint64_t>(name, value);
    } else if (name == "--lengths") {
      options.lengths = parseLengths(value);
    } else if (name == "--rounds") {
      options.rounds = parseNumber<int>(name, value);
      if (options.rounds < 1) throw BadOption{"--rounds: at least 1"};
    } else if (name == "--min-time") {
      options.minTime = parseNumber<double>(name, value);
      if (!(options.minTime > 0 && options.minTime <= 60)) {
        throw BadOption{"--min-time: seconds above 0, at most 60"};
      }
    } else if (name == "--output") {
      options.output = value;
    } else {
      throw BadOption{"unknown option '" + std::string(name) + "'"};
    }
  }
  return options;
}

// What one length's rounds gave, for the libraries and ratios that run at its length.
struct LengthResult {
  int n;
  std::string schedule;      // the plan's describe()
  std::string realSchedule;  // the real plan's
  double medianMicroseconds[libraryCount] = {};
  double medianRatio[std::size(ratios)] = {};
};

void writeJson(std::ostream& out, const Options& options,
               const std::vector<LengthResult>& results) {
  out << "{\n  \"context\": {\n";
  out << "    \"program\": \"kavotrem_sweep\",\n";
  out << "    \"date\": " << jsonString(utcNow()) << ",\n";
  out << "    \"cpu_model\": " << jsonString(kavotrem::cpuModel()) << ",\n";
  out << "    \"cpus_allowed\": " << jsonString(allowedCpus()) << ",\n";
  out << "    \"build\": " << jsonString(KAVOTREM_BENCH_BUILD) << ",\n";
  out << "    \"instruction_set\": " << jsonString(kavotrem::instructionSet()) << ",\n";
#ifdef KAVOTREM_BENCH_FFTW
  out << "    \"fftw_version\": " << jsonString(fftw_version) << ",\n";
#endif
  out << "    \"lengths_from\": \"" << (options.lengths.empty() ? "sample" : "list") << "\",\n";
  out << "    \"seed\": " << options.seed << ",\n";
  out << "    \"rounds\": " << options.rounds << ",\n";
  out << "    \"min_time_s\": " << jsonNumber(options.minTime) << "\n  },\n";
  out << "  \"libraries\": [";
  const char* separator = "";
  for (int library = 0; library < libraryCount; ++library) {
    if (!isBuilt(static_cast<Library>(library))) continue;
    out << separator << jsonString(libraryNames[library]);
    separator = ", ";
  }
  out << "],\n  \"ratios\": [";
  separator = "";
  for (const Ratio& ratio : ratios) {
    if (!isBuilt(ratio)) continue;
    out << separator << jsonString(ratioName(ratio));
    separator = ", ";
  }
  out << "],\n  \"lengths\": [";
  separator = "\n";
  for (const LengthResult& result : results) {
    out << separator << "    {\"n\": " << result.n
        << ", \"factors\": " << jsonString(kavotrem::bench::factorization(result.n))
        << ", \"class\": "
        << jsonString(kavotrem::bench::shapeClassName(kavotrem::bench::shapeClass(result.n)))
        << ", \"group\": " << jsonString(kavotrem::bench::shapeGroup(result.n))
        << ",\n     \"schedule\": " << jsonString(result.schedule)
        << ",\n     \"real_schedule\": " << jsonString(result.realSchedule)
        << ",\n     \"median_us\": {";
    const char* inner = "";
    for (int library = 0; library < libraryCount; ++library) {
      if (!runsAt(static_cast<Library>(library), result.n)) continue;
      out << inner << jsonString(libraryNames[library]) << ": "
          << jsonNumber(result.medianMicroseconds[library]);
      inner = ", ";
    }
    out << "},\n     \"ratios\": {";
    inner = "";
    for (std::size_t r = 0; r < std::size(ratios); ++r) {
      if (!runsAt(ratios[r], result.n)) continue;
      out << inner << jsonString(ratioName(ratios[r])) << ": " << jsonNumber(result.medianRatio[r]);
      inner = ", ";
    }
    out << "}}";
    separator = ",\n";
  }
  out << "\n  ]\n}\n";
}

void printTable(const Options& options, const std::vector<LengthResult>& results) {
  std::printf("Times per transform, ratio of library to library: median of %d rounds.\n",
              options.rounds);
  std::printf(
      "split, il: the plan's split and interleaved calls; fftw_*: FFTW's plans; real,\n"
      "inverse: the real plan's forward and inverse.\n");
  std::printf("%6s  %-16s %-26s", "n", "factors", "group");
  for (const Ratio& ratio : ratios) {
    if (isBuilt(ratio)) std::printf(" %16s", ratio.label);
  }
  std::printf("\n");
  for (const LengthResult& result : results) {
    std::printf("%6d  %-16s %-26s", result.n, kavotrem::bench::factorization(result.n).c_str(),
                kavotrem::bench::shapeGroup(result.n));
    for (std::size_t r = 0; r < std::size(ratios); ++r) {
      if (runsAt(ratios[r], result.n)) {
        std::printf(" %16.3f", result.medianRatio[r]);
      } else if (isBuilt(ratios[r])) {
        std::printf(" %16s", "-");
      }
    }
    std::printf("\n");
  }
}

int sweep(const Options& options) {
  const std::vector<int> lengths =
      options.lengths.empty() ? kavotrem::bench::sampleSweepLengths(options.seed) : options.lengths;
  std::vector<Library> libraries;
  for (int library = 0; library < libraryCount; ++library) {
    if (isBuilt(static_cast<Library>(library))) libraries.push_back(static_cast<Library>(library));
  }

  // FFTW_MEASURE times candidate plans, the longest part of a sweep: progress as it goes.
  std::vector<std::unique_ptr<LengthCase>> cases;
  for (const int n : lengths) {
    if (cases.size() % 25 == 0) {
      std::fprintf(stderr, "kavotrem_sweep: planning lengths %zu.. of %zu\n", cases.size() + 1,
                   lengths.size());
    }
    cases.push_back(std::make_unique<LengthCase>(n));
  }
  for (const auto& c : cases) {
    for (const Library library : libraries) {
      if (!runsAt(library, c->n)) continue;
      if (const double difference = relativeDifference(*c, library); !(difference < 1e-10)) {
        std::fprintf(stderr, "kavotrem_sweep: %s differs from %s at %d by %.3g\n",
                     libraryNames[library], isReal(library) ? "the complex plan" : "plan_split",
                     c->n, difference);
        return 1;
      }
    }
  }

  // Every (length, library) pair that runs as one index, length-major.
  std::vector<int> pairs;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (const Library library : libraries) {
      if (runsAt(library, cases[i]->n)) {
        pairs.push_back(static_cast<int>(i) * libraryCount + library);
      }
    }
  }
  std::vector<std::int64_t> calls(cases.size() * libraryCount);
  for (const int pair : pairs) {
    calls[pair] = callsFor(*cases[pair / libraryCount], static_cast<Library>(pair % libraryCount),
                           options.minTime);
  }

  // seconds[round][pair]: seconds per call.
  std::vector<std::vector<double>> seconds(options.rounds,
                                           std::vector<double>(cases.size() * libraryCount));
  std::mt19937_64 order(options.seed);
  for (int round = 0; round < options.rounds; ++round) {
    std::fprintf(stderr, "kavotrem_sweep: round %d of %d\n", round + 1, options.rounds);
    kavotrem::bench::shuffle(pairs, order);
    for (const int pair : pairs) {
      LengthCase& c = *cases[pair / libraryCount];
      const auto library = static_cast<Library>(pair % libraryCount);
      c.run(library);  // the arrays back in the cache after the pair timed before
      seconds[round][pair] = secondsFor(c, library, calls[pair]) / static_cast<double>(calls[pair]);
    }
  }

  std::vector<LengthResult> results;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    LengthResult result{cases[i]->n, cases[i]->plan.describe(), cases[i]->realPlan.describe()};
    const auto at = [&](int round, Library library) {
      return seconds[round][i * libraryCount + library];
    };
    for (const Library library : libraries) {
      if (!runsAt(library, result.n)) continue;
      std::vector<double> times;
      for (int round = 0; round < options.rounds; ++round) times.push_back(at(round, library));
      result.medianMicroseconds[library] = median(times) * 1e6;
    }
    for (std::size_t r = 0; r < std::size(ratios); ++r) {
      if (!runsAt(ratios[r], result.n)) continue;
      std::vector<double> perRound;
      for (int round = 0; round < options.rounds; ++round) {
        perRound.push_back(at(round, ratios[r].numerator) / at(round, ratios[r].denominator));
      }
      result.medianRatio[r] = median(perRound);
    }
    results.push_back(result);
  }

  printTable(options, results);
  const auto write = [&](std::ostream& file) { writeJson(file, options, results); };
  if (!options.output.empty() &&
      !kavotrem::bench::writeFile("kavotrem_sweep", options.output, write)) {
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return kavotrem::bench::runProgram("kavotrem_sweep", usage, argc, argv, parseOptions, sweep);
}

// How accurate the plan and the real-input plan are, at both accuracies, beside FFTW: the rms
// relative error of the forward transform against a quad-precision reference, and the largest
// error of a round trip through the inverse, at the comparison benchmark's lengths and at the
// sweep's seeded sample (sweep_lengths.h), or at the lengths given. Nothing is timed.
//
//   build/bench/kavotrem_accuracy [--seed N] [--lengths N,N,...] [--inputs K]
//                                 [--fftw-planner measure|estimate] [--output FILE.json]
//
// Inputs. At each length, K signals (--inputs, default 3), numbered 1..K; both parts of every
// element uniform in [-1, 1): signal s of length n draws from std::mt19937_64 seeded with
// s * 2^32 + n, each part (draw >> 11) * 2^-52 - 1 in turn, real part first, so that every
// platform and standard library gives the same doubles. The real libraries' signal s of length
// n is the real parts of the complex signal s of length n: the same draws, the imaginary parts
// left unused.
//
// Libraries. plan_high and plan_classic: kavotrem::FftPlan at Accuracy::high and
// Accuracy::classic, split arrays; fftw: FFTW's interleaved double plans, made with
// FFTW_MEASURE (or FFTW_ESTIMATE with --fftw-planner estimate), the backward plan with the
// wisdom of the forward one. On the real signals: real_high and real_classic,
// kavotrem::RealFftPlan at Accuracy::high and Accuracy::classic, interleaved bins; fftw_r2c:
// FFTW's r2c and c2r double plans, planned as the complex ones.
//
// Figures. rms: sqrt(sum |X - ref|^2 / sum |ref|^2) of the forward transform, where ref is
// FFTW's quad-precision transform (libfftw3q) of the same input, whose own error lies some
// fifteen digits below a double transform's; the median and the largest over the inputs. For
// the real libraries the sums run over the n/2 + 1 bins of the half spectrum, ref from FFTW's
// quad-precision r2c plan. round_trip: max |y - x| / max |x| over the elements, y the library's
// inverse of its own forward output, each part multiplied by 1.0 / n as numpy's ifft scales; the
// largest over the inputs. Before measuring, both quad-precision references are checked against
// a direct DFT in long double at a few small lengths (exit status 1 if either differs).
//
// Output. Tables per length on standard output (the complex libraries', then the real ones'),
// progress on standard error, and with --output the whole run as JSON (the input of
// tools/accuracy_report.py, and of tools/numpy_round_trip.py, which adds numpy's round trip to
// the complex libraries'). Exit status 2 for bad options.
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comparison_cases.h"
#include "json_text.h"
#include "kavotrem/fft_plan.h"
#include "kavotrem/instruction_set.h"
#include "kavotrem/real_fft_plan.h"
#include "program_support.h"
#include "run_context.h"
#include "sweep_lengths.h"

namespace {

using kavotrem::jsonString;
using kavotrem::bench::BadOption;
using kavotrem::bench::jsonNumber;
using kavotrem::bench::parseNumber;

// The complex libraries, then the real ones, each group in the same order: the high plan, the
// classic plan, FFTW.
enum Library { planHigh, planClassic, fftw, realHigh, realClassic, fftwR2c, libraryCount };
constexpr int librariesPerGroup = realHigh;

constexpr const char* libraryNames[libraryCount] = {"plan_high", "plan_classic", "fftw",
                                                    "real_high", "real_classic", "fftw_r2c"};

// Signal `input` of length n (see Inputs above).
std::vector<std::complex<double>> inputSignal(int n, std::uint64_t input) {
  std::mt19937_64 generator((input << 32) + static_cast<std::uint64_t>(n));
  const auto part = [&generator] { return static_cast<double>(generator() >> 11) * 0x1p-52 - 1.0; };
  std::vector<std::complex<double>> x(static_cast<std::size_t>(n));
  for (auto& value : x) {
    const double re = part();
    value = {re, part()};
  }
  return x;
}

// Real signal `input` of length n (see Inputs above).
std::vector<double> realInputSignal(int n, std::uint64_t input) {
  const std::vector<std::complex<double>> x = inputSignal(n, input);
  std::vector<double> re(x.size());
  std::transform(x.begin(), x.end(), re.begin(), [](std::complex<double> z) { return z.real(); });
  return re;
}

template <class T>
struct FftwFree {
  void operator()(T* p) const {
    if constexpr (std::is_same_v<T, fftwq_complex> || std::is_same_v<T, __float128>) {
      fftwq_free(p);
    } else {
      fftw_free(p);
    }
  }
};
template <class T>
using FftwArray = std::unique_ptr<T[], FftwFree<T>>;

// The forward DFT in quad precision, as long doubles: FFTW's plans of quad-precision values, of
// complex input (all n bins) and of real input (the n/2 + 1 bins of the half spectrum).
class QuadReference {
 public:
  explicit QuadReference(int n)
      : n_(n),
        in_(static_cast<fftwq_complex*>(fftwq_malloc(sizeof(fftwq_complex) * size()))),
        realIn_(static_cast<__float128*>(fftwq_malloc(sizeof(__float128) * size()))),
        out_(static_cast<fftwq_complex*>(fftwq_malloc(sizeof(fftwq_complex) * size()))),
        plan_(fftwq_plan_dft_1d(n, in_.get(), out_.get(), FFTW_FORWARD, FFTW_ESTIMATE)),
        realPlan_(fftwq_plan_dft_r2c_1d(n, realIn_.get(), out_.get(), FFTW_ESTIMATE)) {}
  ~QuadReference() {
    fftwq_destroy_plan(plan_);
    fftwq_destroy_plan(realPlan_);
  }
  QuadReference(const QuadReference&) = delete;
  QuadReference& operator=(const QuadReference&) = delete;

  std::vector<std::complex<long double>> operator()(const std::vector<std::complex<double>>& x) {
    for (std::size_t i = 0; i < size(); ++i) {
      in_[i][0] = x[i].real();
      in_[i][1] = x[i].imag();
    }
    fftwq_execute(plan_);
    return output(size());
  }

  std::vector<std::complex<long double>> operator()(const std::vector<double>& x) {
    std::copy(x.begin(), x.end(), realIn_.get());
    fftwq_execute(realPlan_);
    return output(size() / 2 + 1);
  }

 private:
  std::size_t size() const { return static_cast<std::size_t>(n_); }
  std::vector<std::complex<long double>> output(std::size_t bins) const {
    std::vector<std::complex<long double>> result(bins);
    for (std::size_t i = 0; i < bins; ++i) {
      result[i] = {static_cast<long double>(out_[i][0]), static_cast<long double>(out_[i][1])};
    }
    return result;
  }
  int n_;
  FftwArray<fftwq_complex> in_;
  FftwArray<__float128> realIn_;
  FftwArray<fftwq_complex> out_;
  fftwq_plan plan_, realPlan_;
};

// The defining sum in long double, the roots of unity from the exponent j * k reduced mod n.
std::vector<std::complex<long double>> directDft(const std::vector<std::complex<double>>& x) {
  const std::size_t n = x.size();
  std::vector<std::complex<long double>> result(n);
  for (std::size_t k = 0; k < n; ++k) {
    std::complex<long double> sum = 0.0L;
    for (std::size_t j = 0; j < n; ++j) {
      const long double angle = -2.0L * std::numbers::pi_v<long double> *
                                static_cast<long double>(j * k % n) / static_cast<long double>(n);
      sum += std::complex<long double>(x[j]) * std::polar(1.0L, angle);
    }
    result[k] = sum;
  }
  return result;
}

template <class Value>
long double rmsRelative(const std::vector<Value>& values,
                        const std::vector<std::complex<long double>>& reference) {
  long double error = 0.0L, energy = 0.0L;
  for (std::size_t k = 0; k < reference.size(); ++k) {
    error += std::norm(std::complex<long double>(values[k]) - reference[k]);
    energy += std::norm(reference[k]);
  }
  return std::sqrt(error / energy);
}

// The quad-precision references agree with the defining sum in long double, whose own error is
// near 1e-19 at these lengths: a wrongly declared or linked libfftw3q would not.
bool referenceAgreesWithDirectDft() {
  for (const int n : {1, 2, 3, 5, 8, 12, 37, 64, 100}) {
    QuadReference quad(n);
    const std::vector<std::complex<double>> x = inputSignal(n, 1);
    const std::vector<double> real = realInputSignal(n, 1);
    std::vector<std::complex<long double>> realExact =
        directDft(std::vector<std::complex<double>>(real.begin(), real.end()));
    realExact.resize(real.size() / 2 + 1);
    for (const auto& [kind, difference] : {std::pair{"complex", rmsRelative(quad(x), directDft(x))},
                                           std::pair{"real", rmsRelative(quad(real), realExact)}}) {
      if (!(difference < 1e-17L)) {
        std::fprintf(stderr,
                     "kavotrem_accuracy: the quad-precision reference of %s input differs from "
                     "a direct DFT at %d by %.3Lg\n",
                     kind, n, difference);
        return false;
      }
    }
  }
  return true;
}

// The forward and backward transforms of one library at one length, from signals of Value
// (complex or real) to spectra and back.
template <class Value>
class Transforms {
 public:
  virtual ~Transforms() = default;
  virtual void forward(const std::vector<Value>& in, std::vector<std::complex<double>>& out) = 0;
  virtual void backward(const std::vector<std::complex<double>>& in, std::vector<Value>& out) = 0;
};

class PlanTransforms : public Transforms<std::complex<double>> {
 public:
  PlanTransforms(int n, kavotrem::Accuracy accuracy)
      : plan_(n, accuracy), re_(static_cast<std::size_t>(n)), im_(re_.size()) {}
  void forward(const std::vector<std::complex<double>>& in,
               std::vector<std::complex<double>>& out) override {
    run(in, out, &kavotrem::FftPlan::forward);
  }
  void backward(const std::vector<std::complex<double>>& in,
                std::vector<std::complex<double>>& out) override {
    run(in, out, &kavotrem::FftPlan::inverse);
  }

 private:
  using Call = void (kavotrem::FftPlan::*)(const double*, const double*, double*, double*) const;
  // Through split arrays, the layout the plan rows of the comparison benchmark are timed on.
  void run(const std::vector<std::complex<double>>& in, std::vector<std::complex<double>>& out,
           Call call) {
    for (std::size_t i = 0; i < in.size(); ++i) {
      re_[i] = in[i].real();
      im_[i] = in[i].imag();
    }
    (plan_.*call)(re_.data(), im_.data(), re_.data(), im_.data());
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = {re_[i], im_[i]};
  }
  kavotrem::FftPlan plan_;
  std::vector<double> re_, im_;
};

class FftwTransforms : public Transforms<std::complex<double>> {
 public:
  FftwTransforms(int n, unsigned planner)
      : n_(n),
        in_(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * size()))),
        out_(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * size()))),
        forward_(fftw_plan_dft_1d(n, in_.get(), out_.get(), FFTW_FORWARD, planner)),
        backward_(fftw_plan_dft_1d(n, in_.get(), out_.get(), FFTW_BACKWARD, planner)) {}
  ~FftwTransforms() override {
    fftw_destroy_plan(forward_);
    fftw_destroy_plan(backward_);
  }
  FftwTransforms(const FftwTransforms&) = delete;
  FftwTransforms& operator=(const FftwTransforms&) = delete;

  void forward(const std::vector<std::complex<double>>& in,
               std::vector<std::complex<double>>& out) override {
    run(in, out, forward_);
  }
  void backward(const std::vector<std::complex<double>>& in,
                std::vector<std::complex<double>>& out) override {
    run(in, out, backward_);
  }

 private:
  std::size_t size() const { return static_cast<std::size_t>(n_); }
  // Planning with FFTW_MEASURE overwrites the arrays: they are filled at each call.
  void run(const std::vector<std::complex<double>>& in, std::vector<std::complex<double>>& out,
           fftw_plan plan) {
    for (std::size_t i = 0; i < size(); ++i) {
      in_[i][0] = in[i].real();
      in_[i][1] = in[i].imag();
    }
    fftw_execute(plan);
    for (std::size_t i = 0; i < size(); ++i) out[i] = {out_[i][0], out_[i][1]};
  }
  int n_;
  FftwArray<fftw_complex> in_, out_;
  fftw_plan forward_, backward_;
};

// The real-input plan, on its interleaved bins (its split ones have the same bits).
class RealPlanTransforms : public Transforms<double> {
 public:
  RealPlanTransforms(int n, kavotrem::Accuracy accuracy) : plan_(n, accuracy) {}
  void forward(const std::vector<double>& in, std::vector<std::complex<double>>& out) override {
    plan_.forward(in.data(), out.data());
  }
  void backward(const std::vector<std::complex<double>>& in, std::vector<double>& out) override {
    plan_.inverse(in.data(), out.data());
  }

 private:
  kavotrem::RealFftPlan plan_;
};

class FftwRealTransforms : public Transforms<double> {
 public:
  FftwRealTransforms(int n, unsigned planner)
      : n_(n),
        real_(static_cast<double*>(fftw_malloc(sizeof(double) * size()))),
        spectrum_(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * bins()))),
        forward_(fftw_plan_dft_r2c_1d(n, real_.get(), spectrum_.get(), planner)),
        backward_(fftw_plan_dft_c2r_1d(n, spectrum_.get(), real_.get(), planner)) {}
  ~FftwRealTransforms() override {
    fftw_destroy_plan(forward_);
    fftw_destroy_plan(backward_);
  }
  FftwRealTransforms(const FftwRealTransforms&) = delete;
  FftwRealTransforms& operator=(const FftwRealTransforms&) = delete;

  // As with the complex plans, the arrays are filled at each call: planning overwrites them, and
  // the c2r plan overwrites its input too, so it runs on a copy of the bins.
  void forward(const std::vector<double>& in, std::vector<std::complex<double>>& out) override {
    std::copy(in.begin(), in.end(), real_.get());
    fftw_execute(forward_);
    for (std::size_t k = 0; k < bins(); ++k) out[k] = {spectrum_[k][0], spectrum_[k][1]};
  }
  void backward(const std::vector<std::complex<double>>& in, std::vector<double>& out) override {
    for (std::size_t k = 0; k < bins(); ++k) {
      spectrum_[k][0] = in[k].real();
      spectrum_[k][1] = in[k].imag();
    }
    fftw_execute(backward_);
    std::copy(real_.get(), real_.get() + size(), out.begin());
  }

 private:
  std::size_t size() const { return static_cast<std::size_t>(n_); }
  std::size_t bins() const { return size() / 2 + 1; }
  int n_;
  FftwArray<double> real_;
  FftwArray<fftw_complex> spectrum_;
  fftw_plan forward_, backward_;
};

// max |y / n - x| / max |x|, y the backward transform of X, scaled as numpy's ifft scales (each
// part of a complex value multiplied by 1.0 / n).
template <class Value>
double roundTripError(const std::vector<Value>& x, const std::vector<Value>& y) {
  const double scale = 1.0 / static_cast<double>(x.size());
  long double error = 0.0L, largest = 0.0L;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const Value scaled = y[i] * scale;
    error = std::max(error,
                     std::abs(std::complex<long double>(scaled) - std::complex<long double>(x[i])));
    largest = std::max(largest, std::abs(std::complex<long double>(x[i])));
  }
  return static_cast<double>(error / largest);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct LengthResult {
  int n;
  bool inBenchmark, inSample;
  double medianRms[libraryCount], maxRms[libraryCount], maxRoundTrip[libraryCount];
};

// The figures of one input x, whose exact transform is given, for a group of libraries from
// `first` on: its rms errors appended to rms, its round trips folded into maxRoundTrip.
template <class Value>
void measureInput(std::span<const std::unique_ptr<Transforms<Value>>> transforms, int first,
                  const std::vector<Value>& x, const std::vector<std::complex<long double>>& exact,
                  std::vector<double>* rms, double* maxRoundTrip) {
  std::vector<std::complex<double>> spectrum(exact.size());
  std::vector<Value> back(x.size());
  for (std::size_t i = 0; i < transforms.size(); ++i) {
    const std::size_t library = static_cast<std::size_t>(first) + i;
    transforms[i]->forward(x, spectrum);
    rms[library].push_back(static_cast<double>(rmsRelative(spectrum, exact)));
    transforms[i]->backward(spectrum, back);
    maxRoundTrip[library] = std::max(maxRoundTrip[library], roundTripError(x, back));
  }
}

LengthResult measure(int n, int inputs, unsigned planner) {
  const std::unique_ptr<Transforms<std::complex<double>>> transforms[librariesPerGroup] = {
      std::make_unique<PlanTransforms>(n, kavotrem::Accuracy::high),
      std::make_unique<PlanTransforms>(n, kavotrem::Accuracy::classic),
      std::make_unique<FftwTransforms>(n, planner)};
  const std::unique_ptr<Transforms<double>> realTransforms[librariesPerGroup] = {
      std::make_unique<RealPlanTransforms>(n, kavotrem::Accuracy::high),
      std::make_unique<RealPlanTransforms>(n, kavotrem::Accuracy::classic),
      std::make_unique<FftwRealTransforms>(n, planner)};
  QuadReference reference(n);
  std::vector<double> rms[libraryCount];
  LengthResult result{n, false, false, {}, {}, {}};
  for (int input = 1; input <= inputs; ++input) {
    const std::vector<std::complex<double>> x = inputSignal(n, static_cast<std::uint64_t>(input));
    measureInput<std::complex<double>>(transforms, planHigh, x, reference(x), rms,
                                       result.maxRoundTrip);
    const std::vector<double> real = realInputSignal(n, static_cast<std::uint64_t>(input));
    measureInput<double>(realTransforms, realHigh, real, reference(real), rms, result.maxRoundTrip);
  }
  for (int library = 0; library < libraryCount; ++library) {
    result.medianRms[library] = median(rms[library]);
    result.maxRms[library] = *std::max_element(rms[library].begin(), rms[library].end());
  }
  return result;
}

struct Options {
  std::uint64_t seed = kavotrem::bench::defaultSweepSeed;
  std::vector<int> lengths;  // empty: the comparison's lengths and the seed's sample
  int inputs = 3;
  bool measurePlanner = true;
  std::string output;
};

constexpr const char* usage =
    "usage: kavotrem_accuracy [--seed N] [--lengths N,N,...] [--inputs K]\n"
    "                         [--fftw-planner measure|estimate] [--output FILE.json]\n"
    "  --seed N           seed of the sweep's sample of lengths (default 1)\n"
    "  --lengths N,N,...  these supported lengths instead of the comparison benchmark's\n"
    "                     and the sample\n"
    "  --inputs K         random signals per length (default 3)\n"
    "  --fftw-planner P   FFTW_MEASURE (measure, the default) or FFTW_ESTIMATE plans\n"
    "  --output FILE      also write the run as JSON to FILE\n";

std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") return std::nullopt;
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
      options.lengths = kavotrem::bench::parseLengths(value);
    } else if (name == "--inputs") {
      options.inputs = parseNumber<int>(name, value);
      if (options.inputs < 1 || options.inputs > 1000) {
        throw BadOption{"--inputs: 1 to 1000 signals"};
      }
    } else if (name == "--fftw-planner") {
      if (value != "measure" && value != "estimate") {
        throw BadOption{"--fftw-planner: measure or estimate, not '" + std::string(value) + "'"};
      }
      options.measurePlanner = value == "measure";
    } else if (name == "--output") {
      options.output = value;
    } else {
      throw BadOption{"unknown option '" + std::string(name) + "'"};
    }
  }
  return options;
}

void writeJson(std::ostream& out, const Options& options,
               const std::vector<LengthResult>& results) {
  out << "{\n  \"context\": {\n";
  out << "    \"program\": \"kavotrem_accuracy\",\n";
  out << "    \"date\": " << jsonString(kavotrem::bench::utcNow()) << ",\n";
  out << "    \"cpu_model\": " << jsonString(kavotrem::cpuModel()) << ",\n";
  out << "    \"host_name\": " << jsonString(kavotrem::hostName()) << ",\n";
  out << "    \"cpus_allowed\": " << jsonString(kavotrem::bench::allowedCpus()) << ",\n";
  out << "    \"compiler\": " << jsonString(kavotrem::compilerName()) << ",\n";
  out << "    \"build\": " << jsonString(KAVOTREM_BENCH_BUILD) << ",\n";
  out << "    \"instruction_set\": " << jsonString(kavotrem::instructionSet()) << ",\n";
  out << "    \"fftw_version\": " << jsonString(fftw_version) << ",\n";
  out << "    \"fftw_planner\": \"" << (options.measurePlanner ? "FFTW_MEASURE" : "FFTW_ESTIMATE")
      << "\",\n";
  out << "    \"reference\": \"FFTW quad precision (libfftw3q, FFTW_ESTIMATE)\",\n";
  out << "    \"real_reference\": \"FFTW quad precision r2c (libfftw3q, FFTW_ESTIMATE)\",\n";
  out << "    \"real_inputs\": \"the real parts of the complex inputs\",\n";
  out << "    \"lengths_from\": \"" << (options.lengths.empty() ? "benchmark and sample" : "list")
      << "\",\n";
  out << "    \"seed\": " << options.seed << ",\n";
  out << "    \"inputs\": " << options.inputs << "\n  },\n";
  out << "  \"libraries\": [";
  for (int library = 0; library < libraryCount; ++library) {
    out << (library ? ", " : "") << jsonString(libraryNames[library]);
  }
  out << "],\n  \"lengths\": [";
  const char* separator = "\n";
  for (const LengthResult& r : results) {
    out << separator << "    {\"n\": " << r.n
        << ", \"factors\": " << jsonString(kavotrem::bench::factorization(r.n)) << ", \"class\": "
        << jsonString(kavotrem::bench::shapeClassName(kavotrem::bench::shapeClass(r.n)))
        << ", \"group\": " << jsonString(kavotrem::bench::shapeGroup(r.n))
        << ", \"benchmark\": " << (r.inBenchmark ? "true" : "false")
        << ", \"sample\": " << (r.inSample ? "true" : "false") << ",\n     \"rms_median\": {";
    const auto figures = [&out](const double* values) {
      for (int library = 0; library < libraryCount; ++library) {
        out << (library ? ", " : "") << jsonString(libraryNames[library]) << ": "
            << jsonNumber(values[library]);
      }
    };
    figures(r.medianRms);
    out << "}, \"rms_max\": {";
    figures(r.maxRms);
    out << "},\n     \"round_trip_max\": {";
    figures(r.maxRoundTrip);
    out << "}}";
    separator = ",\n";
  }
  out << "\n  ]\n}\n";
}

// The figures of the group of libraries from `first` on (the high plan, the classic plan, FFTW),
// under the title's two lines, FFTW's columns named `peer`.
void printTable(const std::vector<LengthResult>& results, const char* title, int first,
                const std::string& peer) {
  std::printf("%s", title);
  std::printf("%6s  %-16s %11s %11s %11s  %11s %11s %11s\n", "n", "factors", "rms high",
              "rms classic", ("rms " + peer).c_str(), "trip high", "trip classic",
              ("trip " + peer).c_str());
  for (const LengthResult& r : results) {
    std::printf("%6d  %-16s %11.3e %11.3e %11.3e  %11.3e %11.3e %11.3e\n", r.n,
                kavotrem::bench::factorization(r.n).c_str(), r.medianRms[first],
                r.medianRms[first + 1], r.medianRms[first + 2], r.maxRoundTrip[first],
                r.maxRoundTrip[first + 1], r.maxRoundTrip[first + 2]);
  }
}

int run(const Options& options) {
  if (!referenceAgreesWithDirectDft()) return 1;
  std::vector<int> benchmark, sample;
  if (options.lengths.empty()) {
    benchmark.assign(std::begin(kavotrem::bench::comparisonLengths),
                     std::end(kavotrem::bench::comparisonLengths));
    sample = kavotrem::bench::sampleSweepLengths(options.seed);
  }
  std::vector<int> lengths = options.lengths;
  lengths.insert(lengths.end(), benchmark.begin(), benchmark.end());
  lengths.insert(lengths.end(), sample.begin(), sample.end());
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());

  const unsigned planner = options.measurePlanner ? FFTW_MEASURE : FFTW_ESTIMATE;
  std::vector<LengthResult> results;
  for (const int n : lengths) {
    if (results.size() % 25 == 0) {
      std::fprintf(stderr, "kavotrem_accuracy: lengths %zu.. of %zu\n", results.size() + 1,
                   lengths.size());
    }
    LengthResult result = measure(n, options.inputs, planner);
    result.inBenchmark = std::find(benchmark.begin(), benchmark.end(), n) != benchmark.end();
    result.inSample = std::find(sample.begin(), sample.end(), n) != sample.end();
    results.push_back(result);
  }

  printTable(results,
             "rms relative error of the forward transform (median over the inputs) and the\n"
             "round trip's largest error relative to max |x| (largest over the inputs)\n",
             planHigh, "fftw");
  std::printf("\n");
  printTable(results,
             "real input, the real-input plan and FFTW's r2c and c2r: rms relative error of the\n"
             "n/2 + 1 bins (median over the inputs) and the round trip's largest error\n",
             realHigh, "r2c");
  const auto write = [&](std::ostream& file) { writeJson(file, options, results); };
  if (!options.output.empty() &&
      !kavotrem::bench::writeFile("kavotrem_accuracy", options.output, write)) {
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return kavotrem::bench::runProgram("kavotrem_accuracy", usage, argc, argv, parseOptions, run);
}

// The command-line mode: arguments, the measurement of each length, progress and the report.
#include "command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "atomic_output_file.h"
#include "kavotrem/fft_plan.h"
#include "kavotrem/instruction_set.h"
#include "kavotrem/mixed_radix_fft.h"
#include "length_sets.h"
#include "rms_error.h"
#include "run_context.h"

namespace kavotrem {
namespace {

// Goes out through %s or fputs and not as a printf format, so a percent sign here would print as
// it stands, unlike in help below.
constexpr char usage[] =
    "usage: kavotrem LENGTH... [--powers] [--decimal] [--seconds S]\n"
    "                [--format table|csv|json] [--output FILE] [--engine call|plan]\n"
    "                [--accuracy high|classic]\n"
    "       kavotrem --help | --version\n"
    "       kavotrem            (no arguments: the interactive menu)\n";

// A printf format: the --seconds range and default fill it in.
constexpr char help[] =
    "\n"
    "Measures each length without the menu and reports, one line per length:\n"
    "  Time [us]      time per transform in microseconds\n"
    "  MFLOPS         5 N log2(N) / time [us]\n"
    "  Accuracy [dB]  the menu's figure: error energy of the transform of a tone at\n"
    "                 bin 3, relative to the ideal spike; lengths 1 to 3 have no\n"
    "                 bin 3, so there it would mean nothing and is not given: n/a\n"
    "                 in the table, an empty field in CSV, null in JSON\n"
    "  RMS error      rms error relative to a long double reference DFT of a random\n"
    "                 signal\n"
    "\n"
    "  LENGTH         a transform length, 1 to 32767; one with a prime factor above\n"
    "                 37 is reported on standard error and skipped; a negative\n"
    "                 number is a bad length, as 0 is\n"
    "  --powers       the menu's powers of two, 128 to 8192\n"
    "  --decimal      the menu's decimal lengths, 100 to 10000\n"
    "  --seconds S    measure each length for at least S seconds (default %g), from\n"
    "                 %g (100 times the clock's resolution of %g s) to %g\n"
    "  --format F     table (the default), csv or json\n"
    "  --output FILE  write the results to FILE instead of standard output; - is\n"
    "                 standard output (./- names a file called -). The results go\n"
    "                 to a new file beside FILE, which replaces FILE only once all\n"
    "                 of them are written and flushed to disk: a run that fails or\n"
    "                 is interrupted (Ctrl-C, SIGTERM, SIGHUP) leaves FILE as it\n"
    "                 was and removes the new file. A FILE that exists and is not\n"
    "                 a regular file (a device, a pipe) is written in place\n"
    "  --engine E     call: kavotrem::mixedRadixFft at every transform, as the menu\n"
    "                 does (the default); plan: one kavotrem::FftPlan per length\n"
    "  --accuracy A   the plan's arithmetic: high (the default; constants and\n"
    "                 twiddles correctly rounded) or classic (mixedRadixFft's\n"
    "                 bits); the call engine is classic\n"
    "  --version      the program's version\n"
    "  --help         this text\n"
    "\n"
    "Lengths are measured in the order given. On a terminal, a progress line on\n"
    "standard error names the length being measured.\n"
    "\n"
    "Exit status: 0 when every length was measured, 64 for a bad argument, 65 when\n"
    "a length was skipped, 73 when FILE cannot be created, 74 when the results\n"
    "cannot be written (FILE then keeps what it held).\n";

// from_chars skips no white space and takes no plus sign, so " 128" and "+128" are refused. The
// range is checked on the 64-bit value, so the cast to 32 bits loses nothing.
std::optional<std::int32_t> parseLength(std::string_view text) {
  std::int64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Parsing stops at the first character that does not fit: "128x" yields 128 with end at the x,
  // and comparing end with the end of the text rejects it.
  if (error != std::errc() || end != text.data() + text.size() || n < 1 || n > maxFftLength) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(n);
}

std::optional<double> parseNumber(std::string_view text) {
  double number = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars also reads "inf" and "nan", which isfinite turns away here.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) {
    return std::nullopt;
  }
  return number;
}

std::optional<double> parseSeconds(std::string_view text) {
  const std::optional<double> seconds = parseNumber(text);
  // Both limits are themselves valid. The empty optional is tested first, since the comparisons
  // dereference it.
  if (!seconds || !(shortestMeasureSeconds <= *seconds && *seconds <= longestMeasureSeconds)) {
    return std::nullopt;
  }
  return seconds;
}

std::string secondsText(double seconds) {
  char text[32];
  // %g drops trailing zeros, so the limits read 0.1 and 3600 in messages; at six significant
  // digits the text stays well within the buffer.
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

std::string quoted(std::string_view text) {
  std::string result(1, '\'');
  result += text;
  result += '\'';
  return result;
}

// Applies the option name with its value; returns the problem, or nothing.
std::string applyOption(std::string_view name, std::string_view value,
                        CommandLineOptions& options) {
  if (name == "--seconds") {
    const std::optional<double> seconds = parseSeconds(value);
    if (!seconds) {
      return "--seconds takes a number of seconds from " + secondsText(shortestMeasureSeconds) +
             " to " + secondsText(longestMeasureSeconds) + ", not " + quoted(value);
    }
    options.minSeconds = *seconds;
  } else if (name == "--format") {
    if (value == "table") {
      options.format = ReportFormat::table;
    } else if (value == "csv") {
      options.format = ReportFormat::csv;
    } else if (value == "json") {
      options.format = ReportFormat::json;
    } else {
      return "--format takes table, csv or json, not " + quoted(value);
    }
  } else if (name == "--engine") {
    if (value == "call") {
      options.engine = EngineEntry::call;
    } else if (value == "plan") {
      options.engine = EngineEntry::plan;
    } else {
      return "--engine takes call or plan, not " + quoted(value);
    }
  } else if (name == "--accuracy") {
    if (value == "high") {
      options.accuracy = Accuracy::high;
    } else if (value == "classic") {
      options.accuracy = Accuracy::classic;
    } else {
      return "--accuracy takes high or classic, not " + quoted(value);
    }
    // Set only once the value has proved valid. accuracy is high by default while the default
    // engine is call, so parseCommandLine needs this flag to tell a request for high from the
    // untouched default.
    options.accuracyGiven = true;
  } else {
    // This branch takes every name not tested above as --output, relying on the caller to have
    // asked takesValue first. A name added there needs its own branch here, or its value would
    // become the output path.
    if (value.empty()) return "--output takes a file name, or - for standard output";
    // An empty outputPath stands for standard output, which is why an empty value is refused above
    // and "-" is turned into one. "./-" is stored unchanged and names a file.
    options.outputPath = value == "-" ? std::string_view() : value;
  }
  return {};
}

// Must list the names applyOption handles. parseCommandLine asks this before it looks for a value,
// so an unknown option is reported as such and not as lacking a value.
bool takesValue(std::string_view name) {
  return name == "--seconds" || name == "--format" || name == "--engine" || name == "--output" ||
         name == "--accuracy";
}

// Shows on standard error, when that is a terminal, which length is being measured; nothing
// of it reaches a pipe or a file.
class ProgressLine {
 public:
  ProgressLine() : onTerminal_(isatty(STDERR_FILENO) == 1) {}

  void show(std::int32_t n, std::size_t index, std::size_t count, double minSeconds) {
    if (!onTerminal_) return;
    // The text has no line end, so the cursor stays on the line for clear() to wipe. The count
    // returned includes the carriage return, one more than the visible characters, and is negative
    // if the write failed.
    width_ = std::fprintf(stderr, "\rkavotrem: measuring length %ld (%zu of %zu), at least %g s",
                          static_cast<long>(n), index + 1, count, minSeconds);
  }
  void clear() {
    // Prints width_ spaces over the text; the second carriage return brings the cursor back to the
    // first column, where a table record on the same terminal then starts.
    if (onTerminal_ && width_ > 0) std::fprintf(stderr, "\r%*s\r", width_, "");
    width_ = 0;
  }

 private:
  bool onTerminal_;
  int width_ = 0;
};

// The four arrays of the measurements, with room for the longest length; the tone figure, which
// reads bin referenceBin, is taken only at lengths above it.
struct MeasurementArrays {
  // Allocated once for a whole run and reused: each measurement is given n and pointers to the
  // start of the arrays, so room must be at least the largest n.
  std::vector<double> inRe, inIm, outRe, outIm;
  explicit MeasurementArrays(std::size_t room) : inRe(room), inIm(room), outRe(room), outIm(room) {}
};

// Speed, tone accuracy and rms error are taken through the same transform, so the three figures
// describe the same engine and arithmetic. With the call engine that is callTransform, and plan
// stays empty.
LengthFigures measureLength(std::int32_t n, const CommandLineOptions& options,
                            MeasurementArrays& a) {
  std::optional<FftPlan> plan;
  TransformCall transform = callTransform;
  if (options.engine == EngineEntry::plan) {
    plan.emplace(n, options.accuracy);
    // The lambda refers to plan, which is declared first and lives until the function returns, so
    // transform must not be kept beyond that. It ignores the length passed in, because the plan
    // was built for n.
    transform = [&plan](std::int32_t, const double* inRe, const double* inIm, double* outRe,
                        double* outIm) { plan->forward(inRe, inIm, outRe, outIm); };
  }
  const double seconds =
      measureSpeed(n, a.inRe.data(), a.inIm.data(), a.outRe.data(), a.outIm.data(), transform,
                   readSteadyClock, options.minSeconds);
  std::optional<double> accuracy;
  // At lengths 1 to 3 accuracy stays empty, which the report shows as a missing value; 4 is the
  // first length that has a bin 3.
  if (n > referenceBin) {
    accuracy =
        measureAccuracy(n, a.inRe.data(), a.inIm.data(), a.outRe.data(), a.outIm.data(), transform);
  }
  // Operations per microsecond are millions per second, so no further factor is needed: N = 1024
  // counts 5 * 1024 * 10 = 51200 operations, and at 10 us that is 5120 MFLOPS. N = 1 gives 0, as
  // log2(1) is 0.
  const double microseconds = seconds * 1e6;
  return LengthFigures{n, microseconds, 5.0 * n * std::log2(n) / microseconds, accuracy,
                       rmsRelativeError(n, transform)};
}

// options.accuracy says high by default even with the call engine, so the engine is checked too;
// otherwise a plain run would be labelled high in the report.
const char* accuracyName(const CommandLineOptions& options) {
  const bool high = options.engine == EngineEntry::plan && options.accuracy == Accuracy::high;
  return high ? "high" : "classic";
}

// Where the report goes: standard output or the --output file.
struct ReportStream {
  // Borrowed, as name is: the caller keeps the stream open and the text alive while the report is
  // written, and measureAndReport does not close it.
  std::FILE* stream;
  const char* name;  // for messages
};

// Takes the error as a parameter because the report's failures leave it in errno, while commit()
// returns it.
int reportWriteFailure(const ReportStream& output, int error) {
  std::fprintf(stderr, "kavotrem: cannot write %s: %s\n", output.name, std::strerror(error));
  return cannotWriteStatus;
}

// Drops unsupported lengths first, then measures the rest in order and writes each record as soon
// as it is ready. A length given twice is measured twice. If every length is skipped, the report
// still has its beginning and end, and the status is 65.
int measureAndReport(const CommandLineOptions& options, const ReportStream& output) {
  std::vector<std::int32_t> lengths;
  for (const std::int32_t n : options.lengths) {
    if (isSupportedLength(n)) {
      lengths.push_back(n);
    } else {
      std::fprintf(stderr, "kavotrem: skipping length %ld: it has a prime factor above %d\n",
                   static_cast<long>(n), static_cast<int>(maxPrime));
    }
  }
  // max_element of an empty range returns its end, which must not be dereferenced, hence the
  // separate 0.
  const std::int32_t longest =
      lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
  MeasurementArrays arrays(static_cast<std::size_t>(longest));

  LengthReport report(output.stream, {options.format,
                                      options.engine == EngineEntry::plan ? "plan" : "call",
                                      accuracyName(options),
                                      options.minSeconds,
                                      {localDate(), hostName(), cpuModel(), compilerName(),
                                       KAVOTREM_VERSION, instructionSet()}});
  // begin() flushes what it writes, so an output that refuses it ends the run before any time goes
  // into measuring.
  if (!report.begin()) return reportWriteFailure(output, errno);
  ProgressLine progress;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    progress.show(lengths[i], i, lengths.size(), options.minSeconds);
    const LengthFigures figures = measureLength(lengths[i], options, arrays);
    // Must come before add(): when both streams are the same terminal, the record would otherwise
    // land behind the progress text.
    progress.clear();
    if (!report.add(figures)) return reportWriteFailure(output, errno);
  }
  if (!report.end()) return reportWriteFailure(output, errno);
  return lengths.size() < options.lengths.size() ? skippedLengthStatus : 0;
}

}  // namespace

// Works in two passes, the first for help and version alone, then checks the options together.
// Lengths add up across arguments, a repeated option overrides the earlier one, and the first
// problem ends the parsing.
ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  CommandLineOptions& options = parsed.options;
  const auto fail = [&parsed](std::string problem) {
    parsed.problem = std::move(problem);
    return parsed;
  };
  // Help or the version, whichever comes first, whatever else is given.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Tests every argument, even one in the place of an option's value: "--output --help" shows
    // the help and creates no file.
    if (argument == "--help" || argument == "-h" || argument == "--version") {
      (argument == "--version" ? options.version : options.help) = true;
      return parsed;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--powers") {
      options.lengths.insert(options.lengths.end(), std::begin(powerOfTwoLengths),
                             std::end(powerOfTwoLengths));
    } else if (argument == "--decimal") {
      options.lengths.insert(options.lengths.end(), std::begin(decimalLengths),
                             std::end(decimalLengths));
    } else if (argument.substr(0, 2) == "--") {
      // --name value or --name=value
      const std::size_t equals = argument.find('=');
      // Without an equals sign find returns npos and substr keeps the whole argument. Only the
      // first sign splits, so --output=a=b names the file a=b.
      const std::string_view name = argument.substr(0, equals);
      // The bare forms were matched above, so reaching this with either name means an equals sign
      // followed it.
      if (name == "--powers" || name == "--decimal") {
        return fail(std::string(name) + " takes no value");
      }
      if (!takesValue(name)) return fail("unknown option " + quoted(argument));
      std::string_view value;
      if (equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < argc) {
        // Takes the next argument whatever it looks like, and ++i keeps the loop from reading it
        // again: "--seconds -5" gets the message about the range, and "--output --powers" names a
        // file.
        value = argv[++i];
      } else {
        return fail(std::string(name) + " needs a value");
      }
      if (std::string problem = applyOption(name, value, options); !problem.empty()) {
        return fail(std::move(problem));
      }
    } else if (const std::optional<std::int32_t> n = parseLength(argument)) {
      options.lengths.push_back(*n);
    } else if (argument.substr(0, 1) == "-" && !parseNumber(argument)) {
      // parseNumber separates "-x", an unknown option, from "-5" or "-1.5", which go on to the
      // message about lengths.
      return fail("unknown option " + quoted(argument));
    } else {
      // A negative number too: it is a length out of range, not an option.
      return fail(quoted(argument) + " is not a length from 1 to " + std::to_string(maxFftLength));
    }
  }
  if (options.lengths.empty()) return fail("no length given");
  // Checked after the loop so that the order does not matter: "--accuracy high --engine plan" is
  // valid although the engine is still call when the accuracy is read.
  if (options.engine == EngineEntry::call && options.accuracyGiven &&
      options.accuracy == Accuracy::high) {
    return fail("--accuracy high needs --engine plan: kavotrem::mixedRadixFft is classic");
  }
  return parsed;
}

int runCommandLine(int argc, const char* const* argv) {
  const ParsedCommandLine parsed = parseCommandLine(argc, argv);
  if (!parsed.problem.empty()) {
    std::fprintf(stderr, "kavotrem: %s\n%s", parsed.problem.c_str(), usage);
    return usageStatus;
  }
  const CommandLineOptions& options = parsed.options;
  if (options.help || options.version) {
    if (options.version) {
      std::fputs("kavotrem " KAVOTREM_VERSION "\n", stdout);
    } else {
      std::fputs(usage, stdout);
      // The arguments fill the %g fields of help in the order of its text: default, lower limit,
      // clock resolution, upper limit. Changing that text means keeping the two in step.
      std::printf(help, minMeasureSeconds, shortestMeasureSeconds, clockResolutionSeconds,
                  longestMeasureSeconds);
    }
    // Output may wait in the buffer until this flush, so a full disk can first show here and give
    // status 74 instead of 0.
    return std::fflush(stdout) == 0 ? 0 : reportWriteFailure({stdout, "standard output"}, errno);
  }
  if (options.outputPath.empty()) return measureAndReport(options, {stdout, "standard output"});

  AtomicOutputFile file(options.outputPath);
  // Opened before the first measurement, so a destination that cannot be created is reported at
  // once.
  if (const int error = file.open(); error != 0) {
    std::fprintf(stderr, "kavotrem: cannot create %s: %s\n", options.outputPath.c_str(),
                 std::strerror(error));
    return cannotCreateStatus;
  }
  const ReportStream output{file.stream(), options.outputPath.c_str()};
  int status = measureAndReport(options, output);
  // After a failed write the destructor removes the new file: FILE keeps what it held.
  if (status == cannotWriteStatus) return status;
  // Reached with status 65 too: the file then holds the lengths that were measured. A failed
  // commit replaces that status with 74.
  if (const int error = file.commit(); error != 0) status = reportWriteFailure(output, error);
  return status;
}

}  // namespace kavotrem

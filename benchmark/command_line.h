// The program's command-line mode: with arguments, kavotrem measures the lengths they name
// without the menu, and reports per length the time per transform in microseconds, MFLOPS, the
// menu's tone accuracy and the rms error against a reference DFT, as a table, CSV or JSON.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clock.h"
#include "kavotrem/fft_plan.h"
#include "length_report.h"
#include "measurement.h"

namespace kavotrem {

// Exit statuses of the command-line mode, apart from the dialogue's 0 to 3.
inline constexpr int usageStatus = 64;          // a bad argument; the message names it
inline constexpr int skippedLengthStatus = 65;  // a length was skipped, the others measured
inline constexpr int cannotCreateStatus = 73;   // the --output file cannot be created
inline constexpr int cannotWriteStatus = 74;    // writing the results failed

// Which entry of the engine is timed.
enum class EngineEntry {
  call,  // kavotrem::mixedRadixFft at every transform, as the menu does
  plan,  // one kavotrem::FftPlan per length, made before the timing starts
};

// The range of --seconds: long enough that the clock's resolution is at most a hundredth of the
// measuring time, short enough that a mistyped value does not tie up the machine for hours.
inline constexpr double shortestMeasureSeconds = 100 * clockResolutionSeconds;
inline constexpr double longestMeasureSeconds = 3600.0;

struct CommandLineOptions {
  std::vector<std::int32_t> lengths;  // in the order given, 1..maxFftLength each
  double minSeconds = minMeasureSeconds;
  ReportFormat format = ReportFormat::table;
  EngineEntry engine = EngineEntry::call;
  Accuracy accuracy = Accuracy::high;  // of a plan; kavotrem::mixedRadixFft is classic
  bool accuracyGiven = false;
  std::string outputPath;  // empty: standard output (--output - or no --output)
  bool help = false;
  bool version = false;
};

// The options of argv[1..argc-1], or in problem the one-line reason why they are not valid,
// naming the argument at fault.
struct ParsedCommandLine {
  CommandLineOptions options;
  std::string problem;  // empty when the options are valid
};
ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

// The whole command-line mode; returns the exit status.
int runCommandLine(int argc, const char* const* argv);

}  // namespace kavotrem

// The command-line mode's results, one record per measured length, as an aligned table, CSV or
// JSON. Every format gives each figure with the same digits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace kavotrem {

// The figures of one length.
struct LengthFigures {
  std::int32_t n;
  double microseconds;  // time per transform
  double mflops;        // 5 n log2(n) / microseconds
  // The menu's tone figure; none for lengths that have no bin referenceBin, where it would
  // mean nothing.
  std::optional<double> accuracyDb;
  double rmsError;  // relative to a long double reference DFT
};

enum class ReportFormat { table, csv, json };

// Where and how the figures were measured, for the JSON's "context" (run_context.h).
struct ReportContext {
  std::string date;
  std::string hostName;
  std::string cpuModel;
  std::string compiler;
  std::string version;         // the program's
  std::string instructionSet;  // the level the engine runs at
};

// What the JSON records of the measurement beside the figures.
struct ReportSettings {
  ReportFormat format;
  const char* engine;    // the entry that was timed: "call" or "plan"
  const char* accuracy;  // its arithmetic: "high" or "classic" (kavotrem/fft_plan.h)
  double minSeconds;     // the shortest measuring time per length
  ReportContext context;
};

// Writes the report to stream record by record, flushing each, so that a reader sees a length
// as soon as it is measured. Every call returns false once a write has failed.
class LengthReport {
 public:
  LengthReport(std::FILE* stream, const ReportSettings& settings);

  bool begin();
  bool add(const LengthFigures& figures);
  bool end();

 private:
  bool finish(bool written);

  std::FILE* stream_;
  ReportSettings settings_;
  bool first_ = true;
  bool failed_ = false;
};

}  // namespace kavotrem

// The three report formats. The digits are those of the table: the time to 0.1 ns, MFLOPS and
// dB to one decimal, the rms error to four significant digits. A missing accuracy is n/a in the
// table, an empty field in CSV and null in JSON.
#include "length_report.h"

#include "json_text.h"

// Column widths of the table, heading and records alike; macros, so that the compiler checks
// the arguments against them.
#define KAVOTREM_TABLE_COLUMNS "%6s  %10s  %9s  %13s  %10s\n"
#define KAVOTREM_TABLE_RECORD "%6ld  %10.4f  %9.1f  %13s  %10.3e\n"

namespace kavotrem {

LengthReport::LengthReport(std::FILE* stream, const ReportSettings& settings)
    : stream_(stream), settings_(settings) {}

bool LengthReport::begin() {
  switch (settings_.format) {
    case ReportFormat::table:
      return finish(std::fprintf(stream_, KAVOTREM_TABLE_COLUMNS, "Length", "Time [us]", "MFLOPS",
                                 "Accuracy [dB]", "RMS error") >= 0);
    case ReportFormat::csv:
      return finish(std::fputs("length,microseconds,mflops,accuracy_db,rms_error\n", stream_) >= 0);
    case ReportFormat::json: {
      const ReportContext& c = settings_.context;
      return finish(
          std::fprintf(stream_,
                       "{\n  \"context\": {\"date\": %s, \"host_name\": %s, \"cpu_model\": %s, "
                       "\"compiler\": %s, \"kavotrem_version\": %s, \"instruction_set\": %s},\n"
                       "  \"engine\": \"%s\",\n  \"accuracy\": \"%s\",\n  \"min_seconds\": %g,\n"
                       "  \"results\": [",
                       jsonString(c.date).c_str(), jsonString(c.hostName).c_str(),
                       jsonString(c.cpuModel).c_str(), jsonString(c.compiler).c_str(),
                       jsonString(c.version).c_str(), jsonString(c.instructionSet).c_str(),
                       settings_.engine, settings_.accuracy, settings_.minSeconds) >= 0);
    }
  }
  return finish(false);
}

namespace {

const char* missingAccuracy(ReportFormat format) {
  switch (format) {
    case ReportFormat::table:
      return "n/a";
    case ReportFormat::csv:
      return "";
    case ReportFormat::json:
      return "null";
  }
  return "";
}

}  // namespace

bool LengthReport::add(const LengthFigures& f) {
  const long n = f.n;
  char accuracy[32];
  if (f.accuracyDb) {
    std::snprintf(accuracy, sizeof accuracy, "%.1f", *f.accuracyDb);
  } else {
    std::snprintf(accuracy, sizeof accuracy, "%s", missingAccuracy(settings_.format));
  }
  int written = -1;
  switch (settings_.format) {
    case ReportFormat::table:
      written = std::fprintf(stream_, KAVOTREM_TABLE_RECORD, n, f.microseconds, f.mflops, accuracy,
                             f.rmsError);
      break;
    case ReportFormat::csv:
      written = std::fprintf(stream_, "%ld,%.4f,%.1f,%s,%.3e\n", n, f.microseconds, f.mflops,
                             accuracy, f.rmsError);
      break;
    case ReportFormat::json:
      written = std::fprintf(stream_,
                             "%s\n    {\"length\": %ld, \"microseconds\": %.4f, \"mflops\": %.1f, "
                             "\"accuracy_db\": %s, \"rms_error\": %.3e}",
                             first_ ? "" : ",", n, f.microseconds, f.mflops, accuracy, f.rmsError);
      break;
  }
  first_ = false;
  return finish(written >= 0);
}

bool LengthReport::end() {
  if (settings_.format != ReportFormat::json) return finish(true);
  return finish(std::fputs("\n  ]\n}\n", stream_) >= 0);
}

bool LengthReport::finish(bool written) {
  if (!written || std::fflush(stream_) != 0) failed_ = true;
  return !failed_;
}

}  // namespace kavotrem

#undef KAVOTREM_TABLE_COLUMNS
#undef KAVOTREM_TABLE_RECORD

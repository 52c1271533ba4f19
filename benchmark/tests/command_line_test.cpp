// The kavotrem program with arguments, as a user meets it: the real binary in a fresh directory,
// its standard output, standard error, output file and exit status checked exactly. Short
// measuring times (the shortest --seconds takes) keep every run under a few seconds.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

using kavotrem::test::ScratchDirectory;

// Called in the child after a fork, and leaves only by exec or _exit. _exit skips the exit
// handlers and stdio buffers copied from the test process, which would otherwise run or be written
// twice. No case expects 126 or 127, so a failed start shows up as a wrong exit status.
[[noreturn]] void execProgram(const fs::path& directory,
                              const std::vector<std::string>& arguments) {
  if (chdir(directory.c_str()) != 0) _exit(126);
  // execv takes pointers to non-const char and a null pointer at the end. The pointers refer to
  // the caller's strings, which outlive the call.
  std::vector<char*> argv{const_cast<char*>("kavotrem")};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(KAVOTREM_PROGRAM_PATH, argv.data());
  _exit(127);
}

struct ProgramRun {
  std::string out;
  std::string err;
  int exitStatus;  // -1 when a signal ended the program
  int signal = 0;  // the signal that ended it, if one did
};

// A started program, its standard output and standard error on pipes of their own.
struct StartedProgram {
  pid_t pid;
  int out;
  int err;
};

// Starts the program with no input; inChild runs in the child just before the program starts,
// to set what it inherits.
StartedProgram startProgram(const fs::path& directory, const std::vector<std::string>& arguments,
                            void (*inChild)() = nullptr) {
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    const int noInput = open("/dev/null", O_RDONLY);
    dup2(noInput, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (const int fd : {noInput, out[0], out[1], err[0], err[1]}) close(fd);
    if (inChild != nullptr) inChild();
    execProgram(directory, arguments);
  }
  close(out[1]);
  close(err[1]);
  return {pid, out[0], err[0]};
}

// Reads both streams to their end, then waits for the program.
ProgramRun finishProgram(const StartedProgram& started) {
  ProgramRun run{"", "", -1};
  pollfd streams[2] = {{started.out, POLLIN, 0}, {started.err, POLLIN, 0}};
  std::string* received[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0 && poll(streams, 2, 60000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t count = read(streams[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        received[i]->append(buffer, static_cast<std::size_t>(count));
      } else {
        close(streams[i].fd);
        streams[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  if (waitpid(started.pid, &status, 0) == started.pid) {
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  return run;
}

ProgramRun runProgram(const fs::path& directory, const std::vector<std::string>& arguments) {
  return finishProgram(startProgram(directory, arguments));
}

// Binary mode keeps each byte for the exact comparison. A file that cannot be opened reads as an
// empty string, which then fails against the expected header.
std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::string usage =
    "usage: kavotrem LENGTH... [--powers] [--decimal] [--seconds S]\n"
    "                [--format table|csv|json] [--output FILE] [--engine call|plan]\n"
    "                [--accuracy high|classic]\n"
    "       kavotrem --help | --version\n"
    "       kavotrem            (no arguments: the interactive menu)\n";

// Every table of cases below names each case, for test listings and failure messages.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& tested) {
  // GoogleTest wants these names unique within a suite and made of letters and digits, hence the
  // CamelCase names in the tables.
  return tested.param.name;
}

// GoogleTest finds PrintTo by argument-dependent lookup when it prints a parameter. The constraint
// limits it to types with a name member, so other types keep their usual printing.
template <class Case>
requires requires(const Case& c) {
  c.name;
}
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// The figures of one record; lengths 1 to 3 have no accuracy.
struct Figures {
  long n;
  double microseconds;
  double mflops;
  std::optional<double> accuracyDb;
  double rmsError;
};

// How a format lays out its report: the records are formatted one by one and joined with the
// separator between header and footer.
struct Layout {
  std::string header;
  const char* record;  // printf format of the five figures, the accuracy as a string
  std::string separator;
  std::string footer;
  const char* missingAccuracy;
};

std::string formatRecord(const Layout& layout, const Figures& f) {
  char accuracy[32];
  if (f.accuracyDb) {
    std::snprintf(accuracy, sizeof accuracy, "%.1f", *f.accuracyDb);
  } else {
    std::snprintf(accuracy, sizeof accuracy, "%s", layout.missingAccuracy);
  }
  char record[256];
  std::snprintf(record, sizeof record, layout.record, f.n, f.microseconds, f.mflops, accuracy,
                f.rmsError);
  return record;
}

// Every fifth figure after the header starts a record: a number, or a missing accuracy as the
// table (n/a), JSON (null) or CSV (an empty field, between two commas) give it.
std::vector<Figures> figuresAfterHeader(const std::string& report, const std::string& header) {
  if (report.compare(0, header.size(), header) != 0) return {};
  const std::string body = report.substr(header.size());
  const std::regex figure(R"(-?[0-9]+(\.[0-9]+)?(e[-+][0-9]+)?|n/a|null|,,)");
  std::vector<std::optional<double>> values;
  for (auto match = std::sregex_iterator(body.begin(), body.end(), figure);
       match != std::sregex_iterator(); ++match) {
    const std::string text = match->str();
    values.push_back(std::isdigit(static_cast<unsigned char>(text.back()))
                         ? std::optional<double>(std::stod(text))
                         : std::nullopt);
  }
  std::vector<Figures> figures;
  for (std::size_t i = 0; i + 5 <= values.size(); i += 5) {
    const auto number = [&values](std::size_t j) { return values[j].value_or(NAN); };
    figures.push_back(
        {static_cast<long>(number(i)), number(i + 1), number(i + 2), values[i + 3], number(i + 4)});
  }
  return figures;
}

// The report as the layout prints these figures, byte for byte.
std::string expectedReport(const Layout& layout, const std::vector<Figures>& figures) {
  std::string text = layout.header;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    if (i > 0) text += layout.separator;
    text += formatRecord(layout, figures[i]);
  }
  return text + layout.footer;
}

const Layout tableLayout{"Length   Time [us]     MFLOPS  Accuracy [dB]   RMS error\n",
                         "%6ld  %10.4f  %9.1f  %13s  %10.3e\n", "", "", "n/a"};
const Layout csvLayout{"length,microseconds,mflops,accuracy_db,rms_error\n",
                       "%ld,%.4f,%.1f,%s,%.3e\n", "", "", ""};
Layout jsonLayout(const char* engine, const char* accuracy, const char* minSeconds) {
  return {std::string("{\n  \"engine\": \"") + engine + "\",\n  \"accuracy\": \"" + accuracy +
              "\",\n  \"min_seconds\": " + minSeconds + ",\n  \"results\": [",
          "\n    {\"length\": %ld, \"microseconds\": %.4f, \"mflops\": %.1f, \"accuracy_db\": "
          "%s, \"rms_error\": %.3e}",
          ",", "\n  ]\n}\n", "null"};
}

// A JSON report without its context line, which is checked: the date, this machine's host name,
// the compiler, the project's version and the engine's instruction-set level.
std::string withoutContext(const std::string& report) {
  static const std::regex context(
      R"re(\{\n  "context": \{"date": "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[-+][0-9]{4}", )re"
      R"re("host_name": "([^"]*)", "cpu_model": "[^"]*", "compiler": "(GCC|Clang) [^"]+", )re"
      R"re("kavotrem_version": ")re" KAVOTREM_PROJECT_VERSION
      R"re(", "instruction_set": "[a-z0-9]+"\},\n)re");
  std::smatch match;
  if (!std::regex_search(report, match, context, std::regex_constants::match_continuous)) {
    ADD_FAILURE() << "no context in " << report;
    return report;
  }
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(match[1].str(), host);
  return "{\n" + match.suffix().str();
}

// The menu prints these tone figures for these lengths (choice 3): the command line computes
// them the same way, with the same bits from either engine of the classic arithmetic. High
// accuracy's lie below every one of them.
struct ToneFigure {
  long n;
  double db;
};
// These are the figures at one decimal, as printed. Reading "-299.1" back gives the same double as
// the literal, so the test can compare them for equality.
constexpr ToneFigure menuToneFigures[] = {
    {16, -304.0}, {60, -299.1}, {100, -278.5}, {128, -302.5}, {1000, -278.4}};

struct ReportCase {
  std::string name;
  std::vector<std::string> arguments;
  Layout layout;
  std::string outputFile;  // empty: the report goes to standard output
  std::vector<long> lengths;
  std::string err;
  int exitStatus;
  bool highAccuracy = false;  // the plan of high accuracy, whose tone figures are not the menu's
};

std::vector<ReportCase> reportCases() {
  // The --decimal set, the --powers set, then three lengths above the menu's 10000.
  const std::vector<long> setsAndLongOnes = {100, 200,  500,  1000, 2000, 5000,  10000, 128,  256,
                                             512, 1024, 2048, 4096, 8192, 16384, 30030, 32760};
  return {
      {"Table", {"--seconds", "0.1", "16", "128", "1000"}, tableLayout, "", {16, 128, 1000}, "", 0},
      {"CsvToAFile",
       {"--format", "csv", "--seconds=0.1", "--output", "figures.csv", "16", "128", "1000"},
       csvLayout,
       "figures.csv",
       {16, 128, 1000},
       "",
       0},
      {"JsonOfTheClassicPlan",
       {"--format=json", "--engine", "plan", "--accuracy", "classic", "--seconds", "0.1", "16",
        "128", "1000"},
       jsonLayout("plan", "classic", "0.1"),
       "",
       {16, 128, 1000},
       "",
       0},
      {"JsonOfThePlanOfHighAccuracy",
       {"--format=json", "--engine=plan", "--seconds", "0.1", "16", "60", "100", "128", "1000"},
       jsonLayout("plan", "high", "0.1"),
       "",
       {16, 60, 100, 128, 1000},
       "",
       0,
       true},
      {"MenuSetsAndLengthsAboveTenThousand",
       {"--seconds", "0.1", "--decimal", "--powers", "16384", "30030", "32760"},
       tableLayout,
       "",
       setsAndLongOnes,
       "",
       0},
      {"RejectedLengthsAreSkipped",
       {"--seconds", "0.1", "60", "41", "100", "32767"},
       tableLayout,
       "",
       {60, 100},
       "kavotrem: skipping length 41: it has a prime factor above 37\n"
       "kavotrem: skipping length 32767: it has a prime factor above 37\n",
       65},
      {"OnlyRejectedLengths",
       {"--format", "json", "--seconds", "1", "82"},
       jsonLayout("call", "classic", "1"),
       "",
       {},
       "kavotrem: skipping length 82: it has a prime factor above 37\n",
       65},
      // "-" is standard output, not a file of that name.
      {"DashOutputIsStandardOutput",
       {"--output", "figures.csv", "--output", "-", "--seconds", "0.1", "128"},
       tableLayout,
       "",
       {128},
       "",
       0},
      // Lengths 1 to 3 have no bin 3, so no tone figure: each format says so its own way.
      {"NoAccuracyBelowFourInTheTable",
       {"--seconds", "0.1", "1", "2", "3", "4"},
       tableLayout,
       "",
       {1, 2, 3, 4},
       "",
       0},
      {"NoAccuracyBelowFourInCsv",
       {"--format", "csv", "--seconds", "0.1", "3", "4", "1"},
       csvLayout,
       "",
       {3, 4, 1},
       "",
       0},
      {"NoAccuracyBelowFourInJson",
       {"--format", "json", "--engine", "plan", "--seconds", "0.1", "2", "4", "3"},
       jsonLayout("plan", "high", "0.1"),
       "",
       {2, 4, 3},
       "",
       0,
       true},
  };
}

class Report : public ::testing::TestWithParam<ReportCase> {};

TEST_P(Report, OutputErrorsAndExitStatus) {
  const ReportCase& c = GetParam();
  const ScratchDirectory directory("kavotrem-cli");
  const ProgramRun run = runProgram(directory.path(), c.arguments);

  EXPECT_EQ(run.exitStatus, c.exitStatus);
  EXPECT_EQ(run.err, c.err);  // no progress line on a pipe
  const std::string written =
      c.outputFile.empty() ? run.out : readFile(directory.path() / c.outputFile);
  const std::string report = c.layout.header[0] == '{' ? withoutContext(written) : written;
  if (!c.outputFile.empty()) {
    EXPECT_EQ(run.out, "");
  } else {
    EXPECT_TRUE(fs::is_empty(directory.path()));
  }

  const std::vector<Figures> figures = figuresAfterHeader(report, c.layout.header);
  EXPECT_EQ(report, expectedReport(c.layout, figures));
  ASSERT_EQ(figures.size(), c.lengths.size()) << report;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const Figures& f = figures[i];
    SCOPED_TRACE("n = " + std::to_string(c.lengths[i]));
    EXPECT_EQ(f.n, c.lengths[i]);
    EXPECT_GT(f.microseconds, 0.0);
    // MFLOPS from the time printed, up to the rounding of both to their decimals.
    const double timeRounding = 0.5e-4 / f.microseconds;
    const double n = static_cast<double>(f.n);
    EXPECT_NEAR(f.mflops, 5.0 * n * std::log2(n) / f.microseconds,
                0.05 + 2.0 * timeRounding * f.mflops);
    for (const ToneFigure& tone : menuToneFigures) {
      if (tone.n != f.n) continue;
      if (c.highAccuracy) {
        EXPECT_LT(f.accuracyDb.value_or(0.0), tone.db);
      } else {
        EXPECT_EQ(f.accuracyDb, tone.db);
      }
    }
    EXPECT_LT(f.rmsError, 1e-12);
    if (f.n <= 3) {
      EXPECT_EQ(f.accuracyDb, std::nullopt);
      continue;
    }
    ASSERT_TRUE(f.accuracyDb);
    EXPECT_LT(*f.accuracyDb, -250.0);
    EXPECT_GT(f.rmsError, 1e-17);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Report, ::testing::ValuesIn(reportCases()), caseName<ReportCase>);

// The message stands without the "kavotrem: " prefix and the line end, which the test adds.
struct BadArgumentCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string message;
};

class BadArgument : public ::testing::TestWithParam<BadArgumentCase> {};

TEST_P(BadArgument, IsNamedBeforeTheUsageAndMeasuresNothing) {
  const BadArgumentCase& c = GetParam();
  const ScratchDirectory directory("kavotrem-cli");
  const ProgramRun run = runProgram(directory.path(), c.arguments);
  EXPECT_EQ(run.exitStatus, 64);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "kavotrem: " + c.message + "\n" + usage);
  EXPECT_TRUE(fs::is_empty(directory.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArgument,
    ::testing::ValuesIn(std::vector<BadArgumentCase>{
        {"NotANumber", {"128", "12x"}, "'12x' is not a length from 1 to 32767"},
        {"Zero", {"0"}, "'0' is not a length from 1 to 32767"},
        {"AboveTheLongest", {"32768"}, "'32768' is not a length from 1 to 32767"},
        {"BeyondSixtyFourBits",
         {"99999999999999999999"},
         "'99999999999999999999' is not a length from 1 to 32767"},
        // A negative number is a length out of range, as 0 is, not an option.
        {"Negative", {"-5"}, "'-5' is not a length from 1 to 32767"},
        {"NegativeFraction", {"128", "-0.5"}, "'-0.5' is not a length from 1 to 32767"},
        {"DashAndLetters", {"-x"}, "unknown option '-x'"},
        {"UnknownOption", {"128", "--fast"}, "unknown option '--fast'"},
        {"FlagWithAValue", {"--powers=1"}, "--powers takes no value"},
        {"MissingValue", {"128", "--seconds"}, "--seconds needs a value"},
        {"ZeroSeconds",
         {"--seconds", "0", "128"},
         "--seconds takes a number of seconds from 0.1 to 3600, not '0'"},
        {"NegativeSeconds",
         {"--seconds=-1", "128"},
         "--seconds takes a number of seconds from 0.1 to 3600, not '-1'"},
        // 100 times the clock's millisecond: below it the clock's step weighs on the time.
        {"SecondsBelowTheClocksFloor",
         {"--seconds", "0.0999", "128"},
         "--seconds takes a number of seconds from 0.1 to 3600, not '0.0999'"},
        {"SecondsAboveAnHour",
         {"--seconds", "3600.5", "128"},
         "--seconds takes a number of seconds from 0.1 to 3600, not '3600.5'"},
        {"InfiniteSeconds",
         {"--seconds", "inf", "128"},
         "--seconds takes a number of seconds from 0.1 to 3600, not 'inf'"},
        {"NotANumberOfSeconds",
         {"--seconds", "nan", "128"},
         "--seconds takes a number of seconds from 0.1 to 3600, not 'nan'"},
        {"SecondsWithAUnit",
         {"--seconds", "2s", "128"},
         "--seconds takes a number of seconds from 0.1 to 3600, not '2s'"},
        {"UnknownFormat",
         {"--format", "xml", "128"},
         "--format takes table, csv or json, not 'xml'"},
        {"UnknownEngine", {"--engine=fast", "128"}, "--engine takes call or plan, not 'fast'"},
        {"UnknownAccuracy",
         {"--engine=plan", "--accuracy", "low", "128"},
         "--accuracy takes high or classic, not 'low'"},
        {"HighAccuracyOfTheCallEngine",
         {"--accuracy=high", "128"},
         "--accuracy high needs --engine plan: kavotrem::mixedRadixFft is classic"},
        {"EmptyOutputName",
         {"--output=", "128"},
         "--output takes a file name, or - for standard output"},
        {"NoLength", {"--seconds", "1"}, "no length given"},
        {"EmptyArgument", {""}, "'' is not a length from 1 to 32767"},
    }),
    caseName<BadArgumentCase>);

struct UnwritableCase {
  std::string name;
  std::string output;  // relative to the run's directory, or absolute
  std::string err;
  int exitStatus;
};

class UnwritableOutput : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableOutput, IsReportedWithAStatusOfItsOwn) {
  const UnwritableCase& c = GetParam();
  const ScratchDirectory directory("kavotrem-cli");
  fs::create_directory(directory.path() / "folder");
  // Length 41 shows how far the program got. When the file cannot be created, no skip message is
  // expected. /dev/full opens normally and fails on writing, so there the skip message comes
  // first, and status 74 takes precedence over the 65 of a skipped length.
  const ProgramRun run = runProgram(directory.path(), {"--output", c.output, "128", "41"});
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, c.err);
}

// Both fail before anything is measured: creating the file at once, writing it at its heading.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableOutput,
    ::testing::ValuesIn(std::vector<UnwritableCase>{
        {"MissingFolder", "missing/figures.txt",
         "kavotrem: cannot create missing/figures.txt: No such file or directory\n", 73},
        {"AFolder", "folder", "kavotrem: cannot create folder: Is a directory\n", 73},
        {"FullDisk", "/dev/full",
         "kavotrem: skipping length 41: it has a prime factor above 37\n"
         "kavotrem: cannot write /dev/full: No space left on device\n",
         74},
    }),
    caseName<UnwritableCase>);

// The names in a directory, sorted.
std::vector<std::string> entries(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Waits until a file beside figures.txt, the new one the run writes, holds the report's heading
// and a record; false if none does within a minute.
bool awaitNewFileWithARecord(const fs::path& directory) {
  for (int attempt = 0; attempt < 6000; ++attempt) {
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, ignored)) {
      const std::string text = readFile(entry.path());
      if (entry.path().filename() != "figures.txt" &&
          std::count(text.begin(), text.end(), '\n') >= 2) {
        return true;
      }
    }
    usleep(10000);
  }
  return false;
}

// A limit on the size of the files the program writes that falls inside the report's first
// record, with SIGXFSZ ignored (the write then fails) or at its default action (which ends the
// program).
void limitFileSize() {
  const rlimit limit{100, 100};
  setrlimit(RLIMIT_FSIZE, &limit);
}
void limitFileSizeIgnoringItsSignal() {
  limitFileSize();
  signal(SIGXFSZ, SIG_IGN);
}

// How a run that writes --output over an earlier run's file ends.
enum class RunEnd { completes, fileSizeLimit, fileSizeLimitSignal, interrupt, termination };

struct ReplacementCase {
  std::string name;
  RunEnd end;
  std::string err;
  int exitStatus;  // -1 when a signal ends the run
  int signal;
};

class OutputFile : public ::testing::TestWithParam<ReplacementCase> {};

// FILE is the whole new report or, whatever ended the run, the old file as it was; the new file
// the run wrote beside it is gone either way.
TEST_P(OutputFile, IsReplacedWholeOrKeptAsItWas) {
  const ReplacementCase& c = GetParam();
  const ScratchDirectory directory("kavotrem-cli");
  const fs::path output = directory.path() / "figures.txt";
  const std::string oldResults = "results of an earlier run\n";
  std::ofstream(output) << oldResults;
  fs::permissions(output, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  const std::vector<std::string> arguments = {"--seconds",   "0.1", "--output",
                                              "figures.txt", "16",  "--powers"};
  void (*inChild)() = c.end == RunEnd::fileSizeLimit         ? limitFileSizeIgnoringItsSignal
                      : c.end == RunEnd::fileSizeLimitSignal ? limitFileSize
                                                             : nullptr;
  const StartedProgram started = startProgram(directory.path(), arguments, inChild);
  if (c.end == RunEnd::interrupt || c.end == RunEnd::termination) {
    EXPECT_TRUE(awaitNewFileWithARecord(directory.path()));
    kill(started.pid, c.end == RunEnd::interrupt ? SIGINT : SIGTERM);
  }
  const ProgramRun run = finishProgram(started);

  EXPECT_EQ(run.exitStatus, c.exitStatus);
  EXPECT_EQ(run.signal, c.signal);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(entries(directory.path()), std::vector<std::string>{"figures.txt"});
  // The old file's mode stays, on the new file too.
  EXPECT_EQ(fs::status(output).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::string contents = readFile(output);
  if (c.end == RunEnd::completes) {
    const std::vector<Figures> figures = figuresAfterHeader(contents, tableLayout.header);
    EXPECT_EQ(contents, expectedReport(tableLayout, figures));
    EXPECT_EQ(figures.size(), 8u) << contents;
  } else {
    EXPECT_EQ(contents, oldResults);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputFile,
                         ::testing::ValuesIn(std::vector<ReplacementCase>{
                             {"RunCompletes", RunEnd::completes, "", 0, 0},
                             {"WriteFailsMidWay", RunEnd::fileSizeLimit,
                              "kavotrem: cannot write figures.txt: File too large\n", 74, 0},
                             {"FileSizeLimitEndsTheProgram", RunEnd::fileSizeLimitSignal, "", -1,
                              SIGXFSZ},
                             {"Interrupted", RunEnd::interrupt, "", -1, SIGINT},
                             {"Terminated", RunEnd::termination, "", -1, SIGTERM},
                         }),
                         caseName<ReplacementCase>);

// A new FILE gets the mode "w" would give it; through a symbolic link, the file it names is
// replaced and the link kept.
TEST(OutputFile, NewFileHasTheUsualModeAndALinkIsFollowed) {
  const ScratchDirectory directory("kavotrem-cli");
  const mode_t mask = umask(0);
  umask(mask);
  ProgramRun run = runProgram(directory.path(),
                              {"--seconds", "0.1", "--output", "new.csv", "--format", "csv", "16"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(static_cast<mode_t>(fs::status(directory.path() / "new.csv").permissions()),
            0666 & ~mask);

  fs::create_symlink("new.csv", directory.path() / "link");
  run = runProgram(directory.path(), {"--seconds", "0.1", "--output", "link", "128"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_TRUE(fs::is_symlink(directory.path() / "link"));
  const std::string contents = readFile(directory.path() / "new.csv");
  EXPECT_EQ(figuresAfterHeader(contents, tableLayout.header).size(), 1u) << contents;
  EXPECT_EQ(entries(directory.path()), (std::vector<std::string>{"link", "new.csv"}));
}

// Two runs writing one FILE at once: FILE ends as the whole report of one of them.
TEST(OutputFile, TwoRunsAtOnceLeaveOneWholeReport) {
  const ScratchDirectory directory("kavotrem-cli");
  const std::vector<std::string> lengths = {"16", "128", "1000", "60"};
  std::vector<std::string> csv = {"--seconds", "0.1", "--output", "figures", "--format", "csv"};
  std::vector<std::string> json = {"--seconds", "0.1", "--output", "figures", "--format", "json"};
  csv.insert(csv.end(), lengths.begin(), lengths.end());
  json.insert(json.end(), lengths.begin(), lengths.end());
  const StartedProgram first = startProgram(directory.path(), csv);
  const StartedProgram second = startProgram(directory.path(), json);
  EXPECT_EQ(finishProgram(first).exitStatus, 0);
  EXPECT_EQ(finishProgram(second).exitStatus, 0);

  EXPECT_EQ(entries(directory.path()), std::vector<std::string>{"figures"});
  const std::string written = readFile(directory.path() / "figures");
  const std::string contents = written.front() == '{' ? withoutContext(written) : written;
  const Layout& layout = written.front() == '{' ? jsonLayout("call", "classic", "0.1") : csvLayout;
  const std::vector<Figures> figures = figuresAfterHeader(contents, layout.header);
  EXPECT_EQ(contents, expectedReport(layout, figures));
  EXPECT_EQ(figures.size(), lengths.size()) << contents;
}

// Both ends of the --seconds range are taken: a length that is skipped lets the run end at once.
TEST(Seconds, BothEndsOfTheRangeAreTaken) {
  for (const char* seconds : {"0.1", "1e-1", "3600"}) {
    const ScratchDirectory directory("kavotrem-cli");
    const ProgramRun run = runProgram(directory.path(), {"--seconds", seconds, "41"});
    EXPECT_EQ(run.exitStatus, 65) << seconds;
    EXPECT_EQ(run.err, "kavotrem: skipping length 41: it has a prime factor above 37\n") << seconds;
  }
}

// The version of the project, on standard output, whatever else is given and before it is
// read: nothing is measured.
TEST(Version, IsTheProjectsAndEndsTheRun) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--version"}, {"128", "--version", "--bogus"}}) {
    const ScratchDirectory directory("kavotrem-cli");
    const ProgramRun run = runProgram(directory.path(), arguments);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "kavotrem " KAVOTREM_PROJECT_VERSION "\n");
  }
}

TEST(Help, DescribesEveryOptionOnStandardOutput) {
  const ScratchDirectory directory("kavotrem-cli");
  const ProgramRun run = runProgram(directory.path(), {"128", "--help", "--bogus"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.substr(0, usage.size()), usage);
  for (const char* option :
       {"  LENGTH", "  --powers", "  --decimal", "  --seconds", "  --format", "  --output",
        "  --engine", "  --accuracy", "  --version", "  --help", "Exit status"}) {
    EXPECT_NE(run.out.find(std::string("\n") + option), std::string::npos) << option;
  }
  // The --seconds range, and what stands for the accuracy that lengths 1 to 3 lack.
  for (const char* text : {"from\n                 0.1 (100 times the clock's resolution of"
                           " 0.001 s) to 3600\n",
                           "lengths 1 to 3 have no\n                 bin 3",
                           "n/a\n"
                           "                 in the table, an empty field in CSV, null in JSON"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
}

// On a terminal, standard output and standard error alike: the progress line names each length
// and is wiped before its record is printed.
TEST(Progress, NamesEachLengthOnATerminal) {
  const ScratchDirectory directory("kavotrem-cli");
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) execProgram(directory.path(), {"--seconds", "0.1", "16", "128"});
  ASSERT_GT(pid, 0);
  std::string console;
  char buffer[4096];
  for (;;) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 60000) <= 0) break;
    const ssize_t count = read(terminal, buffer, sizeof buffer);
    if (count <= 0) break;  // the terminal reports an error once the program has gone
    console.append(buffer, static_cast<std::size_t>(count));
  }
  close(terminal);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  const std::string progress16 = "\rkavotrem: measuring length 16 (1 of 2), at least 0.1 s";
  const std::string progress128 = "\rkavotrem: measuring length 128 (2 of 2), at least 0.1 s";
  std::string wipe128(progress128.size() + 2, ' ');
  wipe128.front() = wipe128.back() = '\r';
  const std::size_t at16 = console.find(progress16);
  const std::size_t at128 = console.find(progress128 + wipe128 + "   128  ");
  EXPECT_NE(at16, std::string::npos) << console;
  EXPECT_NE(at128, std::string::npos) << console;
  EXPECT_LT(at16, at128);
  EXPECT_EQ(console.find("Length   Time [us]"), 0u) << console;
}

}  // namespace

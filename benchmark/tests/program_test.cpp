// The kavotrem program as a user meets it: the real binary in a fresh directory, fed on
// standard input, with its console bytes, its result file and its exit status checked.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

using kavotrem::test::ScratchDirectory;

// A started program with the ends of its standard input and output.
struct Child {
  pid_t pid;
  int toChild;
  int fromChild;
};

[[noreturn]] void execProgram(const fs::path& directory) {
  signal(SIGPIPE, SIG_DFL);
  if (chdir(directory.c_str()) != 0) _exit(126);
  execl(KAVOTREM_PROGRAM_PATH, "kavotrem", static_cast<char*>(nullptr));
  _exit(127);
}

Child startOnPipes(const fs::path& directory) {
  int input[2];
  int output[2];
  if (pipe(input) != 0 || pipe(output) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    close(input[0]);
    close(input[1]);
    close(output[0]);
    close(output[1]);
    execProgram(directory);
  }
  close(input[0]);
  close(output[1]);
  return Child{pid, input[1], output[0]};
}

Child startOnTerminal(const fs::path& directory) {
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) execProgram(directory);
  if (pid < 0) std::abort();
  return Child{pid, terminal, terminal};
}

// Appends what arrives within the timeout to received; false once the output has ended (a
// terminal reports that as an error once the program has gone) or nothing came in time.
bool readSome(int fd, std::string& received, std::chrono::milliseconds timeout) {
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t count = read(fd, buffer, sizeof buffer);
  if (count <= 0) return false;
  received.append(buffer, static_cast<std::size_t>(count));
  return true;
}

// Reads until text has arrived; false if the output ends or stalls before.
bool awaitText(int fd, std::string& received, const std::string& text) {
  while (received.find(text) == std::string::npos) {
    if (!readSome(fd, received, std::chrono::seconds(10))) return false;
  }
  return true;
}

int waitForExitStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ProgramRun {
  std::string console;
  int exitStatus;
};

ProgramRun runProgram(const fs::path& directory, const std::string& input) {
  signal(SIGPIPE, SIG_IGN);  // the program may end before it has read all of its input
  const Child child = startOnPipes(directory);
  if (write(child.toChild, input.data(), input.size()) < 0) {
    // The program ended first; what it wrote is checked below.
  }
  close(child.toChild);
  std::string console;
  while (readSome(child.fromChild, console, std::chrono::seconds(120))) {
  }
  close(child.fromChild);
  return ProgramRun{console, waitForExitStatus(child.pid)};
}

// '#' in a pattern stands for one character of a printed number: a digit, a space, '.' or
// '-'; every other character stands for itself. Returns the characters found at the '#'
// places, or nothing when the text does not match.
std::optional<std::string> matchPattern(const std::string& text, const std::string& pattern) {
  if (text.size() != pattern.size()) return std::nullopt;
  std::string fields;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (pattern[i] != '#') {
      if (text[i] != pattern[i]) return std::nullopt;
    } else if (std::string(" 0123456789.-").find(text[i]) != std::string::npos) {
      fields += text[i];
    } else {
      return std::nullopt;
    }
  }
  return fields;
}

const std::string banner = "\nFFT Benchmark Test";
const std::string menu =
    "\n\n(0)  End FFT benchmark test.\n(1)  FFT lengths : 128, 256, 512, ... , 8192.\n"
    "(2)  FFT lengths : 100, 200, 500, ... , 10000.\n(3)  User selectable FFT length.\n\n"
    "Enter selection, 0-3 : ";
const std::string lengthPrompt = "\nEnter FFT length, N<=10000, maxPrime <= 37     : ";
const std::string closing =
    "\n\nFFT test terminated.\nThank you for running the Kavotrem FFT benchmark.\n";
const std::string header =
    "\nResults from FFT benchmark test:\n\nLength  Time [s]  Accuracy [dB]\n";

std::string menus(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += menu;
  return text;
}

// The time takes 8 columns with 4 decimals, the accuracy 8 columns with 1 decimal.
std::string consoleLine(int n) {
  char line[64];
  std::snprintf(line, sizeof line, "\n %5d ###.#### s ######.# dB", n);
  return line;
}

std::string fileRecord(int n) {
  char record[64];
  std::snprintf(record, sizeof record, "\n %5d ###.####   ######.#   ", n);
  return record;
}

const std::vector<int> decimalLengths = {100, 200, 500, 1000, 2000, 5000, 10000};
const std::vector<int> powerOfTwoLengths = {128, 256, 512, 1024, 2048, 4096, 8192};

std::string consoleLines(const std::vector<int>& lengths) {
  std::string text;
  for (const int n : lengths) text += consoleLine(n);
  return text;
}

std::string fileRecords(const std::vector<int>& lengths) {
  std::string text;
  for (const int n : lengths) text += fileRecord(n);
  return text;
}

// What stands where the program will create its result file.
enum class Setup {
  nothing,
  staleFile,  // the file of an earlier run, longer than what this run writes
  directory,  // a directory of that name: the file cannot be created
  fullDisk,   // a link to /dev/full: every write fails
};

struct ProgramCase {
  std::string name;
  Setup setup;
  std::string input;
  std::string console;                    // pattern
  std::optional<std::string> resultFile;  // pattern; none when no file can be read back
  int exitStatus;
};

std::vector<ProgramCase> programCases() {
  const std::string endsAtFirstMenu = banner + menu + closing;
  return {
      {"ChoiceZero", Setup::nothing, "0\n", endsAtFirstMenu, header, 0},
      {"NegativeChoice", Setup::nothing, "-1\n", endsAtFirstMenu, header, 0},
      {"OtherChoicesBringTheMenuBack", Setup::nothing, "4\n7\n65537\n0\n",
       banner + menus(4) + closing, header, 0},
      {"TypedLengthAboveMaxIsDroppedAndMaxIsMeasured", Setup::nothing, "3\n10001\n3\n10000\n0\n",
       banner + menu + lengthPrompt + menu + lengthPrompt + consoleLine(10000) + menu + closing,
       header + fileRecord(10000), 0},
      {"TypedLengthZeroEnds", Setup::nothing, "3\n0\n", banner + menu + lengthPrompt + closing,
       header, 0},
      {"TypedNegativeLengthEnds", Setup::nothing, "3\n-5\n", banner + menu + lengthPrompt + closing,
       header, 0},
      {"LengthsOneToThree", Setup::nothing, "3\n1\n3\n2\n3\n3\n0\n",
       banner + menu + lengthPrompt + consoleLine(1) + menu + lengthPrompt + consoleLine(2) + menu +
           lengthPrompt + consoleLine(3) + menu + closing,
       header + fileRecords({1, 2, 3}), 0},
      {"RejectedPrimeEndsAndKeepsEarlierRecords", Setup::nothing, "3\n60\n3\n41\n",
       banner + menu + lengthPrompt + consoleLine(60) + menu + lengthPrompt +
           "\nPrime factor of FFT length too large :     41",
       header + fileRecord(60), 1},
      {"DecimalThenPowersOfTwoIntoAFreshFile", Setup::staleFile, "2\n1\n0\n",
       banner + menu + consoleLines(decimalLengths) + menu + consoleLines(powerOfTwoLengths) +
           menu + closing,
       header + fileRecords(decimalLengths) + fileRecords(powerOfTwoLengths), 0},
      {"EndOfInputAtTheMenu", Setup::nothing, " \n\t\n", endsAtFirstMenu, header, 0},
      {"EndOfInputAtTheLengthPrompt", Setup::nothing, "3\n", banner + menu + lengthPrompt + closing,
       header, 0},
      {"LettersAreDiscarded", Setup::nothing, "abc\n0\n", banner + menus(2) + closing, header, 0},
      {"DigitsBeforeLettersAreAChoice", Setup::nothing, "12abc\n0\n", banner + menus(3) + closing,
       header, 0},
      {"HexadecimalPrefixReadsAsZero", Setup::nothing, "0x10\n", endsAtFirstMenu, header, 0},
      // The whole line goes, so its 0 does not end the run.
      {"DoubleSignDiscardsTheLine", Setup::nothing, "--1 0\n4\n0\n", banner + menus(3) + closing,
       header, 0},
      // Neither prompt may take the previous number again: the menu comes back.
      {"NotANumberNeverRepeatsTheLastSelection", Setup::nothing, "3\n3\nabc\n3\nabc\n0\n",
       banner + menu + lengthPrompt + consoleLine(3) + menu + menu + lengthPrompt + menu + closing,
       header + fileRecord(3), 0},
      // 2^32 + 1, 2^64 + 1, 2^32 + 2 and -(2^64 - 1) would wrap to 1, 1, 2 and 1.
      {"NumbersBeyondThirtyTwoBitsKeepTheirValue", Setup::nothing,
       "4294967297\n18446744073709551617\n3\n4294967298\n-18446744073709551615\n",
       banner + menus(3) + lengthPrompt + menu + closing, header, 0},
      {"UncreatableResultFile", Setup::directory, "3\n2\n0\n",
       banner + "\nCannot create kavotrem.txt: Is a directory" + menu + lengthPrompt +
           consoleLine(2) + menu + closing,
       std::nullopt, 3},
      {"FullDiskIsReportedOnce", Setup::fullDisk, "3\n2\n0\n",
       banner + "\nCannot write kavotrem.txt: No space left on device" + menu + lengthPrompt +
           consoleLine(2) + menu + closing,
       std::nullopt, 3},
  };
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ProgramCase& programCase, std::ostream* out) {
  *out << programCase.name;
}

class Program : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Program, ConsoleResultFileAndExitStatus) {
  const ProgramCase& c = GetParam();
  const ScratchDirectory directory("kavotrem-test");
  const fs::path resultPath = directory.path() / "kavotrem.txt";
  switch (c.setup) {
    case Setup::nothing:
      break;
    case Setup::staleFile:
      std::ofstream(resultPath) << std::string(4096, 'x');
      break;
    case Setup::directory:
      fs::create_directory(resultPath);
      break;
    case Setup::fullDisk:
      fs::create_symlink("/dev/full", resultPath);
      break;
  }

  const ProgramRun run = runProgram(directory.path(), c.input);

  EXPECT_EQ(run.exitStatus, c.exitStatus);
  const std::optional<std::string> consoleFields = matchPattern(run.console, c.console);
  EXPECT_TRUE(consoleFields) << "console:  " << ::testing::PrintToString(run.console)
                             << "\nexpected: " << ::testing::PrintToString(c.console);
  if (c.resultFile) {
    std::ifstream file(resultPath, std::ios::binary);
    const std::string contents{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
    const std::optional<std::string> fileFields = matchPattern(contents, *c.resultFile);
    EXPECT_TRUE(fileFields) << "file:     " << ::testing::PrintToString(contents)
                            << "\nexpected: " << ::testing::PrintToString(*c.resultFile);
    // Console line and record of a length carry the same figures.
    if (consoleFields && fileFields) {
      EXPECT_EQ(*consoleFields, *fileFields);
    }
  }
}

std::string caseName(const ::testing::TestParamInfo<ProgramCase>& tested) {
  return tested.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Program, ::testing::ValuesIn(programCases()), caseName);

// The program must show each prompt before it waits for the answer, on a terminal (line
// buffered) and on a pipe (fully buffered) alike: the dialogue goes on only once it has.
class Prompts : public ::testing::TestWithParam<bool> {};

TEST_P(Prompts, AreShownBeforeTheProgramWaits) {
  const bool onTerminal = GetParam();
  const ScratchDirectory directory("kavotrem-test");
  signal(SIGPIPE, SIG_IGN);
  const Child child =
      onTerminal ? startOnTerminal(directory.path()) : startOnPipes(directory.path());
  std::string console;

  EXPECT_TRUE(awaitText(child.fromChild, console, "Enter selection, 0-3 : ")) << console;
  ASSERT_EQ(write(child.toChild, "3\n", 2), 2);
  EXPECT_TRUE(awaitText(child.fromChild, console, lengthPrompt)) << console;
  ASSERT_EQ(write(child.toChild, "0\n", 2), 2);
  EXPECT_TRUE(awaitText(child.fromChild, console, "FFT test terminated.")) << console;

  // Read to the end: closing a terminal early would hang up the program.
  while (readSome(child.fromChild, console, std::chrono::seconds(10))) {
  }
  close(child.toChild);
  if (!onTerminal) close(child.fromChild);
  EXPECT_EQ(waitForExitStatus(child.pid), 0);
}

std::string consoleName(const ::testing::TestParamInfo<bool>& tested) {
  return tested.param ? "OnTerminal" : "OnPipe";
}

INSTANTIATE_TEST_SUITE_P(Console, Prompts, ::testing::Values(true, false), consoleName);

}  // namespace

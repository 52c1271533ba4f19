// kavotrem: the interactive benchmark of the mixed-radix FFT engine. A menu chooses a set of
// transform lengths; each length gets a speed and an accuracy figure, shown on the console and
// written to the result file "kavotrem.txt" in the current directory. Given arguments, the
// program measures the lengths they name without the menu instead (command_line.h).
//
// Exit status of the menu: 0 after a normal end; 1 when the engine rejects a length (a prime
// factor above maxPrime; the engine ends the process, and C stdio still flushes and closes the
// result file); 2 when the arrays cannot be allocated; 3 when the result file could not be
// created or written.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command_line.h"
#include "console_input.h"
#include "length_sets.h"
#include "measurement.h"

namespace {

using kavotrem::decimalLengths;
using kavotrem::maxLength;
using kavotrem::powerOfTwoLengths;

constexpr char resultFileName[] = "kavotrem.txt";
constexpr int insufficientMemoryStatus = 2;
constexpr int resultFileFailedStatus = 3;

// The result file; once creating or writing it has failed, the console has been told and
// nothing more is written to it.
struct ResultFile {
  std::FILE* stream;
  bool failed;
};

void reportFileFailure(ResultFile& resultFile, const char* action, int error) {
  std::printf("\nCannot %s %s: %s", action, resultFileName, std::strerror(error));
  resultFile.failed = true;
}

// Each write is flushed at once, so that a full disk shows at the write that hit it.
void finishFileWrite(ResultFile& resultFile, bool written) {
  if (!written || std::fflush(resultFile.stream) != 0) {
    reportFileFailure(resultFile, "write", errno);
  }
}

ResultFile createResultFile() {
  ResultFile resultFile{std::fopen(resultFileName, "w"), false};
  if (resultFile.stream == nullptr) {
    reportFileFailure(resultFile, "create", errno);
    return resultFile;
  }
  const bool written = std::fputs("\nResults from FFT benchmark test:", resultFile.stream) >= 0 &&
                       std::fputs("\n\nLength  Time [s]  Accuracy [dB]\n", resultFile.stream) >= 0;
  finishFileWrite(resultFile, written);
  return resultFile;
}

void writeRecord(ResultFile& resultFile, std::int32_t n, double seconds, double accuracy) {
  if (resultFile.failed) return;
  const bool written = std::fprintf(resultFile.stream, "\n %5ld %8.4f   %8.1f   ",
                                    static_cast<long>(n), seconds, accuracy) >= 0;
  finishFileWrite(resultFile, written);
}

void closeResultFile(ResultFile& resultFile) {
  if (resultFile.stream == nullptr) return;
  const bool closed = std::fclose(resultFile.stream) == 0;
  if (!closed && !resultFile.failed) reportFileFailure(resultFile, "write", errno);
}

void showMenu() {
  std::fputs("\n\n", stdout);
  std::fputs("(0)  End FFT benchmark test.\n", stdout);
  std::fputs("(1)  FFT lengths : 128, 256, 512, ... , 8192.\n", stdout);
  std::fputs("(2)  FFT lengths : 100, 200, 500, ... , 10000.\n", stdout);
  std::fputs("(3)  User selectable FFT length.\n\n", stdout);
  std::fputs("Enter selection, 0-3 : ", stdout);
}

// Fills lengthSet with the seven lengths of a choice and returns their count.
std::int32_t copyLengths(const std::int32_t (&lengths)[7], std::int32_t* lengthSet) {
  std::int32_t lengthCount = 0;
  for (const std::int32_t n : lengths) lengthSet[lengthCount++] = n;
  return lengthCount;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return kavotrem::runCommandLine(argc, argv);

  auto* const inRe = static_cast<double*>(std::calloc(maxLength, sizeof(double)));
  auto* const inIm = static_cast<double*>(std::calloc(maxLength, sizeof(double)));
  auto* const outRe = static_cast<double*>(std::calloc(maxLength, sizeof(double)));
  auto* const outIm = static_cast<double*>(std::calloc(maxLength, sizeof(double)));
  if (inRe == nullptr || inIm == nullptr || outRe == nullptr || outIm == nullptr) {
    std::fputs("Insufficient memory available\n", stdout);
    std::free(outIm);
    std::free(outRe);
    std::free(inIm);
    std::free(inRe);
    return insufficientMemoryStatus;
  }

  std::fputs("\nFFT Benchmark Test", stdout);
  ResultFile resultFile = createResultFile();

  // The number last read: the choice, or after choice 3 the typed length. The run ends once
  // it is 0 or less, or when the input ends; a read that finds no number measures nothing.
  std::int32_t selection = 0;
  std::int32_t lengthSet[100];
  for (;;) {
    showMenu();
    const kavotrem::ConsoleNumber choice = kavotrem::readConsoleNumber(stdin);
    if (choice.kind == kavotrem::InputKind::endOfInput) break;
    if (choice.kind == kavotrem::InputKind::notANumber) continue;
    selection = choice.value;

    std::int32_t lengthCount = 0;
    if (selection == 1) {
      lengthCount = copyLengths(powerOfTwoLengths, lengthSet);
    } else if (selection == 2) {
      lengthCount = copyLengths(decimalLengths, lengthSet);
    } else if (selection == 3) {
      std::printf("\nEnter FFT length, N<=%5ld, maxPrime <= 37     : ",
                  static_cast<long>(maxLength));
      const kavotrem::ConsoleNumber typed = kavotrem::readConsoleNumber(stdin);
      if (typed.kind == kavotrem::InputKind::endOfInput) break;
      if (typed.kind == kavotrem::InputKind::notANumber) continue;
      selection = typed.value;
      // Prime factors are left to the engine, which rejects the length itself.
      if (0 < selection && selection <= maxLength) {
        lengthSet[0] = selection;
        lengthCount = 1;
      }
    }

    for (std::int32_t index = 0; index < lengthCount; ++index) {
      const std::int32_t n = lengthSet[index];
      const double seconds = kavotrem::measureSpeed(n, inRe, inIm, outRe, outIm);
      const double accuracy = kavotrem::measureAccuracy(n, inRe, inIm, outRe, outIm);
      std::printf("\n %5ld %8.4f s %8.1f dB", static_cast<long>(n), seconds, accuracy);
      std::fflush(stdout);
      writeRecord(resultFile, n, seconds, accuracy);
    }
    if (selection <= 0) break;
  }

  closeResultFile(resultFile);
  std::free(outIm);
  std::free(outRe);
  std::free(inIm);
  std::free(inRe);
  std::fputs("\n", stdout);
  std::fputs("\nFFT test terminated.", stdout);
  std::fputs("\nThank you for running the Kavotrem FFT benchmark.", stdout);
  std::fputs("\n", stdout);
  return resultFile.failed ? resultFileFailedStatus : 0;
}

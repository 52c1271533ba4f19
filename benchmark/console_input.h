// Reading the numbers the user types at the benchmark's prompts.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kavotrem {

// What one read from the console found.
enum class InputKind {
  number,      // a number; its value is in ConsoleNumber::value
  notANumber,  // text that does not start a number; the rest of its line was discarded
  endOfInput,  // the input ended (or failed) before a number began
};

struct ConsoleNumber {
  InputKind kind;
  // The number typed, saturated to the 32-bit range so that a number beyond it keeps its sign
  // and stays outside every valid choice and length, instead of wrapping into one.
  std::int32_t value;
};

// Reads one signed decimal number as the "%ld" conversion reads it: white space, line ends
// included, is skipped, then an optional sign and decimal digits; whatever follows the digits
// stays in the input for the next read. Standard output is flushed first, so that a prompt is
// visible before the program waits, on a terminal and on a pipe alike.
ConsoleNumber readConsoleNumber(std::FILE* input);

}  // namespace kavotrem

// Reading numbers from the console with the "%ld" rules, without the undefined behaviour of
// scanf on a number out of range.
#include "console_input.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace kavotrem {
namespace {

bool isDigit(int character) {
  return character >= '0' && character <= '9';
}

void discardRestOfLine(std::FILE* input) {
  int character = std::fgetc(input);
  while (character != '\n' && character != EOF) character = std::fgetc(input);
}

}  // namespace

ConsoleNumber readConsoleNumber(std::FILE* input) {
  std::fflush(stdout);

  int character = std::fgetc(input);
  while (character != EOF && std::isspace(character)) character = std::fgetc(input);

  const bool negative = character == '-';
  if (character == '-' || character == '+') character = std::fgetc(input);
  if (character == EOF) return {InputKind::endOfInput, 0};
  if (!isDigit(character)) {
    if (character != '\n') discardRestOfLine(input);
    return {InputKind::notANumber, 0};
  }

  // The magnitude is accumulated up to one past the 32-bit limit of its sign and held there:
  // every value beyond is classified like the limit itself.
  constexpr std::int64_t maxMagnitude =
      static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
  std::int64_t magnitude = 0;
  while (isDigit(character)) {
    magnitude = magnitude * 10 + (character - '0');
    if (magnitude > maxMagnitude) magnitude = maxMagnitude;
    character = std::fgetc(input);
  }
  if (character != EOF) std::ungetc(character, input);

  const std::int64_t value = negative ? -magnitude : magnitude;
  return {InputKind::number, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                 value, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()))};
}

}  // namespace kavotrem

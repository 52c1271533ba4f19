// What the plain programs of the comparison (the sweep, the accuracy sweep) share: reading their
// options, writing JSON, and naming the processors they ran on.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kavotrem::bench {

// A bad option, with the message that names it.
struct BadOption {
  std::string message;
};

// The whole text as a number; throws BadOption naming the option otherwise.
template <class Number>
Number parseNumber(std::string_view option, std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw BadOption{std::string(option) + ": not a number: '" + std::string(text) + "'"};
  }
  return value;
}

// The supported lengths of "N,N,...", sorted, each once; throws BadOption for another.
std::vector<int> parseLengths(std::string_view text);

// A JSON number of six significant digits.
std::string jsonNumber(double value);

// The processors the program may run on, such as "12" under taskset -c 12; empty where
// unknown.
std::string allowedCpus();

// The UTC time now in ISO 8601, e.g. 2026-01-03T12:08:00Z.
std::string utcNow();

}  // namespace kavotrem::bench

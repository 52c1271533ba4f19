// What the plain programs of the comparison (the sweep, the accuracy sweep) share: reading their
// options, writing JSON, and naming the processors they ran on.
#pragma once

#include <charconv>
#include <cstdio>
#include <fstream>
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

// write(stream) into the file at path; false, said on standard error, where writing failed.
template <class Write>
bool writeFile(const char* program, const std::string& path, const Write& write) {
  std::ofstream file(path);
  write(file);
  if (file.flush()) return true;
  std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
  return false;
}

// A program's main: run(options) on the options parse(argc, argv) reads, or the usage on
// standard output where they ask for it (parse returns none); a BadOption is named on standard
// error before the usage, with exit status 2.
template <class Parse, class Run>
int runProgram(const char* program, const char* usage, int argc, char** argv, const Parse& parse,
               const Run& run) {
  try {
    const auto options = parse(argc, argv);
    if (!options) {
      std::fputs(usage, stdout);
      return 0;
    }
    return run(*options);
  } catch (const BadOption& bad) {
    std::fprintf(stderr, "%s: %s\n%s", program, bad.message.c_str(), usage);
    return 2;
  }
}

}  // namespace kavotrem::bench

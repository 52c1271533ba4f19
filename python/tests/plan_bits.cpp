// Writes kavotrem::FftPlan's output bits for the Python tests to compare the module with.
//
//   kavotrem_plan_bits forward|inverse N high|classic  < rows  > transformed rows
//
// Standard input holds rows of N complex numbers as numpy's complex128 bytes (real, imaginary,
// native doubles); each row goes through the split-array plan on its own, and standard output
// gets the results in the same layout. A rejected N writes the plan's message to standard
// error and exits with status 2.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "kavotrem/fft_plan.h"

int main(int argc, char** argv) {
  const bool known =
      argc == 4 && (std::strcmp(argv[1], "forward") == 0 || std::strcmp(argv[1], "inverse") == 0) &&
      (std::strcmp(argv[3], "high") == 0 || std::strcmp(argv[3], "classic") == 0);
  if (!known) {
    std::fprintf(stderr,
                 "usage: kavotrem_plan_bits forward|inverse N high|classic < rows > rows\n");
    return 1;
  }
  const bool forward = std::strcmp(argv[1], "forward") == 0;
  const kavotrem::Accuracy accuracy =
      std::strcmp(argv[3], "high") == 0 ? kavotrem::Accuracy::high : kavotrem::Accuracy::classic;
  try {
    const kavotrem::FftPlan plan(std::strtoll(argv[2], nullptr, 10), accuracy);
    const auto n = static_cast<std::size_t>(plan.size());
    std::vector<double> row(2 * n), inRe(n), inIm(n), outRe(n), outIm(n);
    while (std::fread(row.data(), sizeof(double), row.size(), stdin) == row.size()) {
      for (std::size_t j = 0; j < n; ++j) {
        inRe[j] = row[2 * j];
        inIm[j] = row[2 * j + 1];
      }
      if (forward) {
        plan.forward(inRe.data(), inIm.data(), outRe.data(), outIm.data());
      } else {
        plan.inverse(inRe.data(), inIm.data(), outRe.data(), outIm.data());
      }
      for (std::size_t k = 0; k < n; ++k) {
        row[2 * k] = outRe[k];
        row[2 * k + 1] = outIm[k];
      }
      std::fwrite(row.data(), sizeof(double), row.size(), stdout);
    }
    if (!std::feof(stdin) || std::ferror(stdin)) {
      std::fprintf(stderr, "kavotrem_plan_bits: input is not whole rows of %zu numbers\n", n);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

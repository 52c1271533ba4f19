// Writes the C++ plans' output bits for the Python tests to compare the module with.
//
//   kavotrem_plan_bits forward|inverse|real-forward|real-inverse N high|classic
//       < rows  > transformed rows
//
// Standard input holds rows as numpy's bytes of native doubles, and standard output gets the
// transformed rows in the same layout. forward and inverse: kavotrem::FftPlan on rows of N
// complex numbers (real, imaginary), each through the split-array plan on its own.
// real-forward: kavotrem::RealFftPlan::forward from rows of N doubles to rows of N/2 + 1
// complex numbers; real-inverse: RealFftPlan::inverse back, each row on its own. A rejected N
// writes the plan's message to standard error and exits with status 2.
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "kavotrem/fft_plan.h"
#include "kavotrem/real_fft_plan.h"

namespace {

// Transforms each row of `in` doubles read from standard input into `out` doubles; false when
// the input does not end at a whole row.
template <class Transform>
bool transformRows(std::size_t in, std::size_t out, Transform transform) {
  std::vector<double> row(in), result(out);
  while (std::fread(row.data(), sizeof(double), in, stdin) == in) {
    transform(row.data(), result.data());
    std::fwrite(result.data(), sizeof(double), out, stdout);
  }
  return std::feof(stdin) && !std::ferror(stdin);
}

bool complexRows(const char* direction, std::int64_t length, kavotrem::Accuracy accuracy) {
  const bool forward = std::strcmp(direction, "forward") == 0;
  const kavotrem::FftPlan plan(length, accuracy);
  const auto n = static_cast<std::size_t>(plan.size());
  std::vector<double> inRe(n), inIm(n), outRe(n), outIm(n);
  return transformRows(2 * n, 2 * n, [&](const double* row, double* result) {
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
      result[2 * k] = outRe[k];
      result[2 * k + 1] = outIm[k];
    }
  });
}

bool realRows(const char* direction, std::int64_t length, kavotrem::Accuracy accuracy) {
  const kavotrem::RealFftPlan plan(length, accuracy);
  const auto n = static_cast<std::size_t>(plan.size());
  const auto bins = static_cast<std::size_t>(plan.spectrumSize());
  if (std::strcmp(direction, "real-forward") == 0) {
    return transformRows(n, 2 * bins, [&](const double* row, double* result) {
      plan.forward(row, reinterpret_cast<std::complex<double>*>(result));
    });
  }
  return transformRows(2 * bins, n, [&](const double* row, double* result) {
    plan.inverse(reinterpret_cast<const std::complex<double>*>(row), result);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const char* const directions[] = {"forward", "inverse", "real-forward", "real-inverse"};
  bool knownDirection = false;
  for (const char* direction : directions) {
    knownDirection = knownDirection || (argc == 4 && std::strcmp(argv[1], direction) == 0);
  }
  const bool known =
      knownDirection && (std::strcmp(argv[3], "high") == 0 || std::strcmp(argv[3], "classic") == 0);
  if (!known) {
    std::fprintf(stderr,
                 "usage: kavotrem_plan_bits forward|inverse|real-forward|real-inverse N "
                 "high|classic < rows > rows\n");
    return 1;
  }
  const kavotrem::Accuracy accuracy =
      std::strcmp(argv[3], "high") == 0 ? kavotrem::Accuracy::high : kavotrem::Accuracy::classic;
  const std::int64_t length = std::strtoll(argv[2], nullptr, 10);
  try {
    const bool whole = std::strncmp(argv[1], "real-", 5) == 0
                           ? realRows(argv[1], length, accuracy)
                           : complexRows(argv[1], length, accuracy);
    if (!whole) {
      std::fprintf(stderr, "kavotrem_plan_bits: input is not whole rows of the length %s\n",
                   argv[2]);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

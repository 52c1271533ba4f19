// Lengths the engine must refuse, with the exact text it prints before exiting with status 1.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ostream>

namespace kavotrem::test {

struct RejectedLength {
  std::int16_t n;
  const char* message;  // the whole of standard output, no trailing newline
};

inline void PrintTo(const RejectedLength& rejected, std::ostream* os) {
  *os << rejected.n;
}

// The reported factor is the smallest prime factor above 37, wherever it sits in n.
inline constexpr RejectedLength rejectedLengths[] = {
    {41, "\nPrime factor of FFT length too large :     41"},
    {82, "\nPrime factor of FFT length too large :     41"},       // 2 * 41
    {287, "\nPrime factor of FFT length too large :     41"},      // 7 * 41
    {41 * 43, "\nPrime factor of FFT length too large :     41"},  // two large primes
    {97 * 97, "\nPrime factor of FFT length too large :     97"},  // a square
    {3 * 3 * 11 * 101, "\nPrime factor of FFT length too large :    101"},
    {32767, "\nPrime factor of FFT length too large :    151"},  // 7 * 31 * 151
    {0, "\nFFT length out of range :      0"},
    {-1, "\nFFT length out of range :     -1"},
    {-32768, "\nFFT length out of range : -32768"},
};

// The rejection goes to standard output, but a death test captures standard error only.
inline void sendStdoutToStderr() {
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

}  // namespace kavotrem::test

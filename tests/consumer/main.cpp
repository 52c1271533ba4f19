// An outside user of the engine: transforms a complex tone and checks that all of its energy
// lands in the tone's bin. Exit status 0 when it does.
#include <kavotrem/mixed_radix_fft.h>  // first: the build shows the header stands alone

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

int main() {
  constexpr std::int16_t n = 1000;
  constexpr int bin = 3;
  std::vector<double> inRe(n), inIm(n), outRe(n), outIm(n);
  for (int j = 0; j < n; ++j) {
    const double angle = 2.0 * std::numbers::pi * bin * j / n;
    inRe[static_cast<std::size_t>(j)] = std::cos(angle);
    inIm[static_cast<std::size_t>(j)] = std::sin(angle);
  }

  kavotrem::mixedRadixFft(n, inRe.data(), inIm.data(), outRe.data(), outIm.data());

  // The ideal output is n in the tone's bin and zero elsewhere.
  double errorSquared = 0.0;
  for (int k = 0; k < n; ++k) {
    const double re = outRe[static_cast<std::size_t>(k)] - (k == bin ? n : 0.0);
    const double im = outIm[static_cast<std::size_t>(k)];
    errorSquared += re * re + im * im;
  }
  const double relativeError = std::sqrt(errorSquared) / n;
  std::printf("tone at bin %d of %d: relative error %.3g\n", bin, n, relativeError);
  return relativeError < 1e-12 ? 0 : 1;
}

// Test oracle: the defining sum of the forward transform, evaluated in long double.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace kavotrem::test {

struct ComplexVector {
  std::vector<double> re;
  std::vector<double> im;
  explicit ComplexVector(std::size_t n = 0) : re(n), im(n) {}
  std::size_t size() const { return re.size(); }
};

struct ExactVector {
  std::vector<long double> re;
  std::vector<long double> im;
  explicit ExactVector(std::size_t n = 0) : re(n), im(n) {}
  std::size_t size() const { return re.size(); }
};

// Real and imaginary parts uniform in [-1, 1); the same seed gives the same vector.
inline ComplexVector randomVector(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<double> part(-1.0, 1.0);
  ComplexVector x(n);
  for (std::size_t j = 0; j < n; ++j) {
    x.re[j] = part(generator);
    x.im[j] = part(generator);
  }
  return x;
}

// X[k] = sum over j of x[j] * exp(-2*pi*i*j*k/n) for the bins k = firstBin .. firstBin +
// binCount - 1 (element k - firstBin of the result), so that a large check can be split. The
// n roots of unity are computed once, each directly from its own angle, and indexed by j*k
// mod n: the oracle carries no recurrence drift. O(n * binCount) multiply-adds.
inline ExactVector directDft(const double* re, const double* im, std::size_t n,
                             std::size_t firstBin, std::size_t binCount) {
  const long double twoPi = 6.283185307179586476925286766559005768L;
  std::vector<long double> rootRe(n), rootIm(n), xRe(re, re + n), xIm(im, im + n);
  for (std::size_t m = 0; m < n; ++m) {
    const long double angle = twoPi * static_cast<long double>(m) / static_cast<long double>(n);
    rootRe[m] = std::cos(angle);
    rootIm[m] = -std::sin(angle);
  }
  ExactVector out(binCount);
  for (std::size_t bin = 0; bin < binCount; ++bin) {
    const std::size_t k = firstBin + bin;
    long double sumRe = 0.0L, sumIm = 0.0L;
    std::size_t m = 0;  // j*k mod n
    for (std::size_t j = 0; j < n; ++j) {
      sumRe += xRe[j] * rootRe[m] - xIm[j] * rootIm[m];
      sumIm += xRe[j] * rootIm[m] + xIm[j] * rootRe[m];
      m += k;
      if (m >= n) m -= n;
    }
    out.re[bin] = sumRe;
    out.im[bin] = sumIm;
  }
  return out;
}

inline ExactVector directDft(const ComplexVector& x) {
  return directDft(x.re.data(), x.im.data(), x.size(), 0, x.size());
}

// ||x - exact|| / ||exact|| over the first n elements (Euclidean norms).
inline double relativeL2Error(const double* re, const double* im, const ExactVector& exact,
                              std::size_t n) {
  long double error = 0.0L, norm = 0.0L;
  for (std::size_t k = 0; k < n; ++k) {
    const long double dr = re[k] - exact.re[k], di = im[k] - exact.im[k];
    error += dr * dr + di * di;
    norm += exact.re[k] * exact.re[k] + exact.im[k] * exact.im[k];
  }
  return static_cast<double>(std::sqrt(error / norm));
}

inline double relativeL2Error(const ComplexVector& x, const ExactVector& exact) {
  return relativeL2Error(x.re.data(), x.im.data(), exact, x.size());
}

}  // namespace kavotrem::test

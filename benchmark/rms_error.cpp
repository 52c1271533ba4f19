// The rms error against a reference DFT in long double.
#include "rms_error.h"

#include <cmath>
#include <cstddef>
#include <random>

namespace kavotrem {
namespace {

struct ExactValue {
  long double re, im;
};

std::size_t smallestPrimeFactor(std::size_t n) {
  for (std::size_t p = 2; p * p <= n; ++p) {
    if (n % p == 0) return p;
  }
  return n;
}

// The DFT of the length elements in[0], in[stride], in[2 * stride], ... into out[0..length-1].
// roots[j] is exp(-2*pi*i*j/n) for the whole length n, which is rootStep * length.
void referenceDft(const ExactValue* in, std::size_t stride, std::size_t length, ExactValue* out,
                  const std::vector<ExactValue>& roots, std::size_t rootStep) {
  if (length == 1) {
    out[0] = in[0];
    return;
  }
  // Decimation in time: the p interleaved subsignals, each transformed in place of its own
  // block out[r * m .. r * m + m - 1], then combined with powers of exp(-2*pi*i/length).
  const std::size_t p = smallestPrimeFactor(length);
  const std::size_t m = length / p;
  for (std::size_t r = 0; r < p; ++r) {
    referenceDft(in + r * stride, stride * p, m, out + r * m, roots, rootStep * p);
  }
  std::vector<ExactValue> sub(p);
  for (std::size_t k = 0; k < m; ++k) {
    // Bins k, k + m, ..., k + (p - 1) * m take the places of the p values gathered here.
    for (std::size_t r = 0; r < p; ++r) sub[r] = out[r * m + k];
    for (std::size_t bin = k; bin < length; bin += m) {
      long double sumRe = 0.0L, sumIm = 0.0L;
      for (std::size_t r = 0; r < p; ++r) {
        const ExactValue& w = roots[(r * bin % length) * rootStep];
        sumRe += sub[r].re * w.re - sub[r].im * w.im;
        sumIm += sub[r].re * w.im + sub[r].im * w.re;
      }
      out[bin] = {sumRe, sumIm};
    }
  }
}

std::vector<ExactValue> exactDft(const SplitSignal& x) {
  const std::size_t n = x.re.size();
  const long double twoPi = 6.283185307179586476925286766559005768L;
  std::vector<ExactValue> roots(n), in(n), out(n);
  for (std::size_t j = 0; j < n; ++j) {
    const long double angle = twoPi * static_cast<long double>(j) / static_cast<long double>(n);
    roots[j] = {std::cos(angle), -std::sin(angle)};
    in[j] = {x.re[j], x.im[j]};
  }
  referenceDft(in.data(), 1, n, out.data(), roots, 1);
  return out;
}

}  // namespace

SplitSignal randomSignal(std::int32_t n) {
  const auto size = static_cast<std::size_t>(n);
  SplitSignal x{std::vector<double>(size), std::vector<double>(size)};
  std::mt19937_64 rng(static_cast<std::uint64_t>(n));
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (std::size_t i = 0; i < size; ++i) {
    x.re[i] = uniform(rng);
    x.im[i] = uniform(rng);
  }
  return x;
}

double rmsRelativeError(std::int32_t n, const TransformCall& transform) {
  return rmsRelativeError(randomSignal(n), transform);
}

double rmsRelativeError(const SplitSignal& x, const TransformCall& transform) {
  const std::vector<ExactValue> exact = exactDft(x);
  std::vector<double> outRe(x.re.size()), outIm(x.im.size());
  transform(static_cast<std::int32_t>(x.re.size()), x.re.data(), x.im.data(), outRe.data(),
            outIm.data());
  long double errorEnergy = 0.0L, exactEnergy = 0.0L;
  for (std::size_t k = 0; k < exact.size(); ++k) {
    const long double dRe = outRe[k] - exact[k].re, dIm = outIm[k] - exact[k].im;
    errorEnergy += dRe * dRe + dIm * dIm;
    exactEnergy += exact[k].re * exact[k].re + exact[k].im * exact[k].im;
  }
  return static_cast<double>(std::sqrt(errorEnergy / exactEnergy));
}

}  // namespace kavotrem

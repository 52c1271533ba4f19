#include "reference/odd_radix_kernel.h"

#include "reference/work_storage.h"

namespace kavotrem::reference {
namespace {

constexpr int pairSlots = (maxPrime + 1) / 2;

// Sums and differences of the symmetric pairs (j, n - j), used from entry 1.
double pairSumRe[pairSlots];
double pairDiffIm[pairSlots];
double pairDiffRe[pairSlots];
double pairSumIm[pairSlots];

}  // namespace

void oddRadixKernel(std::int16_t n) {
  const std::int16_t pairCount = static_cast<std::int16_t>((n + 1) / 2 - 1);

  for (std::int16_t j = 1; j <= pairCount; ++j) {
    pairSumRe[j] = workRe[j] + workRe[n - j];
    pairDiffIm[j] = workIm[j] - workIm[n - j];
    pairDiffRe[j] = workRe[j] - workRe[n - j];
    pairSumIm[j] = workIm[j] + workIm[n - j];
  }

  // Outputs k and n - k share every product: cos(2pi jk/n) is even in k, sin odd. The
  // rotation index m = j*k mod n advances by k with one conditional subtraction.
  for (std::int16_t k = 1; k <= pairCount; ++k) {
    const std::int16_t mirror = static_cast<std::int16_t>(n - k);
    workRe[k] = workRe[0];
    workRe[mirror] = workRe[0];
    workIm[k] = workIm[0];
    workIm[mirror] = workIm[0];
    std::int16_t m = k;
    for (std::int16_t j = 1; j <= pairCount; ++j) {
      const double c = rotRe[m];
      const double s = rotIm[m];
      workRe[mirror] += (s * pairDiffIm[j] + c * pairSumRe[j]);
      workIm[mirror] += (c * pairSumIm[j] - s * pairDiffRe[j]);
      workRe[k] += (c * pairSumRe[j] - s * pairDiffIm[j]);
      workIm[k] += (c * pairSumIm[j] + s * pairDiffRe[j]);
      m = static_cast<std::int16_t>(m + k);
      if (m >= n) m = static_cast<std::int16_t>(m - n);
    }
  }

  // Last, because the harmonics above still need the untouched x[0].
  for (std::int16_t j = 1; j <= pairCount; ++j) {
    workRe[0] += pairSumRe[j];
    workIm[0] += pairSumIm[j];
  }
}

}  // namespace kavotrem::reference

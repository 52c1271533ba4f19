#include "reference/permute_input.h"

namespace kavotrem::reference {

void permuteInput(std::int16_t n, [[maybe_unused]] std::int16_t stageCount,
                  const std::int16_t stageRadix[planSlots], const std::int16_t spanAfter[planSlots],
                  const double* inRe, const double* inIm, double* outRe, double* outIm) {
  // Invariant at every copy: i = sum of digitCounter[j] * spanBefore[j] and
  // k = sum of digitCounter[j] * spanAfter[j]. Between an advance and its carries k may pass
  // 2^15 - 1; the 16-bit additions then wrap, and the carries bring k back into 0..n-1.
  // The carries stop at the last stage by themselves, so stageCount is never consulted.
  std::int16_t digitCounter[planSlots] = {};
  std::int16_t i = 0;
  std::int16_t k = 0;

  while (i <= n - 2) {
    outRe[i] = inRe[k];
    outIm[i] = inIm[k];

    std::int16_t j = 1;
    k = static_cast<std::int16_t>(k + spanAfter[1]);
    ++digitCounter[1];
    while (digitCounter[j] >= stageRadix[j]) {
      digitCounter[j] = 0;
      k = static_cast<std::int16_t>(k + (spanAfter[j + 1] - spanAfter[j - 1]));
      ++j;
      ++digitCounter[j];
    }
    ++i;
  }

  // The last element has every digit at its maximum, which reverses to itself.
  outRe[n - 1] = inRe[n - 1];
  outIm[n - 1] = inIm[n - 1];
}

}  // namespace kavotrem::reference

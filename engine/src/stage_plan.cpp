#include "stage_plan.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "kavotrem/fft_plan.h"
#include "kavotrem/mixed_radix_fft.h"
#include "stage_radices.h"

namespace kavotrem {
namespace {

// Divides m by the constant radix r as often as r divides it, appending each r to the found
// list; false once m is 1. A constant divisor lets the compiler test divisibility by a
// multiplication instead of a slow 16-bit division.
template <std::int16_t r>
bool takeRadix(std::int16_t& m, std::int16_t found[planSlots], std::int16_t& count) {
  while (m % r == 0) {
    m = static_cast<std::int16_t>(m / r);
    found[++count] = r;
    if (m <= 1) return false;
  }
  return true;
}

// The table radices from position radixTableSize down to 1, each as often as it divides; stops
// as soon as nothing is left.
template <std::size_t... I>
void takeTableRadices(std::int16_t& m, std::int16_t found[planSlots], std::int16_t& count,
                      std::index_sequence<I...>) {
  (takeRadix<radixTable[radixTableSize - I]>(m, found, count) && ...);
}

[[noreturn]] void rejectLength(const char* format, int value) {
  std::printf(format, value);
  std::exit(1);
}

}  // namespace

std::int16_t factorLength(std::int16_t n, std::int16_t stageRadix[planSlots]) {
  if (n <= 0) return 0;

  std::int16_t found[planSlots] = {};  // used from slot 1, in the order found
  std::int16_t count = 0;
  std::int16_t m = n;

  if (n == 1) {
    found[++count] = 1;
  } else {
    takeTableRadices(m, found, count, std::make_index_sequence<radixTableSize>{});

    // A trailing 2 and the latest 8 become 4 and 4: two radix-4 stages are cheaper.
    if (count > 0 && found[count] == 2) {
      for (std::int16_t j = static_cast<std::int16_t>(count - 1); j >= 1; --j) {
        if (found[j] == 8) {
          found[j] = 4;
          found[count] = 4;
          break;
        }
      }
    }

    // Trial division by every k while (k - 1)^2 < m; only primes of 7 and above remain.
    if (m > 1) {
      for (std::int16_t k = 2; std::sqrt(static_cast<double>(m)) - k > -1.0; ++k) {
        while (m % k == 0) {
          found[++count] = k;
          m = static_cast<std::int16_t>(m / k);
        }
      }
    }
    if (m > 1) found[++count] = m;
  }

  // Stages take the factors in the reverse of the found order.
  for (std::int16_t s = 1; s <= count; ++s) stageRadix[s] = found[count - s + 1];
  return count;
}

void buildStagePlan(std::int16_t spanBefore[planSlots], std::int16_t stageRadix[planSlots],
                    std::int16_t spanAfter[planSlots], std::int16_t& stageCount, std::int16_t n) {
  stageCount = factorLength(n, stageRadix);

  // Below 1 there is nothing to transform, and the permutation would index element -1.
  if (stageCount == 0) rejectLength("\nFFT length out of range : %6d", n);
  if (const std::int16_t radix = radixAboveMaxPrime(stageRadix, stageCount); radix != 0) {
    rejectLength("\nPrime factor of FFT length too large : %6d", radix);
  }

  spanAfter[0] = n;
  spanBefore[1] = 1;
  for (std::int16_t s = 2; s <= stageCount; ++s) {
    spanBefore[s] = static_cast<std::int16_t>(stageRadix[s - 1] * spanBefore[s - 1]);
  }
  // spanAfter[s] = spanAfter[s - 1] / stageRadix[s] divides exactly, since the radices
  // multiply to n: it is the product of the later radices, formed without a division.
  spanAfter[stageCount] = 1;
  for (std::int16_t s = static_cast<std::int16_t>(stageCount - 1); s >= 1; --s) {
    spanAfter[s] = static_cast<std::int16_t>(stageRadix[s + 1] * spanAfter[s + 1]);
  }
}

void buildStagePlan(StagePlan& plan, std::int16_t n) {
  buildStagePlan(plan.spanBefore, plan.stageRadix, plan.spanAfter, plan.stageCount, n);
}

std::int16_t radixAboveMaxPrime(const std::int16_t stageRadix[planSlots], std::int16_t stageCount) {
  // The stages take the primes above 5 largest first, so the last one above maxPrime is the
  // smallest.
  for (std::int16_t s = stageCount; s >= 1; --s) {
    if (stageRadix[s] > maxPrime) return stageRadix[s];
  }
  return 0;
}

}  // namespace kavotrem

// Length factorisation and stage plan, shared by every engine.
//
// A length n is split into stage radices (2, 3, 4, 5, 8, 10 and the primes 7..37); stage s
// combines stageRadix[s] transforms of length spanBefore[s] into one, spanAfter[s] times over.
// Tables are used from slot 1; spanAfter[0] holds n.
#pragma once

#include <cstdint>

namespace kavotrem {

inline constexpr int planSlots = 20;

struct StagePlan {
  std::int16_t stageCount = 0;
  std::int16_t spanBefore[planSlots] = {};
  std::int16_t stageRadix[planSlots] = {};
  std::int16_t spanAfter[planSlots] = {};
};

// Fills stageRadix[1..count] and returns count: the factors in the reverse of the order in
// which they are found (largest prime above 5 first, radices 10 and 8 last). Returns 0 for
// n <= 0. Does not check maxPrime.
std::int16_t factorLength(std::int16_t n, std::int16_t stageRadix[planSlots]);

// Factorises n and fills the plan. Rejects (message on standard output, exit status 1) a
// length with a prime factor above maxPrime, reporting the smallest such factor, and a length
// below 1. Nothing is written to any caller's array before the check.
void buildStagePlan(std::int16_t spanBefore[planSlots], std::int16_t stageRadix[planSlots],
                    std::int16_t spanAfter[planSlots], std::int16_t& stageCount, std::int16_t n);

void buildStagePlan(StagePlan& plan, std::int16_t n);

// The first stage radix above maxPrime from the last stage back, or 0 if there is none: the
// smallest prime factor above maxPrime of the length the radices were factored from.
std::int16_t radixAboveMaxPrime(const std::int16_t stageRadix[planSlots], std::int16_t stageCount);

}  // namespace kavotrem

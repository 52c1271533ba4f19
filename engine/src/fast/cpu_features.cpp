/*
 * Collects feature bits from three cpuid leaves, then withdraws the AVX and AVX-512 ones that XCR0
 * does not back; on other processors the set is empty.
 */
#include "fast/cpu_features.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace kavotrem::fast::cpu {

#if defined(__x86_64__)

namespace {

// Bit b of a register, as the feature f.
constexpr std::uint32_t bit(std::uint32_t word, int b, Feature f) {
  return (word >> b & 1u) != 0 ? f : 0u;
}

// XCR0: the register states the operating system saves.
std::uint64_t savedRegisterStates() {
  std::uint32_t low, high;
  // Raises an invalid-opcode fault unless OSXSAVE is set, so callers test that bit first. ecx = 0
  // selects XCR0, which comes back in edx:eax.
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return std::uint64_t{high} << 32 | low;
}

}  // namespace

std::uint32_t runningFeatures() noexcept {
  unsigned a, b, c, d;
  std::uint32_t features = 0;
  bool osSaves = false;
  if (__get_cpuid(1, &a, &b, &c, &d)) {
    features |= bit(c, 0, sse3) | bit(c, 9, ssse3) | bit(c, 12, fma) | bit(c, 13, cmpxchg16b) |
                bit(c, 19, sse41) | bit(c, 20, sse42) | bit(c, 22, movbe) | bit(c, 23, popcnt) |
                bit(c, 26, xsave) | bit(c, 28, avx) | bit(c, 29, f16c);
    osSaves = (c >> 27 & 1u) != 0;  // OSXSAVE: xgetbv is there
  }
  // A leaf the processor does not have makes the call return 0, and its features stay unset.
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
    features |= bit(b, 3, bmi1) | bit(b, 5, avx2) | bit(b, 8, bmi2) | bit(b, 16, avx512f) |
                bit(b, 17, avx512dq) | bit(b, 28, avx512cd) | bit(b, 30, avx512bw) |
                bit(b, 31, avx512vl);
  }
  if (__get_cpuid(0x80000001, &a, &b, &c, &d)) {
    features |= bit(c, 0, lahfSahf) | bit(c, 5, lzcnt);
  }
  // Without OSXSAVE this is 0, so both tests below fail and every AVX feature goes.
  const std::uint64_t states = osSaves ? savedRegisterStates() : 0;
  constexpr std::uint64_t sseAndYmm = 0x6, opmaskAndZmm = 0xe0;
  constexpr std::uint32_t avx512 = avx512f | avx512bw | avx512cd | avx512dq | avx512vl;
  if ((states & sseAndYmm) != sseAndYmm) features &= ~(avx | avx2 | f16c | fma | avx512);
  // States 0x7, for example, pass the test above and keep avx2, but 0x7 & 0xe0 is 0, so the
  // AVX-512 bits are cleared.
  if ((states & opmaskAndZmm) != opmaskAndZmm) features &= ~avx512;
  return features;
}

#else

std::uint32_t runningFeatures() noexcept {
  return 0;
}

#endif

}  // namespace kavotrem::fast::cpu

// The x86-64 processor features a level of the fast engine may use, as bits: what the
// compiler's target enables in a translation unit, and what the running processor offers. A
// level runs only where the second holds the first. The list is that of the x86-64 levels up
// to x86-64-v4 beyond the SSE2 every x86-64 has, since the levels are compiled for those
// targets (KavotremCompileOptions.cmake); on other processors both sets are empty.
#pragma once

#include <cstdint>

namespace kavotrem::fast::cpu {

enum Feature : std::uint32_t {
  // x86-64-v2
  cmpxchg16b = 1u << 0,
  lahfSahf = 1u << 1,
  popcnt = 1u << 2,
  sse3 = 1u << 3,
  sse41 = 1u << 4,
  sse42 = 1u << 5,
  ssse3 = 1u << 6,
  // x86-64-v3
  avx = 1u << 7,
  avx2 = 1u << 8,
  bmi1 = 1u << 9,
  bmi2 = 1u << 10,
  f16c = 1u << 11,
  fma = 1u << 12,
  lzcnt = 1u << 13,
  movbe = 1u << 14,
  xsave = 1u << 15,
  // x86-64-v4
  avx512f = 1u << 16,
  avx512bw = 1u << 17,
  avx512cd = 1u << 18,
  avx512dq = 1u << 19,
  avx512vl = 1u << 20,
};

// The features this translation unit's target lets the compiler use, from its predefined
// macros. (The engine's targets leave fma out: its results are defined without fused
// multiply-adds.)
inline constexpr std::uint32_t targetFeatures = 0u
#if defined(__GCC_HAVE_SYNC_COMPARE_AND_SWAP_16)
                                                | cmpxchg16b
#endif
#if defined(__SAHF__)
                                                | lahfSahf
#endif
#if defined(__POPCNT__)
                                                | popcnt
#endif
#if defined(__SSE3__)
                                                | sse3
#endif
#if defined(__SSE4_1__)
                                                | sse41
#endif
#if defined(__SSE4_2__)
                                                | sse42
#endif
#if defined(__SSSE3__)
                                                | ssse3
#endif
#if defined(__AVX__)
                                                | avx
#endif
#if defined(__AVX2__)
                                                | avx2
#endif
#if defined(__BMI__)
                                                | bmi1
#endif
#if defined(__BMI2__)
                                                | bmi2
#endif
#if defined(__F16C__)
                                                | f16c
#endif
#if defined(__FMA__)
                                                | fma
#endif
#if defined(__LZCNT__)
                                                | lzcnt
#endif
#if defined(__MOVBE__)
                                                | movbe
#endif
#if defined(__XSAVE__)
                                                | xsave
#endif
#if defined(__AVX512F__)
                                                | avx512f
#endif
#if defined(__AVX512BW__)
                                                | avx512bw
#endif
#if defined(__AVX512CD__)
                                                | avx512cd
#endif
#if defined(__AVX512DQ__)
                                                | avx512dq
#endif
#if defined(__AVX512VL__)
                                                | avx512vl
#endif
    ;

// The features of the processor this runs on (cpuid), less those whose registers the operating
// system does not save on a context switch (xgetbv): the AVX ones without the YMM state, the
// AVX-512 ones without the opmask and ZMM state.
[[nodiscard]] std::uint32_t runningFeatures() noexcept;

}  // namespace kavotrem::fast::cpu

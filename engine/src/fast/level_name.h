// The name of the fast engine's level in this translation unit (level.h): its target's widest
// vector instruction set. It names the level's inline namespace; the build checks that each
// level's target gives the level's name (KavotremCompileOptions.cmake).
#pragma once

#if defined(__AVX512F__)
#define KAVOTREM_FAST_LEVEL avx512
#elif defined(__AVX2__)
#define KAVOTREM_FAST_LEVEL avx2
#elif defined(__AVX__)
#define KAVOTREM_FAST_LEVEL avx
#elif defined(__SSE2__)
#define KAVOTREM_FAST_LEVEL sse2
#else
#define KAVOTREM_FAST_LEVEL generic
#endif

// The instruction set the engine's passes run with in this process.
//
// On x86-64 the engine is built for several levels of the instruction set, and runs at the
// highest one that the processor and the operating system offer, chosen at the process's first
// plan or transform: "sse2" (every x86-64), "avx2" (x86-64-v3, whose fused multiply-add the
// engine does not use) and "avx512" (x86-64-v4; with GCC only, since Clang does not compile
// AVX-512 code without fused multiply-add). The environment variable KAVOTREM_INSTRUCTION_SET,
// read at that first call, caps the level by its name: KAVOTREM_INSTRUCTION_SET=sse2 runs the
// SSE2 passes on any x86-64, which tests and benchmarks use; a level the processor lacks leaves
// the highest one it has, and a name of no level of the build is ignored with a line on standard
// error. Every level gives the same doubles.
//
// A build for one target (-DKAVOTREM_NATIVE=ON, -DKAVOTREM_DISPATCH=OFF, or any other processor
// than x86-64) has one level, that of its target, and ignores the variable.
#pragma once

namespace kavotrem {

// The level the engine runs at: "sse2", "avx2" or "avx512"; in a build for one target also "avx"
// (AVX without AVX2) or "generic" (no x86 vector instructions: aarch64, s390x, ...).
[[nodiscard]] const char* instructionSet() noexcept;

}  // namespace kavotrem

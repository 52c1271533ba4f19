// Constants of the butterflies and kernels, in two sets: a plan's accuracy (kavotrem/fft_plan.h)
// chooses one, and the kernels read it from the plan's tables.
//
// classic: 14-significant-digit decimal literals. The classic results are defined with exactly
// these values, not with the full-precision ones (0.86602540378444, not 0.8660254037844386):
// every engine uses them as written.
// high: each the double nearest the exact value (checked against mpmath by the tests).
#pragma once

namespace kavotrem {

struct KernelConstants {
  double r3Cos;          // cos(2pi/3) - 1
  double r3Sin;          // sin(2pi/3)
  double r5CosMean;      // (cos(2pi/5) + cos(4pi/5))/2 - 1
  double r5CosHalfDiff;  // (cos(2pi/5) - cos(4pi/5))/2
  double r5Sin1;         // -sin(2pi/5)
  double r5SinSum;       // -(sin(2pi/5) + sin(4pi/5))
  double r5SinDiff;      // sin(2pi/5) - sin(4pi/5)
  double r8Diag;         // sqrt(1/2)
};

inline constexpr KernelConstants classicKernelConstants = {
    .r3Cos = -1.5,
    .r3Sin = 0.86602540378444,
    .r5CosMean = -1.25,
    .r5CosHalfDiff = 0.55901699437495,
    .r5Sin1 = -0.95105651629515,
    .r5SinSum = -1.5388417685876,
    .r5SinDiff = 0.36327126400268,
    .r8Diag = 0.70710678118655,
};

// Written in hexadecimal, so that no decimal-to-binary conversion stands between the text and
// the value.
inline constexpr KernelConstants highKernelConstants = {
    .r3Cos = -0x1.8p+0,
    .r3Sin = 0x1.bb67ae8584caap-1,
    .r5CosMean = -0x1.4p+0,
    .r5CosHalfDiff = 0x1.1e3779b97f4a8p-1,
    .r5Sin1 = -0x1.e6f0e134454ffp-1,
    .r5SinSum = -0x1.89f188bdcd7afp+0,
    .r5SinDiff = 0x1.73fd61d9df543p-2,
    .r8Diag = 0x1.6a09e667f3bcdp-1,
};

}  // namespace kavotrem

// Constants of the butterflies and kernels, as 14-significant-digit decimal literals.
//
// The engine's results are defined with exactly these values, not with the full-precision
// ones (0.86602540378444, not 0.8660254037844386): every engine uses them as written.
#pragma once

namespace kavotrem {

inline constexpr double r3Cos = -1.5;                      // cos(2pi/3) - 1
inline constexpr double r3Sin = 0.86602540378444;          // sin(2pi/3)
inline constexpr double r5CosMean = -1.25;                 // (cos(2pi/5) + cos(4pi/5))/2 - 1
inline constexpr double r5CosHalfDiff = 0.55901699437495;  // (cos(2pi/5) - cos(4pi/5))/2
inline constexpr double r5Sin1 = -0.95105651629515;        // -sin(2pi/5)
inline constexpr double r5SinSum = -1.5388417685876;       // -(sin(2pi/5) + sin(4pi/5))
inline constexpr double r5SinDiff = 0.36327126400268;      // sin(2pi/5) - sin(4pi/5)
inline constexpr double r8Diag = 0.70710678118655;         // sqrt(1/2)

}  // namespace kavotrem

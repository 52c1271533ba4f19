// The engine's own sine and cosine: for every angle the engine forms, the double nearest the
// exact value, the same on every compiler, C library and processor.
//
// The engine forms two kinds of angle from pi = atan(1.0) * 4.0 (the nearest double of pi):
// the pass angle (2.0 / m) * pi for the span m of a pass, a supported length, and the rotation
// angle (pi / radix) * 2.0 of a radix. Their cosines and sines are computed once, when the
// engine is compiled, in exact fixed-point arithmetic; a call looks the angle up by its bits.
// Any other angle is evaluated at run time by the same arithmetic.
#pragma once

#include <span>

namespace kavotrem {

// Correctly rounded for |angle| < 8; a quiet NaN beyond.
[[nodiscard]] double cosine(double angle);
[[nodiscard]] double sine(double angle);

// What the two rest on, for the tests and the table's dump.
struct AngleValues {
  double angle;
  double cosine;
  double sine;
};

// The nearest double of pi, as the table was built with.
[[nodiscard]] double tabulatedPi();

// Every pass angle, span 1 first, then the rotation angles of the radices 1..maxPrime.
[[nodiscard]] std::span<const AngleValues> tabulatedAngles();

// Whether the angle, bit for bit, is one of tabulatedAngles().
[[nodiscard]] bool isTabulated(double angle);

// The run-time evaluation behind an angle outside the table.
[[nodiscard]] AngleValues evaluateAngle(double angle);

}  // namespace kavotrem

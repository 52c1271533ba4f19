// Constants of the butterflies and kernels, in two sets: a plan's accuracy (kavotrem/fft_plan.h)
// chooses one, and the kernels read it from the plan's tables.
//
// classic: 14-significant-digit decimal literals, in the classic forms. The classic results are
// defined with exactly these values, not with the full-precision ones (0.86602540378444, not
// 0.8660254037844386): every engine uses them as written.
// high: each the double nearest the exact value (checked against mpmath by the tests), in the
// direct forms.
#pragma once

namespace kavotrem {

// How the radix-3 and radix-5 butterflies (and so the radix-10 kernel) form their terms; both
// are exact definitions.
enum class KernelForm {
  // The cosine terms built on output 0, X[0] + S * (cos - 1); radix 5's sine terms from three
  // shared products.
  classic,
  // The cosine terms built on input 0, x[0] + S * cos; each sine term of radix 5 from two
  // products of its own. A term then carries no rounding of output 0, and no product of a sum
  // that the sine terms take apart again: about a fifth less error.
  direct,
};

// Each set holds the constants its form reads; the other form's are zero.
struct KernelConstants {
  KernelForm form;
  // Both forms':
  double r3Sin;          // sin(2pi/3)
  double r5CosHalfDiff;  // (cos(2pi/5) - cos(4pi/5))/2
  double r8Diag;         // sqrt(1/2)
  // The classic form's:
  double r3Cos;      // cos(2pi/3) - 1
  double r5CosMean;  // (cos(2pi/5) + cos(4pi/5))/2 - 1
  double r5Sin1;     // -sin(2pi/5)
  double r5SinSum;   // -(sin(2pi/5) + sin(4pi/5))
  double r5SinDiff;  // sin(2pi/5) - sin(4pi/5)
  // The direct form's:
  double r3CosDirect;      // cos(2pi/3)
  double r5CosMeanDirect;  // (cos(2pi/5) + cos(4pi/5))/2
  double r5SinOne;         // sin(2pi/5)
  double r5SinTwo;         // sin(4pi/5)
};

inline constexpr KernelConstants classicKernelConstants = {
    .form = KernelForm::classic,
    .r3Sin = 0.86602540378444,
    .r5CosHalfDiff = 0.55901699437495,
    .r8Diag = 0.70710678118655,
    .r3Cos = -1.5,
    .r5CosMean = -1.25,
    .r5Sin1 = -0.95105651629515,
    .r5SinSum = -1.5388417685876,
    .r5SinDiff = 0.36327126400268,
    .r3CosDirect = 0.0,
    .r5CosMeanDirect = 0.0,
    .r5SinOne = 0.0,
    .r5SinTwo = 0.0,
};

// Written in hexadecimal, so that no decimal-to-binary conversion stands between the text and
// the value.
inline constexpr KernelConstants highKernelConstants = {
    .form = KernelForm::direct,
    .r3Sin = 0x1.bb67ae8584caap-1,
    .r5CosHalfDiff = 0x1.1e3779b97f4a8p-1,
    .r8Diag = 0x1.6a09e667f3bcdp-1,
    .r3Cos = 0.0,
    .r5CosMean = 0.0,
    .r5Sin1 = 0.0,
    .r5SinSum = 0.0,
    .r5SinDiff = 0.0,
    .r3CosDirect = -0x1p-1,
    .r5CosMeanDirect = -0x1p-2,
    .r5SinOne = 0x1.e6f0e134454ffp-1,
    .r5SinTwo = 0x1.2cf2304755a5ep-1,
};

}  // namespace kavotrem

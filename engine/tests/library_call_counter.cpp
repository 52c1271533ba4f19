// Counting stand-ins for the library's sine, cosine and arc tangent. Defined in the test
// executable, they take the place of the C library's functions for the engine linked into it,
// and pass every call on to the real function. No header of the math library is included
// here: these definitions are the only declarations this file sees.
#include <dlfcn.h>

#include "library_call_counter.h"

namespace {

template <class Function>
Function realFunction(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace kavotrem::test {
LibraryCalls libraryCalls;
}  // namespace kavotrem::test

using kavotrem::test::libraryCalls;

extern "C" {

double sin(double x) {
  static const auto real = realFunction<double (*)(double)>("sin");
  ++libraryCalls.sine;
  return real(x);
}

double cos(double x) {
  static const auto real = realFunction<double (*)(double)>("cos");
  ++libraryCalls.cosine;
  return real(x);
}

// The compiler may fuse a sine and a cosine of the same angle into one call.
void sincos(double x, double* s, double* c) {
  static const auto real = realFunction<void (*)(double, double*, double*)>("sincos");
  ++libraryCalls.sine;
  ++libraryCalls.cosine;
  real(x, s, c);
}

double atan(double x) {
  static const auto real = realFunction<double (*)(double)>("atan");
  ++libraryCalls.arcTangent;
  return real(x);
}

}  // extern "C"

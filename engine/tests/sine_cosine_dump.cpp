// Prints the sine and cosine table, and evaluations beside it, as exact hexadecimal doubles
// for check_sine_cosine.py:
//   pi <pi>
//   table <angle> <cosine> <sine>        every tabulated angle, in table order
//   evaluated <angle> <cosine> <sine>    neighbours of each and a few others, evaluated
#include <cmath>
#include <cstdio>

#include "sine_cosine.h"

namespace {

void print(const char* kind, const kavotrem::AngleValues& v) {
  std::printf("%s %a %a %a\n", kind, v.angle, v.cosine, v.sine);
}

}  // namespace

int main() {
  std::printf("pi %a\n", kavotrem::tabulatedPi());
  for (const kavotrem::AngleValues& v : kavotrem::tabulatedAngles()) print("table", v);
  for (const kavotrem::AngleValues& v : kavotrem::tabulatedAngles()) {
    for (const double angle : {std::nextafter(v.angle, 0.0), std::nextafter(v.angle, 8.0)}) {
      print("evaluated", kavotrem::evaluateAngle(angle));
    }
  }
  for (const double angle : {0x1p-27, 0x1p-20, -0.5, 1.0, 3.0, -4.0, 5.5, 7.9999999999999991}) {
    print("evaluated", kavotrem::evaluateAngle(angle));
  }
  return 0;
}

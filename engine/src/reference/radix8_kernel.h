// 8-point transform of workRe/workIm[0..7]: two 4-point blocks and one radix-2 combination.
#pragma once

namespace kavotrem::reference {

// 4-point forward transform of re/im[0..3] in place, additions only.
void radix4Block(double re[4], double im[4]);

void radix8Kernel();

}  // namespace kavotrem::reference

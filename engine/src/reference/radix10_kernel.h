// 10-point transform of workRe/workIm[0..9]: prime-factor split 10 = 2 * 5, no twiddles.
#pragma once

namespace kavotrem::reference {

// 5-point forward transform of re/im[0..4] in place, ten real multiplications.
void radix5Block(double re[5], double im[5]);

void radix10Kernel();

}  // namespace kavotrem::reference

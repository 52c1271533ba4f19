// Direct transform of one odd-radix butterfly using the symmetry of the pairs (j, n - j).
#pragma once

#include <cstdint>

namespace kavotrem::reference {

// Transforms workRe/workIm[0..n-1] in place, with the rotation table filled for n. Correct
// for every odd n up to maxPrime; n below 3 changes nothing.
void oddRadixKernel(std::int16_t n);

}  // namespace kavotrem::reference

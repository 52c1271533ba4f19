/*
 * Defines the single set of maxPrime-long buffers that successive passes overwrite and reuse.
 */
#include "reference/work_storage.h"

namespace kavotrem::reference {

double workRe[maxPrime];
double workIm[maxPrime];
double twiddleRe[maxPrime];
double twiddleIm[maxPrime];
double rotRe[maxPrime];
double rotIm[maxPrime];

}  // namespace kavotrem::reference

/*
 * Defines the single set of buffers and settings through which gather, kernel and scatter hand
 * data on, so transforms must not overlap.
 */
#include "reference/work_storage.h"

namespace kavotrem::reference {

double workRe[maxPrime];
double workIm[maxPrime];
double twiddleRe[maxPrime];
double twiddleIm[maxPrime];
double rotRe[maxPrime];
double rotIm[maxPrime];
double rootCos[maxFftLength];
double rootSin[maxFftLength];
std::int16_t rootCount;
Accuracy accuracy = Accuracy::classic;
KernelConstants kernel = classicKernelConstants;

void setAccuracy(Accuracy transformAccuracy) {
  accuracy = transformAccuracy;
  // Must change together with accuracy: twiddle code branches on accuracy, butterflies on
  // kernel.form.
  kernel = accuracy == Accuracy::high ? highKernelConstants : classicKernelConstants;
}

}  // namespace kavotrem::reference

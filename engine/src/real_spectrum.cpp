// The passes between the half-length complex transform and the real one (real_spectrum.h).
#include "real_spectrum.h"

namespace kavotrem {

void spectrumFromHalfLength(std::int64_t m, ConstComplexArray z, const double* cosines,
                            const double* sines, ComplexArray spectrum) noexcept {
  const std::ptrdiff_t zs = z.step, xs = spectrum.step;
  // Copied first because an in-place call overwrites z[0] next. Both end bins come from it alone:
  // for m = 1, z[0] = 3 + 1i gives bins 4 and 2.
  const double z0Re = z.re[0], z0Im = z.im[0];
  spectrum.re[0] = z0Re + z0Im;
  spectrum.im[0] = 0.0;
  spectrum.re[m * xs] = z0Re - z0Im;
  spectrum.im[m * xs] = 0.0;
  // m = 4 visits (1, 3) and (2, 2); in the middle pair both writes hit one bin and the j write
  // stands.
  for (std::int64_t k = 1, j = m - 1; k <= j; ++k, --j) {
    const double aRe = z.re[k * zs], aIm = z.im[k * zs];
    const double bRe = z.re[j * zs], bIm = z.im[j * zs];
    const double evenRe = 0.5 * (aRe + bRe), evenIm = 0.5 * (aIm - bIm);
    // Dividing by 2i swaps the parts, so the real part comes from the imaginary ones.
    const double oddRe = 0.5 * (aIm + bIm), oddIm = 0.5 * (bRe - aRe);
    const double c = cosines[k], s = sines[k];
    const double rotatedRe = c * oddRe + s * oddIm;
    const double rotatedIm = c * oddIm - s * oddRe;
    spectrum.re[k * xs] = evenRe + rotatedRe;
    spectrum.im[k * xs] = evenIm + rotatedIm;
    spectrum.re[j * xs] = evenRe - rotatedRe;
    spectrum.im[j * xs] = rotatedIm - evenIm;
  }
}

void halfLengthFromSpectrum(std::int64_t m, ConstComplexArray spectrum, const double* cosines,
                            const double* sines, ComplexArray z) noexcept {
  const std::ptrdiff_t xs = spectrum.step, zs = z.step;
  // Bins 4 and 2 give 6 + 2i, which is n = 2 times 3 + 1i.
  const double first = spectrum.re[0], last = spectrum.re[m * xs];
  z.re[0] = first + last;
  z.im[0] = first - last;
  for (std::int64_t k = 1, j = m - 1; k <= j; ++k, --j) {
    const double aRe = spectrum.re[k * xs], aIm = spectrum.im[k * xs];
    const double bRe = spectrum.re[j * xs], bIm = spectrum.im[j * xs];
    // The halves are left out: this factor 2 and the inverse's factor m make n.
    const double evenRe = aRe + bRe, evenIm = aIm - bIm;
    const double diffRe = aRe - bRe, diffIm = aIm + bIm;
    const double c = cosines[k], s = sines[k];
    const double oddRe = diffRe * c - diffIm * s;
    const double oddIm = diffRe * s + diffIm * c;
    // Adding i times odd puts -oddIm in the real part and oddRe in the imaginary.
    z.re[k * zs] = evenRe - oddIm;
    z.im[k * zs] = evenIm + oddRe;
    z.re[j * zs] = evenRe + oddIm;
    z.im[j * zs] = oddRe - evenIm;
  }
}

}  // namespace kavotrem

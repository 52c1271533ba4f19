// The real-data transforms, step by step (real_transform.h).
#include "reference/real_transform.h"

#include <vector>

#include "reference/mixed_radix_fft.h"
#include "unit_roots.h"

namespace kavotrem::reference {

namespace {

// The forward transform of n points of (re, im) into (outRe, outIm).
void complexForward(Accuracy accuracy, int n, const std::vector<double>& re,
                    const std::vector<double>& im, std::vector<double>& outRe,
                    std::vector<double>& outIm) {
  outRe.resize(static_cast<std::size_t>(n));
  outIm.resize(static_cast<std::size_t>(n));
  transform(accuracy, static_cast<std::int16_t>(n), re.data(), im.data(), outRe.data(),
            outIm.data());
}

}  // namespace

void realForward(Accuracy accuracy, std::int16_t n, const double* in, double* outRe,
                 double* outIm) {
  std::vector<double> zRe, zIm;
  if (n % 2 != 0) {
    // The complex transform of (in, 0); bins 0..n/2 kept.
    complexForward(accuracy, n, std::vector<double>(in, in + n), std::vector<double>(n, 0.0), zRe,
                   zIm);
    for (int k = 0; k <= n / 2; ++k) {
      outRe[k] = zRe[k];
      outIm[k] = zIm[k];
    }
    return;
  }
  // z[j] = in[2j] + i in[2j+1], transformed over m points.
  const int m = n / 2;
  std::vector<double> evenSamples(m), oddSamples(m);
  for (int j = 0; j < m; ++j) {
    evenSamples[j] = in[2 * j];
    oddSamples[j] = in[2 * j + 1];
  }
  complexForward(accuracy, m, evenSamples, oddSamples, zRe, zIm);
  outRe[0] = zRe[0] + zIm[0];
  outIm[0] = 0.0;
  outRe[m] = zRe[0] - zIm[0];
  outIm[m] = 0.0;
  for (int k = 1; k <= m / 2; ++k) {
    const int j = m - k;
    // E[k] = (Z[k] + conj Z[m-k]) / 2 and O[k] = (Z[k] - conj Z[m-k]) / 2i, the transforms of
    // the even and the odd samples.
    const double evenRe = 0.5 * (zRe[k] + zRe[j]);
    const double evenIm = 0.5 * (zIm[k] - zIm[j]);
    const double oddRe = 0.5 * (zIm[k] + zIm[j]);
    const double oddIm = 0.5 * (zRe[j] - zRe[k]);
    // w^k O[k], w^k = cos(2 pi k/n) - i sin(2 pi k/n).
    const UnitRoot w = unitRoot(k, n);
    const double rotatedRe = w.cosine * oddRe + w.sine * oddIm;
    const double rotatedIm = w.cosine * oddIm - w.sine * oddRe;
    // X[k] = E[k] + w^k O[k] and X[m-k] = conj(E[k] - w^k O[k]).
    outRe[k] = evenRe + rotatedRe;
    outIm[k] = evenIm + rotatedIm;
    outRe[j] = evenRe - rotatedRe;
    outIm[j] = rotatedIm - evenIm;
  }
}

void realInverse(Accuracy accuracy, std::int16_t n, const double* inRe, const double* inIm,
                 double* out) {
  std::vector<double> re(n), im(n), zRe, zIm;
  if (n % 2 != 0) {
    // The whole Hermitian spectrum, bin 0 real; the inverse is the forward transform with the
    // parts exchanged, and its real parts are the samples.
    re[0] = inRe[0];
    im[0] = 0.0;
    for (int k = 1; k <= n / 2; ++k) {
      re[k] = inRe[k];
      im[k] = inIm[k];
      re[n - k] = inRe[k];
      im[n - k] = -inIm[k];
    }
    complexForward(accuracy, n, im, re, zIm, zRe);
    for (int j = 0; j < n; ++j) out[j] = zRe[j];
    return;
  }
  const int m = n / 2;
  re.resize(m);
  im.resize(m);
  // 2 E[0] + 2i O[0], the imaginary parts of bins 0 and m taken as zeros.
  re[0] = inRe[0] + inRe[m];
  im[0] = inRe[0] - inRe[m];
  for (int k = 1; k <= m / 2; ++k) {
    const int j = m - k;
    // 2 E[k] = X[k] + conj X[m-k]; 2 O[k] = (X[k] - conj X[m-k]) conj(w^k).
    const double evenRe = inRe[k] + inRe[j];
    const double evenIm = inIm[k] - inIm[j];
    const double diffRe = inRe[k] - inRe[j];
    const double diffIm = inIm[k] + inIm[j];
    const UnitRoot w = unitRoot(k, n);
    const double oddRe = diffRe * w.cosine - diffIm * w.sine;
    const double oddIm = diffRe * w.sine + diffIm * w.cosine;
    // Z[k] = 2 E[k] + 2i O[k], Z[m-k] = conj(2 E[k]) + i conj(2 O[k]).
    re[k] = evenRe - oddIm;
    im[k] = evenIm + oddRe;
    re[j] = evenRe + oddIm;
    im[j] = oddRe - evenIm;
  }
  // The inverse of m points: n times in[2j] + i in[2j+1].
  complexForward(accuracy, m, im, re, zIm, zRe);
  for (int j = 0; j < m; ++j) {
    out[2 * j] = zRe[j];
    out[2 * j + 1] = zIm[j];
  }
}

}  // namespace kavotrem::reference

#include "reference/radix_pass.h"

#include "kernel_constants.h"
#include "reference/mixed_radix_fft.h"
#include "reference/odd_radix_kernel.h"
#include "reference/radix10_kernel.h"
#include "reference/radix8_kernel.h"
#include "reference/work_storage.h"
#include "sine_cosine.h"
#include "stage_radices.h"

namespace kavotrem::reference {
namespace {

// Pass state: module-level like the work vectors; every field is set before it is read.
double passAngle;
// Approximates exp(-2*pi*i*groupIndex/n) until fillTwiddleVector has used it, then already holds
// the value for the next group.
double groupTwiddleRe;
double groupTwiddleIm;
std::int16_t groupIndex;
std::int16_t groupStart;
std::int16_t blockIndex;
std::int16_t blockStart;
// Read cursor: both gathers start from it and move it, so radixPass points it at the next block
// after each scatter.
std::int16_t dataIndex;
std::int16_t elementIndex;
std::int16_t twiddleIndex;

void radix2Butterfly() {
  const double zr0 = workRe[0], zr1 = workRe[1];
  const double zi0 = workIm[0], zi1 = workIm[1];
  double t = zr1 + zr0;
  workRe[1] = zr0 - zr1;
  workRe[0] = t;
  t = zi1 + zi0;
  workIm[1] = zi0 - zi1;
  workIm[0] = t;
}

// Outputs 1 and 2 share mr, zr0 - sr/2: in the classic form (KernelForm) sr * r3Cos + X[0], in
// the direct form sr * r3CosDirect + zr0.
void radix3Butterfly() {
  const double zr0 = workRe[0], zr1 = workRe[1], zr2 = workRe[2];
  const double zi0 = workIm[0], zi1 = workIm[1], zi2 = workIm[2];
  const double t1 = (zi1 - zi2) * kernel.r3Sin;
  const double t2 = (zr2 - zr1) * kernel.r3Sin;
  const double sr = zr1 + zr2;
  workRe[0] = sr + zr0;
  const double si = zi1 + zi2;
  workIm[0] = si + zi0;
  const bool direct = kernel.form == KernelForm::direct;
  const double mr = direct ? sr * kernel.r3CosDirect + zr0 : sr * kernel.r3Cos + workRe[0];
  const double mi = direct ? si * kernel.r3CosDirect + zi0 : si * kernel.r3Cos + workIm[0];
  workRe[1] = mr + t1;
  workIm[1] = mi + t2;
  workRe[2] = mr - t1;
  workIm[2] = mi - t2;
}

// The radix-4 and radix-5 butterflies are radix4Block and radix5Block on the work vectors: the
// two forms differ only in the order of the operands of additions and multiplications, which
// round alike.
template <int R>
void butterflyOf() {
  if constexpr (R == 2) {
    radix2Butterfly();
  } else if constexpr (R == 3) {
    radix3Butterfly();
  } else if constexpr (R == 4) {
    radix4Block(workRe, workIm);
  } else if constexpr (R == 5) {
    radix5Block(workRe, workIm);
  } else if constexpr (R == 8) {
    radix8Kernel();
  } else if constexpr (R == 10) {
    radix10Kernel();
  } else {
    oddRadixKernel(R);
  }
}

void butterfly(std::int16_t radix) {
  // The radix travels in the type of r, which lets it serve as a template argument and settles the
  // choice of butterfly at compile time.
  withStageRadix(radix, [](auto r) { butterflyOf<r>(); });
}

// Element 0 is copied as it is (no multiplication by 1 + 0i, which would turn -0 into +0).
void gatherTwiddled(std::int16_t spanBefore, std::int16_t radix, const double* dataRe,
                    const double* dataIm) {
  workRe[0] = dataRe[dataIndex];
  workIm[0] = dataIm[dataIndex];
  for (elementIndex = 1; elementIndex < radix; ++elementIndex) {
    // Advances before the read, since element 0 has already been taken.
    dataIndex = static_cast<std::int16_t>(dataIndex + spanBefore);
    const double xr = dataRe[dataIndex];
    const double xi = dataIm[dataIndex];
    workRe[elementIndex] = twiddleRe[elementIndex] * xr - twiddleIm[elementIndex] * xi;
    workIm[elementIndex] = twiddleRe[elementIndex] * xi + twiddleIm[elementIndex] * xr;
  }
}

void gatherPlain(std::int16_t spanBefore, std::int16_t radix, const double* dataRe,
                 const double* dataIm) {
  for (elementIndex = 0; elementIndex < radix; ++elementIndex) {
    workRe[elementIndex] = dataRe[dataIndex];
    workIm[elementIndex] = dataIm[dataIndex];
    dataIndex = static_cast<std::int16_t>(dataIndex + spanBefore);
  }
}

void scatter(std::int16_t spanBefore, std::int16_t radix, double* dataRe, double* dataIm) {
  // Restarts from blockStart because the gathers leave dataIndex at different places. Output k
  // lands at blockStart + k * spanBefore, its final position in the combined transform.
  dataIndex = blockStart;
  for (elementIndex = 0; elementIndex < radix; ++elementIndex) {
    dataRe[dataIndex] = workRe[elementIndex];
    dataIm[dataIndex] = workIm[elementIndex];
    dataIndex = static_cast<std::int16_t>(dataIndex + spanBefore);
  }
}

// exp(-2*pi*i*j/m) for a span m that divides the transform length, from its roots of unity.
void rootOfSpan(std::int64_t j, std::int16_t m, double& re, double& im) {
  const std::int64_t root = j * (rootCount / m) % rootCount;
  re = rootCos[root];
  im = -rootSin[root];
}

// Entry k is the group twiddle to the power k: classic by k - 1 multiplications, high the
// correctly rounded exp(-2*pi*i*g*k/n) of group g in a pass of span n.
void fillTwiddleVector(std::int16_t radix, std::int16_t n) {
  if (accuracy == Accuracy::high) {
    twiddleRe[0] = 1.0;
    twiddleIm[0] = 0.0;
    for (twiddleIndex = 1; twiddleIndex < radix; ++twiddleIndex) {
      rootOfSpan(std::int64_t{groupIndex} * twiddleIndex, n, twiddleRe[twiddleIndex],
                 twiddleIm[twiddleIndex]);
    }
    return;
  }
  twiddleRe[0] = 1.0;
  twiddleIm[0] = 0.0;
  twiddleRe[1] = groupTwiddleRe;
  twiddleIm[1] = groupTwiddleIm;
  for (twiddleIndex = 2; twiddleIndex < radix; ++twiddleIndex) {
    const std::int16_t k = twiddleIndex;
    twiddleRe[k] = twiddleRe[k - 1] * groupTwiddleRe - twiddleIm[k - 1] * groupTwiddleIm;
    twiddleIm[k] = twiddleIm[k - 1] * groupTwiddleRe + twiddleRe[k - 1] * groupTwiddleIm;
  }
}

}  // namespace

void setRotationTable(std::int16_t radix) {
  if (accuracy == Accuracy::high) {
    rotRe[0] = 1.0;
    rotIm[0] = 0.0;
    for (std::int16_t k = 1; k < radix; ++k) rootOfSpan(k, radix, rotRe[k], rotIm[k]);
    return;
  }
  const double angle = (pi / radix) * 2.0;
  const double c = cosine(angle);
  const double s = -sine(angle);
  rotRe[0] = 1.0;
  rotIm[0] = 0.0;
  rotRe[1] = c;
  rotIm[1] = s;
  for (std::int16_t k = 2; k < radix; ++k) {
    rotRe[k] = rotRe[k - 1] * c - rotIm[k - 1] * s;
    rotIm[k] = rotIm[k - 1] * c + rotRe[k - 1] * s;
  }
}

void radixPass(std::int16_t spanBefore, std::int16_t stageRadix, std::int16_t spanAfter,
               double* dataRe, double* dataIm) {
  const std::int16_t radix = stageRadix;
  setRotationTable(radix);

  const std::int16_t n = static_cast<std::int16_t>(spanBefore * radix);
  // Classic twiddles advance by a step rotation, from the pass angle's cosine and sine.
  double stepRe = 0.0, stepIm = 0.0;
  if (accuracy == Accuracy::classic) {
    passAngle = (2.0 / n) * pi;
    stepRe = cosine(passAngle);
    stepIm = -sine(passAngle);
  }

  groupTwiddleRe = 1.0;
  groupTwiddleIm = 0.0;
  groupStart = 0;
  blockStart = 0;
  dataIndex = 0;
  for (groupIndex = 0; groupIndex < spanBefore; ++groupIndex) {
    if (spanBefore > 1) {
      fillTwiddleVector(radix, n);
      // The group twiddle advances by one step rotation per group, from the old values.
      if (accuracy == Accuracy::classic) {
        const double nextRe = stepRe * groupTwiddleRe - stepIm * groupTwiddleIm;
        groupTwiddleIm = stepIm * groupTwiddleRe + stepRe * groupTwiddleIm;
        groupTwiddleRe = nextRe;
      }
    }
    for (blockIndex = 0; blockIndex < spanAfter; ++blockIndex) {
      if (spanBefore > 1 && groupIndex > 0) {
        gatherTwiddled(spanBefore, radix, dataRe, dataIm);
      } else {
        gatherPlain(spanBefore, radix, dataRe, dataIm);
      }
      butterfly(radix);
      scatter(spanBefore, radix, dataRe, dataIm);
      blockStart = static_cast<std::int16_t>(blockStart + n);
      dataIndex = blockStart;
    }
    ++groupStart;
    blockStart = groupStart;
    dataIndex = blockStart;
  }
}

}  // namespace kavotrem::reference

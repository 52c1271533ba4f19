// What a plan holds: the tables of its length, made by one level of the fast engine
// (fast/level.h) and run by that level's passes (fast/plan_tables.cpp), to which FftPlan's
// calls go. Immutable once made, so any number of threads run one at once.
#pragma once

#include <complex>
#include <cstdint>

#include "kavotrem/fft_plan.h"

namespace kavotrem {

struct FftPlan::Tables {
  explicit Tables(std::int64_t length);
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;
  virtual ~Tables();

  // FftPlan's calls of the same names and arguments, but for the split inverse: the forward
  // transform with the parts exchanged, which FftPlan makes of the split forward ones.
  virtual void forward(const double* inRe, const double* inIm, double* outRe,
                       double* outIm) const noexcept = 0;
  virtual void forward(const double* inRe, const double* inIm, double* outRe, double* outIm,
                       const FftBatch& batch) const noexcept = 0;
  virtual void forward(const std::complex<double>* in,
                       std::complex<double>* out) const noexcept = 0;
  virtual void inverse(const std::complex<double>* in,
                       std::complex<double>* out) const noexcept = 0;
  virtual void forward(const std::complex<double>* in, std::complex<double>* out,
                       const FftBatch& batch) const noexcept = 0;
  virtual void inverse(const std::complex<double>* in, std::complex<double>* out,
                       const FftBatch& batch) const noexcept = 0;

  const std::int64_t n;
};

}  // namespace kavotrem

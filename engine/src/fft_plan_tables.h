// What a plan holds: the tables of its length, made by one level of the fast engine
// (fast/level.h) and run by that level's passes (fast/plan_tables.cpp), to which FftPlan's
// calls go. Immutable once made, so any number of threads run one at once.
#pragma once

#include <complex>
#include <cstdint>

#include "kavotrem/fft_plan.h"
#include "stage_plan.h"

namespace kavotrem {

// What runs a plan's transforms, for FftPlan::describe: the names of its schedules
// (fast/schedule.h), null where none applies.
struct PlanSchedule {
  const char* level = nullptr;  // the instruction-set level of the passes
  StagePlan plan = {};
  const char* splitOutOfPlace = nullptr;  // a whole-transform schedule, else null
  const char* firstToSplit = nullptr;     // stage 1 into split data or split work storage
  int firstStagesToSplit = 1;             // 2 where it runs stage 2 too
  const char* firstToInterleaved = nullptr;
  int firstStagesToInterleaved = 1;
  const char* firstInPlace = nullptr;
  const char* later[planSlots] = {};  // slot s for stage s >= 2
  bool splitWorkFits = false;         // whether the values may go through split work storage
};

struct FftPlan::Tables {
  Tables(std::int64_t length, Accuracy accuracy);
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;
  virtual ~Tables();

  // FftPlan's calls of the same names and arguments, but for the split inverse: the forward
  // transform with the parts exchanged, which FftPlan makes of the split forward ones. A batch
  // comes checked, every 0 of its layout that stands for another value replaced by it.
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

  virtual PlanSchedule schedule() const noexcept = 0;

  const std::int64_t n;
  const Accuracy accuracy;
};

}  // namespace kavotrem

// The plan object: the length checked here, its tables made and run by the fast engine's level
// of this process (fast/levels.h).
#include "kavotrem/fft_plan.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "fast/levels.h"
#include "fft_plan_tables.h"
#include "stage_plan.h"

namespace kavotrem {

// Out of line, as everything of the rest of the engine that a level uses (fast/level.h).
FftPlan::Tables::Tables(std::int64_t length) : n(length) {}
FftPlan::Tables::~Tables() = default;

FftPlan::FftPlan(std::int64_t n) {
  if (const std::string problem = unsupportedLength(n); !problem.empty()) {
    throw std::invalid_argument(problem);
  }
  tables_.reset(fast::selectedLevel().newPlanTables(static_cast<std::int16_t>(n)));
}

std::int64_t FftPlan::size() const noexcept {
  return tables_->n;
}

void FftPlan::forward(const double* inRe, const double* inIm, double* outRe,
                      double* outIm) const noexcept {
  tables_->forward(inRe, inIm, outRe, outIm);
}

void FftPlan::inverse(const double* inRe, const double* inIm, double* outRe,
                      double* outIm) const noexcept {
  tables_->forward(inIm, inRe, outIm, outRe);
}

void FftPlan::forward(const std::complex<double>* in, std::complex<double>* out) const noexcept {
  tables_->forward(in, out);
}

void FftPlan::inverse(const std::complex<double>* in, std::complex<double>* out) const noexcept {
  tables_->inverse(in, out);
}

void FftPlan::forward(const double* inRe, const double* inIm, double* outRe, double* outIm,
                      const FftBatch& batch) const noexcept {
  tables_->forward(inRe, inIm, outRe, outIm, batch);
}

void FftPlan::inverse(const double* inRe, const double* inIm, double* outRe, double* outIm,
                      const FftBatch& batch) const noexcept {
  tables_->forward(inIm, inRe, outIm, outRe, batch);
}

void FftPlan::forward(const std::complex<double>* in, std::complex<double>* out,
                      const FftBatch& batch) const noexcept {
  tables_->forward(in, out, batch);
}

void FftPlan::inverse(const std::complex<double>* in, std::complex<double>* out,
                      const FftBatch& batch) const noexcept {
  tables_->inverse(in, out, batch);
}

}  // namespace kavotrem

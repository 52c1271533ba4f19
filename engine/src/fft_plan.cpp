// The plan object: the length checked here, its tables made and run by the fast engine's level
// of this process (fast/levels.h).
#include "kavotrem/fft_plan.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>

#include "fast/levels.h"
#include "fft_plan_tables.h"
#include "kavotrem/mixed_radix_fft.h"
#include "stage_plan.h"

namespace kavotrem {

// Out of line, as everything of the rest of the engine that a level uses (fast/level.h).
FftPlan::Tables::Tables(std::int64_t length) : n(length) {}
FftPlan::Tables::~Tables() = default;

namespace {

// The largest supported length: 32760 = 2^3 * 3^2 * 5 * 7 * 13.
constexpr std::int64_t largestSupportedLength = 32760;

// For 1 <= n <= maxFftLength.
std::int16_t largePrimeOf(std::int64_t n) {
  std::int16_t stageRadix[planSlots];
  const std::int16_t stageCount = factorLength(static_cast<std::int16_t>(n), stageRadix);
  return radixAboveMaxPrime(stageRadix, stageCount);
}

// What keeps a plan from taking a length of any width, as the message of its exception ("FFT
// length 41 has the prime factor 41, above 37"); empty for a supported length.
std::string unsupportedLength(std::int64_t n) {
  const std::string length = "FFT length " + std::to_string(n);
  if (n < 1) return length + " is below 1";
  if (n > maxFftLength) return length + " is above " + std::to_string(maxFftLength);
  if (const std::int16_t p = largePrimeOf(n); p != 0) {
    return length + " has the prime factor " + std::to_string(p) + ", above " +
           std::to_string(maxPrime);
  }
  return {};
}

}  // namespace

bool isSupportedLength(std::int64_t n) noexcept {
  return n >= 1 && n <= maxFftLength && largePrimeOf(n) == 0;
}

std::int64_t nextSupportedLength(std::int64_t n) {
  if (n > largestSupportedLength) {
    throw std::invalid_argument("no supported FFT length is at least " + std::to_string(n) +
                                ": the largest is " + std::to_string(largestSupportedLength));
  }
  if (n < 1) return 1;
  while (!isSupportedLength(n)) ++n;
  return n;
}

FftPlan::FftPlan(std::int64_t n) {
  if (const std::string problem = unsupportedLength(n); !problem.empty()) {
    throw std::invalid_argument(problem);
  }
  tables_.reset(fast::selectedLevel().newPlanTables(static_cast<std::int16_t>(n)));
}

std::int64_t FftPlan::size() const noexcept {
  return tables_->n;
}

namespace {

// Appends each part to text (in place of a chain of +, which GCC 12 warns about wrongly).
template <class... Parts>
void append(std::string& text, const Parts&... parts) {
  (text += ... += parts);
}

void appendStages(std::string& text, int first, int last) {
  if (first == last) {
    append(text, "stage ", std::to_string(first));
  } else {
    append(text, "stages ", std::to_string(first), "-", std::to_string(last));
  }
}

// One line per pass from the first, which runs firstStages stages by `first`.
void appendPasses(std::string& text, const PlanSchedule& schedule, const char* first,
                  int firstStages) {
  text += "  ";
  appendStages(text, 1, firstStages);
  append(text, ": ", first, "\n");
  for (int s = firstStages + 1; s <= schedule.plan.stageCount; ++s) {
    text += "  ";
    appendStages(text, s, s);
    append(text, ": ", schedule.later[s], "\n");
  }
}

}  // namespace

std::string FftPlan::describe() const {
  const PlanSchedule schedule = tables_->schedule();
  const StagePlan& plan = schedule.plan;
  std::string text;
  append(text, std::to_string(tables_->n), " points, radices");
  for (int s = 1; s <= plan.stageCount; ++s) append(text, " ", std::to_string(plan.stageRadix[s]));
  append(text, ", at ", schedule.level, "\n");
  if (schedule.splitOutOfPlace != nullptr) {
    append(text, "split data out of place: ", schedule.splitOutOfPlace, "\n");
    text += "split data in place or in work storage:\n";
  } else {
    text += "split data:\n";
  }
  appendPasses(text, schedule, schedule.firstToSplit, schedule.firstStagesToSplit);
  if (schedule.splitWorkFits) {
    text +=
        "  the values in split work storage between the first pass and the last: in place, off "
        "the vectors' alignment, or with the parts near each other modulo 4 KiB\n"
        "interleaved data: as split data, in split work storage between the first pass and the "
        "last\n";
  } else {
    append(text, "  in place: stage 1 ", schedule.firstInPlace, "\n");
    text += "interleaved data:\n";
    appendPasses(text, schedule, schedule.firstToInterleaved, schedule.firstStagesToInterleaved);
    append(text, "  in place: stage 1 ", schedule.firstInPlace, "\n");
  }
  return text;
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

namespace {

constexpr auto largestPtrdiff =
    static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max());

[[noreturn]] void refuseBatch(const std::string& problem) {
  throw std::invalid_argument("FftBatch " + problem);
}

std::string field(const char* name, std::size_t value) {
  return std::string(name) + " " + std::to_string(value);
}

// Throws std::invalid_argument for a batch that FftBatch refuses, of a plan of n points, on
// arrays of elements of elementBytes bytes starting at each of `arrays`.
void checkBatch(const FftBatch& batch, std::int64_t n, std::size_t elementBytes,
                std::initializer_list<const void*> arrays) {
  const auto length = static_cast<std::size_t>(n);
  if (batch.count > largestPtrdiff) {
    refuseBatch(field("count", batch.count) + " is above the largest std::ptrdiff_t, " +
                std::to_string(largestPtrdiff));
  }
  if (batch.distance > largestPtrdiff) {
    refuseBatch(field("distance", batch.distance) + " is above the largest std::ptrdiff_t, " +
                std::to_string(largestPtrdiff));
  }
  if (batch.distance != 0 && batch.distance < length) {
    refuseBatch(field("distance", batch.distance) + " is below the plan's length " +
                std::to_string(n) + ": the signals would overlap");
  }
  if (batch.count == 0) return;
  const std::size_t distance = batch.distance != 0 ? batch.distance : length;
  // Bytes from the first signal's first element to the end of the last signal's last.
  std::size_t elements = 0, bytes = 0;
  const bool tooMany = __builtin_mul_overflow(batch.count - 1, distance, &elements) ||
                       __builtin_add_overflow(elements, length, &elements) ||
                       __builtin_mul_overflow(elements, elementBytes, &bytes) ||
                       bytes > largestPtrdiff;
  // Made only for a refusal: a batch call that goes ahead allocates nothing.
  const auto signals = [&] {
    return field("count", batch.count) + " with " + field("distance", batch.distance) +
           " at the plan's length " + std::to_string(n);
  };
  if (tooMany) refuseBatch(signals() + " spans more bytes than a std::ptrdiff_t holds");
  for (const void* array : arrays) {
    std::uintptr_t end = 0;
    if (__builtin_add_overflow(reinterpret_cast<std::uintptr_t>(array), bytes, &end)) {
      refuseBatch(signals() + " runs past the end of the address space");
    }
  }
}

void checkSplitBatch(const FftBatch& batch, std::int64_t n, const double* inRe, const double* inIm,
                     const double* outRe, const double* outIm) {
  checkBatch(batch, n, sizeof(double), {inRe, inIm, outRe, outIm});
}

void checkInterleavedBatch(const FftBatch& batch, std::int64_t n, const std::complex<double>* in,
                           const std::complex<double>* out) {
  checkBatch(batch, n, sizeof(std::complex<double>), {in, out});
}

}  // namespace

void FftPlan::forward(const double* inRe, const double* inIm, double* outRe, double* outIm,
                      const FftBatch& batch) const {
  checkSplitBatch(batch, tables_->n, inRe, inIm, outRe, outIm);
  tables_->forward(inRe, inIm, outRe, outIm, batch);
}

void FftPlan::inverse(const double* inRe, const double* inIm, double* outRe, double* outIm,
                      const FftBatch& batch) const {
  checkSplitBatch(batch, tables_->n, inRe, inIm, outRe, outIm);
  tables_->forward(inIm, inRe, outIm, outRe, batch);
}

void FftPlan::forward(const std::complex<double>* in, std::complex<double>* out,
                      const FftBatch& batch) const {
  checkInterleavedBatch(batch, tables_->n, in, out);
  tables_->forward(in, out, batch);
}

void FftPlan::inverse(const std::complex<double>* in, std::complex<double>* out,
                      const FftBatch& batch) const {
  checkInterleavedBatch(batch, tables_->n, in, out);
  tables_->inverse(in, out, batch);
}

}  // namespace kavotrem

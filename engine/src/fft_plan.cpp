// The plan object: the length checked here, its tables made and run by the fast engine's level
// of this process (fast/levels.h).
#include "kavotrem/fft_plan.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "batch_checks.h"
#include "fast/levels.h"
#include "fft_plan_tables.h"
#include "kavotrem/mixed_radix_fft.h"
#include "stage_plan.h"

namespace kavotrem {

// Out of line, as everything of the rest of the engine that a level uses (fast/level.h).
FftPlan::Tables::Tables(std::int64_t length, Accuracy planAccuracy)
    : n(length), accuracy(planAccuracy) {}
FftPlan::Tables::~Tables() = default;

namespace {

// The largest supported length: 32760 = 2^3 * 3^2 * 5 * 7 * 13.
constexpr std::int64_t largestSupportedLength = 32760;

// For 1 <= n <= maxFftLength.
std::int16_t largePrimeOf(std::int64_t n) {
  std::int16_t stageRadix[planSlots];
  // The narrowing keeps the value only because callers test the range first: 65537 would arrive
  // here as 1 and count as a supported length. A result of 0 means that no radix is above
  // maxPrime.
  const std::int16_t stageCount = factorLength(static_cast<std::int16_t>(n), stageRadix);
  return radixAboveMaxPrime(stageRadix, stageCount);
}

// What keeps a plan from taking a length of any width, as the message of its exception ("FFT
// length 41 has the prime factor 41, above 37"); empty for a supported length.
std::string unsupportedLength(std::int64_t n) {
  const std::string length = "FFT length " + std::to_string(n);
  if (n < 1) return length + " is below 1";
  if (n > maxFftLength) return length + " is above " + std::to_string(maxFftLength);
  // Must stay after both range tests, since largePrimeOf takes only 1..maxFftLength.
  if (const std::int16_t p = largePrimeOf(n); p != 0) {
    return length + " has the prime factor " + std::to_string(p) + ", above " +
           std::to_string(maxPrime);
  }
  return {};
}

}  // namespace

// Accepts the same lengths as unsupportedLength but builds no message, so nothing here allocates
// in a noexcept function. The && order keeps largePrimeOf from seeing a length outside its range.
bool isSupportedLength(std::int64_t n) noexcept {
  return n >= 1 && n <= maxFftLength && largePrimeOf(n) == 0;
}

std::int64_t nextSupportedLength(std::int64_t n) {
  // This test also bounds the search below: from any n that passes it, the loop stops at 32760 at
  // the latest. For example, 41 is prime and above 37, so it steps to 42 = 2 * 3 * 7.
  if (n > largestSupportedLength) {
    throw std::invalid_argument("no supported FFT length is at least " + std::to_string(n) +
                                ": the largest is " + std::to_string(largestSupportedLength));
  }
  // Answers zero and negative lengths at once instead of counting up from them.
  if (n < 1) return 1;
  while (!isSupportedLength(n)) ++n;
  return n;
}

FftPlan::FftPlan(std::int64_t n, Accuracy accuracy) {
  if (const std::string problem = unsupportedLength(n); !problem.empty()) {
    throw std::invalid_argument(problem);
  }
  // An enum can hold a value cast from any integer, so the accuracy is tested too before tables
  // are made for it.
  if (accuracy != Accuracy::high && accuracy != Accuracy::classic) {
    throw std::invalid_argument("accuracy " + std::to_string(static_cast<int>(accuracy)) +
                                " is neither Accuracy::high nor Accuracy::classic");
  }
  // The cast keeps n whole because unsupportedLength has already refused everything above
  // maxFftLength. tables_ takes ownership of the new tables, and every later call goes through
  // their virtual functions to the level that made them.
  tables_.reset(fast::selectedLevel().newPlanTables(static_cast<std::int16_t>(n), accuracy));
}

std::int64_t FftPlan::size() const noexcept {
  return tables_->n;
}

Accuracy FftPlan::accuracy() const noexcept {
  return tables_->accuracy;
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
  // Starts after the stages the first pass has run: with firstStages 2 the loop begins at stage 3,
  // so later[2] is not read and may be null. Each slot that is read must hold a name, since
  // appending a null pointer to a string is undefined.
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
  const char* accuracyName = tables_->accuracy == Accuracy::high ? "high" : "classic";
  append(text, std::to_string(tables_->n), " points, ", accuracyName, " accuracy, radices");
  for (int s = 1; s <= plan.stageCount; ++s) append(text, " ", std::to_string(plan.stageRadix[s]));
  append(text, ", at ", schedule.level, "\n");
  // With a whole-transform schedule, the pass list that follows covers only data in place or in
  // work storage. Without one, the same list stands for split data in general.
  if (schedule.splitOutOfPlace != nullptr) {
    append(text, "split data out of place: ", schedule.splitOutOfPlace, "\n");
    text += "split data in place or in work storage:\n";
  } else {
    text += "split data:\n";
  }
  appendPasses(text, schedule, schedule.firstToSplit, schedule.firstStagesToSplit);
  // When split work storage fits, one text covers both the in-place and the interleaved case.
  // firstInPlace and firstToInterleaved are therefore read only in the other branch, where they
  // must not be null.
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
  // Exchanging the parts of z gives i * conj(z). Doing so before and after the forward transform
  // turns exp(-2*pi*i*j*k/n) into its conjugate and cancels the factors i, so no second set of
  // twiddles is needed. For n = 4 and input 0, 1, 0, 0, the exchanged element 1 is i, forward
  // output 1 is i * -i = 1, and exchanging back gives i = exp(+2*pi*i/4).
  tables_->forward(inIm, inRe, outIm, outRe);
}

void FftPlan::forward(const std::complex<double>* in, std::complex<double>* out) const noexcept {
  tables_->forward(in, out);
}

// Interleaved parts share one array, so exchanging pointers cannot make the inverse as it does for
// split data; the tables have an inverse of their own.
void FftPlan::inverse(const std::complex<double>* in, std::complex<double>* out) const noexcept {
  tables_->inverse(in, out);
}

namespace {

// The batch as FftPlan's tables take it (fft_plan_tables.h), or std::invalid_argument for one
// that FftBatch refuses, of a plan of n points on arrays of elements of elementBytes bytes.
FftBatch checkedBatch(const FftBatch& batch, std::int64_t n, std::size_t elementBytes,
                      std::initializer_list<const void*> inputs,
                      std::initializer_list<const void*> outputs) {
  const auto length = static_cast<std::size_t>(n);
  checkCountAndDistance(batch);
  if (batch.stride == 0) refuseBatch("stride 0 puts every element of a signal at one place");
  FftBatch checked = batch;
  std::size_t distance = 0;
  // Distance 0 means signals packed one after another, n * |stride| elements apart: 8 points at
  // stride -2 give 16. The product is formed only for that case, as a given distance stops the &&
  // first.
  if (checked.distance == 0 && __builtin_mul_overflow(length, magnitude(batch.stride), &distance)) {
    refuseBatch(field("stride", batch.stride) + " at the plan's length " + std::to_string(n) +
                " spans more elements than a std::size_t holds");
  }
  if (checked.distance == 0) checked.distance = distance;
  // Has to come before the input distance, whose default may be computed from this stride.
  if (checked.inputStride == 0) checked.inputStride = checked.stride;
  if (checked.inputDistance == 0) {
    // A distance given for the output serves the input too. Otherwise the input is packed by its
    // own stride: 8 points with stride 1 and inputStride 3 put output signals 8 apart and input
    // signals 24 apart.
    if (batch.distance != 0) {
      checked.inputDistance = static_cast<std::ptrdiff_t>(checked.distance);
    } else if (__builtin_mul_overflow(static_cast<std::ptrdiff_t>(length), checked.inputStride,
                                      &checked.inputDistance)) {
      refuseBatch(field("inputStride", batch.inputStride) + " at the plan's length " +
                  std::to_string(n) + " spans more elements than a std::ptrdiff_t holds");
    } else {
      // The product carries the stride's sign, but signals advance upwards even when their
      // elements run backwards: inputStride -3 at 8 points gives -24, stored as 24.
      checked.inputDistance = static_cast<std::ptrdiff_t>(magnitude(checked.inputDistance));
    }
  }
  // Output signals apart: one after another, or element by element.
  std::size_t rows = 0, columns = 0;
  // An overflowing product means that the layout cannot be met, so it counts as false. With 8
  // points and 4 signals, stride 1 and distance 8 pass here, while stride 4 and distance 1 pass
  // the next test. Stride 2 and distance 3 fail both, as 3 < 16 and 2 < 12. A count of 0 makes
  // columns 0 and passes the second.
  const bool afterAnother =
      !__builtin_mul_overflow(length, magnitude(checked.stride), &rows) && checked.distance >= rows;
  const bool byElement = !__builtin_mul_overflow(checked.count, checked.distance, &columns) &&
                         magnitude(checked.stride) >= columns;
  if (!afterAnother && !byElement) {
    // The messages quote the caller's batch, not the filled-in copy, so a field left at 0 is
    // reported as 0.
    refuseBatch(field("distance", batch.distance) + " with " + field("stride", batch.stride) +
                " and " + field("count", batch.count) + " at the plan's length " +
                std::to_string(n) + " lays the output signals over each other");
  }
  // The first arrays decide: inRe against outRe for split data, in against out for interleaved.
  const bool inPlace = std::data(inputs)[0] == std::data(outputs)[0];
  // In place, a differing output layout could overwrite input elements not yet read. The
  // comparison uses the filled-in values, so an inputStride left at 0 matches the output's stride.
  if (inPlace && (checked.inputStride != checked.stride ||
                  checked.inputDistance != static_cast<std::ptrdiff_t>(checked.distance))) {
    refuseBatch(field("inputDistance", batch.inputDistance) + " and " +
                field("inputStride", batch.inputStride) +
                " lay the input otherwise than the output, in place");
  }
  // An empty batch has no span to check, but its layout has already had to pass the tests above.
  if (checked.count == 0) return checked;
  // Input and output are checked separately because their strides and distances may differ out of
  // place.
  checkSpan({checked.inputDistance, checked.inputStride, "inputDistance", "inputStride"},
            checked.count, length, elementBytes, inputs);
  checkSpan({static_cast<std::ptrdiff_t>(checked.distance), checked.stride, "distance", "stride"},
            checked.count, length, elementBytes, outputs);
  return checked;
}

FftBatch checkedSplitBatch(const FftBatch& batch, std::int64_t n, const double* inRe,
                           const double* inIm, const double* outRe, const double* outIm) {
  // The real parts go first in each list, as checkedBatch compares the first entries to recognise
  // a transform in place.
  return checkedBatch(batch, n, sizeof(double), {inRe, inIm}, {outRe, outIm});
}

FftBatch checkedInterleavedBatch(const FftBatch& batch, std::int64_t n,
                                 const std::complex<double>* in, const std::complex<double>* out) {
  return checkedBatch(batch, n, sizeof(std::complex<double>), {in}, {out});
}

}  // namespace

void FftPlan::forward(const double* inRe, const double* inIm, double* outRe, double* outIm,
                      const FftBatch& batch) const {
  // The check runs while the arguments are evaluated, so a refused batch throws before the
  // noexcept transform starts and leaves the output untouched.
  tables_->forward(inRe, inIm, outRe, outIm,
                   checkedSplitBatch(batch, tables_->n, inRe, inIm, outRe, outIm));
}

void FftPlan::inverse(const double* inRe, const double* inIm, double* outRe, double* outIm,
                      const FftBatch& batch) const {
  // Only the transform gets the parts exchanged. The check keeps the caller's order, which suits
  // it because both parts share one layout.
  tables_->forward(inIm, inRe, outIm, outRe,
                   checkedSplitBatch(batch, tables_->n, inRe, inIm, outRe, outIm));
}

void FftPlan::forward(const std::complex<double>* in, std::complex<double>* out,
                      const FftBatch& batch) const {
  tables_->forward(in, out, checkedInterleavedBatch(batch, tables_->n, in, out));
}

void FftPlan::inverse(const std::complex<double>* in, std::complex<double>* out,
                      const FftBatch& batch) const {
  tables_->inverse(in, out, checkedInterleavedBatch(batch, tables_->n, in, out));
}

}  // namespace kavotrem

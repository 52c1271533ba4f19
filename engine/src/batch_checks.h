// The checks that FftPlan's and RealFftPlan's batch calls make of an FftBatch before they touch
// an element, and the std::invalid_argument they throw for a batch they refuse.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>

#include "kavotrem/fft_plan.h"

namespace kavotrem {

inline constexpr auto largestPtrdiff =
    static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max());

// Throws std::invalid_argument("FftBatch " + problem).
[[noreturn]] void refuseBatch(const std::string& problem);

// "name value", for the messages.
template <class Value>
std::string field(const char* name, Value value) {
  return std::string(name) + " " + std::to_string(value);
}

// |value|, for any std::ptrdiff_t.
[[nodiscard]] std::size_t magnitude(std::ptrdiff_t value) noexcept;

// Throws for a count or a distance above the largest std::ptrdiff_t.
void checkCountAndDistance(const FftBatch& batch);

// One side of a batch, input or output: every 0 that stands for another value replaced by it.
struct Side {
  std::ptrdiff_t distance, stride;
  const char* distanceName;
  const char* strideName;
};

// Throws for a side of count signals of length elements of elementBytes bytes whose elements,
// from the lowest to the highest, span more bytes than a std::ptrdiff_t holds or run past an
// end of the address space from any of `arrays`.
void checkSpan(const Side& side, std::size_t count, std::size_t length, std::size_t elementBytes,
               std::initializer_list<const void*> arrays);

}  // namespace kavotrem

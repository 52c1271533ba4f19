// The checks of a batch's layout (batch_checks.h).
#include "batch_checks.h"

#include <cstdint>
#include <stdexcept>

namespace kavotrem {

// Refuses batch layouts that cannot be addressed, by arithmetic on counts, distances, strides and
// array addresses alone, with no element read. The checks share this one throw, so their messages
// all start with "FftBatch " and go on to the offending fields and values.
void refuseBatch(const std::string& problem) {
  throw std::invalid_argument("FftBatch " + problem);
}

// Negates in unsigned arithmetic, which wraps, so the lowest std::ptrdiff_t, whose signed negation
// would overflow, still gives its true size.
std::size_t magnitude(std::ptrdiff_t value) noexcept {
  const auto bits = static_cast<std::size_t>(value);
  return value < 0 ? 0 - bits : bits;
}

void checkCountAndDistance(const FftBatch& batch) {
  if (batch.count > largestPtrdiff) {
    refuseBatch(field("count", batch.count) + " is above the largest std::ptrdiff_t, " +
                std::to_string(largestPtrdiff));
  }
  if (batch.distance > largestPtrdiff) {
    refuseBatch(field("distance", batch.distance) + " is above the largest std::ptrdiff_t, " +
                std::to_string(largestPtrdiff));
  }
}

// count and length must be at least 1, as the unsigned count - 1 and length - 1 would wrap at 0.
void checkSpan(const Side& side, std::size_t count, std::size_t length, std::size_t elementBytes,
               std::initializer_list<const void*> arrays) {
  // The elements below element 0 of signal 0, and above it.
  std::size_t below = 0, above = 0, span = 0, bytes = 0, belowBytes = 0;
  std::size_t fromDistance = 0, fromStride = 0;
  bool tooMany = __builtin_mul_overflow(count - 1, magnitude(side.distance), &fromDistance) ||
                 __builtin_mul_overflow(length - 1, magnitude(side.stride), &fromStride);
  if (!tooMany) {
    (side.distance < 0 ? below : above) += fromDistance;
    // Offsets of opposite sign extend opposite ends: 3 signals at distance 10, each of 4 elements
    // at stride -2, give above 20, below 6 and span 27.
    std::size_t& strideSide = side.stride < 0 ? below : above;
    tooMany = __builtin_add_overflow(strideSide, fromStride, &strideSide) ||
              __builtin_add_overflow(below, above, &span) ||
              __builtin_add_overflow(span, std::size_t{1}, &span) ||
              __builtin_mul_overflow(span, elementBytes, &bytes) || bytes > largestPtrdiff;
  }
  // Made only for a refusal: a batch call that goes ahead allocates nothing.
  const auto signals = [&] {
    return field("count", count) + " with " + field(side.distanceName, side.distance) + " and " +
           field(side.strideName, side.stride) + " at the plan's length " + std::to_string(length);
  };
  if (tooMany) refuseBatch(signals() + " spans more bytes than a std::ptrdiff_t holds");
  // Cannot overflow, since below is less than span, whose byte size passed. aboveBytes includes
  // element 0 itself, so end is one past the highest byte.
  belowBytes = below * elementBytes;
  const std::size_t aboveBytes = bytes - belowBytes;
  for (const void* array : arrays) {
    const auto at = reinterpret_cast<std::uintptr_t>(array);
    std::uintptr_t end = 0;
    if (at < belowBytes || __builtin_add_overflow(at, aboveBytes, &end)) {
      refuseBatch(signals() + " runs past an end of the address space");
    }
  }
}

}  // namespace kavotrem

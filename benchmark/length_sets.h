// The two length sets of the benchmark: the menu's choices 1 and 2, and the command line's
// --powers and --decimal.
#pragma once

#include <cstdint>

namespace kavotrem {

inline constexpr std::int32_t powerOfTwoLengths[] = {128, 256, 512, 1024, 2048, 4096, 8192};
inline constexpr std::int32_t decimalLengths[] = {100, 200, 500, 1000, 2000, 5000, 10000};

}  // namespace kavotrem

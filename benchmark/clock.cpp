// The benchmark's clock, read from the steady clock of the standard library.
#include "clock.h"

#include <chrono>

namespace kavotrem {

ClockReading readSteadyClock() {
  const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
  const std::int64_t milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
  // The steady clock counts from boot, so the seconds fit 32 bits for decades.
  return ClockReading{static_cast<std::int32_t>(milliseconds / 1000),
                      static_cast<std::uint16_t>(milliseconds % 1000)};
}

double elapsedSeconds(const ClockReading& start, ClockSource clock) {
  const ClockReading now = clock();
  // Negative when the second has rolled over between the readings; the seconds make up for it.
  const int millisecondDifference = now.milliseconds - start.milliseconds;
  return (millisecondDifference * 0.001 - start.seconds) + now.seconds;
}

}  // namespace kavotrem

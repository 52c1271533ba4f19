// The benchmark's clock: readings in whole seconds and milliseconds, of which only differences
// are used.
#pragma once

#include <cstdint>

namespace kavotrem {

// One reading of the clock.
struct ClockReading {
  std::int32_t seconds;        // whole seconds since the clock's fixed epoch
  std::uint16_t milliseconds;  // 0..999, within the current second
};

// The smallest step between two readings: their unit, a millisecond.
inline constexpr double clockResolutionSeconds = 0.001;

// A source of clock readings; tests hand in their own.
using ClockSource = ClockReading (*)();

// Reads the steady clock, so that a change of the time of day cannot disturb a measurement.
ClockReading readSteadyClock();

// Seconds from the reading start to a fresh reading of clock.
double elapsedSeconds(const ClockReading& start, ClockSource clock = readSteadyClock);

}  // namespace kavotrem

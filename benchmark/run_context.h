// What a record of measurements says of where and how they were taken: the machine, the
// compiler, the date.
#pragma once

#include <string>

namespace kavotrem {

// The processor's name; empty where /proc/cpuinfo does not give one.
std::string cpuModel();

// The machine's host name; empty where it cannot be read.
std::string hostName();

// The local time now in ISO 8601 with the offset from UTC, e.g. 2026-01-03T13:08:00+0100.
std::string localDate();

// The compiler that built this program, with its version.
const char* compilerName();

}  // namespace kavotrem

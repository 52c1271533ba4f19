/*
 * Reads a comma-separated list of lengths into checked numbers, and turns doubles, the CPU
 * affinity mask and the clock into short text. The functions are independent and keep no state.
 */
#include "program_support.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "kavotrem/fft_plan.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace kavotrem::bench {

std::vector<int> parseLengths(std::string_view text) {
  std::vector<int> lengths;
  // With <=, an empty last field is still parsed, so "" and "8," throw; after the last field, end
  // is text.size() and the next start ends the loop.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    const int n = parseNumber<int>("--lengths", text.substr(start, end - start));
    if (!isSupportedLength(n)) {
      throw BadOption{"--lengths: " + std::to_string(n) + " is not a supported length (1.." +
                      std::to_string(maxFftLength) + ", every prime factor at most 37)"};
    }
    lengths.push_back(n);
    start = end + 1;
  }
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  return lengths;
}

std::string jsonNumber(double value) {
  char text[32];
  // At most 13 characters, as in -1.23457e-308, so the buffer never truncates.
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

std::string allowedCpus() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return {};
  std::string text;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &set)) continue;
    // Finds the end of a run of allowed CPUs: 0, 1, 2 and 5 give "0-2,5".
    int last = cpu;
    while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set)) ++last;
    if (!text.empty()) text += ',';
    text += std::to_string(cpu);
    if (last > cpu) text += '-' + std::to_string(last);
    // The loop's ++cpu then resumes just past the run.
    cpu = last;
  }
  return text;
#else
  return {};
#endif
}

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace kavotrem::bench

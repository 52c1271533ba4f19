// A batch where the system starts fewer threads than it asks for, or none: it runs on the
// threads there are, with the same bits, and a later batch starts the rest. This executable's
// pthread_create takes the C library's place for the engine linked into it and refuses what the
// test says; every other call goes on to the real one.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <complex>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "kavotrem/fft_plan.h"
#include "test_inputs.h"

namespace {

// How many more threads pthread_create starts before it refuses (EAGAIN, as for a process at
// its limit); below zero: every one.
std::atomic<int> threadsGranted{-1};

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) noexcept {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  int granted = threadsGranted.load();
  while (granted >= 0) {
    if (granted == 0) return EAGAIN;
    if (threadsGranted.compare_exchange_weak(granted, granted - 1)) break;
  }
  return real(thread, attributes, start, argument);
}

namespace kavotrem {
namespace {

using Complex = std::complex<double>;

TEST(BatchThreadsRefused, ABatchRunsOnTheThreadsThereAreAndALaterOneStartsTheRest) {
  constexpr int n = 360;
  constexpr std::size_t count = 40;
  const FftPlan plan(n);
  const test::Inputs& x = test::inputSet(0);
  std::vector<Complex> in(count * n), want(in.size());
  for (std::size_t j = 0; j < in.size(); ++j) in[j] = {x.re[j], x.im[j]};
  for (std::size_t s = 0; s < count; ++s) plan.forward(&in[s * n], &want[s * n]);

  struct Step {
    int granted;          // threads the system starts for the batch (below zero: all)
    std::size_t started;  // batch threads there are after it
  };
  constexpr Step steps[] = {{0, 0}, {2, 2}, {0, 2}, {-1, 7}};
  const std::string said = test::inChildProcess([&] {
    std::string wrong;
    const std::size_t caller = test::processThreads().size();
    for (const Step& step : steps) {
      threadsGranted = step.granted;
      std::vector<Complex> out(in.size());
      plan.forward(in.data(), out.data(), {count, 0, 8});
      const std::string batch = "with " + std::to_string(step.granted) + " threads granted: ";
      if (test::firstDifference(reinterpret_cast<const double*>(want.data()),
                                reinterpret_cast<const double*>(out.data()),
                                static_cast<int>(2 * out.size())) >= 0) {
        wrong += batch + "other bits; ";
      }
      const std::size_t started = test::processThreads().size() - caller;
      if (started != step.started) {
        wrong += batch + std::to_string(started) + " batch threads, not " +
                 std::to_string(step.started) + "; ";
      }
    }
    return wrong;
  });
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace kavotrem

// The threads a plan's batches run on (engine/src/batch_threads.h), through the plan: how many
// a batch starts and that they stay, batches in a child of fork(), and batches of many callers
// at once; every batch with the bits of its signals transformed one at a time.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <complex>
#include <cstddef>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "kavotrem/fft_plan.h"
#include "test_inputs.h"

namespace kavotrem {
namespace {

using Complex = std::complex<double>;

// count signals of a plan's length, one after another, and their transforms one at a time.
struct Signals {
  FftPlan plan;
  std::size_t count;
  std::vector<Complex> in, want;

  Signals(int n, std::size_t signalCount) : plan(n), count(signalCount) {
    const test::Inputs& x = test::inputSet(0);
    const auto length = static_cast<std::size_t>(n);
    for (std::size_t j = 0; j < count * length; ++j) {
      in.emplace_back(x.re[j % x.re.size()], x.im[j % x.im.size()]);
    }
    want.resize(in.size());
    for (std::size_t s = 0; s < count; ++s) {
      plan.forward(in.data() + s * length, want.data() + s * length);
    }
  }

  // Empty, or which signal of a batch on `threads` threads differs from its transform alone.
  std::string batchMismatch(int threads) const {
    std::vector<Complex> out(in.size());
    plan.forward(in.data(), out.data(), {count, 0, threads});
    const auto length = static_cast<std::size_t>(plan.size());
    for (std::size_t j = 0; j < out.size(); ++j) {
      const Complex& got = out[j];
      const Complex& expected = want[j];
      if (test::firstDifference(reinterpret_cast<const double*>(&expected),
                                reinterpret_cast<const double*>(&got), 2) >= 0) {
        return "n = " + std::to_string(length) + ", " + std::to_string(count) + " signals on " +
               std::to_string(threads) + " threads: signal " + std::to_string(j / length) +
               " differs; ";
      }
    }
    return {};
  }
};

// The cores this thread may run on: the threads of a batch that asks for one per core.
std::size_t coreCount() {
  cpu_set_t cores;
  return sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
}

// A child's first batches, from no batch thread at all: a batch starts threads beside its
// caller up to the most it may use, which is never more than asked for, more than its
// signals less one nor more than maxBatchThreads less one, and the threads stay for the batches
// after it, none started again.
TEST(BatchThreads, StartNoMoreThanAskedOrThanTheSignalsNeedAndStay) {
  const Signals one(128, 1), three(128, 3), many(128, 100), most(8, maxBatchThreads + 50);
  const std::size_t perCore = std::min<std::size_t>(coreCount(), many.count) - 1;
  struct Step {
    const Signals& signals;
    int threads;
    std::size_t started;  // pool threads there are after the batch
  };
  const Step steps[] = {
      {one, 8, 0},
      {three, 15, 2},
      {many, 1, 2},
      {many, 4, 3},
      {many, 2, 3},
      {many, 0, std::max<std::size_t>(3, perCore)},
      {many, -1, std::max<std::size_t>(3, perCore)},
      {many, 3, std::max<std::size_t>(3, perCore)},
      {most, 1000, maxBatchThreads - 1},
  };
  const std::string said = test::inChildProcess([&] {
    std::string wrong;
    const std::set<std::string> caller = test::processThreads();
    std::set<std::string> before = caller;
    for (const Step& step : steps) {
      wrong += step.signals.batchMismatch(step.threads);
      const std::set<std::string> after = test::processThreads();
      const std::string batch = std::to_string(step.signals.count) + " signals on " +
                                std::to_string(step.threads) + " threads: ";
      if (after.size() != caller.size() + step.started) {
        wrong += batch + std::to_string(after.size() - caller.size()) + " batch threads, not " +
                 std::to_string(step.started) + "; ";
      }
      if (!std::includes(after.begin(), after.end(), before.begin(), before.end())) {
        wrong += batch + "a thread of the batch before has gone; ";
      }
      before = after;
    }
    return wrong;
  });
  EXPECT_EQ(said, "");
}

// A child of fork() has none of its parent's threads, and may be forked while another thread
// of the parent is in a batch: its own batches start threads of its own and give the same
// bits, where a child that waited for the parent's threads would never end.
TEST(BatchThreads, AChildOfForkRunsItsBatchesOnThreadsOfItsOwn) {
  const Signals signals(1000, 64);
  ASSERT_EQ(signals.batchMismatch(4), "");
  std::atomic<bool> stop{false};
  std::atomic<int> parentBatches{0};
  std::string parentWrong;
  std::thread parent([&] {
    while (!stop.load()) {
      parentWrong += signals.batchMismatch(4);
      ++parentBatches;
    }
  });
  while (parentBatches.load() == 0) std::this_thread::yield();
  const std::string said = test::inChildProcess([&] {
    const std::size_t caller = test::processThreads().size();
    std::string wrong = signals.batchMismatch(4);
    if (const std::size_t started = test::processThreads().size() - caller; started != 3) {
      wrong += "a batch on 4 threads started " + std::to_string(started) + " threads, not 3; ";
    }
    return wrong + signals.batchMismatch(0);
  });
  stop = true;
  parent.join();
  EXPECT_EQ(said, "");
  EXPECT_EQ(parentWrong, "");
}

// More callers than the batch threads serve at once, each running batches of its own thread
// count on one plan, all starting together: every batch has the bits of one signal at a time,
// whichever threads it got.
TEST(BatchThreads, CallersAtOnceOnOnePlanGetTheBitsOfOneSignalAtATime) {
  const Signals signals(1000, 48), shortSignals(128, 300);
  constexpr int callerCount = 12, rounds = 20;
  const int threadCounts[] = {2, 3, 0, 7, 15, -1};
  std::vector<std::string> wrong(callerCount);
  std::latch start(callerCount);
  std::vector<std::thread> callers;
  for (int c = 0; c < callerCount; ++c) {
    callers.emplace_back([&, c] {
      const int threads = threadCounts[c % std::size(threadCounts)];
      start.arrive_and_wait();
      for (int round = 0; round < rounds; ++round) {
        wrong[static_cast<std::size_t>(c)] +=
            (round % 2 == 0 ? signals : shortSignals).batchMismatch(threads);
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  for (int c = 0; c < callerCount; ++c) {
    EXPECT_EQ(wrong[static_cast<std::size_t>(c)], "") << "caller " << c;
  }
}

}  // namespace
}  // namespace kavotrem

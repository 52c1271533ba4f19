// The batch threads (batch_threads.h): one pool for the process, made at the first batch that
// asks for more than one thread, grown to the most threads a batch has asked for, and replaced
// in a child of fork().
#include "batch_threads.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <new>
#include <thread>

#include "fast/levels.h"
#include "kavotrem/fft_plan.h"

namespace kavotrem {
namespace {

void pauseBriefly() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// How long an idle thread watches for the next batch before it sleeps, and a caller for the
// threads in its batch to finish before it sleeps: batches that follow each other closely then
// find the threads awake, and a thread spends no more than that on a machine with other work.
constexpr std::chrono::microseconds watchTime{50};

// Whether done() came true within watchTime.
template <class Done>
bool watchFor(const Done& done) noexcept {
  const auto until = std::chrono::steady_clock::now() + watchTime;
  do {
    for (int k = 0; k < 64; ++k) {
      if (done()) return true;
      pauseBriefly();
    }
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

// The shares of a batch in equal shares that belong to a thread: share p to the thread of
// place p (the caller 0, the pool's threads from 1 in the order they started). A thread that
// runs the same share of every batch finds part of it in its caches from the batch before, which
// a batch that fits in the caches runs much faster for (docs/performance-notes.md). A share
// whose thread has not come is taken by another.
constexpr std::size_t homeShareCount = 64;

// The runs of consecutive signals a batch that is handed out goes out in. Signals handed out one
// at a time put the threads side by side in the output: each writes a signal beside another
// thread's, and where the output's pages are new (an array just allocated, as numpy's results
// are) the threads' first writes fault in the same pages, and in the same huge pages, and wait
// for each other's faults. So a run covers at least handedOutRunBytes of output where the
// batch is long enough, and each thread writes pages of its own; a run is at most one eighth
// of a thread's share, so that the threads still finish within a short run of each other.
constexpr std::size_t handedOutRunBytes = std::size_t{2} << 20;
constexpr std::size_t runsPerThread = 8;

std::size_t handedOutRuns(const BatchSignals& signals, int threads) noexcept {
  const std::size_t pageRun =
      (handedOutRunBytes + signals.signalBytes - 1) / std::max<std::size_t>(signals.signalBytes, 1);
  const std::size_t shareRun = signals.count / (static_cast<std::size_t>(threads) * runsPerThread);
  const std::size_t run = std::max<std::size_t>(1, std::min(pageRun, shareRun));
  return (signals.count + run - 1) / run;
}

// Where one caller's batch is offered to the pool's threads while it runs. A thread joins with
// one atomic step, with no lock that the threads of a batch would queue for as they join.
class Slot {
 public:
  // The caller's steps, in this order: take (false: another caller holds the slot), post, run
  // shares, close (returns the threads that joined), await them, release.
  bool take() noexcept { return !busy_.exchange(true, std::memory_order_acquire); }
  void post(const BatchSignals& signals, int threads) noexcept {
    signals_ = &signals;
    shares_ =
        signals.handedOut ? handedOutRuns(signals, threads) : static_cast<std::size_t>(threads);
    homeShares_ = signals.handedOut ? 0 : std::min(shares_, homeShareCount);
    homesTaken_.store(0, std::memory_order_relaxed);
    nextShare_.store(homeShares_, std::memory_order_relaxed);
    helpersDone_.store(0, std::memory_order_relaxed);
    offer_.store(static_cast<std::uint64_t>(threads - 1) << 32, std::memory_order_release);
  }
  int close() noexcept {
    return static_cast<int>(offer_.exchange(0, std::memory_order_acq_rel) & joinedMask);
  }
  void awaitHelpers(int joined) noexcept {
    const auto allDone = [&] { return helpersDone_.load(std::memory_order_acquire) == joined; };
    if (allDone() || watchFor(allDone)) return;
    for (int done = helpersDone_.load(std::memory_order_acquire); done != joined;
         done = helpersDone_.load(std::memory_order_acquire)) {
      helpersDone_.wait(done, std::memory_order_acquire);
    }
  }
  void release() noexcept { busy_.store(false, std::memory_order_release); }

  // A pool thread's steps: join (false: no batch here wants another thread), run shares,
  // leave. Between join and leave the batch is the one posted, and its caller waits.
  bool join() noexcept {
    std::uint64_t offer = offer_.load(std::memory_order_relaxed);
    while ((offer & joinedMask) < offer >> 32) {
      if (offer_.compare_exchange_weak(offer, offer + 1, std::memory_order_acquire,
                                       std::memory_order_relaxed)) {
        return true;
      }
    }
    return false;
  }
  void leave() noexcept {
    helpersDone_.fetch_add(1, std::memory_order_release);
    helpersDone_.notify_all();
  }

  // Runs shares until none is left, its home share first (the thread's place, see
  // homeShareCount), then the shares after the home shares, then the home shares of threads
  // that have not come.
  void runShares(std::size_t place) noexcept {
    if (place < homeShares_) runHomeShare(place);
    for (;;) {
      const std::size_t share = nextShare_.fetch_add(1, std::memory_order_relaxed);
      if (share >= shares_) break;
      runShare(share);
    }
    for (std::size_t share = 0; share < homeShares_; ++share) runHomeShare(share);
  }

 private:
  static constexpr std::uint64_t joinedMask = 0xffffffffu;

  void runHomeShare(std::size_t share) noexcept {
    const std::uint64_t bit = std::uint64_t{1} << share;
    if ((homesTaken_.load(std::memory_order_relaxed) & bit) != 0) return;
    if ((homesTaken_.fetch_or(bit, std::memory_order_relaxed) & bit) != 0) return;
    runShare(share);
  }

  void runShare(std::size_t share) noexcept {
    const BatchSignals& signals = *signals_;
    // The first `longer` shares hold one signal more than the others.
    const std::size_t shortest = signals.count / shares_, longer = signals.count % shares_;
    const std::size_t begin = share * shortest + std::min(share, longer);
    const std::size_t end = begin + shortest + (share < longer ? 1 : 0);
    for (std::size_t signal = begin; signal < end; ++signal) signals.run(signals.context, signal);
  }

  std::atomic<bool> busy_{false};
  // The threads the batch wants beside its caller, times 2^32, plus those that have joined;
  // 0 while no batch is open to them.
  std::atomic<std::uint64_t> offer_{0};
  // The batch: written by its caller before the offer opens, read by the threads that join.
  const BatchSignals* signals_ = nullptr;
  std::size_t shares_ = 0;      // runs of consecutive signals: one per thread, or handedOutRuns
  std::size_t homeShares_ = 0;  // the first shares, which belong to a thread
  std::atomic<std::uint64_t> homesTaken_{0};  // a bit for each home share a thread has taken
  std::atomic<std::size_t> nextShare_{0};     // the first share after them no thread has taken
  std::atomic<int> helpersDone_{0};           // joined threads that have left
};

// Callers whose batches the pool's threads take at once; a caller that finds every slot held
// runs its batch alone.
constexpr int slotCount = 4;

// The stack a pool thread gets at least, whatever the process's default: a transform takes a few
// KiB of it (kavotrem/fft_plan.h), but a sanitized build's frames are much larger.
constexpr std::size_t minimumStackBytes = std::size_t{2} << 20;

class BatchThreads;

// What a new thread starts with: its pool, and the storage its transforms work in, allocated by
// the thread that starts it, so that the batches allocate nothing on the threads that take
// their signals, whenever these begin. Kept in the pool, one per thread, so that a thread that
// begins during a batch frees nothing either.
struct ThreadStart {
  BatchThreads* pool;
  void* work;
};

class BatchThreads {
 public:
  // Runs the batch on the caller and up to threads - 1 pool threads (threads >= 2).
  void run(const BatchSignals& signals, int threads) noexcept;

  // A pool thread's life: joins posted batches, and waits for them in between.
  void serve() noexcept;

  // The pools of the parent processes, which a child of fork() leaves alone.
  BatchThreads* parentsPool = nullptr;

 private:
  // Starts threads until there are `wanted`, or the system will start no more.
  void startThreads(int wanted) noexcept;

  Slot slots_[slotCount];
  ThreadStart starts_[maxBatchThreads];  // thread t's, written before it starts
  std::atomic<int> threads_{0};          // started or starting
  std::atomic<int> places_{0};           // places taken by started threads (homeShareCount)
  std::atomic<int> sleeping_{0};         // waiting on postings_
  std::atomic<unsigned> postings_{0};    // batches posted so far, which idle threads watch
};

void* serveBatches(void* start) {
  const ThreadStart begun = *static_cast<const ThreadStart*>(start);
  fast::selectedLevel().adoptThreadWork(begun.work);
  begun.pool->serve();
  return nullptr;
}

void BatchThreads::startThreads(int wanted) noexcept {
  int threads = threads_.load(std::memory_order_relaxed);
  while (threads < wanted) {
    if (!threads_.compare_exchange_weak(threads, threads + 1, std::memory_order_relaxed)) {
      continue;
    }
    pthread_attr_t attributes;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
      std::size_t stackBytes = 0;
      if (pthread_attr_getstacksize(&attributes, &stackBytes) != 0 ||
          stackBytes < minimumStackBytes) {
        pthread_attr_setstacksize(&attributes, minimumStackBytes);
      }
      pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
      pthread_t thread;
      ThreadStart& start = starts_[threads];
      start = {this, fast::selectedLevel().newThreadWork()};
      started = pthread_create(&thread, &attributes, serveBatches, &start) == 0;
      if (!started) fast::selectedLevel().adoptThreadWork(start.work);  // this thread's, or freed
      pthread_attr_destroy(&attributes);
    }
    if (!started) {
      threads_.fetch_sub(1, std::memory_order_relaxed);
      return;
    }
    ++threads;
  }
}

void BatchThreads::run(const BatchSignals& signals, int threads) noexcept {
  Slot* slot = nullptr;
  for (Slot& candidate : slots_) {
    if (candidate.take()) {
      slot = &candidate;
      break;
    }
  }
  if (slot == nullptr) {
    for (std::size_t signal = 0; signal < signals.count; ++signal) {
      signals.run(signals.context, signal);
    }
    return;
  }
  slot->post(signals, threads);
  postings_.fetch_add(1, std::memory_order_seq_cst);
  // A thread counts itself sleeping before it reads postings_ for the last time, so either it
  // sees this posting or this caller sees it sleeping.
  const int helpersWanted = threads - 1;
  const int sleeping = sleeping_.load(std::memory_order_seq_cst);
  if (sleeping > helpersWanted) {
    for (int k = 0; k < helpersWanted; ++k) postings_.notify_one();
  } else if (sleeping > 0) {
    postings_.notify_all();
  }
  startThreads(helpersWanted);

  slot->runShares(0);
  slot->awaitHelpers(slot->close());
  slot->release();
}

void BatchThreads::serve() noexcept {
  const auto place = static_cast<std::size_t>(places_.fetch_add(1, std::memory_order_relaxed) + 1);
  for (;;) {
    const unsigned seen = postings_.load(std::memory_order_acquire);
    const auto joined =
        std::find_if(std::begin(slots_), std::end(slots_), [](Slot& slot) { return slot.join(); });
    if (joined != std::end(slots_)) {
      joined->runShares(place);
      joined->leave();
      continue;
    }
    if (watchFor([&] { return postings_.load(std::memory_order_relaxed) != seen; })) continue;
    sleeping_.fetch_add(1, std::memory_order_seq_cst);
    postings_.wait(seen, std::memory_order_seq_cst);
    sleeping_.fetch_sub(1, std::memory_order_relaxed);
  }
}

// The process's pool, made at its first batch on more than one thread.
std::atomic<BatchThreads*> processPool{nullptr};
BatchThreads* parentsPools = nullptr;  // reachable, so that no leak check reports them

// In a child of fork(), which runs on the forking thread alone: the parent's threads are not
// there to join a batch or leave one, and its slots may be held for callers that are gone. The
// next batch makes a new pool.
void forgetParentsPool() {
  BatchThreads* const parents = processPool.load(std::memory_order_relaxed);
  if (parents == nullptr) return;
  parents->parentsPool = parentsPools;
  parentsPools = parents;
  processPool.store(nullptr, std::memory_order_relaxed);
}

// Registered when the engine is loaded, before any thread of the engine's can exist.
const bool forkHandled = pthread_atfork(nullptr, nullptr, forgetParentsPool) == 0;

// Null where the pool cannot be had: the batch then runs on the caller alone.
BatchThreads* batchThreads() noexcept {
  if (!forkHandled) return nullptr;  // a child would wait for its parent's threads
  BatchThreads* pool = processPool.load(std::memory_order_acquire);
  if (pool != nullptr) return pool;
  BatchThreads* const made = new (std::nothrow) BatchThreads;
  if (made == nullptr) return nullptr;
  if (processPool.compare_exchange_strong(pool, made, std::memory_order_acq_rel)) return made;
  delete made;  // another caller's came first
  return pool;
}

int coreCount() noexcept {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

void runOnBatchThreads(const BatchSignals& signals) noexcept {
  const int asked = std::min(signals.threads > 0 ? signals.threads : coreCount(), maxBatchThreads);
  const auto threads = static_cast<int>(std::min(signals.count, static_cast<std::size_t>(asked)));
  BatchThreads* const pool = threads > 1 ? batchThreads() : nullptr;
  if (pool == nullptr) {
    for (std::size_t signal = 0; signal < signals.count; ++signal) {
      signals.run(signals.context, signal);
    }
    return;
  }
  pool->run(signals, threads);
}

}  // namespace kavotrem

// A transform allocates nothing: every global operator new and delete of this executable counts
// its calls while a transform runs.
#include <gtest/gtest.h>

#include <atomic>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "direct_dft.h"
#include "engine_entries.h"
#include "kavotrem/fft_plan.h"
#include "kavotrem/real_fft_plan.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
std::atomic<int> deallocations{0};
// Whether allocations of refusedBytes or more fail, as on a system out of memory.
std::atomic<bool> refusing{false};
constexpr std::size_t refusedBytes = std::size_t{128} << 10;

void* allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
  if (counting) ++allocations;
  if (refusing && size >= refusedBytes) return nullptr;
  if (size == 0) size = 1;
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  return p;
}

// free accepts blocks from both malloc and aligned_alloc, so every delete form can drop its size
// and alignment arguments and end here. A null pointer is counted too, although free ignores it.
void release(void* p) noexcept {
  if (counting) ++deallocations;
  std::free(p);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
  // Null from allocate means failure. The nothrow forms hand it to their caller, the others must
  // throw instead.
  if (void* p = allocate(size, alignment)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  release(p);
}

namespace kavotrem {
namespace {

struct Counts {
  int allocations, deallocations;
};

template <class Call>
Counts countDuring(Call call) {
  // Reset before the flag goes up, so that counts from an earlier window do not carry over.
  allocations = 0;
  deallocations = 0;
  counting = true;
  call();
  counting = false;
  return {allocations, deallocations};
}

// The same for the second of two calls: a thread's first transform that works in the thread's
// storage allocates it (kavotrem/fft_plan.h), its later ones nothing.
template <class Call>
Counts countDuringSecond(Call call) {
  call();
  return countDuring(call);
}

// Without this the test would pass with the replacement not in effect.
TEST(NoAllocationTest, CountsWhatItReplaces) {
  // Reading the function through a volatile pointer hides the callee from the optimizer, which
  // could otherwise drop the matched new and delete before either is counted.
  void* (*volatile plainNew)(std::size_t) = &::operator new;
  const Counts counts = countDuring([&] { ::operator delete(plainNew(24)); });
  EXPECT_EQ(counts.allocations, 1);
  EXPECT_EQ(counts.deallocations, 1);
}

// Lengths of every radix kind: 1, the inline 2..5, 8 and 10, odd primes, and mixed plans.
constexpr int lengths[] = {1,   2,   3,    4,    5,    7,    8,     10,    37,   48,
                           128, 143, 1000, 1369, 6545, 8192, 10000, 30000, 32760};

TEST(NoAllocationTest, TransformAllocatesNothing) {
  for (const test::Engine& engine : test::engines) {
    for (const int length : lengths) {
      SCOPED_TRACE(::testing::Message() << engine.name << ", n = " << length);
      const test::ComplexVector x = test::randomVector(static_cast<std::size_t>(length), 3);
      test::ComplexVector out(x.size());
      // This is the test's first call of the engine for this length, so storage allocated lazily
      // on first use would count as well.
      const Counts counts = countDuring([&] {
        engine.transform(static_cast<std::int16_t>(length), x.re.data(), x.im.data(), out.re.data(),
                         out.im.data());
      });
      EXPECT_EQ(counts.allocations, 0);
      EXPECT_EQ(counts.deallocations, 0);
    }
  }
}

// The library's batch threads, which its first batch on more threads than it has starts and
// allocates for (kavotrem/fft_plan.h), started for one per core: the batches after that
// allocate nothing.
void startBatchThreads() {
  const FftPlan plan(1);
  std::vector<std::complex<double>> z(1024);
  plan.forward(z.data(), z.data(), {z.size(), 1, 0});
}

// Every way of executing a plan, batches spread over threads included; only constructing one
// allocates, starting the batch threads, and the calling thread's first transforms.
TEST(NoAllocationTest, PlanExecutionAllocatesNothing) {
  startBatchThreads();
  for (const int length : lengths) {
    SCOPED_TRACE(::testing::Message() << "n = " << length);
    const FftPlan plan(length);
    const auto n = static_cast<std::size_t>(length);
    const FftBatch batches[] = {{3, n + 1, 1}, {3, n + 1, 3}, {3, n + 1, 0}};
    const test::ComplexVector x = test::randomVector(3 * n + 2, 5);
    test::ComplexVector out(x.size()), io = x;
    std::vector<std::complex<double>> z(x.size()), zOut(x.size());
    for (std::size_t j = 0; j < x.size(); ++j) z[j] = {x.re[j], x.im[j]};
    const Counts counts = countDuringSecond([&] {
      plan.forward(x.re.data(), x.im.data(), out.re.data(), out.im.data());
      plan.inverse(x.re.data(), x.im.data(), out.re.data(), out.im.data());
      plan.forward(io.re.data(), io.im.data(), io.re.data(), io.im.data());
      plan.forward(z.data(), zOut.data());
      plan.inverse(z.data(), zOut.data());
      for (const FftBatch& batch : batches) {
        plan.forward(x.re.data(), x.im.data(), out.re.data(), out.im.data(), batch);
        plan.inverse(x.re.data(), x.im.data(), out.re.data(), out.im.data(), batch);
        plan.forward(z.data(), zOut.data(), batch);
        plan.inverse(z.data(), zOut.data(), batch);
      }
    });
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.deallocations, 0);
  }
}

// Every way of executing a real-data plan, once the calling thread has run a call that needs
// storage of its own (kavotrem/real_fft_plan.h) at a length at least as long; batches on more
// threads in the forms that need none (even lengths, interleaved or the split inverse), since
// which thread of the library takes a signal is not fixed.
TEST(NoAllocationTest, RealPlanExecutionAllocatesNothing) {
  startBatchThreads();
  std::vector<double> reals(3 * 32768 + 8, 0.25), re(reals.size()), im(reals.size());
  std::vector<std::complex<double>> bins(reals.size());
  RealFftPlan(32725).forward(reals.data(), re.data(), im.data());  // the longest storage
  for (const int length : lengths) {
    SCOPED_TRACE(::testing::Message() << "n = " << length);
    const RealFftPlan plan(length);
    const bool even = length % 2 == 0;
    const Counts counts = countDuringSecond([&] {
      plan.forward(reals.data(), bins.data());
      plan.forward(reals.data(), re.data(), im.data());
      plan.inverse(bins.data(), reals.data());
      plan.inverse(re.data(), im.data(), reals.data());
      for (const int threads : {1, 3, 0}) {
        const FftBatch batch{3, 0, threads};
        if (threads == 1 || even) {
          plan.forward(reals.data(), bins.data(), batch);
          plan.inverse(bins.data(), reals.data(), batch);
          plan.inverse(re.data(), im.data(), reals.data(), batch);
        }
        if (threads == 1) plan.forward(reals.data(), re.data(), im.data(), batch);
      }
    });
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.deallocations, 0);
  }
}

// Split batches of more than 64 MiB of input and output, whose signals go out through storage
// of the plan's own, on one thread and on all; at 2048 points the threads take one signal at a
// time.
TEST(NoAllocationTest, BatchFromMemoryAllocatesNothing) {
  startBatchThreads();
  struct Case {
    std::size_t n, count;
  };
  for (const Case c : {Case{1000, 2100}, Case{2048, 1030}}) {
    const FftPlan plan(static_cast<std::int64_t>(c.n));
    std::vector<double> re(c.count * c.n, 0.5), im(re.size(), -0.25), outRe(re.size()),
        outIm(re.size());
    const Counts counts = countDuringSecond([&] {
      for (const int threads : {1, 0}) {
        plan.forward(re.data(), im.data(), outRe.data(), outIm.data(), {c.count, c.n, threads});
      }
    });
    EXPECT_EQ(counts.allocations, 0) << c.n << " points";
    EXPECT_EQ(counts.deallocations, 0) << c.n << " points";
  }
}

// A thread whose work storage the system refuses runs its transforms on the caller's arrays,
// with the same bits: interleaved data (which would keep its values split in the storage), split
// data off the vectors' alignment in place, and a batch from memory (staged there).
TEST(NoAllocationTest, WithoutMemoryForTheWorkStorageTransformsGiveTheSameBits) {
  const int n = 1000;
  const FftPlan plan(n);
  const test::ComplexVector x = test::randomVector(2100 * n + 1, 9);
  std::vector<std::complex<double>> z(n);
  for (std::size_t j = 0; j < z.size(); ++j) z[j] = {x.re[j], x.im[j]};
  struct Results {
    std::vector<std::complex<double>> interleaved = std::vector<std::complex<double>>(1000);
    test::ComplexVector inPlace;
    test::ComplexVector batch = test::ComplexVector(2100 * 1000);
  };
  const auto run = [&](Results& r) {
    plan.forward(z.data(), r.interleaved.data());
    r.inPlace = x;  // n points from element 1: off the vectors' alignment
    plan.forward(r.inPlace.re.data() + 1, r.inPlace.im.data() + 1, r.inPlace.re.data() + 1,
                 r.inPlace.im.data() + 1);
    plan.forward(x.re.data(), x.im.data(), r.batch.re.data(), r.batch.im.data(),
                 {2100, static_cast<std::size_t>(n), 1});
  };
  Results want, got;
  run(want);
  got.inPlace = x;  // its storage, which the copy in run then reuses
  refusing = true;
  std::thread([&] { run(got); }).join();  // a thread of its own: no storage yet
  refusing = false;
  const auto same = [](const double* a, const double* b, std::size_t count) {
    return std::memcmp(a, b, count * sizeof(double)) == 0;
  };
  EXPECT_TRUE(same(reinterpret_cast<const double*>(want.interleaved.data()),
                   reinterpret_cast<const double*>(got.interleaved.data()), 2 * n));
  EXPECT_TRUE(same(want.inPlace.re.data(), got.inPlace.re.data(), n + 1));
  EXPECT_TRUE(same(want.inPlace.im.data(), got.inPlace.im.data(), n + 1));
  EXPECT_TRUE(same(want.batch.re.data(), got.batch.re.data(), want.batch.size()));
  EXPECT_TRUE(same(want.batch.im.data(), got.batch.im.data(), want.batch.size()));
}

// Copies share the planned tables. (other's first tables stay alive in seven: a release of
// them would count.)
TEST(NoAllocationTest, CopyingAPlanAllocatesNothing) {
  const FftPlan plan(1000), seven(7);
  FftPlan other = seven;
  const Counts counts = countDuring([&] {
    FftPlan copy = plan;
    other = copy;
    // copy and moved are destroyed inside the window, so their destructors are measured too. plan
    // still holds the tables for 1000, so nothing is due for release.
    const FftPlan moved = std::move(copy);
    (void)moved;
  });
  EXPECT_EQ(counts.allocations, 0);
  EXPECT_EQ(counts.deallocations, 0);
  // Shows that the assignment took effect and that other outlives the copy it was assigned from.
  EXPECT_EQ(other.size(), 1000);
}

}  // namespace
}  // namespace kavotrem

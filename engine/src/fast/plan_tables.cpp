// A plan's tables at this level of the fast engine (level.h), and its calls: which passes run
// for each layout of the data, on which storage, and how a batch is spread over threads.
#include "fast/plan_tables.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "batch_threads.h"
#include "fast/input_order.h"
#include "fast/level.h"
#include "fast/mixed_radix_fft.h"
#include "fft_plan_tables.h"
#include "unit_roots.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {
namespace {

const double* parts(const std::complex<double>* x) {
  return reinterpret_cast<const double*>(x);
}
double* parts(std::complex<double>* x) {
  return reinterpret_cast<double*>(x);
}

// The split work storage of the calling thread (splitWorkPays, and interleaved data below), two
// rooms of splitWorkRoom doubles: room 0 for the passes, room 1 for a signal of a split batch
// from memory, staged there (forwardSplitStreamed). Allocated at the thread's first transform
// that takes a room and kept for its later ones; a thread of the batches gets its own from the
// thread that starts it (newThreadWork). Not on the stack, whose room a thread may not have (a
// thread of 256 KiB or less, as Python and OpenMP programs make). Where the system has no
// memory for it, the transforms run without it, on the caller's arrays, with the same bits.
//
// The storage is held by a plain pointer: a level may use no inline code of the standard
// library (level.h).
class ThreadWorkRooms {
 public:
  ThreadWorkRooms() = default;
  ThreadWorkRooms(const ThreadWorkRooms&) = delete;
  ThreadWorkRooms& operator=(const ThreadWorkRooms&) = delete;
  ~ThreadWorkRooms() { ::operator delete[](rooms_, alignment); }

  // The storage of both rooms, or null.
  static double* allocated() noexcept {
    return static_cast<double*>(
        ::operator new[](2 * splitWorkRoom * sizeof(double), alignment, std::nothrow));
  }

  // Takes storage from allocated() as the thread's, if it has none yet.
  void adopt(double* rooms) noexcept {
    if (rooms_ == nullptr) {
      rooms_ = rooms;
    } else {
      ::operator delete[](rooms, alignment);
    }
  }

  // Room r (0 or 1), 64-byte aligned, or null.
  double* room(int r) noexcept {
    if (rooms_ == nullptr) rooms_ = allocated();
    return rooms_ == nullptr ? nullptr : rooms_ + r * splitWorkRoom;
  }

 private:
  static constexpr std::align_val_t alignment{64};
  double* rooms_ = nullptr;
};

thread_local ThreadWorkRooms threadWorkRooms;

void forwardSplit(const TransformTables& tables, const double* inRe, const double* inIm,
                  double* outRe, double* outIm) {
  const SplitData<const double> in{inRe, inIm};
  const SplitData<double> out{outRe, outIm};
  const bool inPlace = outRe == inRe;
  double* const room = splitWorkPays(tables, out, inPlace) ? threadWorkRooms.room(0) : nullptr;
  if (room != nullptr) {
    runPassesOnSplitWork(tables, in, splitWork(room, {inRe, inIm, outRe, outIm}), out);
  } else if (inPlace) {
    runPassesInPlace(tables, out);
  } else {
    runPasses(tables, in, out);
  }
}

// Interleaved transforms of two passes or more keep their values split between the first pass
// and the last, in the thread's work storage: the passes between them then load and store whole
// vectors, where on interleaved data every load and store of every pass (de)interleaves. The
// first pass reads the interleaved input and the last writes the interleaved output anyway.
// Longer transforms, and those of one pass, run on the interleaved data itself.
//
// exchanged: the inverse, the forward transform with the parts exchanged on input and output.
template <bool exchanged>
void transformInterleaved(const TransformTables& tables, const double* in, double* out) {
  double* const room = splitWorkFits(tables) ? threadWorkRooms.room(0) : nullptr;
  if (room != nullptr) {
    runPassesOnSplitWork(tables, InterleavedData<const double, exchanged>{in},
                         splitWork(room, {in, out}), InterleavedData<double, exchanged>{out});
    return;
  }
  if (out == in) {
    runPassesInPlace(tables, InterleavedData<double, exchanged>{out});
  } else {
    runPasses(tables, InterleavedData<const double, exchanged>{in},
              InterleavedData<double, exchanged>{out});
  }
}

// A batch whose input and output together exceed memoryBatchBytes (twice the largest
// last-level caches we measure on) runs from memory.
constexpr std::size_t memoryBatchBytes = std::size_t{64} << 20;

bool runsFromMemory(const TransformTables& tables, const FftBatch& batch) {
  const auto n = static_cast<std::size_t>(tables.plan.spanAfter[0]);
  return batch.count * n * 4 * sizeof(double) > memoryBatchBytes;
}

// run(at) for the element offset at of every signal of the batch, spread over the batch's
// threads; each signal is one whole transform, so the results do not depend on how they are
// spread. A batch from memory of signals of at least handedOutLength points goes out in short
// runs of signals (batch_threads.cpp) to whichever thread is free, which ran faster there than
// equal fixed shares; shorter signals, and batches from the caches, ran no faster so and keep the
// fixed shares (docs/performance-notes.md).
constexpr int handedOutLength = 2048;

// The call of one signal by the batch threads (batch_threads.h), which live outside the level.
template <class Run>
void runSignal(const void* run, std::size_t signal) {
  (*static_cast<const Run*>(run))(signal);
}

// Whether the batch's signals lie as one transform reads and writes them, and are left
// unscaled: each then goes through the single-signal code as it is.
bool isPlain(const FftBatch& batch) {
  return batch.stride == 1 && batch.inputStride == 1 && batch.scale == 1.0;
}

// |x|, here rather than std::abs: a level may use no inline code of the rest of the engine or of
// the standard library, which an unoptimised build would define outside the level (level.h).
std::ptrdiff_t magnitude(std::ptrdiff_t x) {
  return x < 0 ? -x : x;
}

// Whether each signal's elements, in and out, lie within a span of its own.
bool liesApart(const FftBatch& batch, int n) {
  const auto span = [n](std::ptrdiff_t stride) {
    return static_cast<std::ptrdiff_t>(n) * magnitude(stride);
  };
  return static_cast<std::ptrdiff_t>(batch.distance) >= span(batch.stride) &&
         magnitude(batch.inputDistance) >= span(batch.inputStride);
}

// run(j) for every signal j of the batch, spread over the batch's threads.
template <class Run>
void forEachSignal(const FftBatch& batch, const TransformTables& tables, const Run& run) {
  const auto count = static_cast<std::ptrdiff_t>(batch.count);
  const int n = tables.plan.spanAfter[0];
  if (batch.threads != 1 && count > 1) {
    const auto signal = [&](std::size_t j) { run(static_cast<std::ptrdiff_t>(j)); };
    // Signals whose elements lie among each other's (a distance below n strides) stay in
    // equal shares: runs handed out to different threads would share the cache lines of their
    // elements.
    runOnBatchThreads({batch.count, batch.threads,
                       liesApart(batch, n) && n >= handedOutLength && runsFromMemory(tables, batch),
                       static_cast<std::size_t>(n) * 2 * sizeof(double),
                       runSignal<decltype(signal)>, &signal});
    return;
  }
  for (std::ptrdiff_t j = 0; j < count; ++j) run(j);
}

// Storage for one strided signal on the thread that transforms it, kept for the thread's later
// batches: a batch would otherwise take new pages from the system at every call. The real
// parts, then the imaginary parts from a place half a 4 KiB page off them, which the passes run
// faster for; interleaved values take the real parts' room and the gap.
//
// The storage is held by a plain pointer: the level's code may use no inline code of the
// standard library, which an unoptimised build would define outside the level (level.h).
class SignalWork {
 public:
  SignalWork() = default;
  SignalWork(const SignalWork&) = delete;
  SignalWork& operator=(const SignalWork&) = delete;
  ~SignalWork() { ::operator delete[](room_, alignment); }

  double* re(int n) {
    const std::size_t size = 2 * imOffset(n);
    if (size_ < size) {
      ::operator delete[](room_, alignment);
      room_ = nullptr;
      size_ = 0;
      room_ = static_cast<double*>(::operator new[](size * sizeof(double), alignment));
      size_ = size;
    }
    return room_;
  }
  static std::size_t imOffset(int n) {
    return (static_cast<std::size_t>(n) * 2 + 511) / 512 * 512 + 256;
  }

 private:
  static constexpr std::align_val_t alignment{64};
  double* room_ = nullptr;
  std::size_t size_ = 0;
};

thread_local SignalWork signalWork;

// Each of count doubles times scale.
void scaleParts(double* x, std::ptrdiff_t count, double scale) {
  std::ptrdiff_t k = 0;
#if defined(__SSE2__)
  const __m128d factor = _mm_set1_pd(scale);
  for (; k + 2 <= count; k += 2) _mm_storeu_pd(x + k, _mm_mul_pd(_mm_loadu_pd(x + k), factor));
#endif
  for (; k < count; ++k) x[k] *= scale;
}

#if defined(__SSE2__)
// Split batches from memory: there every output line stored the usual way is first read from
// memory, a third of the traffic. So each transform of up to maxSplitWorkLength points writes
// its output to room 1 of the thread's work storage, placed as work storage is, and streamOut
// copies it to the caller's arrays with non-temporal stores, which write whole lines without
// reading them; the caller then finds the output in memory, not in the caches. Interleaved batches
// ran no faster so, and store as usual (docs/performance-notes.md, "Streamed stores").
bool streamsOutput(const TransformTables& tables, const FftBatch& batch) {
  return tables.plan.spanAfter[0] <= maxSplitWorkLength && runsFromMemory(tables, batch);
}

// count doubles, with non-temporal stores from to's first 16-byte boundary on. They are weakly
// ordered: the fence completes them before the batch can end.
void streamOut(const double* from, double* to, int count) {
  int j = 0;
  if (count > 0 && reinterpret_cast<std::uintptr_t>(to) % 16 != 0) {
    to[0] = from[0];
    j = 1;
  }
  for (; j + 2 <= count; j += 2) _mm_stream_pd(to + j, _mm_loadu_pd(from + j));
  if (j < count) to[j] = from[j];
  _mm_sfence();
}

// One signal of a streamed batch, staged in the thread's room 1; without it, written directly.
void forwardSplitStreamed(const TransformTables& tables, const double* inRe, const double* inIm,
                          double* outRe, double* outIm) {
  double* const room = threadWorkRooms.room(1);
  if (room == nullptr) {
    forwardSplit(tables, inRe, inIm, outRe, outIm);
    return;
  }
  const SplitData<double> staged = splitWork(room, {inRe, inIm, outRe, outIm});
  forwardSplit(tables, inRe, inIm, staged.re, staged.im);
  const int n = tables.plan.spanAfter[0];
  streamOut(staged.re, outRe, n);
  streamOut(staged.im, outIm, n);
}
#endif

// Asks for count doubles from x on in address order: a transform reads its input in
// digit-reversed order, which the hardware prefetcher does not follow, so each signal of a batch
// whose signals come from memory would otherwise wait for its lines one by one
// (docs/performance-notes.md).
void askForInput(const double* x, int count) {
  const auto* bytes = reinterpret_cast<const char*>(x);
  const std::size_t size = static_cast<std::size_t>(count) * sizeof(double);
  for (std::size_t line = 0; line < size; line += 64) __builtin_prefetch(bytes + line);
}

// One signal of a batch that is not plain (isPlain): read into the thread's work storage where
// its input is strided, written through it where its output is, and scaled. The transform
// itself is the single-signal call's, on contiguous storage, so the bits are that call's
// (times scale).
void forwardSplitStrided(const TransformTables& tables, const double* inRe, const double* inIm,
                         std::ptrdiff_t inStride, double* outRe, double* outIm,
                         std::ptrdiff_t outStride, double scale) {
  const int n = tables.plan.spanAfter[0];
  double* const workRe = inStride == 1 && outStride == 1 ? nullptr : signalWork.re(n);
  double* const workIm = workRe != nullptr ? workRe + SignalWork::imOffset(n) : nullptr;
  if (inStride == 1) {
    askForInput(inRe, n);
    askForInput(inIm, n);
  } else {
    for (std::ptrdiff_t k = 0; k < n; ++k) {
      workRe[k] = inRe[k * inStride];
      workIm[k] = inIm[k * inStride];
    }
    inRe = workRe;
    inIm = workIm;
  }
  if (outStride == 1) {
    forwardSplit(tables, inRe, inIm, outRe, outIm);
    if (scale != 1.0) {
      scaleParts(outRe, n, scale);
      scaleParts(outIm, n, scale);
    }
    return;
  }
  forwardSplit(tables, inRe, inIm, workRe, workIm);
  if (scale != 1.0) {
    for (std::ptrdiff_t k = 0; k < n; ++k) {
      outRe[k * outStride] = workRe[k] * scale;
      outIm[k * outStride] = workIm[k] * scale;
    }
  } else {
    for (std::ptrdiff_t k = 0; k < n; ++k) {
      outRe[k * outStride] = workRe[k];
      outIm[k * outStride] = workIm[k];
    }
  }
}

void forwardSplitBatch(const TransformTables& tables, const double* inRe, const double* inIm,
                       double* outRe, double* outIm, const FftBatch& batch) {
  const int n = tables.plan.spanAfter[0];
  const std::ptrdiff_t inDistance = batch.inputDistance;
  const auto outDistance = static_cast<std::ptrdiff_t>(batch.distance);
  if (!isPlain(batch)) {
    forEachSignal(batch, tables, [&](std::ptrdiff_t j) {
      forwardSplitStrided(tables, inRe + j * inDistance, inIm + j * inDistance, batch.inputStride,
                          outRe + j * outDistance, outIm + j * outDistance, batch.stride,
                          batch.scale);
    });
    return;
  }
#if defined(__SSE2__)
  if (streamsOutput(tables, batch)) {
    forEachSignal(batch, tables, [&](std::ptrdiff_t j) {
      askForInput(inRe + j * inDistance, n);
      askForInput(inIm + j * inDistance, n);
      forwardSplitStreamed(tables, inRe + j * inDistance, inIm + j * inDistance,
                           outRe + j * outDistance, outIm + j * outDistance);
    });
    return;
  }
#endif
  forEachSignal(batch, tables, [&](std::ptrdiff_t j) {
    askForInput(inRe + j * inDistance, n);
    askForInput(inIm + j * inDistance, n);
    forwardSplit(tables, inRe + j * inDistance, inIm + j * inDistance, outRe + j * outDistance,
                 outIm + j * outDistance);
  });
}

// As forwardSplitStrided, for interleaved values (in and out in doubles, the strides in
// complex elements).
template <bool exchanged>
void transformInterleavedStrided(const TransformTables& tables, const double* in,
                                 std::ptrdiff_t inStride, double* out, std::ptrdiff_t outStride,
                                 double scale) {
  const int n = tables.plan.spanAfter[0];
  double* const work = inStride == 1 && outStride == 1 ? nullptr : signalWork.re(n);
  if (inStride == 1) {
    askForInput(in, 2 * n);
  } else {
    for (std::ptrdiff_t k = 0; k < n; ++k) {
      work[2 * k] = in[2 * k * inStride];
      work[2 * k + 1] = in[2 * k * inStride + 1];
    }
    in = work;
  }
  if (outStride == 1) {
    transformInterleaved<exchanged>(tables, in, out);
    if (scale != 1.0) scaleParts(out, 2 * n, scale);
    return;
  }
  transformInterleaved<exchanged>(tables, in, work);
  if (scale != 1.0) {
    for (std::ptrdiff_t k = 0; k < n; ++k) {
      out[2 * k * outStride] = work[2 * k] * scale;
      out[2 * k * outStride + 1] = work[2 * k + 1] * scale;
    }
  } else {
    for (std::ptrdiff_t k = 0; k < n; ++k) {
      out[2 * k * outStride] = work[2 * k];
      out[2 * k * outStride + 1] = work[2 * k + 1];
    }
  }
}

template <bool exchanged>
void transformInterleavedBatch(const TransformTables& tables, const double* in, double* out,
                               const FftBatch& batch) {
  const int n = tables.plan.spanAfter[0];
  const std::ptrdiff_t inDistance = 2 * batch.inputDistance;
  const auto outDistance = 2 * static_cast<std::ptrdiff_t>(batch.distance);
  if (!isPlain(batch)) {
    forEachSignal(batch, tables, [&](std::ptrdiff_t j) {
      transformInterleavedStrided<exchanged>(tables, in + j * inDistance, batch.inputStride,
                                             out + j * outDistance, batch.stride, batch.scale);
    });
    return;
  }
  forEachSignal(batch, tables, [&](std::ptrdiff_t j) {
    askForInput(in + j * inDistance, 2 * n);
    transformInterleaved<exchanged>(tables, in + j * inDistance, out + j * outDistance);
  });
}

// Storage of count elements, freed with its owner.
template <class T>
class OwnedArray {
 public:
  explicit OwnedArray(int count) : data_(new T[static_cast<std::size_t>(count)]) {}
  OwnedArray(const OwnedArray&) = delete;
  OwnedArray& operator=(const OwnedArray&) = delete;
  ~OwnedArray() { delete[] data_; }
  T* data() const { return data_; }

 private:
  T* data_;
};

// The same tables by the same steps as the per-call entry makes at every call, made once; or
// the high-accuracy ones from the length's roots of unity.
class PlanTables final : public FftPlan::Tables {
 public:
  PlanTables(std::int16_t length, Accuracy planAccuracy)
      : Tables(length, planAccuracy),
        transform_(planned(length)),
        twiddles_(2 * transform_.twiddleStart[transform_.plan.stageCount + 1]),
        orders_(transform_.plan.spanAfter[1] + inPlaceCycleSlots(length)) {
    const int twiddleSlots = transform_.twiddleStart[transform_.plan.stageCount + 1];
    transform_.twiddleRe = twiddles_.data();
    transform_.twiddleIm = twiddles_.data() + twiddleSlots;
    transform_.blockOfSource = orders_.data();
    if (planAccuracy == Accuracy::high) {
      const OwnedArray<double> roots(2 * length);  // the cosines, then the sines
      fillUnitRoots(length, roots.data(), roots.data() + length);
      fillHighAccuracyTables(transform_, roots.data(), roots.data() + length);
    } else {
      fillTransformTables(transform_);
    }
    int* cycles = orders_.data() + transform_.plan.spanAfter[1];
    inPlaceCycles(transform_.plan, transform_.blockOfSource, cycles);
    transform_.inPlaceCycles = cycles;
  }

  void forward(const double* inRe, const double* inIm, double* outRe,
               double* outIm) const noexcept override {
    forwardSplit(transform_, inRe, inIm, outRe, outIm);
  }
  void forward(const double* inRe, const double* inIm, double* outRe, double* outIm,
               const FftBatch& batch) const noexcept override {
    forwardSplitBatch(transform_, inRe, inIm, outRe, outIm, batch);
  }
  void forward(const std::complex<double>* in, std::complex<double>* out) const noexcept override {
    transformInterleaved<false>(transform_, parts(in), parts(out));
  }
  void inverse(const std::complex<double>* in, std::complex<double>* out) const noexcept override {
    transformInterleaved<true>(transform_, parts(in), parts(out));
  }
  void forward(const std::complex<double>* in, std::complex<double>* out,
               const FftBatch& batch) const noexcept override {
    transformInterleavedBatch<false>(transform_, parts(in), parts(out), batch);
  }
  void inverse(const std::complex<double>* in, std::complex<double>* out,
               const FftBatch& batch) const noexcept override {
    transformInterleavedBatch<true>(transform_, parts(in), parts(out), batch);
  }

  PlanSchedule schedule() const noexcept override {
    const Schedule& chosen = transform_.schedule;
    PlanSchedule described;
    described.level = level.name;
    described.plan = transform_.plan;
    if (chosen.splitOutOfPlace != WholeTransform::passes) {
      described.splitOutOfPlace = nameOf(chosen.splitOutOfPlace);
    }
    described.firstToSplit = nameOf(chosen.firstToSplit);
    described.firstStagesToSplit = stagesOf(chosen.firstToSplit);
    described.firstToInterleaved = nameOf(chosen.firstToInterleaved);
    described.firstStagesToInterleaved = stagesOf(chosen.firstToInterleaved);
    described.firstInPlace = nameOf(chosen.firstInPlace);
    for (int s = 2; s <= transform_.plan.stageCount; ++s)
      described.later[s] = nameOf(chosen.later[s]);
    described.splitWorkFits = splitWorkFits(transform_);
    return described;
  }

 private:
  static TransformTables planned(std::int16_t n) {
    TransformTables tables;
    planTransform(tables, n);
    return tables;
  }

  TransformTables transform_;
  OwnedArray<double> twiddles_;  // the real parts, then the imaginary parts
  OwnedArray<int> orders_;       // the input order, then the moves of a first pass in place
};

}  // namespace

FftPlan::Tables* newPlanTables(std::int16_t n, Accuracy accuracy) {
  return new PlanTables(n, accuracy);
}

void* newThreadWork() noexcept {
  return ThreadWorkRooms::allocated();
}

void adoptThreadWork(void* work) noexcept {
  if (work != nullptr) threadWorkRooms.adopt(static_cast<double*>(work));
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast

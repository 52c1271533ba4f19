// The Python module kavotrem: numpy.fft's fft and ifft computed by kavotrem::FftPlan, with
// scipy.fft's workers.
//
// Every row along the transformed axis goes through the plan as it is; a norm that asks for
// scaling then multiplies each real and imaginary part once by the factor numpy uses
// (1.0 / n or 1.0 / sqrt(n)). So the bits of a row are the C++ plan's bits, times that factor.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "kavotrem/fft_plan.h"
#include "kavotrem/instruction_set.h"

namespace py = pybind11;

namespace {

using Complex = std::complex<double>;

enum class Direction { forward, inverse };

std::string text(py::handle object) {
  return py::str(object).cast<std::string>();
}

// A Python int given for a C++ integer. Python ints are unbounded: one beyond int64 is clamped,
// which keeps it outside every supported range, and its digits are kept for the messages.
struct IntegerArgument {
  py::int_ given;
  std::int64_t value;
  bool clamped;
};

IntegerArgument integerArgument(py::handle object) {
  const auto given = py::reinterpret_steal<py::int_>(PyNumber_Index(object.ptr()));
  if (!given) throw py::error_already_set();
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(given.ptr(), &overflow);
  if (overflow > 0) return {given, std::numeric_limits<std::int64_t>::max(), true};
  if (overflow < 0) return {given, std::numeric_limits<std::int64_t>::min(), true};
  return {given, value, false};
}

// Runs call(length.value), turning the engine's std::invalid_argument into ValueError with
// the engine's message, which names the length the caller gave even when it was clamped.
template <typename Call>
auto withLength(const IntegerArgument& length, Call call) {
  try {
    return call(length.value);
  } catch (const std::invalid_argument& error) {
    std::string message = error.what();
    if (length.clamped) {
      const std::string clamped = std::to_string(length.value);
      if (const std::size_t at = message.find(clamped); at != std::string::npos) {
        message.replace(at, clamped.size(), text(length.given));
      }
    }
    throw py::value_error(message);
  }
}

// Plans of the lengths used last, as numpy and scipy keep theirs: planning costs about as much
// as a transform, and a program that transforms short signals one call at a time would pay
// it at every call. Copies of a plan share its tables.
kavotrem::FftPlan cachedPlan(std::int64_t n, kavotrem::Accuracy accuracy) {
  constexpr std::size_t cacheSize = 16;
  static std::mutex lock;
  static std::vector<kavotrem::FftPlan> plans;  // the most recently used last
  const std::lock_guard<std::mutex> hold(lock);
  const auto found =
      std::find_if(plans.begin(), plans.end(), [n, accuracy](const kavotrem::FftPlan& plan) {
        return plan.size() == n && plan.accuracy() == accuracy;
      });
  if (found != plans.end()) {
    std::rotate(found, found + 1, plans.end());
    return plans.back();
  }
  kavotrem::FftPlan plan(n, accuracy);
  if (plans.size() == cacheSize) plans.erase(plans.begin());
  plans.push_back(plan);
  return plan;
}

py::module_ numpy() {
  return py::module_::import("numpy");
}

[[noreturn]] void raiseAxisError(py::handle axis, py::ssize_t ndim) {
  // numpy.exceptions from numpy 1.25 on, the numpy namespace before.
  py::object exceptions = numpy();
  if (py::hasattr(exceptions, "exceptions")) exceptions = exceptions.attr("exceptions");
  const py::object axisError = exceptions.attr("AxisError");
  PyErr_SetObject(axisError.ptr(), axisError(axis, ndim).ptr());
  throw py::error_already_set();
}

// The input as an aligned complex128 array in native byte order: a view where it already is
// one (strided, reversed or read-only views included), otherwise numpy's conversion.
py::array complexInput(py::handle a) {
  const py::object array = py::isinstance<py::array>(a)
                               ? py::reinterpret_borrow<py::object>(a)
                               : numpy().attr("asarray")(a);  // raises numpy's errors
  const char kind = py::reinterpret_borrow<py::array>(array).dtype().kind();
  if (std::string("biufc").find(kind) == std::string::npos) {
    throw py::type_error(
        "kavotrem needs numbers that convert to complex128, not an array of dtype " +
        text(array.attr("dtype")));
  }
  constexpr int convert = static_cast<int>(py::array::forcecast) |
                          static_cast<int>(py::detail::npy_api::NPY_ARRAY_ALIGNED_);
  auto converted = py::array_t<Complex, convert>::ensure(array);
  if (converted) return converted;
  // pybind11 drops the conversion's error (memory, mostly): numpy's own call raises it.
  return numpy().attr("require")(array, numpy().attr("complex128"), "A");
}

// The factor numpy's norm applies to a transform of length n in this direction (1: none).
double normFactor(py::handle norm, Direction direction, std::int64_t n) {
  // Which direction a norm divides by n: "backward" (the default) the inverse, "forward" the
  // forward transform, "ortho" both by sqrt(n).
  enum class Scaled { inverse, forward, both };
  Scaled scaled;
  if (norm.is_none() || norm.equal(py::str("backward"))) {
    scaled = Scaled::inverse;
  } else if (norm.equal(py::str("forward"))) {
    scaled = Scaled::forward;
  } else if (norm.equal(py::str("ortho"))) {
    scaled = Scaled::both;
  } else {
    throw py::value_error("Invalid norm value " + text(norm) +
                          "; should be \"backward\", \"ortho\" or \"forward\".");
  }
  const double length = static_cast<double>(n);
  if (scaled == Scaled::both) return 1.0 / std::sqrt(length);
  const bool divides = (scaled == Scaled::forward) == (direction == Direction::forward);
  return divides ? 1.0 / length : 1.0;
}

kavotrem::Accuracy accuracyOf(py::handle accuracy) {
  if (accuracy.equal(py::str("high"))) return kavotrem::Accuracy::high;
  if (accuracy.equal(py::str("classic"))) return kavotrem::Accuracy::classic;
  throw py::value_error("Invalid accuracy value " + text(accuracy) +
                        "; should be \"high\" or \"classic\".");
}

// os.cpu_count(), as scipy.fft counts cores; read once, since it reads a file at every call.
std::int64_t cpuCount() {
  static const std::int64_t count = [] {
    const py::object cores = py::module_::import("os").attr("cpu_count")();
    return cores.is_none() ? std::int64_t{1} : cores.cast<std::int64_t>();
  }();
  return count;
}

// Threads for `rows` rows from scipy.fft's workers: None or 1 one thread, -1 one per core,
// -k all but k - 1 cores. Never more than rows or cores: more would only take turns.
std::size_t threadCount(py::handle workers, std::size_t rows) {
  if (workers.is_none()) return 1;
  const IntegerArgument asked = integerArgument(workers);
  std::int64_t count = asked.value;
  if (count == 0) throw py::value_error("workers must not be zero");
  if (count < 0) {
    if (count < -cpuCount()) {
      throw py::value_error("workers value out of range; got " + text(asked.given) +
                            ", must not be less than " + std::to_string(-cpuCount()));
    }
    count += 1 + cpuCount();
  }
  const auto limit = std::min<std::int64_t>(static_cast<std::int64_t>(rows), cpuCount());
  return static_cast<std::size_t>(std::max<std::int64_t>(1, std::min(count, limit)));
}

// One call's rows: every index of the other axes, in C order, is a row of `length` input
// elements `inStep` bytes apart and n output elements `outStep` elements apart.
struct Rows {
  std::vector<py::ssize_t> shape;       // extents of the other axes
  std::vector<py::ssize_t> inStrides;   // bytes
  std::vector<py::ssize_t> outStrides;  // elements
  const char* in;
  py::ssize_t inStep;
  py::ssize_t length;  // input elements read per row: the shorter of the axis and n
  Complex* out;
  py::ssize_t outStep;
  std::int64_t n;
  std::size_t count;
};

// Transforms row `row` (reading it into `work` when it is strided, short or written strided),
// scales it and stores it.
void transformRow(const kavotrem::FftPlan& plan, Direction direction, double factor,
                  const Rows& rows, std::size_t row, Complex* scratch) {
  const char* in = rows.in;
  Complex* out = rows.out;
  for (std::size_t axis = rows.shape.size(); axis-- > 0;) {
    const auto extent = static_cast<std::size_t>(rows.shape[axis]);
    const auto index = static_cast<py::ssize_t>(row % extent);
    row /= extent;
    in += index * rows.inStrides[axis];
    out += index * rows.outStrides[axis];
  }
  const auto n = static_cast<py::ssize_t>(rows.n);
  Complex* work = rows.outStep == 1 ? out : scratch;
  const Complex* source = work;
  if (rows.inStep == static_cast<py::ssize_t>(sizeof(Complex)) && rows.length == n) {
    source = reinterpret_cast<const Complex*>(in);
    // The plan reads its input in digit-reversed order, which the hardware prefetcher cannot
    // follow; asking for the row in address order first saves 5 to 20% on batches whose rows
    // come from memory (1000 rows of 1024 to 10000 points, measured here).
    const py::ssize_t bytes = n * static_cast<py::ssize_t>(sizeof(Complex));
    for (py::ssize_t line = 0; line < bytes; line += 64) __builtin_prefetch(in + line);
  } else {
    for (py::ssize_t j = 0; j < rows.length; ++j) {
      work[j] = *reinterpret_cast<const Complex*>(in + j * rows.inStep);
    }
    std::fill(work + rows.length, work + n, Complex());
  }
  if (direction == Direction::forward) {
    plan.forward(source, work);
  } else {
    plan.inverse(source, work);
  }
  if (factor != 1.0) {
    for (py::ssize_t k = 0; k < n; ++k) {
      work[k] = {work[k].real() * factor, work[k].imag() * factor};
    }
  }
  if (work != out) {
    for (py::ssize_t k = 0; k < n; ++k) out[k * rows.outStep] = work[k];
  }
}

// One call's work, shared by the calling thread and the pool's threads that join it: each
// takes chunks of rows in turn until none is left. A row's bits do not depend on which thread
// computes it, so neither does the result.
struct Job {
  explicit Job(kavotrem::FftPlan planned) : plan(std::move(planned)) {}

  Rows rows;
  kavotrem::FftPlan plan;
  Direction direction;
  double factor;
  std::size_t chunk;                          // rows taken at a time
  std::vector<std::vector<Complex>> scratch;  // one per thread: the caller's, then helpers'
  std::atomic<std::size_t> next{0};           // the first row no thread has taken
  std::atomic<std::size_t> helpers{0};        // pool threads that have come to the job
  std::mutex lock;
  std::condition_variable finished;
  std::size_t rowsDone = 0;  // under lock
};

void takeRows(Job& job, std::size_t thread) {
  std::size_t done = 0;
  for (;;) {
    const std::size_t begin = job.next.fetch_add(job.chunk);
    if (begin >= job.rows.count) break;
    const std::size_t end = std::min(begin + job.chunk, job.rows.count);
    for (std::size_t row = begin; row < end; ++row) {
      transformRow(job.plan, job.direction, job.factor, job.rows, row, job.scratch[thread].data());
    }
    done += end - begin;
  }
  if (done == 0) return;
  const std::lock_guard<std::mutex> hold(job.lock);
  job.rowsDone += done;
  if (job.rowsDone == job.rows.count) job.finished.notify_all();
}

// Threads kept from one call to the next, as scipy.fft keeps its own: starting a thread costs
// more than transforming a short batch. The caller takes rows too, and then waits only for the
// rows other threads have taken, so a thread that comes late (or not at all: a busy machine,
// a job offered while another call's was waiting) delays nothing.
class ThreadPool {
 public:
  // Offers job to up to `helpers` pool threads, starting threads up to that number.
  void offer(const std::shared_ptr<Job>& job, std::size_t helpers) {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      try {
        while (threads_.size() < helpers) threads_.emplace_back([this] { serve(); });
      } catch (const std::system_error&) {
        // Fewer threads than asked: the ones there are take the rows.
      }
      job_ = job;
      ++generation_;
    }
    wake_.notify_all();
  }

  // Lets go of the finished job, unless a later call's has replaced it.
  void withdraw(const std::shared_ptr<Job>& job) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (job_ == job) job_.reset();
  }

 private:
  void serve() {
    std::uint64_t seen = 0;
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock<std::mutex> hold(lock_);
        wake_.wait(hold, [&] { return generation_ != seen; });
        seen = generation_;
        job = job_;
      }
      if (!job) continue;
      const std::size_t thread = job->helpers.fetch_add(1) + 1;
      if (thread < job->scratch.size()) takeRows(*job, thread);
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::shared_ptr<Job> job_;
  std::uint64_t generation_ = 0;
  std::vector<std::thread> threads_;
};

// The process's pool; called with the GIL held, which orders the calls. The pool lives until
// the process ends, its threads waiting for work. A child of fork has none of its parent's
// threads: it leaves the parent's pool alone, locks and all, and makes its own.
ThreadPool& threadPool() {
  static ThreadPool* pool = nullptr;
  static pid_t owner = 0;
  if (pool == nullptr || owner != getpid()) {
    pool = new ThreadPool();
    owner = getpid();
  }
  return *pool;
}

py::array transform(Direction direction, py::handle a, py::handle nArgument,
                    py::handle axisArgument, py::handle norm, py::handle workers,
                    py::handle accuracyArgument) {
  const py::array input = complexInput(a);
  const py::ssize_t ndim = input.ndim();
  const IntegerArgument axisGiven = integerArgument(axisArgument);
  if (axisGiven.value < -ndim || axisGiven.value >= ndim) raiseAxisError(axisGiven.given, ndim);
  const py::ssize_t axis = axisGiven.value < 0 ? axisGiven.value + ndim : axisGiven.value;

  const IntegerArgument n =
      integerArgument(nArgument.is_none() ? py::int_(input.shape(axis)) : nArgument);
  if (n.value < 1) {
    throw py::value_error("Invalid number of FFT data points (" + text(n.given) + ") specified.");
  }
  const double factor = normFactor(norm, direction, n.value);
  const kavotrem::Accuracy accuracy = accuracyOf(accuracyArgument);
  const auto job = std::make_shared<Job>(
      withLength(n, [accuracy](std::int64_t length) { return cachedPlan(length, accuracy); }));
  job->direction = direction;
  job->factor = factor;

  std::vector<py::ssize_t> outShape(input.shape(), input.shape() + ndim);
  outShape[static_cast<std::size_t>(axis)] = static_cast<py::ssize_t>(n.value);
  py::array_t<Complex> output(outShape);

  Rows& rows = job->rows;
  rows.in = static_cast<const char*>(input.data());
  rows.out = output.mutable_data();
  rows.n = n.value;
  rows.count = 1;
  for (py::ssize_t d = 0; d < ndim; ++d) {
    const py::ssize_t outStride = output.strides(d) / static_cast<py::ssize_t>(sizeof(Complex));
    if (d == axis) {
      rows.inStep = input.strides(d);
      rows.length = std::min(input.shape(d), static_cast<py::ssize_t>(n.value));
      rows.outStep = outStride;
    } else {
      rows.shape.push_back(input.shape(d));
      rows.inStrides.push_back(input.strides(d));
      rows.outStrides.push_back(outStride);
      rows.count *= static_cast<std::size_t>(input.shape(d));
    }
  }
  const std::size_t threads = threadCount(workers, rows.count);
  job->chunk = std::max<std::size_t>(1, rows.count / (threads * 8));
  const std::size_t scratchSize = rows.outStep == 1 ? 0 : static_cast<std::size_t>(rows.n);
  job->scratch.assign(threads, std::vector<Complex>(scratchSize));
  ThreadPool* pool = threads > 1 ? &threadPool() : nullptr;

  {
    const py::gil_scoped_release unlocked;
    if (pool != nullptr) pool->offer(job, threads - 1);
    takeRows(*job, 0);
    if (pool != nullptr) {
      std::unique_lock<std::mutex> hold(job->lock);
      job->finished.wait(hold, [&] { return job->rowsDone == rows.count; });
      hold.unlock();
      pool->withdraw(job);
    }
  }
  return output;
}

constexpr const char* fftDoc = R"(fft(a, n=None, axis=-1, norm=None, *, workers=1, accuracy="high")

The one-dimensional discrete Fourier transform, as numpy.fft.fft:
out[k] = sum over m of a[m] * exp(-2*pi*1j*m*k/n), along `axis`, for every index of the other
axes.

a : array_like, anything numpy converts to complex128 (real input too).
n : length of the transform; the input is cropped or padded with zeros to it. Default: the
    length of `axis`. It must be 1..32767 with no prime factor above 37 (is_supported_length).
norm : None or "backward" (no scaling), "ortho" (times 1.0 / sqrt(n)), "forward" (times 1.0 / n).
    The factor multiplies each real and imaginary part once, after the transform.
workers : threads over the rows, as scipy.fft: -1 one per core, -k all but k - 1 cores. The
    result does not depend on it.
accuracy : "high" (constants and twiddles correctly rounded, about numpy's error) or "classic"
    (the bits of the C++ engine's kavotrem::mixedRadixFft, with its 14-digit constants and
    twiddles by recurrence).

Returns a new C-contiguous complex128 array; the shape is that of `a` with n along `axis`.
Each row's bits are those of kavotrem::FftPlan::forward of the accuracy, times the norm's
factor.
Raises ValueError for an unsupported n (the message says why) or an unknown accuracy,
TypeError for input that is not numeric, numpy's AxisError (a ValueError) for a bad axis or a
0-d input.)";

constexpr const char* ifftDoc =
    R"(ifft(a, n=None, axis=-1, norm=None, *, workers=1, accuracy="high")

The one-dimensional inverse discrete Fourier transform, as numpy.fft.ifft:
out[k] = factor * sum over m of a[m] * exp(+2*pi*1j*m*k/n), along `axis`.

The arguments are those of fft. norm : None or "backward" (times 1.0 / n), "ortho"
(times 1.0 / sqrt(n)), "forward" (no scaling). The unscaled sum is kavotrem::FftPlan::inverse,
the forward transform with real and imaginary parts exchanged on input and output; the factor
multiplies each real and imaginary part once, after it.)";

const char* builtBy() {
#if defined(__clang__)
  return "Clang " __clang_version__;
#elif defined(__GNUC__)
  return "GCC " __VERSION__;
#else
  return "an unknown compiler";
#endif
}

}  // namespace

PYBIND11_MODULE(kavotrem, module) {
  module.doc() =
      "Kavotrem's FFT for numpy arrays: fft and ifft with numpy.fft's arguments and scipy.fft's "
      "workers, for lengths 1..32767 whose prime factors are all at most 37, with the same bits "
      "as the C++ engine.";
  module.attr("__version__") = KAVOTREM_VERSION;
  // What built the module, which may differ from what built the interpreter (sys.version).
  module.attr("compiler") = builtBy();
  // The docstrings give numpy's signatures; pybind11's would show every argument as a handle.
  py::options options;
  options.disable_function_signatures();

  module.def(
      "fft",
      [](py::handle a, py::handle n, py::handle axis, py::handle norm, py::handle workers,
         py::handle accuracy) {
        return transform(Direction::forward, a, n, axis, norm, workers, accuracy);
      },
      py::arg("a"), py::arg("n") = py::none(), py::arg("axis") = -1, py::arg("norm") = py::none(),
      py::kw_only(), py::arg("workers") = 1, py::arg("accuracy") = "high", fftDoc);
  module.def(
      "ifft",
      [](py::handle a, py::handle n, py::handle axis, py::handle norm, py::handle workers,
         py::handle accuracy) {
        return transform(Direction::inverse, a, n, axis, norm, workers, accuracy);
      },
      py::arg("a"), py::arg("n") = py::none(), py::arg("axis") = -1, py::arg("norm") = py::none(),
      py::kw_only(), py::arg("workers") = 1, py::arg("accuracy") = "high", ifftDoc);

  module.def(
      "is_supported_length",
      [](py::handle n) {
        const IntegerArgument length = integerArgument(n);
        return !length.clamped && kavotrem::isSupportedLength(length.value);
      },
      py::arg("n"),
      "is_supported_length(n)\n\nWhether n is 1..32767 with every prime factor at most 37.");
  module.def(
      "next_supported_length",
      [](py::handle n) { return withLength(integerArgument(n), kavotrem::nextSupportedLength); },
      py::arg("n"),
      "next_supported_length(n)\n\nThe smallest supported length >= n (1 for n <= 1). Raises "
      "ValueError above the largest supported length, 32760.");
  module.def(
      "instruction_set", [] { return kavotrem::instructionSet(); },
      "instruction_set()\n\nThe instruction set the engine runs at: 'sse2', 'avx2' or 'avx512' "
      "on x86-64, the highest the processor has unless the environment variable "
      "KAVOTREM_INSTRUCTION_SET, read at the first transform, names a lower one. Every level gives "
      "the same bits.");
}

// The Python module kavotrem: numpy.fft's fft and ifft computed by kavotrem::FftPlan, and its
// rfft, irfft, hfft and ihfft by kavotrem::RealFftPlan, with scipy.fft's workers.
//
// The rows along the transformed axis go through the plan's batches (kavotrem::FftBatch) where
// they are: the batch reads strided rows, writes the output's, and multiplies each real and
// imaginary part once by the factor numpy's norm uses (1.0 / n or 1.0 / sqrt(n)), each row on
// the batch thread that transforms it. So the bits of a row are the C++ plan's bits, times that
// factor. The real plan's batches take rows of consecutive elements only: the real transforms
// gather rows that lie otherwise into a new array first (float64 on the reals' side, never
// complex), and transform along the last axis of the result, which is then copied into C order
// when the axis is another.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kavotrem/fft_plan.h"
#include "kavotrem/instruction_set.h"
#include "kavotrem/real_fft_plan.h"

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
// it at every call. Copies of a plan share its tables. Each kind of plan has a cache of its own.
template <typename Plan>
Plan cachedPlan(std::int64_t n, kavotrem::Accuracy accuracy) {
  constexpr std::size_t cacheSize = 16;
  static std::mutex lock;
  static std::vector<Plan> plans;  // the most recently used last
  const std::lock_guard<std::mutex> hold(lock);
  const auto found = std::find_if(plans.begin(), plans.end(), [n, accuracy](const Plan& plan) {
    return plan.size() == n && plan.accuracy() == accuracy;
  });
  if (found != plans.end()) {
    std::rotate(found, found + 1, plans.end());
    return plans.back();
  }
  Plan plan(n, accuracy);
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

// The input as an aligned array of Element (complex128 or float64) in native byte order: a view
// where it already is one (strided, reversed or read-only views included), otherwise numpy's
// conversion, which warns as numpy.fft does when it drops imaginary parts.
template <typename Element>
py::array numericInput(py::handle a) {
  const py::object array = py::isinstance<py::array>(a)
                               ? py::reinterpret_borrow<py::object>(a)
                               : numpy().attr("asarray")(a);  // raises numpy's errors
  const py::dtype wanted = py::dtype::of<Element>();
  const char kind = py::reinterpret_borrow<py::array>(array).dtype().kind();
  if (std::string("biufc").find(kind) == std::string::npos) {
    throw py::type_error("kavotrem needs numbers that convert to " + text(wanted) +
                         ", not an array of dtype " + text(array.attr("dtype")));
  }
  constexpr int convert = static_cast<int>(py::array::forcecast) |
                          static_cast<int>(py::detail::npy_api::NPY_ARRAY_ALIGNED_);
  auto converted = py::array_t<Element, convert>::ensure(array);
  if (converted) return converted;
  // pybind11 drops the conversion's error (memory, or a warning turned into an error): numpy's
  // own call raises it.
  return numpy().attr("require")(array, wanted, "A");
}

// The axis argument as an index 0..ndim-1, counted from the end when negative.
py::ssize_t axisIndex(py::handle axisArgument, py::ssize_t ndim) {
  const IntegerArgument axis = integerArgument(axisArgument);
  if (axis.value < -ndim || axis.value >= ndim) raiseAxisError(axis.given, ndim);
  return axis.value < 0 ? axis.value + ndim : axis.value;
}

// The transform's length: the argument n, or defaultLength when it is None.
IntegerArgument transformLength(py::handle nArgument, py::ssize_t defaultLength) {
  const IntegerArgument n =
      integerArgument(nArgument.is_none() ? py::int_(defaultLength) : nArgument);
  if (n.value < 1) {
    throw py::value_error("Invalid number of FFT data points (" + text(n.given) + ") specified.");
  }
  return n;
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

// The rows of one call, as the plan's batches take them: every index of the other axes is a
// row of the transformed axis, n output elements outStep elements apart, read from input
// elements inStep elements apart. The other axes are merged where the input and the output
// both lie as one axis over them; the longest of those left is each batch's signals, and the
// batches run over every index of the rest.
struct Axis {
  py::ssize_t extent;
  py::ssize_t inStride;   // elements
  py::ssize_t outStride;  // elements
};

struct Rows {
  std::vector<Axis> outer;  // the batches: every index of these axes, in C order
  Axis signals{1, 0, 0};    // the signals of each batch
  py::ssize_t inStep = 0;
  py::ssize_t outStep = 0;
};

// Every axis but `axis`, outermost first, with its strides in elements of each array.
std::vector<Axis> otherAxes(const py::array& in, const py::array& out, py::ssize_t axis) {
  std::vector<Axis> others;
  for (py::ssize_t d = 0; d < in.ndim(); ++d) {
    if (d != axis) {
      others.push_back(
          {in.shape(d), in.strides(d) / in.itemsize(), out.strides(d) / out.itemsize()});
    }
  }
  return others;
}

// The other axes (outermost first, extents above 1) merged where they can be, and the longest
// taken for the signals.
Rows rowsOf(std::vector<Axis> others, py::ssize_t inStep, py::ssize_t outStep) {
  std::vector<Axis> merged;
  for (const Axis& axis : others) {
    if (axis.extent == 1) continue;
    if (!merged.empty()) {
      Axis& before = merged.back();
      if (before.inStride == axis.extent * axis.inStride &&
          before.outStride == axis.extent * axis.outStride) {
        before = {before.extent * axis.extent, axis.inStride, axis.outStride};
        continue;
      }
    }
    merged.push_back(axis);
  }
  Rows rows;
  rows.inStep = inStep;
  rows.outStep = outStep;
  if (merged.empty()) return rows;
  const auto longest =
      std::max_element(merged.begin(), merged.end(),
                       [](const Axis& a, const Axis& b) { return a.extent < b.extent; });
  rows.signals = *longest;
  merged.erase(longest);
  rows.outer = std::move(merged);
  return rows;
}

// The batch of each index of the outer axes: rows.signals, scaled by factor.
kavotrem::FftBatch batchOf(const Rows& rows, std::size_t threads, double factor) {
  kavotrem::FftBatch batch{static_cast<std::size_t>(rows.signals.extent),
                           static_cast<std::size_t>(rows.signals.outStride),
                           static_cast<int>(threads),
                           rows.outStep,
                           factor,
                           rows.inStep,
                           rows.signals.inStride};
  if (rows.signals.extent == 1) {
    batch.distance = 0;
    batch.inputDistance = 0;
  }
  return batch;
}

// Runs call(from, to) for each index of the axes, in C order, with the offsets in elements
// that index gives in the input and in the output.
template <typename Call>
void forEachIndex(const std::vector<Axis>& axes, Call call) {
  py::ssize_t count = 1;
  for (const Axis& axis : axes) count *= axis.extent;
  for (py::ssize_t index = 0; index < count; ++index) {
    py::ssize_t rest = index, from = 0, to = 0;
    for (std::size_t k = axes.size(); k-- > 0;) {
      const py::ssize_t at = rest % axes[k].extent;
      rest /= axes[k].extent;
      from += at * axes[k].inStride;
      to += at * axes[k].outStride;
    }
    call(from, to);
  }
}

// Whether the array's elements lie at whole steps of its element, none of them 0 (a broadcast
// view): the plan's batches read them where they are.
bool batchesReadInPlace(const py::array& input) {
  for (py::ssize_t d = 0; d < input.ndim(); ++d) {
    const py::ssize_t stride = input.strides(d);
    if (input.shape(d) > 1 && (stride == 0 || stride % input.itemsize() != 0)) return false;
  }
  return true;
}

py::array transform(Direction direction, py::handle a, py::handle nArgument,
                    py::handle axisArgument, py::handle norm, py::handle workers,
                    py::handle accuracyArgument) {
  py::array input = numericInput<Complex>(a);
  const py::ssize_t ndim = input.ndim();
  const py::ssize_t axis = axisIndex(axisArgument, ndim);
  const IntegerArgument n = transformLength(nArgument, input.shape(axis));
  const double factor = normFactor(norm, direction, n.value);
  const kavotrem::Accuracy accuracy = accuracyOf(accuracyArgument);
  const auto plan = withLength(n, [accuracy](std::int64_t length) {
    return cachedPlan<kavotrem::FftPlan>(length, accuracy);
  });
  if (!batchesReadInPlace(input)) input = numpy().attr("ascontiguousarray")(input);

  std::vector<py::ssize_t> outShape(input.shape(), input.shape() + ndim);
  outShape[static_cast<std::size_t>(axis)] = static_cast<py::ssize_t>(n.value);
  py::array_t<Complex> output(outShape);
  if (output.size() == 0) return output;
  Complex* const out = output.mutable_data();
  const auto* in = static_cast<const Complex*>(input.data());

  constexpr auto element = static_cast<py::ssize_t>(sizeof(Complex));
  const py::ssize_t inStep = input.strides(axis) / element;
  const py::ssize_t outStep = output.strides(axis) / element;
  const py::ssize_t rowCount = output.size() / n.value;
  // Rows shorter than n: padded with zeros in the output, which the batches then transform in
  // place.
  const py::ssize_t length = input.shape(axis);
  const bool padded = length < n.value;
  const Rows rows = padded ? rowsOf(otherAxes(output, output, axis), outStep, outStep)
                           : rowsOf(otherAxes(input, output, axis), inStep, outStep);
  const kavotrem::FftBatch batch =
      batchOf(rows, threadCount(workers, static_cast<std::size_t>(rowCount)), factor);

  {
    const py::gil_scoped_release unlocked;
    if (padded) {
      // Every row of the input into its place in the output, then zeros.
      forEachIndex(otherAxes(input, output, axis), [&](py::ssize_t from, py::ssize_t to) {
        for (py::ssize_t j = 0; j < length; ++j) out[to + j * outStep] = in[from + j * inStep];
        for (py::ssize_t j = length; j < n.value; ++j) out[to + j * outStep] = Complex();
      });
      in = out;
    }
    // Each index of the outer axes: one batch.
    forEachIndex(rows.outer, [&](py::ssize_t from, py::ssize_t to) {
      if (padded) from = to;
      if (direction == Direction::forward) {
        plan.forward(in + from, out + to, batch);
      } else {
        plan.inverse(in + from, out + to, batch);
      }
    });
  }
  return output;
}

// The side of kavotrem::RealFftPlan a real transform's input is on: the n reals, or their half
// spectrum of n / 2 + 1 bins.
enum class Domain { reals, spectrum };

// The rows' first `used` elements along the last axis, padded with zeros where a row is
// shorter, in a new C-contiguous array; conjugated if asked.
py::array gatheredRows(const py::array& rows, py::ssize_t used, bool conjugate) {
  const py::ssize_t last = rows.ndim() - 1;
  py::tuple shape(rows.ndim());
  for (py::ssize_t d = 0; d < rows.ndim(); ++d)
    shape[d] = py::int_(d == last ? used : rows.shape(d));
  py::array gathered = numpy().attr("zeros")(shape, rows.dtype());
  const py::tuple kept =
      py::make_tuple(py::ellipsis(), py::slice(0, std::min(used, rows.shape(last)), 1));
  if (conjugate) {
    numpy().attr("conjugate")(rows[kept], py::arg("out") = gathered[kept]);
  } else {
    gathered[kept] = rows[kept];
  }
  return gathered;
}

// rfft, irfft, hfft and ihfft: the real plan's transform of the input's domain along the axis,
// with the sign of the exponent and numpy's norm of `direction`.
py::array realTransform(Domain domain, Direction direction, py::handle a, py::handle nArgument,
                        py::handle axisArgument, py::handle norm, py::handle workers,
                        py::handle accuracyArgument) {
  const bool fromReals = domain == Domain::reals;
  const py::array input = fromReals ? numericInput<double>(a) : numericInput<Complex>(a);
  const py::ssize_t ndim = input.ndim();
  const py::ssize_t axis = axisIndex(axisArgument, ndim);
  // From a half spectrum, numpy's default length is the even one whose bins it holds.
  const py::ssize_t length = input.shape(axis);
  const IntegerArgument n = transformLength(nArgument, fromReals ? length : 2 * (length - 1));
  const double factor = normFactor(norm, direction, n.value);
  const kavotrem::Accuracy accuracy = accuracyOf(accuracyArgument);
  const auto plan = withLength(n, [accuracy](std::int64_t size) {
    return cachedPlan<kavotrem::RealFftPlan>(size, accuracy);
  });
  const py::ssize_t bins = n.value / 2 + 1;
  const py::ssize_t inLength = fromReals ? n.value : bins;
  const py::ssize_t outLength = fromReals ? bins : n.value;
  // The plan's forward is exp(-...) from the reals, its inverse exp(+...) from the spectrum:
  // hfft is the inverse of the conjugate spectrum, ihfft the conjugate of the forward's.
  const bool conjugated = (direction == Direction::forward) != fromReals;

  // The rows along the last axis (swapped with `axis`, and back in the result); the plan's
  // batches read rows of consecutive elements, as many as the transform takes, so others are
  // gathered (cropped or padded) first.
  const py::ssize_t last = ndim - 1;
  py::array rows = input;
  if (axis != last) rows = input.attr("swapaxes")(axis, last);
  const bool readInPlace = batchesReadInPlace(rows) && rows.shape(last) >= inLength &&
                           (inLength == 1 || rows.strides(last) == rows.itemsize());
  if (!readInPlace || (conjugated && !fromReals)) {
    rows = gatheredRows(rows, inLength, conjugated && !fromReals);
  }
  std::vector<py::ssize_t> outShape(rows.shape(), rows.shape() + ndim);
  outShape.back() = outLength;
  py::array output = fromReals ? py::array(py::array_t<Complex>(outShape))
                               : py::array(py::array_t<double>(outShape));
  if (output.size() != 0) {
    const Rows layout = rowsOf(otherAxes(rows, output, last), 1, 1);
    const auto rowCount = static_cast<std::size_t>(output.size() / outLength);
    const kavotrem::FftBatch batch = batchOf(layout, threadCount(workers, rowCount), factor);
    const void* const in = rows.data();
    void* const out = output.mutable_data();
    // ihfft's output: the conjugate of the plan's spectrum.
    const py::ssize_t negated = conjugated && fromReals ? output.size() : 0;
    const py::gil_scoped_release unlocked;
    forEachIndex(layout.outer, [&](py::ssize_t from, py::ssize_t to) {
      if (fromReals) {
        plan.forward(static_cast<const double*>(in) + from, static_cast<Complex*>(out) + to, batch);
      } else {
        plan.inverse(static_cast<const Complex*>(in) + from, static_cast<double*>(out) + to, batch);
      }
    });
    auto* const parts = static_cast<double*>(out);
    for (py::ssize_t k = 0; k < negated; ++k) parts[2 * k + 1] = -parts[2 * k + 1];
  }
  if (axis == last) return output;
  return numpy().attr("ascontiguousarray")(output.attr("swapaxes")(axis, last));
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

constexpr const char* rfftDoc =
    R"(rfft(a, n=None, axis=-1, norm=None, *, workers=1, accuracy="high")

The discrete Fourier transform of real input, as numpy.fft.rfft: bins k = 0..n//2 of fft(a, n),
the others being their conjugates, by kavotrem::RealFftPlan::forward.

a : array_like of real numbers, converted to float64 (complex input loses its imaginary parts,
    with numpy's ComplexWarning, as numpy.fft.rfft does).
n : the number of reals; the input is cropped or padded with zeros to it. Default: the length
    of `axis`. Lengths as fft's.
norm, workers, accuracy : as fft's; norm scales as fft's does.

Returns a new C-contiguous complex128 array, of n//2 + 1 along `axis`. Each row's bits are
those of kavotrem::RealFftPlan::forward of the accuracy, times the norm's factor. Errors as
fft's.)";

constexpr const char* irfftDoc =
    R"(irfft(a, n=None, axis=-1, norm=None, *, workers=1, accuracy="high")

The inverse of rfft, as numpy.fft.irfft: the n reals whose half spectrum is `a` (bins 0..n//2,
the others their conjugates), by kavotrem::RealFftPlan::inverse.

a : array_like, converted to complex128: the half spectrum, cropped or padded with zeros to
    n//2 + 1 bins. The imaginary parts of bin 0, and of bin n/2 for even n, are ignored.
n : the number of reals out. Default: 2 * (m - 1) for m bins along `axis`, so an odd length
    must be given. Lengths as fft's.
norm : as ifft's: None or "backward" (times 1.0 / n), "ortho" (1.0 / sqrt(n)), "forward" (none).
workers, accuracy : as fft's.

Returns a new C-contiguous float64 array, of n along `axis`. Each row's bits are those of
kavotrem::RealFftPlan::inverse, times the norm's factor. Errors as fft's.)";

constexpr const char* hfftDoc =
    R"(hfft(a, n=None, axis=-1, norm=None, *, workers=1, accuracy="high")

The discrete Fourier transform of a signal with Hermitian symmetry, given by its first half,
as numpy.fft.hfft: irfft(conj(a), n) scaled as a forward transform, so norm as fft's: None or
"backward" (none), "ortho" (times 1.0 / sqrt(n)), "forward" (1.0 / n). The other arguments,
the default n and the result as irfft's.)";

constexpr const char* ihfftDoc =
    R"(ihfft(a, n=None, axis=-1, norm=None, *, workers=1, accuracy="high")

The inverse of hfft, as numpy.fft.ihfft: conj(rfft(a, n)) scaled as an inverse transform, so
norm as ifft's: None or "backward" (times 1.0 / n), "ortho" (1.0 / sqrt(n)), "forward" (none).
The other arguments and the result as rfft's.)";

// Defines the transform `name` with numpy.fft's arguments and scipy.fft's workers;
// transform(a, n, axis, norm, workers, accuracy) computes it.
template <typename Transform>
void defineTransform(py::module_& module, const char* name, Transform transform, const char* doc) {
  module.def(
      name,
      [transform](py::handle a, py::handle n, py::handle axis, py::handle norm, py::handle workers,
                  py::handle accuracy) { return transform(a, n, axis, norm, workers, accuracy); },
      py::arg("a"), py::arg("n") = py::none(), py::arg("axis") = -1, py::arg("norm") = py::none(),
      py::kw_only(), py::arg("workers") = 1, py::arg("accuracy") = "high", doc);
}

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
      "Kavotrem's FFT for numpy arrays: fft, ifft and the real-input rfft, irfft, hfft and ihfft "
      "with numpy.fft's arguments and scipy.fft's workers, for lengths 1..32767 whose prime "
      "factors are all at most 37, with the same bits as the C++ engine.";
  module.attr("__version__") = KAVOTREM_VERSION;
  // What built the module, which may differ from what built the interpreter (sys.version).
  module.attr("compiler") = builtBy();
  // The docstrings give numpy's signatures; pybind11's would show every argument as a handle.
  py::options options;
  options.disable_function_signatures();

  const auto complexTransform = [](Direction direction) {
    return [direction](auto... arguments) { return transform(direction, arguments...); };
  };
  const auto realTransformOf = [](Domain from, Direction direction) {
    return [from, direction](auto... arguments) {
      return realTransform(from, direction, arguments...);
    };
  };
  defineTransform(module, "fft", complexTransform(Direction::forward), fftDoc);
  defineTransform(module, "ifft", complexTransform(Direction::inverse), ifftDoc);
  defineTransform(module, "rfft", realTransformOf(Domain::reals, Direction::forward), rfftDoc);
  defineTransform(module, "irfft", realTransformOf(Domain::spectrum, Direction::inverse), irfftDoc);
  defineTransform(module, "hfft", realTransformOf(Domain::spectrum, Direction::forward), hfftDoc);
  defineTransform(module, "ihfft", realTransformOf(Domain::reals, Direction::inverse), ihfftDoc);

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

"""kavotrem.fft and ifft against numpy.fft: values, layouts, scaling, threads, supported lengths;
the instruction set the engine runs at."""
import os
import subprocess
import sys
import threading

import numpy as np
import pytest

# The classic arithmetic's rms error relative to the exact DFT comes from its 14-digit kernel
# constants and its twiddle recurrences, whose error grows with the length: at most 1.7e-13 up
# to 10000 (the benchmark's lengths), up to 5.3e-13 above (measured over every supported
# length). numpy's is near 1e-16, so the distance between the two is the engine's error. High
# accuracy (correctly rounded constants and twiddles) stays within a few 1e-16 of numpy at every
# length.
RMS_BOUND = 2e-13
RMS_BOUND_ABOVE_10000 = 6e-13
RMS_BOUND_HIGH = 1e-15


def rms_bound(accuracy, n):
    if accuracy == "high":
        return RMS_BOUND_HIGH
    return RMS_BOUND if n <= 10000 else RMS_BOUND_ABOVE_10000


def relative_rms(values, expected):
    return np.sqrt(np.sum(np.abs(values - expected) ** 2) / np.sum(np.abs(expected) ** 2))


def bits(array):
    """The array's doubles as integers, so that -0.0 compares by its bits; every NaN as one,
    for which NaN an operation on NaNs returns depends on the processor and on the order in
    which the compiler takes the operands of an addition or multiplication."""
    doubles = np.ascontiguousarray(array, dtype=np.complex128).view(np.float64)
    return np.where(np.isnan(doubles), np.uint64(0x7FF8000000000000), doubles.view(np.uint64))


def random_array(shape, dtype, seed=1):
    rng = np.random.default_rng(seed)
    if np.dtype(dtype).kind == "b":
        return rng.integers(0, 2, shape).astype(bool)
    if np.dtype(dtype).kind in "iu":
        return rng.integers(0, 100, shape).astype(dtype)
    values = rng.standard_normal(shape)
    if np.dtype(dtype).kind == "c":
        values = values + 1j * rng.standard_normal(shape)
    return values.astype(dtype)


# shape, axis, n, norm, dtype: every supported prime, the menu's kinds of length, the largest
# supported length, batches along either axis, cropping, padding, and every input dtype kind.
AGREEMENT_CASES = [
    ((1,), -1, None, None, np.complex128),
    ((2,), -1, None, "ortho", np.complex128),
    ((37,), -1, None, None, np.complex128),
    ((74,), -1, None, "forward", np.complex128),
    ((100,), -1, None, None, np.float64),
    ((128,), -1, None, "backward", np.complex128),
    ((1001,), -1, None, None, np.complex128),
    ((1369,), -1, None, "ortho", np.complex128),
    ((2310,), -1, None, None, np.complex64),
    ((7429,), -1, None, None, np.complex128),
    ((8192,), -1, None, "forward", np.complex128),
    ((10000,), -1, None, None, np.complex128),
    ((32760,), -1, None, None, np.complex128),
    ((6, 60), 0, None, "ortho", np.float64),
    ((6, 60), 1, None, None, np.float32),
    ((3, 5, 7), 1, 12, "backward", np.int64),
    ((3, 5, 7), 0, None, "forward", np.int32),
    ((4, 50), -1, 30, None, np.complex128),
    ((50, 4), -2, 1, None, np.complex128),
    ((5, 1), 1, 16, "ortho", np.uint8),
    ((9, 2), 0, 40, None, np.bool_),
    ((2, 3, 4, 5), 2, 27, None, np.float16),
    ((0, 16), -1, None, None, np.complex128),
    ((3, 0), -1, 8, None, np.complex128),
]


@pytest.mark.parametrize("shape, axis, n, norm, dtype", AGREEMENT_CASES)
@pytest.mark.parametrize("direction", ["fft", "ifft"])
@pytest.mark.parametrize("accuracy", ["high", "classic"])
def test_agrees_with_numpy(kavotrem, accuracy, direction, shape, axis, n, norm, dtype):
    a = random_array(shape, dtype)
    expected = getattr(np.fft, direction)(a, n=n, axis=axis, norm=norm)
    result = getattr(kavotrem, direction)(a, n=n, axis=axis, norm=norm, accuracy=accuracy)
    assert result.shape == expected.shape
    assert result.dtype == np.complex128
    if not np.any(expected):
        assert np.array_equal(result, expected)
    else:
        assert relative_rms(result, expected) < rms_bound(accuracy, result.shape[axis])


def test_high_accuracy_is_the_default(kavotrem):
    a = random_array((4, 1000), np.complex128)
    assert np.array_equal(bits(kavotrem.fft(a)), bits(kavotrem.fft(a, accuracy="high")))
    assert np.array_equal(bits(kavotrem.ifft(a)), bits(kavotrem.ifft(a, accuracy="high")))
    assert not np.array_equal(bits(kavotrem.fft(a)), bits(kavotrem.fft(a, accuracy="classic")))


# Views numpy hands over as they are, and arrays that must be converted on the way in; each
# keeps the dtype of a, a 2-D array.
LAYOUTS = {
    "strided": lambda a: a[::2, ::3],
    "reversed": lambda a: a[::-1, ::-1],
    "transposed": lambda a: a.T,
    "fortran": np.asfortranarray,
    "broadcast": lambda a: np.broadcast_to(a[:1], a.shape),
    "read-only": lambda a: _read_only(a),
    "unaligned": lambda a: _unaligned(a),
    "big-endian": lambda a: a.astype(a.dtype.newbyteorder(">")),
    "list": lambda a: a.tolist(),
}


def _read_only(a):
    a = a.copy()
    a.flags.writeable = False
    return a


def _unaligned(a):
    buffer = np.zeros(a.nbytes + 1, dtype=np.uint8)
    view = np.frombuffer(buffer.data, dtype=a.dtype, count=a.size, offset=1)
    view = view.reshape(a.shape)
    view[...] = a
    return view


@pytest.mark.parametrize("layout", LAYOUTS)
@pytest.mark.parametrize("axis, n", [(0, None), (1, None), (1, 45), (0, 20)])
def test_layout_does_not_change_bits(kavotrem, layout, axis, n):
    a = random_array((24, 60), np.complex128, seed=2)
    view = LAYOUTS[layout](a)
    contiguous = np.ascontiguousarray(view)
    result = kavotrem.fft(view, n=n, axis=axis, norm="ortho")
    assert np.array_equal(bits(result), bits(kavotrem.fft(contiguous, n=n, axis=axis,
                                                          norm="ortho")))
    assert relative_rms(result, np.fft.fft(contiguous, n=n, axis=axis, norm="ortho")) < RMS_BOUND


def test_result_is_a_new_c_contiguous_array_and_the_input_is_kept(kavotrem):
    a = random_array((8, 30), np.complex128)
    kept = a.copy()
    for result in (kavotrem.fft(a), kavotrem.ifft(a, axis=0), kavotrem.fft(a.T, n=64)):
        assert result.dtype == np.complex128
        assert result.flags.c_contiguous and result.flags.writeable and result.flags.owndata
        assert not np.shares_memory(result, a)
    assert np.array_equal(bits(a), bits(kept))


@pytest.mark.parametrize("norm", [None, "backward", "ortho", "forward"])
@pytest.mark.parametrize("n", [1, 7, 360, 1369, 10000])
@pytest.mark.parametrize("accuracy", ["high", "classic"])
def test_round_trip(kavotrem, accuracy, norm, n):
    # Two transforms, each within the accuracy's bound of the exact one.
    x = random_array((3, n), np.complex128, seed=n)
    back = kavotrem.ifft(kavotrem.fft(x, norm=norm, accuracy=accuracy), norm=norm,
                         accuracy=accuracy)
    assert relative_rms(back, x) < 2 * rms_bound(accuracy, n)


@pytest.mark.parametrize("shape, axis", [((64, 1000), -1), ((64, 1000), 0), ((3, 210), 1)])
def test_workers_do_not_change_bits(kavotrem, shape, axis):
    a = random_array(shape, np.complex128, seed=3)
    one = kavotrem.fft(a, axis=axis, workers=1)
    for workers in (8, -1, 1000, None):
        assert np.array_equal(bits(kavotrem.fft(a, axis=axis, workers=workers)), bits(one))
    inverse = kavotrem.ifft(a, axis=axis, norm="ortho")
    assert np.array_equal(bits(kavotrem.ifft(a, axis=axis, norm="ortho", workers=8)),
                          bits(inverse))


def test_workers_in_a_forked_child(kavotrem):
    # The child has none of the parent's threads: it must not wait for them.
    a = random_array((64, 360), np.complex128, seed=5)
    expected = bits(kavotrem.fft(a, workers=4))
    child = os.fork()
    if child == 0:
        same = np.array_equal(bits(kavotrem.fft(a, workers=4)), expected)
        os._exit(0 if same else 1)
    _, status = os.waitpid(child, 0)
    assert os.waitstatus_to_exitcode(status) == 0


def test_python_threads_share_the_module(kavotrem):
    # More lengths than the module keeps plans for, so plans are made and dropped while other
    # threads transform.
    lengths = [2 ** k for k in range(1, 11)] + [3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 1369]
    signals = {n: random_array((4, n), np.complex128, seed=n) for n in lengths}
    expected = {n: bits(kavotrem.fft(x)) for n, x in signals.items()}
    mismatches = []

    def transform_all(offset):
        for step in range(3 * len(lengths)):
            n = lengths[(offset + step) % len(lengths)]
            if not np.array_equal(bits(kavotrem.fft(signals[n], workers=2)), expected[n]):
                mismatches.append(n)

    threads = [threading.Thread(target=transform_all, args=(k,)) for k in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert mismatches == []


def test_a_thread_of_a_small_stack_transforms(kavotrem):
    # Python threads may be given little stack (threading.stack_size): the transforms keep their
    # work storage elsewhere. 128 KiB is below what numpy's own transforms run on.
    lengths = [64, 1000, 16384, 32760]
    signals = {n: random_array((3, n), np.complex128, seed=n) for n in lengths}
    expected = {n: (bits(kavotrem.fft(x)), bits(kavotrem.rfft(x.real))) for n, x in signals.items()}
    got = {}

    def transform_all():
        for n, x in signals.items():
            got[n] = (bits(kavotrem.fft(x)), bits(kavotrem.rfft(x.real)))

    previous = threading.stack_size(128 * 1024)
    try:
        thread = threading.Thread(target=transform_all)
        thread.start()
        thread.join()
    finally:
        threading.stack_size(previous)
    assert sorted(got) == lengths
    for n in lengths:
        assert np.array_equal(got[n][0], expected[n][0]) and np.array_equal(got[n][1], expected[n][1])


def largest_prime_factor(n):
    largest, p = 1, 2
    while p * p <= n:
        while n % p == 0:
            largest, n = p, n // p
        p += 1
    return max(largest, n)


def test_supported_lengths(kavotrem):
    supported = [n for n in range(1, 32768) if largest_prime_factor(n) <= 37]
    assert [n for n in range(-2, 33000) if kavotrem.is_supported_length(n)] == supported
    for n in (2 ** 40, 10 ** 30, -10 ** 30, np.int64(1000)):
        assert kavotrem.is_supported_length(n) == (n == 1000)
    # next_supported_length(n) for every n up to the largest supported length, by a scan.
    following = iter(supported)
    next_length = next(following)
    for n in range(-2, supported[-1] + 1):
        if n > next_length:
            next_length = next(following)
        assert kavotrem.next_supported_length(n) == next_length


def test_instruction_set_is_the_processors_unless_the_environment_caps_it(kavotrem):
    # KAVOTREM_BUILT_LEVELS: the build's levels, which CTest passes (none: a build of one).
    levels = os.environ.get("KAVOTREM_BUILT_LEVELS", "").split()
    running = kavotrem.instruction_set()
    assert running in (levels or ["sse2", "avx", "avx2", "avx512", "generic"])
    capped = subprocess.run(
        [sys.executable, "-c", "import kavotrem; print(kavotrem.instruction_set())"],
        env=dict(os.environ, KAVOTREM_INSTRUCTION_SET="sse2",
                 PYTHONPATH=os.path.dirname(kavotrem.__file__)),
        capture_output=True, text=True, check=True)
    assert capped.stdout == ("sse2" if levels else running) + "\n"


def test_compiler_names_the_compiler_that_built_the_module(kavotrem):
    # KAVOTREM_BUILT_COMPILER_VERSION: CMake's version of the build's C++ compiler, from CTest.
    assert kavotrem.compiler.startswith(("GCC ", "Clang "))
    version = os.environ.get("KAVOTREM_BUILT_COMPILER_VERSION")
    if version:
        assert version in kavotrem.compiler

"""kavotrem.rfft, irfft, hfft and ihfft against numpy.fft: values, lengths even and odd,
cropping and padding, axes, scaling, dtypes, layouts, threads and round trips."""
import contextlib
import warnings

import numpy as np
import pytest

from test_fft import LAYOUTS, RMS_BOUND_HIGH, bits, random_array, relative_rms, rms_bound

# numpy.exceptions from numpy 1.25 on, the numpy namespace before.
ComplexWarning = getattr(np, "exceptions", np).ComplexWarning

FROM_REALS = ["rfft", "ihfft"]  # n reals in, n // 2 + 1 bins out
FROM_SPECTRUM = ["irfft", "hfft"]  # n // 2 + 1 bins in, n reals out
FUNCTIONS = FROM_REALS + FROM_SPECTRUM


def input_of(function, shape, seed):
    """Random float64 input for a transform of reals, complex128 for one of a spectrum."""
    return random_array(shape, np.float64 if function in FROM_REALS else np.complex128, seed)


@contextlib.contextmanager
def warns_as_numpy(function, a):
    """numpy's ComplexWarning where a transform of reals drops imaginary parts; elsewhere no
    warning at all."""
    if function in FROM_REALS and np.iscomplexobj(a):
        with pytest.warns(ComplexWarning):
            yield
    else:
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            yield


# shape, axis, n, norm, dtype: even and odd lengths, every supported prime, the largest even
# length, cropping and padding (of the reals and of the bins), axes first, middle, last and
# negative, every norm, and the dtypes numpy converts (complex input to rfft and ihfft loses
# its imaginary parts). Where n is None, both the axis' length m (from reals) and 2 * (m - 1)
# (from bins) are supported lengths.
AGREEMENT_CASES = [
    ((1,), -1, 1, None, np.float64),
    ((2,), -1, None, "ortho", np.float64),
    ((3,), -1, None, None, np.complex128),
    ((5,), -1, 2, "forward", np.float64),
    ((37,), -1, None, "forward", np.float64),
    ((65,), -1, None, None, np.float64),
    ((74,), -1, 63, None, np.complex128),
    ((100,), -1, 105, "backward", np.float32),
    ((1001,), -1, None, None, np.float64),
    ((1369,), -1, None, "ortho", np.float64),
    ((2310,), -1, 2310, None, np.complex64),
    ((4096,), -1, None, None, np.float64),
    ((7429,), -1, 7429, "forward", np.float64),
    ((8192,), -1, 8192, None, np.complex128),
    ((10000,), -1, 10000, "ortho", np.float64),
    ((32760,), -1, 32760, None, np.float64),
    ((6, 60), 0, None, "ortho", np.float64),
    ((6, 60), 1, 150, None, np.float32),
    ((3, 5, 7), 1, 12, "backward", np.int64),
    ((3, 5, 7), 0, 5, "forward", np.int32),
    ((4, 50), -1, 30, None, np.complex128),
    ((50, 4), -2, 1, None, np.float64),
    ((5, 1), 1, 16, "ortho", np.uint8),
    ((9, 2), 0, 40, None, np.bool_),
    ((2, 3, 4, 5), 2, 27, None, np.float16),
    ((2, 3, 4, 5), -3, None, "forward", np.complex128),
    ((0, 16), -1, None, None, np.float64),
    ((3, 0), -1, 8, None, np.float64),
]


@pytest.mark.parametrize("shape, axis, n, norm, dtype", AGREEMENT_CASES)
@pytest.mark.parametrize("function", FUNCTIONS)
@pytest.mark.parametrize("accuracy", ["high", "classic"])
def test_agrees_with_numpy(kavotrem, accuracy, function, shape, axis, n, norm, dtype):
    a = random_array(shape, dtype)
    with warns_as_numpy(function, a):
        expected = getattr(np.fft, function)(a, n=n, axis=axis, norm=norm)
    with warns_as_numpy(function, a):
        result = getattr(kavotrem, function)(a, n=n, axis=axis, norm=norm, accuracy=accuracy)
    assert result.shape == expected.shape
    assert result.dtype == expected.dtype
    if not np.any(expected):
        assert np.array_equal(result, expected)
    else:
        # The length of the transform: of its reals.
        reals = expected.shape[axis] if function in FROM_SPECTRUM else n or shape[axis]
        assert relative_rms(result, expected) < rms_bound(accuracy, reals)


@pytest.mark.parametrize("function", FROM_REALS)
def test_complex_input_to_a_transform_of_reals_warns_as_numpy(kavotrem, function):
    a = random_array((3, 16), np.complex128)
    with warnings.catch_warnings(record=True) as numpy_warned:
        warnings.simplefilter("always")
        getattr(np.fft, function)(a)
    with warnings.catch_warnings(record=True) as warned:
        warnings.simplefilter("always")
        result = getattr(kavotrem, function)(a)
    assert [w.category for w in warned] == [w.category for w in numpy_warned] == [ComplexWarning]
    assert str(warned[0].message) == str(numpy_warned[0].message)
    assert np.array_equal(bits(result), bits(getattr(kavotrem, function)(a.real)))
    with warnings.catch_warnings():
        warnings.simplefilter("error", ComplexWarning)
        with pytest.raises(ComplexWarning):
            getattr(kavotrem, function)(a)


@pytest.mark.parametrize("layout", LAYOUTS)
@pytest.mark.parametrize("axis, n", [(0, None), (1, None), (1, 45), (0, 20), (1, 1)])
@pytest.mark.parametrize("function", FUNCTIONS)
def test_layout_does_not_change_bits(kavotrem, function, layout, axis, n):
    # Both axes m long, and their strided views, take n = m and n = 2 * (m - 1).
    view = LAYOUTS[layout](input_of(function, (28, 64), seed=2))
    contiguous = np.ascontiguousarray(view)
    transform = getattr(kavotrem, function)
    result = transform(view, n=n, axis=axis, norm="ortho")
    assert np.array_equal(bits(result), bits(transform(contiguous, n=n, axis=axis, norm="ortho")))
    expected = getattr(np.fft, function)(contiguous, n=n, axis=axis, norm="ortho")
    assert relative_rms(result, expected) < RMS_BOUND_HIGH


@pytest.mark.parametrize("function", FUNCTIONS)
def test_result_is_a_new_c_contiguous_array_and_the_input_is_kept(kavotrem, function):
    a = input_of(function, (8, 30), seed=1)
    kept = a.copy()
    transform = getattr(kavotrem, function)
    dtype = np.complex128 if function in FROM_REALS else np.float64
    for result in (transform(a), transform(a, axis=0), transform(a.T, n=64), transform(a, n=9)):
        assert result.dtype == dtype
        assert result.flags.c_contiguous and result.flags.writeable and result.flags.owndata
        assert not np.shares_memory(result, a)
    assert np.array_equal(bits(a), bits(kept))


@pytest.mark.parametrize("norm", [None, "backward", "ortho", "forward"])
@pytest.mark.parametrize("n", [1, 2, 7, 360, 1369, 7429, 10000])
@pytest.mark.parametrize("accuracy", ["high", "classic"])
def test_round_trip(kavotrem, accuracy, norm, n):
    # Two transforms, each within the accuracy's bound of the exact one; n given, since the
    # inverse's default length is even.
    x = random_array((3, n), np.float64, seed=n)
    for forward, inverse in (("rfft", "irfft"), ("ihfft", "hfft")):
        spectrum = getattr(kavotrem, forward)(x, norm=norm, accuracy=accuracy)
        back = getattr(kavotrem, inverse)(spectrum, n, norm=norm, accuracy=accuracy)
        assert back.dtype == np.float64
        assert relative_rms(back, x) < 2 * rms_bound(accuracy, n), forward


@pytest.mark.parametrize("function", FUNCTIONS)
@pytest.mark.parametrize("shape, axis", [((64, 1000), -1), ((64, 1001), 0), ((3, 5, 210), 1)])
def test_workers_do_not_change_bits(kavotrem, function, shape, axis):
    a = input_of(function, shape, seed=3)
    transform = getattr(kavotrem, function)
    one = bits(transform(a, axis=axis, norm="ortho", workers=1))
    for workers in (8, -1, 1000, None):
        assert np.array_equal(bits(transform(a, axis=axis, norm="ortho", workers=workers)), one)

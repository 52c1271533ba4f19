"""What kavotrem raises for input it cannot transform, and that it raises rather than crashes."""
import os

import numpy as np
import pytest

from conftest import PlanRejected

TRANSFORMS = ["fft", "ifft", "rfft", "irfft", "hfft", "ihfft"]

# Lengths the plan rejects, for each reason: a prime factor above 37 (alone, doubled, squared)
# and above the largest length (just, after 16-bit wrap-around, far).
REJECTED = [41, 82, 97 * 97, 32768, 66536, 2 ** 40]


def plan_message(plan_bits, n):
    with pytest.raises(PlanRejected) as rejected:
        plan_bits("forward", n)
    return str(rejected.value)


@pytest.mark.parametrize("n", REJECTED)
def test_unsupported_length_raises_the_plans_message(kavotrem, plan_bits, n):
    message = plan_message(plan_bits, n)
    assert str(n) in message
    for function in TRANSFORMS:
        with pytest.raises(ValueError) as given_n:
            getattr(kavotrem, function)(np.ones(8), n=n)
        assert str(given_n.value) == message, function
    if n <= 66536:
        for function in ("fft", "rfft", "ihfft"):
            with pytest.raises(ValueError) as axis_length:
                getattr(kavotrem, function)(np.ones((2, n)))
            assert str(axis_length.value) == message, function
    if n <= 66536 and n % 2 == 0:
        # From n // 2 + 1 bins, the default length is n.
        for function in ("irfft", "hfft"):
            with pytest.raises(ValueError) as from_bins:
                getattr(kavotrem, function)(np.ones((2, n // 2 + 1)))
            assert str(from_bins.value) == message, function


def test_length_beyond_64_bits_is_named_in_the_message(kavotrem, plan_bits):
    message = plan_message(plan_bits, 2 ** 40).replace(str(2 ** 40), str(10 ** 30))
    with pytest.raises(ValueError) as raised:
        kavotrem.fft(np.ones(8), n=10 ** 30)
    assert str(raised.value) == message


# Input numpy.fft refuses too: kavotrem raises a ValueError that is also of numpy's class
# (numpy raises IndexError for a 0-d array; its AxisError is both).
NUMPY_REFUSES = [
    (np.zeros(0), {}),
    (np.zeros((3, 0)), {}),
    (np.zeros((0, 3)), {"axis": 0}),
    (np.array(1.0), {}),
    (np.float64(1.0), {}),
    (5, {}),
    (np.zeros(8), {"n": 0}),
    (np.zeros(8), {"n": -1}),
    (np.zeros(8), {"n": -10 ** 30}),
    (np.zeros((2, 8)), {"axis": 2}),
    (np.zeros((2, 8)), {"axis": -3}),
    (np.zeros((2, 8)), {"axis": 10 ** 30}),
    (np.zeros(8), {"norm": "unitary"}),
    (np.zeros(8), {"norm": 1}),
    ([[1.0, 2.0], [3.0]], {}),
]


@pytest.mark.parametrize("a, arguments", NUMPY_REFUSES)
@pytest.mark.parametrize("function", TRANSFORMS)
def test_refuses_what_numpy_refuses(kavotrem, function, a, arguments):
    with pytest.raises(Exception) as numpy_raised:
        getattr(np.fft, function)(a, **arguments)
    with pytest.raises(ValueError) as raised:
        getattr(kavotrem, function)(a, **arguments)
    assert isinstance(raised.value, type(numpy_raised.value))


@pytest.mark.parametrize("function", ["irfft", "hfft"])
def test_one_bin_needs_a_length(kavotrem, function):
    # The default length from m bins, 2 * (m - 1), is 0.
    with pytest.raises(ValueError) as numpy_raised:
        getattr(np.fft, function)(np.ones(1))
    with pytest.raises(ValueError) as raised:
        getattr(kavotrem, function)(np.ones(1))
    assert str(raised.value) == str(numpy_raised.value)


# Input that is not numbers, and arguments of the wrong type.
NOT_NUMBERS = [
    (np.array([1.0, 2.0], dtype=object), {}),
    ([1.0, None], {}),
    (None, {}),
    (["1", "2"], {}),
    (np.array([b"ab", b"cd"]), {}),
    (np.array(["2026-12-22", "2026-12-23"], dtype="datetime64[D]"), {}),
    (np.array([1, 2], dtype="timedelta64[s]"), {}),
    (np.zeros(2, dtype=[("re", "f8"), ("im", "f8")]), {}),
    (np.zeros(8), {"n": 8.0}),
    (np.zeros(8), {"axis": 0.5}),
    (np.zeros(8), {"workers": 1.5}),
]


@pytest.mark.parametrize("a, arguments", NOT_NUMBERS)
@pytest.mark.parametrize("function", TRANSFORMS)
def test_not_numbers_raise_type_error(kavotrem, function, a, arguments):
    with pytest.raises(TypeError):
        getattr(kavotrem, function)(a, **arguments)


@pytest.mark.parametrize("workers", [0, -(os.cpu_count() or 1) - 1, -10 ** 30])
@pytest.mark.parametrize("function", ["fft", "rfft", "irfft"])
def test_workers_out_of_range(kavotrem, function, workers):
    with pytest.raises(ValueError, match="workers"):
        getattr(kavotrem, function)(np.zeros((4, 8)), workers=workers)


@pytest.mark.parametrize("accuracy", ["medium", "High", None, 1])
@pytest.mark.parametrize("function", TRANSFORMS)
def test_unknown_accuracy(kavotrem, function, accuracy):
    with pytest.raises(ValueError, match="accuracy"):
        getattr(kavotrem, function)(np.zeros(8), accuracy=accuracy)


@pytest.mark.parametrize("n", [32761, 2 ** 40, 10 ** 30])
def test_no_supported_length_above(kavotrem, n):
    with pytest.raises(ValueError) as raised:
        kavotrem.next_supported_length(n)
    assert str(n) in str(raised.value)


@pytest.mark.parametrize("function", ["is_supported_length", "next_supported_length"])
def test_length_queries_take_integers_only(kavotrem, function):
    for n in (8.0, "8", None):
        with pytest.raises(TypeError):
            getattr(kavotrem, function)(n)

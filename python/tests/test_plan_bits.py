"""kavotrem.fft and ifft give the C++ plan's bits on every row, times the norm's factor, and
rfft, irfft, hfft and ihfft the real plan's."""
import math

import numpy as np
import pytest

from test_fft import bits

# Lengths of every stage kind: radices 2 to 5, 8, 10, the odd primes to 37, their mixtures,
# the menu's and the largest supported length.
LENGTHS = [1, 2, 3, 4, 5, 7, 8, 10, 16, 27, 37, 74, 100, 128, 210, 1000, 1001, 1369, 2310,
           6545, 7429, 8192, 10000, 32760]

# The factor each norm multiplies a transform of length n by, as numpy defines it.
FACTORS = {
    "forward": {None: lambda n: 1.0, "backward": lambda n: 1.0,
                "ortho": lambda n: 1.0 / math.sqrt(n), "forward": lambda n: 1.0 / n},
    "inverse": {None: lambda n: 1.0 / n, "backward": lambda n: 1.0 / n,
                "ortho": lambda n: 1.0 / math.sqrt(n), "forward": lambda n: 1.0},
}
FUNCTIONS = {"forward": "fft", "inverse": "ifft"}


def rows_of_every_kind(n, seed):
    """Random rows, a row of the values whose roundings are exact ({0, -0, +-0.5, +-1, +-2})
    and rows holding an infinity and a NaN."""
    rng = np.random.default_rng(seed)
    exact = np.array([0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.0, -2.0])
    rows = rng.standard_normal((5, n)) + 1j * rng.standard_normal((5, n))
    rows[2] = rng.choice(exact, n) + 1j * rng.choice(exact, n)
    rows[3, n // 2] = complex(math.inf, 1.0)
    rows[4, n // 3] = complex(0.5, math.nan)
    return rows


def scaled(values, factor):
    """Each real and imaginary part times factor (numpy's complex * float would multiply
    complex numbers)."""
    if factor == 1.0:
        return values
    if not np.iscomplexobj(values):
        return values * factor
    result = np.empty_like(values)
    result.real = values.real * factor
    result.imag = values.imag * factor
    return result


@pytest.mark.parametrize("n", LENGTHS)
@pytest.mark.parametrize("direction", ["forward", "inverse"])
@pytest.mark.parametrize("accuracy", ["high", "classic"])
def test_rows_have_the_plans_bits(kavotrem, plan_bits, accuracy, direction, n):
    rows = rows_of_every_kind(n, seed=n)
    expected = plan_bits(direction, n, rows, accuracy)
    for norm, factor in FACTORS[direction].items():
        result = getattr(kavotrem, FUNCTIONS[direction])(rows, norm=norm, workers=4,
                                                         accuracy=accuracy)
        assert np.array_equal(bits(result), bits(scaled(expected, factor(n)))), norm


@pytest.mark.parametrize("direction", ["forward", "inverse"])
@pytest.mark.parametrize("n", [16, 60, 90])  # cropping, the whole axis, padding
def test_strided_rows_along_a_middle_axis(kavotrem, plan_bits, direction, n):
    a = rows_of_every_kind(7 * 60, seed=4).reshape(5, 7, 60).transpose(0, 2, 1)[::-1, :, ::2]
    # The rows the module reads, cropped or padded, one after another.
    taken = np.zeros((5, 4, n), dtype=np.complex128)
    length = min(n, a.shape[1])
    taken[:, :, :length] = np.moveaxis(a, 1, -1)[:, :, :length]
    expected = plan_bits(direction, n, taken.reshape(-1, n)).reshape(taken.shape)
    result = getattr(kavotrem, FUNCTIONS[direction])(a, n=n, axis=1, norm="ortho")
    assert np.array_equal(bits(result),
                          bits(np.moveaxis(scaled(expected, 1.0 / math.sqrt(n)), -1, 1)))


# The real transforms: the direction of the real plan each runs, the norm's direction it scales
# by, and whether its complex side is conjugated (numpy's hfft and ihfft: the plan on the
# conjugate spectrum, the conjugate of the plan's spectrum).
REAL_FUNCTIONS = {
    "rfft": ("real-forward", "forward", False),
    "ihfft": ("real-forward", "inverse", True),
    "irfft": ("real-inverse", "inverse", False),
    "hfft": ("real-inverse", "forward", True),
}


@pytest.mark.parametrize("n", LENGTHS)
@pytest.mark.parametrize("function", REAL_FUNCTIONS)
@pytest.mark.parametrize("accuracy", ["high", "classic"])
def test_real_rows_have_the_real_plans_bits(kavotrem, plan_bits, accuracy, function, n):
    direction, norm_direction, conjugated = REAL_FUNCTIONS[function]
    rows = rows_of_every_kind(n, seed=n)
    if direction == "real-forward":
        given = np.concatenate([rows.real, rows.imag])
        expected = plan_bits(direction, n, given, accuracy)
    else:
        given = rows[:, :n // 2 + 1]  # rows n elements apart
        expected = plan_bits(direction, n, np.conj(given) if conjugated else given, accuracy)
    for norm, factor in FACTORS[norm_direction].items():
        result = getattr(kavotrem, function)(given, n=n, norm=norm, workers=4,
                                             accuracy=accuracy)
        wanted = scaled(expected, factor(n))
        if conjugated and direction == "real-forward":
            wanted = np.conj(wanted)
        assert np.array_equal(bits(result), bits(wanted)), norm

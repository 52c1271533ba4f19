"""Checks the engine's unit roots against an independent evaluation: every value the dump prints,
fillUnitRoots at whole lengths and unitRoot at the hard cases, must be the double nearest the
exact cos(2 pi k / n) or sin(2 pi k / n), and a zero +0.0; and each high-accuracy kernel
constant the double nearest its exact value.

The fills are checked against the powers of exp(2 pi i / n), taken from mpmath at 256 bits and
multiplied up in Python's integers with a bound on their error; the hard cases against mpmath's
cos and sin at 400 bits and more. Python's division of integers rounds to the nearest double, so
a value is known when both ends of its error interval round alike.

Usage: check_unit_roots.py DUMP_COMMAND...   (exit status 77: mpmath is missing, skipped)
"""
import struct
import subprocess
import sys

try:
    import mpmath
except ImportError:
    print("mpmath is not installed (Debian: python3-mpmath): the unit roots are not checked")
    sys.exit(77)

POWER_BITS = 256  # the fixed point of the powers, in units of 2^-POWER_BITS


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def quarter_turn_values(j, n):
    """The exact (cos, sin) where one is zero: 0 is the only value that no error interval can
    settle, and by Niven's theorem the rational values at rational angles are 0, +-1/2 and +-1,
    so the others (1/2 among them) are settled by the intervals."""
    if (4 * j) % n:
        return None
    return [(1.0, 0.0), (0.0, 1.0), (-1.0, 0.0), (0.0, -1.0)][4 * j // n]


def nearest(value, error, scale):
    """The double nearest every number within error of value (both in units of 2^-scale), or
    None when the interval holds a rounding midpoint."""
    low, high = (value - error) / (1 << scale), (value + error) / (1 << scale)
    return low if low == high else None


def exact_values(j, n):
    """(cos, sin) of 2 pi j / n, each the nearest double, from mpmath, at rising precision."""
    known = quarter_turn_values(j, n)
    if known:
        return known
    for precision in (400, 800, 1600, 3200):
        with mpmath.workprec(precision + 20):
            angle = 2 * mpmath.pi * j / n
            scale = precision - 20
            values = [nearest(int(mpmath.floor(f(angle) * mpmath.mpf(2) ** scale)), 2, scale)
                      for f in (mpmath.cos, mpmath.sin)]
        if None not in values:
            return tuple(values)
    raise RuntimeError(f"cos and sin of 2 pi {j} / {n} are not settled at 3200 bits")


def check_fill(n, rows, failures):
    """rows[j] = (cosine bits, sine bits) for j = 0..n-1. The j-th power of the rounded root is
    off by less than 3 units per multiplication (the root's error and two truncations)."""
    with mpmath.workprec(POWER_BITS + 64):
        angle = 2 * mpmath.pi / n
        root_re = int(mpmath.nint(mpmath.cos(angle) * mpmath.mpf(2) ** POWER_BITS))
        root_im = int(mpmath.nint(mpmath.sin(angle) * mpmath.mpf(2) ** POWER_BITS))
    re, im = 1 << POWER_BITS, 0
    for j, row in enumerate(rows):
        expected = quarter_turn_values(j, n)
        if expected is None:
            error = 3 * j + 2
            expected = (nearest(re, error, POWER_BITS), nearest(im, error, POWER_BITS))
            if None in expected:
                expected = exact_values(j, n)
        if row != tuple(bits(v) for v in expected):
            failures.append(f"fill {n}: j = {j} gives {row[0]:016x} {row[1]:016x}, not "
                            f"{expected[0].hex()} {expected[1].hex()}")
        re, im = (re * root_re - im * root_im) >> POWER_BITS, (re * root_im + im * root_re) >> POWER_BITS


# The exact value of each constant the high-accuracy set's form reads, c(k, n) and s(k, n) being the cosine
# and sine of 2 pi k / n.
KERNEL_CONSTANTS = {
    "r3Sin": lambda c, s: s(1, 3),
    "r5CosHalfDiff": lambda c, s: (c(1, 5) - c(2, 5)) / 2,
    "r8Diag": lambda c, s: mpmath.sqrt(mpmath.mpf(1) / 2),
    "r3CosDirect": lambda c, s: c(1, 3),
    "r5CosMeanDirect": lambda c, s: (c(1, 5) + c(2, 5)) / 2,
    "r5SinOne": lambda c, s: s(1, 5),
    "r5SinTwo": lambda c, s: s(2, 5),
}


def nearest_constant(name):
    """The double nearest the constant's exact value: its rational ones exactly, the others
    (irrational) settled by an interval of mpmath's error at 400 bits."""
    with mpmath.workprec(420):
        def c(k, n):
            return mpmath.cos(2 * mpmath.pi * k / n)

        def s(k, n):
            return mpmath.sin(2 * mpmath.pi * k / n)

        value = KERNEL_CONSTANTS[name](c, s)
        scale = 400
        fixed = int(mpmath.nint(value * mpmath.mpf(2) ** scale))
    if fixed % (1 << (scale - 4)) == 0:  # -0.5 and -0.25
        return fixed / (1 << scale)
    result = nearest(fixed, 4, scale)
    if result is None:
        raise RuntimeError(f"{name} is not settled at 400 bits")
    return result


def main():
    lines = subprocess.run(sys.argv[1:], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    failures = []
    lengths = cases = values = 0
    constants = set()
    i = 0
    while i < len(lines):
        fields = lines[i].split()
        if fields[0] == "fill":
            n = int(fields[1])
            rows = [tuple(int(f, 16) for f in line.split()) for line in lines[i + 1:i + 1 + n]]
            check_fill(n, rows, failures)
            lengths += 1
            values += 2 * n
            i += 1 + n
        elif fields[0] == "constant":
            name, value = fields[1], int(fields[2], 16)
            expected = nearest_constant(name)
            if value != bits(expected):
                failures.append(f"kernel constant {name} is {value:016x}, not {expected.hex()}")
            constants.add(name)
            values += 1
            i += 1
        else:
            k, n = int(fields[1]), int(fields[2])
            row = (int(fields[3], 16), int(fields[4], 16))
            expected = exact_values(k % n, n)
            if row != tuple(bits(v) for v in expected):
                failures.append(f"unitRoot({k}, {n}) gives {row[0]:016x} {row[1]:016x}, not "
                                f"{expected[0].hex()} {expected[1].hex()}")
            cases += 1
            values += 2
            i += 1
    for failure in failures[:20]:
        print(failure)
    if constants != set(KERNEL_CONSTANTS):
        failures.append(f"the dump gives the kernel constants {sorted(constants)}")
    print(f"{values} values checked ({lengths} lengths filled, {cases} hard cases, "
          f"{len(constants)} kernel constants), {len(failures)} failures")
    return 1 if failures or not lengths or not cases else 0


if __name__ == "__main__":
    sys.exit(main())

"""Checks the engine's sine and cosine against mpmath: the table holds exactly the angles the
engines form, and every value printed by the dump is the double nearest the exact cosine or
sine of its angle.

Usage: check_sine_cosine.py DUMP_COMMAND...   (exit status 77: mpmath is missing, skipped)
"""
import math
import subprocess
import sys

try:
    import mpmath
except ImportError:
    print("mpmath is not installed (Debian: python3-mpmath): the sine and cosine table is not "
          "checked")
    sys.exit(77)

MAX_PRIME = 37
MAX_SPAN = 32767
mpmath.mp.prec = 320  # far beyond the 53 bits of a double and the cancellation near pi


def is_supported(m):
    for p in range(2, MAX_PRIME + 1):
        while m % p == 0:
            m //= p
    return m == 1


def is_nearest(value, exact):
    """Whether the double value is closer to exact than both its neighbours are."""
    distance = abs(mpmath.mpf(value) - exact)
    return all(abs(mpmath.mpf(math.nextafter(value, toward)) - exact) > distance
               for toward in (-math.inf, math.inf))


def main():
    lines = subprocess.run(sys.argv[1:], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    rows = {"table": [], "evaluated": []}
    pi = None
    for line in lines:
        fields = line.split()
        if fields[0] == "pi":
            pi = float.fromhex(fields[1])
        else:
            rows[fields[0]].append(tuple(float.fromhex(f) for f in fields[1:]))

    failures = []
    if not is_nearest(pi, mpmath.pi):
        failures.append(f"pi {pi.hex()} is not the nearest double of pi")
    expected = [(2.0 / m) * pi for m in range(1, MAX_SPAN + 1) if is_supported(m)]
    expected += [(pi / radix) * 2.0 for radix in range(1, MAX_PRIME + 1)]
    if [row[0] for row in rows["table"]] != expected:
        failures.append("the table's angles are not (2.0 / m) * pi for every supported span m "
                        "and (pi / radix) * 2.0 for every radix 1..37")

    checked = 0
    for kind, table in rows.items():
        for angle, cosine, sine in table:
            exact = mpmath.mpf(angle)
            for name, value, function in (("cos", cosine, mpmath.cos), ("sin", sine, mpmath.sin)):
                checked += 1
                if not is_nearest(value, function(exact)):
                    failures.append(f"{kind}: {name}({angle.hex()}) = {value.hex()} is not the "
                                    "nearest double")
    for failure in failures[:20]:
        print(failure)
    print(f"{checked} values checked ({len(rows['table'])} tabulated angles, "
          f"{len(rows['evaluated'])} evaluated), {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

"""Fixtures of the module's tests: the module under test and the C++ plan's output bits.

Run from CTest (KAVOTREM_MODULE_DIR set), the module must be the one built in that folder and
the plan_bits program must be given: a missing piece fails the tests instead of skipping them.
Run by hand, without them, the tests skip.
"""
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

UNDER_CTEST = "KAVOTREM_MODULE_DIR" in os.environ


class PlanRejected(Exception):
    """The C++ plan refused the length; the message is the plan's."""


def _missing(reason):
    if UNDER_CTEST:
        pytest.fail(reason, pytrace=False)
    pytest.skip(reason)


@pytest.fixture(scope="session")
def kavotrem():
    try:
        import kavotrem as module
    except ImportError as error:
        _missing(f"the kavotrem module does not import: {error}")
    if UNDER_CTEST:
        built_in = Path(os.environ["KAVOTREM_MODULE_DIR"]).resolve()
        if Path(module.__file__).resolve().parent != built_in:
            pytest.fail(f"imported {module.__file__}, not the module built in {built_in}",
                        pytrace=False)
    return module


# Each direction of plan_bits: the dtypes of its input and output rows, and their lengths for
# the plan's length n.
PLAN_ROWS = {
    "forward": (np.complex128, lambda n: n, np.complex128, lambda n: n),
    "inverse": (np.complex128, lambda n: n, np.complex128, lambda n: n),
    "real-forward": (np.float64, lambda n: n, np.complex128, lambda n: n // 2 + 1),
    "real-inverse": (np.complex128, lambda n: n // 2 + 1, np.float64, lambda n: n),
}


@pytest.fixture(scope="session")
def plan_bits():
    """plan_bits(direction, n, rows, accuracy): the C++ plan's transform of each row of a 2-D
    array by a plan of the accuracy ("high" or "classic") and length n: "forward" or "inverse"
    by kavotrem::FftPlan (rows of n complex128 values in and out), "real-forward" by
    kavotrem::RealFftPlan::forward (n float64 values in, n // 2 + 1 complex128 out) or
    "real-inverse" by its inverse (back); raises PlanRejected for a bad n."""
    binary = os.environ.get("KAVOTREM_PLAN_BITS")
    if not binary:
        _missing("KAVOTREM_PLAN_BITS does not name the plan_bits program")

    def run(direction, n, rows=None, accuracy="high"):
        in_dtype, in_length, out_dtype, out_length = PLAN_ROWS[direction]
        rows = np.ascontiguousarray(np.zeros((0, in_length(n))) if rows is None else rows,
                                    dtype=in_dtype)
        done = subprocess.run([binary, direction, str(n), accuracy], input=rows.tobytes(),
                              capture_output=True)
        if done.returncode == 2:
            raise PlanRejected(done.stderr.decode().strip())
        assert done.returncode == 0, done.stderr.decode()
        return np.frombuffer(done.stdout, dtype=out_dtype).reshape(len(rows), out_length(n))

    return run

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


@pytest.fixture(scope="session")
def plan_bits():
    """plan_bits(direction, n, rows, accuracy): the C++ plan's transform ("forward" or
    "inverse") of each row of a 2-D array of n columns, as complex128, by a plan of the accuracy
    ("high" or "classic"); raises PlanRejected for a bad n."""
    binary = os.environ.get("KAVOTREM_PLAN_BITS")
    if not binary:
        _missing("KAVOTREM_PLAN_BITS does not name the plan_bits program")

    def run(direction, n, rows=None, accuracy="high"):
        rows = np.ascontiguousarray(np.zeros((0, n)) if rows is None else rows,
                                    dtype=np.complex128)
        done = subprocess.run([binary, direction, str(n), accuracy], input=rows.tobytes(),
                              capture_output=True)
        if done.returncode == 2:
            raise PlanRejected(done.stderr.decode().strip())
        assert done.returncode == 0, done.stderr.decode()
        return np.frombuffer(done.stdout, dtype=np.complex128).reshape(rows.shape)

    return run

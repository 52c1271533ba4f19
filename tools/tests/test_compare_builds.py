#!/usr/bin/env python3
"""Tests of compare_builds.py, on stand-in benchmark binaries whose times are fixed."""

import os
import stat
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "compare_builds.py"


def stand_in(directory, name, times, scale_variable=None):
    """A benchmark binary that prints Google Benchmark's JSON of times {row: microseconds},
    each multiplied by the number in scale_variable when it is set."""
    path = directory / name
    path.write_text(textwrap.dedent(f"""\
        #!{sys.executable}
        import json, os
        scale = float(os.environ.get({scale_variable!r}, 1)) if {scale_variable!r} else 1
        rows = [{{"name": name, "run_type": "iteration", "real_time": t * scale}}
                for name, t in {times!r}.items()]
        print(json.dumps({{"context": {{"kavotrem_instruction_set": "avx2"}},
                           "benchmarks": rows}}))
        """))
    path.chmod(path.stat().st_mode | stat.S_IEXEC)
    return path


def compare(*arguments):
    return subprocess.run([sys.executable, str(SCRIPT), "--core", "none", "--rounds", "3",
                           *map(str, arguments)], capture_output=True, text=True)


class CompareBuilds(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.tmp = Path(self.directory.name)

    def tearDown(self):
        self.directory.cleanup()

    def test_ratios_to_fftw_and_to_each_builds_baseline(self):
        a = stand_in(self.tmp, "a", {"plan_split/128": 2.0, "fftw_interleaved/128": 1.0,
                                     "plan_split/1000": 4.0, "fftw_interleaved/1000": 2.0})
        b = stand_in(self.tmp, "b", {"plan_split/128": 3.0, "fftw_interleaved/128": 2.0,
                                     "plan_split/1000": 4.0, "fftw_interleaved/1000": 1.0},
                     scale_variable="SCALE")
        out = self.tmp / "docs" / "builds.md"
        done = compare("--build", f"a={a}", "--build", f"b={b}",
                       "--build", f"b half:b={b},SCALE=0.5", "--rows", "plan_split", "--out", out)
        self.assertEqual(done.returncode, 0, done.stderr)
        text = out.read_text()
        self.assertEqual(done.stdout, text + "\n")  # printed as written
        self.assertIn("| N | a | b | b half | b / a | b half / b |", text)
        self.assertIn("| 128 | 2.000 | 1.500 | 1.500 | 1.500 | 0.500 |", text)
        self.assertIn("| 1000 | 2.000 | 4.000 | 4.000 | 1.000 | 0.500 |", text)
        self.assertIn("b / a: median 1.250, largest 1.500 (N = 128)", text)
        self.assertIn("b half / b: median 0.500, largest 0.500 (N = 128)", text)
        self.assertIn("- b half: ?, running at avx2 (SCALE=0.5)", text)

    def test_a_baseline_that_names_no_build_is_an_error(self):
        a = stand_in(self.tmp, "a", {"plan_split/128": 2.0, "fftw_interleaved/128": 1.0})
        done = compare("--build", f"a:c={a}", "--out", self.tmp / "out.md")
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("a: no build named 'c'", done.stderr)


if __name__ == "__main__":
    unittest.main()

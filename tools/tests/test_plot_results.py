#!/usr/bin/env python3
"""Tests of plot_results.py: parsing of both inputs, and the PNGs each mode writes.

Exits with 77 (reported by CTest as skipped) when gnuplot is not installed. With
KAVOTREM_BENCH_BINARY set to the comparison benchmark, also plots a short run of it.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
SCRIPT = HERE.parent / "plot_results.py"
sys.path.insert(0, str(SCRIPT.parent))
import plot_results  # noqa: E402

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def row(name, mflops, run_type="iteration", **counters):
    return {"name": name, "run_name": name, "run_type": run_type, "iterations": 1000,
            "real_time": 1.5, "cpu_time": 1.5, "time_unit": "us", "MFLOPS": mflops, **counters}


# Two libraries over both kinds of length, with rms errors on some rows, a repeated row and
# an aggregate whose figures must not count.
FULL_ROWS = [
    row("kavotrem/128", 1000.0, rmsError=2.0**-53, toneDb=-310.0),
    row("kavotrem/128", 3000.0, rmsError=3 * 2.0**-53, toneDb=-310.0),
    row("kavotrem/128_mean", 1e9, run_type="aggregate", rmsError=1.0),
    row("kavotrem/1024", 2500.0, rmsError=3e-16),
    row("kavotrem/1000", 1800.0, rmsError=3e-16),
    row("kavotrem/4410", 1500.0),
    row("fftw_split/128", 4000.0, rmsError=1e-16),
    row("fftw_split/1000", 3500.0, rmsError=1.5e-16),
    {"name": "kissfft/128", "run_type": "iteration", "error_occurred": True,
     "error_message": "unavailable"},
]


def write_json(path, rows):
    path.write_text(json.dumps({"context": {"library_build_type": "release"}, "benchmarks": rows}))


def run_script(*arguments):
    return subprocess.run([sys.executable, str(SCRIPT), *map(str, arguments)],
                          capture_output=True, text=True)


class PlotResultsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="plot_results_"))
        self.addCleanup(shutil.rmtree, self.tmp)

    def assertPng(self, path):
        self.assertTrue(path.is_file(), f"{path} missing")
        self.assertEqual(path.read_bytes()[:8], PNG_SIGNATURE, f"{path} is not a PNG")

    def test_results_file_records_and_plot(self):
        fixture = HERE / "kavotrem.txt"
        self.assertEqual(plot_results.load_results_file(fixture), [
            (100, 0.0, -302.4), (200, 0.0, -301.9), (500, 0.0001, -300.7),
            (1000, 0.0002, -300.2), (128, 0.0, -303.1), (8192, 0.0011, -297.6)])
        done = run_script("results", fixture, "--out", self.tmp / "plots")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertPng(self.tmp / "plots" / "kavotrem.png")

    def test_results_file_without_records_or_title_is_refused(self):
        header_only = self.tmp / "header_only.txt"
        header_only.write_text("\n" + plot_results.RESULTS_TITLE
                               + "\n\nLength  Time [s]  Accuracy [dB]\n")
        other = self.tmp / "other.txt"
        other.write_text("\n   128   0.0000     -303.1   ")
        for path, message in [(header_only, "no plottable record"),
                              (other, "not a kavotrem result file")]:
            done = run_script("results", path, "--out", self.tmp / "plots")
            self.assertEqual(done.returncode, 1, path.name)
            self.assertIn(message, done.stderr)
        self.assertFalse(list((self.tmp / "plots").glob("*.png")))

    def test_benchmark_rows_are_averaged_per_library_and_length(self):
        path = self.tmp / "bench.json"
        write_json(path, FULL_ROWS)
        data = plot_results.load_benchmark_json(path)
        self.assertEqual(set(data), {"kavotrem", "fftw_split"})
        self.assertEqual(data["kavotrem"][128], {"MFLOPS": 2000.0, "rmsError": 2.0**-52,
                                                 "toneDb": -310.0, "microseconds": 1.5})
        self.assertEqual(data["kavotrem"][4410], {"MFLOPS": 1500.0, "microseconds": 1.5})
        self.assertEqual(sorted(data["fftw_split"]), [128, 1000])

    def test_bench_mode_runs_the_binary_and_plots_speed_and_error(self):
        # A stand-in for the benchmark program: records its arguments, writes the JSON.
        binary = self.tmp / "fake_bench"
        binary.write_text(textwrap.dedent(f"""\
            #!{sys.executable}
            import json, sys
            from pathlib import Path
            Path({str(self.tmp / "arguments")!r}).write_text("\\n".join(sys.argv[1:]))
            out = next(a.split("=", 1)[1] for a in sys.argv if a.startswith("--benchmark_out="))
            Path(out).write_text(json.dumps({{"benchmarks": {FULL_ROWS!r}}}))
            """))
        binary.chmod(0o755)
        out = self.tmp / "plots"
        done = run_script("bench", "--binary", binary, "--out", out, "--min-time", "0.01",
                          "--repetitions", "3")
        self.assertEqual(done.returncode, 0, done.stderr)
        arguments = (self.tmp / "arguments").read_text().split("\n")
        self.assertIn("--benchmark_min_time=0.01", arguments)
        self.assertIn("--benchmark_repetitions=3", arguments)
        self.assertIn("--benchmark_out_format=json", arguments)
        self.assertTrue((out / "bench.json").is_file())
        self.assertPng(out / "mflops.png")
        self.assertPng(out / "rms_error.png")
        # The table behind the plots: powers of two first, a blank cell for a missing row.
        table = (out / "table.md").read_text().split("\n")
        self.assertIn("| N | kavotrem | fftw_split |", table)
        speed_rows = [line for line in table[:12] if line.startswith("| 1")]
        self.assertEqual(speed_rows[:2], ["| 128 | 1.5 (2000) | 1.5 (4000) |",
                                          "| 1024 | 1.5 (2500) |  |"])
        self.assertIn("| 128 | -310.0 / 2.2e-16 | - / 1e-16 |", table)
        accuracy = table[next(i for i, line in enumerate(table) if line.startswith("Accuracy")):]
        self.assertFalse([line for line in accuracy if line.startswith("| 4410 ")])

    @unittest.skipUnless(os.environ.get("KAVOTREM_BENCH_BINARY"), "KAVOTREM_BENCH_BINARY not set")
    def test_bench_mode_on_a_short_run_of_the_real_benchmark(self):
        out = self.tmp / "plots"
        done = run_script("bench", "--binary", os.environ["KAVOTREM_BENCH_BINARY"], "--out", out,
                          "--min-time", "0.01", "--filter", "/(128|1000)(/|$)")
        self.assertEqual(done.returncode, 0, done.stderr)
        data = plot_results.load_benchmark_json(out / "bench.json")
        self.assertEqual(sorted(data["kavotrem"]), [128, 1000])
        self.assertPng(out / "mflops.png")
        if any("rmsError" in c for by_length in data.values() for c in by_length.values()):
            self.assertPng(out / "rms_error.png")

    def test_json_without_error_counters_gives_the_speed_plot_alone(self):
        path = self.tmp / "speed_only.json"
        write_json(path, [row("kissfft/256", 900.0), row("kissfft/512", 950.0)])
        out = self.tmp / "plots"
        done = run_script("json", path, "--out", out)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("no benchmark row has an rmsError counter", done.stdout)
        self.assertPng(out / "mflops.png")
        self.assertFalse((out / "rms_error.png").exists())

    def test_json_without_usable_rows_is_refused(self):
        path = self.tmp / "empty.json"
        write_json(path, [row("BM_Other", 5.0)])
        done = run_script("json", path, "--out", self.tmp / "plots")
        self.assertEqual(done.returncode, 1)
        self.assertIn("no benchmark row named <library>/<N>", done.stderr)


if __name__ == "__main__":
    if shutil.which("gnuplot") is None:
        print("gnuplot not found; plotting tests skipped")
        sys.exit(77)
    unittest.main()

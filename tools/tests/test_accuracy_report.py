#!/usr/bin/env python3
"""Tests of accuracy_report.py and numpy_round_trip.py on made-up runs, and of kavotrem_accuracy
as its user runs it.

With KAVOTREM_ACCURACY_BINARY set to kavotrem_accuracy, also runs it on a few lengths, checks
what it writes, adds numpy's round trip, feeds the result to the report, and checks how it
refuses bad options.
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOLS = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TOOLS))
import accuracy_report  # noqa: E402

REPORT = TOOLS / "accuracy_report.py"
NUMPY_ROUND_TRIP = TOOLS / "numpy_round_trip.py"
PROGRAM = os.environ.get("KAVOTREM_ACCURACY_BINARY")

CONTEXT = {"program": "kavotrem_accuracy", "date": "2027-01-03T10:00:00Z",
           "cpu_model": "AMD EPYC", "host_name": "vm", "compiler": "GCC 12.2.0",
           "fftw_version": "fftw-3.3.10", "fftw_planner": "FFTW_MEASURE",
           "reference": "FFTW quad precision", "lengths_from": "benchmark and sample",
           "seed": 1, "inputs": 3, "numpy_version": "1.24.2"}


def length(n, shape_class, high, classic, trip_high, real, trip_numpy=1e-15, benchmark=False,
           sample=True):
    """A length whose FFTW rms is 1e-16 and FFTW round trip 1e-15, and FFTW r2c's the same:
    the ratios are high, classic and trip_high as given, trip_high / trip_numpy * 1e-15
    against numpy, and the real libraries' (real high, real classic, real trip high) = real."""
    real_high, real_classic, real_trip_high = real
    return {"n": n, "factors": str(n), "class": shape_class, "group": shape_class,
            "benchmark": benchmark, "sample": sample,
            "rms_median": {"plan_high": high * 1e-16, "plan_classic": classic * 1e-16,
                           "fftw": 1e-16, "real_high": real_high * 1e-16,
                           "real_classic": real_classic * 1e-16, "fftw_r2c": 1e-16},
            "rms_max": {"plan_high": high * 2e-16, "plan_classic": classic * 2e-16,
                        "fftw": 2e-16, "real_high": real_high * 2e-16,
                        "real_classic": real_classic * 2e-16, "fftw_r2c": 2e-16},
            "round_trip_max": {"plan_high": trip_high * 1e-15, "plan_classic": 5e-14,
                               "fftw": 1e-15, "real_high": real_trip_high * 1e-15,
                               "real_classic": 4e-14, "fftw_r2c": 1e-15, "numpy": trip_numpy}}


# Three benchmark lengths (1000 also drawn in the sample), three 2-3-5 and two other ones of the
# sample. The high plan breaks the median bound over the 2-3-5 sample, the per-length rms bound
# at 96 and 1369, and the round-trip bound against numpy at 77. The real high plan breaks others:
# the median bound over the other sample, the per-length rms bound at 77 and the round-trip
# bound at 1000.
LENGTHS = [
    length(128, "2-3-5", 0.9, 10.0, 1.0, (0.8, 5.0, 1.0), benchmark=True, sample=False),
    length(1000, "2-3-5", 1.0, 50.0, 1.5, (1.0, 40.0, 2.5), benchmark=True),
    length(1369, "other", 1.3, 200.0, 1.1, (1.1, 100.0, 1.0), benchmark=True, sample=False),
    length(64, "2-3-5", 1.1, 5.0, 1.0, (0.9, 6.0, 1.0)),
    length(96, "2-3-5", 1.4, 8.0, 1.0, (1.05, 7.0, 1.2)),
    length(77, "other", 0.8, 30.0, 1.9, (1.3, 20.0, 1.0), trip_numpy=0.5e-15),
    length(98, "other", 1.0, 20.0, 1.0, (1.2, 15.0, 1.1)),
]

LIBRARIES = ["plan_high", "plan_classic", "fftw", "real_high", "real_classic", "fftw_r2c"]
REAL_LIBRARIES = LIBRARIES[3:]
REAL_CONTEXT = {"real_reference": "FFTW quad precision r2c",
                "real_inputs": "the real parts of the complex inputs"}


def run(document):
    return {"context": dict(CONTEXT, **REAL_CONTEXT), "libraries": list(LIBRARIES),
            "lengths": document}


def run_without_real(document):
    """A run of the program from before it measured the real libraries."""
    return {"context": dict(CONTEXT), "libraries": LIBRARIES[:3],
            "lengths": [dict(row, **{figure: {library: value
                                              for library, value in row[figure].items()
                                              if library not in REAL_LIBRARIES}
                                     for figure in ("rms_median", "rms_max", "round_trip_max")})
                        for row in document]}


class InTemporaryDirectory(unittest.TestCase):

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.tmp = Path(self.directory.name)

    def tearDown(self):
        self.directory.cleanup()

    def report(self, document, *arguments, expect=0):
        source = self.tmp / "accuracy.json"
        source.write_text(json.dumps(document))
        out = self.tmp / "accuracy.md"
        done = subprocess.run([sys.executable, str(REPORT), str(source), "--out", str(out),
                               *arguments], capture_output=True, text=True)
        self.assertEqual(done.returncode, expect, done.stderr)
        return (out.read_text() if expect == 0 else done.stderr), done.stdout


class Report(InTemporaryDirectory):

    def test_summary_per_group_with_medians_and_worst_lengths(self):
        text, printed = self.report(run(LENGTHS))
        # Medians and worst (N) of rms high, rms classic, round trip against FFTW and numpy.
        self.assertIn("| benchmark lengths | 3 | 1.00 | 1.30 (1369) | 50.00 | 200.00 (1369) "
                      "| 1.10 | 1.50 (1000) | 1.10 | 1.50 (1000) |", text)
        # 1000 is a benchmark length and a sample one: it counts in both groups.
        self.assertIn("| sample, 2-3-5 | 3 | 1.10 | 1.40 (96) | 8.00 | 50.00 (1000) "
                      "| 1.00 | 1.50 (1000) | 1.00 | 1.50 (1000) |", text)
        self.assertIn("| sample, other | 2 | 0.90 | 1.00 (98) | 25.00 | 30.00 (77) "
                      "| 1.45 | 1.90 (77) | 2.40 | 3.80 (77) |", text)
        groups = [line.split(" | ")[0][2:] for line in text.split("## Summary")[1].split("Bounds")[0].splitlines()
                  if line.startswith("| ") and not line.startswith("| group")]
        self.assertEqual(groups, ["benchmark lengths", "sample, 2-3-5", "sample, other"])
        self.assertIn("| group | lengths | rms high / FFTW, median | worst (N) |", printed)
        self.assertNotIn("## Per length", printed)

    def test_bounds_met_or_broken_naming_the_lengths(self):
        text, _ = self.report(run(LENGTHS))
        self.assertIn("- rms high / FFTW, median over benchmark lengths: 1.00 (at most 1.00): met",
                      text)
        self.assertIn("- rms high / FFTW, median over sample, 2-3-5: 1.10 (at most 1.00): NOT met",
                      text)
        self.assertIn("- rms high / FFTW at every length: worst 1.40 at 96 (at most 1.25): "
                      "NOT met at 2 length(s): 96, 1369", text)
        self.assertIn("- round trip high / FFTW at every length: worst 1.90 at 77 "
                      "(at most 2.00): met", text)
        self.assertIn("- round trip high / numpy at every length: worst 3.80 at 77 "
                      "(at most 2.00): NOT met at 1 length(s): 77", text)

    def test_header_rows_per_length_and_a_run_without_numpy(self):
        rows = [dict(row, round_trip_max={k: v for k, v in row["round_trip_max"].items()
                                          if k != "numpy"}) for row in LENGTHS]
        document = run(rows)
        del document["context"]["numpy_version"]
        text, _ = self.report(document)
        self.assertIn("Lengths: the comparison benchmark's 3 lengths and the sweep's sample of "
                      "seed 1. Machine: AMD EPYC, host vm; 2027-01-03 10:00:00Z. Compiler: "
                      "GCC 12.2.0; fftw-3.3.10 with FFTW_MEASURE plans; 3 random inputs per "
                      "length.", text)
        self.assertIn("| round trip high / numpy, median | worst (N) |", text)
        self.assertIn("| 1.10 | 1.50 (1000) | - | - |", text)
        self.assertIn("- round trip high / numpy at every length: not measured", text)
        self.assertIn("| 77 | 77 | sample, other | 8.00e-17 | 3.00e-15 | 1.00e-16 | 1.90e-15 "
                      "| 5.00e-14 | 1.00e-15 | - |", text)
        per_length = [int(line.split(" | ")[0][2:]) for line in
                      text.split("## Per length")[1].splitlines()[4:] if line.startswith("| ")]
        self.assertEqual(per_length, sorted(row["n"] for row in LENGTHS))

    def test_real_input_summary_and_bounds_after_the_complex_ones(self):
        text, printed = self.report(run(LENGTHS))
        real = text.split("## Summary, real input")[1]
        self.assertIn("Real input: the real parts of the complex inputs, through the real-input "
                      "plan (kavotrem::RealFftPlan) and FFTW's r2c and c2r plans. rms as above "
                      "over the n/2 + 1 bins, ref from FFTW quad precision r2c;", real)
        self.assertIn("| group | lengths | rms real high / FFTW r2c, median | worst (N) "
                      "| rms real classic / FFTW r2c, median | worst (N) "
                      "| round trip real high / FFTW r2c, median | worst (N) |", real)
        # Medians and worst (N) of the real libraries' figures, 1000 again in both groups.
        self.assertIn("| benchmark lengths | 3 | 1.00 | 1.10 (1369) | 40.00 | 100.00 (1369) "
                      "| 1.00 | 2.50 (1000) |", real)
        self.assertIn("| sample, 2-3-5 | 3 | 1.00 | 1.05 (96) | 7.00 | 40.00 (1000) "
                      "| 1.20 | 2.50 (1000) |", real)
        self.assertIn("| sample, other | 2 | 1.25 | 1.30 (77) | 17.50 | 20.00 (77) "
                      "| 1.05 | 1.10 (98) |", real)
        bounds = real.split("Bounds on the real high plan:")[1].split("![")[0]
        self.assertEqual([line for line in bounds.splitlines() if line], [
            "- rms real high / FFTW r2c, median over benchmark lengths: 1.00 (at most 1.00): met",
            "- rms real high / FFTW r2c, median over sample, 2-3-5: 1.00 (at most 1.00): met",
            "- rms real high / FFTW r2c, median over sample, other: 1.25 (at most 1.00): NOT met",
            "- rms real high / FFTW r2c at every length: worst 1.30 at 77 (at most 1.25): "
            "NOT met at 1 length(s): 77",
            "- round trip real high / FFTW r2c at every length: worst 2.50 at 1000 "
            "(at most 2.00): NOT met at 1 length(s): 1000"])
        # The sections in order, the complex summary untouched by the real figures.
        headings = [line for line in text.splitlines()
                    if line.startswith("## ") or line.startswith("Bounds") or line.startswith("![")]
        self.assertEqual(headings, ["## Summary", "Bounds on the high plan:",
                                    "## Summary, real input", "Bounds on the real high plan:",
                                    "![rms error against length](accuracy.png)",
                                    "## Per length", "## Per length, real input"])
        self.assertIn("| benchmark lengths | 3 | 1.00 | 1.30 (1369) |",
                      text.split("## Summary, real input")[0])
        # Both summaries are printed, the rows per length are not.
        self.assertIn("| sample, other | 2 | 1.25 | 1.30 (77) |", printed)
        self.assertIn("- round trip real high / FFTW r2c at every length: worst 2.50", printed)
        self.assertNotIn("## Per length", printed)

    def test_real_rows_per_length(self):
        text, _ = self.report(run(LENGTHS))
        real = text.split("## Per length, real input")[1]
        self.assertIn("| N | factors | group | rms real high | rms real classic | rms FFTW r2c "
                      "| round trip real high | round trip real classic | round trip FFTW r2c |",
                      real)
        self.assertIn("| 77 | 77 | sample, other | 1.30e-16 | 2.00e-15 | 1.00e-16 | 1.00e-15 "
                      "| 4.00e-14 | 1.00e-15 |", real)
        rows = [int(line.split(" | ")[0][2:]) for line in real.splitlines()[4:]
                if line.startswith("| ")]
        self.assertEqual(rows, sorted(row["n"] for row in LENGTHS))
        # The complex rows keep their libraries' figures and numpy's column.
        complex_rows = text.split("## Per length\n")[1].split("## Per length, real input")[0]
        self.assertIn("| 77 | 77 | sample, other | 8.00e-17 | 3.00e-15 | 1.00e-16 | 1.90e-15 "
                      "| 5.00e-14 | 1.00e-15 | 5.00e-16 |", complex_rows)

    def test_a_run_without_the_real_libraries_has_no_real_sections(self):
        with_real, _ = self.report(run(LENGTHS))
        without, printed = self.report(run_without_real(LENGTHS))
        self.assertNotIn("real", without)
        self.assertNotIn("real", printed)
        # Up to the plot, the rest is the complex part of the full report.
        self.assertEqual(without.split("![")[0], with_real.split("## Summary, real input")[0])

    def test_refuses_a_run_without_lengths_or_of_another_shape(self):
        message, _ = self.report(run([]), expect=1)
        self.assertIn("the run holds no length", message)
        message, _ = self.report({"context": {}}, expect=1)
        self.assertIn("accuracy.json", message)


class Plot(unittest.TestCase):

    def test_log_log_points_per_library_with_the_caption(self):
        script = "\n".join(accuracy_report.plot_script(run(LENGTHS), "out.png").lines)
        self.assertIn("set logscale x 10", script)
        self.assertIn("set logscale y 10", script)
        self.assertIn('set output "out.png"', script)
        plot = [line for line in script.splitlines() if line.startswith("plot ")]
        self.assertEqual(len(plot), 1)
        titles = ["kavotrem plan, Accuracy::high", "kavotrem plan, Accuracy::classic",
                  "FFTW double", "kavotrem real-input plan, Accuracy::high",
                  "kavotrem real-input plan, Accuracy::classic", "FFTW r2c double"]
        for linetype, title in enumerate(titles, start=1):
            self.assertIn(f'with points lt {linetype} pt ', plot[0])
            self.assertIn(f'title "{title}"', plot[0])
        self.assertEqual(plot[0].count(" with points lt "), 6)
        self.assertNotIn("linespoints", plot[0])
        # Each library's points in order of length: the high plan's first block, the real
        # high plan's fourth.
        def block(number):
            lines = script.split(f"$data{number} << EOD\n")[1].split("\nEOD")[0].splitlines()
            return [[float(v) for v in line.split()] for line in lines[:2]]
        self.assertEqual(block(1), [[64, 1.1 * 1e-16], [77, 0.8 * 1e-16]])
        self.assertEqual(block(4), [[64, 0.9 * 1e-16], [77, 1.3 * 1e-16]])
        self.assertIn('"Machine: AMD EPYC, host vm; 2027-01-03 10:00:00Z"', script)
        self.assertIn("FFTW_MEASURE plans; 3 random inputs per length; numpy 1.24.2", script)

    def test_a_run_without_the_real_libraries_plots_the_complex_ones(self):
        script = "\n".join(accuracy_report.plot_script(run_without_real(LENGTHS),
                                                         "out.png").lines)
        plot = [line for line in script.splitlines() if line.startswith("plot ")][0]
        self.assertEqual(plot.count(" with points lt "), 3)
        self.assertNotIn("real", plot)


@unittest.skipUnless(PROGRAM, "KAVOTREM_ACCURACY_BINARY is not set")
class Program(InTemporaryDirectory):

    def test_a_short_run_through_numpy_and_the_report(self):
        output = self.tmp / "accuracy.json"
        # 1: one point, one bin; 12 and 100 even, the real plan's half-length path; 37 odd.
        done = subprocess.run([PROGRAM, "--lengths", "100,12,37,1", "--inputs", "2",
                               "--fftw-planner", "estimate", "--output", str(output)],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        complex_table, real_table = done.stdout.split("\n\n")
        for table, peer in [(complex_table, "fftw"), (real_table, "r2c")]:
            lines = table.splitlines()
            self.assertIn(f"rms {peer}", lines[2])
            self.assertEqual([line.split()[0] for line in lines[3:]], ["1", "12", "37", "100"])
        self.assertIn("real input", real_table.splitlines()[0])
        document = json.loads(output.read_text())
        self.assertEqual(document["context"]["fftw_planner"], "FFTW_ESTIMATE")
        self.assertEqual(document["context"]["inputs"], 2)
        self.assertEqual(document["context"]["lengths_from"], "list")
        self.assertIn("r2c", document["context"]["real_reference"])
        self.assertEqual(document["libraries"], ["plan_high", "plan_classic", "fftw",
                                                 "real_high", "real_classic", "fftw_r2c"])
        for row in document["lengths"]:
            for library in document["libraries"]:
                figures = (row["rms_median"][library], row["rms_max"][library],
                           row["round_trip_max"][library])
                if row["n"] == 1:
                    # A transform of one point is the point itself, and so is its inverse.
                    self.assertEqual(figures, (0.0, 0.0, 0.0), library)
                    continue
                # Double transforms: within a few units of rounding of the quad reference (a
                # real transform measured against the wrong bins would be off by far more).
                self.assertLess(figures[0], 1e-13, (library, row))
                self.assertGreater(figures[0], 1e-18, (library, row))
                self.assertLessEqual(figures[0], figures[1], library)
                self.assertLess(figures[2], 1e-12, (library, row))
            # The classic constants carry 14 digits: far from the high plans' at 100.
            if row["n"] == 100:
                self.assertGreater(row["rms_median"]["plan_classic"],
                                   10 * row["rms_median"]["plan_high"])
                self.assertGreater(row["rms_median"]["real_classic"],
                                   10 * row["rms_median"]["real_high"])
        try:
            import numpy  # noqa: F401
        except ImportError:
            self.skipTest("numpy is not installed for this Python")
        done = subprocess.run([sys.executable, str(NUMPY_ROUND_TRIP), str(output)],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        document = json.loads(output.read_text())
        self.assertIn("numpy_version", document["context"])
        for row in document["lengths"]:
            self.assertLess(row["round_trip_max"]["numpy"], 1e-14)
        text, _ = self.report(document)
        self.assertIn("| listed, 2-3-5 | 3 |", text)
        self.assertIn("| listed, other | 1 |", text)
        real = text.split("## Summary, real input")[1]
        self.assertIn("| listed, 2-3-5 | 3 |", real)
        self.assertIn("- round trip real high / FFTW r2c at every length: worst", real)

    def test_bad_options(self):
        for arguments, message in [(["--lengths", "41"], "41 is not a supported length"),
                                   (["--inputs", "0"], "--inputs: 1 to 1000"),
                                   (["--fftw-planner", "patient"], "measure or estimate"),
                                   (["--speed"], "--speed: no value")]:
            done = subprocess.run([PROGRAM, *arguments], capture_output=True, text=True)
            self.assertEqual(done.returncode, 2, arguments)
            self.assertIn(message, done.stderr)
            self.assertIn("usage: kavotrem_accuracy", done.stderr)


if __name__ == "__main__":
    unittest.main()

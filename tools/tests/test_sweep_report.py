#!/usr/bin/env python3
"""Tests of sweep_report.py on made-up sweeps, and of the sweep itself as its user runs it.

With KAVOTREM_SWEEP_BINARY set to kavotrem_sweep, also runs it on two lengths (one round of
short batches), checks what it prints and writes, feeds its JSON to the report, and checks
how it refuses bad options.
"""

import json
import math
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "sweep_report.py"
SWEEP = os.environ.get("KAVOTREM_SWEEP_BINARY")

ALL_LIBRARIES = ["plan_split", "plan_interleaved", "fftw_split", "fftw_interleaved", "kissfft"]
ALL_RATIOS = ["plan_split/fftw_interleaved", "plan_interleaved/fftw_interleaved",
              "plan_split/fftw_split", "kissfft/plan_interleaved"]


def length(n, factors, shape_class, group, ratio, kissfft, plan_split_us=1.0):
    """One length's row; every plan/FFTW ratio is `ratio`, KissFFT / plan is `kissfft`."""
    return {"n": n, "factors": factors, "class": shape_class, "group": group,
            "median_us": {"plan_split": plan_split_us, "plan_interleaved": 2.0,
                          "fftw_split": 3.0, "fftw_interleaved": 1.0, "kissfft": 9.0},
            "ratios": {"plan_split/fftw_interleaved": ratio,
                       "plan_interleaved/fftw_interleaved": ratio,
                       "plan_split/fftw_split": ratio, "kissfft/plan_interleaved": kissfft}}


def sweep(lengths, libraries=ALL_LIBRARIES, ratios=ALL_RATIOS, **context):
    return {"context": {"program": "kavotrem_sweep", "date": "2027-01-03T10:00:00Z",
                        "cpu_model": "AMD EPYC", "cpus_allowed": "12",
                        "build": "GNU 12.2.0 Release",
                        "instruction_set": "avx512", "fftw_version": "fftw-3.3.10",
                        "lengths_from": "sample", "seed": 1, "rounds": 9, "min_time_s": 0.005,
                        **context},
            "libraries": libraries, "ratios": ratios, "lengths": lengths}


REAL_LIBRARIES = ALL_LIBRARIES + ["real_forward", "real_inverse", "fftw_r2c", "kissfft_r2c"]
REAL_RATIOS = ALL_RATIOS + ["real_forward/plan_interleaved", "real_forward/fftw_r2c",
                            "real_inverse/real_forward", "kissfft_r2c/real_forward"]


def real_length(n, factors, shape_class, group, over_complex, over_fftw, inverse, kissfft=None):
    """A length's row with the real plan's ratios; KissFFT's real transform only where given, as
    the sweep leaves it out at odd lengths."""
    row = length(n, factors, shape_class, group, 1.0, 5.0)
    row["median_us"].update({"real_forward": 0.6, "real_inverse": 0.6, "fftw_r2c": 0.5})
    row["ratios"].update({"real_forward/plan_interleaved": over_complex,
                          "real_forward/fftw_r2c": over_fftw,
                          "real_inverse/real_forward": inverse})
    if kissfft is not None:
        row["median_us"]["kissfft_r2c"] = 2.0
        row["ratios"]["kissfft_r2c/real_forward"] = kissfft
    return row


# Even and odd lengths of both classes. The real forward over the complex plan meets its targets
# at even N and misses at odd 77; over FFTW it misses within 2-3-5 (at 96) and meets elsewhere;
# the inverse is too slow at 75.
REAL_LENGTHS = [
    real_length(64, "2^6", "2-3-5", "2-3-5 without 3", 0.55, 0.90, 1.05, kissfft=3.0),
    real_length(75, "3*5^2", "2-3-5", "2-3-5 with 3", 0.98, 1.10, 1.20),
    real_length(96, "2^5*3", "2-3-5", "2-3-5 with 3", 0.65, 1.30, 0.95, kissfft=2.0),
    real_length(77, "7*11", "other", "other, largest prime 11-13", 1.02, 0.50, 1.00),
    real_length(98, "2*7^2", "other", "other, largest prime 7", 0.50, 0.40, 1.00, kissfft=4.0),
]


def table(text, heading):
    """The rows of the summary table under the bold heading, as lists of cells."""
    body = text.split(f"**{heading}**")[1].split("\n\n")[1]
    return [line.strip("| ").split(" | ") for line in body.splitlines()[2:]]


# Two 2-3-5 lengths and three others in two groups; the plan slower than FFTW at 96 and 77.
LENGTHS = [
    length(64, "2^6", "2-3-5", "2-3-5 without 3", 0.9, 6.0),
    length(96, "2^5*3", "2-3-5", "2-3-5 with 3", 1.2, 4.0),
    length(77, "7*11", "other", "other, largest prime 11-13", 1.3, 10.0),
    length(98, "2*7^2", "other", "other, largest prime 7", 0.8, 12.0),
    length(1369, "37^2", "other", "other, largest prime 17-37", 0.5, 16.0,
           plan_split_us=7.39),
]


class InTemporaryDirectory(unittest.TestCase):
    """A test with a directory of its own, self.tmp, removed after it."""

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.tmp = Path(self.directory.name)

    def tearDown(self):
        self.directory.cleanup()


class Report(InTemporaryDirectory):

    def report(self, document, *arguments):
        source = self.tmp / "sweep.json"
        source.write_text(json.dumps(document))
        out = self.tmp / "docs" / "sweep.md"
        done = subprocess.run([sys.executable, str(SCRIPT), str(source), "--out", str(out),
                               *arguments], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        return out.read_text(), done.stdout

    def test_summary_per_factor_shape_with_the_worst_length_for_the_plan(self):
        text, printed = self.report(sweep(LENGTHS))
        self.assertIn("**plan split / FFTW interleaved** (below 1: the plan is faster)", text)
        # Per set: count, median, worst for the plan, where, how many lengths the plan loses.
        self.assertIn("| 2-3-5 | 2 | 1.050 | 1.200 | 96 | 1 |", text)
        self.assertIn("| other | 3 | 0.800 | 1.300 | 77 | 1 |", text)
        self.assertIn("| 2-3-5 with 3 | 1 | 1.200 | 1.200 | 96 | 1 |", text)
        self.assertIn("| 2-3-5 without 3 | 1 | 0.900 | 0.900 | 64 | 0 |", text)
        self.assertIn("| other, largest prime 11-13 | 1 | 1.300 | 1.300 | 77 | 1 |", text)
        self.assertIn("| other, largest prime 7 | 1 | 0.800 | 0.800 | 98 | 0 |", text)
        # Each class, then its groups in the order of their numbers, then all.
        first_table = text.split("## Summary")[1].split("**plan interleaved")[0]
        labels = [line.split(" | ")[0][2:] for line in first_table.splitlines()
                  if line.startswith("| ") and not line.startswith("| lengths")]
        self.assertEqual(labels, ["2-3-5", "2-3-5 with 3", "2-3-5 without 3", "other",
                                  "other, largest prime 7", "other, largest prime 11-13",
                                  "other, largest prime 17-37", "all"])
        self.assertIn("| all | 5 | 0.900 | 1.300 | 77 | 2 |", text)
        # With the plan below, the worst is the smallest ratio, and the plan never loses.
        self.assertIn("**KissFFT / plan interleaved** (above 1: the plan is faster)", text)
        kissfft_table = text.split("**KissFFT / plan interleaved**")[1]
        self.assertIn("| 2-3-5 | 2 | 5.000 | 4.000 | 96 | 0 |", kissfft_table)
        self.assertIn("| all | 5 | 10.000 | 4.000 | 96 | 0 |", kissfft_table)
        self.assertNotIn("## Per length", printed)  # the summary alone is printed
        self.assertIn("| all | 5 | 0.900 | 1.300 | 77 | 2 |", printed)
        self.assertNotIn("Targets", text)  # a run without the real plan has none of its own

    def test_real_plan_summary_by_parity_and_its_targets(self):
        text, printed = self.report(sweep(REAL_LENGTHS, REAL_LIBRARIES, REAL_RATIOS))
        self.assertTrue(text.startswith("Sweep of kavotrem::FftPlan and kavotrem::RealFftPlan "
                                        "against their peers at 5 lengths"), text[:100])
        # Over the complex plan: every set's even lengths, then its odd ones.
        self.assertEqual(table(text, "real forward / plan interleaved"), [
            ["2-3-5, even N", "2", "0.600", "0.650", "96", "0"],
            ["2-3-5, odd N", "1", "0.980", "0.980", "75", "0"],
            ["2-3-5 with 3, even N", "1", "0.650", "0.650", "96", "0"],
            ["2-3-5 with 3, odd N", "1", "0.980", "0.980", "75", "0"],
            ["2-3-5 without 3, even N", "1", "0.550", "0.550", "64", "0"],
            ["other, even N", "1", "0.500", "0.500", "98", "0"],
            ["other, odd N", "1", "1.020", "1.020", "77", "1"],
            ["other, largest prime 7, even N", "1", "0.500", "0.500", "98", "0"],
            ["other, largest prime 11-13, odd N", "1", "1.020", "1.020", "77", "1"],
            ["all, even N", "3", "0.550", "0.650", "96", "0"],
            ["all, odd N", "2", "1.000", "1.020", "77", "1"]])
        self.assertIn("**real forward / plan interleaved** (below 1: the real plan is faster)",
                      text)
        self.assertIn("**real inverse / real forward** (below 1: the inverse is faster)", text)
        self.assertIn("| 2-3-5 | 3 | 1.100 | 1.300 | 96 | 2 |",
                      text.split("**real forward / FFTW r2c**")[1])
        # KissFFT's real transform counts only the even lengths it ran at; a set without any
        # (other, largest prime 11-13) has no row.
        self.assertIn("**KissFFT r2c / real forward** (above 1: the real plan is faster)", text)
        self.assertEqual(table(text, "KissFFT r2c / real forward"), [
            ["2-3-5", "2", "2.500", "2.000", "96", "0"],
            ["2-3-5 with 3", "1", "2.000", "2.000", "96", "0"],
            ["2-3-5 without 3", "1", "3.000", "3.000", "64", "0"],
            ["other", "1", "4.000", "4.000", "98", "0"],
            ["other, largest prime 7", "1", "4.000", "4.000", "98", "0"],
            ["all", "3", "3.000", "2.000", "96", "0"]])
        targets = [
            "- real forward / plan interleaved, median over even N: 0.550 (at most 0.60): met",
            "- real forward / plan interleaved, worst over even N: 0.650 at 96 (at most 0.70): "
            "met",
            "- real forward / plan interleaved, worst over odd N: 1.020 at 77 (at most 1.00): "
            "NOT met at 1 length(s): 77",
            "- real forward / FFTW r2c, median over 2-3-5: 1.100 (at most 0.95): NOT met",
            "- real forward / FFTW r2c, worst over 2-3-5: 1.300 at 96 (at most 1.25): NOT met "
            "at 1 length(s): 96",
            "- real forward / FFTW r2c, median over other: 0.450 (at most 0.60): met",
            "- real inverse / real forward, worst over every length: 1.200 at 75 (at most 1.10): "
            "NOT met at 1 length(s): 75"]
        for report in (text, printed):
            at = report.index("Targets of the real plan's speed:")
            self.assertEqual(report[at:].split("\n")[2:2 + len(targets)], targets)
        # Per length: a library that did not run there reads "-".
        self.assertIn("| 75 | 3·5^2 | 2-3-5 with 3 | 1.000 | 1.000 | 1.000 | 5.000 | 0.980 | "
                      "1.100 | 1.200 | - | 1 | 2 | 0.6 | 0.6 |", text)
        self.assertIn("| real forward [µs] | real inverse [µs] |", text)

    def test_real_targets_without_fftw_are_not_measured(self):
        rows = [real_length(64, "2^6", "2-3-5", "2-3-5 without 3", 0.55, 0.9, 1.0, 3.0)]
        for row in rows:
            del row["ratios"]["real_forward/fftw_r2c"], row["median_us"]["fftw_r2c"]
        ratios = [name for name in REAL_RATIOS if name != "real_forward/fftw_r2c"]
        text, _ = self.report(sweep(rows, REAL_LIBRARIES[:-2] + ["kissfft_r2c"], ratios))
        self.assertIn("- real forward / FFTW r2c, median over 2-3-5: not measured (at most 0.95)",
                      text)
        self.assertIn("- real forward / plan interleaved, worst over odd N: not measured "
                      "(at most 1.00)", text)
        self.assertIn("- real inverse / real forward, worst over every length: 1.000 at 64 "
                      "(at most 1.10): met", text)

    def test_header_and_a_row_per_length(self):
        text, _ = self.report(sweep(LENGTHS), "--machine", "AMD EPYC Zen 5")
        self.assertTrue(text.startswith("Sweep of kavotrem::FftPlan against its peers at 5 "
                                        "lengths, the sample of seed 1 (2 2-3-5, 3 other)."))
        self.assertIn("- Machine: AMD EPYC Zen 5, pinned to CPU 12; 2027-01-03T10:00:00Z", text)
        self.assertIn("- Build: GNU 12.2.0 Release; running at avx512", text)
        self.assertIn("- Timing: 9 rounds,", text)
        self.assertIn("| 1369 | 37^2 | other, largest prime 17-37 | 0.500 | 0.500 | 0.500 | 16.000 "
                      "| 7.39 | 2 |", text)
        self.assertIn("| 96 | 2^5·3 | 2-3-5 with 3 |", text)

    def test_the_first_pass_of_each_length_from_its_schedule(self):
        rows = [length(96, "2^5*3", "2-3-5", "2-3-5 with 3", 1.2, 4.0),
                length(7, "7", "other", "other, largest prime 7", 0.5, 9.0)]
        rows[0]["schedule"] = ("96 points, radices 3 4 8, at avx2\nsplit data:\n"
                               "  stages 1-2: stages 1 and 2 in local vectors\n"
                               "  stage 3: chunks of groups\n")
        rows[1]["schedule"] = ("7 points, radices 7, at avx2\nsplit data:\n"
                               "  stage 1: one butterfly at a time\n")
        text, _ = self.report(sweep(rows))
        self.assertIn("| plan interleaved [µs] | first pass |", text)
        self.assertIn("| 1-2: stages 1 and 2 in local vectors |", text)
        self.assertIn("| 1: one butterfly at a time |", text)

    def test_given_lengths_without_fftw(self):
        rows = [length(64, "2^6", "2-3-5", "2-3-5 without 3", 0.9, 6.0)]
        for row in rows:
            row["ratios"] = {"kissfft/plan_interleaved": 6.0}
            del row["median_us"]["fftw_split"], row["median_us"]["fftw_interleaved"]
        document = sweep(rows, libraries=["plan_split", "plan_interleaved", "kissfft"],
                         ratios=["kissfft/plan_interleaved"], lengths_from="list",
                         cpus_allowed="0-14")
        del document["context"]["fftw_version"]
        text, _ = self.report(document)
        self.assertIn("at 1 length, given lengths (1 2-3-5).", text)
        self.assertIn("- Machine: AMD EPYC, on CPUs 0-14;", text)
        self.assertNotIn("FFTW", text)
        self.assertIn("| 2-3-5 | 1 | 6.000 | 6.000 | 64 | 0 |", text)
        self.assertNotIn("| all |", text)  # one class: no total beside it


@unittest.skipUnless(SWEEP, "KAVOTREM_SWEEP_BINARY is not set")
class Sweep(InTemporaryDirectory):

    def run_sweep(self, *arguments):
        return subprocess.run([SWEEP, *map(str, arguments)], capture_output=True, text=True,
                              timeout=120)

    def test_two_lengths_table_json_and_report(self):
        out = self.tmp / "sweep.json"
        done = self.run_sweep("--lengths", "77,64", "--rounds", "1", "--min-time", "0.0002",
                              "--output", out)
        self.assertEqual(done.returncode, 0, done.stderr)
        document = json.loads(out.read_text())
        self.assertEqual(document["context"]["lengths_from"], "list")
        self.assertEqual(document["context"]["rounds"], 1)
        libraries = document["libraries"]
        self.assertEqual(libraries[:4], ["plan_split", "plan_interleaved", "plan_split_classic",
                                         "plan_interleaved_classic"])
        self.assertIn("plan_split/plan_split_classic", document["ratios"])
        self.assertIn("plan_interleaved/plan_interleaved_classic", document["ratios"])
        self.assertEqual(libraries[libraries.index("real_forward"):][:2],
                         ["real_forward", "real_inverse"])
        for name in ("real_forward/plan_interleaved", "real_inverse/real_forward"):
            self.assertIn(name, document["ratios"])
        self.assertEqual([row["n"] for row in document["lengths"]], [64, 77])  # sorted
        self.assertEqual([(row["factors"], row["class"], row["group"])
                          for row in document["lengths"]],
                         [("2^6", "2-3-5", "2-3-5 without 3"),
                          ("7*11", "other", "other, largest prime 11-13")])
        for row in document["lengths"]:
            self.assertTrue(
                row["schedule"].startswith(f"{row['n']} points, high accuracy, radices"), row)
            self.assertTrue(row["real_schedule"].startswith(f"{row['n']} real points: "), row)
            # KissFFT's real transform runs at even lengths only: at 77 it has no time, and
            # none of its ratios.
            absent = {"kissfft_r2c"} & set(libraries) if row["n"] % 2 else set()
            self.assertEqual(sorted(row["median_us"]), sorted(set(libraries) - absent))
            self.assertEqual(sorted(row["ratios"]),
                             sorted(name for name in document["ratios"]
                                    if not absent & set(name.split("/"))))
            for value in list(row["median_us"].values()) + list(row["ratios"].values()):
                self.assertTrue(math.isfinite(value) and value > 0, row)
        # The ratios are those of the libraries' times (one round: exactly).
        for row in document["lengths"]:
            for name, value in row["ratios"].items():
                numerator, denominator = name.split("/")
                times = row["median_us"]
                self.assertAlmostEqual(value, times[numerator] / times[denominator],
                                       delta=1e-4 * value)
        # The console: a row per length, the length, its factors and group, then the ratios.
        rows = [line for line in done.stdout.splitlines()
                if line.split()[:1] in (["64"], ["77"])]
        self.assertEqual(len(rows), 2, done.stdout)
        for line, row in zip(rows, document["lengths"]):
            self.assertEqual(line.split()[:2], [str(row["n"]), row["factors"]])
            self.assertIn(row["group"], line)
            printed = line.split()[-len(document["ratios"]):]
            for cell, name in zip(printed, document["ratios"]):
                if name not in row["ratios"]:
                    self.assertEqual(cell, "-", name)
                    continue
                # Printed to 3 decimals, in the JSON to 6 significant digits: up to half a unit
                # of the printed place apart, and the JSON's own rounding further.
                self.assertAlmostEqual(float(cell), row["ratios"][name], delta=0.00051)

        report = self.tmp / "sweep.md"
        made = subprocess.run([sys.executable, str(SCRIPT), str(out), "--out", str(report)],
                              capture_output=True, text=True)
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertIn("at 2 lengths, given lengths (1 2-3-5, 1 other).", report.read_text())

    def test_bad_options_are_refused_with_status_2(self):
        cases = [
            (["--lengths", "64,41"], "41 is not a supported length"),
            (["--lengths", "64,,77"], "not a number"),
            (["--lengths", "32768"], "32768 is not a supported length"),
            (["--rounds", "0"], "--rounds: at least 1"),
            (["--min-time", "fast"], "--min-time: not a number"),
            (["--seed", "-1"], "--seed: not a number"),
            (["--frobnicate", "1"], "unknown option '--frobnicate'"),
            (["--rounds"], "--rounds: no value"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                done = self.run_sweep(*arguments)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(message, done.stderr)
                self.assertIn("usage: kavotrem_sweep", done.stderr)
                self.assertEqual(done.stdout, "")

    def test_help(self):
        done = self.run_sweep("--help")
        self.assertEqual(done.returncode, 0)
        self.assertIn("--seed N", done.stdout)


if __name__ == "__main__":
    unittest.main()

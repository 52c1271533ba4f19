#!/usr/bin/env python3
"""Tests of plot_results.py: parsing of every input, what each plot draws, and the PNGs.

Exits with 77 (reported by CTest as skipped) when gnuplot is not installed. With
KAVOTREM_BENCH_BINARY set to the comparison benchmark, also plots a short run of it; with
KAVOTREM_PROGRAM_BINARY set to the kavotrem program, the reports of its command line.
"""

import json
import math
import os
import re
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


def write_json(path, rows, context=None):
    path.write_text(json.dumps({"context": context or {"library_build_type": "release"},
                                "benchmarks": rows}))


# The command line's reports of one run, as it writes them.
REPORT_CSV = """length,microseconds,mflops,accuracy_db,rms_error
128,0.3912,11451.8,-302.5,1.912e-15
1000,3.1130,16006.8,-278.4,1.980e-14
1369,12.2000,5851.1,-286.2,2.300e-14
256,0.7310,14080.0,-303.0,4.400e-15
2,0.0355,281.5,,3.665e-20
"""
REPORT_JSON = """{
  "context": {"date": "2027-01-03T13:14:20+0000", "host_name": "vm", "cpu_model": "AMD EPYC", \
"compiler": "GCC 12.2.0", "kavotrem_version": "0.1.0", "instruction_set": "avx512"},
  "engine": "plan",
  "min_seconds": 0.5,
  "results": [
    {"length": 128, "microseconds": 0.3912, "mflops": 11451.8, "accuracy_db": -302.5, \
"rms_error": 1.912e-15},
    {"length": 1, "microseconds": 0.0100, "mflops": 0.0, "accuracy_db": null, "rms_error": 0.000e+00}
  ]
}
"""

RESULT_FILE_HEADER = "\n" + plot_results.RESULTS_TITLE + "\n\nLength  Time [s]  Accuracy [dB]\n"


class RecordedScripts:
    """Records the gnuplot scripts the plots run, and still runs them."""

    def __enter__(self):
        self.scripts = []
        self.run = plot_results.Script.run
        recorded = self.scripts

        def run(script):
            recorded.append("\n".join(script.lines))
            self.run(script)

        plot_results.Script.run = run
        return self.scripts

    def __exit__(self, *exception):
        plot_results.Script.run = self.run


def plot_commands(script):
    """The plot commands of a script, and the points of each datablock by name."""
    blocks, plots, lines = {}, [], script.split("\n")
    for i, line in enumerate(lines):
        if line.endswith("<< EOD"):
            end = lines.index("EOD", i)
            blocks[line.split()[0]] = [tuple(map(float, l.split())) for l in lines[i + 1:end]]
        elif line.startswith("plot "):
            plots.append(line)
    return plots, blocks


def curves(plot, blocks):
    """[(title, points)] of one plot command."""
    return [(re.search(r'title "([^"]*)"', part).group(1),
             blocks.get(part.split()[0], []))
            for part in plot[len("plot "):].split(", ")]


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
        self.assertIn("--benchmark_enable_random_interleaving=true", arguments)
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
                          "--min-time", "0.01", "--filter", "/(128|1000)(/|$)",
                          "--repetitions", "2")
        self.assertEqual(done.returncode, 0, done.stderr)
        data = plot_results.load_benchmark_json(out / "bench.json")
        self.assertEqual(sorted(data["kavotrem"]), [128, 1000])
        # Interleaved repetitions still come out as every row's own runs.
        rows = plot_results.read_benchmark_json(out / "bench.json")["benchmarks"]
        runs = [r["name"] for r in rows if r.get("run_type") == "iteration"]
        self.assertEqual(runs.count("kavotrem/1000"), 2)
        self.assertPng(out / "mflops.png")
        if any("rmsError" in c for by_length in data.values() for c in by_length.values()):
            self.assertPng(out / "rms_error.png")

    @unittest.skipUnless(os.environ.get("KAVOTREM_BENCH_BINARY"), "KAVOTREM_BENCH_BINARY not set")
    def test_real_input_rows_of_the_real_benchmark(self):
        out = self.tmp / "plots"
        done = run_script("bench", "--binary", os.environ["KAVOTREM_BENCH_BINARY"], "--out", out,
                          "--min-time", "0.01", "--filter",
                          "^(real_[a-z_]+|fftw_r2c[a-z_]*|fftw_c2r|kissfft_r2c|plan_interleaved)/(128|1001)$")
        self.assertEqual(done.returncode, 0, done.stderr)
        data = plot_results.load_benchmark_json(out / "bench.json")
        real = set(data) & set(plot_results.REAL_LIBRARIES)
        self.assertLessEqual({"real_forward", "real_forward_split", "real_inverse"}, real)
        if "fftw_r2c" in real:
            self.assertLessEqual({"fftw_r2c_split", "fftw_c2r"}, real)
        for library in real:
            # KissFFT's real transform takes even lengths only.
            lengths = [128] if library == "kissfft_r2c" else [128, 1001]
            self.assertEqual(sorted(data[library]), lengths, library)
            for n, counters in data[library].items():
                # A real transform's error, against the DFT of a real signal or a Hermitian
                # spectrum: a wrong layout or direction would be near 1.
                self.assertLess(counters["rmsError"], 1e-14, (library, n))
                self.assertNotIn("toneDb", counters, (library, n))
                # Half the complex rate's operation count (the rate is of the CPU time, the
                # time the wall clock's: a little apart).
                self.assertAlmostEqual(counters["MFLOPS"] * counters["microseconds"],
                                       2.5 * n * math.log2(n), delta=1e-2 * n * math.log2(n))
        self.assertPng(out / "mflops.png")  # plan_interleaved, the complex plan of each N
        self.assertPng(out / "real_mflops.png")
        self.assertPng(out / "real_rms_error.png")
        self.assertIn("Real input: time per transform", (out / "table.md").read_text())

    def test_real_input_rows_have_plots_and_tables_of_their_own(self):
        path = self.tmp / "bench.json"
        write_json(path, FULL_ROWS + [row("real_forward/128", 1200.0, rmsError=1.5e-16),
                                      row("real_forward/1000", 1300.0, rmsError=2e-16),
                                      row("fftw_r2c/128", 1400.0, rmsError=1.4e-16),
                                      row("kissfft_r2c/128", 300.0, rmsError=2.5e-16)])
        out = self.tmp / "plots"
        with RecordedScripts() as scripts:
            self.assertEqual(plot_results.main(["json", str(path), "--out", str(out)]), 0)
        self.assertEqual(len(scripts), 4)
        titles = [{title for plot in plot_commands(script)[0]
                   for title, _ in curves(plot, plot_commands(script)[1])} for script in scripts]
        self.assertEqual(titles[0], {"kavotrem", "fftw_split"})  # speed: kissfft's 128 erred
        self.assertEqual(titles[2], {"real_forward", "fftw_r2c", "kissfft_r2c"})
        self.assertEqual(titles[3], {"real_forward", "fftw_r2c", "kissfft_r2c"})
        self.assertIn("Real input: speed, MFLOPS = 2.5 N log2(N) / time [us]", scripts[2])
        # The real rows keep their own colours, the first of them the first linetype.
        self.assertIn('lt 1 pt 7 title "real_forward"', scripts[2])
        for name in ("mflops", "rms_error", "real_mflops", "real_rms_error"):
            self.assertPng(out / f"{name}.png")
        table = (out / "table.md").read_text()
        complex_part, real_part = table.split("Real input: time per transform [us]")
        self.assertNotIn("real_", complex_part)
        self.assertIn("| N | real_forward | fftw_r2c | kissfft_r2c |", real_part)
        self.assertIn("| 128 | 1.5 (1200) | 1.5 (1400) | 1.5 (300) |", real_part)
        self.assertIn("| 1000 | 1.5 (1300) |  |  |", real_part)
        self.assertIn("| 128 | 1.5e-16 | 1.4e-16 | 2.5e-16 |", real_part)
        # A later run without real rows leaves no real plot of the earlier one behind.
        write_json(path, FULL_ROWS)
        self.assertEqual(plot_results.main(["json", str(path), "--out", str(out)]), 0)
        self.assertFalse((out / "real_mflops.png").exists())
        self.assertFalse((out / "real_rms_error.png").exists())
        self.assertNotIn("Real input", (out / "table.md").read_text())

    def test_rms_plot_draws_one_row_of_each_set_of_the_same_bits(self):
        for libraries, drawn in [
                # Both accuracies of the plan: a line for each, and for every peer.
                (["kavotrem", "plan_split", "plan_interleaved", "reference", "fftw_split",
                  "plan_split_classic", "plan_interleaved_classic"],
                 {"plan_split", "plan_split_classic", "fftw_split"}),
                (["kavotrem", "plan_interleaved", "plan_interleaved_classic", "kissfft"],
                 {"plan_interleaved", "kavotrem", "kissfft"}),
                # A run from before the classic rows: its plan gave kavotrem's bits.
                (["kavotrem", "plan_split", "plan_interleaved", "reference", "fftw_split"],
                 {"kavotrem", "fftw_split"}),
                (["plan_split", "plan_interleaved", "fftw_split"], {"plan_split", "fftw_split"})]:
            self.assertEqual(plot_results.error_rows(libraries), drawn, libraries)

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

    def test_lengths_fall_into_families(self):
        for n, family in [(1, "powers of two"), (2, "powers of two"), (128, "powers of two"),
                          (8192, "powers of two"), (10, "decimal lengths"),
                          (100, "decimal lengths"), (500, "decimal lengths"),
                          (20000, "decimal lengths"), (3, "other lengths"), (60, "other lengths"),
                          (250, "other lengths"), (1001, "other lengths"),
                          (1369, "other lengths")]:
            self.assertEqual(plot_results.length_family(n), family, n)

    def test_result_file_draws_each_family_and_says_when_times_are_too_small(self):
        mixed = self.tmp / "mixed.txt"
        mixed.write_text(RESULT_FILE_HEADER + "\n   128   0.0000     -303.1   \n  8192   0.0011"
                         "     -297.6   \n   100   0.0000     -302.4   \n  1000   0.0002     -300.2"
                         "   \n   200   0.0000     -301.9   \n  1369   0.0003     -286.2   ")
        zeros = self.tmp / "zeros.txt"
        zeros.write_text(RESULT_FILE_HEADER + "\n   128   0.0000     -303.1   "
                         "\n   100   0.0000     -302.4   ")
        with RecordedScripts() as scripts:
            for path in (mixed, zeros):
                done = plot_results.main(["results", str(path), "--out", str(self.tmp / "plots")])
                self.assertEqual(done, 0)
                self.assertPng(self.tmp / "plots" / f"{path.stem}.png")
        (time, accuracy), blocks = plot_commands(scripts[0])
        # Zero times are left out and counted; each family is its own line, sorted by length.
        self.assertIn("3 length(s) under 50 us (0.0000 s) not drawn", scripts[0])
        self.assertEqual(curves(time, blocks), [
            ("powers of two", [(8192, 0.0011)]), ("decimal lengths", [(1000, 0.0002)]),
            ("other lengths", [(1369, 0.0003)])])
        self.assertEqual(curves(accuracy, blocks), [
            ("powers of two", [(128, -303.1), (8192, -297.6)]),
            ("decimal lengths", [(100, -302.4), (200, -301.9), (1000, -300.2)]),
            ("other lengths", [(1369, -286.2)])])
        # No time to draw at all: the panel says why instead of showing zeros.
        (time, accuracy), blocks = plot_commands(scripts[1])
        self.assertEqual(time, "plot NaN notitle")
        self.assertIn("Every time is below the file's resolution of 0.0001 s", scripts[1])
        self.assertEqual(len(curves(accuracy, blocks)), 2)

    def test_command_line_reports_are_read_and_plotted(self):
        csv_path, json_path = self.tmp / "report.csv", self.tmp / "report.json"
        csv_path.write_text(REPORT_CSV)
        json_path.write_text(REPORT_JSON)
        records, title, caption = plot_results.load_report(csv_path)
        self.assertEqual(title, "kavotrem")
        self.assertIn("not recorded in a CSV report", caption[0])
        self.assertEqual(records[1], {"length": 1000, "microseconds": 3.113, "mflops": 16006.8,
                                      "accuracy_db": -278.4, "rms_error": 1.98e-14})
        records, title, caption = plot_results.load_report(json_path)
        self.assertEqual(title, "kavotrem plan, at least 0.5 s per length")
        self.assertEqual(caption, ["Machine: AMD EPYC, host vm; 2027-01-03 13:14:20+0000",
                                   "Compiler: GCC 12.2.0; kavotrem 0.1.0, running at avx512"])
        self.assertEqual([r["length"] for r in records], [128, 1])
        # Length 1 has no accuracy figure (null): it reads as NaN, and is not drawn.
        self.assertTrue(math.isnan(records[1]["accuracy_db"]))
        with RecordedScripts() as scripts:
            for path in (csv_path, json_path):
                done = run_script("results", path, "--out", self.tmp / "plots")
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertPng(self.tmp / "plots" / f"{path.stem}.png")
            plot_results.main(["results", str(csv_path), "--out", str(self.tmp / "plots")])
        plots, blocks = plot_commands(scripts[0])
        time, speed, accuracy, error = (curves(plot, blocks) for plot in plots)
        self.assertEqual(time, [("powers of two", [(2, 0.0355), (128, 0.3912), (256, 0.731)]),
                                ("decimal lengths", [(1000, 3.113)]),
                                ("other lengths", [(1369, 12.2)])])
        # Length 2's empty accuracy field leaves it out of the accuracy panel alone.
        self.assertEqual(accuracy[0], ("powers of two", [(128, -302.5), (256, -303.0)]))
        self.assertEqual(error[2], ("other lengths", [(1369, 2.3e-14)]))
        # The other lengths are points alone; one key, under the panels, names every family.
        for plot in plots:
            for part in plot[len("plot "):].split(", "):
                self.assertEqual("with points " in part, 'title "other lengths"' in part, part)
        self.assertEqual(scripts[0].count("set key off"), 1)
        self.assertIn('"Machine, compiler and date: not recorded in a CSV report', scripts[0])

    def test_report_that_is_neither_is_refused(self):
        for text, message in [("length,seconds\n1,2\n", "not a kavotrem result file or report"),
                              ('{"engine": "call"}', "unreadable report"),
                              ('{"results": [{"length": 1}]}', "unreadable report"),
                              ('{"results": []}', "holds no measured length")]:
            path = self.tmp / "bad.txt"
            path.write_text(text)
            done = run_script("results", path, "--out", self.tmp / "plots")
            self.assertEqual(done.returncode, 1, text)
            self.assertIn(message, done.stderr)

    def test_comparison_draws_a_line_per_library_and_family_inside_the_frame(self):
        path = self.tmp / "bench.json"
        rows = [dict(r, repetitions=3) for r in FULL_ROWS + [row("kissfft/1000", 900.0)]]
        write_json(path, rows,
                   {"date": "2026-12-22T08:12:01+00:00", "host_name": "vm", "num_cpus": 15,
                    "mhz_per_cpu": 2445, "cpu_model": "AMD EPYC",
                    "kavotrem_build": "GNU 12.2.0 Release: -O3 -ffp-contract=off",
                    "kavotrem_instruction_set": "avx2"})
        with RecordedScripts() as scripts:
            done = plot_results.main(["json", str(path), "--out", str(self.tmp / "plots")])
        self.assertEqual(done, 0)
        mflops = scripts[0]
        panels = mflops.split("\nset title ")[1:]
        self.assertEqual([panel.split("\n")[0] for panel in panels],
                         ['"Powers of two"', '"Decimal lengths"', '"Other lengths"'])
        plots, blocks = plot_commands(mflops)
        self.assertEqual([curves(plot, blocks) for plot in plots], [
            [("kavotrem", [(128, 2000.0), (1024, 2500.0)]), ("fftw_split", [(128, 4000.0)]),
             ("kissfft", [])],
            [("kavotrem", [(1000, 1800.0)]), ("fftw_split", [(1000, 3500.0)]),
             ("kissfft", [(1000, 900.0)])],
            [("kavotrem", [(4410, 1500.0)])]])
        # No line joins two of the other lengths, which have nothing in common.
        self.assertIn('with points lt 1 pt 7 title "kavotrem"', plots[2])
        self.assertNotIn("linespoints", plots[2])
        # fftw_split's linetype has a colour that shows on white, not gnuplot's yellow.
        fftw = re.search(r'lt (\d+) pt \d+ title "fftw_split"', plots[0]).group(1)
        colour = re.search(rf'set linetype {fftw} linecolor rgb "#(\w+)"', mflops).group(1)
        red, green, blue = (int(colour[i:i + 2], 16) / 255 for i in (0, 2, 4))
        self.assertLess(0.2126 * red + 0.7152 * green + 0.0722 * blue, 0.6, colour)
        # One key, drawn by the first panel, names every library; each keeps its colour.
        self.assertIn('NaN with linespoints lt 3 pt 9 title "kissfft"', plots[0])
        self.assertEqual(mflops.count("set key off"), 1)
        self.assertIn('linespoints lt 3 pt 9 title "kissfft"', plots[1])
        # Every marker lies inside its panel's frame.
        for panel in panels:
            x_low, x_high = map(float, re.search(r"set xrange \[(.*):(.*)\]", panel).groups())
            y_low, y_high = map(float, re.search(r"set yrange \[(.*):(.*)\]", panel).groups())
            for x, y in (point for name in re.findall(r"(\$data\d+) <<", panel)
                         for point in blocks[name]):
                self.assertTrue(x_low < x < x_high and y_low < y < y_high, (x, y, panel))
        self.assertIn('"Machine: AMD EPYC, 15 CPUs, 2445 MHz, host vm; 2026-12-22'
                      ' 08:12:01+00:00"', mflops)
        self.assertIn('"Build: GNU 12.2.0 Release: -O3 -ffp-contract=off, running at avx2;'
                      ' mean of 3 repetitions per row"', mflops)
        # Without the build in the context, the caption says so.
        write_json(path, FULL_ROWS)
        self.assertEqual(plot_results.benchmark_caption(path)[1],
                         "Build: compiler and flags not recorded in the JSON; one run per row")

    @unittest.skipUnless(os.environ.get("KAVOTREM_PROGRAM_BINARY"),
                         "KAVOTREM_PROGRAM_BINARY not set")
    def test_reports_of_the_real_program(self):
        for report_format in ("csv", "json"):
            report = self.tmp / f"report.{report_format}"
            measured = subprocess.run(
                [os.environ["KAVOTREM_PROGRAM_BINARY"], "--format", report_format, "--seconds",
                 "0.1", "--output", str(report), "2", "128", "1000", "1369"], capture_output=True)
            self.assertEqual(measured.returncode, 0, measured.stderr)
            records, _, caption = plot_results.load_report(report)
            self.assertEqual([r["length"] for r in records], [2, 128, 1000, 1369])
            if report_format == "json":
                self.assertIn(f"host {os.uname().nodename}", caption[0])
                self.assertTrue(caption[1].startswith("Compiler: "), caption)
            self.assertTrue(math.isnan(records[0]["accuracy_db"]))
            done = run_script("results", report, "--out", self.tmp / "plots")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertPng(self.tmp / "plots" / "report.png")


if __name__ == "__main__":
    if shutil.which("gnuplot") is None:
        print("gnuplot not found; plotting tests skipped")
        sys.exit(77)
    unittest.main()

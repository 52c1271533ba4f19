#!/usr/bin/env python3
"""Plots Kavotrem's measurements with gnuplot (found on PATH at run time).

  plot_results.py bench --binary build/bench/kavotrem_bench --out plots/ [--min-time 0.05]
                  [--repetitions 5]
      runs the comparison benchmark, keeps its JSON as plots/bench.json and plots it
  plot_results.py json bench.json --out plots/
      plots a JSON file written earlier by the comparison benchmark
  plot_results.py results kavotrem.txt --out plots/
      plots a result file of the kavotrem program

The comparison plots are mflops.png (MFLOPS against N per library; powers of two in one panel,
the other lengths in the other) and rms_error.png (rms relative error against N, when the
benchmark reports it). A result file gives <name>.png: time per transform and accuracy
against length.
"""

import argparse
import json
import math
import re
import shutil
import subprocess
import sys
from pathlib import Path

# Libraries in a fixed order, so that each keeps its colour from one plot to the next.
KNOWN_LIBRARIES = ["kavotrem", "reference", "fftw_split", "fftw_interleaved", "kissfft"]

RESULTS_TITLE = "Results from FFT benchmark test:"

# gnuplot's filled circle, square, triangles and diamond, one per linetype in turn.
POINT_SHAPES = (7, 5, 9, 11, 13)


MICROSECONDS_PER_UNIT = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


class PlotError(Exception):
    pass


def load_benchmark_json(path):
    """Returns {library: {n: {counter: value}}} from the iteration rows named <library>/<n>.

    Repetitions of one row are averaged; aggregate rows, rows that report an error and rows
    of other names are left out.
    """
    try:
        rows = json.loads(Path(path).read_text())["benchmarks"]
    except (OSError, ValueError, KeyError, TypeError) as error:
        raise PlotError(f"{path}: not a benchmark JSON file ({error})") from error
    sums = {}
    for row in rows:
        match = re.match(r"([^/]+)/(\d+)(?:/|$)", row.get("name", ""))
        if not match or row.get("run_type", "iteration") != "iteration":
            continue
        if row.get("error_occurred"):
            continue
        library, n = match.group(1), int(match.group(2))
        entry = sums.setdefault(library, {}).setdefault(n, {"count": 0})
        entry["count"] += 1
        for counter in ("MFLOPS", "rmsError", "toneDb"):
            if isinstance(row.get(counter), (int, float)):
                entry[counter] = entry.get(counter, 0.0) + row[counter]
        scale = MICROSECONDS_PER_UNIT.get(row.get("time_unit"))
        if scale is not None and isinstance(row.get("real_time"), (int, float)):
            entry["microseconds"] = entry.get("microseconds", 0.0) + row["real_time"] * scale
    return {
        library: {
            n: {key: value / entry["count"] for key, value in entry.items() if key != "count"}
            for n, entry in by_length.items()
        }
        for library, by_length in sums.items()
    }


def load_results_file(path):
    """Returns [(length, seconds, accuracy_db)] in file order from a kavotrem result file."""
    try:
        text = Path(path).read_text()
    except OSError as error:
        raise PlotError(f"{path}: {error}") from error
    if RESULTS_TITLE not in text:
        raise PlotError(f"{path}: not a kavotrem result file (no '{RESULTS_TITLE}')")
    records = []
    for line in text.split("\n"):
        fields = line.split()
        if len(fields) == 3 and fields[0].isdigit():
            try:
                records.append((int(fields[0]), float(fields[1]), float(fields[2])))
            except ValueError:
                raise PlotError(f"{path}: unreadable record '{line.strip()}'") from None
    return records


def library_order(libraries):
    known = [name for name in KNOWN_LIBRARIES if name in libraries]
    return known + sorted(set(libraries) - set(known))


def find_gnuplot():
    gnuplot = shutil.which("gnuplot")
    if gnuplot is None:
        raise PlotError("gnuplot not found on PATH (Debian: apt-get install gnuplot-nox)")
    return gnuplot


def quote(text):
    """A gnuplot single-quoted string: only the quote itself needs escaping, by doubling."""
    return "'" + str(text).replace("'", "''") + "'"


class Script:
    """A gnuplot script with its data inline as datablocks, so that no files are left over."""

    def __init__(self, output, width, height):
        self.lines = [
            f"set terminal pngcairo size {width},{height} font ',10'",
            f"set output {quote(output)}",
        ]
        self.blocks = 0

    def datablock(self, points):
        self.blocks += 1
        name = f"$data{self.blocks}"
        self.lines += [f"{name} << EOD", *(" ".join(repr(v) for v in p) for p in points), "EOD"]
        return name

    def plot(self, curves, style="linespoints"):
        """curves: [(title, points, linetype)]; a linetype keeps its colour and point shape."""
        parts = [
            f"{self.datablock(points)} using 1:2 with {style} lt {linetype}"
            f" pt {POINT_SHAPES[(linetype - 1) % len(POINT_SHAPES)]}"
            f" title {quote(title)} noenhanced"
            for title, points, linetype in curves
        ]
        self.lines.append("plot " + ", ".join(parts))

    def run(self):
        script = "\n".join(self.lines + ["unset multiplot", "unset output", ""])
        done = subprocess.run([find_gnuplot()], input=script, text=True, capture_output=True)
        if done.returncode != 0:
            raise PlotError(f"gnuplot failed:\n{done.stderr}")


def counter_curves(data, counter, accept):
    """[(library, sorted [(n, value)], linetype)] of the points that accept(n, value) admits."""
    curves = []
    for linetype, library in enumerate(library_order(data), start=1):
        points = sorted(
            (n, counters[counter])
            for n, counters in data[library].items()
            if counter in counters and accept(n, counters[counter])
        )
        if points:
            curves.append((library, points, linetype))
    return curves


def plot_benchmark(data, out_dir):
    """Writes mflops.png and, when any row has an rms error, rms_error.png; returns the paths."""
    is_power_of_two = lambda n: n & (n - 1) == 0
    # The other lengths have no common structure, so a line from one to the next would
    # suggest a trend that is not there: points only.
    panels = [
        ("Powers of two", 2, "linespoints",
         counter_curves(data, "MFLOPS", lambda n, v: is_power_of_two(n))),
        ("Decimal and prime-heavy lengths", 10, "points",
         counter_curves(data, "MFLOPS", lambda n, v: not is_power_of_two(n))),
    ]
    panels = [panel for panel in panels if panel[3]]
    if not panels:
        raise PlotError("no benchmark row named <library>/<N> has an MFLOPS counter")

    written = [out_dir / "mflops.png"]
    script = Script(written[0], 600 * len(panels), 520)
    script.lines += [
        f"set multiplot layout 1,{len(panels)} title 'Speed, MFLOPS = 5 N log2(N) / time [us]'",
        "set grid", "set key below", "set xlabel 'N'", "set ylabel 'MFLOPS'", "set yrange [0:*]",
    ]
    for title, log_base, style, curves in panels:
        script.lines += [f"set title {quote(title)}", f"set logscale x {log_base}"]
        script.plot(curves, style)
    script.run()

    # The reference gives kavotrem's bits exactly: its points would only hide kavotrem's.
    error_curves = [curve for curve in counter_curves(data, "rmsError", lambda n, v: v > 0.0)
                    if curve[0] != "reference" or "kavotrem" not in data]
    if not error_curves:
        (out_dir / "rms_error.png").unlink(missing_ok=True)  # an earlier run's would mislead
        print("note: no benchmark row has an rmsError counter; rms_error.png not written")
        return written
    written.append(out_dir / "rms_error.png")
    script = Script(written[1], 800, 520)
    script.lines += [
        "set title 'Accuracy: rms relative error against an exact DFT"
        " (kavotrem and its reference: the same bits)'",
        "set grid", "set key below", "set xlabel 'N'", "set ylabel 'rms relative error'",
        "set logscale x 10", "set logscale y 10", "set format y '10^{%L}'",
    ]
    script.plot(error_curves, "points")
    script.run()
    return written


def write_table(data, output):
    """Writes the figures behind the plots as Markdown: time and MFLOPS, then accuracy."""
    libraries = library_order(data)
    lengths = sorted({n for by_length in data.values() for n in by_length},
                     key=lambda n: (n & (n - 1) != 0, n))  # powers of two first

    def cell(library, n, counter, form):
        value = data[library].get(n, {}).get(counter)
        return form.format(value) if value is not None else "-"

    lines = ["Time per transform [us] (MFLOPS = 5 N log2(N) / time [us])", "",
             "| N | " + " | ".join(libraries) + " |",
             "|---:|" + "---:|" * len(libraries)]
    for n in lengths:
        cells = [f"{cell(lib, n, 'microseconds', '{:.3g}')} ({cell(lib, n, 'MFLOPS', '{:.0f}')})"
                 if n in data[lib] else "" for lib in libraries]
        lines.append(f"| {n} | " + " | ".join(cells) + " |")
    lines += ["", "Accuracy: tone at bin 3 [dB] / rms relative error against an exact DFT", "",
              "| N | " + " | ".join(libraries) + " |",
              "|---:|" + "---:|" * len(libraries)]
    for n in lengths:
        cells = [f"{cell(lib, n, 'toneDb', '{:.1f}')} / {cell(lib, n, 'rmsError', '{:.2g}')}"
                 if n in data[lib] else "" for lib in libraries]
        if all(c in ("", "- / -") for c in cells):
            continue  # a length timed without accuracy counters
        lines.append(f"| {n} | " + " | ".join(cells) + " |")
    output.write_text("\n".join(lines) + "\n")
    return output


def plot_results_file(records, output):
    """Writes time per transform and accuracy against length, one panel each, to output."""
    measured = sorted(r for r in records if all(math.isfinite(v) for v in r[1:]))
    if len(measured) < len(records):
        print(f"note: {len(records) - len(measured)} record(s) with a non-finite figure left out")
    if not measured:
        raise PlotError("the result file holds no plottable record")
    script = Script(output, 800, 800)
    # Times are written with four decimals, so a fast transform reads as 0.0000 s: a log
    # scale only when every time is above zero.
    time_scale = "set logscale y 10" if all(r[1] > 0.0 for r in measured) else "unset logscale y"
    script.lines += [
        "set multiplot layout 2,1 title 'kavotrem benchmark'",
        "set grid", "set key off", "set logscale x 10", "set xlabel 'Length'",
        "set title 'Time per transform'", "set ylabel 'Time [s]'", time_scale,
    ]
    script.plot([("time", [(n, t) for n, t, _ in measured], 1)])
    script.lines += ["set title 'Accuracy'", "set ylabel 'Accuracy [dB]'", "unset logscale y"]
    script.plot([("accuracy", [(n, a) for n, _, a in measured], 2)])
    script.run()
    return [output]


def run_benchmark(binary, json_path, min_time, benchmark_filter, repetitions):
    command = [str(binary), f"--benchmark_out={json_path}", "--benchmark_out_format=json"]
    if min_time is not None:
        command.append(f"--benchmark_min_time={min_time}")
    if repetitions is not None:
        command.append(f"--benchmark_repetitions={repetitions}")
    if benchmark_filter is not None:
        command.append(f"--benchmark_filter={benchmark_filter}")
    try:
        done = subprocess.run(command)
    except OSError as error:
        raise PlotError(f"cannot run {binary}: {error}") from error
    if done.returncode != 0:
        raise PlotError(f"{binary} failed with exit status {done.returncode}")


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        description=__doc__.splitlines()[0], epilog="\n".join(__doc__.splitlines()[1:]),
        formatter_class=argparse.RawDescriptionHelpFormatter)
    modes = parser.add_subparsers(dest="mode", required=True)
    bench = modes.add_parser("bench", help="run the comparison benchmark and plot it")
    bench.add_argument("--binary", required=True, type=Path, help="the benchmark program")
    bench.add_argument("--min-time", help="seconds per row (--benchmark_min_time)")
    bench.add_argument("--filter", help="rows to run (--benchmark_filter regex)")
    bench.add_argument("--repetitions", type=int,
                       help="runs of every row, averaged (--benchmark_repetitions)")
    from_json = modes.add_parser("json", help="plot a benchmark JSON file")
    from_json.add_argument("file", type=Path)
    results = modes.add_parser("results", help="plot a kavotrem result file")
    results.add_argument("file", type=Path)
    for mode in (bench, from_json, results):
        mode.add_argument("--out", required=True, type=Path, help="folder for the plots")
    return parser.parse_args(argv)


def main(argv=None):
    arguments = parse_arguments(argv)
    out_dir = arguments.out
    try:
        find_gnuplot()  # before a benchmark run that would be wasted
        out_dir.mkdir(parents=True, exist_ok=True)
        if arguments.mode == "results":
            records = load_results_file(arguments.file)
            written = plot_results_file(records, out_dir / f"{arguments.file.stem}.png")
        else:
            json_path = arguments.file if arguments.mode == "json" else out_dir / "bench.json"
            if arguments.mode == "bench":
                run_benchmark(arguments.binary, json_path, arguments.min_time, arguments.filter,
                              arguments.repetitions)
            data = load_benchmark_json(json_path)
            written = plot_benchmark(data, out_dir) + [write_table(data, out_dir / "table.md")]
    except PlotError as error:
        print(f"plot_results: {error}", file=sys.stderr)
        return 1
    for path in written:
        print(f"wrote {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

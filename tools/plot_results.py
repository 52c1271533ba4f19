#!/usr/bin/env python3
"""Plots Kavotrem's measurements with gnuplot (found on PATH at run time).

  plot_results.py bench --binary build/bench/kavotrem_bench --out plots/ [--min-time 0.05]
                  [--repetitions 5]
      runs the comparison benchmark, keeps its JSON as plots/bench.json and plots it; the
      repetitions of all rows are taken in random order, interleaved
  plot_results.py json bench.json --out plots/
      plots a JSON file written earlier by the comparison benchmark
  plot_results.py results kavotrem.txt --out plots/
      plots a result file of the kavotrem program's menu, or the CSV or JSON report of its
      command line (kavotrem --format csv|json ...)

The comparison plots are mflops.png (MFLOPS against N per library) and rms_error.png (rms
relative error against N, when the benchmark reports it), each with one panel per family of
lengths (powers of two, decimal lengths, the others) and a caption naming the machine, the
build, the repetitions and the date; the real-input rows, when the run has them, are drawn
apart in real_mflops.png and real_rms_error.png, and tabled apart in table.md. A result file or report gives <name>.png: time per
transform and accuracy against length (and MFLOPS and rms error from a report), one line per
family of lengths.
"""

import argparse
import csv
import io
import json
import math
import re
import shutil
import subprocess
import sys
from pathlib import Path

# Libraries in a fixed order, so that each keeps its colour from one plot to the next.
KNOWN_LIBRARIES = ["kavotrem", "plan_split", "plan_interleaved", "reference", "fftw_split",
                   "fftw_interleaved", "kissfft", "plan_split_classic", "plan_interleaved_classic"]

# The comparison benchmark's real-input rows (N reals to N/2 + 1 bins, or back), in the order
# of their colours; their MFLOPS count 2.5 N log2(N), half the complex rows', so they have
# plots and tables of their own.
REAL_LIBRARIES = ["real_forward", "real_forward_split", "real_inverse", "fftw_r2c",
                  "fftw_r2c_split", "fftw_c2r", "kissfft_r2c"]

# Rows that give the same bits, the row that speaks for them first: the plan at its default
# accuracy (Accuracy::high) in both layouts; the plan at Accuracy::classic, kavotrem
# (mixedRadixFft) and its step-by-step reference.
SAME_BITS = [["plan_split", "plan_interleaved"],
             ["plan_split_classic", "kavotrem", "plan_interleaved_classic", "reference"]]
# A run from before the plan had two accuracies has no classic rows: its plan gave kavotrem's
# bits.
SAME_BITS_WITHOUT_CLASSIC_ROWS = [["kavotrem", "plan_split", "plan_interleaved", "reference"]]

RESULTS_TITLE = "Results from FFT benchmark test:"

# The heading of the command line's CSV report, and the keys of its JSON records.
REPORT_FIELDS = ["length", "microseconds", "mflops", "accuracy_db", "rms_error"]

# The menu's result file writes seconds with four decimals: 0.0000 is anything under 50 us.
RESULTS_RESOLUTION_SECONDS = 0.0001

# gnuplot's filled circle, square, triangles and diamond, one per linetype in turn.
POINT_SHAPES = (7, 5, 9, 11, 13)

# The colour of each linetype: gnuplot's own, but for its fifth, a yellow that white paper
# barely shows, which is brown here.
LINETYPE_COLOURS = ["#9400d3", "#009e73", "#56b4e9", "#e69f00", "#8b4513", "#0072b2", "#e51e10",
                    "#000000"]

MICROSECONDS_PER_UNIT = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}

# Families of lengths, in the order they are drawn: a line joins lengths of one family only.
FAMILIES = ["powers of two", "decimal lengths", "other lengths"]

# The other lengths have nothing in common from one to the next: a line between two of them
# would show a trend that is not there, so they are drawn as points alone.
UNJOINED_FAMILY = "other lengths"


class PlotError(Exception):
    pass


def length_family(n):
    """'powers of two' (1, 2, 4, ...), 'decimal lengths' (10, 20, 50, 100, ...) or the rest."""
    if n & (n - 1) == 0:
        return "powers of two"
    while n % 10 == 0:
        n //= 10
    return "decimal lengths" if n in (1, 2, 5) else "other lengths"


def by_family(points):
    """{family: sorted points} of [(n, value)], in FAMILIES order, families with points only."""
    families = {}
    for n, value in points:
        families.setdefault(length_family(n), []).append((n, value))
    return {family: sorted(families[family]) for family in FAMILIES if family in families}


def load_benchmark_json(path):
    """Returns {library: {n: {counter: value}}} from the iteration rows named <library>/<n>.

    Repetitions of one row are averaged; aggregate rows, rows that report an error and rows
    of other names are left out.
    """
    sums = {}
    for row in read_benchmark_json(path)["benchmarks"]:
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


def read_benchmark_json(path):
    try:
        document = json.loads(Path(path).read_text())
        if not isinstance(document["benchmarks"], list):
            raise TypeError("'benchmarks' is not a list")
    except (OSError, ValueError, KeyError, TypeError) as error:
        raise PlotError(f"{path}: not a benchmark JSON file ({error})") from error
    return document


def benchmark_caption(path):
    """Two caption lines: the machine and the date; the build and the repetitions."""
    document = read_benchmark_json(path)
    context = document.get("context", {})
    build = context.get("kavotrem_build", "compiler and flags not recorded in the JSON")
    if "kavotrem_instruction_set" in context:
        build += f", running at {context['kavotrem_instruction_set']}"
    repetitions = max([row.get("repetitions", 1) for row in document["benchmarks"]
                       if isinstance(row.get("repetitions", 1), int)] or [1])
    runs = "one run per row" if repetitions == 1 else f"mean of {repetitions} repetitions per row"
    return [machine_and_date(context), f"Build: {build}; {runs}"]


def machine_and_date(context):
    """The caption line of the machine and the date, from a JSON's context."""
    machine = ", ".join(str(part) for part in [
        context.get("cpu_model"),
        f"{context['num_cpus']} CPUs" if "num_cpus" in context else None,
        f"{context['mhz_per_cpu']} MHz" if "mhz_per_cpu" in context else None,
        f"host {context['host_name']}" if "host_name" in context else None,
    ] if part)
    date = str(context.get("date", "date not recorded")).replace("T", " ")
    return f"Machine: {machine or 'not recorded'}; {date}"


def load_python_run(path):
    """The JSON of tools/python_benchmark.py, with integer lengths again (JSON keys are text)."""
    try:
        document = json.loads(Path(path).read_text())
        def by_length(columns):
            return {title: {int(n): value for n, value in values.items()}
                    for title, values in columns.items()}
        for key in ("microseconds_per_transform", "rms_relative_error"):
            document[key] = by_length(document[key])
        # rfft's and irfft's columns, in runs that timed them.
        document["microseconds_per_real_transform"] = {
            name: by_length(columns)
            for name, columns in document.get("microseconds_per_real_transform", {}).items()}
        document.setdefault("context", {})
    except (OSError, ValueError, KeyError, TypeError, AttributeError) as error:
        raise PlotError(f"{path}: not a Python benchmark JSON file ({error})") from error
    return document


def python_run_caption(context):
    """Caption lines of a Python benchmark run: machine and date; the module's version,
    compiler and instruction set, the interpreter's and libraries' versions, the cores used."""
    build = (f"kavotrem {context.get('kavotrem', '(version not recorded)')} built by "
             f"{context.get('compiler', 'an unrecorded compiler')}")
    if context.get("compiler_source", "kavotrem.compiler") != "kavotrem.compiler":
        build += " (the interpreter's: the module names none)"
    build += (f", running at {context.get('instruction_set', '(not recorded)')}; Python "
              f"{context.get('python', '?')}, numpy {context.get('numpy', '?')}, scipy "
              f"{context.get('scipy', '?')}")
    if "usable_cpus" in context:
        build += f"; {context['usable_cpus']} of {context.get('num_cpus', '?')} CPUs usable"
    return [machine_and_date(context), f"Build: {build}"]


def report_caption(context):
    """Caption lines of a command-line report: machine and date, compiler and version."""
    if context is None:
        return ["Machine, compiler and date: not recorded in a CSV report"
                " (kavotrem --format json records them)"]
    build = (f"Compiler: {context.get('compiler', 'not recorded')};"
             f" kavotrem {context.get('kavotrem_version', '(version not recorded)')}")
    if "instruction_set" in context:
        build += f", running at {context['instruction_set']}"
    return [machine_and_date(context), build]


def load_results_file(path):
    """Returns [(length, seconds, accuracy_db)] in file order from a kavotrem result file."""
    text = read_text(path)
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


def load_report(path):
    """Returns ([{field: value}], title, caption lines) from the command line's CSV or JSON
    report."""
    text = read_text(path)
    try:
        if text.lstrip().startswith("{"):
            document = json.loads(text)
            records = document["results"]
            title = (f"kavotrem {document.get('engine', '?')}, at least"
                     f" {document.get('min_seconds', '?')} s per length")
            caption = report_caption(document.get("context", {}))
        elif text.startswith(",".join(REPORT_FIELDS) + "\n"):
            records = list(csv.DictReader(io.StringIO(text)))
            title = "kavotrem"
            caption = report_caption(None)
        else:
            raise PlotError(f"{path}: not a kavotrem result file or report")
        return [{field: report_value(field, record[field]) for field in REPORT_FIELDS}
                for record in records], title, caption
    except (ValueError, KeyError, TypeError) as error:
        raise PlotError(f"{path}: unreadable report ({error})") from error


def report_value(field, value):
    """A figure of a report record; lengths 1 to 3 have no accuracy (an empty CSV field, a JSON
    null), which reads as NaN and is not drawn."""
    if field == "length":
        return int(value)
    if field == "accuracy_db" and value in ("", None):
        return math.nan
    return float(value)


def read_text(path):
    try:
        return Path(path).read_text()
    except OSError as error:
        raise PlotError(f"{path}: {error}") from error


def library_order(libraries):
    known = [name for name in KNOWN_LIBRARIES + REAL_LIBRARIES if name in libraries]
    return known + sorted(set(libraries) - set(known))


def complex_and_real(data):
    """(the rows of complex transforms, the real-input rows) of {library: ...}."""
    return ({library: rows for library, rows in data.items() if library not in REAL_LIBRARIES},
            {library: rows for library, rows in data.items() if library in REAL_LIBRARIES})


def find_gnuplot():
    gnuplot = shutil.which("gnuplot")
    if gnuplot is None:
        raise PlotError("gnuplot not found on PATH (Debian: apt-get install gnuplot-nox)")
    return gnuplot


def quote(text):
    """A gnuplot double-quoted string, in which a backslash escapes the quote, itself and a
    line end."""
    escaped = str(text).replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return f'"{escaped}"'


def padded_range(values, log):
    """An axis range with room around the values, so that no marker sits on the frame."""
    low, high = min(values), max(values)
    if log:
        margin = max(high / low, 10.0) ** 0.06
        return f"[{low / margin!r}:{high * margin!r}]"
    margin = ((high - low) or abs(high) or 1.0) * 0.08
    return f"[{low - margin!r}:{high + margin!r}]"


class Script:
    """A gnuplot script with its data inline as datablocks, so that no files are left over."""

    def __init__(self, output, width, height):
        self.lines = [
            f"set terminal pngcairo size {width},{height} font ',10'",
            f"set output {quote(output)}",
            *(f"set linetype {linetype} linecolor rgb {quote(colour)}"
              for linetype, colour in enumerate(LINETYPE_COLOURS, start=1)),
        ]
        self.blocks = 0

    def datablock(self, points):
        self.blocks += 1
        name = f"$data{self.blocks}"
        self.lines += [f"{name} << EOD", *(" ".join(repr(v) for v in p) for p in points), "EOD"]
        return name

    def panel(self, title, curves, x_log, y_label, y_log=False, y_from_zero=False, note=None,
              key_only=(), y_format="% h", joined=lambda title: title != UNJOINED_FAMILY):
        """One plot of curves [(title, points, linetype)], each a line with markers, or markers
        alone where joined(title) is false; with no curve, an empty frame that shows the note.
        key_only [(title, linetype)] adds entries to the key that draw nothing."""
        points = [p for _, curve, _ in curves for p in curve]
        self.lines += [f"set title {quote(title)}", f"set ylabel {quote(y_label)}",
                       "set logscale x 10" if x_log else "unset logscale x",
                       "set logscale y 10" if y_log else "unset logscale y",
                       f"set format y {quote(y_format)}", "unset label 1"]
        if note:
            self.lines.append(f"set label 1 {quote(note)} at graph 0.5, graph 0.5 center"
                              " front noenhanced")
        if not points:
            self.lines += ["set xrange [1:10]", "set yrange [0:1]", "unset xtics", "unset ytics",
                           "plot NaN notitle", "set xtics", "set ytics"]
            return
        lengths = sorted({x for x, _ in points})
        # A tic at every length measured, when they are few enough to be read.
        self.lines.append("set xtics (" + ", ".join(str(n) for n in lengths) + ")"
                          if len(lengths) <= 12 else "set xtics autofreq")
        x_range = padded_range(lengths, x_log)
        ys = [y for _, y in points]
        y_range = (f"[0:{max(ys) * 1.1!r}]" if y_from_zero and min(ys) >= 0
                   else padded_range(ys, y_log))
        self.lines += [f"set xrange {x_range}", f"set yrange {y_range}"]
        def style(title, linetype, lines=True):
            shape = POINT_SHAPES[(linetype - 1) % len(POINT_SHAPES)]
            return (f"with {'linespoints' if lines else 'points'} lt {linetype} pt {shape}"
                    f" title {quote(title)} noenhanced")

        parts = ([f"{self.datablock(curve)} using 1:2 {style(title, linetype, joined(title))}"
                  for title, curve, linetype in curves]
                 + [f"NaN {style(title, linetype)}" for title, linetype in key_only])
        self.lines.append("plot " + ", ".join(parts))

    def run(self):
        script = "\n".join(self.lines + ["unset multiplot", "unset output", ""])
        done = subprocess.run([find_gnuplot()], input=script, text=True, capture_output=True)
        if done.returncode != 0:
            raise PlotError(f"gnuplot failed:\n{done.stderr}")


def family_panels(data, counter, libraries):
    """{family: [(library, points, linetype)]}: one curve per library and family."""
    panels = {}
    for linetype, library in enumerate(library_order(data), start=1):
        if library not in libraries:
            continue
        points = [(n, c[counter]) for n, c in data[library].items()
                  if counter in c and math.isfinite(c[counter])]
        for family, curve in by_family(points).items():
            panels.setdefault(family, []).append((library, curve, linetype))
    return {family: panels[family] for family in FAMILIES if family in panels}


def plot_families(output, title, panels, y_label, y_log, caption):
    """Draws panels {family: curves} side by side, one key for all of them under the panels
    and the caption lines under the key."""
    script = Script(output, 520 * len(panels), 620)
    caption_top = 0.02 + 0.03 * len(caption)
    script.lines += [
        f"set multiplot layout 1,{len(panels)} title {quote(title)} noenhanced"
        f" margins 0.07,0.98,{caption_top + 0.2!r},0.88 spacing 0.07,0",
        "set grid", "set xlabel 'N'", "set xtics rotate by -45",
        f"set key at screen 0.5, screen {caption_top + 0.06!r} center center horizontal maxrows 1",
    ]
    for i, line in enumerate(caption):
        script.lines.append(f"set label {10 + i} {quote(line)} at screen 0.01,"
                            f" screen {0.02 + 0.03 * (len(caption) - 1 - i)!r} noenhanced")
    # The first panel draws the key for every library and the caption; the others neither.
    every = {library: linetype for curves in panels.values() for library, _, linetype in curves}
    for index, (family, curves) in enumerate(panels.items()):
        shown = {library for library, _, _ in curves}
        script.panel(family.capitalize(), curves, x_log=True, y_label=y_label, y_log=y_log,
                     y_from_zero=not y_log, y_format="10^{%L}" if y_log else "% h",
                     joined=lambda library, family=family: family != UNJOINED_FAMILY,
                     key_only=[] if index else [(library, linetype) for library, linetype
                                                in sorted(every.items(), key=lambda e: e[1])
                                                if library not in shown])
        if index == 0:
            script.lines += ["set key off"] + [f"unset label {10 + i}" for i in range(len(caption))]
    script.run()


def plot_benchmark(data, out_dir, caption=()):
    """Writes mflops.png and, when any row has an rms error, rms_error.png, and the same of the
    real-input rows, prefixed real_; returns the paths."""
    complex_rows, real_rows = complex_and_real(data)
    written = []
    for prefix, rows, speed_title, error_title in [
            ("", complex_rows, "Speed, MFLOPS = 5 N log2(N) / time [us]",
             "Accuracy: rms relative error against a long double DFT"
             " (one line for the rows of the same bits)"),
            ("real_", real_rows, "Real input: speed, MFLOPS = 2.5 N log2(N) / time [us]",
             "Real input: accuracy: rms relative error against a long double DFT")]:
        speed_path, error_path = out_dir / f"{prefix}mflops.png", out_dir / f"{prefix}rms_error.png"
        speed = family_panels(rows, "MFLOPS", set(rows))
        if not speed:
            for stale in (speed_path, error_path):
                stale.unlink(missing_ok=True)  # an earlier run's would mislead
            continue
        written += plot_speed_and_error(rows, speed, speed_path, speed_title, error_path,
                                        error_title, list(caption))
    if not written:
        raise PlotError("no benchmark row named <library>/<N> has an MFLOPS counter")
    return written


def plot_speed_and_error(data, speed, speed_path, speed_title, error_path, error_title, caption):
    """Draws the speed panels and, when any row has an rms error, the error's; the paths."""
    plot_families(speed_path, speed_title, speed, "MFLOPS", y_log=False, caption=caption)
    errors = family_panels(
        {lib: {n: c for n, c in by_n.items() if c.get("rmsError", 0.0) > 0.0}
         for lib, by_n in data.items()}, "rmsError", error_rows(data))
    if not errors:
        error_path.unlink(missing_ok=True)  # an earlier run's would mislead
        print(f"note: no benchmark row has an rmsError counter; {error_path.name} not written")
        return [speed_path]
    plot_families(error_path, error_title, errors, "rms relative error", y_log=True,
                  caption=caption)
    return [speed_path, error_path]


def error_rows(libraries):
    """The libraries the rms plot draws: of rows that give the same bits, the first in SAME_BITS
    order that the run has, whose points would otherwise hide under the others'."""
    classic = any(library.endswith("_classic") for library in libraries)
    hidden = set()
    for same in SAME_BITS if classic else SAME_BITS_WITHOUT_CLASSIC_ROWS:
        hidden |= set([library for library in same if library in libraries][1:])
    return set(libraries) - hidden


def write_table(data, output):
    """Writes the figures behind the plots as Markdown: time and MFLOPS, then accuracy."""
    output.write_text("\n".join(table_lines(data)) + "\n")
    return output


def table_lines(data):
    """The lines of write_table's Markdown: the complex rows' tables, then the real-input
    rows' (which have no tone figure), each where the run has such rows."""
    complex_rows, real_rows = complex_and_real(data)
    lines = []
    if complex_rows:
        lines += speed_and_accuracy_lines(
            complex_rows, "Time per transform [us] (MFLOPS = 5 N log2(N) / time [us])",
            "Accuracy: tone at bin 3 [dB] / rms relative error against a long double DFT",
            lambda cell: f"{cell('toneDb', '{:.1f}')} / {cell('rmsError', '{:.2g}')}",
            "- / -")
    if real_rows:
        lines += [""] if lines else []
        lines += speed_and_accuracy_lines(
            real_rows, "Real input: time per transform [us] (MFLOPS = 2.5 N log2(N) / time [us])",
            "Real input: rms relative error against a long double DFT",
            lambda cell: cell("rmsError", "{:.2g}"), "-")
    return lines


def speed_and_accuracy_lines(data, speed_heading, accuracy_heading, accuracy, unmeasured):
    """A table of time and MFLOPS, then one of accuracy(cell), a row per length (none for a
    length whose every accuracy cell reads unmeasured)."""
    libraries = library_order(data)
    lengths = sorted({n for by_length in data.values() for n in by_length},
                     key=lambda n: (FAMILIES.index(length_family(n)), n))

    def cell(library, n, counter, form):
        value = data[library].get(n, {}).get(counter)
        return form.format(value) if value is not None else "-"

    lines = [speed_heading, "",
             "| N | " + " | ".join(libraries) + " |",
             "|---:|" + "---:|" * len(libraries)]
    for n in lengths:
        cells = [f"{cell(lib, n, 'microseconds', '{:.3g}')} ({cell(lib, n, 'MFLOPS', '{:.0f}')})"
                 if n in data[lib] else "" for lib in libraries]
        lines.append(f"| {n} | " + " | ".join(cells) + " |")
    lines += ["", accuracy_heading,
              "", "| N | " + " | ".join(libraries) + " |",
              "|---:|" + "---:|" * len(libraries)]
    for n in lengths:
        cells = [accuracy(lambda counter, form, lib=lib: cell(lib, n, counter, form))
                 if n in data[lib] else "" for lib in libraries]
        if all(c in ("", unmeasured) for c in cells):
            continue  # a length timed without accuracy counters
        lines.append(f"| {n} | " + " | ".join(cells) + " |")
    return lines


def family_curves(points):
    """[(family, points, linetype)] of [(n, value)], one curve per family of lengths."""
    return [(family, curve, FAMILIES.index(family) + 1)
            for family, curve in by_family(points).items()]


def plot_results_file(records, output):
    """Writes time per transform and accuracy against length, one panel each, to output."""
    measured = [r for r in records if all(math.isfinite(v) for v in r[1:])]
    if len(measured) < len(records):
        print(f"note: {len(records) - len(measured)} record(s) with a non-finite figure left out")
    if not measured:
        raise PlotError("the result file holds no plottable record")
    # Four decimals of a second: a fast transform reads 0.0000, which a log scale cannot show.
    timed = [(n, t) for n, t, _ in measured if t > 0.0]
    note = None
    if not timed:
        note = ("Every time is below the file's resolution of 0.0001 s (0.0000 means under"
                " 50 us):\nrun kavotrem with lengths as arguments for microseconds")
    elif len(timed) < len(measured):
        note = (f"{len(measured) - len(timed)} length(s) under 50 us (0.0000 s) not drawn")
    script = Script(output, 800, 800)
    script.lines += ["set multiplot layout 2,1 title 'kavotrem benchmark'", "set grid",
                     "set key below", "set xlabel 'Length'"]
    script.panel("Time per transform", family_curves(timed), x_log=True, y_label="Time [s]",
                 y_log=True, note=note)
    script.panel("Accuracy", family_curves([(n, a) for n, _, a in measured]), x_log=True,
                 y_label="Accuracy [dB]")
    script.run()
    return [output]


def plot_report(records, title, output, caption=()):
    """Writes time, MFLOPS, accuracy and rms error against length, from the command line's
    report, with the caption lines under the panels."""
    if not records:
        raise PlotError("the report holds no measured length")

    def points(field, admit=lambda v: True):
        return family_curves([(r["length"], r[field]) for r in records
                              if math.isfinite(r[field]) and admit(r[field])])

    caption = list(caption)
    panels = [
        dict(title="Time per transform", curves=points("microseconds", lambda v: v > 0.0),
             y_label="Time [us]", y_log=True),
        dict(title="Speed, 5 N log2(N) / time [us]", curves=points("mflops"), y_label="MFLOPS",
             y_from_zero=True),
        dict(title="Accuracy of the tone at bin 3", curves=points("accuracy_db"),
             y_label="Accuracy [dB]"),
        dict(title="rms relative error against a long double DFT",
             curves=points("rms_error", lambda v: v > 0.0), y_label="rms relative error",
             y_log=True, y_format="10^{%L}"),
    ]
    script = Script(output, 1000, 880)
    # One key for the four panels, under them and above the caption, where no Length label
    # reaches; the first panel draws it and the caption, the others neither.
    caption_top = 0.015 + 0.025 * len(caption)
    script.lines += [f"set multiplot layout 2,2 title {quote(title)} noenhanced"
                     f" margins 0.08,0.97,{caption_top + 0.13!r},0.92 spacing 0.09,0.14",
                     "set grid", f"set key at screen 0.5, screen {caption_top + 0.025!r}"
                     " center center horizontal maxrows 1",
                     "set xlabel 'Length'", "set xtics rotate by -45"]
    for i, line in enumerate(caption):
        script.lines.append(f"set label {10 + i} {quote(line)} at screen 0.01,"
                            f" screen {0.015 + 0.025 * (len(caption) - 1 - i)!r} noenhanced")
    families = {title: linetype for panel in panels for title, _, linetype in panel["curves"]}
    for index, panel in enumerate(panels):
        shown = {title for title, _, _ in panel["curves"]}
        key_only = [] if index else [(family, linetype) for family, linetype
                                     in sorted(families.items(), key=lambda f: f[1])
                                     if family not in shown]
        script.panel(panel.pop("title"), panel.pop("curves"), x_log=True, key_only=key_only,
                     **panel)
        if index == 0:
            script.lines += ["set key off"] + [f"unset label {10 + i}" for i in range(len(caption))]
    script.run()
    return [output]


def run_benchmark(binary, json_path, min_time, benchmark_filter, repetitions):
    command = [str(binary), f"--benchmark_out={json_path}", "--benchmark_out_format=json"]
    if min_time is not None:
        command.append(f"--benchmark_min_time={min_time}")
    if repetitions is not None:
        command.append(f"--benchmark_repetitions={repetitions}")
        # Each repetition of each row in random order, so that every row's repetitions are
        # spread over the whole run: on a machine whose speed drifts (a shared host, a
        # thermal limit), rows timed minutes apart would otherwise be compared in different
        # states, and the ratios between libraries would move with the drift.
        if repetitions > 1:
            command.append("--benchmark_enable_random_interleaving=true")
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
                       help="runs of every row, averaged (--benchmark_repetitions); "
                            "the runs of all rows are taken in random order")
    from_json = modes.add_parser("json", help="plot a benchmark JSON file")
    from_json.add_argument("file", type=Path)
    results = modes.add_parser("results",
                               help="plot a kavotrem result file, or its CSV or JSON report")
    results.add_argument("file", type=Path)
    for mode in (bench, from_json, results):
        mode.add_argument("--out", required=True, type=Path, help="folder for the plots")
    return parser.parse_args(argv)


def plot_results_or_report(path, output):
    if RESULTS_TITLE in read_text(path):
        return plot_results_file(load_results_file(path), output)
    records, title, caption = load_report(path)
    return plot_report(records, title, output, caption)


def main(argv=None):
    arguments = parse_arguments(argv)
    out_dir = arguments.out
    try:
        find_gnuplot()  # before a benchmark run that would be wasted
        out_dir.mkdir(parents=True, exist_ok=True)
        if arguments.mode == "results":
            written = plot_results_or_report(arguments.file,
                                             out_dir / f"{arguments.file.stem}.png")
        else:
            json_path = arguments.file if arguments.mode == "json" else out_dir / "bench.json"
            if arguments.mode == "bench":
                run_benchmark(arguments.binary, json_path, arguments.min_time, arguments.filter,
                              arguments.repetitions)
            data = load_benchmark_json(json_path)
            written = (plot_benchmark(data, out_dir, benchmark_caption(json_path))
                       + [write_table(data, out_dir / "table.md")])
    except PlotError as error:
        print(f"plot_results: {error}", file=sys.stderr)
        return 1
    for path in written:
        print(f"wrote {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

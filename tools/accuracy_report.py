#!/usr/bin/env python3
"""Writes the Markdown report and the plot of a run of kavotrem_accuracy.

  accuracy_report.py ACCURACY.json --out FILE.md [--plot FILE.png]

ACCURACY.json is the file of kavotrem_accuracy --output, with numpy's round trip added by
numpy_round_trip.py (without it the numpy column reads "-"). The report has a header naming the
machine, the compiler, the FFTW planner and the inputs; a summary per group of lengths (the
comparison benchmark's, the sample's 2-3-5 and other lengths): the median and the worst of
rms(plan_high) / rms(fftw) and rms(plan_classic) / rms(fftw), and of the high plan's round trip
over FFTW's and over numpy's, each worst with its length; the bounds the high plan is held to,
met or not; and a row per length. --plot draws the rms error against the length with gnuplot.
Writes the report and prints its summary.
"""

import argparse
import json
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import plot_results  # noqa: E402  (the gnuplot script and its caption)

# The bounds the high plan is held to: its rms error over FFTW's as the median over each group
# and at every length, and its round trip over FFTW's and over numpy's at every length.
RMS_MEDIAN_BOUND = 1.0
RMS_LENGTH_BOUND = 1.25
ROUND_TRIP_BOUND = 2.0

# (column title, figure of a row, whether a round-trip ratio)
RATIOS = [
    ("rms high / FFTW", lambda row: ratio(row["rms_median"], "plan_high", "fftw")),
    ("rms classic / FFTW", lambda row: ratio(row["rms_median"], "plan_classic", "fftw")),
    ("round trip high / FFTW", lambda row: ratio(row["round_trip_max"], "plan_high", "fftw")),
    ("round trip high / numpy", lambda row: ratio(row["round_trip_max"], "plan_high", "numpy")),
]

CURVES = [("plan_high", "kavotrem plan, Accuracy::high"),
          ("plan_classic", "kavotrem plan, Accuracy::classic"),
          ("fftw", "FFTW double")]


class ReportError(Exception):
    pass


def ratio(figures, top, bottom):
    """figures[top] / figures[bottom]; None when either is missing; an exact bottom counts as
    the smallest error a double transform shows rather than dividing by zero."""
    if top not in figures or bottom not in figures:
        return None
    return figures[top] / max(figures[bottom], 2.0**-60)


def group_of(row):
    """The summary's group of a length: the comparison benchmark's, the sample's by class, or
    the lengths listed by class."""
    if row.get("benchmark"):
        return "benchmark lengths"
    return f"{'sample' if row.get('sample') else 'listed'}, {row['class']}"


def groups(lengths):
    """[(name, rows)] in a fixed order: the benchmark's lengths, the sample's, then listed ones.
    A sample length that is also a benchmark length is in both."""
    named = {}
    for row in lengths:
        named.setdefault(group_of(row), []).append(row)
        if row.get("benchmark") and row.get("sample"):
            named.setdefault(f"sample, {row['class']}", []).append(row)
    order = ["benchmark lengths", "sample, 2-3-5", "sample, other", "listed, 2-3-5",
             "listed, other"]
    return [(name, named[name]) for name in order + sorted(set(named) - set(order))
            if name in named]


def statistics_of(rows, figure):
    """(median, worst value, worst row) of figure over the rows that have it, or None."""
    values = [(figure(row), row) for row in rows if figure(row) is not None]
    if not values:
        return None
    worst_value, worst_row = max(values, key=lambda v: v[0])
    return statistics.median(v for v, _ in values), worst_value, worst_row


def cell(stats):
    if stats is None:
        return "- | -"
    median, worst, row = stats
    return f"{median:.2f} | {worst:.2f} ({row['n']})"


def bound_lines(lengths):
    """The bounds on the high plan, each met or not, with the lengths that break it."""
    lines = []
    high_rms = RATIOS[0][1]
    for name, rows in groups(lengths):
        median = statistics_of(rows, high_rms)[0]
        verdict = "met" if median <= RMS_MEDIAN_BOUND else "NOT met"
        lines.append(f"- rms high / FFTW, median over {name}: {median:.2f} "
                     f"(at most {RMS_MEDIAN_BOUND:.2f}): {verdict}")
    for title, figure, bound in [(RATIOS[0][0], high_rms, RMS_LENGTH_BOUND),
                                 (RATIOS[2][0], RATIOS[2][1], ROUND_TRIP_BOUND),
                                 (RATIOS[3][0], RATIOS[3][1], ROUND_TRIP_BOUND)]:
        stats = statistics_of(lengths, figure)
        if stats is None:
            lines.append(f"- {title} at every length: not measured")
            continue
        above = sorted(row["n"] for row in lengths
                       if figure(row) is not None and figure(row) > bound)
        verdict = ("met" if not above else
                   f"NOT met at {len(above)} length(s): {', '.join(map(str, above))}")
        lines.append(f"- {title} at every length: worst {stats[1]:.2f} at {stats[2]['n']} "
                     f"(at most {bound:.2f}): {verdict}")
    return lines


def summary_lines(lengths):
    heading = "| group | lengths | " + " | ".join(
        f"{title}, median | worst (N)" for title, _ in RATIOS) + " |"
    lines = [heading, "|---|---:|" + "---:|---:|" * len(RATIOS)]
    for name, rows in groups(lengths):
        lines.append(f"| {name} | {len(rows)} | "
                     + " | ".join(cell(statistics_of(rows, figure)) for _, figure in RATIOS)
                     + " |")
    return lines


def caption(context):
    """Two lines: the machine and the date; the compiler, FFTW and the inputs."""
    build = (f"Compiler: {context.get('compiler', 'not recorded')}; "
             f"{context.get('fftw_version', 'FFTW')} with {context.get('fftw_planner', '?')} "
             f"plans; {context.get('inputs', '?')} random inputs per length")
    if "numpy_version" in context:
        build += f"; numpy {context['numpy_version']}"
    return [plot_results.machine_and_date(context), build]


def report_lines(document):
    context, lengths = document["context"], document["lengths"]
    if not lengths:
        raise ReportError("the run holds no length")
    first, second = caption(context)
    if context.get("lengths_from") == "list":
        source = "the lengths listed"
    else:
        source = (f"the comparison benchmark's {sum(1 for r in lengths if r.get('benchmark'))}"
                  f" lengths and the sweep's sample of seed {context.get('seed', '?')}")
    lines = [
        "# Accuracy of the plan against FFTW", "",
        f"Lengths: {source}. {first}. {second}.", "",
        "rms: sqrt(sum |X - ref|^2 / sum |ref|^2) of the forward transform, ref from "
        f"{context.get('reference', 'a quad-precision transform')}, the median over the inputs; "
        "round trip: max |ifft(fft(x)) - x| / max |x|, the inverse scaled by 1/n, the largest "
        "over the inputs (numpy on inputs of its own, of the same distribution). A ratio below "
        "1: the plan is the more accurate.", "",
        "## Summary", "",
        *summary_lines(lengths), "",
        "Bounds on the high plan:", "",
        *bound_lines(lengths), "",
        "![rms error against length](accuracy.png)", "",
        "## Per length", "",
        "| N | factors | group | rms high | rms classic | rms FFTW | round trip high "
        "| round trip classic | round trip FFTW | round trip numpy |",
        "|---:|---|---|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for row in sorted(lengths, key=lambda r: r["n"]):
        trips = row["round_trip_max"]
        lines.append(
            f"| {row['n']} | {row['factors']} | {group_of(row)} | "
            + " | ".join(f"{row['rms_median'][lib]:.2e}" for lib, _ in CURVES) + " | "
            + " | ".join(f"{trips[lib]:.2e}" if lib in trips else "-"
                         for lib in ("plan_high", "plan_classic", "fftw", "numpy")) + " |")
    return lines


def plot_script(document, output):
    """The gnuplot script of the plot: rms error against length, log-log, one point set per
    library, the caption under it."""
    lengths = document["lengths"]
    script = plot_results.Script(output, 900, 640)
    lines = caption(document["context"])
    script.lines += ["set grid", "set key top left", "set xlabel 'N'",
                     "set bmargin 8"]
    for i, line in enumerate(lines):
        script.lines.append(f"set label {10 + i} {plot_results.quote(line)} at screen 0.01,"
                            f" screen {0.02 + 0.03 * (len(lines) - 1 - i)!r} noenhanced")
    curves = [(title, sorted((row["n"], row["rms_median"][library]) for row in lengths
                             if row["rms_median"].get(library, 0.0) > 0.0), linetype)
              for linetype, (library, title) in enumerate(CURVES, start=1)]
    script.panel("rms relative error against a quad-precision DFT (median over the inputs)",
                 [curve for curve in curves if curve[1]], x_log=True,
                 y_label="rms relative error", y_log=True, y_format="10^{%L}",
                 joined=lambda title: False)
    return script


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("file", type=Path)
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--plot", type=Path)
    arguments = parser.parse_args(argv)
    try:
        document = json.loads(arguments.file.read_text())
        lines = report_lines(document)
        if arguments.plot is not None:
            plot_script(document, arguments.plot).run()
    except (OSError, ValueError, KeyError, TypeError) as error:
        print(f"accuracy_report: {arguments.file}: {error!r}", file=sys.stderr)
        return 1
    except (ReportError, plot_results.PlotError) as error:
        print(f"accuracy_report: {error}", file=sys.stderr)
        return 1
    arguments.out.write_text("\n".join(lines) + "\n")
    print("\n".join(lines[lines.index("## Summary") + 2:lines.index("## Per length") - 3]))
    return 0


if __name__ == "__main__":
    sys.exit(main())

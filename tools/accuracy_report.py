#!/usr/bin/env python3
"""Writes the Markdown report and the plot of a run of kavotrem_accuracy.

  accuracy_report.py ACCURACY.json --out FILE.md [--plot FILE.png]

ACCURACY.json is the file of kavotrem_accuracy --output, with numpy's round trip added by
numpy_round_trip.py (without it the numpy column reads "-"). The report has a header naming the
machine, the compiler, the FFTW planner and the inputs; a summary per group of lengths (the
comparison benchmark's, the sample's 2-3-5 and other lengths): the median and the worst of
rms(plan_high) / rms(fftw) and rms(plan_classic) / rms(fftw), and of the high plan's round trip
over FFTW's and over numpy's, each worst with its length; the bounds the high plan is held to,
met or not. Then the same for the real input, where the run has it: rms(real_high) /
rms(fftw_r2c), rms(real_classic) / rms(fftw_r2c) and the real high plan's round trip over
FFTW's, with the same bounds. Then a row per length, of the complex libraries and of the real
ones. --plot draws the rms error of every library against the length with gnuplot. Writes the
report and prints its summaries.
"""

import argparse
import json
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import plot_results  # noqa: E402  (the gnuplot script and its caption)

# The bounds the high plans (complex and real) are held to: the rms error over FFTW's as the
# median over each group and at every length, and the round trip over FFTW's (and over numpy's,
# for the complex plan) at every length.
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

# The same of the real libraries, on real input.
REAL_RATIOS = [
    ("rms real high / FFTW r2c", lambda row: ratio(row["rms_median"], "real_high", "fftw_r2c")),
    ("rms real classic / FFTW r2c",
     lambda row: ratio(row["rms_median"], "real_classic", "fftw_r2c")),
    ("round trip real high / FFTW r2c",
     lambda row: ratio(row["round_trip_max"], "real_high", "fftw_r2c")),
]

# (library, title in the plot, title of its columns per length), in the order of those columns.
CURVES = [("plan_high", "kavotrem plan, Accuracy::high", "high"),
          ("plan_classic", "kavotrem plan, Accuracy::classic", "classic"),
          ("fftw", "FFTW double", "FFTW")]
REAL_CURVES = [("real_high", "kavotrem real-input plan, Accuracy::high", "real high"),
               ("real_classic", "kavotrem real-input plan, Accuracy::classic", "real classic"),
               ("fftw_r2c", "FFTW r2c double", "FFTW r2c")]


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


def bound_lines(lengths, rms, round_trips):
    """The bounds on a high plan, each met or not, with the lengths that break it: rms is its
    (title, figure) of the rms ratio, round_trips those of its round-trip ratios."""
    lines = []
    rms_title, high_rms = rms
    for name, rows in groups(lengths):
        median = statistics_of(rows, high_rms)[0]
        verdict = "met" if median <= RMS_MEDIAN_BOUND else "NOT met"
        lines.append(f"- {rms_title}, median over {name}: {median:.2f} "
                     f"(at most {RMS_MEDIAN_BOUND:.2f}): {verdict}")
    for title, figure, bound in [(rms_title, high_rms, RMS_LENGTH_BOUND),
                                 *((title, figure, ROUND_TRIP_BOUND)
                                   for title, figure in round_trips)]:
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


def summary_lines(lengths, ratios):
    heading = "| group | lengths | " + " | ".join(
        f"{title}, median | worst (N)" for title, _ in ratios) + " |"
    lines = [heading, "|---|---:|" + "---:|---:|" * len(ratios)]
    for name, rows in groups(lengths):
        lines.append(f"| {name} | {len(rows)} | "
                     + " | ".join(cell(statistics_of(rows, figure)) for _, figure in ratios)
                     + " |")
    return lines


def has_real(document):
    """Whether the run measured the real libraries (runs before them did not)."""
    return all(library in document.get("libraries", ()) for library, _, _ in REAL_CURVES)


def real_summary_lines(document):
    """The real input's section of the summary: what it measures, the table, the bounds."""
    context, lengths = document["context"], document["lengths"]
    return [
        "## Summary, real input", "",
        f"Real input: {context.get('real_inputs', 'real signals')}, through the real-input "
        "plan (kavotrem::RealFftPlan) and FFTW's r2c and c2r plans. rms as above over the "
        "n/2 + 1 bins, ref from "
        f"{context.get('real_reference', 'a quad-precision real-input transform')}; round trip "
        "as above, the inverse of the library's own forward. A ratio below 1: the real-input "
        "plan is the more accurate.", "",
        *summary_lines(lengths, REAL_RATIOS), "",
        "Bounds on the real high plan:", "",
        *bound_lines(lengths, REAL_RATIOS[0], [REAL_RATIOS[2]]), "",
    ]


def per_length_lines(lengths, curves, trips_only=()):
    """A row per length in order of length: its factors and group, the rms of the curves'
    libraries, and the round trips of those and of trips_only [(library, title)] ("-" where
    the run has none)."""
    columns = [(library, title) for library, _, title in curves]
    trips = [*columns, *trips_only]
    lines = ["| N | factors | group | " + " | ".join(f"rms {title}" for _, title in columns)
             + " | " + " | ".join(f"round trip {title}" for _, title in trips) + " |",
             "|---:|---|---|" + "---:|" * (len(columns) + len(trips))]
    for row in sorted(lengths, key=lambda r: r["n"]):
        figures = row["round_trip_max"]
        lines.append(
            f"| {row['n']} | {row['factors']} | {group_of(row)} | "
            + " | ".join(f"{row['rms_median'][library]:.2e}" for library, _ in columns) + " | "
            + " | ".join(f"{figures[library]:.2e}" if library in figures else "-"
                         for library, _ in trips) + " |")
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
        *summary_lines(lengths, RATIOS), "",
        "Bounds on the high plan:", "",
        *bound_lines(lengths, RATIOS[0], [RATIOS[2], RATIOS[3]]), "",
        *(real_summary_lines(document) if has_real(document) else []),
        "![rms error against length](accuracy.png)", "",
        "## Per length", "",
        *per_length_lines(lengths, CURVES, [("numpy", "numpy")]),
    ]
    if has_real(document):
        lines += ["", "## Per length, real input", "", *per_length_lines(lengths, REAL_CURVES)]
    return lines


def plot_script(document, output):
    """The gnuplot script of the plot: rms error against length, log-log, one point set per
    library (the real ones' where the run has them), the caption under it."""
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
              for linetype, (library, title, _) in enumerate(CURVES + REAL_CURVES, start=1)]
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

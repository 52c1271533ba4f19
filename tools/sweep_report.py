#!/usr/bin/env python3
"""Writes the Markdown report of a sweep of the plan against its peers (kavotrem_sweep).

  sweep_report.py SWEEP.json --out FILE.md [--machine TEXT]

SWEEP.json is the file of kavotrem_sweep --output. The report has a header naming the lengths
(the seed of their sample, or a list), the machine, the build and the timing; a summary per
factor shape for each ratio: the median over the lengths, the worst length for the plan and the
number of lengths at which the plan is the slower; and a row per length. --machine names the
processor in the header instead of the name the run recorded (which may lack the generation).
Writes the report to --out and prints its summary.
"""

import argparse
import json
import re
import statistics
import sys
from pathlib import Path

LIBRARY_TITLES = {
    "plan_split": "plan split",
    "plan_interleaved": "plan interleaved",
    "fftw_split": "FFTW split",
    "fftw_interleaved": "FFTW interleaved",
    "kissfft": "KissFFT",
}

CLASS_ORDER = ["2-3-5", "other"]


def title(library):
    return LIBRARY_TITLES.get(library, library)


class Ratio:
    """One ratio of times per transform, "numerator/denominator" in the sweep's names."""

    def __init__(self, name):
        self.name = name
        self.numerator, _, self.denominator = name.partition("/")
        self.title = f"{title(self.numerator)} / {title(self.denominator)}"
        # With the plan on top a larger ratio is worse for it; with the plan below, a smaller.
        self.plan_on_top = self.numerator.startswith("plan")

    def worst(self, values):
        return max(values) if self.plan_on_top else min(values)

    def plan_slower(self, value):
        return value > 1 if self.plan_on_top else value < 1


def natural_order(text):
    """A sort key that puts "7" before "11"."""
    return [int(part) if part.isdigit() else part for part in re.split(r"(\d+)", text)]


def ordered_classes(lengths):
    """The factor-shape classes of the lengths, the known ones first."""
    return sorted({row["class"] for row in lengths},
                  key=lambda c: (CLASS_ORDER.index(c) if c in CLASS_ORDER else len(CLASS_ORDER), c))


def shape_sets(lengths):
    """[(label, rows)]: each class, the groups within a class that refine it, then all."""
    classes = ordered_classes(lengths)
    sets = []
    for shape_class in classes:
        rows = [row for row in lengths if row["class"] == shape_class]
        sets.append((shape_class, rows))
        groups = sorted({row["group"] for row in rows} - {shape_class}, key=natural_order)
        for group in groups:
            sets.append((group, [row for row in rows if row["group"] == group]))
    if len(classes) > 1:
        sets.append(("all", lengths))
    return sets


def summary(document):
    ratios = [Ratio(name) for name in document["ratios"]]
    sets = shape_sets(document["lengths"])
    lines = []
    for ratio in ratios:
        better = "below" if ratio.plan_on_top else "above"
        lines += [f"**{ratio.title}** ({better} 1: the plan is faster)", "",
                  "| lengths | count | median | worst for the plan | at N | plan slower at |",
                  "|---|---:|---:|---:|---:|---:|"]
        for label, rows in sets:
            values = [row["ratios"][ratio.name] for row in rows]
            worst = ratio.worst(values)
            at = next(row["n"] for row in rows if row["ratios"][ratio.name] == worst)
            slower = sum(1 for value in values if ratio.plan_slower(value))
            lines.append(f"| {label} | {len(rows)} | {statistics.median(values):.3f} | "
                         f"{worst:.3f} | {at} | {slower} |")
        lines.append("")
    return lines


def first_pass(schedule):
    """The first pass of split data in a plan's describe(): "1-2: stages 1 and 2 in ..."."""
    for line in schedule.splitlines():
        line = line.strip()
        if line.startswith("stage 1: ") or line.startswith("stages 1-2: "):
            stages, _, name = line.partition(": ")
            return stages.split(" ")[1] + ": " + name
    return ""


def per_length(document):
    ratios = [Ratio(name) for name in document["ratios"]]
    times = [library for library in document["libraries"] if library.startswith("plan")]
    described = all("schedule" in row for row in document["lengths"])
    lines = ["| N | factors | group | " + " | ".join(ratio.title for ratio in ratios)
             + "".join(f" | {title(library)} [µs]" for library in times)
             + (" | first pass |" if described else " |"),
             "|---:|---|---|" + "---:|" * (len(ratios) + len(times)) + ("---|" if described else "")]
    for row in document["lengths"]:
        cells = [str(row["n"]), row["factors"].replace("*", "·"), row["group"]]
        cells += [f"{row['ratios'][ratio.name]:.3f}" for ratio in ratios]
        cells += [f"{row['median_us'][library]:.3g}" for library in times]
        if described:
            cells.append(first_pass(row["schedule"]))
        lines.append("| " + " | ".join(cells) + " |")
    return lines


def header(document, machine):
    context = document["context"]
    lengths = document["lengths"]
    counts = ", ".join(f"{sum(1 for row in lengths if row['class'] == c)} {c}"
                       for c in ordered_classes(lengths))
    if context.get("lengths_from") == "sample":
        source = f"the sample of seed {context['seed']}"
    else:
        source = "given lengths"
    cpus = context.get("cpus_allowed")
    peers = ", ".join(title(library) for library in document["libraries"])
    fftw = context.get("fftw_version")
    return [
        f"Sweep of kavotrem::FftPlan against its peers at {len(lengths)} "
        f"length{'s' if len(lengths) != 1 else ''}, {source} "
        f"({counts}).", "",
        f"- Machine: {machine or context.get('cpu_model') or 'not recorded'}, "
        + (f"pinned to CPU {cpus}" if cpus and "," not in cpus and "-" not in cpus
           else f"on CPUs {cpus or 'not recorded'}") + f"; {context.get('date', '')}",
        f"- Build: {context.get('build', 'not recorded')}; running at "
        f"{context.get('instruction_set', '?')}",
        f"- Libraries, each on one thread: {peers}"
        + (f"; FFTW {fftw}, FFTW_MEASURE plans" if fftw else ""),
        f"- Timing: {context['rounds']} rounds, each timing every (length, library) pair once in "
        f"a new random order, in batches of calls of about {context['min_time_s']:g} s; each "
        "ratio is the median over the rounds of the ratio of times per transform within a round.",
        "- Factor shapes: 2-3-5, every prime factor 2, 3 or 5; other, a prime factor from 7 to "
        "37; the groups split each further.",
        "",
    ]


def report(document, machine=None):
    """(the whole report, its summary) as lists of lines."""
    summary_lines = summary(document)
    lines = header(document, machine) + ["## Summary", ""] + summary_lines
    lines += ["## Per length", ""] + per_length(document) + [""]
    return lines, summary_lines


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("sweep", type=Path, help="the JSON of kavotrem_sweep --output")
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--machine", help="the processor's name for the header")
    args = parser.parse_args(argv)
    document = json.loads(args.sweep.read_text())
    lines, summary_lines = report(document, args.machine)
    args.out.parent.mkdir(parents=True, exist_ok=True)
    args.out.write_text("\n".join(lines))
    print("\n".join(summary_lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

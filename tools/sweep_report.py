#!/usr/bin/env python3
"""Writes the Markdown report of a sweep of the plan against its peers (kavotrem_sweep).

  sweep_report.py SWEEP.json --out FILE.md [--machine TEXT]

SWEEP.json is the file of kavotrem_sweep --output. The report has a header naming the lengths
(the seed of their sample, or a list), the machine, the build and the timing; a summary per
factor shape for each ratio: the median over the lengths, the worst length for the plan and the
number of lengths at which the plan is the slower; and a row per length. The ratios of the real
plan (kavotrem::RealFftPlan), when the run has them, follow with the targets of its speed, each
met or not; its forward over the complex plan has its even and odd lengths apart, as the real
plan transforms them in different ways. --machine names the processor in the header instead of
the name the run recorded (which may lack the generation). Writes the report to --out and prints
its summary.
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
    "real_forward": "real forward",
    "real_inverse": "real inverse",
    "fftw_r2c": "FFTW r2c",
    "kissfft_r2c": "KissFFT r2c",
}

CLASS_ORDER = ["2-3-5", "other"]

# The real plan's ratios whose summary has the even and the odd lengths apart: at even N the
# real plan runs the complex plan of N/2 points and a pass, at odd N the complex plan of N.
BY_PARITY = {"real_forward/plan_interleaved"}

# The targets of the real plan's speed: (ratio, the lengths, "median" over them or "worst" of
# them, at most).
REAL_TARGETS = [
    ("real_forward/plan_interleaved", "even N", "median", 0.60),
    ("real_forward/plan_interleaved", "even N", "worst", 0.70),
    ("real_forward/plan_interleaved", "odd N", "worst", 1.00),
    ("real_forward/fftw_r2c", "2-3-5", "median", 0.95),
    ("real_forward/fftw_r2c", "2-3-5", "worst", 1.25),
    ("real_forward/fftw_r2c", "other", "median", 0.60),
    ("real_inverse/real_forward", "every length", "worst", 1.10),
]


def title(library):
    return LIBRARY_TITLES.get(library, library)


def is_kavotrem(library):
    return library.startswith("plan") or library.startswith("real")


class Ratio:
    """One ratio of times per transform, "numerator/denominator" in the sweep's names."""

    def __init__(self, name):
        self.name = name
        self.numerator, _, self.denominator = name.partition("/")
        self.title = f"{title(self.numerator)} / {title(self.denominator)}"
        # With the plan on top a larger ratio is worse for it; with the plan below, a smaller.
        self.plan_on_top = is_kavotrem(self.numerator)
        self.real = self.numerator.startswith("real") or self.denominator.startswith("real")
        # Of the real plan's own two directions, the one on top.
        if self.numerator.startswith("real") and self.denominator.startswith("real"):
            self.faster = f"the {title(self.numerator).split()[-1]} is faster"
        else:
            self.faster = f"the {'real ' if self.real else ''}plan is faster"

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


def by_parity(sets):
    """Each set's even lengths, then its odd ones, where it has any."""
    split = []
    for label, rows in sets:
        for parity, remainder in (("even", 0), ("odd", 1)):
            members = [row for row in rows if row["n"] % 2 == remainder]
            if members:
                split.append((f"{label}, {parity} N", members))
    return split


def ratio_table(ratio, sets):
    """The summary of one ratio, a row per set of lengths at which it was measured."""
    better = "below" if ratio.plan_on_top else "above"
    lines = [f"**{ratio.title}** ({better} 1: {ratio.faster})", "",
             "| lengths | count | median | worst for the plan | at N | plan slower at |",
             "|---|---:|---:|---:|---:|---:|"]
    for label, rows in sets:
        rows = [row for row in rows if ratio.name in row["ratios"]]
        if not rows:
            continue
        values = [row["ratios"][ratio.name] for row in rows]
        worst = ratio.worst(values)
        at = next(row["n"] for row in rows if row["ratios"][ratio.name] == worst)
        slower = sum(1 for value in values if ratio.plan_slower(value))
        lines.append(f"| {label} | {len(rows)} | {statistics.median(values):.3f} | "
                     f"{worst:.3f} | {at} | {slower} |")
    return lines + [""]


def target_members(lengths, which):
    """The lengths a target speaks of: "even N", "odd N", a factor-shape class, or all."""
    if which == "even N":
        return [row for row in lengths if row["n"] % 2 == 0]
    if which == "odd N":
        return [row for row in lengths if row["n"] % 2 == 1]
    if which == "every length":
        return lengths
    return [row for row in lengths if row["class"] == which]


def target_lines(document):
    """The targets of the real plan's speed, each met or not, with the lengths that miss one."""
    lines = []
    for name, which, statistic, bound in REAL_TARGETS:
        ratio = Ratio(name)
        rows = [row for row in target_members(document["lengths"], which)
                if name in row["ratios"]]
        if name not in document["ratios"] or not rows:
            lines.append(f"- {ratio.title}, {statistic} over {which}: not measured "
                         f"(at most {bound:.2f})")
            continue
        values = [row["ratios"][name] for row in rows]
        if statistic == "median":
            median = statistics.median(values)
            verdict = "met" if median <= bound else "NOT met"
            lines.append(f"- {ratio.title}, median over {which}: {median:.3f} "
                         f"(at most {bound:.2f}): {verdict}")
            continue
        worst = max(values)
        at = next(row["n"] for row in rows if row["ratios"][name] == worst)
        above = sorted(row["n"] for row in rows if row["ratios"][name] > bound)
        verdict = ("met" if not above else
                   f"NOT met at {len(above)} length(s): {', '.join(map(str, above))}")
        lines.append(f"- {ratio.title}, worst over {which}: {worst:.3f} at {at} "
                     f"(at most {bound:.2f}): {verdict}")
    return lines


def summary(document):
    ratios = [Ratio(name) for name in document["ratios"]]
    sets = shape_sets(document["lengths"])
    lines = []
    for ratio in ratios:
        lines += ratio_table(ratio, by_parity(sets) if ratio.name in BY_PARITY else sets)
    if any(ratio.real for ratio in ratios):
        lines += ["Targets of the real plan's speed:", "", *target_lines(document), ""]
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
    times = [library for library in document["libraries"] if is_kavotrem(library)]
    described = all("schedule" in row for row in document["lengths"])
    lines = ["| N | factors | group | " + " | ".join(ratio.title for ratio in ratios)
             + "".join(f" | {title(library)} [µs]" for library in times)
             + (" | first pass |" if described else " |"),
             "|---:|---|---|" + "---:|" * (len(ratios) + len(times)) + ("---|" if described else "")]
    for row in document["lengths"]:
        cells = [str(row["n"]), row["factors"].replace("*", "·"), row["group"]]
        cells += [f"{row['ratios'][ratio.name]:.3f}" if ratio.name in row["ratios"] else "-"
                  for ratio in ratios]
        cells += [f"{row['median_us'][library]:.3g}" if library in row["median_us"] else "-"
                  for library in times]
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
    real = any(library.startswith("real") for library in document["libraries"])
    plans = ("kavotrem::FftPlan and kavotrem::RealFftPlan against their" if real
             else "kavotrem::FftPlan against its")
    return [
        f"Sweep of {plans} peers at {len(lengths)} "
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

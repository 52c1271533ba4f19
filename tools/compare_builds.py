#!/usr/bin/env python3
"""Times the engine of several builds against each other and against FFTW, in one run.

  compare_builds.py --build NAME[:BASELINE]=BINARY[,VARIABLE=VALUE...] --build ... --out FILE.md
                    [--rows plan_split,plan_interleaved,kavotrem] [--rounds 9] [--core 5]
                    [--min-time 0.05] [--filter REGEX]

Each BINARY is a comparison benchmark (kavotrem_bench) of one build, run with the variables
given after it (KAVOTREM_INSTRUCTION_SET=avx2 runs a build at a lower level). A round runs
every build once, in a new random order, pinned to --core; every build's run times its own
FFTW too. Per build and row the table gives the median over the rounds of
  - its time over its own run's fftw_interleaved time at the same length (FFTW-normalised: the
    drift of a shared machine between runs cancels), and
  - its time over its BASELINE build's time in the same round (by default the first build's),
and a summary line per build: the median and the largest of the second ratio over the
lengths. Writes the tables to --out (Markdown) and prints them.
"""

import argparse
import json
import os
import random
import statistics
import subprocess
import sys
from pathlib import Path


class Build:
    def __init__(self, argument):
        name, _, rest = argument.partition("=")
        if not name or not rest:
            raise SystemExit(f"--build {argument!r}: expected NAME[:BASELINE]=BINARY[,VAR=VALUE...]")
        binary, *settings = rest.split(",")
        self.name, _, self.baseline = name.partition(":")
        self.binary = binary
        self.variables = dict(setting.split("=", 1) for setting in settings)
        self.context = {}

    def run(self, core, benchmark_filter, min_time):
        command = [self.binary, f"--benchmark_filter={benchmark_filter}",
                   f"--benchmark_min_time={min_time}", "--benchmark_format=json"]
        if core is not None:
            command = ["taskset", "-c", str(core)] + command
        done = subprocess.run(command, capture_output=True, text=True, check=True,
                              env=dict(os.environ, **self.variables))
        document = json.loads(done.stdout)
        self.context = document.get("context", {})
        return {row["name"]: row["real_time"] for row in document["benchmarks"]
                if row.get("run_type", "iteration") == "iteration"}


def library_and_length(name):
    library, length = name.split("/")[:2]
    return library, int(length)


def baselines(builds):
    """{build: its baseline build}: the one it names, else the first build."""
    index = {build.name: i for i, build in enumerate(builds)}
    chosen = {}
    for i, build in enumerate(builds):
        if build.baseline and build.baseline not in index:
            raise SystemExit(f"{build.name}: no build named {build.baseline!r}")
        baseline = index[build.baseline] if build.baseline else 0
        if baseline != i:
            chosen[i] = baseline
    return chosen


def measure(builds, rounds, core, benchmark_filter, min_time, rows):
    """{(build, row, n): [time / fftw_interleaved]}, {(build, row, n): [time / its baseline's]}"""
    against = baselines(builds)
    normalised, relative = {}, {}
    for _ in range(rounds):
        order = list(range(len(builds)))
        random.shuffle(order)
        times = {}
        for b in order:
            times[b] = {library_and_length(name): t
                        for name, t in builds[b].run(core, benchmark_filter, min_time).items()}
        for b, measured in times.items():
            for (row, n), t in measured.items():
                if row not in rows:
                    continue
                fftw = measured.get(("fftw_interleaved", n))
                if fftw:
                    normalised.setdefault((b, row, n), []).append(t / fftw)
                base = times[against[b]].get((row, n)) if b in against else None
                if base:
                    relative.setdefault((b, row, n), []).append(t / base)
    return normalised, relative


def tables(builds, rows, normalised, relative):
    against = baselines(builds)
    compared = sorted(against)
    lengths = []
    for (_, _, n) in normalised:
        if n not in lengths:
            lengths.append(n)
    lines = []
    for row in rows:
        if not any(key[1] == row for key in normalised):
            continue
        ratio_names = [f"{builds[b].name} / {builds[against[b]].name}" for b in compared]
        lines += [f"{row}: time / fftw_interleaved per build; time / the baseline build's", "",
                  "| N | " + " | ".join([b.name for b in builds] + ratio_names) + " |",
                  "|---:|" + "---:|" * (len(builds) + len(compared))]
        for n in lengths:
            cells = [f"{statistics.median(normalised[(b, row, n)]):.3f}"
                     if (b, row, n) in normalised else "" for b in range(len(builds))]
            cells += [f"{statistics.median(relative[(b, row, n)]):.3f}"
                      if (b, row, n) in relative else "" for b in compared]
            lines.append(f"| {n} | " + " | ".join(cells) + " |")
        for b in compared:
            ratios = [statistics.median(relative[(b, row, n)]) for n in lengths
                      if (b, row, n) in relative]
            if ratios:
                worst = max(range(len(ratios)), key=lambda i: ratios[i])
                lines.append("")
                lines.append(f"{builds[b].name} / {builds[against[b]].name}: median "
                             f"{statistics.median(ratios):.3f}, largest {ratios[worst]:.3f} "
                             f"(N = {lengths[worst]})")
        lines.append("")
    return lines


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", action="append", required=True, type=Build)
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--rows", default="plan_split,plan_interleaved,kavotrem")
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--core", default="5", help="the core to pin to ('none': not pinned)")
    parser.add_argument("--min-time", type=float, default=0.05)
    parser.add_argument("--filter", default=None,
                        help="Google Benchmark's filter (default: the rows and fftw_interleaved)")
    args = parser.parse_args(argv)
    rows = args.rows.split(",")
    benchmark_filter = args.filter or f"^({'|'.join(rows + ['fftw_interleaved'])})/"
    core = None if args.core == "none" else args.core

    normalised, relative = measure(args.build, args.rounds, core, benchmark_filter,
                                   args.min_time, rows)
    context = args.build[0].context
    header = [f"Machine: {context.get('cpu_model', 'not recorded')}, "
              f"{context.get('num_cpus', '?')} CPUs; {context.get('date', '')}",
              f"{args.rounds} rounds, builds in random order in each, "
              f"{'pinned to core ' + core if core else 'not pinned'}, "
              f"--benchmark_min_time={args.min_time}; medians over the rounds.", ""]
    for build in args.build:
        variables = " ".join(f"{k}={v}" for k, v in build.variables.items())
        header.append(f"- {build.name}: {build.context.get('kavotrem_build', '?')}, running at "
                      f"{build.context.get('kavotrem_instruction_set', '?')}"
                      + (f" ({variables})" if variables else ""))
    text = "\n".join(header + [""] + tables(args.build, rows, normalised, relative))
    args.out.parent.mkdir(parents=True, exist_ok=True)
    args.out.write_text(text)
    print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Adds numpy.fft's round trip to the JSON of kavotrem_accuracy.

  numpy_round_trip.py ACCURACY.json [--out FILE.json]

At each length of the file, as many signals as the run took (its context's "inputs"), both parts
of every element uniform in [-1, 1), from numpy's default generator seeded with [s, n] for signal
s = 1, 2, ... of length n; for each, max |ifft(fft(x)) - x| / max |x|, and the largest over the
signals goes into the length's "round_trip_max" as "numpy". numpy's ifft scales by 1 / n as the
program does for the others; the signals are numpy's own, not the program's, of the same
distribution. Rewrites the file (or writes --out), with numpy's version in the context.
"""

import argparse
import json
import sys
from pathlib import Path

import numpy as np


def signal(n, seed):
    generator = np.random.default_rng([seed, n])
    parts = generator.uniform(-1.0, 1.0, size=(2, n))
    return parts[0] + 1j * parts[1]


def round_trip_error(n, inputs):
    """The largest of max |ifft(fft(x)) - x| / max |x| over the signals 1..inputs."""
    worst = 0.0
    for seed in range(1, inputs + 1):
        x = signal(n, seed)
        y = np.fft.ifft(np.fft.fft(x))
        worst = max(worst, float(np.max(np.abs(y - x)) / np.max(np.abs(x))))
    return worst


def dumps(document):
    """The JSON as kavotrem_accuracy lays it out: the context indented, a line per length."""
    lines = ["{", '  "context": ' + json.dumps(document["context"], indent=2).replace("\n", "\n  ")
             + ",", '  "libraries": ' + json.dumps(document["libraries"]) + ",", '  "lengths": [']
    lines.append(",\n".join("    " + json.dumps(row) for row in document["lengths"]))
    lines += ["  ]", "}", ""]
    return "\n".join(lines)


def add_numpy(document):
    inputs = int(document["context"]["inputs"])
    for row in document["lengths"]:
        row["round_trip_max"]["numpy"] = round_trip_error(int(row["n"]), inputs)
    document["context"]["numpy_version"] = np.__version__
    document["context"]["numpy_inputs"] = "numpy.random.default_rng([s, n]).uniform(-1, 1)"
    return document


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("file", type=Path)
    parser.add_argument("--out", type=Path, help="write here instead of rewriting FILE")
    arguments = parser.parse_args(argv)
    try:
        document = json.loads(arguments.file.read_text())
        add_numpy(document)
    except (OSError, ValueError, KeyError, TypeError) as error:
        print(f"numpy_round_trip: {arguments.file}: {error}", file=sys.stderr)
        return 1
    (arguments.out or arguments.file).write_text(dumps(document))
    return 0


if __name__ == "__main__":
    sys.exit(main())

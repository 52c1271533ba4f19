#!/usr/bin/env python3
"""Times two builds of the Python module kavotrem against each other, in alternating rounds.

  compare_python_modules.py BASE_DIR NEW_DIR [--rounds 11] [--rows 256]
      [--lengths 128 1000 4096 10000] [--workers 1 7] [--functions fft ifft]
      [--norms None ortho forward] [--layouts axis=-1 axis=0 strided] [--cores 8-14]

BASE_DIR and NEW_DIR each hold a built module (kavotrem*.so, e.g. build/python). Every round
starts a fresh interpreter for each module, the order alternating from round to round, pinned
with `taskset -c CORES` when --cores is given. In a round, each case (function, norm, layout,
workers, length) is called once to warm up and then 5 times; the round's figure is the median
of those 5. The table gives the median over the rounds for each module and their ratio
(NEW / BASE: below 1 is faster), and the worst ratio last.

The layouts are --rows rows of n complex128 values: "axis=-1" a C-contiguous (rows, n) array
along its last axis, "axis=0" its C-contiguous transpose (n, rows) along axis 0, "strided"
every other element of a (rows, 2n) array along the last axis.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time

LAYOUTS = ("axis=-1", "axis=0", "strided")


def run_round(args):
    """One round on the module in args.child: prints {case: seconds per call} as JSON."""
    sys.path.insert(0, args.child)
    import numpy as np
    import kavotrem

    rng = np.random.default_rng(1)
    out = {}
    for n in args.lengths:
        rows = rng.standard_normal((args.rows, n)) + 1j * rng.standard_normal((args.rows, n))
        wide = rng.standard_normal((args.rows, 2 * n)) + 1j * rng.standard_normal((args.rows, 2 * n))
        layouts = {"axis=-1": (rows, -1), "axis=0": (np.ascontiguousarray(rows.T), 0),
                   "strided": (wide[:, ::2], -1)}
        for name in args.functions:
            function = getattr(kavotrem, name)
            for norm in args.norms:
                for layout in args.layouts:
                    a, axis = layouts[layout]
                    for workers in args.workers:
                        call = lambda: function(a, axis=axis, norm=norm, workers=workers)
                        call()
                        times = []
                        for _ in range(5):
                            start = time.perf_counter()
                            call()
                            times.append(time.perf_counter() - start)
                        out[f"{name} {norm} {layout} w{workers} n{n}"] = statistics.median(times)
    print(json.dumps(out))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("base", nargs="?")
    parser.add_argument("new", nargs="?")
    parser.add_argument("--child", help=argparse.SUPPRESS)
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--rows", type=int, default=256)
    parser.add_argument("--lengths", type=int, nargs="+", default=[128, 1000, 4096, 10000])
    parser.add_argument("--workers", type=int, nargs="+", default=[1, 7])
    parser.add_argument("--functions", nargs="+", default=["fft", "ifft"],
                        choices=["fft", "ifft"])
    parser.add_argument("--norms", nargs="+", default=["None", "ortho", "forward"],
                        choices=["None", "backward", "ortho", "forward"])
    parser.add_argument("--layouts", nargs="+", default=list(LAYOUTS), choices=LAYOUTS)
    parser.add_argument("--cores", help="taskset's core list, e.g. 8-14")
    parser.add_argument("--json", help="also write every round's figures to this file")
    args = parser.parse_args()
    args.norms = [None if norm == "None" else norm for norm in args.norms]
    if args.child:
        run_round(args)
        return
    if not args.base or not args.new:
        parser.error("give BASE_DIR and NEW_DIR")

    child_args = [sys.executable, os.path.abspath(__file__), "--rows", str(args.rows),
                  "--lengths", *map(str, args.lengths), "--workers", *map(str, args.workers),
                  "--functions", *args.functions, "--norms", *map(str, args.norms),
                  "--layouts", *args.layouts]
    pin = ["taskset", "-c", args.cores] if args.cores else []
    results = {"base": [], "new": []}
    for r in range(args.rounds):
        for which in (("base", "new") if r % 2 == 0 else ("new", "base")):
            command = pin + child_args + ["--child", os.path.abspath(getattr(args, which))]
            done = subprocess.run(command, capture_output=True, text=True, check=True)
            results[which].append(json.loads(done.stdout))
    if args.json:
        with open(args.json, "w") as file:
            json.dump(results, file)

    print(f"| case | base (ms) | new (ms) | new / base |")
    print("|---|---:|---:|---:|")
    worst = (0.0, "")
    for case in results["base"][0]:
        base = statistics.median(x[case] for x in results["base"]) * 1e3
        new = statistics.median(x[case] for x in results["new"]) * 1e3
        worst = max(worst, (new / base, case))
        print(f"| {case} | {base:.3f} | {new:.3f} | {new / base:.3f} |")
    print(f"\nworst ratio {worst[0]:.3f} ({worst[1]})")


if __name__ == "__main__":
    main()

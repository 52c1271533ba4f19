#!/usr/bin/env python3
"""Times kavotrem.fft against numpy.fft.fft and scipy.fft.fft from Python.

  python_benchmark.py --out plots/ [--module-dir build/python] [--repetitions 5]
                      [--min-time 0.2] [--rows 1000] [--lengths 128 1000 ...]

For every length: one signal per call, and a batch of --rows signals per call (rows of a 2-D
array, transformed along the last axis) on one thread and on every core (workers=-1; numpy.fft
has one thread only). Each figure is the median over the repetitions of the time per call,
divided by the signals in it; a repetition repeats the call for at least --min-time seconds.
Writes python_benchmark.md (time per transform and MFLOPS = 5 N log2(N) / time [us]) and
python_benchmark.png (MFLOPS against N) to --out, and prints the table.

Runs on /usr/bin/python3 when the interpreter it was started with has no numpy or scipy.
"""

import argparse
import math
import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

try:
    import numpy as np
    import scipy.fft
except ImportError:
    if os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3") and \
            os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3", __file__, *sys.argv[1:]])
    raise

SOURCE_DIR = Path(__file__).resolve().parent.parent

# The benchmark program's menu lengths, then lengths of odd prime factors.
LENGTHS = [128, 256, 512, 1024, 2048, 4096, 8192, 100, 200, 500, 1000, 2000, 5000, 10000,
           1001, 1369, 2310, 6545, 7429]

NOTE = ("OPENBLAS_* and OMP_* variables change none of these figures: numpy.fft is pocketfft "
        "(C, one thread), scipy.fft is pocketfft (C++, its own threads for workers) and "
        "kavotrem runs its own threads for workers; none of them calls BLAS or OpenMP.")


def columns(all_cores):
    """[(title, batch, gnuplot linetype, transform)] in table order; transform(x) transforms x
    along its last axis. A library keeps its colour; its all-core runs have one of their own."""
    import kavotrem
    return [
        ("kavotrem", False, 1, lambda x: kavotrem.fft(x)),
        ("numpy", False, 2, lambda x: np.fft.fft(x)),
        ("scipy", False, 3, lambda x: scipy.fft.fft(x)),
        ("kavotrem batch", True, 1, lambda x: kavotrem.fft(x)),
        (f"kavotrem batch {all_cores} threads", True, 7, lambda x: kavotrem.fft(x, workers=-1)),
        ("numpy batch", True, 2, lambda x: np.fft.fft(x)),
        ("scipy batch", True, 3, lambda x: scipy.fft.fft(x)),
        (f"scipy batch {all_cores} threads", True, 6, lambda x: scipy.fft.fft(x, workers=-1)),
    ]


def seconds_per_call(transform, x, repetitions, min_time):
    transform(x)  # plans made and cached, pages touched
    calls = 1
    while True:  # enough calls for one repetition to last min_time
        start = time.perf_counter()
        for _ in range(calls):
            transform(x)
        elapsed = time.perf_counter() - start
        if elapsed >= min_time:
            break
        calls = max(2 * calls, int(calls * 1.2 * min_time / max(elapsed, 1e-9)))
    times = [elapsed / calls]
    for _ in range(repetitions - 1):
        start = time.perf_counter()
        for _ in range(calls):
            transform(x)
        times.append((time.perf_counter() - start) / calls)
    return statistics.median(times)


def measure(lengths, rows, repetitions, min_time, all_cores):
    """{title: {n: microseconds per transform}}"""
    rng = np.random.default_rng(1)
    results = {title: {} for title, _, _, _ in columns(all_cores)}
    for n in lengths:
        batch = rng.standard_normal((rows, n)) + 1j * rng.standard_normal((rows, n))
        single = np.ascontiguousarray(batch[0])
        for title, is_batch, _, transform in columns(all_cores):
            x = batch if is_batch else single
            seconds = seconds_per_call(transform, x, repetitions, min_time)
            results[title][n] = seconds * 1e6 / (rows if is_batch else 1)
        print(f"N = {n}: done", file=sys.stderr)
    return results


def mflops(n, microseconds):
    return 5 * n * math.log2(n) / microseconds


def table(results, lengths, rows):
    titles = list(results)
    lines = [f"Time per transform [us] (MFLOPS = 5 N log2(N) / time [us]); a batch is {rows} "
             "signals in one call", "",
             "| N | " + " | ".join(titles) + " |", "|---:|" + "---:|" * len(titles)]
    for n in sorted(lengths, key=lambda n: (n & (n - 1) != 0, n)):  # powers of two first
        cells = [f"{results[t][n]:.3g} ({mflops(n, results[t][n]):.0f})" for t in titles]
        lines.append(f"| {n} | " + " | ".join(cells) + " |")
    return "\n".join(lines + ["", NOTE]) + "\n"


class PlotError(Exception):
    pass


def find_gnuplot():
    gnuplot = shutil.which("gnuplot")
    if gnuplot is None:
        raise PlotError("gnuplot not found on PATH (Debian: apt-get install gnuplot-nox)")
    return gnuplot


def quote(text):
    """A gnuplot single-quoted string: only the quote itself needs escaping, by doubling."""
    return "'" + str(text).replace("'", "''") + "'"


def plot(results, all_cores, output):
    """Four panels of MFLOPS against N: one signal or a batch per call, powers of two or not.
    The data go inline, as datablocks, so that no files are left over."""
    is_power_of_two = lambda n: n & (n - 1) == 0
    linetypes = {title: linetype for title, _, linetype, _ in columns(all_cores)}
    lines = [
        "set terminal pngcairo size 1200,1000 font ',10'", f"set output {quote(output)}",
        "set multiplot layout 2,2 title 'Python: MFLOPS = 5 N log2(N) / time per transform [us]'",
        "set grid", "set key below", "set xlabel 'N'", "set ylabel 'MFLOPS'", "set yrange [0:*]",
    ]
    blocks = 0
    for kind, in_kind in (("One signal per call", lambda t: "batch" not in t),
                          ("A batch per call", lambda t: "batch" in t)):
        # Lengths that are not powers of two have no common structure: points only.
        for part, accept, base, style in (("powers of two", is_power_of_two, 2, "linespoints"),
                                          ("other lengths", lambda n: not is_power_of_two(n), 10,
                                           "points")):
            lines += [f"set title {quote(kind + ', ' + part)}", f"set logscale x {base}"]
            curves = []
            for title in filter(in_kind, results):
                points = sorted((n, mflops(n, us)) for n, us in results[title].items()
                                if accept(n))
                if not points:
                    continue
                blocks += 1
                lines += [f"$data{blocks} << EOD", *(f"{n} {v!r}" for n, v in points), "EOD"]
                curves.append(f"$data{blocks} using 1:2 with {style} lt {linetypes[title]}"
                              f" pt {(7, 5, 9, 11, 13)[(linetypes[title] - 1) % 5]}"
                              f" title {quote(title)} noenhanced")
            lines.append("plot " + ", ".join(curves) if curves else "plot NaN notitle")
    script = "\n".join(lines + ["unset multiplot", "unset output", ""])
    done = subprocess.run([find_gnuplot()], input=script, text=True, capture_output=True)
    if done.returncode != 0:
        raise PlotError(f"gnuplot failed:\n{done.stderr}")


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        description=__doc__.splitlines()[0], epilog="\n".join(__doc__.splitlines()[1:]),
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True, type=Path, help="folder for the table and plot")
    parser.add_argument("--module-dir", type=Path, default=SOURCE_DIR / "build" / "python",
                        help="folder of the built kavotrem module, searched first "
                             "(default: build/python of this source tree)")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--min-time", type=float, default=0.2, help="seconds per repetition")
    parser.add_argument("--rows", type=int, default=1000, help="signals in a batch")
    parser.add_argument("--lengths", type=int, nargs="+", default=LENGTHS)
    return parser.parse_args(argv)


def main(argv=None):
    arguments = parse_arguments(argv)
    sys.path.insert(0, str(arguments.module_dir))
    try:
        import kavotrem
    except ImportError as error:
        print(f"python_benchmark: cannot import kavotrem ({error}); build it or give "
              "--module-dir", file=sys.stderr)
        return 1
    try:
        find_gnuplot()  # before a run that would be wasted
        arguments.out.mkdir(parents=True, exist_ok=True)
        all_cores = os.cpu_count() or 1
        print(f"kavotrem {kavotrem.__version__} from {kavotrem.__file__}; numpy {np.__version__}, "
              f"scipy {scipy.__version__}, Python {sys.version.split()[0]}, {all_cores} cores",
              file=sys.stderr)
        results = measure(arguments.lengths, arguments.rows, arguments.repetitions,
                          arguments.min_time, all_cores)
        text = table(results, arguments.lengths, arguments.rows)
        (arguments.out / "python_benchmark.md").write_text(text)
        plot(results, all_cores, arguments.out / "python_benchmark.png")
    except PlotError as error:
        print(f"python_benchmark: {error}", file=sys.stderr)
        return 1
    print(text)
    print(f"wrote {arguments.out / 'python_benchmark.md'} and "
          f"{arguments.out / 'python_benchmark.png'}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())

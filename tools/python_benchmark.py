#!/usr/bin/env python3
"""Times kavotrem.fft against numpy.fft.fft and scipy.fft.fft from Python, and kavotrem.rfft
and irfft against numpy's and scipy's.

  python_benchmark.py --out plots/ [--module-dir build/python] [--repetitions 5]
                      [--min-time 0.2] [--rows 1000] [--lengths 128 1000 ...]
                      [--real-lengths 128 1001 ...]
  python_benchmark.py --out plots/ --from-json plots/python_benchmark.json

For every length: one signal per call, and a batch of --rows signals per call (rows of a 2-D
array, transformed along the last axis) on one thread and on every core the process may run on
(workers=that count; numpy.fft has one thread only; no such columns when it may run on one core
alone, as under taskset -c N). Each figure is the median over the repetitions of the time per
call, divided by the signals in it; a repetition repeats the call for at least --min-time
seconds. The same columns for rfft (n reals to n/2 + 1 bins) and irfft (back, n given) at
every --real-lengths length (none: no such tables). Then the accuracy of fft on one signal per
length: the rms relative error
sqrt(sum |y - ref|^2 / sum |ref|^2) of kavotrem.fft at both accuracies and of numpy.fft.fft
against a direct DFT in long double (x86-64: 64-bit significand; its twiddles are cosl and sinl
of exact index products mod N; its cost grows as N squared), and of kavotrem.fft against
numpy.fft.fft.

Writes to --out python_benchmark.json (the run: the machine, the versions, the compiler of the
module, the figures), python_benchmark.md (from the JSON: time per transform, MFLOPS =
5 N log2(N) / time [us] for fft and 2.5 N log2(N) / time [us] for rfft and irfft, the errors)
and python_benchmark.png (fft's MFLOPS against N, captioned with the machine, compiler and
date), and prints the tables. With --from-json, measures nothing and
writes the table and plot of a run's JSON again.

Runs on /usr/bin/python3 when the interpreter it was started with has no numpy or scipy.
"""

import argparse
import datetime
import json
import math
import platform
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
sys.path.insert(0, str(Path(__file__).resolve().parent))
import plot_results  # noqa: E402  (the JSON's loader and caption, shared with readme_tables.py)

# The benchmark program's menu lengths, then lengths of odd prime factors.
LENGTHS = [128, 256, 512, 1024, 2048, 4096, 8192, 100, 200, 500, 1000, 2000, 5000, 10000,
           1001, 1369, 2310, 6545, 7429]

# Even lengths (powers of two, decimal, 2310) and odd ones, which the real plan computes through
# the complex plan of n/2 and of n points.
REAL_LENGTHS = [128, 4096, 8192, 1000, 10000, 2310, 1001, 1369, 6545, 7429]
REAL_TRANSFORMS = ["rfft", "irfft"]

NOTE = ("OPENBLAS_* and OMP_* variables change none of these figures: numpy.fft is pocketfft "
        "(C, one thread), scipy.fft is pocketfft (C++, its own threads for workers) and "
        "kavotrem runs its own threads for workers; none of them calls BLAS or OpenMP.")


# Errors against the long double DFT, and between the two libraries: title -> two transforms.
ERROR_COLUMNS = ["kavotrem high", "kavotrem classic", "numpy", "kavotrem high / numpy"]


def usable_cores():
    """The cores this process may run on (one under taskset -c N)."""
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def columns(all_cores, name="fft", **arguments):
    """[(title, batch, transform)] in table order; transform(x) is each library's function
    `name` of x along its last axis, with the arguments. The all-core columns are left out
    when there is one core."""
    import kavotrem
    ours, numpy_function, scipy_function = (getattr(module, name)
                                            for module in (kavotrem, np.fft, scipy.fft))
    threaded = [
        (f"kavotrem batch {all_cores} threads", True,
         lambda x: ours(x, workers=all_cores, **arguments)),
        (f"scipy batch {all_cores} threads", True,
         lambda x: scipy_function(x, workers=all_cores, **arguments)),
    ] if all_cores > 1 else []
    return [
        ("kavotrem", False, lambda x: ours(x, **arguments)),
        ("numpy", False, lambda x: numpy_function(x, **arguments)),
        ("scipy", False, lambda x: scipy_function(x, **arguments)),
        ("kavotrem batch", True, lambda x: ours(x, **arguments)),
        *threaded[:1],
        ("numpy batch", True, lambda x: numpy_function(x, **arguments)),
        ("scipy batch", True, lambda x: scipy_function(x, **arguments)),
        *threaded[1:],
    ]


def linetype(title):
    """A library keeps its gnuplot colour; its all-core runs have one of their own."""
    library = title.split()[0]
    if "threads" in title:
        return {"kavotrem": 7, "scipy": 6}.get(library, 8)
    return {"kavotrem": 1, "numpy": 2, "scipy": 3}.get(library, 4)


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


def time_columns(results, n, batch, transforms, repetitions, min_time):
    """results[title][n]: microseconds per transform of each column, on the first row of the
    batch or on all of it."""
    single = np.ascontiguousarray(batch[0])
    for title, is_batch, transform in transforms:
        x = batch if is_batch else single
        seconds = seconds_per_call(transform, x, repetitions, min_time)
        results.setdefault(title, {})[n] = seconds * 1e6 / (len(batch) if is_batch else 1)


def measure(lengths, rows, repetitions, min_time, all_cores):
    """{title: {n: microseconds per transform}}"""
    rng = np.random.default_rng(1)
    results = {}
    for n in lengths:
        batch = rng.standard_normal((rows, n)) + 1j * rng.standard_normal((rows, n))
        time_columns(results, n, batch, columns(all_cores), repetitions, min_time)
        print(f"N = {n}: done", file=sys.stderr)
    return results


def measure_real(lengths, rows, repetitions, min_time, all_cores):
    """{"rfft" or "irfft": {title: {n: microseconds per transform}}}: rfft of n reals, irfft of
    their n/2 + 1 bins back to n."""
    rng = np.random.default_rng(3)
    results = {name: {} for name in REAL_TRANSFORMS}
    for n in lengths:
        reals = rng.standard_normal((rows, n))
        time_columns(results["rfft"], n, reals, columns(all_cores, "rfft"), repetitions,
                     min_time)
        time_columns(results["irfft"], n, np.fft.rfft(reals), columns(all_cores, "irfft", n=n),
                     repetitions, min_time)
        print(f"N = {n}: rfft and irfft done", file=sys.stderr)
    return results


# pi to more digits than a long double holds; numpy parses the string at full precision.
PI = np.longdouble("3.14159265358979323846264338327950288")


def reference_dft(x):
    """The forward DFT of the complex128 vector x, in long double: each output a direct sum
    (numpy's pairwise sum) of x[m] * exp(-2 pi i (m k mod N) / N), with the index product
    exact in integers, so that every twiddle is one of N, each from cosl and sinl."""
    n = len(x)
    index = np.arange(n, dtype=np.int64)
    angle = 2 * PI * np.arange(n, dtype=np.longdouble) / n
    cosine, sine = np.cos(angle), np.sin(angle)
    real, imag = x.real.astype(np.longdouble), x.imag.astype(np.longdouble)
    out = np.empty(n, dtype=np.clongdouble)
    chunk = max(1, (1 << 21) // n)  # outputs per pass: tens of MB of twiddles at a time
    for first in range(0, n, chunk):
        products = (index[first:first + chunk, None] * index[None, :]) % n
        c, s = cosine[products], sine[products]
        out.real[first:first + chunk] = (real * c + imag * s).sum(axis=1)
        out.imag[first:first + chunk] = (imag * c - real * s).sum(axis=1)
    return out


def rms_relative_error(y, reference):
    difference = y.astype(reference.dtype) - reference
    return float(np.sqrt(np.sum(np.abs(difference) ** 2) / np.sum(np.abs(reference) ** 2)))


def measure_errors(lengths):
    """{column of ERROR_COLUMNS: {n: rms relative error}} of one seeded signal per length."""
    import kavotrem
    rng = np.random.default_rng(2)
    errors = {title: {} for title in ERROR_COLUMNS}
    for n in lengths:
        x = rng.standard_normal(n) + 1j * rng.standard_normal(n)
        reference = reference_dft(x)
        high, numpy_result = kavotrem.fft(x), np.fft.fft(x)
        errors["kavotrem high"][n] = rms_relative_error(high, reference)
        errors["kavotrem classic"][n] = rms_relative_error(kavotrem.fft(x, accuracy="classic"),
                                                           reference)
        errors["numpy"][n] = rms_relative_error(numpy_result, reference)
        errors["kavotrem high / numpy"][n] = rms_relative_error(high, numpy_result)
        print(f"N = {n}: errors done", file=sys.stderr)
    return errors


def cpu_model():
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "not recorded"


def run_context(kavotrem, arguments, all_cores):
    """The machine, the versions and the build, for the JSON and every caption."""
    if hasattr(kavotrem, "compiler"):
        compiler, compiler_source = kavotrem.compiler, "kavotrem.compiler"
    else:  # an older module: the interpreter's compiler is the nearest guess
        compiler, compiler_source = platform.python_compiler(), "platform.python_compiler()"
    return {
        "date": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
        "host_name": platform.node(),
        "cpu_model": cpu_model(),
        "num_cpus": os.cpu_count() or 1,
        "usable_cpus": all_cores,
        "python": sys.version.split()[0],
        "numpy": np.__version__,
        "scipy": scipy.__version__,
        "kavotrem": kavotrem.__version__,
        "compiler": compiler,
        "compiler_source": compiler_source,
        "instruction_set": kavotrem.instruction_set(),
        "rows": arguments.rows,
        "repetitions": arguments.repetitions,
        "min_time_s": arguments.min_time,
    }


def run_document(context, results, errors, real_results):
    """The JSON of a run; lengths as strings, as JSON keys must be."""
    def by_length(columns_):
        return {title: {str(n): value for n, value in sorted(values.items())}
                for title, values in columns_.items()}
    document = {"context": context, "microseconds_per_transform": by_length(results)}
    if any(real_results.values()):
        document["microseconds_per_real_transform"] = {
            name: by_length(values) for name, values in real_results.items()}
    document.update({
        "rms_relative_error": by_length(errors),
        "error_reference": "direct DFT in long double, input exact in it; the column "
                           "'kavotrem high / numpy' is kavotrem.fft against numpy.fft.fft"})
    return document


# Floating-point operations per point and log2(N), by convention: a complex transform's
# 5 N log2(N), and half of it for a transform of reals.
FLOPS_PER_POINT = {"fft": 5, "rfft": 2.5, "irfft": 2.5}


def mflops(n, microseconds, transform="fft"):
    return FLOPS_PER_POINT[transform] * n * math.log2(n) / microseconds


def in_table_order(lengths):
    return sorted(lengths, key=lambda n: (n & (n - 1) != 0, n))  # powers of two first


def time_table(results, transform="fft"):
    """The Markdown rows of a table of times per transform: {title: {n: microseconds}}."""
    titles = list(results)
    lines = ["| N | " + " | ".join(titles) + " |", "|---:|" + "---:|" * len(titles)]
    for n in in_table_order({n for values in results.values() for n in values}):
        cells = [f"{results[t][n]:.3g} ({mflops(n, results[t][n], transform):.0f})"
                 if n in results[t] else "-" for t in titles]
        lines.append(f"| {n} | " + " | ".join(cells) + " |")
    return lines


def table(document):
    """The Markdown of a run's JSON."""
    results, errors = document["microseconds_per_transform"], document["rms_relative_error"]
    context = document["context"]
    lines = [f"Time per transform [us] (MFLOPS = 5 N log2(N) / time [us]); a batch is "
             f"{context.get('rows', '?')} signals in one call; median of "
             f"{context.get('repetitions', '?')} repetitions", "", *time_table(results)]
    real_results = document.get("microseconds_per_real_transform", {})
    for transform, description in (("rfft", "N reals to their N/2 + 1 bins"),
                                   ("irfft", "N/2 + 1 bins back to N reals, N given")):
        if real_results.get(transform):
            lines += ["", f"{transform} ({description}): time per transform [us] (MFLOPS = "
                      f"2.5 N log2(N) / time [us]), the columns as above", "",
                      *time_table(real_results[transform], transform)]
    lines += ["", NOTE]
    if errors:
        titles = list(errors)
        lines += ["", "rms relative error of one signal per length, sqrt(sum |y - ref|^2 / "
                  "sum |ref|^2): ref is a direct DFT in long double, except in the column "
                  "kavotrem high / numpy, where kavotrem.fft's result is y and numpy.fft.fft's "
                  "is ref", "",
                  "| N | " + " | ".join(titles) + " |", "|---:|" + "---:|" * len(titles)]
        for n in in_table_order({n for values in errors.values() for n in values}):
            cells = [f"{errors[t][n]:.1e}" if n in errors[t] else "-" for t in titles]
            lines.append(f"| {n} | " + " | ".join(cells) + " |")
    lines += [""] + [line + ("  " if i == 0 else "") for i, line in
                     enumerate(plot_results.python_run_caption(context))]
    return "\n".join(lines) + "\n"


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


def double_quoted(lines):
    """A gnuplot double-quoted string of the lines, one below the other."""
    return '"' + "\\n".join(line.replace("\\", "\\\\").replace('"', '\\"')
                          for line in lines) + '"'


def plot(document, output):
    """Four panels of MFLOPS against N: one signal or a batch per call, powers of two or not,
    under a title that carries the run's caption. The data go inline, as datablocks, so that no
    files are left over."""
    results = document["microseconds_per_transform"]
    is_power_of_two = lambda n: n & (n - 1) == 0
    title = double_quoted(["Python: MFLOPS = 5 N log2(N) / time per transform [us]",
                           *plot_results.python_run_caption(document["context"])])
    lines = [
        "set terminal pngcairo size 1200,1050 font ',10'", f"set output {quote(output)}",
        f"set multiplot layout 2,2 title {title} noenhanced",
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
                curves.append(f"$data{blocks} using 1:2 with {style} lt {linetype(title)}"
                              f" pt {(7, 5, 9, 11, 13)[(linetype(title) - 1) % 5]}"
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
    parser.add_argument("--real-lengths", type=int, nargs="*", default=REAL_LENGTHS,
                        help="lengths of rfft and irfft (none: no such tables)")
    parser.add_argument("--from-json", type=Path, metavar="JSON",
                        help="measure nothing: write the table and plot of this run's JSON "
                             "(a python_benchmark.json) to --out")
    return parser.parse_args(argv)


def main(argv=None):
    arguments = parse_arguments(argv)
    if arguments.from_json is not None:
        return write_reports(arguments.from_json, arguments.out)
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
        all_cores = usable_cores()
        context = run_context(kavotrem, arguments, all_cores)
        print(f"kavotrem {kavotrem.__version__} from {kavotrem.__file__}; numpy {np.__version__}, "
              f"scipy {scipy.__version__}, Python {sys.version.split()[0]}, {all_cores} cores",
              file=sys.stderr)
        results = measure(arguments.lengths, arguments.rows, arguments.repetitions,
                          arguments.min_time, all_cores)
        real_results = measure_real(arguments.real_lengths, arguments.rows,
                                    arguments.repetitions, arguments.min_time, all_cores)
        errors = measure_errors(arguments.lengths)
        json_path = arguments.out / "python_benchmark.json"
        json_path.write_text(
            json.dumps(run_document(context, results, errors, real_results), indent=1) + "\n")
    except PlotError as error:
        print(f"python_benchmark: {error}", file=sys.stderr)
        return 1
    return write_reports(json_path, arguments.out)


def write_reports(json_path, out):
    """The table and the plot of a run's JSON, into the folder out; prints the table."""
    try:
        document = plot_results.load_python_run(json_path)
        out.mkdir(parents=True, exist_ok=True)
        text = table(document)
        (out / "python_benchmark.md").write_text(text)
        plot(document, out / "python_benchmark.png")
    except (PlotError, plot_results.PlotError) as error:
        print(f"python_benchmark: {error}", file=sys.stderr)
        return 1
    print(text)
    print(f"wrote {out / 'python_benchmark.md'} and {out / 'python_benchmark.png'} from "
          f"{json_path}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())

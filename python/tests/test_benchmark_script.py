"""A short run of tools/python_benchmark.py: the JSON of the run (fft, rfft and irfft), the
tables it prints and writes from it, and its plot."""
import json
import math
import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

SCRIPT = Path(__file__).resolve().parents[2] / "tools" / "python_benchmark.py"


def test_short_run_writes_the_json_the_table_and_the_plot(kavotrem, tmp_path):
    pytest.importorskip("scipy.fft")
    if shutil.which("gnuplot") is None:
        pytest.skip("gnuplot not found")
    done = subprocess.run(
        [sys.executable, str(SCRIPT), "--out", str(tmp_path),
         "--module-dir", str(Path(kavotrem.__file__).parent), "--lengths", "1369", "128",
         "--real-lengths", "1001", "128", "--rows", "3", "--repetitions", "2", "--min-time", "0.001"],
        capture_output=True, text=True)
    assert done.returncode == 0, done.stderr

    run = json.loads((tmp_path / "python_benchmark.json").read_text())
    context = run["context"]
    assert (context["compiler"], context["compiler_source"]) == (kavotrem.compiler,
                                                                 "kavotrem.compiler")
    assert context["instruction_set"] == kavotrem.instruction_set()
    assert context["usable_cpus"] == len(os.sched_getaffinity(0))
    assert context["cpu_model"] and context["host_name"] and context["date"]
    threaded = context["usable_cpus"] > 1
    times = run["microseconds_per_transform"]
    assert len(times) == (8 if threaded else 6)
    assert all(set(by_length) == {"128", "1369"} for by_length in times.values())
    real_times = run["microseconds_per_real_transform"]
    assert list(real_times) == ["rfft", "irfft"]
    for by_title in real_times.values():
        assert list(by_title) == list(times)
        assert all(set(by_length) == {"128", "1001"} for by_length in by_title.values())
    errors = run["rms_relative_error"]
    # Against a sound reference each is a few ulps; classic arithmetic drifts further at 1369.
    for column in ("kavotrem high", "numpy", "kavotrem high / numpy"):
        assert all(0 < e < 1e-15 for e in errors[column].values()), (column, errors[column])
    assert 0 < errors["kavotrem classic"]["1369"] < 1e-13

    table = (tmp_path / "python_benchmark.md").read_text()
    assert table in done.stdout
    lines = table.splitlines()
    header = lines.index(next(line for line in lines if line.startswith("| N |")))
    assert lines[header].count("|") == len(times) + 2
    assert [line.split("|")[1].strip() for line in lines[header + 2:header + 4]] == ["128", "1369"]
    for transform in ("rfft", "irfft"):
        title = lines.index(next(line for line in lines if line.startswith(transform + " (")))
        assert lines[title + 2] == lines[header]
        assert [line.split("|")[1].strip() for line in lines[title + 4:title + 6]] == ["128",
                                                                                     "1001"]
        us = real_times[transform]["kavotrem"]["1001"]
        assert f"| 1001 | {us:.3g} ({2.5 * 1001 * math.log2(1001) / us:.0f}) |" in table
    assert "OPENBLAS_" in table
    assert f"| 1369 | {errors['kavotrem high']['1369']:.1e} |" in table
    assert f"built by {kavotrem.compiler}, running at {kavotrem.instruction_set()}" in table
    assert (tmp_path / "python_benchmark.png").read_bytes().startswith(b"\x89PNG\r\n\x1a\n")

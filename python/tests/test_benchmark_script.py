"""A short run of tools/python_benchmark.py: the table it prints and writes, and its plot."""
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

SCRIPT = Path(__file__).resolve().parents[2] / "tools" / "python_benchmark.py"


def test_short_run_writes_the_table_and_the_plot(kavotrem, tmp_path):
    pytest.importorskip("scipy.fft")
    if shutil.which("gnuplot") is None:
        pytest.skip("gnuplot not found")
    done = subprocess.run(
        [sys.executable, str(SCRIPT), "--out", str(tmp_path),
         "--module-dir", str(Path(kavotrem.__file__).parent), "--lengths", "1369", "128",
         "--rows", "3", "--repetitions", "2", "--min-time", "0.001"],
        capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    table = (tmp_path / "python_benchmark.md").read_text()
    assert table in done.stdout
    lines = table.splitlines()
    header = lines.index(next(line for line in lines if line.startswith("| N |")))
    assert lines[header].count("|") == 10  # N and eight columns
    assert [line.split("|")[1].strip() for line in lines[header + 2:header + 4]] == ["128", "1369"]
    assert "OPENBLAS_" in table
    assert (tmp_path / "python_benchmark.png").read_bytes().startswith(b"\x89PNG\r\n\x1a\n")

"""Builds the Python module kavotrem with the project's CMake, for pip and setuptools.

The module alone is built (no tests, program or benchmarks), for the interpreter that runs
this script. CMAKE_ARGS adds cache settings, e.g. CMAKE_ARGS=-DKAVOTREM_NATIVE=ON for a module
built for the builder's processor alone (by default it runs on every x86-64, at the best
instruction set each has).
"""
import os
import re
import shlex
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE_DIR = Path(__file__).resolve().parent


def project_version():
    cmake_lists = (SOURCE_DIR / "CMakeLists.txt").read_text()
    return re.search(r"project\(kavotrem VERSION (\S+)", cmake_lists).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        module = Path(self.get_ext_fullpath(ext.name)).resolve()
        build_dir = Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(SOURCE_DIR), "-B", str(build_dir),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DKAVOTREM_BUILD_PYTHON=ON", "-DKAVOTREM_PYTHON_REQUIRED=ON",
            "-DKAVOTREM_BUILD_TESTS=OFF", "-DKAVOTREM_BUILD_PROGRAM=OFF",
            "-DKAVOTREM_BUILD_BENCHMARKS=OFF", "-DKAVOTREM_INSTALL=OFF",
            f"-DPython3_EXECUTABLE={sys.executable}",
            f"-DCMAKE_LIBRARY_OUTPUT_DIRECTORY={module.parent}",
        ]
        try:
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # CMake looks for pybind11-dev's own package files
        configure += shlex.split(os.environ.get("CMAKE_ARGS", ""))
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        # pip shows this and CMake's output only with -v (or when the build fails); without it
        # the build runs silently for a while.
        print(f"setup.py: building the kavotrem module with CMake in {build_dir} "
              f"({jobs} jobs; the compiler's output follows)", flush=True)
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "kavotrem_python",
                        "-j", jobs], check=True)
        if not module.exists():
            sys.exit(f"CMake built the module, but not as {module}")


# Everything setuptools writes goes below build-python/, beside CMake's build folders.
os.makedirs(SOURCE_DIR / "build-python", exist_ok=True)
setup(
    version=project_version(),
    packages=[],
    ext_modules=[Extension("kavotrem", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": "build-python"}, "egg_info": {"egg_base": "build-python"}},
    zip_safe=False,
)

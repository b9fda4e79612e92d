"""Builds the Python package qtxwavelet with the project's CMake.

The package is what the CMake target qtxwavelet puts together in
<build>/python/qtxwavelet: the compiled _core, its stub and the Python half.
This configures the project with BASISVIEW_PYTHON_ONLY (the engine and
python/, Qt Core only) in setuptools' build_temp, builds that target for the
interpreter that runs pip and puts the whole folder into the wheel.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def project_version():
    # One version for the programs, the .deb and the package: CMake's.
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"^\s*project\(\s*BasisView\s+VERSION\s+(\d+(?:\.\d+){0,3})[\s)]", text, re.MULTILINE)
    if not match:
        raise RuntimeError("CMakeLists.txt has no 'project(BasisView VERSION x.y.z ...)' line")
    return match.group(1)


class CMakePackage(Extension):
    """qtxwavelet._core, which CMake builds together with the rest of the package."""

    def __init__(self, name):
        super().__init__(name, sources=[])


class BuildWithCMake(build_ext):
    def build_extension(self, ext):
        if self.inplace or getattr(self, "editable_mode", False):
            # Its Python half lives in python/, its _core only in a CMake build:
            # a CMake build tree is the way to work on the package in place.
            raise RuntimeError("qtxwavelet has no editable install; install it, or use a CMake build "
                               "with PYTHONPATH=<build>/python")
        cmake = shutil.which("cmake")
        if cmake is None:
            raise RuntimeError("cmake is missing (Debian package cmake; scripts/install-deps installs it)")

        build = Path(self.build_temp).resolve() / "cmake"
        package = build / "python" / "qtxwavelet"
        # Made anew by every run, so that no file left from an older build
        # gets into the wheel.
        shutil.rmtree(package, ignore_errors=True)
        subprocess.run([
            cmake, "-S", str(ROOT), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DBUILD_TESTING=OFF",
            "-DBASISVIEW_PYTHON_ONLY=ON",
            f"-DPython_EXECUTABLE={sys.executable}",
        ], check=True)
        jobs = self.parallel or os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or len(os.sched_getaffinity(0))
        subprocess.run([cmake, "--build", str(build), "--target", "qtxwavelet", "--parallel", str(jobs)],
                       check=True)

        # The module's file name must be the one this interpreter imports.
        core = Path(self.get_ext_fullpath(ext.name))
        if not (package / core.name).is_file():
            raise RuntimeError(f"the CMake build made no {core.name} in {package}")
        core.parent.mkdir(parents=True, exist_ok=True)
        for file in sorted(package.iterdir()):
            if file.is_file():
                shutil.copy2(file, core.parent / file.name)


setup(
    version=project_version(),
    packages=[],
    ext_modules=[CMakePackage("qtxwavelet._core")],
    cmdclass={"build_ext": BuildWithCMake},
    zip_safe=False,
)

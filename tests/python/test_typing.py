"""The package's types: the stub _core.pyi is the compiled module's (stubtest,
and the parameter names pybind11 writes into each docstring, which stubtest
cannot read), mypy finds the annotated modules consistent with it, and help()
shows their signatures."""

import ast
import functools
import os
import pydoc
import re
import subprocess
import sys
import typing

import pytest

import qtxwavelet
from qtxwavelet import _core, _types

PACKAGE = os.path.dirname(qtxwavelet.__file__)
MYPY_CHECKS = ["--check-untyped-defs", "--disallow-incomplete-defs", "--warn-unused-ignores",
               "--warn-redundant-casts"]

with open(os.path.join(PACKAGE, "_core.pyi"), encoding="utf-8") as source:
    STUB = ast.parse(source.read())


def run_tool(arguments, folder):
    """python3 -m <arguments> in `folder` (for its cache), on the package under test."""
    environment = dict(os.environ, MYPYPATH=os.path.dirname(PACKAGE))
    return subprocess.run([sys.executable, "-m", *arguments], cwd=folder, env=environment, capture_output=True,
                          text=True)


def test_stubtest_finds_the_stub_to_be_the_module(tmp_path):
    result = run_tool(["mypy.stubtest", "qtxwavelet._core"], tmp_path)
    assert result.returncode == 0, result.stdout + result.stderr


def test_mypy_finds_the_package_consistent(tmp_path):
    result = run_tool(["mypy", *MYPY_CHECKS, "-p", "qtxwavelet"], tmp_path)
    assert result.returncode == 0, result.stdout + result.stderr


# What a caller writes: a qtxwavelet.Wavelet, a Modes member, a name.
CALLER = """
import numpy as np
import qtxwavelet

wavelet = qtxwavelet.Wavelet("db4")
x = np.zeros(100)
cA, cD = qtxwavelet.dwt(x, wavelet)
coefficients = qtxwavelet.wavedec(x, wavelet, mode=qtxwavelet.Modes.smooth, level=2)
y = qtxwavelet.waverec(coefficients, wavelet, "antireflect")
z = qtxwavelet.idwt(cA, None, "db4", qtxwavelet.Modes.from_object("zero"))
padded = qtxwavelet.pad(x, ((2, 3),), "reflect")
count: int = qtxwavelet.dwt_coeff_len(100, wavelet, "periodization") + qtxwavelet.dwt_max_level(100, 8)
image = np.zeros((64, 48))
cA2, (cH, cV, cD) = qtxwavelet.dwt2(image, ("db2", wavelet), mode=("zero", qtxwavelet.Modes.smooth))
same: np.ndarray = qtxwavelet.idwt2((cA2, (cH, None, cD)), "db2", axes=(1, 0))
levels = qtxwavelet.wavedec2(image, "db4", level=2, threads=1)
back = qtxwavelet.waverec2(levels, "db4") + qtxwavelet.waverecn(qtxwavelet.wavedecn(image, "db1", axes=[0]), "db1", axes=0)
bands = qtxwavelet.dwtn(image, "db2", axes=(0, 1))
again = qtxwavelet.idwtn({"aa": bands["aa"], "dd": None}, "db2")
"""


def test_mypy_takes_what_a_caller_writes(tmp_path):
    (tmp_path / "caller.py").write_text(CALLER, encoding="utf-8")
    result = run_tool(["mypy", *MYPY_CHECKS, "caller.py"], tmp_path)
    assert result.returncode == 0, result.stdout + result.stderr


def stub_functions():
    for node in STUB.body:
        if isinstance(node, ast.FunctionDef):
            yield node.name, node
        if isinstance(node, ast.ClassDef):
            for member in node.body:
                if isinstance(member, ast.FunctionDef) and not member.decorator_list:
                    yield f"{node.name}.{member.name}", member


STUB_FUNCTIONS = list(stub_functions())


@pytest.mark.parametrize("name,node", STUB_FUNCTIONS, ids=[name for name, _ in STUB_FUNCTIONS])
def test_the_stub_names_the_parameters_of_the_module(name, node):
    # pybind11's first docstring line: name(self: ..., order: int, ...) -> type
    signature = functools.reduce(getattr, name.split("."), _core).__doc__.splitlines()[0]
    parameters = re.fullmatch(r"\w+\((.*)\) -> .+", signature).group(1)
    assert re.findall(r"(?:^|, )(\w+): ", parameters) == [a.arg for a in node.args.args], signature


def test_the_type_aliases_spell_the_engines_names():
    assert typing.get_args(_types.Mode) == _core.MODES
    assert typing.get_args(_types.Family) == _core.FAMILIES
    assert typing.get_args(_types.DwtMode) == _core.DWT_MODES


def test_the_package_shows_what_it_offers_and_its_signatures():
    assert {n for n in dir(qtxwavelet) if not n.startswith("_")} == set(qtxwavelet.__all__)
    text = pydoc.render_doc(qtxwavelet.wavedec, renderer=pydoc.plaintext)
    assert "wavedec(data: 'npt.ArrayLike', wavelet: 'WaveletSpec', mode: 'PywtMode' = 'symmetric'" in text
    text = pydoc.render_doc(qtxwavelet.Wavelet1D, renderer=pydoc.plaintext)
    assert "transform(self, levels: 'int', inverse: 'bool' = False) -> 'None'" in text
    assert " |  order\n |      Order N of the Daubechies filters, 1 ... 30 (2N taps)." in text

"""Shared fixtures of the qtxwavelet tests. CTest passes the paths of the C++
reference programs and of the committed filter tables in the environment."""

import os
import subprocess

import pytest

from extended_bits import longdoubles_from_bytes, significant_bytes


MODE_NUMBERS = {"wrap": 0, "zeropad": 1, "symmetric": 2}


def _path_from_environment(name):
    path = os.environ.get(name)
    if not path:
        pytest.fail(f"{name} is not set; run these tests through CTest")
    return path


@pytest.fixture(scope="session")
def tables_source():
    """The text of the committed Daubechies table file."""
    with open(_path_from_environment("QTXWAVELET_TABLES"), encoding="utf-8") as source:
        return source.read()


@pytest.fixture(scope="session")
def component_samples():
    """component_samples(cases) -> [(basis_bytes, forward_bytes)] from the C++
    component, for cases of (order, index, size, levels, mode name)."""
    program = _path_from_environment("QTXWAVELET_REFERENCE")

    def run(cases):
        lines = "".join(f"{o} {i} {s} {l} {MODE_NUMBERS[m]}\n" for o, i, s, l, m in cases)
        output = subprocess.run([program], input=lines, capture_output=True, text=True, check=True).stdout
        rows = output.splitlines()
        assert len(rows) == 2 * len(cases)
        results = []
        for basis_row, forward_row in zip(rows[0::2], rows[1::2]):
            basis_label, basis_hex = basis_row.split(" ")
            forward_label, forward_hex = forward_row.split(" ")
            assert (basis_label, forward_label) == ("basis", "forward")
            results.append((bytes.fromhex(basis_hex), bytes.fromhex(forward_hex)))
        return results

    return run



@pytest.fixture(scope="session")
def engine_steps():
    """engine_steps(cases) -> [(coefficients, back)] from the engine's
    any-length steps in C++ with its family filters, for cases of (family,
    order, mode, levels, signal): the coefficients [cA_n, cD_n, ..., cD_1]
    joined in one longdouble array, and the reconstruction from them."""
    program = _path_from_environment("QTXWAVELET_REFERENCE_STEPS")

    def run(cases):
        lines = "".join(f"{f} {o} {m} {l} {significant_bytes(x).hex()}\n" for f, o, m, l, x in cases)
        rows = subprocess.run([program], input=lines, capture_output=True, text=True, check=True).stdout.splitlines()
        assert len(rows) == 2 * len(cases)
        results = []
        for coefficients_row, back_row in zip(rows[0::2], rows[1::2]):
            labels_and_values = [row.split(" ") for row in (coefficients_row, back_row)]
            assert [label for label, _ in labels_and_values] == ["wavedec", "waverec"]
            results.append(tuple(longdoubles_from_bytes(bytes.fromhex(values)) for _, values in labels_and_values))
        return results

    return run

"""Every route through qtxwavelet gives the C++ component's results to the bit:
basis(), the Wavelet1D methods, and forward()/inverse() on arrays."""

import numpy as np
import pytest

import qtxwavelet
from conftest import MODE_NUMBERS
from extended_bits import first_difference, longdoubles_from_bytes
from qtxwavelet import _core

CASES = [
    # order, index, size, levels, mode
    (1, 2, 1024, 10, "wrap"),
    (2, 1, 1024, 10, "wrap"),
    (4, 7, 1024, 10, "wrap"),
    (10, 300, 1024, 10, "wrap"),
    (30, 1024, 1024, 10, "wrap"),
    (30, 5, 1024, 10, "zeropad"),
    (7, 40, 1024, 10, "symmetric"),
    (3, 3, 256, 8, "symmetric"),
    (5, 9, 64, 3, "zeropad"),  # fewer levels than log2(size)
    (12, 2, 16, 99, "wrap"),  # filters longer than every stretch, levels clamped
    (2, 1, 1, 10, "wrap"),  # one sample: nothing runs
]


@pytest.fixture(scope="module")
def expected(component_samples):
    return dict(zip(CASES, component_samples(CASES)))


@pytest.mark.parametrize("case", CASES, ids=[f"N{o}-c{i}-{s}-L{l}-{m}" for o, i, s, l, m in CASES])
def test_every_route_gives_the_component_bits(case, expected):
    order, index, size, levels, mode = case
    basis_bytes, forward_bytes = expected[case]
    reference_basis = longdoubles_from_bytes(basis_bytes)
    reference_forward = longdoubles_from_bytes(forward_bytes)

    synthesised = qtxwavelet.basis(order, index, size=size, levels=levels, mode=mode)
    assert synthesised.dtype == np.longdouble
    assert first_difference(synthesised, reference_basis) is None, first_difference(synthesised, reference_basis)

    # longdouble input with all 64 significand bits in use must arrive unrounded
    analysed = qtxwavelet.forward(synthesised, order, levels=levels, mode=mode)
    assert first_difference(analysed, reference_forward) is None, first_difference(analysed, reference_forward)

    if levels >= size.bit_length() - 1:
        # at full depth the module's inverse runs the component's stretches;
        # with fewer levels it undoes forward() instead (test_lanes.py)
        unit = np.zeros(size)
        unit[index - 1] = 1.0
        from_function = qtxwavelet.inverse(unit, order, levels=levels, mode=mode)
        assert first_difference(from_function, reference_basis) is None, first_difference(from_function, reference_basis)

    wavelet = qtxwavelet.Wavelet1D(order=order, size=size, mode=mode)
    wavelet.set(index, 1.0)
    wavelet.inverse_levels(levels)
    assert first_difference(wavelet.data, reference_basis) is None
    wavelet.transform(levels)
    assert first_difference(wavelet.data, reference_forward) is None


def test_elements_are_1_based_and_cross_as_float():
    wavelet = qtxwavelet.Wavelet1D(order=1, size=4)
    wavelet.set(3, 5.0)
    assert list(wavelet.data) == [0, 0, 5, 0]
    third = np.longdouble(1) / np.longdouble(3)  # needs all 64 significand bits
    wavelet.data[0] = third
    assert wavelet.get(1) == float(third) and np.longdouble(wavelet.get(1)) != third
    assert (wavelet.get(0), wavelet.get(5)) == (0.0, 0.0)
    wavelet.set(0, 7.0)
    wavelet.set(5, 7.0)
    assert wavelet.data[1:].tolist() == [0, 5, 0]


def test_step_is_one_level_and_its_inverse_undoes_it():
    wavelet = qtxwavelet.Wavelet1D(order=1, size=4)
    wavelet.data[:] = [1, 2, 3, 4]
    wavelet.step()
    stepped = wavelet.data.copy()
    wavelet.data[:] = [1, 2, 3, 4]
    wavelet.transform(1)
    assert first_difference(stepped, wavelet.data) is None
    assert [float(v) for v in stepped] == [2.1213203435596424, 4.949747468305833, -0.7071067811865476, -0.7071067811865476]
    wavelet.step(inverse=True)
    assert [float(v) for v in wavelet.data] == [1, 2, 3, 4]


def test_the_names_and_limits_the_package_takes_are_the_engines():
    # in the engine's declaration order, which numbers them
    assert _core.MODES == tuple(MODE_NUMBERS)
    assert _core.FAMILIES == ("daubechies",)
    assert (_core.MIN_ORDER, _core.MAX_ORDER, _core.MAX_LEVELS, _core.MAX_SIZE) == (1, 30, 23, 2**23)
    for mode in _core.MODES:
        assert qtxwavelet.Wavelet1D(mode=mode).mode == mode
        assert qtxwavelet.basis(2, 1, size=4, mode=mode).shape == (4,)

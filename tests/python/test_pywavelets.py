"""basis() against PyWavelets' periodized synthesis in double precision. The
two place the functions at different phases, so each comparison first finds
the circular shift that aligns them best; a wrong filter or a wrong level
leaves no shift within the tolerance."""

import numpy as np
import pytest
import pywt

import qtxwavelet

SIZE, LEVELS = 1024, 10
TOLERANCE = 2e-16

# (order, index): every level from the scaling function to the finest wavelets
SAMPLE = [
    (1, 2), (2, 1), (3, 17), (4, 7), (6, 600), (9, 5), (13, 100), (17, 1024),
    (20, 3), (24, 260), (27, 64), (30, 1), (30, 2), (30, 999),
]


def pywt_basis(order, index):
    unit = np.zeros(SIZE)
    unit[index - 1] = 1.0
    # the same layout as wavedec: coarsest approximation, then details coarse to fine
    coefficients = [unit[:1]] + [unit[2**k : 2 ** (k + 1)] for k in range(LEVELS)]
    return pywt.waverec(coefficients, f"db{order}", mode="periodization")


@pytest.mark.parametrize("order,index", SAMPLE)
def test_basis_agrees_with_pywavelets(order, index):
    ours = qtxwavelet.basis(order, index, size=SIZE, levels=LEVELS)
    theirs = pywt_basis(order, index).astype(np.longdouble)
    shifted = np.stack([np.roll(theirs, shift) for shift in range(SIZE)])
    worst = np.max(np.abs(shifted - ours), axis=1)
    best = int(np.argmin(worst))
    assert worst[best] <= TOLERANCE, f"best shift {best} leaves {float(worst[best]):.3e}"

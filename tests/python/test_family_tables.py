"""The committed 80-bit tables (engine/filters) against PyWavelets 1.1.1:
every Daubechies filter, sym2 ... sym20 and coif1 ... coif17 are its rec_lo,
in its tap order, to within PyWavelets' own error, measured exactly (with
fractions) as how far its values miss the conditions they should meet, while
the reverse of each filter lies orders of magnitude further away. Needs
PyWavelets only, not the module."""

import math
import sys
from fractions import Fraction
from pathlib import Path

import pytest

pywt = pytest.importorskip("pywt")

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import filter_tables  # noqa: E402

# What PyWavelets has of each family.
CASES = (
    [("db", n) for n in range(1, 31)]
    + [("sym", n) for n in range(2, 21)]
    + [("coif", k) for k in range(1, 18)]
)


@pytest.fixture(scope="module")
def tables():
    return {family: filter_tables.read_family(family) for family in filter_tables.FAMILIES}


def pywt_error(family, order, reference):
    """PyWavelets' own error: its largest defect, and never less than half
    a double ulp of its largest tap."""
    _, exponent = math.frexp(max(abs(float(v)) for v in reference))
    half_ulp = Fraction(2) ** (exponent - 54)
    return max([half_ulp] + list(filter_tables.defects(family, order, reference).values()))


@pytest.mark.parametrize("family,order", CASES, ids=[f"{f}{n}" for f, n in CASES])
def test_filters_are_pywavelets_rec_lo_to_its_own_error(tables, family, order):
    ours = tables[family][order]
    reference = [Fraction(v) for v in pywt.Wavelet(f"{family}{order}").rec_lo]
    assert len(ours) == len(reference)
    difference = max(abs(a - b) for a, b in zip(ours, reference))
    error = pywt_error(family, order, reference)
    # A perturbation of the taps shows in the defects at about its own size;
    # 4 leaves room for the conditions that see a direction only weakly.
    assert difference <= 4 * error, (
        f"{family}{order}: |ours - pywt| = {float(difference):.3e}, PyWavelets' error {float(error):.3e}"
    )
    if ours != ours[::-1]:
        reversed_difference = max(abs(a - b) for a, b in zip(ours[::-1], reference))
        assert reversed_difference > 1e6 * error

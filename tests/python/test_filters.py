"""The filters as the module hands them out: the committed tables, to the bit,
and the wavelet filter as their alternating flip; the same for every family
in Wavelet's filter bank."""

import re
import sys
from fractions import Fraction
from pathlib import Path

import numpy as np
import pytest

import qtxwavelet
from extended_bits import extended_bytes, first_difference, significant_bytes

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import filter_tables  # noqa: E402

ORDERS = range(1, 31)


@pytest.fixture(scope="module")
def committed_tables(tables_source):
    """{order: [10-byte values]} read from the generated table file."""
    tables, order = {}, None
    for line in tables_source.splitlines():
        header = re.match(r"\s*// N = (\d+)\s*$", line)
        if header:
            order = int(header.group(1))
            tables[order] = []
            continue
        literal = re.match(r"\s*(-?0x[0-9a-fA-F.]+p[+-]?\d+)L,", line)
        if literal and order is not None:
            tables[order].append(extended_bytes(literal.group(1)))
    assert sorted(tables) == list(ORDERS)
    return tables


@pytest.mark.parametrize("order", ORDERS)
def test_filters_are_the_committed_table_and_its_flip(order, committed_tables):
    low, high = qtxwavelet.filters(order)
    assert low.dtype == high.dtype == np.longdouble
    assert significant_bytes(low) == b"".join(committed_tables[order])
    taps = 2 * order
    flipped = np.array([(-1) ** k * low[taps - 1 - k] for k in range(taps)], dtype=np.longdouble)
    assert first_difference(high, flipped) is None, first_difference(high, flipped)


def test_component_filters_follow_its_order_and_are_read_only():
    wavelet = qtxwavelet.Wavelet1D(order=3)
    for order in (3, 30, 1):
        wavelet.order = order
        low, high = qtxwavelet.filters(order)
        assert significant_bytes(wavelet.low_pass) == significant_bytes(low)
        assert significant_bytes(wavelet.high_pass) == significant_bytes(high)
    for array in (wavelet.low_pass, wavelet.high_pass, *qtxwavelet.filters(2)):
        with pytest.raises(ValueError, match="read-only"):
            array[0] = 0


@pytest.mark.parametrize("family", filter_tables.FAMILIES)
def test_every_wavelet_has_its_familys_committed_table_and_its_flip(family):
    for order, table in filter_tables.read_family(family).items():
        wavelet = qtxwavelet.Wavelet(f"{family}{order}")
        taps = len(table)
        assert [Fraction(*v.as_integer_ratio()) for v in wavelet.rec_lo] == table, wavelet.name
        flipped = np.array([(-1) ** k * wavelet.rec_lo[taps - 1 - k] for k in range(taps)], dtype=np.longdouble)
        difference = first_difference(wavelet.rec_hi, flipped)
        assert difference is None, (wavelet.name, difference)
        for reversed_filter, filter_ in ((wavelet.dec_lo, wavelet.rec_lo), (wavelet.dec_hi, wavelet.rec_hi)):
            assert significant_bytes(reversed_filter) == significant_bytes(filter_[::-1]), wavelet.name
        assert wavelet.dec_len == wavelet.rec_len == taps
        if family == "db":
            assert significant_bytes(wavelet.rec_hi) == significant_bytes(qtxwavelet.filters(order)[1])

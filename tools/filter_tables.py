"""The committed filter tables (engine/filters/QTX_*_tables.cpp) as exact
rationals, read from their hex-float literals with Python integers, and the
conditions each family's filters must meet, computed exactly: for the test
against PyWavelets and the document that tabulates both."""

import re
from fractions import Fraction
from pathlib import Path

FILTERS = Path(__file__).resolve().parent.parent / "engine" / "filters"

# family: (table file, first order, last order, taps per order)
FAMILIES = {
    "db": ("QTX_daubechies_tables.cpp", 1, 30, 2),
    "sym": ("QTX_symlet_tables.cpp", 2, 30, 2),
    "coif": ("QTX_coiflet_tables.cpp", 1, 17, 6),
}

_LITERAL = re.compile(r"^\s*([+-]?)0x([0-9a-f])\.([0-9a-f]{15})p([+-]?\d+)L,", re.MULTILINE)


def exact_literal(sign, whole, fraction, exponent):
    significand = int(whole + fraction, 16)
    value = Fraction(significand) * Fraction(2) ** (int(exponent) - 60)
    return -value if sign == "-" else value


def read_family(family):
    """{order: [Fraction, ...]} of one family's committed table."""
    name, first, last, per_order = FAMILIES[family]
    text = (FILTERS / name).read_text()
    values = [exact_literal(*m.groups()) for m in _LITERAL.finditer(text)]
    tables, index = {}, 0
    for order in range(first, last + 1):
        tables[order] = values[index : index + per_order * order]
        index += per_order * order
    if index != len(values):
        raise ValueError(f"{name}: {len(values)} values, expected {index}")
    return tables


def vanishing_moments(family, order):
    """(wavelet moments, scaling moments, centre) the family's filter has."""
    if family == "coif":
        return 2 * order, 2 * order - 1, 2 * order
    return order, 0, 0


def _relative(terms):
    total = sum(terms)
    magnitude = sum(abs(t) for t in terms)
    return abs(total) / magnitude if magnitude else Fraction(0)


def defects(family, order, h):
    """How far the filter h (exact rationals) misses each condition:
    |sum - sqrt 2|, the largest |sum h_k h_(k+2m) - [m = 0]|, and the largest
    moment that should vanish relative to its sum of |terms|. Exact but for
    sqrt 2, taken to 60 digits."""
    root2 = Fraction(14142135623730950488016887242096980785696718753769480731767, 10**58)
    h = [Fraction(v) for v in h]
    taps = len(h)
    orthonormality = max(
        abs(sum(h[k] * h[k + 2 * m] for k in range(taps - 2 * m)) - (1 if m == 0 else 0))
        for m in range(taps // 2)
    )
    wavelet, scaling, centre = vanishing_moments(family, order)
    moments = [
        _relative([(-1) ** k * (k - centre) ** p * h[k] for k in range(taps)]) for p in range(wavelet)
    ]
    moments += [_relative([(k - centre) ** p * h[k] for k in range(taps)]) for p in range(1, scaling + 1)]
    return {
        "sum": abs(sum(h) - root2),
        "orthonormality": orthonormality,
        "moments": max(moments),
    }

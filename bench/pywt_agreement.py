#!/usr/bin/env python3
"""How closely qtxwavelet's PyWavelets interface agrees with PyWavelets and
with the plain long double definition of its steps, mode by mode: the table
behind the agreement claimed in the README.

For every mode, orders db1, db2, db4, db10, db20 and db30, lengths 1 to
1100 (all up to 100, then every 17th, and those next to powers of two) and
every depth from 1 to dwt_max_level + 2 (PyWavelets computes the levels
below the filter's length too, with a warning), two random lanes:

- cases: the (order, length, depth) triples run;
- vs PyWavelets: the largest |ours - PyWavelets| over wavedec's
  coefficients and over waverec of PyWavelets' coefficients, relative to
  max |x| (PyWavelets computes in double precision; where 'smooth' and
  'antireflect' extend past the signal, what the steps read can exceed
  max |x|);
- vs PyWavelets, own scale: the same differences relative to the larger of
  max |x| and the largest |coefficient| of the decomposition, the scale of
  the double rounding PyWavelets' own results carry;
- round trip: the largest |waverec(wavedec(x)) - x| in 80-bit units of
  max |x|, and in units of the larger of max |x| and the largest
  |coefficient| (own scale);
- growth: the largest |coefficient| / max |x|, the scale of the two columns
  before ('smooth' and 'antireflect' extrapolate past the edges, and at
  depths past dwt_max_level their coefficients outgrow the signal, by
  10^4 and more: their errors grow with them);
- reference: the largest distance of each analysis and synthesis step from
  the plain definition in numpy.longdouble (tests/python/pywt_reference.py),
  in 80-bit units of that output's sum of |terms|;
- PyWavelets: the same distance of PyWavelets' step over the same samples
  (rounded to double), in double units: where the first column is large,
  this shows the difference is PyWavelets' own rounding.

A step over a single sample in 'reflect' or 'antireflect' never returns in
PyWavelets 1.1.1 (and raises a ValueError here): those cases are skipped and
counted. Takes about a minute. Usage (after a build that made the module):

    PYTHONPATH=build/release/python /usr/bin/python3 bench/pywt_agreement.py
"""

import os
import sys
import time
import warnings

import numpy as np
import pywt

import qtxwavelet

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "python"))
from pywt_reference import analysis, synthesis  # noqa: E402  (the tests' own reference)

ORDERS = (1, 2, 4, 10, 20, 30)
LENGTHS = sorted(set(range(1, 101)) | set(range(101, 1101, 17))
                 | {2**k + d for k in range(7, 11) for d in (-1, 0, 1)} | {1099, 1100})
LANES = 2
EPS = float(np.finfo(np.longdouble).eps)
DOUBLE_EPS = float(np.finfo(np.float64).eps)
TINY = np.finfo(np.longdouble).tiny
MIRRORS = ("reflect", "antireflect")


def stretches(length, taps, mode, depth):
    """The lengths the steps of a decomposition of `depth` levels read."""
    result = [length]
    for _ in range(depth - 1):
        result.append(pywt.dwt_coeff_len(result[-1], taps, mode))
    return result


def units(ours, reference, size, eps=EPS):
    return float(np.max(np.abs(ours - reference) / (np.longdouble(eps) * np.maximum(size, TINY)), initial=0))


def sweep(mode):
    cases = skipped = 0
    versus = scaled = trip = own_trip = double_steps = reference = growth = 0.0
    for order in ORDERS:
        name, taps = f"db{order}", 2 * order
        low, high = qtxwavelet.filters(order)
        for length in LENGTHS:
            x = np.random.default_rng(length * 61 + order).standard_normal((LANES, length))
            wide = x.astype(np.longdouble)
            scale = float(np.max(np.abs(x)))
            deepest = pywt.dwt_max_level(length, taps) + 2
            for depth in range(1, deepest + 1):
                if mode in MIRRORS and min(stretches(length, taps, mode, depth)) < 2:
                    skipped += 1
                    continue
                cases += 1
                ours = qtxwavelet.wavedec(wide, name, mode, depth)
                theirs = pywt.wavedec(x, name, mode, level=depth)
                largest = max(float(np.max(np.abs(c), initial=0)) for c in theirs)
                pairs = list(zip(ours, theirs))
                pairs.append((qtxwavelet.waverec(theirs, name, mode), pywt.waverec(theirs, name, mode)))
                for a, b in pairs:
                    difference = float(np.max(np.abs(a - b), initial=0))
                    versus = max(versus, difference / scale)
                    scaled = max(scaled, difference / max(scale, largest))
                for a in ours:
                    growth = max(growth, float(np.max(np.abs(a), initial=0)) / scale)
                back = qtxwavelet.waverec(ours, name, mode)[:, :length]
                trip = max(trip, float(np.max(np.abs(back - wide))) / (EPS * scale))
                own_trip = max(own_trip, float(np.max(np.abs(back - wide))) / (EPS * max(scale, largest)))
            # Every step of the deepest decomposition, and its inverse,
            # against the definition, lane by lane.
            depth = deepest
            while mode in MIRRORS and depth > 0 and min(stretches(length, taps, mode, depth)) < 2:
                depth -= 1
            if depth == 0:
                continue
            approximation = wide
            for _ in range(depth):
                a, d = qtxwavelet.dwt(approximation, name, mode)
                back = qtxwavelet.idwt(a, d, name, mode)
                for lane in range(LANES):
                    a_ref, d_ref, a_size, d_size = analysis(approximation[lane], low, high, mode)
                    x_ref, x_size = synthesis(a[lane], d[lane], low, high, mode)
                    reference = max(reference, units(a[lane], a_ref, a_size), units(d[lane], d_ref, d_size),
                                    units(back[lane], x_ref, x_size))
                    # PyWavelets' step over the same samples in double.
                    a_pywt, d_pywt = pywt.dwt(approximation[lane].astype(float), name, mode)
                    double_steps = max(double_steps, units(a_pywt, a_ref, a_size, DOUBLE_EPS),
                                 units(d_pywt, d_ref, d_size, DOUBLE_EPS))
                approximation = a
    return cases, skipped, versus, scaled, trip, own_trip, growth, reference, double_steps


def main():
    warnings.simplefilter("ignore", UserWarning)
    print(f"orders {', '.join(f'db{n}' for n in ORDERS)}; {len(LENGTHS)} lengths from 1 to 1100; "
          f"depths 1 ... dwt_max_level + 2; {LANES} lanes each\n")
    heads = [("mode", "", 14), ("cases", "", 6), ("skipped", "", 8), ("vs PyWavelets", "/ max|x|", 14),
             ("own scale", "/ max|x|,|c|", 13), ("round trip", "ulps, max|x|", 13),
             ("own scale", "ulps, |x|,|c|", 13), ("growth", "max|c|/max|x|", 14), ("reference", "ulps, |terms|", 14),
             ("PyWavelets", "double ulps", 11)]
    for row in (0, 1):
        print("  ".join(f"{head[row]:{'<' if i == 0 else '>'}{head[2]}}" for i, head in enumerate(heads)))
    start = time.perf_counter()
    for mode in pywt.Modes.modes:
        cases, skipped, versus, scaled, trip, own_trip, growth, reference, double_steps = sweep(mode)
        print(f"{mode:14}  {cases:6d}  {skipped:8d}  {versus:14.2e}  {scaled:13.2e}  {trip:13.1f}  {own_trip:13.1f}"
              f"  {growth:14.3g}"
              f"  {reference:14.2f}  {double_steps:11.2f}")
    print(f"\n{time.perf_counter() - start:.0f} s")


if __name__ == "__main__":
    main()

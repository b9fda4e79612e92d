"""PyWavelets' steps by their plain definition in numpy.longdouble (extend,
convolve, keep every other sum), with the sum of |terms| of every output,
the scale of its rounding: the reference of tests/python/test_pywt_modes.py
and of bench/pywt_agreement.py."""

import numpy as np


def extended(x, mode, before, count):
    """Samples -before ... count-before-1 of x (one lane, longdouble) as the
    mode extends it: an index formula for each mode but antireflect, whose
    reflections through the edge sample go round by round."""
    n = len(x)
    p = np.arange(count) - before
    inside = (p >= 0) & (p < n)
    if mode == "zero":
        return np.where(inside, x[np.clip(p, 0, n - 1)], np.longdouble(0))
    if mode == "constant":
        return x[np.clip(p, 0, n - 1)]
    if mode in ("symmetric", "antisymmetric"):
        i = p % (2 * n)
        mirrored = i >= n
        values = x[np.where(mirrored, 2 * n - 1 - i, i)]
        return np.where(mirrored, -values, values) if mode == "antisymmetric" else values
    if mode in ("periodic", "periodization"):
        return x[p % n]
    if mode == "reflect":
        i = p % (2 * n - 2)
        return x[np.where(i < n, i, 2 * n - 2 - i)]
    if mode == "smooth":
        values = x[np.clip(p, 0, n - 1)].copy()
        if n > 1:
            ahead, behind = p < 0, p >= n
            values[ahead] = x[0] + (-p[ahead]).astype(np.longdouble) * (x[0] - x[1])
            values[behind] = x[-1] + (p[behind] - (n - 1)).astype(np.longdouble) * (x[-1] - x[-2])
        return values
    assert mode == "antireflect"
    lo, hi, filled = before, count - before - n, x.copy()
    while lo > 0 or hi > 0:
        reach = len(filled) - 1
        left = min(reach, lo)
        right = min(reach, hi)
        ahead = (filled[0] + filled[0]) - filled[1 : left + 1][::-1]
        behind = (filled[-1] + filled[-1]) - filled[len(filled) - 1 - right : len(filled) - 1][::-1]
        filled = np.concatenate([ahead, filled, behind])
        lo, hi = lo - left, hi - right
    return filled


def analysis(x, low, high, mode):
    """One step on one lane: (a, d, |a| terms, |d| terms)."""
    taps, n = len(low), len(x)
    if mode == "periodization":
        if n % 2:
            x = np.append(x, x[-1])
        count, before = len(x) // 2, taps // 2 - 1
    else:
        count, before = (n + taps - 1) // 2, taps - 2
    y = extended(x, mode, before, 2 * count + taps - 2)
    sums = [np.zeros(count, np.longdouble) for _ in range(4)]
    for k in range(taps):
        window = y[k : k + 2 * count : 2]
        sums[0] = sums[0] + low[k] * window
        sums[1] = sums[1] + high[k] * window
        sums[2] = sums[2] + np.abs(low[k] * window)
        sums[3] = sums[3] + np.abs(high[k] * window)
    return sums


def synthesis(a, d, low, high, mode):
    """The transpose of analysis without its extension, and its |terms|."""
    taps, m = len(low), len(a)
    periodized = mode == "periodization"
    length = 2 * m if periodized else 2 * m - taps + 2
    x, size = np.zeros(length, np.longdouble), np.zeros(length, np.longdouble)
    o = np.arange(m)
    for k in range(taps):
        t = 2 * o + k + (1 - taps // 2 if periodized else 2 - taps)
        keep = slice(None) if periodized else (t >= 0) & (t < length)
        t = t % length if periodized else t
        term = low[k] * a + high[k] * d
        np.add.at(x, t[keep], term[keep])
        np.add.at(size, t[keep], np.abs(low[k] * a[keep]) + np.abs(high[k] * d[keep]))
    return x, size

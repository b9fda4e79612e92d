"""PyWavelets' transforms in every mode, at any length, against three
references: PyWavelets itself (Debian's python3-pywt, in double precision),
within 1e-14 of the largest magnitude involved; a plain long double
definition of the same steps (extend, convolve, keep every other sum),
written here in numpy.longdouble, within a few 80-bit units of each sum's
condition (the sum of |terms|); and the round trip waverec(wavedec(x)),
which gives x back within a few 80-bit units in every mode, length and
depth.

The Symlets and Coiflets sweep fewer lengths than the Daubechies orders,
and PyWavelets' Symlets are replaced by its arithmetic on the engine's
filters (pywt_oracle.py).

PyWavelets 1.1.1 never returns from a step over a single sample in
'reflect' or 'antireflect', so those cases are never handed to it; here
they raise a ValueError at once, which is checked instead."""

import warnings

import numpy as np
import pytest
import pywt

import qtxwavelet
from pywt_oracle import FAMILY_WAVELETS, pywt_wavelet, seed_of, taps
from pywt_reference import analysis, synthesis
from qtxwavelet import _core

MODES = _core.DWT_MODES
MIRRORS = ("reflect", "antireflect")
DAUBECHIES = ("db1", "db2", "db4", "db10", "db20", "db30")
# All of 1 ... 64, then a stride, the lengths round 2^k, and odd ones, to 1100.
LENGTHS = sorted(set(range(1, 65)) | set(range(71, 1101, 97))
                 | {2**k + d for k in range(7, 11) for d in (-1, 0, 1)} | {1099, 1100})
# The other families: the odd lengths to 29 and a few even ones (shorter
# than most of their filters), round 102 taps, and a few longer.
FAMILY_LENGTHS = sorted(set(range(1, 30, 2)) | {2, 4, 6, 10, 16, 28, 50, 101, 102, 104, 256, 1100})
WAVELETS = [(name, LENGTHS) for name in DAUBECHIES] + [(name, FAMILY_LENGTHS) for name in FAMILY_WAVELETS]
LANES = 3  # signals transformed together, one lane each
TOLERANCE = 1e-14
EPS = np.finfo(np.longdouble).eps
# A sum of F products, each rounded, then F sums, each rounded: its error is
# at most about F units of its |terms|; in practice a handful.
UNITS = 4


def units_for(name):
    """The Daubechies filters (minimum phase) keep their weight in their first
    taps, and their sums stay within UNITS; the Symlets and Coiflets spread it
    over all F taps, and the rounding of a sum grows as sqrt(F)."""
    return UNITS if name.startswith("db") else UNITS + np.sqrt(taps(name)) / 2


def signals(length, seed):
    rng = np.random.default_rng(seed)
    return rng.standard_normal((LANES, length))


def stretches(length, filter_length, mode, level):
    """The lengths each level's step reads, the signal's first."""
    result = [length]
    for _ in range(level):
        result.append(pywt.dwt_coeff_len(result[-1], filter_length, mode))
    return result[:-1]


def hangs_pywavelets(length, filter_length, mode, level):
    return mode in MIRRORS and min(stretches(length, filter_length, mode, level), default=2) < 2


def levels_for(length, filter_length):
    deepest = pywt.dwt_max_level(length, filter_length)
    if length <= 64:
        return [None, *range(0, deepest + 3)]
    return [None, 1, deepest, deepest + 2]


def quietly(function, *args, **kwargs):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", UserWarning)
        return function(*args, **kwargs)


def largest(*arrays):
    return max(max(float(np.max(np.abs(np.asarray(a, dtype=float)), initial=0)) for a in arrays), 1e-300)


def read_by_the_steps(signal, coefficients, name, mode):
    """The condition of what the steps read past each stretch, the scale of
    PyWavelets' rounding there: 'smooth' reads x0 + k (x0 - x1) for k up to
    F - 2, whose |terms| add up to |x0| + k (|x0| + |x1|); 'antireflect'
    reads 2 x0 - xk. The approximations are those the steps read, level by
    level (from the coefficients, by idwt)."""
    if mode not in ("smooth", "antireflect"):
        return []
    approximations = [signal, coefficients[0]]
    for detail in coefficients[1:-1]:
        approximations.append(qtxwavelet.idwt(approximations[-1][..., : detail.shape[-1]], detail, name, mode))
    reach = taps(name) - 2
    sizes = []
    for a in (np.abs(np.asarray(a, dtype=float)) for a in approximations if a.shape[-1] > 1):
        for edge, inner in ((a[..., 0], a[..., 1]), (a[..., -1], a[..., -2])):
            sizes.append(edge + reach * (edge + inner) if mode == "smooth" else 2 * edge + np.max(a, axis=-1))
    return sizes


def assert_close(ours, theirs, scale, what):
    assert ours.dtype == np.longdouble, what
    assert ours.shape == theirs.shape, what
    error = float(np.max(np.abs(ours - theirs), initial=0)) / scale
    assert error <= TOLERANCE, f"{what}: {error:.3e} of the largest magnitude"


# ------------------------------------------------------------ PyWavelets

@pytest.mark.parametrize("mode", MODES)
def test_every_length_wavelet_and_level_agrees_with_pywavelets(mode):
    for name, lengths in WAVELETS:
        oracle, filter_length = pywt_wavelet(name), taps(name)
        for length in lengths:
            x = signals(length, length * 31 + seed_of(name))
            for level in levels_for(length, filter_length):
                what = f"{mode}, {name}, length {length}, level {level}"
                depth = pywt.dwt_max_level(length, filter_length) if level is None else level
                if hangs_pywavelets(length, filter_length, mode, depth):
                    with pytest.raises(ValueError, match="2 samples"):
                        quietly(qtxwavelet.wavedec, x, name, mode, level)
                    continue
                theirs = quietly(pywt.wavedec, x, oracle, mode, level)
                ours = quietly(qtxwavelet.wavedec, x, name, mode, level)
                assert [c.shape for c in ours] == [c.shape for c in theirs], what
                scale = largest(x, *theirs, *read_by_the_steps(x, ours, name, mode))
                for a, b in zip(ours, theirs):
                    assert_close(a, b, scale, what)
                assert_close(qtxwavelet.waverec(theirs, name, mode), pywt.waverec(theirs, oracle, mode),
                             scale, what + ", waverec")


@pytest.mark.parametrize("mode", MODES)
def test_dwt_and_idwt_with_none_agree_with_pywavelets(mode):
    for name, lengths in WAVELETS:
        oracle = pywt_wavelet(name)
        for length in lengths[:: 3]:
            if mode in MIRRORS and length < 2:
                with pytest.raises(ValueError, match=f"at least 2 samples along the axis in mode '{mode}', got 1"):
                    qtxwavelet.dwt(signals(length, 1), name, mode)
                continue
            x = signals(length, length + seed_of(name)).T  # along axis 0 this time
            cA, cD = pywt.dwt(x, oracle, mode, axis=0)
            ours = qtxwavelet.dwt(x, name, mode, axis=0)
            scale = largest(x, cA, cD)
            what = f"{mode}, {name}, length {length}"
            assert_close(ours[0], cA, scale, what)
            assert_close(ours[1], cD, scale, what)
            for a, d in ((cA, cD), (None, cD), (cA, None)):
                assert_close(qtxwavelet.idwt(a, d, name, Modes_of(mode), axis=0),
                             pywt.idwt(a, d, oracle, mode, axis=0), scale, what + ", idwt")


def Modes_of(mode):
    """The mode as PyWavelets' integer, the way a caller may give it."""
    return getattr(qtxwavelet.Modes, mode)


def test_modes_and_lengths_are_pywavelets():
    assert qtxwavelet.Modes.modes == pywt.Modes.modes
    for mode in pywt.Modes.modes:
        assert getattr(qtxwavelet.Modes, mode) == getattr(pywt.Modes, mode)
        assert qtxwavelet.Modes.from_object(mode) == pywt.Modes.from_object(mode)
        assert qtxwavelet.Modes.from_object(getattr(pywt.Modes, mode)) == getattr(pywt.Modes, mode)
    for old in ("zpd", "cpd", "sym", "ppd", "sp1", "per"):
        with pytest.warns(DeprecationWarning, match=f"^{old} has been renamed to "):
            number = qtxwavelet.Modes.from_object(old)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            assert number == pywt.Modes.from_object(old)
    for length in (1, 2, 3, 7, 8, 1000, 1001):
        for taps in (1, 2, 3, 8, 60, 61, pywt.Wavelet("db5"), 10.0, pywt.Wavelet("sym7"), pywt.Wavelet("coif17")):
            for mode in pywt.Modes.modes:
                assert qtxwavelet.dwt_coeff_len(length, taps, mode) == pywt.dwt_coeff_len(length, taps, mode)
    assert qtxwavelet.dwt_coeff_len(9, "db7", "zero") == pywt.dwt_coeff_len(9, 14, "zero")
    assert qtxwavelet.dwt_coeff_len(9, "sym5", "zero") == pywt.dwt_coeff_len(9, 10, "zero")
    assert qtxwavelet.dwt_coeff_len(9, qtxwavelet.Wavelet("coif3"), "smooth") == pywt.dwt_coeff_len(9, 18, "smooth")
    assert qtxwavelet.dwt_max_level(16, 10.0) == pywt.dwt_max_level(16, 10.0) == 0
    assert qtxwavelet.dwt_max_level(1000, 7.0) == pywt.dwt_max_level(1000, 7.0)


def test_pad_is_pywavelets_where_the_pad_is_at_most_the_signal():
    # pywt.pad's 'smooth' is broken in 1.1.1 on one sample, and 'smooth' and
    # 'antisymmetric' wherever one side gets no pad; past a whole signal its 'periodic' follows numpy's
    # wrap, not the modular wrap of its own dwt (which pad follows here).
    for mode in MODES:
        for length in range(1, 12):
            if length < (2 if mode in MIRRORS else 1) or (mode == "smooth" and length == 1):
                continue
            x = signals(length, length)[0]
            for before, after in ((0, 0), (1, 0), (0, 3), (length, length), (length // 2 + 1, length), (2, 1)):
                if mode in ("smooth", "antisymmetric") and 0 in (before, after):
                    continue
                ours = qtxwavelet.pad(x, (before, after), mode)
                theirs = pywt.pad(x, (before, after), mode)
                assert_close(ours, theirs, largest(x, theirs), f"{mode}, {length}, {before} {after}")
        grid = signals(5, 9)[:, :3]
        for widths in (1, ((1, 2), (2, 3)), ((2, 1),)):
            assert_close(qtxwavelet.pad(grid, widths, mode), pywt.pad(grid, widths, mode), largest(grid), mode)


# ------------------------------------------------------ the plain definition

REFERENCE_LENGTHS = [n for n in LENGTHS if n <= 40 or n % 7 in (0, 1)]
# A few for the other families, round their filters' lengths (6 to 102):
# the definition's loops over their taps cost more than the steps.
FAMILY_REFERENCE_LENGTHS = [1, 2, 3, 7, 16, 29, 101, 104]


@pytest.mark.parametrize("mode", MODES)
def test_each_step_is_the_plain_long_double_definition(mode):
    for name, lengths in WAVELETS:
        worst = 0.0
        low, high = qtxwavelet.Wavelet(name).rec_lo, qtxwavelet.Wavelet(name).rec_hi
        for length in REFERENCE_LENGTHS if lengths is LENGTHS else FAMILY_REFERENCE_LENGTHS:
            if mode in MIRRORS and length < 2:
                continue
            x = np.longdouble(1) / 3 + signals(length, seed_of(name) * length).astype(np.longdouble)
            a, d = qtxwavelet.dwt(x, name, mode)
            back = qtxwavelet.idwt(a, d, name, mode)
            for lane in range(LANES):
                a_ref, d_ref, a_size, d_size = analysis(x[lane], low, high, mode)
                for ours, ref, size in ((a[lane], a_ref, a_size), (d[lane], d_ref, d_size)):
                    units = np.abs(ours - ref) / (EPS * np.maximum(size, np.finfo(np.longdouble).tiny))
                    worst = max(worst, float(np.max(units)))
                x_ref, x_size = synthesis(a[lane], d[lane], low, high, mode)
                units = np.abs(back[lane] - x_ref) / (EPS * np.maximum(x_size, np.finfo(np.longdouble).tiny))
                worst = max(worst, float(np.max(units)))
            assert worst <= units_for(name), f"{mode}, {name}, length {length}: {worst:.2f} units of the |terms|"


# ------------------------------------------------------------- round trips

@pytest.mark.parametrize("mode", MODES)
def test_waverec_undoes_wavedec_at_every_length_and_depth(mode):
    for name, lengths in WAVELETS:
        for length in lengths:
            x = signals(length, length * 7 + seed_of(name)).astype(np.longdouble) / 7
            deepest = pywt.dwt_max_level(length, taps(name))
            for level in sorted({1, deepest, deepest + 1, deepest + 3}):
                if hangs_pywavelets(length, taps(name), mode, level):
                    continue
                coefficients = quietly(qtxwavelet.wavedec, x, name, mode, level)
                back = qtxwavelet.waverec(coefficients, name, mode)
                assert back.shape[-1] in (length, length + 1)
                scale = largest(x, *coefficients)
                error = float(np.max(np.abs(back[:, :length] - x))) / (EPS * scale)
                assert error <= 8 * (level + 1), f"{mode}, {name}, length {length}, level {level}: {error:.1f} units"


# ------------------------------------------------------------- complex data

@pytest.mark.parametrize("mode", ["symmetric", "smooth", "periodization", "antireflect"])
def test_complex_data_is_transformed_part_by_part_as_in_pywavelets(mode):
    rng = np.random.default_rng(8)
    x = rng.standard_normal((2, 45)) + 1j * rng.standard_normal((2, 45))
    ours = quietly(qtxwavelet.wavedec, x, "db3", mode, 4)
    real = quietly(qtxwavelet.wavedec, x.real, "db3", mode, 4)
    imaginary = quietly(qtxwavelet.wavedec, x.imag, "db3", mode, 4)
    theirs = quietly(pywt.wavedec, x, "db3", mode, level=4)
    scale = largest(np.abs(x), *read_by_the_steps(np.abs(x), real, "db3", mode), *read_by_the_steps(
        np.abs(x), imaginary, "db3", mode))
    for c, r, i, p in zip(ours, real, imaginary, theirs):
        assert c.dtype == np.clongdouble
        assert (c.real == r).all() and (c.imag == i).all()
        assert float(np.max(np.abs(c - p))) <= TOLERANCE * scale
    back = qtxwavelet.waverec([ours[0], None, *ours[2:]], "db3", mode)
    expected = pywt.waverec([theirs[0], None, *theirs[2:]], "db3", mode)
    assert back.dtype == np.clongdouble and float(np.max(np.abs(back - expected))) <= TOLERANCE * scale
    assert qtxwavelet.waverec([x], "db3", mode).tolist() == x.tolist()
    cA, cD = qtxwavelet.dwt(x, "db3", mode)
    assert (qtxwavelet.idwt(cA.real, cD, "db3", mode).imag == qtxwavelet.idwt(None, cD.imag, "db3", mode)).all()
    padded = qtxwavelet.pad(x, ((1, 1), (3, 2)), mode)
    assert float(np.max(np.abs(padded - pywt.pad(x, ((1, 1), (3, 2)), mode)))) <= TOLERANCE * scale

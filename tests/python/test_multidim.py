"""The transforms over several axes (dwt2, idwt2, dwtn, idwtn, wavedec2,
waverec2, wavedecn, waverecn) against PyWavelets, against the 1-D
functions they are made of, bit for bit, and with PyWavelets' coefficient
structures, which each library's inverse takes from the other."""

import itertools
import warnings

import numpy as np
import pytest
import pywt

import qtxwavelet
from extended_bits import first_difference
from pywt_oracle import pywt_wavelet

# Levels past dwt_max_level are part of the tables, in both libraries.
pytestmark = pytest.mark.filterwarnings("ignore:Level value:UserWarning")

MODES = list(pywt.Modes.modes)
# Square and not, odd lengths, and axes shorter than the filter (db4 has 8 taps, coif2 12).
SHAPES = [(8, 8), (16, 11), (7, 5), (3, 2), (1, 9), (33, 17), (2, 1)]


def data(shape, seed=0):
    return np.random.default_rng(seed).standard_normal(shape)


def close(ours, theirs, scale, tolerance=1e-14):
    """ours within tolerance * scale of theirs, with the same shape."""
    assert np.shape(ours) == np.shape(theirs)
    worst = float(np.max(np.abs(np.asarray(ours, np.longdouble) - np.asarray(theirs, np.longdouble)), initial=0))
    assert worst <= tolerance * scale, f"off by {worst:.3e} of {scale:.3e}"


def same_bits(actual, expected):
    assert actual.dtype == expected.dtype and actual.shape == expected.shape
    assert first_difference(np.ravel(actual), np.ravel(expected)) is None, first_difference(
        np.ravel(actual), np.ravel(expected))


def same_structure(ours, theirs):
    """The nesting of PyWavelets' results: lists, tuples, dicts with the same
    keys in the same order, arrays of the same shapes."""
    if isinstance(theirs, dict):
        assert isinstance(ours, dict) and list(ours) == list(theirs)
        for key in theirs:
            same_structure(ours[key], theirs[key])
    elif isinstance(theirs, (list, tuple)):
        assert type(ours) is type(theirs) and len(ours) == len(theirs)
        for o, t in zip(ours, theirs):
            same_structure(o, t)
    else:
        assert ours.dtype == np.longdouble and ours.shape == theirs.shape


def flat(coefficients):
    """Every array of a coefficient structure, in order."""
    if isinstance(coefficients, dict):
        return [a for key in coefficients for a in flat(coefficients[key])]
    if isinstance(coefficients, (list, tuple)):
        return [a for part in coefficients for a in flat(part)]
    return [coefficients]


def usable(shape, mode, wavelet="db2"):
    """Whether every stretch the tests decompose has the 2 samples that
    'reflect' and 'antireflect' need (PyWavelets 1.1.1 never returns on 1)."""
    if mode not in ("reflect", "antireflect"):
        return True
    taps = pywt.Wavelet(wavelet).dec_len
    for length in shape:
        for _ in range(max(2, pywt.dwt_max_level(min(shape), taps))):
            if length < 2:
                return False
            length = pywt.dwt_coeff_len(length, taps, mode)
    return True


CASES = [(shape, mode, wavelet) for shape in SHAPES for mode in MODES for wavelet in ("db1", "db4", "sym4", "coif2")
         if usable(shape, mode, wavelet)]


@pytest.mark.parametrize("shape,mode,wavelet", CASES)
def test_every_function_agrees_with_pywavelets(shape, mode, wavelet):
    x = data(shape)
    oracle = pywt_wavelet(wavelet)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", UserWarning)  # levels past dwt_max_level, in both
        pairs = [
            (qtxwavelet.dwt2(x, wavelet, mode), pywt.dwt2(x, oracle, mode)),
            (qtxwavelet.dwtn(x, wavelet, mode), pywt.dwtn(x, oracle, mode)),
            (qtxwavelet.wavedec2(x, wavelet, mode, level=2), pywt.wavedec2(x, oracle, mode, level=2)),
            (qtxwavelet.wavedecn(x, wavelet, mode, level=2), pywt.wavedecn(x, oracle, mode, level=2)),
            (qtxwavelet.wavedecn(x, wavelet, mode), pywt.wavedecn(x, oracle, mode)),
        ]
        theirs_2 = pairs[0][1]
        pairs += [
            (qtxwavelet.idwt2(theirs_2, wavelet, mode), pywt.idwt2(theirs_2, oracle, mode)),
            (qtxwavelet.idwtn(pairs[1][1], wavelet, mode), pywt.idwtn(pairs[1][1], oracle, mode)),
            (qtxwavelet.waverec2(pairs[2][1], wavelet, mode), pywt.waverec2(pairs[2][1], oracle, mode)),
            (qtxwavelet.waverecn(pairs[3][1], wavelet, mode), pywt.waverecn(pairs[3][1], oracle, mode)),
        ]
    # the largest magnitude the steps read: short axes in 'smooth' grow level by level
    scale = max(float(np.max(np.abs(a))) for a in [x] + flat([theirs for _, theirs in pairs]))
    for ours, theirs in pairs:
        same_structure(ours, theirs)
        for o, t in zip(flat(ours), flat(theirs)):
            close(o, t, scale)
    # PyWavelets' inverses take these coefficients too
    for inverse, (ours, theirs) in [(pywt.idwt2, pairs[0]), (pywt.idwtn, pairs[1])]:
        close(inverse(ours, oracle, mode), inverse(theirs, oracle, mode), scale)


@pytest.mark.parametrize("shape,mode", [(s, m) for s in SHAPES for m in MODES if usable(s, m)])
def test_round_trips_at_every_depth_and_through_the_other_library(shape, mode):
    x = data(shape, 1)
    scale = float(np.max(np.abs(x)))
    cut = tuple(slice(n) for n in shape)  # odd lengths come back one longer, in both
    deepest = qtxwavelet.dwt_max_level(min(shape), "db2")
    for level in range(deepest + 2):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", UserWarning)
            ours_2, ours_n = qtxwavelet.wavedec2(x, "db2", mode, level), qtxwavelet.wavedecn(x, "db2", mode, level)
            theirs_2, theirs_n = pywt.wavedec2(x, "db2", mode, level), pywt.wavedecn(x, "db2", mode, level)
        for back in (qtxwavelet.waverec2(ours_2, "db2", mode), qtxwavelet.waverecn(ours_n, "db2", mode)):
            close(back[cut], x, scale, 1e-17)
        for back in (pywt.waverec2(ours_2, "db2", mode), pywt.waverecn(ours_n, "db2", mode),
                     qtxwavelet.waverec2(theirs_2, "db2", mode), qtxwavelet.waverecn(theirs_n, "db2", mode)):
            close(back[cut], x, scale)


def test_each_axis_has_the_bits_of_a_1d_call_and_threads_change_none():
    x = data((9, 12, 7), 2).astype(np.longdouble)
    axes, wavelets, modes = (2, 0), ("db3", "db2"), ("smooth", "periodization")
    expected = {}
    for a_or_d, first in zip("ad", qtxwavelet.dwt(x, "db3", "smooth", axis=2, threads=1)):
        for second_key, second in zip("ad", qtxwavelet.dwt(first, "db2", "periodization", axis=0, threads=1)):
            expected[a_or_d + second_key] = second
    for threads in (1, 2, 0):
        bands = qtxwavelet.dwtn(x, wavelets, modes, axes, threads=threads)
        assert list(bands) == ["aa", "ad", "da", "dd"]
        for key in expected:
            same_bits(bands[key], expected[key])
    back = qtxwavelet.idwt(qtxwavelet.idwt(expected["aa"], expected["ad"], "db2", "periodization", axis=0),
                           qtxwavelet.idwt(expected["da"], expected["dd"], "db2", "periodization", axis=0),
                           "db3", "smooth", axis=2)
    for threads in (1, 3, 0):
        same_bits(qtxwavelet.idwtn(expected, wavelets, modes, axes, threads=threads), back)
    levels = [qtxwavelet.wavedecn(x, "db2", level=3, threads=t) for t in (1, 0)]
    for one, every in zip(flat(levels[0]), flat(levels[1])):
        same_bits(every, one)
    same_bits(qtxwavelet.waverecn(levels[0], "db2", threads=0), qtxwavelet.waverecn(levels[0], "db2", threads=1))


@pytest.mark.parametrize("mode", MODES)
def test_one_axis_gives_the_1d_bits_in_every_mode_on_every_axis(mode):
    # 63, 84 and 108 lanes: blocks of neighbouring lanes end part-way; axis
    # 1 of 12 gives 6 coefficients, 2 * 6 not a power of two, and the view
    # of 8 columns 4, a power of two, where idwt takes the component's steps
    # (for db3; coif1 has no such path)
    x = data((9, 12, 7), 12).astype(np.longdouble)
    for wavelet, array, axis in itertools.product(("db3", "coif1"), (x, x[::-1, 2:10, :]), range(3)):
        cA, cD = qtxwavelet.dwt(array, wavelet, mode, axis=axis)
        for threads in (1, 0):
            bands = qtxwavelet.dwtn(array, wavelet, mode, axes=(axis,), threads=threads)
            same_bits(bands["a"], cA)
            same_bits(bands["d"], cD)
            for given in [(cA, cD), (None, cD), (cA[..., ::-1], None)]:
                expected = qtxwavelet.idwt(*given, wavelet, mode, axis=axis)
                same_bits(qtxwavelet.idwtn(dict(zip("ad", given)), wavelet, mode, axes=(axis,), threads=threads),
                          expected)


AXES_3D = [None, (0, 1, 2), (2, 1, 0), (1, 2, 0), (-1, 0), (2, -3), (1,), 2]


@pytest.mark.parametrize("axes", AXES_3D, ids=str)
def test_3d_axes_in_any_order_with_a_wavelet_and_a_mode_per_axis(axes):
    x = data((10, 7, 12), 3)
    count = 3 if axes is None else len(axes) if isinstance(axes, tuple) else 1
    wavelets = ("db1", "sym3", "coif1")[:count]
    oracles = [pywt_wavelet(w) for w in wavelets]
    modes = ("zero", "smooth", "antireflect")[:count]
    pywt_axes = (axes,) if isinstance(axes, int) else axes  # pywt.dwtn takes no int
    pairs = [(qtxwavelet.dwtn(x, wavelets, modes, axes), pywt.dwtn(x, oracles, modes, pywt_axes)),
             (qtxwavelet.wavedecn(x, wavelets, modes, 2, axes), pywt.wavedecn(x, oracles, modes, 2, axes))]
    # 'smooth' on the short axis grows the coefficients: the scale is the largest the steps read
    scale = max(float(np.max(np.abs(a))) for a in [x] + flat([theirs for _, theirs in pairs]))
    for ours, theirs in pairs:
        same_structure(ours, theirs)
        for o, t in zip(flat(ours), flat(theirs)):
            close(o, t, scale)
        inverse = qtxwavelet.idwtn if isinstance(ours, dict) else qtxwavelet.waverecn
        pywt_inverse = pywt.idwtn if isinstance(ours, dict) else pywt.waverecn
        close(inverse(ours, wavelets, modes, axes), pywt_inverse(theirs, oracles, modes, pywt_axes), scale)


def test_2d_functions_on_other_axes_and_repeated_axes_in_one_level():
    x = data((6, 9, 10), 4)
    scale = float(np.max(np.abs(x)))
    for axes in [(0, 2), (2, 0), (-1, -2), (1, 1)]:
        ours, theirs = qtxwavelet.dwt2(x, "db2", "symmetric", axes), pywt.dwt2(x, "db2", "symmetric", axes)
        same_structure(ours, theirs)
        for o, t in zip(flat(ours), flat(theirs)):
            close(o, t, scale)
        close(qtxwavelet.idwt2(ours, "db2", "symmetric", axes), pywt.idwt2(theirs, "db2", "symmetric", axes), scale)
    for axes in [(0, 2), (2, 1)]:
        ours, theirs = qtxwavelet.wavedec2(x, "db2", level=2, axes=axes), pywt.wavedec2(x, "db2", level=2, axes=axes)
        same_structure(ours, theirs)
        close(qtxwavelet.waverec2(ours, "db2", axes=axes), pywt.waverec2(theirs, "db2", axes=axes), scale)


def test_none_stands_for_zeros_as_in_pywavelets():
    x = data((12, 10), 5)
    scale = float(np.max(np.abs(x)))
    cA, (cH, cV, cD) = qtxwavelet.dwt2(x, "db2")
    zeros = np.zeros_like(cA)
    for given in [(None, (cH, cV, cD)), (cA, (None, cV, None)), (cA, (cH, None, cD)), (None, (None, None, cD))]:
        filled = tuple(zeros if g is None else g for g in (given[0], *given[1]))
        expected = qtxwavelet.idwt2((filled[0], filled[1:]), "db2")
        close(qtxwavelet.idwt2(given, "db2"), expected, scale, 0)
        close(pywt.idwt2(given, "db2"), expected, scale)
    bands = qtxwavelet.dwtn(x, "db2")
    close(qtxwavelet.idwtn({"aa": bands["aa"], "dd": None}, "db2"), pywt.idwtn({"aa": bands["aa"], "dd": None}, "db2"),
          scale)
    levels = qtxwavelet.wavedec2(x, "db1", level=2)
    with_none = [None, levels[1], (levels[2][0], None, levels[2][2])]
    filled = [np.zeros_like(levels[0]), levels[1], (levels[2][0], np.zeros_like(levels[2][1]), levels[2][2])]
    close(qtxwavelet.waverec2(with_none, "db1"), pywt.waverec2(filled, "db1"), scale)
    levels_n = qtxwavelet.wavedecn(x, "db1", level=2)
    close(qtxwavelet.waverecn([None, levels_n[1], {"dd": levels_n[2]["dd"]}], "db1"),
          pywt.waverecn([None, levels_n[1], {"dd": levels_n[2]["dd"]}], "db1"), scale)


def test_inputs_stay_unchanged_and_views_give_the_bits_of_copies():
    base = data((24, 30), 6).astype(np.longdouble)
    views = [base[::2, 1::3], base.T, np.asfortranarray(base), base[3:19, 5:], base.astype(np.float64)[::-1]]
    for view in views:
        before = view.copy()
        copy = np.ascontiguousarray(view)
        for ours, expected in [(qtxwavelet.wavedec2(view, "db3", level=2), qtxwavelet.wavedec2(copy, "db3", level=2)),
                               (qtxwavelet.dwtn(view, "db2", "reflect"), qtxwavelet.dwtn(copy, "db2", "reflect"))]:
            for o, e in zip(flat(ours), flat(expected)):
                same_bits(o, e.astype(np.longdouble))
        assert np.array_equal(view, before)
    coefficients = qtxwavelet.wavedec2(base, "db3", level=2)
    kept = [c.copy() for c in flat(coefficients)]
    strided = [coefficients[0][:, ::-1][:, ::-1]] + coefficients[1:]  # a negative-stride view of cA
    same_bits(qtxwavelet.waverec2(strided, "db3"), qtxwavelet.waverec2(coefficients, "db3"))
    for now, then in zip(flat(coefficients), kept):
        same_bits(now, then)


def test_complex_data_goes_part_by_part():
    x = data((9, 8), 7) + 1j * data((9, 8), 8)
    bands = qtxwavelet.dwtn(x, "db2")
    real, imaginary = qtxwavelet.dwtn(x.real, "db2"), qtxwavelet.dwtn(x.imag, "db2")
    for key in bands:
        assert bands[key].dtype == np.clongdouble
        same_bits(bands[key].real.copy(), real[key])
        same_bits(bands[key].imag.copy(), imaginary[key])
    close(qtxwavelet.waverec2(qtxwavelet.wavedec2(x, "db2", level=2), "db2")[:9].real, x.real, 3, 1e-17)


def test_pywavelets_array_and_ravel_helpers_keep_the_80_bits():
    x = data((21, 16), 9).astype(np.longdouble)
    for coefficients, inverse, output_format in [
        (qtxwavelet.wavedec2(x, "db2", level=3), qtxwavelet.waverec2, "wavedec2"),
        (qtxwavelet.wavedecn(x, "db2", level=3), qtxwavelet.waverecn, "wavedecn"),
    ]:
        expected = inverse(coefficients, "db2")
        array, slices = pywt.coeffs_to_array(coefficients)
        assert array.dtype == np.longdouble
        back = pywt.array_to_coeffs(array, slices, output_format=output_format)
        for o, e in zip(flat(back), flat(coefficients)):
            same_bits(o, e)
        same_bits(inverse(back, "db2"), expected)
        vector, slices, shapes = pywt.ravel_coeffs(coefficients)
        assert vector.dtype == np.longdouble and vector.ndim == 1
        back = pywt.unravel_coeffs(vector, slices, shapes, output_format=output_format)
        same_bits(inverse(back, "db2"), expected)


def test_levels_follow_pywavelets_with_its_warning():
    x = data((64, 20), 10)
    for wavelet in ["db2", ("db1", "db4"), pywt.Wavelet("db3"), 3]:
        named = f"db{wavelet}" if isinstance(wavelet, int) else wavelet
        assert len(qtxwavelet.wavedec2(x, wavelet)) == len(pywt.wavedec2(x, named))
        assert len(qtxwavelet.wavedecn(x[None], wavelet, axes=(1, 2))) == len(pywt.wavedecn(x[None], named, axes=(1, 2)))
    with pytest.warns(UserWarning, match="Level value of 4 is too high") as record:
        qtxwavelet.wavedec2(x, "db4", level=4)
    assert record[0].filename == __file__
    level_0 = qtxwavelet.wavedecn(x, "db4", level=0)
    assert len(level_0) == 1 and level_0[0].dtype == np.longdouble and np.array_equal(level_0[0], x)
    assert np.array_equal(qtxwavelet.waverec2(level_0, "db4"), x)


def test_every_new_function_is_public_with_its_pywavelets_defaults():
    import inspect
    for name in ("dwt2", "idwt2", "dwtn", "idwtn", "wavedec2", "waverec2", "wavedecn", "waverecn"):
        ours = inspect.signature(getattr(qtxwavelet, name)).parameters
        theirs = inspect.signature(getattr(pywt, name)).parameters
        assert list(ours)[:len(theirs)] == list(theirs) and list(ours)[len(theirs):] == ["threads"]
        for key, parameter in theirs.items():
            assert ours[key].default == parameter.default, (name, key)
        assert name in qtxwavelet.__all__


@pytest.mark.parametrize("axes", list(itertools.permutations(range(3), 2)), ids=str)
def test_waverecn_of_pywavelets_3d_coefficients_on_two_axes(axes):
    x = data((5, 6, 9), 11)
    theirs = pywt.wavedecn(x, "db2", "periodic", level=2, axes=axes)
    close(qtxwavelet.waverecn(theirs, "db2", "periodic", axes), pywt.waverecn(theirs, "db2", "periodic", axes),
          float(np.max(np.abs(x))))


def peak_bytes(run):
    """The most run() allocated at once, as tracemalloc sees it (numpy's buffers too)."""
    import tracemalloc
    tracemalloc.start()
    try:
        before = tracemalloc.get_traced_memory()[0]
        run()
        return tracemalloc.get_traced_memory()[1] - before
    finally:
        tracemalloc.stop()


def test_peak_memory_stays_within_two_and_a_half_times_the_image_beyond_it():
    # the bands of the first axis and those of the second made from them; a
    # copy of any axis's input would go past it
    image = data((512, 384), 13).astype(np.longdouble)
    coefficients = qtxwavelet.wavedec2(image, "db4", level=5)
    for name, run in [("wavedec2", lambda: qtxwavelet.wavedec2(image, "db4", level=5)),
                      ("wavedecn", lambda: qtxwavelet.wavedecn(image[None], "db4", level=5, axes=(2, 1))),
                      ("waverec2", lambda: qtxwavelet.waverec2(coefficients, "db4"))]:
        peak = peak_bytes(run)
        assert peak <= 2.5 * image.nbytes, f"{name}: peak {peak / image.nbytes:.2f} times the image"

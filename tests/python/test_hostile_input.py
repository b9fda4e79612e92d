"""Hostile arguments: each gives its documented error (the component's own
message where the component judges) or its documented result, and never
changes the caller's array."""

import numpy as np
import pytest

import qtxwavelet
from qtxwavelet import _core
from qtxwavelet import WaveletError, Wavelet1D, basis, filters, forward, inverse
from extended_bits import first_difference, significant_bytes

BAD_LENGTH = "data length must be power of 2"
BAD_ORDER = "invalid order of Daubechies wavelet family"
UNKNOWN = "; qtxwavelet offers db1 ... db30, sym2 ... sym30, coif1 ... coif17 and haar"
DAUBECHIES_ONLY = "must be a Daubechies wavelet, db1 ... db30 or haar, for the component's transforms, not "
x4 = np.zeros(4)


def message(function, text):
    return f'Component "{function}": {text}'


def length_rule(length, minimum=1):
    return f"length must be a power of two from {minimum} to 8388608, got {length}"


ERRORS = [
    # call, error type, exact message (WaveletError) or a pattern
    (lambda: forward(np.zeros(0), 2), WaveletError, length_rule(0)),
    (lambda: forward(np.zeros(3), 2), WaveletError, length_rule(3)),
    (lambda: inverse([1.0, 2.0, 3.0], 2), WaveletError, length_rule(3)),
    (lambda: forward(np.broadcast_to(0.0, (2**24,)), 2), WaveletError, length_rule(2**24)),
    (lambda: forward(np.broadcast_to(0.0, (2**32,)), 2), WaveletError, length_rule(2**32)),
    (lambda: forward(np.broadcast_to(0.0, (3, 2**24)), 2, axis=0), WaveletError, length_rule(3)),
    (lambda: qtxwavelet.wavedec(np.zeros(0), "db2", level=1), ValueError,
     "data must have at least 1 sample along the axis, got 0"),
    (lambda: qtxwavelet.dwt(np.zeros(1), "db2", mode="reflect"), ValueError,
     "data must have at least 2 samples along the axis in mode 'reflect', got 1"),
    (lambda: qtxwavelet.idwt(np.zeros(3), np.zeros(3), "db4"), ValueError,
     "a synthesis step of db4 in mode 'symmetric' needs 4 coefficients or more of each kind, got 3"),
    (lambda: forward(x4, 0), WaveletError, "order must be 1 to 30, got 0"),
    (lambda: forward(x4, 31), WaveletError, "order must be 1 to 30, got 31"),
    (lambda: inverse(x4, 2**80), WaveletError, f"order must be 1 to 30, got {2**80}"),
    (lambda: basis(0, 1), WaveletError, "order must be 1 to 30, got 0"),
    (lambda: basis(2, 1, size=1000), WaveletError, "size must be a power of two from 1 to 8388608, got 1000"),
    (lambda: filters(31), WaveletError, "order must be 1 to 30, got 31"),
    (lambda: filters("sym4"), ValueError, "order " + DAUBECHIES_ONLY + "'sym4'"),
    (lambda: forward(x4, "coif1"), ValueError, "order " + DAUBECHIES_ONLY + "'coif1'"),
    (lambda: basis(qtxwavelet.Wavelet("sym2"), 1), ValueError, "order " + DAUBECHIES_ONLY + "'sym2'"),
    (lambda: qtxwavelet.Wavelet("db31"), ValueError, "unknown wavelet 'db31': the Daubechies offered are db1 ... db30"),
    (lambda: qtxwavelet.Wavelet("db04"), ValueError, "unknown wavelet 'db04'" + UNKNOWN),
    (lambda: qtxwavelet.Wavelet("sym1"), ValueError, "unknown wavelet 'sym1': the Symlets offered are sym2 ... sym30"),
    (lambda: qtxwavelet.wavedec(x4, "SYM31"), ValueError, "unknown wavelet 'SYM31': the Symlets offered are sym2 ... "),
    (lambda: qtxwavelet.dwt(x4, "coif0"), ValueError, "unknown wavelet 'coif0': the Coiflets offered are coif1 ... "
     "coif17"),
    (lambda: qtxwavelet.dwt_max_level(16, "coif18"), ValueError, "unknown wavelet 'coif18': the Coiflets offered"),
    (lambda: qtxwavelet.wavedec2(np.zeros((4, 4)), "symx"), ValueError, "unknown wavelet 'symx'" + UNKNOWN),
    (lambda: qtxwavelet.idwt(np.zeros(5), None, "coif2"), ValueError,
     "a synthesis step of coif2 in mode 'symmetric' needs 6 coefficients or more of each kind, got 5"),
    (lambda: qtxwavelet.wavedec(x4, 2.5), TypeError, "wavelet must be an order 1 ... 30, a name such as 'db4' or 'sym8'"),
    (lambda: qtxwavelet.Wavelet(4), TypeError, "name must be a str such as 'db4', not int"),
    # the component judges its own settings, with its own messages
    (lambda: Wavelet1D(order=-1), WaveletError, 'Component "": ' + BAD_ORDER),
    (lambda: Wavelet1D(size=3, name="DWT1"), WaveletError, message("DWT1", BAD_LENGTH)),
    (lambda: setattr(Wavelet1D(name="DWT1"), "threads", -1), WaveletError, message("DWT1", "thread count must not be negative")),
    (lambda: forward(np.float64(1.0), 2), ValueError, r"at least one dimension, not of shape \(\)"),
    (lambda: forward(np.zeros(4, complex), 2), TypeError, "real numbers"),
    (lambda: forward(np.zeros(4, bool), 2), TypeError, "not dtype bool"),
    (lambda: forward(np.zeros(4, object), 2), TypeError, "not dtype object"),
    (lambda: forward(["a", "b"], 2), TypeError, "not dtype <U1"),
    (lambda: forward(x4, 2.0), TypeError, "order must be an order 1 ... 30, a name such as 'db4'"),
    (lambda: forward(x4, True), TypeError, "not bool"),
    (lambda: forward(x4, 2, levels=0), ValueError, "levels must be 1 or more, or None for all of them, got 0"),
    (lambda: forward(x4, 2, mode="periodic"), ValueError, 'mode must be one of "wrap", "zeropad", "symmetric"'),
    (lambda: forward(x4, 2, mode=0), TypeError, "mode must be a str"),
    (lambda: forward(x4, 2, axis=1), np.AxisError if hasattr(np, "AxisError") else IndexError, "axis 1 is out of bounds"),
    (lambda: forward(x4, 2, threads=-1), ValueError, "threads must be 0 .* or more, got -1"),
    (lambda: forward(x4, 2, threads=-(2**63)), ValueError, f"threads must be 0 .* or more, got {-(2**63)}"),
    (lambda: forward(x4, 2, threads=1.0), TypeError, "threads must be an int"),
    (lambda: qtxwavelet.dwt(x4, "db2", mode="wrap"), ValueError,
     "mode must be one of 'zero', 'constant', 'symmetric', .*, not 'wrap'"),
    (lambda: qtxwavelet.wavedec(x4, "db2", level=-1), ValueError, "level must be 0 or more, got -1"),
    (lambda: qtxwavelet.wavedec(x4, "db1", level=1001), ValueError, "level must be at most 1000, got 1001"),
    (lambda: qtxwavelet.waverec(np.zeros(4), "db2"), ValueError, "Expected sequence of coefficient arrays"),
    (lambda: qtxwavelet.waverec([], "db2"), ValueError, "Coefficient list too short"),
    (lambda: qtxwavelet.waverec([np.zeros(2), np.zeros(2), np.zeros(5)], "db2"), ValueError,
     "coefficient shape mismatch: an approximation of 2 before a detail of 5 \\(item 2 of the list\\)"),
    (lambda: qtxwavelet.idwt(np.zeros((2, 4)), np.zeros((3, 4)), "db2"), ValueError,
     "cA and cD must agree in every dimension but the axis"),
    (lambda: qtxwavelet.idwt(np.zeros((2, 4)), np.zeros((3, 4)), "db2", axis=0), ValueError,
     "cA and cD must have the same shape, got \\(2, 4\\) and \\(3, 4\\)"),
    (lambda: qtxwavelet.idwt(None, None, "db2"), ValueError, "At least one coefficient parameter must be specified"),
    (lambda: qtxwavelet.dwt_max_level(10, 1), ValueError, "filter_len must be 2 or more, got 1"),
    # PyWavelets' modes at any length: names, integers, short signals, lists that do not fit
    (lambda: qtxwavelet.dwt(x4, "db2", mode=9), ValueError, r"mode must be a mode name or an int 0 \.\.\. 8 .*got 9"),
    (lambda: qtxwavelet.wavedec(x4, "db2", mode=-1), ValueError, "mode must be a mode name .*got -1"),
    (lambda: qtxwavelet.dwt(x4, "db2", mode=2.0), TypeError, "mode must be a mode name such as 'symmetric', .*not float"),
    (lambda: qtxwavelet.idwt(x4, x4, "db2", mode=True), TypeError, "not bool"),
    (lambda: qtxwavelet.Modes.from_object("asym"), ValueError, "mode must be one of 'zero', .*not 'asym'"),
    (lambda: qtxwavelet.wavedec([1.0], "db2", "antireflect", level=1), ValueError,
     "data must have at least 2 samples along the axis in mode 'antireflect', got 1"),
    (lambda: qtxwavelet.wavedec([1.0, 2.0], "haar", "reflect", level=2), ValueError,
     "mode 'reflect' needs 2 samples or more in every stretch it extends; at level 2 the approximation of db1 has 1"),
    (lambda: qtxwavelet.waverec([np.zeros(3), np.zeros(3)], "db4"), ValueError,
     "a synthesis step of db4 in mode 'symmetric' needs 4 coefficients or more of each kind, got 3"),
    (lambda: qtxwavelet.waverec([np.zeros(4), np.zeros(2)], "db2"), ValueError,
     "coefficient shape mismatch: an approximation of 4 before a detail of 2"),
    (lambda: qtxwavelet.waverec([None, None], "db2"), ValueError, "At least one coefficient parameter must be specified"),
    (lambda: qtxwavelet.waverec([None], "db2"), ValueError, "At least one coefficient parameter must be specified"),
    (lambda: qtxwavelet.idwt(np.zeros(0), np.zeros(0), "db2"), ValueError,
     "cA and cD must have at least 1 sample along the axis, got 0"),
    (lambda: qtxwavelet.wavedec(np.broadcast_to(0.0, (2**31,)), "db2"), ValueError,
     "data must have at most 1073741824 samples along the axis, got 2147483648"),
    (lambda: qtxwavelet.dwt_coeff_len(0, 4, "zero"), ValueError, "data_len must be 1 to 1073741824, got 0"),
    (lambda: qtxwavelet.dwt_coeff_len(10, 4, "foo"), ValueError, "mode must be one of .*not 'foo'"),
    (lambda: qtxwavelet.dwt_max_level(16, 3.3), ValueError,
     "filter_len must be an integer, a discrete Wavelet or the name of one, got 3.3"),
    (lambda: qtxwavelet.dwt(x4, "morl"), ValueError, "wavelet must be a discrete wavelet; 'morl' is a continuous one"),
    (lambda: qtxwavelet.dwt_max_level(16, "cmor1.5-1.0"), ValueError, "'cmor1.5-1.0' is a continuous one"),
    (lambda: qtxwavelet.pad(x4, -1, "zero"), ValueError, "pad_widths must be 0 or more, got -1"),
    (lambda: qtxwavelet.pad(x4, 1.5, "zero"), TypeError, "pad_widths must be an int, \\(before, after\\)"),
    (lambda: qtxwavelet.pad(x4, ((1, 2), (3, 4)), "zero"), ValueError, "pad_widths must give one \\(before, after\\)"),
    (lambda: qtxwavelet.pad([5.0], 2, "reflect"), ValueError, "x must have at least 2 samples along the axis in mode 'reflect'"),
    (lambda: qtxwavelet.pad(np.zeros(4), 2**30, "zero"), ValueError, "pad_widths must keep every axis at most 1073741824"),
    (lambda: qtxwavelet.wavelist("xyz"), ValueError, "Invalid short family name 'xyz'"),
    (lambda: basis(2, 0), ValueError, r"index must lie in 1 \.\.\. size \(1024\), not 0"),
    (lambda: basis(2, 1025), ValueError, r"index must lie in 1 \.\.\. size \(1024\), not 1025"),
    (lambda: basis(2, 1, levels=-1), ValueError, "levels must be 1 or more"),
    (lambda: Wavelet1D(mode="periodization"), ValueError, "mode must be one of"),
    (lambda: Wavelet1D().get(1.0), TypeError, "i must be an int"),
    (lambda: Wavelet1D().set(1, "1.0"), TypeError, "x must be a real number, not str"),
    (lambda: Wavelet1D().step(inverse=1), TypeError, "inverse must be a bool, not int"),
    (lambda: Wavelet1D(name=4), TypeError, "name must be a str, not int"),
    (lambda: setattr(Wavelet1D(), "family", "haar"), ValueError, 'family must be one of "daubechies", not "haar"'),
]


@pytest.mark.parametrize("call,error,expected", ERRORS)
def test_bad_arguments_raise_their_documented_error(call, error, expected):
    with pytest.raises(error) as raised:
        call()
    if error is WaveletError:
        assert str(raised.value) == expected
        assert isinstance(raised.value, ValueError)
    else:
        assert raised.match(expected)


@pytest.mark.parametrize("call", [
    lambda: _core.transform_lanes(np.zeros(4), 0, "forward", 2, "wrap", 1, False, False, 0),
    lambda: _core.transform_lanes(np.zeros(4, np.longdouble), 0, "forward", 31, "wrap", 1, False, False, 0),
    lambda: _core.basis(2, 5, 4, 1, "wrap"),
    lambda: _core.Wavelet1D(2, 4, "periodization", ""),
    lambda: _core.wavedec_lanes(np.zeros(4, np.longdouble), 0, "bior", 1, "zero", 1, 0),
    lambda: _core.dwt_axis_lanes(np.zeros(4, np.longdouble), 0, "sym", 1, "zero", 0),
    lambda: _core.family_filters("coif", 18),
], ids=["dtype", "order", "index", "mode", "family", "family order", "family filters"])
def test_the_package_checks_and_core_only_asserts(call):
    # what the package hands on already holds, so a breach is its own fault
    with pytest.raises(RuntimeError, match="^qtxwavelet._core: broken precondition: "):
        call()


@pytest.mark.parametrize("call", [
    lambda x: forward(x, 2, level=3),
    lambda x: qtxwavelet.wavedec(x, "db2", levels=3),
    lambda x: qtxwavelet.dwt(x, "db2", axes=0),
    lambda x: Wavelet1D(sise=8),
    lambda x: Wavelet1D().transform(levels=2, invers=True),
], ids=["forward", "wavedec", "dwt", "Wavelet1D", "transform"])
def test_a_mistyped_keyword_is_named_and_the_data_is_not_printed(call):
    x = np.full(2**16, 0.123456789)
    with pytest.raises(TypeError, match="unexpected keyword argument '(level|levels|axes|sise|invers)'") as raised:
        call(x)
    assert len(str(raised.value)) < 100 and "0.123" not in str(raised.value)


def test_levels_beyond_the_boundary_warn_as_pywavelets_warns():
    with pytest.warns(UserWarning, match="^Level value of 3 is too high: all coefficients will experience boundary effects.$"):
        result = qtxwavelet.wavedec(np.zeros(16), "db4", "periodization", level=3)
    assert [len(c) for c in result] == [2, 2, 4, 8]
    import warnings
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        qtxwavelet.wavedec(np.zeros(16), "db4", level=1)  # dwt_max_level(16, 8) is 1
        qtxwavelet.dwt(np.zeros(3), "db4")  # dwt() never warns, as in PyWavelets


def test_continuous_wavelet_objects_are_refused_with_a_value_error():
    import pywt

    for wavelet in (pywt.DiscreteContinuousWavelet("morl"), pywt.ContinuousWavelet("gaus3")):
        with pytest.raises(ValueError, match="is a continuous one"):
            qtxwavelet.wavedec(x4, wavelet)
        with pytest.raises(ValueError, match="is a continuous one"):
            qtxwavelet.dwt_max_level(16, wavelet)


def test_rejected_settings_leave_the_component_as_it_was():
    wavelet = Wavelet1D(order=3, size=8, mode="symmetric")
    wavelet.threads = 2
    wavelet.data[:] = np.arange(8)
    for name, value, error in [("size", 1000, WaveletError), ("size", 0, WaveletError), ("size", 2**24, WaveletError),
                               ("order", 31, WaveletError), ("mode", "wrapped", ValueError),
                               ("family", "haar", ValueError), ("size", "8", TypeError),
                               ("threads", -(2**40), WaveletError)]:
        with pytest.raises(error):
            setattr(wavelet, name, value)
    assert (wavelet.order, wavelet.size, wavelet.mode, wavelet.family, wavelet.threads) == (
        3, 8, "symmetric", "daubechies", 2)
    assert wavelet.data.tolist() == list(range(8))


def test_huge_and_small_level_counts_are_clamped():
    x = np.sin(np.arange(64.0))
    full = forward(x, 4)
    for levels in (6, 7, 2**31, 10**30):
        assert first_difference(forward(x, 4, levels=levels), full) is None
        assert first_difference(inverse(full, 4, levels=levels), inverse(full, 4)) is None
    assert first_difference(basis(4, 7, levels=10**30), basis(4, 7)) is None
    # Wavelet1D follows the component: fewer than one level counts as one
    wavelet = Wavelet1D(order=4, size=64)
    wavelet.data[:] = x
    wavelet.transform(-(10**30))
    one_level = forward(x, 4, levels=1)
    assert first_difference(wavelet.data, one_level) is None


def test_huge_thread_counts_mean_all_the_cpus():
    # "at most n threads" for any n: a count beyond the C int the engine
    # takes is clamped in Python, never handed to pybind11 to refuse
    x = np.sin(np.arange(64.0))
    coefficients = qtxwavelet.wavedec(x, "db2", threads=1)
    for threads in (2**31, 2**63, np.uint64(2**64 - 1), 10**30):
        assert first_difference(forward(x, 4, threads=threads), forward(x, 4, threads=1)) is None
        for a, b in zip(qtxwavelet.wavedec(x, "db2", threads=threads), coefficients):
            assert first_difference(a, b) is None
        assert first_difference(qtxwavelet.waverec(coefficients, "db2", threads=threads),
                                qtxwavelet.waverec(coefficients, "db2", threads=1)) is None
        wavelet = Wavelet1D(order=4, size=64)
        wavelet.threads = threads
        assert wavelet.threads == np.iinfo(np.intc).max


def test_nan_and_infinities_are_carried_to_the_outputs_their_taps_reach():
    x = np.zeros(16)
    x[5] = np.nan
    y = forward(x, 2, levels=1)
    # order 2: output j takes x[2j-2 ... 2j+1], so x[5] reaches j = 2 and 3
    assert np.flatnonzero(np.isnan(y)).tolist() == [2, 3, 10, 11]
    assert not y[~np.isnan(y)].any()
    assert np.isnan(x[5])

    x = np.zeros(16)
    x[4], x[5] = np.inf, -np.inf
    y = forward(x, 1, levels=1)
    assert np.isnan(y[2]) and np.isinf(y[10])


# every real dtype, byte order and stride widens exactly
INPUTS = [
    np.array([2**63 - 1, -(2**63), 3, -1], dtype=np.int64),  # needs all 64 bits
    np.array([2**64 - 1, 0, 1, 2**63 + 1], dtype=np.uint64),
    np.array([0.1, -1e300, 5e-324, 1 / 3]),
    np.array([0.1, -1e300, 5e-324, 1 / 3], dtype=">f8"),
    np.array([0.1, 3.4e38, -1e-45, 1 / 3], dtype=np.float32),
    np.array([0.1, 65504, -6e-8, 1 / 3], dtype=np.float16),
    np.arange(8.0)[::2],
    [1, 2.5, -3, 4],
]


@pytest.mark.parametrize("x", INPUTS, ids=lambda x: str(np.asarray(x).dtype))
def test_any_real_input_widens_exactly_and_is_never_changed(x):
    widened = np.asarray(x).astype(np.longdouble)
    if isinstance(x, np.ndarray):
        before, x.flags.writeable = x.copy(), False  # also: read-only input is fine
    for transform in (forward, inverse):
        result = transform(x, 2)
        expected = transform(widened, 2)
        assert first_difference(result, expected) is None, first_difference(result, expected)
        assert result.dtype == np.longdouble
    if isinstance(x, np.ndarray):
        assert x.tobytes() == before.tobytes()


def test_results_are_new_arrays():
    x = np.arange(8, dtype=np.longdouble)
    y = forward(x, 1)
    assert not np.shares_memory(x, y) and y.flags.writeable
    wavelet = Wavelet1D(order=1, size=8)
    wavelet.data[:] = x
    z = inverse(wavelet.data, 1)
    assert significant_bytes(wavelet.data) == significant_bytes(x) and not np.shares_memory(z, wavelet.data)

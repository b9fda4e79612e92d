"""PyWavelets' interface against PyWavelets itself (Debian's python3-pywt, in
double precision), in mode 'periodization' at the lengths the component
takes: every coefficient stands where PyWavelets puts it and, rounded to
double, agrees within PyWavelets' own rounding; and the 80-bit values are
the engine's steps on the rotated stretches, to the bit, as they were before
the other modes came; the Symlets and Coiflets are the engine's any-length
steps with their filters, to the bit. test_pywt_modes.py sweeps every mode
and length."""

import warnings

import numpy as np
import pytest
import pywt

import qtxwavelet
from extended_bits import first_difference
from pywt_oracle import FAMILY_WAVELETS, pywt_wavelet

ORDERS = range(1, 31)
DAUBECHIES = [f"db{n}" for n in ORDERS]
# Every one PyWavelets has of the other families.
SYMLETS_AND_COIFLETS = [f"sym{n}" for n in range(2, 21)] + [f"coif{n}" for n in range(1, 18)]
# How far PyWavelets' Symlets lie from the engine's (docs/filters.md; 1.5e-11 at sym20).
PYWT_SYMLETS = 2e-11
PER = "periodization"
TOLERANCE = 1e-14  # relative to the largest magnitude in the result


def signal(shape, seed):
    return np.random.default_rng(seed).standard_normal(shape)


def assert_close(ours, theirs, what):
    ours, theirs = np.asarray(ours), np.asarray(theirs)
    assert ours.dtype == np.longdouble, what
    assert ours.shape == theirs.shape, what
    scale = max(float(np.max(np.abs(theirs))), 1e-300)
    error = float(np.max(np.abs(ours.astype(float) - theirs))) / scale
    assert error <= TOLERANCE, f"{what}: relative error {error:.3e}"


def pywt_quietly(function, *args, **kwargs):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return function(*args, **kwargs)


@pytest.mark.parametrize("name", DAUBECHIES + list(FAMILY_WAVELETS))
def test_wavedec_and_waverec_agree_with_pywavelets_at_every_length_and_level(name):
    oracle, number = pywt_wavelet(name), qtxwavelet.Wavelet(name).number
    for log_length in range(1, 17):
        x = signal(2**log_length, number * 100 + log_length)
        deepest = pywt.dwt_max_level(len(x), oracle.dec_len)
        # every level for the short signals; the ends and the default beyond
        levels = range(log_length + 1) if log_length <= 8 else sorted({0, 1, deepest, log_length})
        for level in levels:
            what = f"{name}, length 2**{log_length}, level {level}"
            theirs = pywt_quietly(pywt.wavedec, x, oracle, mode="periodization", level=level)
            ours = pywt_quietly(qtxwavelet.wavedec, x, name, mode="periodization", level=level)
            assert [len(a) for a in ours] == [len(b) for b in theirs], what
            assert_close(np.concatenate(ours), np.concatenate(theirs), what)
            # both reconstructions, from both sets of coefficients
            assert_close(qtxwavelet.waverec(theirs, name, "periodization"),
                         pywt.waverec(theirs, oracle, mode="periodization"), what)
            assert_close(qtxwavelet.waverec(ours, name, "periodization"), x, what)
        default = qtxwavelet.wavedec(x, name, "periodization")
        assert len(default) == deepest + 1


@pytest.mark.parametrize("name", DAUBECHIES + list(FAMILY_WAVELETS))
def test_dwt_and_idwt_agree_with_pywavelets(name):
    oracle = pywt_wavelet(name)
    for log_length in (1, 2, 5, 12):
        x = signal(2**log_length, qtxwavelet.Wavelet(name).number + log_length)
        cA, cD = pywt.dwt(x, oracle, mode="periodization")
        ours = qtxwavelet.dwt(x, name, "periodization")
        assert_close(ours[0], cA, name)
        assert_close(ours[1], cD, name)
        for a, d in ((cA, cD), (None, cD), (cA, None)):
            assert_close(qtxwavelet.idwt(a, d, name, "periodization"), pywt.idwt(a, d, oracle, mode="periodization"),
                         name)


def test_none_details_in_waverec_are_zeros_as_in_pywavelets():
    x = signal(64, 7)
    coefficients = pywt.wavedec(x, "db3", mode="periodization", level=3)
    coefficients[2] = None
    assert_close(qtxwavelet.waverec(coefficients, "db3", "periodization"),
                 pywt.waverec(coefficients, "db3", mode="periodization"), "")


def assert_filter_close(ours, theirs, name, what):
    """PyWavelets' filters against ours: its Symlets to their own accuracy."""
    if name.startswith("sym"):
        assert float(np.max(np.abs(ours - np.array(theirs)))) <= PYWT_SYMLETS, f"{name} {what}"
    else:
        assert_close(ours, np.array(theirs), f"{name} {what}")


@pytest.mark.parametrize("name", DAUBECHIES + ["haar"] + SYMLETS_AND_COIFLETS)
def test_wavelet_attributes_and_wavefun_are_pywavelets(name):
    ours, theirs = qtxwavelet.Wavelet(name), pywt.Wavelet(name)
    for attribute in ("name", "family_name", "short_family_name", "family_number", "number", "dec_len", "rec_len",
                      "orthogonal", "biorthogonal", "symmetry", "vanishing_moments_psi", "vanishing_moments_phi"):
        assert getattr(ours, attribute) == getattr(theirs, attribute), attribute
    assert str(ours) == str(theirs)
    for mine, pywts in zip(ours.inverse_filter_bank, theirs.inverse_filter_bank):
        assert_filter_close(mine, pywts, name, "inverse_filter_bank")
    for getter in ("get_filters_coeffs", "get_reverse_filters_coeffs"):
        with pytest.warns(DeprecationWarning, match=f"The `{getter}` method is deprecated"):
            mine = getattr(ours, getter)()
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            pywts = getattr(theirs, getter)()
        for a, b in zip(mine, pywts):
            assert_filter_close(a, b, name, getter)
    for attribute in ("dec_lo", "dec_hi", "rec_lo", "rec_hi"):
        assert_filter_close(getattr(ours, attribute), getattr(theirs, attribute), name, attribute)
    for mine, pywts in zip(ours.filter_bank, theirs.filter_bank):
        assert_filter_close(mine, pywts, name, "filter_bank")
    oracle = pywt_wavelet(name)
    for level in (1, 3, 8):
        for part, mine, pywts in zip(("phi", "psi", "x"), ours.wavefun(level=level), oracle.wavefun(level=level)):
            assert_close(mine, pywts, f"{name} wavefun({level}) {part}")


def test_every_wavelet_property_and_method_has_a_docstring():
    for name, member in vars(qtxwavelet.Wavelet).items():
        if isinstance(member, property) or (callable(member) and not name.startswith("_")):
            assert (member.__doc__ or "").strip(), name
    assert qtxwavelet.Modes.__doc__ and qtxwavelet.Modes.from_object.__doc__


def test_wavefun_default_level_and_its_limits():
    phi, psi, x = qtxwavelet.Wavelet("db30").wavefun()
    assert len(phi) == len(psi) == len(x) == 59 * 2**8 + 1
    assert len(qtxwavelet.Wavelet("db30").wavefun(17)[0]) <= 2**23 + 2
    phi, psi, x = qtxwavelet.Wavelet("coif17").wavefun(16)
    assert len(phi) == 101 * 2**16 + 1 and float(x[-1]) == 101 and phi[0] == 0 and phi[-100:].tolist() == [0] * 100
    for name, level, top in [("db30", 18, 17), ("db2", 0, 21), ("haar", 24, 23), ("sym30", 18, 17),
                             ("coif17", 17, 16), ("coif1", 0, 20)]:
        with pytest.raises(ValueError, match=f"level must be 1 to {top} for {name}, got {level}"):
            qtxwavelet.Wavelet(name).wavefun(level)


def test_names_wavelists_families_and_max_levels_are_pywavelets():
    assert qtxwavelet.wavelist("db") == pywt.wavelist("db")[:30]
    assert qtxwavelet.wavelist("haar") == pywt.wavelist("haar") == ["haar"]
    # PyWavelets 1.1.1 has sym2 ... sym20
    assert qtxwavelet.wavelist("sym") == pywt.wavelist("sym") + [f"sym{n}" for n in range(21, 31)]
    assert qtxwavelet.wavelist("coif") == pywt.wavelist("coif")
    assert qtxwavelet.wavelist("bior") == [] and qtxwavelet.wavelist(kind="continuous") == []
    ours, theirs = qtxwavelet.wavelist(), pywt.wavelist(kind="discrete")
    assert qtxwavelet.wavelist(kind="discrete") == ours
    assert [n for n in ours if n in theirs] == [n for n in theirs if n in ours]  # PyWavelets' order
    assert set(ours) - set(theirs) == {f"sym{n}" for n in range(21, 31)}
    assert len(ours) == 30 + 29 + 17 + 1
    assert qtxwavelet.families() == pywt.families()[:4] == ["haar", "db", "sym", "coif"]
    assert qtxwavelet.families(short=False) == pywt.families(short=False)[:4]
    for name in ("DB4", "Haar", "db17", "SYM8", "Coif5"):
        assert qtxwavelet.Wavelet(name).name == pywt.Wavelet(name).name
    for data_len in (0, 1, 2, 3, 5, 59, 60, 1000, 1024, 2**16, 2**23):
        for filter_len in (2, 3, 4, 10, 60, qtxwavelet.Wavelet("db7"), pywt.Wavelet("db7"), "db30", "haar", "sym8",
                           "coif5", pywt.Wavelet("coif17"), qtxwavelet.Wavelet("sym30")):
            expected = pywt.dwt_max_level(data_len, filter_len if not isinstance(filter_len, qtxwavelet.Wavelet)
                                          else filter_len.dec_len)
            assert qtxwavelet.dwt_max_level(data_len, filter_len) == expected, (data_len, filter_len)


def test_every_wavelet_argument_form_gives_the_same_bits():
    x = signal(256, 3)
    reference = qtxwavelet.wavedec(x, "db4")
    for wavelet in (qtxwavelet.Wavelet("db4"), pywt.Wavelet("db4"), "DB4", 4):
        for a, b in zip(qtxwavelet.wavedec(x, wavelet), reference):
            assert first_difference(a, b) is None
    for a, b in zip(qtxwavelet.wavedec(x, "haar"), qtxwavelet.wavedec(x, "db1")):
        assert first_difference(a, b) is None
    for name in ("sym8", "coif5"):
        reference = qtxwavelet.wavedec(x, name)
        # a pywt.Wavelet is read by its name: the engine's filters, not PyWavelets'
        for wavelet in (qtxwavelet.Wavelet(name), pywt.Wavelet(name), name.upper()):
            for a, b in zip(qtxwavelet.wavedec(x, wavelet), reference):
                assert first_difference(a, b) is None


def test_signatures_are_pywavelets_with_threads_added():
    import inspect

    for name in ("wavedec", "waverec", "dwt", "idwt", "dwt_max_level", "wavelist", "families"):
        ours = list(inspect.signature(getattr(qtxwavelet, name)).parameters.values())
        theirs = inspect.signature(getattr(pywt, name)).parameters.values() if name not in (
            "dwt_max_level", "wavelist", "families") else None
        if theirs is None:
            continue  # pywt's are builtins without signatures; the docstring tests cover them
        theirs = list(theirs)
        assert [p.name for p in ours[: len(theirs)]] == [p.name for p in theirs], name
        for mine, pywts in zip(ours, theirs):
            assert mine.default == pywts.default, (name, mine.name)
        assert [p.name for p in ours[len(theirs):]] == ["threads"], name
        assert ours[-1].default == 0


# ------------------------------------------------------------------ the bits

def engine_steps(x, order, level, inverse):
    """The transform as plain component steps: each stretch through a
    Wavelet1D of its own length, rotated by order - 1 places around it."""
    values = np.array(x, dtype=np.longdouble)
    n = len(values)
    stretches = [n >> k for k in range(level)]
    for length in (reversed(stretches) if inverse else stretches):
        shift = (order - 1) % length
        component = qtxwavelet.Wavelet1D(order=order, size=length)
        if inverse:
            component.data[:] = values[:length]
            component.step(inverse=True)
            values[:length] = np.roll(component.data, shift)
        else:
            component.data[:] = np.roll(values[:length], -shift)
            component.step()
            values[:length] = component.data
    return values


@pytest.mark.filterwarnings("ignore:Level value")
@pytest.mark.parametrize("order,length,level", [(1, 8, 3), (2, 64, 6), (3, 32, 2), (10, 1024, 10),
                                                (17, 16, 4), (30, 4096, 5), (30, 2, 1)])
def test_the_80_bit_values_are_the_engines_steps(order, length, level):
    x = np.sin(np.arange(length, dtype=np.longdouble) * np.longdouble(0.7)) / np.longdouble(3)
    expected = engine_steps(x, order, level, inverse=False)
    ours = np.concatenate(qtxwavelet.wavedec(x, order, PER, level=level))
    assert first_difference(ours, expected) is None, first_difference(ours, expected)
    split = qtxwavelet.wavedec(x, order, PER, level=level)
    back = engine_steps(expected, order, level, inverse=True)
    assert first_difference(qtxwavelet.waverec(split, order, PER), back) is None
    if level >= 1:
        cA, cD = qtxwavelet.dwt(x, order, PER)
        one = engine_steps(x, order, 1, inverse=False)
        assert first_difference(np.concatenate([cA, cD]), one) is None
        assert first_difference(qtxwavelet.idwt(cA, cD, order, PER), engine_steps(one, order, 1, inverse=True)) is None


# The engine's any-length steps called directly with its family filters;
# lengths shorter than the filter and odd ones, several levels, a mode each.
STEP_CASES = [
    ("sym2", "symmetric", 1, 1), ("sym8", "zero", 100, 3), ("sym8", "periodization", 64, 6), ("sym8", "smooth", 37, 2),
    ("sym20", "reflect", 15, 2), ("sym30", "periodic", 1001, 4), ("sym30", "antireflect", 7, 3),
    ("coif1", "constant", 5, 2), ("coif5", "antisymmetric", 333, 5), ("coif5", "periodization", 1024, 10),
    ("coif10", "symmetric", 4096, 7), ("coif11", "reflect", 200, 2), ("coif17", "periodization", 256, 8),
    ("coif17", "smooth", 30, 3), ("db4", "symmetric", 77, 3), ("db30", "antireflect", 130, 2),
]


@pytest.mark.filterwarnings("ignore:Level value")
def test_every_family_has_the_engines_bits(engine_steps):
    cases = []
    for name, mode, length, level in STEP_CASES:
        wavelet = qtxwavelet.Wavelet(name)
        x = np.cos(np.arange(length, dtype=np.longdouble) * np.longdouble(0.3)) / np.longdouble(7)
        cases.append((wavelet.short_family_name, wavelet.number, mode, level, x))
    for (name, mode, length, level), (_, _, _, _, x), (expected, back) in zip(STEP_CASES, cases, engine_steps(cases)):
        coefficients = qtxwavelet.wavedec(x, name, mode, level)
        what = f"{name}, {mode}, length {length}, level {level}"
        assert first_difference(np.concatenate(coefficients), expected) is None, (what, first_difference(
            np.concatenate(coefficients), expected))
        assert first_difference(qtxwavelet.waverec(coefficients, name, mode), back) is None, what
        bands = qtxwavelet.wavedecn(x[np.newaxis, :], name, mode, level, axes=(1,))
        assert first_difference(np.concatenate([bands[0][0]] + [b["d"][0] for b in bands[1:]]), expected) is None, what

"""PyWavelets' interface in 80 bits: Wavelet, Modes, wavedec, waverec, dwt,
idwt, pad, dwt_max_level, dwt_coeff_len, wavelist and families, with
PyWavelets' names, arguments and defaults, computed by the engine.

Every mode, at any length: the steps are the engine's step for PyWavelets'
modes (QTX_dwt_step.h), over the lanes of the array (_core.wavedec_lanes and
waverec_lanes). One exception keeps the bits these functions have always
had: a reconstruction in 'periodization' whose lengths are m, m, 2m, 4m, ...
up to a power of two runs the component's own inverse steps, on stretches
turned by N - 1 places (PyWavelets' periodization puts the taps of output j
at 2j + k + 1 - N, the component's at 2j + k + 2 - 2N). The decomposition
needs no such path: the new step gives the component's bits there.
"""

from __future__ import annotations

import warnings
from typing import List, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

from . import _core
from ._checks import (DWT_MODES, FAMILY_NAMES, FILTER_FAMILIES, MAX_DWT_LENGTH, MAX_LENGTH, MODE_NUMBERS, axis_index,
                      dwt_length, dwt_mode, filter_from_name, filter_of, integer, log2, real_array, shortest_signal,
                      thread_count, widened, _refuse_continuous)
from ._types import LongDoubleArray, PywtMode, WaveletSpec

# PyWavelets' family names, short and long: those offered here, in
# PyWavelets' order, and all of PyWavelets'.
_OFFERED_FAMILIES = (("haar", "Haar"),) + tuple((f, FAMILY_NAMES[f]) for f in FILTER_FAMILIES)
_PYWT_FAMILIES = ("haar", "db", "sym", "coif", "bior", "rbio", "dmey", "gaus", "mexh", "morl", "cgau",
                  "shan", "fbsp", "cmor")
# What PyWavelets 1.1.1 says of each family: its symmetry, and the vanishing
# moments of the wavelet and of the scaling function at order n.
_TRAITS = {"db": ("asymmetric", lambda n: n, lambda n: 0),
           "sym": ("near symmetric", lambda n: n, lambda n: 0),
           "coif": ("near symmetric", lambda n: 2 * n, lambda n: 2 * n - 1)}


class Wavelet:
    """An orthogonal wavelet as PyWavelets describes it: Wavelet('db4'), 'sym8', 'coif5' or 'haar'.

    The filters are read-only numpy.longdouble arrays in PyWavelets' tap
    order, the engine's tables (docs/filters.md): rec_lo is the scaling
    filter, dec_lo its reverse, rec_hi the alternating flip
    (-1)**k * rec_lo[F-1-k] and dec_hi its reverse. Names are read as
    PyWavelets reads them ('DB4' is 'db4'); any other raises a ValueError
    that names what is offered.
    """

    def __init__(self, name: str) -> None:
        if not isinstance(name, str):
            raise TypeError(f"name must be a str such as 'db4', not {type(name).__name__}")
        self._filter = filter_from_name(name)
        self._name = "haar" if name.lower() == "haar" else self._filter.name
        low, high = _core.family_filters(self._filter.family, self._filter.order)
        self._rec_lo, self._rec_hi = low, high
        self._dec_lo, self._dec_hi = _read_only(low[::-1]), _read_only(high[::-1])

    @property
    def name(self) -> str:
        """'db1' ... 'db30', 'sym2' ... 'sym30', 'coif1' ... 'coif17' or 'haar'."""
        return self._name

    @property
    def family_name(self) -> str:
        """'Daubechies', 'Symlets', 'Coiflets', or 'Haar' for haar."""
        return "Haar" if self._name == "haar" else FAMILY_NAMES[self._filter.family]

    @property
    def short_family_name(self) -> str:
        """'db', 'sym', 'coif', or 'haar' for haar."""
        return "haar" if self._name == "haar" else self._filter.family

    @property
    def family_number(self) -> int:
        """The number within the family, as PyWavelets counts: N for dbN, symN and coifN, 0 for haar."""
        return 0 if self._name == "haar" else self._filter.order

    @property
    def number(self) -> int:
        """The same as family_number, as in PyWavelets."""
        return self.family_number

    @property
    def dec_lo(self) -> LongDoubleArray:
        """Decomposition low-pass filter, the scaling filter reversed."""
        return self._dec_lo

    @property
    def dec_hi(self) -> LongDoubleArray:
        """Decomposition high-pass filter, rec_hi reversed."""
        return self._dec_hi

    @property
    def rec_lo(self) -> LongDoubleArray:
        """Reconstruction low-pass filter, the scaling filter."""
        return self._rec_lo

    @property
    def rec_hi(self) -> LongDoubleArray:
        """Reconstruction high-pass filter, the wavelet filter."""
        return self._rec_hi

    @property
    def filter_bank(self) -> Tuple[LongDoubleArray, LongDoubleArray, LongDoubleArray, LongDoubleArray]:
        """(dec_lo, dec_hi, rec_lo, rec_hi)."""
        return self._dec_lo, self._dec_hi, self._rec_lo, self._rec_hi

    @property
    def inverse_filter_bank(self) -> Tuple[LongDoubleArray, LongDoubleArray, LongDoubleArray, LongDoubleArray]:
        """(rec_lo[::-1], rec_hi[::-1], dec_lo[::-1], dec_hi[::-1]): for an
        orthogonal wavelet the same four filters as filter_bank (dec_lo is
        rec_lo reversed), as copies."""
        return (_read_only(self._dec_lo), _read_only(self._dec_hi), _read_only(self._rec_lo), _read_only(self._rec_hi))

    def get_filters_coeffs(self) -> Tuple[LongDoubleArray, LongDoubleArray, LongDoubleArray, LongDoubleArray]:
        """filter_bank, under PyWavelets' old name (with its DeprecationWarning)."""
        warnings.warn("The `get_filters_coeffs` method is deprecated. Use `filter_bank` attribute instead.",
                      DeprecationWarning, stacklevel=2)
        return self.filter_bank

    def get_reverse_filters_coeffs(self) -> Tuple[LongDoubleArray, LongDoubleArray, LongDoubleArray,
                                                  LongDoubleArray]:
        """inverse_filter_bank, under PyWavelets' old name (with its DeprecationWarning)."""
        warnings.warn("The `get_reverse_filters_coeffs` method is deprecated. Use `inverse_filter_bank` attribute "
                      "instead.", DeprecationWarning, stacklevel=2)
        return self.inverse_filter_bank

    @property
    def dec_len(self) -> int:
        """Length of the decomposition filters: 2N for dbN and symN, 6N for coifN."""
        return self._filter.taps

    @property
    def rec_len(self) -> int:
        """Length of the reconstruction filters, dec_len."""
        return self._filter.taps

    @property
    def orthogonal(self) -> bool:
        """True: the Daubechies wavelets, Symlets and Coiflets are orthogonal."""
        return True

    @property
    def biorthogonal(self) -> bool:
        """True, as for every orthogonal wavelet."""
        return True

    @property
    def symmetry(self) -> str:
        """'asymmetric' for the Daubechies wavelets, 'near symmetric' for the Symlets and Coiflets."""
        return _TRAITS[self._filter.family][0]

    @property
    def vanishing_moments_psi(self) -> int:
        """N for dbN and symN, 2N for coifN: the wavelet is orthogonal to every polynomial of lower degree."""
        return _TRAITS[self._filter.family][1](self._filter.order)

    @property
    def vanishing_moments_phi(self) -> int:
        """0, but 2N - 1 for coifN, whose scaling function has that many, as PyWavelets gives them."""
        return _TRAITS[self._filter.family][2](self._filter.order)

    def wavefun(self, level: int = 8) -> Tuple[LongDoubleArray, LongDoubleArray, LongDoubleArray]:
        """(phi, psi, x): the scaling function and the wavelet on the grid x, as PyWavelets gives them.

        PyWavelets synthesises them from one coefficient sqrt(2)**level
        through `level` steps, pads them with a zero in front and F - 2
        behind (F = dec_len; one behind for haar), and x = i / 2**level. Here
        the synthesis is the engine's, in 80 bits: the component's inverse
        on a periodic buffer long enough that nothing wraps for the
        Daubechies wavelets, the step of PyWavelets' modes in 'zero' mode on
        stretches padded with zeros for the others. `level` is 1 or more,
        up to where the functions take 2**23 samples (17 for db30, 16 for
        coif17, 23 for haar).
        """
        count = integer(level, "level")
        taps = self._filter.taps
        top = max(k for k in range(1, _core.MAX_LEVELS + 1) if (taps - 1) * 2**k - (taps - 2) <= MAX_LENGTH)
        if not 1 <= count <= top:
            raise ValueError(f"level must be 1 to {top} for {self._name}, got {count}")
        unit = np.longdouble(2) ** (count // 2) * (np.sqrt(np.longdouble(2)) if count % 2 else 1)
        ends = (np.zeros(1, np.longdouble), np.zeros(taps - 2 if taps > 2 else 1, np.longdouble))
        cascade = self._daubechies_cascade if self._filter.family == "db" else self._cascade
        functions = [np.concatenate((ends[0], cascade(count, unit, kind), ends[1])) for kind in (0, 1)]
        x = np.arange(len(functions[0]), dtype=np.longdouble) / np.longdouble(2**count)
        return functions[0], functions[1], x

    def _daubechies_cascade(self, count, unit, kind):
        """The (F - 1) 2**count - (F - 2) samples of phi (kind 0) or psi
        (kind 1) that PyWavelets keeps, by the component's inverse."""
        taps = self._filter.taps
        support = (taps - 1) * 2**count - (taps - 2)  # PyWavelets' "keep length"
        size = max(2**count, 1 << (support - 1).bit_length(), 2)
        # The engine places tap k of coefficient j at 2j + k + 2 - 2N: over the
        # levels the functions start (2N - 2)(2**level - 1) places early, wrapped.
        start = -(taps - 2) * (2**count - 1) % size
        window = (start + np.arange(support)) % size
        coefficients = np.zeros(size, np.longdouble)
        coefficients[(size >> count) * kind] = unit
        samples = _core.transform_lanes(coefficients, 0, "wavefun", self._filter.order, "wrap", count, True, False, 1)
        return samples[window]

    def _cascade(self, count, unit, kind):
        """The same samples by the step of PyWavelets' modes: in 'zero' mode
        a step gives 2m - F + 2 samples of m coefficients, the full
        upsampling convolution but its F - 2 ends, so F/2 - 1 zeros on each
        side of the coefficients give all 2m + F - 2 of it."""
        family, order = self._filter
        margin = np.zeros(self._filter.taps // 2 - 1, np.longdouble)
        samples = np.array([unit], np.longdouble)
        for step in range(count):
            padded = np.concatenate((margin, samples, margin))
            zeros = np.zeros_like(padded)
            parts = [padded, zeros] if step > 0 or kind == 0 else [zeros, padded]
            samples = _core.waverec_lanes(parts, 0, family, order, "zero", 1)
        return samples

    def __repr__(self) -> str:
        return f"qtxwavelet.Wavelet({self._name!r})"

    def __str__(self) -> str:
        """PyWavelets' summary of the wavelet."""
        rows = [("Family name", self.family_name), ("Short name", self.short_family_name),
                ("Filters length", self.dec_len), ("Orthogonal", self.orthogonal),
                ("Biorthogonal", self.biorthogonal), ("Symmetry", self.symmetry), ("DWT", True), ("CWT", False)]
        return "\n".join([f"Wavelet {self._name}"] + [f"  {label + ':':<16}{value}" for label, value in rows])

    def __reduce__(self):
        return (Wavelet, (self._name,))


def _read_only(array):
    copy = np.array(array, dtype=np.longdouble)
    copy.setflags(write=False)
    return copy


def wavelist(family: Optional[str] = None, kind: str = "all") -> List[str]:
    """The names offered, of one short family name ('db', 'sym', 'coif', 'haar') or of all, in PyWavelets' order.

    PyWavelets' other family names give an empty list, as do kind='continuous'
    and any family with it; kind is 'all', 'continuous' or 'discrete'.
    """
    if kind not in ("all", "continuous", "discrete"):
        raise ValueError(f"Unrecognized value for `kind`: {kind}")
    if family is not None and family not in _PYWT_FAMILIES:
        raise ValueError(f"Invalid short family name '{family}'.")
    if kind == "continuous":
        return []
    offered = {f: [f"{f}{n}" for n in range(low, high + 1)] for f, (low, high) in FILTER_FAMILIES.items()}
    offered["haar"] = ["haar"]
    if family is None:
        # PyWavelets lists its families by short name, alphabetically
        return [name for f in sorted(offered) for name in offered[f]]
    return offered.get(family, [])


def families(short: bool = True) -> List[str]:
    """The family names offered: ['haar', 'db', 'sym', 'coif'], or ['Haar', 'Daubechies', 'Symlets', 'Coiflets']
    with short=False."""
    return [names[0] if short else names[1] for names in _OFFERED_FAMILIES]


class _Modes:
    """PyWavelets' signal extension modes, as pywt.Modes names them.

    What the samples before the start of x1 ... xn are:

        zero           0  0 | x1 x2 ... xn | 0  0
        constant      x1 x1 | x1 x2 ... xn | xn xn
        symmetric     x2 x1 | x1 x2 ... xn | xn xn-1
        reflect       x3 x2 | x1 x2 ... xn | xn-1 xn-2
        periodic    xn-1 xn | x1 x2 ... xn | x1 x2
        smooth        the edge sample plus its distance times the slope there
        antisymmetric -x2 -x1 | x1 x2 ... xn | -xn -xn-1
        antireflect   -x3 -x2 | x1 x2 ... xn | -xn-1 -xn-2 (reflected through the edge sample:
                      2 x1 - x3, 2 x1 - x2 | ...)
        periodization like periodic, with the fewest coefficients: ceil(n/2) of each kind
                      (an odd signal gets its last sample once more)

    Each member is PyWavelets' integer for the mode (Modes.symmetric is 1);
    every function that takes a mode takes a name, a member or the integer.
    'reflect' and 'antireflect' need two samples or more in every stretch
    they extend. The modes of the component's own forward() and inverse()
    are others ("wrap", "zeropad", "symmetric"), with other names.
    """

    zero = MODE_NUMBERS["zero"]
    constant = MODE_NUMBERS["constant"]
    symmetric = MODE_NUMBERS["symmetric"]
    periodic = MODE_NUMBERS["periodic"]
    smooth = MODE_NUMBERS["smooth"]
    periodization = MODE_NUMBERS["periodization"]
    reflect = MODE_NUMBERS["reflect"]
    antisymmetric = MODE_NUMBERS["antisymmetric"]
    antireflect = MODE_NUMBERS["antireflect"]
    modes = list(DWT_MODES)

    def from_object(self, mode: PywtMode) -> int:
        """PyWavelets' integer for a mode given by name, member or integer; ValueError for an unknown one."""
        return MODE_NUMBERS[dwt_mode(mode)]

    def __reduce__(self):
        return "Modes"


Modes = _Modes()


def _filter_length(filter_len, name="filter_len"):
    """A number of taps: an int, a float that is one (as PyWavelets takes
    10.0), or a wavelet, whose dec_len counts."""
    if isinstance(filter_len, (float, np.floating)):
        if not float(filter_len).is_integer():
            raise ValueError(f"{name} must be an integer, a discrete Wavelet or the name of one, got {filter_len}")
        return int(filter_len)
    if isinstance(filter_len, (int, np.integer)) and not isinstance(filter_len, (bool, np.bool_)):
        return int(filter_len)
    _refuse_continuous(filter_len, name)
    return filter_of(filter_len, name).taps


def dwt_max_level(data_len: int, filter_len: Union[int, float, str, Wavelet]) -> int:
    """The deepest level at which some coefficient still escapes the boundary, as PyWavelets reckons it.

    floor(log2(data_len / (filter_len - 1))), or 0 when data_len < filter_len - 1.
    filter_len is a number of taps (an int, or a float such as 10.0 that is
    one), or a wavelet (a name, a Wavelet or a pywt.Wavelet), whose dec_len
    counts.
    """
    length = integer(data_len, "data_len")
    if length < 0:
        raise ValueError(f"data_len must be 0 or more, got {length}")
    taps = _filter_length(filter_len)
    if taps < 2:
        raise ValueError(f"filter_len must be 2 or more, got {taps}")
    if length < taps - 1:
        return 0
    return log2(length // (taps - 1))


def dwt_coeff_len(data_len: int, filter_len: Union[int, float, str, Wavelet], mode: PywtMode) -> int:
    """How many coefficients of each kind dwt() gives a signal of data_len samples.

    floor((data_len + filter_len - 1) / 2), or ceil(data_len / 2) in
    'periodization'. filter_len as for dwt_max_level(); mode a name, a Modes
    member or an integer.
    """
    length = integer(data_len, "data_len")
    if not 1 <= length <= MAX_DWT_LENGTH:
        raise ValueError(f"data_len must be 1 to {MAX_DWT_LENGTH}, got {length}")
    taps = _filter_length(filter_len)
    if not 1 <= taps <= MAX_DWT_LENGTH:
        raise ValueError(f"filter_len must be 1 to {MAX_DWT_LENGTH}, got {taps}")
    return _core.dwt_coeff_len(length, taps, dwt_mode(mode))


def level_count(level, deepest, warns=True):
    """The level count of a decomposition whose dwt_max_level is `deepest`:
    that for None, with PyWavelets' warning above it."""
    if level is None:
        return deepest
    count = integer(level, "level")
    if count < 0:
        raise ValueError(f"level must be 0 or more, got {count}")
    if count > _MAX_LEVEL:
        raise ValueError(f"level must be at most {_MAX_LEVEL}, got {count}")
    if count > deepest and warns:
        # stacklevel: the caller of wavedec (or wavedec2, wavedecn), past
        # its _decomposed, _level and this
        warnings.warn(f"Level value of {count} is too high: all coefficients will experience boundary effects.",
                      UserWarning, stacklevel=5)
    return count


def _level(level, length, taps, warns=True):
    return level_count(level, dwt_max_level(length, taps), warns)


# Past dwt_max_level the stretches stop shrinking (a signal shorter than the
# filter gives F/2 coefficients again and again), so a level count has no
# natural end; this one keeps a mistyped count from filling the memory.
_MAX_LEVEL = 1000


def _decomposed(data, wavelet, mode, level, axis, threads, function):
    """wavedec's coefficients, [cA_n, cD_n, ..., cD_1], for dwt() too."""
    chosen = filter_of(wavelet, "wavelet")
    mode_name = dwt_mode(mode)
    array = real_array(data, "data", complex_too=True)
    axis_value = axis_index(axis, array.ndim)
    length = array.shape[axis_value]
    count = _level(level, length, chosen.taps, warns=function == "wavedec")
    if count > 0:
        dwt_length(array, axis_value, "data", shortest_signal(mode_name), mode_name)
    stretch = length
    for k in range(1, count + 1):
        if stretch < shortest_signal(mode_name):
            raise ValueError(f"mode {mode_name!r} needs 2 samples or more in every stretch it extends; at level {k} "
                             f"the approximation of {chosen.name} has {stretch}")
        stretch = _core.dwt_coeff_len(stretch, chosen.taps, mode_name)
    threads_value = thread_count(threads)

    def run(part):
        return _core.wavedec_lanes(widened(part), axis_value, chosen.family, chosen.order, mode_name, count,
                                   threads_value)

    if array.dtype.kind == "c":
        return [_complex(r, i) for r, i in zip(run(array.real), run(array.imag))]
    return run(array)


def _complex(real, imaginary):
    """numpy.clongdouble from its two parts, each exactly."""
    joined = np.empty(real.shape, np.clongdouble)
    joined.real, joined.imag = real, imaginary
    return joined


def wavedec(data: npt.ArrayLike, wavelet: WaveletSpec, mode: PywtMode = "symmetric",
            level: Optional[int] = None, axis: int = -1, threads: int = 0) -> List[LongDoubleArray]:
    """Multilevel decomposition: [cA_n, cD_n, cD_n-1, ..., cD_1], as pywt.wavedec.

    Any length, in every mode (a name, a Modes member or its integer).
    Complex data, as in PyWavelets, is transformed part by part and gives
    numpy.clongdouble. level=None means dwt_max_level(len, dec_len); a level above that warns as
    PyWavelets warns and goes on (below the filter's length the stretches stop
    shrinking). The lengths along the axis are dwt_coeff_len's, level by
    level. Every lane along `axis` is transformed on its own; `threads` as in
    forward().
    """
    return _decomposed(data, wavelet, mode, level, axis, threads, "wavedec")


def dwt(data: npt.ArrayLike, wavelet: WaveletSpec, mode: PywtMode = "symmetric", axis: int = -1,
        threads: int = 0) -> Tuple[LongDoubleArray, LongDoubleArray]:
    """Single-level decomposition (cA, cD), as pywt.dwt: dwt_coeff_len(n, dec_len, mode) of each.

    Any length of 1 sample or more (2 or more in 'reflect' and 'antireflect'), in every mode.
    """
    approximation, detail = _decomposed(data, wavelet, mode, 1, axis, threads, "dwt")
    return approximation, detail


def waverec(coeffs: Sequence[Optional[npt.ArrayLike]], wavelet: WaveletSpec, mode: PywtMode = "symmetric",
            axis: int = -1, threads: int = 0) -> LongDoubleArray:
    """Multilevel reconstruction from [cA_n, cD_n, ..., cD_1], as pywt.waverec.

    The inverse of wavedec() with the same wavelet and mode. An approximation
    one longer than the next detail loses its last sample first, as in
    PyWavelets, so a signal of odd length comes back one longer. A None among
    the details (or for cA_n) stands for zeros.
    """
    chosen = filter_of(wavelet, "wavelet")
    mode_name = dwt_mode(mode)
    if not isinstance(coeffs, (list, tuple)):
        raise ValueError("Expected sequence of coefficient arrays.")
    if len(coeffs) < 1:
        raise ValueError("Coefficient list too short (minimum 1 arrays required).")
    parts, axis_value = _coefficient_arrays(coeffs, axis, "coeffs")
    if len(parts) == 1:
        if parts[0] is None:
            raise ValueError("coeffs: the one array given is None")
        return np.array(parts[0], dtype=np.clongdouble if parts[0].dtype.kind == "c" else np.longdouble)
    _check_lengths(parts, axis_value, chosen, mode_name, trims=True)
    return _reconstructed(parts, axis_value, chosen, mode_name, threads)


def idwt(cA: Optional[npt.ArrayLike], cD: Optional[npt.ArrayLike], wavelet: WaveletSpec,
         mode: PywtMode = "symmetric", axis: int = -1, threads: int = 0) -> LongDoubleArray:
    """Single-level reconstruction from cA and cD, as pywt.idwt; either may be None (zeros).

    idwt_len samples from m of each: 2m - dec_len + 2, or 2m in 'periodization'.
    """
    chosen = filter_of(wavelet, "wavelet")
    mode_name = dwt_mode(mode)
    if cA is None and cD is None:
        raise ValueError("At least one coefficient parameter must be specified.")
    parts, axis_value = _coefficient_arrays([cA, cD], axis, "cA and cD")
    if cA is not None and cD is not None and parts[0].shape != parts[1].shape:
        raise ValueError(f"cA and cD must have the same shape, got {parts[0].shape} and {parts[1].shape}")
    _check_lengths(parts, axis_value, chosen, mode_name, trims=False)
    return _reconstructed(parts, axis_value, chosen, mode_name, threads)


def _coefficient_arrays(parts, axis, name):
    """The parts as arrays (None kept), with the axis as an index, after
    checking that they agree in every dimension but the axis."""
    given = [None if p is None else real_array(p, name, complex_too=True) for p in parts]
    present = [p for p in given if p is not None]
    if not present:
        raise ValueError("At least one coefficient parameter must be specified.")
    model = present[0]
    axis_value = axis_index(axis, model.ndim)
    for part in present:
        if part.ndim != model.ndim or any(a != b for d, (a, b) in enumerate(zip(part.shape, model.shape))
                                          if d != axis_value):
            raise ValueError(f"{name} must agree in every dimension but the axis; got shapes "
                             f"{[None if p is None else p.shape for p in given]}")
        dwt_length(part, axis_value, name, 1)
    return given, axis_value


def _check_lengths(parts, axis, chosen, mode, trims):
    """Each step's approximation as long as its detail (or, in waverec, one
    longer), and long enough for a synthesis step."""
    taps = chosen.taps
    if parts[0] is None and parts[1] is None:
        raise ValueError("At least one coefficient parameter must be specified.")
    current = (parts[0] if parts[0] is not None else parts[1]).shape[axis]
    for level, part in enumerate(parts[1:]):
        detail = current if part is None else part.shape[axis]
        if not (current == detail or (trims and current == detail + 1)):
            raise ValueError(f"coefficient shape mismatch: an approximation of {current} before a detail of "
                             f"{detail} (item {level + 1} of the list); a step takes as many of each, or one more "
                             "approximation")
        if _core.idwt_len(detail, taps, mode) < 1:
            raise ValueError(f"a synthesis step of {chosen.name} in mode {mode!r} needs {taps // 2} coefficients or "
                             f"more of each kind, got {detail}")
        current = _core.idwt_len(detail, taps, mode)


def _component_layout(parts, axis):
    """The lengths m, m, 2m, 4m, ... up to a power of two that the component
    takes, or None."""
    lengths = [None if p is None else p.shape[axis] for p in parts]
    unit = next(n >> max(i - 1, 0) for i, n in enumerate(lengths) if n is not None)
    expected = [unit] + [unit << k for k in range(len(parts) - 1)]
    total = unit << (len(parts) - 1)
    if any(n is not None and n != e for n, e in zip(lengths, expected)):
        return None
    if total > MAX_LENGTH or total & (total - 1):
        return None
    return expected


def _reconstructed(parts, axis, chosen, mode, threads):
    if any(p is not None and p.dtype.kind == "c" for p in parts):
        real = _reconstructed([None if p is None else np.real(p) for p in parts], axis, chosen, mode, threads)
        imaginary = _reconstructed([None if p is None else np.imag(p) for p in parts], axis, chosen, mode, threads)
        return _complex(real, imaginary)
    if mode == "periodization" and chosen.family == "db":
        layout = _component_layout(parts, axis)
        if layout is not None:
            shape = list(next(p for p in parts if p is not None).shape)
            pieces = []
            for part, length in zip(parts, layout):
                shape[axis] = length
                pieces.append(np.zeros(shape, np.longdouble) if part is None else widened(part))
            joined = np.concatenate(pieces, axis=axis)
            return _core.transform_lanes(joined, axis, "waverec", chosen.order, "wrap", len(parts) - 1, True, True,
                                         thread_count(threads))
    return _core.waverec_lanes([None if p is None else widened(p) for p in parts], axis, chosen.family, chosen.order,
                               mode, thread_count(threads))


def pad(x: npt.ArrayLike, pad_widths: Union[int, Sequence[int], Sequence[Sequence[int]], npt.ArrayLike],
        mode: PywtMode) -> LongDoubleArray:
    """x extended by a mode at both ends of every axis, as pywt.pad, in 80 bits.

    pad_widths as numpy.pad's: an int for every end of every axis, (before,
    after) for every axis, or ((before_1, after_1), ..., (before_N, after_N)).
    The values are the ones dwt() reads before and after the signal, so
    pad(x, (F - 2, F - 2), mode) shows what an analysis step sees. Beyond
    PyWavelets: the result is numpy.longdouble (numpy.clongdouble for
    complex x), whatever x was; a mode is a
    name, a Modes member or an integer; 'periodic' wraps round the signal
    however wide the pad (pywt.pad follows numpy's wrap there once a pad
    exceeds the signal, pywt.dwt wraps as here). As in pywt.pad,
    'periodization' gives every axis of odd length its last sample once more
    and then pads it as 'periodic'. Every padded axis needs a sample or more
    (two in 'reflect' and 'antireflect').
    """
    mode_name = dwt_mode(mode)
    array = real_array(x, "x", complex_too=True)
    if array.dtype.kind == "c":
        return _complex(pad(array.real, pad_widths, mode_name), pad(array.imag, pad_widths, mode_name))
    widths = np.asarray(pad_widths)
    if widths.dtype.kind not in "iu" or widths.ndim > 2:
        raise TypeError(f"pad_widths must be an int, (before, after) or one such pair for each axis, of integers; "
                        f"got {pad_widths!r}")
    try:
        widths = np.broadcast_to(widths, (array.ndim, 2))
    except ValueError:
        raise ValueError(f"pad_widths must give one (before, after) or one for each of the {array.ndim} axes, got "
                         f"{pad_widths!r}") from None
    if (widths < 0).any():
        raise ValueError(f"pad_widths must be 0 or more, got {widths.min()}")
    result = widened(array)
    for axis, (before, after) in enumerate(widths.tolist()):
        length = result.shape[axis]
        step_mode = mode_name
        if mode_name == "periodization":
            step_mode = "periodic"
            if length % 2:
                result = np.concatenate([result, np.take(result, [-1], axis=axis)], axis=axis)
                length += 1
        if before == 0 and after == 0:
            continue
        dwt_length(result, axis, "x", shortest_signal(mode_name), mode_name)
        if before + length + after > MAX_DWT_LENGTH:
            raise ValueError(f"pad_widths must keep every axis at most {MAX_DWT_LENGTH} long, got "
                             f"{before} + {length} + {after} along axis {axis}")
        result = _core.pad_lanes(result, axis, step_mode, before, after, 0)
    return result

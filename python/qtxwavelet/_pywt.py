"""PyWavelets' interface in 80 bits: Wavelet, wavedec, waverec, dwt, idwt,
dwt_max_level, wavelist and families, with PyWavelets' names, arguments and
defaults (but for the one mode, 'periodization'), computed by the engine.

PyWavelets' periodization puts the taps of output j at 2j + k + 1 - N, the
engine's at 2j + k + 2 - 2N. Each step therefore runs on its stretch rotated
by N - 1 places (the lane transform does that); a rotation moves values
without arithmetic, so every coefficient has the bits of the engine's step.
"""

from __future__ import annotations

import warnings
from typing import List, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

from . import _core
from ._checks import (MAX_LENGTH, ORDERS, axis_index, integer, lane_length, log2, order_from_name,
                      order_of, pywt_mode, real_array, thread_count, widened)
from ._types import LongDoubleArray, PywtMode, WaveletSpec

# PyWavelets' family names, short and long; only two are offered here.
_OFFERED_FAMILIES = (("haar", "Haar"), ("db", "Daubechies"))
_PYWT_FAMILIES = ("haar", "db", "sym", "coif", "bior", "rbio", "dmey", "gaus", "mexh", "morl", "cgau",
                  "shan", "fbsp", "cmor")


class Wavelet:
    """A Daubechies wavelet as PyWavelets describes it: Wavelet('db4'), Wavelet('haar').

    The filters are read-only numpy.longdouble arrays in PyWavelets' tap
    order: rec_lo is the scaling filter, dec_lo its reverse, rec_hi the
    alternating flip (-1)**k * rec_lo[2N-1-k] and dec_hi its reverse. Names
    are read as PyWavelets reads them ('DB4' is 'db4'); any other raises a
    ValueError that names what is offered.
    """

    def __init__(self, name: str) -> None:
        if not isinstance(name, str):
            raise TypeError(f"name must be a str such as 'db4', not {type(name).__name__}")
        self._order = order_from_name(name)
        self._name = "haar" if name.lower() == "haar" else f"db{self._order}"
        low, high = _core.filters(self._order)
        self._rec_lo, self._rec_hi = low, high
        self._dec_lo, self._dec_hi = _read_only(low[::-1]), _read_only(high[::-1])

    @property
    def name(self) -> str:
        """'db1' ... 'db30' or 'haar'."""
        return self._name

    @property
    def family_name(self) -> str:
        return "Haar" if self._name == "haar" else "Daubechies"

    @property
    def short_family_name(self) -> str:
        return "haar" if self._name == "haar" else "db"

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
    def dec_len(self) -> int:
        return 2 * self._order

    @property
    def rec_len(self) -> int:
        return 2 * self._order

    @property
    def orthogonal(self) -> bool:
        return True

    @property
    def biorthogonal(self) -> bool:
        return True

    @property
    def symmetry(self) -> str:
        return "asymmetric"

    @property
    def vanishing_moments_psi(self) -> int:
        return self._order

    @property
    def vanishing_moments_phi(self) -> int:
        return 0

    def wavefun(self, level: int = 8) -> Tuple[LongDoubleArray, LongDoubleArray, LongDoubleArray]:
        """(phi, psi, x): the scaling function and the wavelet on the grid x, as PyWavelets gives them.

        PyWavelets synthesises them from one coefficient sqrt(2)**level
        through `level` steps, pads them with a zero in front and F - 2
        behind (F = dec_len; one behind for haar), and x = i / 2**level. Here
        the synthesis is the engine's, in 80 bits, on a periodic buffer long
        enough that nothing wraps. `level` is 1 or more, up to where the
        functions take 2**23 samples (17 for db30, 23 for haar).
        """
        count = integer(level, "level")
        taps = 2 * self._order
        top = max(k for k in range(1, _core.MAX_LEVELS + 1) if (taps - 1) * 2**k - (taps - 2) <= MAX_LENGTH)
        if not 1 <= count <= top:
            raise ValueError(f"level must be 1 to {top} for {self._name}, got {count}")
        support = (taps - 1) * 2**count - (taps - 2)  # PyWavelets' "keep length"
        size = max(2**count, 1 << (support - 1).bit_length(), 2)
        # The engine places tap k of coefficient j at 2j + k + 2 - 2N: over the
        # levels the functions start (2N - 2)(2**level - 1) places early, wrapped.
        start = -(taps - 2) * (2**count - 1) % size
        window = (start + np.arange(support)) % size
        unit = np.longdouble(2) ** (count // 2) * (np.sqrt(np.longdouble(2)) if count % 2 else 1)
        ends = (np.zeros(1, np.longdouble), np.zeros(taps - 2 if taps > 2 else 1, np.longdouble))
        functions = []
        for position in (0, size >> count):
            coefficients = np.zeros(size, np.longdouble)
            coefficients[position] = unit
            samples = _core.transform_lanes(coefficients, 0, "wavefun", self._order, "wrap", count, True, False, 1)
            functions.append(np.concatenate((ends[0], samples[window], ends[1])))
        x = np.arange(len(functions[0]), dtype=np.longdouble) / np.longdouble(2**count)
        return functions[0], functions[1], x

    def __repr__(self) -> str:
        return f"qtxwavelet.Wavelet({self._name!r})"

    def __reduce__(self):
        return (Wavelet, (self._name,))


def _read_only(array):
    copy = np.array(array, dtype=np.longdouble)
    copy.setflags(write=False)
    return copy


def wavelist(family: Optional[str] = None, kind: str = "all") -> List[str]:
    """The names offered, of one short family name ('db', 'haar') or of all.

    PyWavelets' other family names give an empty list, as do kind='continuous'
    and any family with it; kind is 'all', 'continuous' or 'discrete'.
    """
    if kind not in ("all", "continuous", "discrete"):
        raise ValueError(f"Unrecognized value for `kind`: {kind}")
    if family is not None and family not in _PYWT_FAMILIES:
        raise ValueError(f"Invalid short family name '{family}'.")
    if kind == "continuous":
        return []
    names = [f"db{order}" for order in ORDERS] + ["haar"]
    if family is None:
        return names
    return [n for n in names if (n == "haar") == (family == "haar") and family in ("haar", "db")]


def families(short: bool = True) -> List[str]:
    """The family names offered: ['haar', 'db'], or ['Haar', 'Daubechies'] with short=False."""
    return [names[0] if short else names[1] for names in _OFFERED_FAMILIES]


def dwt_max_level(data_len: int, filter_len: Union[int, str, Wavelet]) -> int:
    """The deepest level at which some coefficient still escapes the boundary, as PyWavelets reckons it.

    floor(log2(data_len / (filter_len - 1))), or 0 when data_len < filter_len - 1.
    filter_len is a number of taps, or a wavelet (a name, a Wavelet or a
    pywt.Wavelet), whose dec_len counts.
    """
    length = integer(data_len, "data_len")
    if length < 0:
        raise ValueError(f"data_len must be 0 or more, got {length}")
    if isinstance(filter_len, (int, np.integer)) and not isinstance(filter_len, (bool, np.bool_)):
        taps = int(filter_len)
    else:
        taps = 2 * order_of(filter_len, "filter_len")
    if taps < 2:
        raise ValueError(f"filter_len must be 2 or more, got {taps}")
    if length < taps - 1:
        return 0
    return log2(length // (taps - 1))


def _level(level, length, taps):
    deepest = dwt_max_level(length, taps)
    if level is None:
        return deepest
    count = integer(level, "level")
    if count < 0:
        raise ValueError(f"level must be 0 or more, got {count}")
    if count > log2(length):
        raise ValueError(f"level must be at most log2 of the length, {log2(length)} for a length of "
                         f"{length}, got {count}")
    if count > deepest:
        warnings.warn(f"Level value of {count} is too high: all coefficients will experience boundary effects.",
                      UserWarning, stacklevel=3)
    return count


def wavedec(data: npt.ArrayLike, wavelet: WaveletSpec, mode: PywtMode = "periodization",
            level: Optional[int] = None, axis: int = -1, threads: int = 0) -> List[LongDoubleArray]:
    """Multilevel decomposition: [cA_n, cD_n, cD_n-1, ..., cD_1], as pywt.wavedec.

    level=None means dwt_max_level(len, dec_len); a level above that warns as
    PyWavelets warns, one above log2(len) is refused. Every lane along `axis`
    is transformed on its own; `threads` as in forward(). The lengths along
    the axis are n/2**level, n/2**level, ..., n/2.
    """
    order = order_of(wavelet, "wavelet")
    pywt_mode(mode)
    array = real_array(data, "data")
    axis_value = axis_index(axis, array.ndim)
    length = lane_length(array, axis_value)
    count = _level(level, length, 2 * order)
    coefficients = _core.transform_lanes(widened(array), axis_value, "wavedec", order, "wrap", count, False, True,
                                         thread_count(threads))
    bounds = [length >> k for k in range(count, 0, -1)]
    return np.split(coefficients, bounds, axis=axis_value)


def waverec(coeffs: Sequence[Optional[npt.ArrayLike]], wavelet: WaveletSpec, mode: PywtMode = "periodization",
            axis: int = -1, threads: int = 0) -> LongDoubleArray:
    """Multilevel reconstruction from [cA_n, cD_n, ..., cD_1], as pywt.waverec.

    The inverse of wavedec() with the same wavelet. A None among the details
    (or for cA_n) stands for zeros.
    """
    order = order_of(wavelet, "wavelet")
    pywt_mode(mode)
    if not isinstance(coeffs, (list, tuple)):
        raise ValueError("Expected sequence of coefficient arrays.")
    if len(coeffs) < 1:
        raise ValueError("Coefficient list too short (minimum 1 arrays required).")
    joined, axis_value = _joined(coeffs, axis, "coeffs")
    return _core.transform_lanes(joined, axis_value, "waverec", order, "wrap", len(coeffs) - 1, True, True,
                                 thread_count(threads))


def dwt(data: npt.ArrayLike, wavelet: WaveletSpec, mode: PywtMode = "periodization", axis: int = -1,
        threads: int = 0) -> Tuple[LongDoubleArray, LongDoubleArray]:
    """Single-level decomposition (cA, cD), as pywt.dwt; the length along `axis` is 2 or more."""
    order = order_of(wavelet, "wavelet")
    pywt_mode(mode)
    array = real_array(data, "data")
    axis_value = axis_index(axis, array.ndim)
    length = lane_length(array, axis_value, minimum=2)
    coefficients = _core.transform_lanes(widened(array), axis_value, "dwt", order, "wrap", 1, False, True,
                                         thread_count(threads))
    approximation, detail = np.split(coefficients, [length // 2], axis=axis_value)
    return approximation, detail


def idwt(cA: Optional[npt.ArrayLike], cD: Optional[npt.ArrayLike], wavelet: WaveletSpec,
         mode: PywtMode = "periodization", axis: int = -1, threads: int = 0) -> LongDoubleArray:
    """Single-level reconstruction from cA and cD, as pywt.idwt; either may be None (zeros)."""
    order = order_of(wavelet, "wavelet")
    pywt_mode(mode)
    if cA is None and cD is None:
        raise ValueError("At least one coefficient parameter must be specified.")
    joined, axis_value = _joined([cA, cD], axis, "cA and cD")
    return _core.transform_lanes(joined, axis_value, "idwt", order, "wrap", 1, True, True,
                                 thread_count(threads))


def _joined(parts, axis, name):
    """[cA_n, cD_n, ..., cD_1] (None for zeros) as one longdouble array along
    the axis, after checking that their lengths are m, m, 2m, 4m, ...; with
    the axis as an index."""
    given = [None if p is None else real_array(p, name) for p in parts]
    present = [(i, p) for i, p in enumerate(given) if p is not None]
    if not present:
        raise ValueError(f"{name}: at least one coefficient array must be given, not only None")
    first, model = present[0]
    axis_value = axis_index(axis, model.ndim)
    shape = list(model.shape)
    # The length each part must have, from the first one given.
    unit = model.shape[axis_value] >> max(first - 1, 0)
    lengths = [unit] + [unit << k for k in range(len(parts) - 1)]
    pieces = []
    for part, length in zip(given, lengths):
        shape[axis_value] = length
        if part is None:
            pieces.append(np.zeros(shape, np.longdouble))
            continue
        if part.ndim != model.ndim or list(part.shape) != shape:
            got = [None if p is None else p.shape for p in given]
            raise ValueError(f"{name} must have the lengths m, m, 2m, 4m, ... along the axis and agree in every "
                             f"other dimension; got shapes {got}")
        pieces.append(widened(part))
    joined = np.concatenate(pieces, axis=axis_value) if len(pieces) > 1 else np.array(pieces[0], np.longdouble)
    lane_length(joined, axis_value)
    return joined, axis_value

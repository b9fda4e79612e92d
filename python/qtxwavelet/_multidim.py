"""PyWavelets' single-level transforms over several axes, in 80 bits: dwt2,
idwt2, dwtn and idwtn.

One axis after another, each with the bits of the package's own dwt() or
idwt() along it, and the wavelets and modes read as they read them. Between
axes the arrays stay numpy.longdouble. A step reads its lanes from the array
where they lie (_core.dwt_axis_lanes and idwt_axis_lanes, a block of
neighbouring lanes at a time, so that an axis far apart in memory is read a
row of whole cache lines at a time), so no axis costs a copy of its input.
"""

from __future__ import annotations

from itertools import product
from typing import Any, Dict, List, Mapping, Optional, Sequence, Tuple

import numpy as np
import numpy.typing as npt

from . import _core
from ._checks import (_AxisError, dwt_length, dwt_mode, filter_of, integer, real_array, shortest_signal, thread_count,
                      widened)
from ._pywt import _check_lengths, _complex, _component_layout, idwt
from ._types import AxesSpec, LongDoubleArray, ModesSpec, WaveletsSpec

Details2 = Tuple[LongDoubleArray, LongDoubleArray, LongDoubleArray]
# dwt2's details (cH, cV, cD) are dwtn's keys in this order: cH is the
# detail along axes[0].
KEYS_2D = ("da", "ad", "dd")


def axes_list(axes, ndim, name="axes", unique=False):
    """The axes as indices 0 ... ndim - 1 (None means all of them), each
    checked; with `unique`, a repeated axis is refused."""
    if axes is None:
        return list(range(ndim))
    if isinstance(axes, (str, bytes)) or not hasattr(axes, "__iter__"):
        given = [axes]
    else:
        given = list(axes)
    result = []
    for axis in given:
        value = integer(axis, name)
        if not -ndim <= value < ndim:
            raise _AxisError(f"{name}: axis {value} is out of bounds for an array of {ndim} dimension"
                             f"{'s' if ndim != 1 else ''}")
        result.append(value % ndim)
    if unique and len(set(result)) != len(result):
        raise ValueError(f"{name} must name each axis once, got {tuple(given)}")
    return result


def per_axis(value, count, name, single):
    """One value for each of `count` axes: `value` itself for all of them if
    `single(value)` holds, else a list or tuple of one (for all) or `count`."""
    if single(value):
        return [value] * count
    if not isinstance(value, (list, tuple)):
        raise TypeError(f"{name} must be one {name} or a list or tuple of one for each axis, not "
                        f"{type(value).__name__}")
    if len(value) == 1:
        return list(value) * count
    if len(value) != count:
        raise ValueError(f"{name} must be one {name} or one for each of the {count} axes transformed, got "
                         f"{len(value)}")
    return list(value)


def wavelets_per_axis(wavelet, count):
    return per_axis(wavelet, count, "wavelet", lambda w: not isinstance(w, (list, tuple)))


def modes_per_axis(mode, count):
    return per_axis(mode, count, "mode", lambda m: not isinstance(m, (list, tuple)))


def _analysed(band, wavelet, mode, axis, threads):
    """dwt(band, wavelet, mode, axis, threads), with its checks and bits."""
    chosen = filter_of(wavelet, "wavelet")
    mode_name = dwt_mode(mode)
    array = real_array(band, "data", complex_too=True)
    dwt_length(array, axis, "data", shortest_signal(mode_name), mode_name)
    if array.dtype.kind == "c":
        real, imaginary = (_core.dwt_axis_lanes(widened(part), axis, chosen.family, chosen.order, mode_name, threads)
                           for part in (array.real, array.imag))
        return _complex(real[0], imaginary[0]), _complex(real[1], imaginary[1])
    return _core.dwt_axis_lanes(widened(array), axis, chosen.family, chosen.order, mode_name, threads)


def _synthesised(approximation, detail, wavelet, mode, axis, threads):
    """idwt(approximation, detail, wavelet, mode, axis, threads) of two bands of one shape, with its bits."""
    chosen = filter_of(wavelet, "wavelet")
    mode_name = dwt_mode(mode)
    parts = [None if p is None else real_array(p, "coeffs", complex_too=True) for p in (approximation, detail)]
    if mode_name == "periodization" and chosen.family == "db" and _component_layout(parts, axis) is not None:
        # idwt() takes the component's own steps there
        return idwt(approximation, detail, wavelet, mode_name, axis, threads)
    _check_lengths(parts, axis, chosen, mode_name, trims=False)
    if any(p is not None and p.dtype.kind == "c" for p in parts):
        real, imaginary = ([None if p is None else take(p) for p in parts] for take in (np.real, np.imag))
        return _complex(_synthesised(real[0], real[1], wavelet, mode_name, axis, threads),
                        _synthesised(imaginary[0], imaginary[1], wavelet, mode_name, axis, threads))
    first, second = (None if p is None else widened(p) for p in parts)
    return _core.idwt_axis_lanes(first, second, axis, chosen.family, chosen.order, mode_name, threads)


def dwtn(data: npt.ArrayLike, wavelet: WaveletsSpec, mode: ModesSpec = "symmetric", axes: AxesSpec = None,
         threads: int = 0) -> Dict[str, LongDoubleArray]:
    """Single-level n-D decomposition, as pywt.dwtn: a dict of 2**len(axes) arrays.

    Keys such as 'ad' say, letter by letter for axes[0], axes[1], ...,
    whether the approximation ('a') or the detail ('d') was taken along
    that axis. axes=None means every axis; an axis may come more than once,
    as in PyWavelets (each time one more step along it). wavelet and mode
    are one for every axis or a list or tuple of one for each. The axes are
    transformed in the order given, each with the bits of the 1-D dwt();
    complex data gives numpy.clongdouble, as there.
    """
    array = real_array(data, "data", complex_too=True)
    axis_values = axes_list(axes, array.ndim)
    wavelets = wavelets_per_axis(wavelet, len(axis_values))
    modes = modes_per_axis(mode, len(axis_values))
    threads_value = thread_count(threads)
    if not axis_values:
        return {"": np.array(array, dtype=np.clongdouble if array.dtype.kind == "c" else np.longdouble)}
    bands: List[Tuple[str, Any]] = [("", array)]
    for axis, axis_wavelet, axis_mode in zip(axis_values, wavelets, modes):
        split = []
        for key, band in bands:
            approximation, detail = _analysed(band, axis_wavelet, axis_mode, axis, threads_value)
            split += [(key + "a", approximation), (key + "d", detail)]
        # each band goes as soon as its halves exist, so one level holds at
        # most the input, the bands of the last axis and those being made
        bands = split
    return dict(bands)


def dwt2(data: npt.ArrayLike, wavelet: WaveletsSpec, mode: ModesSpec = "symmetric",
         axes: Sequence[int] = (-2, -1), threads: int = 0) -> Tuple[LongDoubleArray, Details2]:
    """Single-level 2-D decomposition, (cA, (cH, cV, cD)), as pywt.dwt2.

    cH is the detail along axes[0] (the approximation along axes[1]), cV
    the detail along axes[1], cD along both: dwtn's 'aa', 'da', 'ad', 'dd'.
    """
    array = real_array(data, "data", complex_too=True)
    given = _two_axes(axes)
    coefficients = dwtn(array, wavelet, mode, given, threads)
    return coefficients["aa"], (coefficients["da"], coefficients["ad"], coefficients["dd"])


def _two_axes(axes):
    given = tuple(axes) if isinstance(axes, (list, tuple)) else axes
    if not isinstance(given, tuple) or len(given) != 2:
        raise ValueError(f"axes must name 2 axes, got {axes!r}")
    return given


def _bands(coeffs):
    """The bands of an idwtn dict that are not None, as arrays, after
    checking their keys: letters 'a' and 'd' only, all of one length."""
    if not isinstance(coeffs, Mapping):
        raise TypeError(f"coeffs must be a dict of bands keyed such as 'ad', as dwtn() gives, not "
                        f"{type(coeffs).__name__}")
    for key in coeffs:
        if not isinstance(key, str) or not set(key) <= set("ad"):
            raise ValueError(f"coeffs: the keys must be made of the letters 'a' and 'd', one for each axis, "
                             f"got {key!r}")
    lengths = sorted({len(key) for key in coeffs})
    if len(lengths) > 1:
        raise ValueError(f"coeffs: the keys must all have one length, one letter for each axis; got keys of "
                         f"lengths {lengths}")
    bands = {key: real_array(value, f"coeffs[{key!r}]", complex_too=True) for key, value in coeffs.items()
             if value is not None}
    if not bands:
        raise ValueError("coeffs must hold at least one band that is not None")
    shapes = {band.shape for band in bands.values()}
    if len(shapes) > 1:
        raise ValueError("coeffs: the bands of one level must all have one shape, got "
                         + ", ".join(f"{key!r} {band.shape}" for key, band in bands.items()))
    return bands, lengths[0]


def idwtn(coeffs: Mapping[str, Optional[npt.ArrayLike]], wavelet: WaveletsSpec, mode: ModesSpec = "symmetric",
          axes: AxesSpec = None, threads: int = 0) -> LongDoubleArray:
    """Single-level n-D reconstruction from dwtn's dict, as pywt.idwtn.

    A band that is missing or None stands for zeros. axes=None means the
    first len(key) axes, as in PyWavelets; otherwise one axis for each
    letter of the keys, in the order dwtn() was given them. The axes are
    undone from the last to the first, each with the bits of the 1-D idwt().
    """
    bands, letters = _bands(coeffs)
    ndim = next(iter(bands.values())).ndim
    if axes is None:
        if letters > ndim:
            raise ValueError(f"coeffs: keys of {letters} letters need arrays of {letters} dimensions or more, got "
                             f"{ndim}")
        axis_values = list(range(letters))
    else:
        axis_values = axes_list(axes, ndim)
    if len(axis_values) != letters:
        raise ValueError(f"axes must name one axis for each letter of the keys of coeffs ({letters}), got "
                         f"{len(axis_values)}")
    wavelets = wavelets_per_axis(wavelet, letters)
    modes = modes_per_axis(mode, letters)
    threads_value = thread_count(threads)
    if letters == 0:
        only = bands[""]
        return np.array(only, dtype=np.clongdouble if only.dtype.kind == "c" else np.longdouble)
    current: Dict[str, Optional[npt.ArrayLike]] = dict(bands)
    for depth in reversed(range(letters)):
        joined: Dict[str, Optional[npt.ArrayLike]] = {}
        for letters_before in product("ad", repeat=depth):
            key = "".join(letters_before)
            approximation, detail = current.get(key + "a"), current.get(key + "d")
            if approximation is None and detail is None:
                joined[key] = None
                continue
            joined[key] = _synthesised(approximation, detail, wavelets[depth], modes[depth], axis_values[depth],
                                       threads_value)
        current = joined
    result = current[""]
    assert result is not None  # some band is not None, and each step keeps one
    return result  # type: ignore[return-value]  # idwt() made it


def idwt2(coeffs: Tuple[Optional[npt.ArrayLike],
                        Tuple[Optional[npt.ArrayLike], Optional[npt.ArrayLike], Optional[npt.ArrayLike]]],
          wavelet: WaveletsSpec, mode: ModesSpec = "symmetric", axes: Sequence[int] = (-2, -1),
          threads: int = 0) -> LongDoubleArray:
    """Single-level 2-D reconstruction from (cA, (cH, cV, cD)), as pywt.idwt2; any of them may be None (zeros)."""
    approximation, details = details_2d(coeffs, "coeffs")
    given = _two_axes(axes)
    return idwtn(dict(zip(("aa",) + KEYS_2D, (approximation,) + details)), wavelet, mode, given, threads)


def details_2d(coeffs, name):
    """(cA, (cH, cV, cD)) checked for its structure."""
    if not isinstance(coeffs, (list, tuple)) or len(coeffs) != 2:
        raise ValueError(f"{name} must be (cA, (cH, cV, cD)), as dwt2() gives, got {_summary(coeffs)}")
    approximation, details = coeffs
    return approximation, triple(details, f"{name}[1]")


def triple(details, name):
    if not isinstance(details, (list, tuple)) or len(details) != 3:
        raise ValueError(f"{name} must be the details (cH, cV, cD), a tuple of 3 arrays or None, got "
                         f"{_summary(details)}")
    return tuple(details)


def _summary(value):
    """What a coefficient structure is, in a few words, for an error."""
    if isinstance(value, (list, tuple)):
        return f"a {type(value).__name__} of {len(value)}"
    if isinstance(value, np.ndarray):
        return f"an array of shape {value.shape}"
    return type(value).__name__

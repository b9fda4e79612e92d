"""PyWavelets' multilevel transforms over several axes, in 80 bits: wavedec2,
waverec2, wavedecn and waverecn, level by level through dwtn() and idwtn().

Coefficient lists have PyWavelets' structure, so that pywt.waverec2 takes
what wavedec2 gives and the other way round, and pywt.coeffs_to_array,
array_to_coeffs, ravel_coeffs and unravel_coeffs work on them (they keep
the dtype of the arrays, numpy.longdouble here).
"""

from __future__ import annotations

from typing import Any, Dict, List, Mapping, Optional, Sequence

import numpy as np
import numpy.typing as npt

from ._checks import filter_of, real_array, thread_count
from ._multidim import (KEYS_2D, _summary, axes_list, dwtn, idwtn, modes_per_axis, triple, wavelets_per_axis)
from ._pywt import dwt_max_level, level_count
from ._types import AxesSpec, LongDoubleArray, ModesSpec, WaveletsSpec


def _deepest(size, wavelet):
    """dwt_max_level along one axis; an int wavelet is an order here, as in
    dwt(), where dwt_max_level reads an int as a number of taps."""
    taps_or_wavelet: Any = wavelet
    if isinstance(wavelet, (int, np.integer)) and not isinstance(wavelet, (bool, np.bool_)):
        taps_or_wavelet = filter_of(wavelet, "wavelet").taps
    return dwt_max_level(size, taps_or_wavelet)


def _level(level, shape, axes, wavelets):
    """The level count: dwt_max_level of the shortest axis for None, with
    PyWavelets' warning above it."""
    return level_count(level, min(_deepest(shape[axis], w) for axis, w in zip(axes, wavelets)))


def _decomposed(data, wavelet, mode, level, axes, threads, two_d):
    array = real_array(data, "data", complex_too=True)
    if two_d:
        if array.ndim < 2:
            raise ValueError(f"data must have 2 dimensions or more, got shape {array.shape}")
        if not isinstance(axes, (list, tuple)) or len(axes) != 2:
            raise ValueError(f"axes must name 2 axes, got {axes!r}")
    axis_values = axes_list(axes, array.ndim, unique=True)
    if not axis_values:
        raise ValueError("axes must name 1 axis or more")
    wavelets = wavelets_per_axis(wavelet, len(axis_values))
    modes_per_axis(mode, len(axis_values))
    threads_value = thread_count(threads)
    count = _level(level, array.shape, axis_values, wavelets)
    approximation_key = "a" * len(axis_values)
    details: List[Dict[str, LongDoubleArray]] = []
    approximation: Any = np.array(array, dtype=np.clongdouble if array.dtype.kind == "c" else np.longdouble) \
        if count == 0 else array
    for _ in range(count):
        bands = dwtn(approximation, wavelet, mode, axis_values, threads_value)
        approximation = bands.pop(approximation_key)
        details.append(bands)
    return approximation, details[::-1]


def wavedecn(data: npt.ArrayLike, wavelet: WaveletsSpec, mode: ModesSpec = "symmetric",
             level: Optional[int] = None, axes: AxesSpec = None, threads: int = 0) -> List[Any]:
    """Multilevel n-D decomposition, [cAn, {details n}, ..., {details 1}], as pywt.wavedecn.

    Each dict of details holds dwtn()'s bands but the approximation ('ad',
    'da', 'dd' for two axes). axes=None means every axis; none may come
    twice. level=None means the smallest dwt_max_level of the axes; a level
    above it warns as PyWavelets warns and goes on. wavelet and mode are one
    for all axes or a list or tuple of one for each; threads as in dwt().
    """
    approximation, details = _decomposed(data, wavelet, mode, level, axes, threads, two_d=False)
    return [approximation, *details]


def wavedec2(data: npt.ArrayLike, wavelet: WaveletsSpec, mode: ModesSpec = "symmetric",
             level: Optional[int] = None, axes: Sequence[int] = (-2, -1), threads: int = 0) -> List[Any]:
    """Multilevel 2-D decomposition, [cAn, (cHn, cVn, cDn), ..., (cH1, cV1, cD1)], as pywt.wavedec2.

    cH is the detail along axes[0], cV along axes[1], cD along both, as in
    dwt2(); the rest as in wavedecn().
    """
    approximation, details = _decomposed(data, wavelet, mode, level, axes, threads, two_d=True)
    return [approximation, *(tuple(bands[key] for key in KEYS_2D) for bands in details)]


def _trimmed(approximation, bands, item):
    """The approximation cut to the shape of the level's details: along each
    axis as long as they are, or one longer (the last sample goes, as in
    PyWavelets)."""
    present = [band for band in bands.values() if band is not None]
    if approximation is None or not present:
        return approximation
    detail_shape = np.shape(present[0])
    shape = np.shape(approximation)
    if len(shape) != len(detail_shape) or any(not 0 <= a - d <= 1 for a, d in zip(shape, detail_shape)):
        raise ValueError(f"coefficient shape mismatch at item {item} of coeffs: an approximation of shape {shape} "
                         f"before details of shape {detail_shape}; along each axis it must be as long as the "
                         "details or one longer")
    return np.asarray(approximation)[tuple(slice(d) for d in detail_shape)]


def _reconstructed(coeffs, levels, wavelet, mode, axes, threads):
    """The reconstruction from an approximation and dicts of details, one idwtn() a level."""
    approximation = coeffs[0]
    if approximation is not None:
        approximation = real_array(approximation, "coeffs[0]", complex_too=True)
    if not levels:
        if approximation is None:
            raise ValueError("coeffs: the one array given is None")
        return np.array(approximation, dtype=np.clongdouble if approximation.dtype.kind == "c" else np.longdouble)
    arrays = [approximation] + [band for bands in levels for band in bands.values()]
    present = [np.asarray(a) for a in arrays if a is not None]
    if not present:
        raise ValueError("coeffs must hold at least one array that is not None")
    dimensions = sorted({a.ndim for a in present})
    if len(dimensions) > 1:
        raise ValueError(f"coeffs: every array must have one number of dimensions, got {dimensions}")
    axis_values = axes_list(axes, dimensions[0], unique=True)
    if not axis_values:
        raise ValueError("axes must name 1 axis or more")
    letters = len(axis_values)
    wavelets_per_axis(wavelet, letters)
    modes_per_axis(mode, letters)
    threads_value = thread_count(threads)
    for item, bands in enumerate(levels, start=1):
        for key in bands:
            if not isinstance(key, str) or len(key) != letters or not set(key) <= set("ad") or key == "a" * letters:
                raise ValueError(f"coeffs[{item}]: the keys of details over {letters} axes are {letters} letters "
                                 f"'a' or 'd', not all 'a'; got {key!r}")
        if approximation is None and all(band is None for band in bands.values()):
            continue
        approximation = _trimmed(approximation, bands, item)
        approximation = idwtn({**bands, "a" * letters: approximation}, wavelet, mode, axis_values, threads_value)
    if approximation is None:
        raise ValueError("coeffs must hold at least one array that is not None")
    return approximation


def waverecn(coeffs: Sequence[Any], wavelet: WaveletsSpec, mode: ModesSpec = "symmetric", axes: AxesSpec = None,
             threads: int = 0) -> LongDoubleArray:
    """Multilevel n-D reconstruction from [cAn, {details n}, ..., {details 1}], as pywt.waverecn.

    The inverse of wavedecn() with the same wavelets, modes and axes. An
    approximation one longer than its details along an axis loses its last
    sample there first, as in PyWavelets. A missing band, a None band or a
    None cAn stands for zeros.
    """
    if not isinstance(coeffs, (list, tuple)):
        raise ValueError(f"coeffs must be a list [cAn, {{details n}}, ..., {{details 1}}], got {_summary(coeffs)}")
    if len(coeffs) < 1:
        raise ValueError("Coefficient list too short (minimum 1 array required).")
    for item, bands in enumerate(coeffs[1:], start=1):
        if not isinstance(bands, Mapping):
            raise ValueError(f"coeffs[{item}] must be a dict of details such as wavedecn() gives, got "
                             f"{_summary(bands)}; for wavedec2's tuples use waverec2()")
    return _reconstructed(coeffs, [dict(bands) for bands in coeffs[1:]], wavelet, mode, axes, threads)


def waverec2(coeffs: Sequence[Any], wavelet: WaveletsSpec, mode: ModesSpec = "symmetric",
             axes: Sequence[int] = (-2, -1), threads: int = 0) -> LongDoubleArray:
    """Multilevel 2-D reconstruction from [cAn, (cHn, cVn, cDn), ..., (cH1, cV1, cD1)], as pywt.waverec2.

    The inverse of wavedec2(); any array may be None (zeros); the rest as in waverecn().
    """
    if not isinstance(coeffs, (list, tuple)):
        raise ValueError(f"coeffs must be a list [cAn, (cHn, cVn, cDn), ..., (cH1, cV1, cD1)], got "
                         f"{_summary(coeffs)}")
    if len(coeffs) < 1:
        raise ValueError("Coefficient list too short (minimum 1 array required).")
    if not isinstance(axes, (list, tuple)) or len(axes) != 2:
        raise ValueError(f"axes must name 2 axes, got {axes!r}")
    levels = [dict(zip(KEYS_2D, triple(details, f"coeffs[{item}]")))
              for item, details in enumerate(coeffs[1:], start=1)]
    return _reconstructed(coeffs, levels, wavelet, mode, axes, threads)

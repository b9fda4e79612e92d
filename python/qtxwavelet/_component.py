"""The component and the short ways to it: Wavelet1D, filters, basis,
forward and inverse, in the component's own coefficient layout."""

from __future__ import annotations

from typing import Any, Dict, Optional, SupportsIndex, Tuple

import numpy.typing as npt

from . import _core
from ._types import Family, LongDoubleArray, Mode, WaveletSpec
from ._checks import (axis_index, c_int, component_int, engine_family, engine_mode, flag, integer, lane_length,
                      log2, order_of, power_of_two, real_array, real_number, text, thread_count, widened)


class Wavelet1D:
    """The wavelet transform component, TWavelet1D: a buffer transformed in place.

    A buffer of `size` extended-precision values, all zero at first. `name` is
    the component's name, quoted in its error messages, which are its own
    ('Component "DWT1": data length must be power of 2').

    Element access with get() and set() is 1-based, as in the component:
    element i is data[i-1]. Indices outside 1 ... size are no error: get()
    yields 0.0 and set() does nothing. `data` is the buffer itself, no copy.

    The transforms follow the component's rule: forward steps run over size,
    size/2, ...; inverse steps always start with the first 2 values and
    double, so transform(L, inverse=True) undoes transform(L) only when L
    covers all log2(size) levels. For round trips of any depth use the
    module's forward() and inverse().

    Transforms release the GIL. Calls from several threads on one object are
    serialised; writing through `data` from another thread while a transform
    runs gives undefined values, as with any numpy array.

    A Wavelet1D pickles (every protocol), copies and deep-copies with its
    order, size, mode, name, threads and the exact buffer.
    """

    def __init__(self, order: int = 2, size: int = 256, mode: Mode = "wrap", name: str = "") -> None:
        self._component = _core.Wavelet1D(component_int(order, "order"), component_int(size, "size"),
                                          engine_mode(mode), text(name, "name"))

    @property
    def order(self) -> int:
        """Order N of the Daubechies filters, 1 ... 30 (2N taps).

        Writing it rebuilds low_pass and high_pass and keeps the buffer.
        Anything outside 1 ... 30 raises WaveletError and changes nothing.
        """
        return self._component.order

    @order.setter
    def order(self, value: SupportsIndex) -> None:
        self._component.order = component_int(value, "order")

    @property
    def size(self) -> int:
        """Number of values in the buffer: a power of two from 1 to 2**23.

        Writing it always clears the buffer; anything else raises
        WaveletError and changes nothing.

        What becomes of views taken from `data` before: writing the size the
        buffer already has clears it in place, and the views stay views of
        it. Writing a new size gives the object a new buffer; the old views
        keep the old values, are no longer connected to this object, and
        become read-only, so a write meant for the new buffer raises instead
        of going astray. Arrays sliced from such a view before still accept
        writes, which reach only the old memory. Take `data` again after
        writing `size`.
        """
        return self._component.size

    @size.setter
    def size(self, value: SupportsIndex) -> None:
        self._component.size = component_int(value, "size")

    @property
    def mode(self) -> Mode:
        """Signal extension mode, "wrap", "zeropad" or "symmetric".

        How taps that fall before the start of a stretch of L values are treated:
          "wrap"       ... 6 7 | 0 1 2 3 4 5 6 7   (periodic)
          "zeropad"    ... 0 0 | 0 1 2 3 4 5 6 7
          "symmetric"  ... 1 0 | 0 1 2 3 4 5 6 7
        Only "wrap" makes the transform orthogonal, so that inverse undoes forward.
        """
        return self._component.mode

    @mode.setter
    def mode(self, value: Mode) -> None:
        self._component.mode = engine_mode(value)

    @property
    def family(self) -> Family:
        """Wavelet family; its one value is "daubechies"."""
        return self._component.family

    @family.setter
    def family(self, value: Family) -> None:
        self._component.family = engine_family(value)

    @property
    def name(self) -> str:
        """The component's name, quoted in its error messages."""
        return self._component.name

    @name.setter
    def name(self, value: str) -> None:
        self._component.name = text(value, "name")

    @property
    def threads(self) -> int:
        """How many threads a step may compute on.

        0 (the default): as many as the process may use (its CPU affinity);
        1: the calling thread only; n: at most n. The results are the same
        bits whatever the count; short stretches stay on the calling thread.
        A negative count raises WaveletError and changes nothing. The
        module's functions use 0.
        """
        return self._component.threads

    @threads.setter
    def threads(self, value: SupportsIndex) -> None:
        self._component.threads = component_int(value, "threads")

    @property
    def data(self) -> LongDoubleArray:
        """The buffer itself as a writable numpy.longdouble array, no copy.

        Reads and writes go straight to the component's memory; a transform
        changes what the view shows. A view stays valid, and keeps the
        component's memory alive, for as long as it is referenced, also after
        the Wavelet1D object is gone. See `size` for what writing the size
        does to views.
        """
        return self._component.data

    @property
    def low_pass(self) -> LongDoubleArray:
        """The 2N scaling-filter values of the current order, read-only numpy.longdouble."""
        return self._component.low_pass

    @property
    def high_pass(self) -> LongDoubleArray:
        """The 2N wavelet-filter values, read-only numpy.longdouble.

        The alternating flip of low_pass: high_pass[k] = (-1)**k * low_pass[2N-1-k].
        """
        return self._component.high_pass

    def zero(self) -> None:
        """Sets every value of the buffer to +0.0."""
        self._component.zero()

    def get(self, i: int) -> float:
        """Element i (1-based) rounded to the nearest float; 0.0 outside 1 ... size.

        A value beyond the float range reads as an infinity of its sign. Read
        `data` for the exact extended-precision value.
        """
        return self._component.get(component_int(i, "i"))

    def set(self, i: int, x: float) -> None:
        """Element i (1-based) := x, widened exactly; nothing happens outside 1 ... size.

        Write `data` to store values that need more than a float.
        """
        self._component.set(component_int(i, "i"), real_number(x, "x"))

    def step(self, inverse: bool = False) -> None:
        """One analysis step (or synthesis step) over the whole buffer.

        A forward step over L values leaves the L/2 approximations first and
        the L/2 details after them; an inverse step reads that layout and
        writes L samples over it.
        """
        self._component.step(flag(inverse, "inverse"))

    def transform(self, levels: int, inverse: bool = False) -> None:
        """Runs min(max(levels, 1), log2(size)) steps, by the component's rule.

        Forward steps run over size, size/2, ...; inverse steps always start
        with the first 2 values and double, so the inverse undoes a forward
        transform only when that was complete. forward() and inverse() of the
        module undo each other at any depth.
        """
        self._component.transform(component_int(levels, "levels"), flag(inverse, "inverse"))

    def inverse_levels(self, levels: int) -> None:
        """The same as transform(levels, inverse=True): steps over 2, 4, ... values.

        The component's InverseLevels, which the viewer runs: not the module's
        inverse(), the counterpart of forward() at any depth.
        """
        self._component.inverse_levels(component_int(levels, "levels"))

    def __repr__(self) -> str:
        return repr(self._component)

    def __reduce__(self):
        state = {"family": self.family, "threads": self.threads, "data": self.data.copy()}
        return (type(self), (self.order, self.size, self.mode, self.name), state)

    def __setstate__(self, state: Dict[str, Any]) -> None:
        self.family = state["family"]
        self.threads = state["threads"]
        self.data[:] = state["data"]


def filters(order: WaveletSpec) -> Tuple[LongDoubleArray, LongDoubleArray]:
    """The scaling filter of the order and its wavelet filter, 2*order values each.

    Each scaling-filter value is the exact coefficient correctly rounded to
    extended precision; the wavelet filter is its alternating flip,
    high[k] = (-1)**k * low[2N-1-k]. Both are read-only numpy.longdouble
    arrays. `order` is 1 ... 30, or a wavelet: 'db4', 'haar', a Wavelet or a
    pywt.Wavelet.
    """
    return _core.filters(order_of(order, "order"))


def basis(order: WaveletSpec, index: int, size: int = 1024, levels: int = 10, mode: Mode = "wrap") -> LongDoubleArray:
    """One function of the orthonormal basis, as the viewer draws it.

    A buffer of `size` zeros, coefficient `index` (1-based) := 1, then
    `levels` inverse steps by the component's rule (over 2, 4, ... values).
    Index 1 is the coarsest scaling function, 2 the coarsest wavelet, and
    each further index a wavelet of a finer level at its own position.

    ValueError for an index outside 1 ... size or levels below 1;
    WaveletError for an order outside 1 ... 30 or a size that is no power of
    two up to 2**23. More levels than log2(size) run log2(size) of them.
    """
    order_value = order_of(order, "order")
    size_value = power_of_two(integer(size, "size"), "size")
    mode_name = engine_mode(mode)
    # The component would drop a write outside its buffer and yield all
    # zeros; as a request for a basis function that is surely a mistake.
    position = integer(index, "index")
    if not 1 <= position <= size_value:
        raise ValueError(f"index must lie in 1 ... size ({size_value}), not {position}")
    count = integer(levels, "levels")
    if count < 1:
        raise ValueError(f"levels must be 1 or more, got {count}")
    return _core.basis(order_value, position, size_value, c_int(count), mode_name)


def _steps(levels, length):
    if levels is None:
        return log2(length)
    count = integer(levels, "levels")
    if count < 1:
        raise ValueError(f"levels must be 1 or more, or None for all of them, got {count}")
    return min(count, log2(length))


def _transform(name, values, argument, order, levels, mode, axis, threads, inverse):
    order_value = order_of(order, "order")
    array = real_array(values, argument)
    axis_value = axis_index(axis, array.ndim)
    steps = _steps(levels, lane_length(array, axis_value))
    return _core.transform_lanes(widened(array), axis_value, name, order_value, engine_mode(mode), steps,
                                 inverse, False, thread_count(threads))


def forward(x: npt.ArrayLike, order: WaveletSpec, levels: Optional[int] = None, mode: Mode = "wrap",
            axis: int = -1, threads: int = 0) -> LongDoubleArray:
    """The forward (analysis) transform of every lane of x along `axis`.

    `levels` steps over the stretches n, n/2, ..., n/2**(levels-1) of each
    lane of n values (all log2(n) of them for None; more are clamped to
    that). The result is a new numpy.longdouble array of the shape of x, each
    lane in the component's layout: the n/2**levels coarsest approximations
    first, then the details from coarse to fine. inverse() with the same
    levels undoes it.

    x is any array-like of integers or floats, of any number of dimensions;
    it is widened exactly to numpy.longdouble and never changed. Each lane
    gets the same bits as a 1-D call on it. `order` is 1 ... 30, or a
    wavelet: 'db4', 'haar', a Wavelet or a pywt.Wavelet. `threads`: 0 (all
    the CPUs the process may use), 1 (the calling thread) or at most that
    many; the bits are the same for any count. The GIL is released.

    `mode` is the component's: "wrap", "zeropad" or "symmetric" (see
    Wavelet1D.mode). They are not PyWavelets' modes of those names: each
    step keeps its stretch's length (n in, n/2 + n/2 out) and reads the taps
    past the end from the same stretch, where PyWavelets' 'zero' and
    'symmetric' give floor((n + F - 1) / 2) coefficients of each kind.
    "wrap" is PyWavelets' 'periodization' with the taps N - 1 places
    earlier; wavedec() and the other functions of PyWavelets' names take
    PyWavelets' modes.

    TypeError for complex or non-numeric values; WaveletError (a ValueError)
    for a lane length that is no power of two up to 2**23 or an order outside
    1 ... 30; ValueError for levels below 1. NaN and infinities are carried
    like any value: each spreads to every output its taps reach.
    """
    return _transform("forward", x, "x", order, levels, mode, axis, threads, False)


def inverse(c: npt.ArrayLike, order: WaveletSpec, levels: Optional[int] = None, mode: Mode = "wrap",
            axis: int = -1, threads: int = 0) -> LongDoubleArray:
    """The inverse (synthesis) transform, the counterpart of forward().

    `levels` steps over the stretches n/2**(levels-1), ..., n/2, n of each
    lane, so that inverse(forward(x, N, levels=L), N, levels=L) gives x back
    to within rounding in mode "wrap", for every L. Arguments, result, modes
    (the component's, not PyWavelets') and errors as for forward().
    """
    return _transform("inverse", c, "c", order, levels, mode, axis, threads, True)

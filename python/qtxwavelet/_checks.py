"""The package's argument conventions: what each argument may be, and the
errors when it is not, which give the rule and the value."""

import functools
import numbers
import operator
import re
import warnings
from typing import NamedTuple

import numpy as np

from . import _core

MAX_LENGTH = _core.MAX_SIZE
ORDERS = range(_core.MIN_ORDER, _core.MAX_ORDER + 1)
_ORDER_SPAN = f"{ORDERS[0]} ... {ORDERS[-1]}"
ENGINE_MODES = _core.MODES
_C_INT = np.iinfo(np.intc)
# PyWavelets' modes, in the order of its Modes.modes (the engine's TDWTMode).
DWT_MODES = _core.DWT_MODES
MAX_DWT_LENGTH = _core.MAX_DWT_LENGTH
# PyWavelets' integer for each mode, which is not its place in Modes.modes:
# the engine's enumeration carries both.
MODE_NUMBERS = dict(_core.DWT_MODE_NUMBERS)
_MODES_BY_NUMBER = {number: name for name, number in MODE_NUMBERS.items()}
# The names PyWavelets 0.x gave its modes, which it still takes with a warning.
_OLD_MODE_NAMES = {"zpd": "zero", "cpd": "constant", "sym": "symmetric", "ppd": "periodic", "sp1": "smooth",
                   "per": "periodization"}
# The two modes whose mirror leaves out the edge sample, so that one sample
# has nothing to mirror.
MIRROR_MODES = ("reflect", "antireflect")
# PyWavelets' continuous families: a transform here takes none of them.
_CONTINUOUS_FAMILIES = ("gaus", "mexh", "morl", "cgau", "shan", "fbsp", "cmor")

_AxisError = getattr(np, "exceptions", np).AxisError


def integer(value, name):
    """value as an int; bool is refused, since order=True is surely a mistake."""
    if isinstance(value, (bool, np.bool_)) or not hasattr(type(value), "__index__"):
        raise TypeError(f"{name} must be an int, not {type(value).__name__}")
    return operator.index(value)


def c_int(value):
    """An int clamped to the range of the C int that _core takes: an order
    or size that large is out of range for the component anyway, a level
    count that large means all of them, an index that large lies outside."""
    return min(max(value, _C_INT.min), _C_INT.max)


def component_int(value, name):
    return c_int(integer(value, name))


def flag(value, name):
    if not isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name} must be a bool, not {type(value).__name__}")
    return bool(value)


def real_number(value, name):
    """value as a float, as the component's set() takes it."""
    if not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}")
    return float(value)


def text(value, name):
    if not isinstance(value, str):
        raise TypeError(f"{name} must be a str, not {type(value).__name__}")
    return value


# PyWavelets' short names of the filter families offered, in the engine's
# order, each with its lowest and highest order, and their long names.
FILTER_FAMILIES = dict(_core.FILTER_FAMILIES)
FAMILY_NAMES = {"db": "Daubechies", "sym": "Symlets", "coif": "Coiflets"}
OFFERED = ", ".join(f"{f}{low} ... {f}{high}" for f, (low, high) in FILTER_FAMILIES.items()) + " and haar"


class FilterName(NamedTuple):
    """A wavelet of PyWavelets' transforms here: its family ('db', 'sym',
    'coif') and its order in it. haar is db1."""

    family: str
    order: int

    @property
    def name(self):
        return f"{self.family}{self.order}"

    @property
    def taps(self):
        return _taps(self.family, self.order)


@functools.lru_cache(maxsize=None)
def _taps(family, order):
    return len(_core.family_filters(family, order)[0])


def filter_from_name(name):
    """The family and order of 'db1' ... 'db30', 'sym2' ... 'sym30', 'coif1'
    ... 'coif17' or 'haar', in any case, as PyWavelets reads names."""
    text = name.lower()
    if text == "haar":
        return FilterName("db", 1)
    match = re.fullmatch("([a-z]+)([0-9]+)", text)
    if match and match[1] in FILTER_FAMILIES and (match[2] == "0" or not match[2].startswith("0")):
        family, order = match[1], int(match[2])
        low, high = FILTER_FAMILIES[family]
        if low <= order <= high:
            return FilterName(family, order)
        raise ValueError(f"unknown wavelet {name!r}: the {FAMILY_NAMES[family]} offered are {family}{low} ... "
                         f"{family}{high}")
    raise ValueError(f"unknown wavelet {name!r}; qtxwavelet offers {OFFERED}")


def _refuse_continuous(wavelet, name):
    """A ValueError for a continuous wavelet (a name such as 'morl', or an
    object whose family is continuous, such as pywt.ContinuousWavelet)."""
    if isinstance(wavelet, str):
        family = re.sub("[^a-z].*", "", wavelet.lower())
    else:
        family = getattr(wavelet, "short_family_name", "")
    if isinstance(family, str) and family in _CONTINUOUS_FAMILIES:
        shown = wavelet if isinstance(wavelet, str) else getattr(wavelet, "name", family)
        raise ValueError(f"{name} must be a discrete wavelet; {shown!r} is a continuous one, and the "
                         f"transforms here take {OFFERED}")


def filter_of(wavelet, name):
    """The FilterName of what `wavelet` names: a Daubechies order 1 ... 30,
    a name such as 'db4', 'sym8', 'coif5' or 'haar', a qtxwavelet.Wavelet
    or a pywt.Wavelet."""
    _refuse_continuous(wavelet, name)
    if isinstance(wavelet, str):
        return filter_from_name(wavelet)
    wavelet_name = getattr(wavelet, "name", None)
    if type(wavelet).__name__ == "Wavelet" and isinstance(wavelet_name, str):
        return filter_from_name(wavelet_name)
    if isinstance(wavelet, (bool, np.bool_)) or not hasattr(type(wavelet), "__index__"):
        raise TypeError(f"{name} must be an order {_ORDER_SPAN}, a name such as 'db4' or 'sym8', a Wavelet or a "
                        f"pywt.Wavelet, not {type(wavelet).__name__}")
    order = operator.index(wavelet)
    if order not in ORDERS:
        raise _core.WaveletError(f"order must be {ORDERS[0]} to {ORDERS[-1]}, got {order}")
    return FilterName("db", order)


def order_of(wavelet, name):
    """The Daubechies order that `wavelet` names, for the component, whose
    transforms take the Daubechies filters only."""
    chosen = filter_of(wavelet, name)
    if chosen.family != "db":
        raise ValueError(f"{name} must be a Daubechies wavelet, db{ORDERS[0]} ... db{ORDERS[-1]} or haar, for the "
                         f"component's transforms, not {chosen.name!r}; Wavelet, wavedec, dwt and the other "
                         "functions of PyWavelets' interface take it")
    return chosen.order


def _engine_name(value, name, names):
    if text(value, name) not in names:
        choices = ", ".join(f'"{n}"' for n in names)
        raise ValueError(f'{name} must be one of {choices}, not "{value}"')
    return value


def engine_mode(mode):
    return _engine_name(mode, "mode", ENGINE_MODES)


def engine_family(family):
    return _engine_name(family, "family", _core.FAMILIES)


def dwt_mode(mode, name="mode"):
    """The name of one of PyWavelets' modes: a name ('symmetric', or one of
    PyWavelets' old names such as 'per', with its warning), a Modes member or
    PyWavelets' integer for it."""
    if isinstance(mode, str):
        if mode in DWT_MODES:
            return mode
        if mode in _OLD_MODE_NAMES:
            new = _OLD_MODE_NAMES[mode]
            warnings.warn(f"{mode} has been renamed to {new} and will be unavailable in a future version of pywt.",
                          DeprecationWarning, stacklevel=4)
            return new
        raise ValueError(f"{name} must be one of {', '.join(repr(m) for m in DWT_MODES)}, not {mode!r}")
    if isinstance(mode, (bool, np.bool_)) or not hasattr(type(mode), "__index__"):
        raise TypeError(f"{name} must be a mode name such as 'symmetric', a Modes member or an int 0 ... 8, "
                        f"not {type(mode).__name__}")
    number = operator.index(mode)
    if number not in _MODES_BY_NUMBER:
        raise ValueError(f"{name} must be a mode name or an int 0 ... 8 (Modes.zero ... Modes.antireflect), "
                         f"got {number}")
    return _MODES_BY_NUMBER[number]


def shortest_signal(mode):
    """The fewest samples a stretch must have for the mode to extend it."""
    return 2 if mode in MIRROR_MODES else 1


def thread_count(threads):
    count = integer(threads, "threads")
    if count < 0:
        raise ValueError(f"threads must be 0 (all the CPUs the process may use) or more, got {count}")
    return c_int(count)


def real_array(values, name, complex_too=False):
    """values as a numpy array of real numbers (or complex ones, where the
    caller transforms the two parts apart) of at least one dimension, not yet
    widened (so that a length can be refused before any copy is made)."""
    array = np.asarray(values)
    kind = array.dtype.kind
    if kind == "c" and not complex_too:
        raise TypeError(f"{name} must hold real numbers; transform the real and imaginary parts apart")
    if kind not in ("iufc" if complex_too else "iuf"):
        numbers = "integer, floating or complex" if complex_too else "integer or floating"
        raise TypeError(f"{name} must hold {numbers} numbers, not dtype {array.dtype}")
    if array.ndim == 0:
        raise ValueError(f"{name} must have at least one dimension, not of shape ()")
    return array


def widened(array):
    """The array as numpy.longdouble: the same array if it is one, else an
    exact copy (every integer and floating dtype widens exactly)."""
    return np.asarray(array, dtype=np.longdouble)


def axis_index(axis, ndim):
    value = integer(axis, "axis")
    if not -ndim <= value < ndim:
        raise _AxisError(value, ndim)
    return value % ndim


def log2(length):
    return length.bit_length() - 1


def power_of_two(value, name, minimum=1):
    """value, a power of two from `minimum` to 2**23, the lengths the engine takes."""
    if value < minimum or value > MAX_LENGTH or value & (value - 1):
        raise _core.WaveletError(f"{name} must be a power of two from {minimum} to {MAX_LENGTH}, got {value}")
    return value


def lane_length(array, axis, minimum=1):
    """The length along the axis, a power of two from `minimum` to 2**23."""
    return power_of_two(array.shape[axis], "length", minimum)


def dwt_length(array, axis, name, minimum, mode=None):
    """The length along the axis, `minimum` (1, 2 for the mirror modes) to
    MAX_DWT_LENGTH."""
    length = array.shape[axis]
    if length > MAX_DWT_LENGTH:
        raise ValueError(f"{name} must have at most {MAX_DWT_LENGTH} samples along the axis, got {length}")
    if length < minimum:
        where = f" in mode {mode!r}" if mode in MIRROR_MODES else ""
        raise ValueError(f"{name} must have at least {minimum} sample{'s' if minimum > 1 else ''} along the axis"
                         f"{where}, got {length}")
    return length

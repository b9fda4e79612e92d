"""The package's argument conventions: what each argument may be, and the
errors when it is not, which give the rule and the value."""

import numbers
import operator

import numpy as np

from . import _core

MAX_LENGTH = _core.MAX_SIZE
ORDERS = range(_core.MIN_ORDER, _core.MAX_ORDER + 1)
_ORDER_SPAN = f"{ORDERS[0]} ... {ORDERS[-1]}"
ENGINE_MODES = _core.MODES
_C_INT = np.iinfo(np.intc)
# PyWavelets' mode names; only periodization keeps the lengths the engine needs.
PYWT_MODES = ("zero", "constant", "symmetric", "periodic", "smooth", "periodization", "reflect",
              "antisymmetric", "antireflect")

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


def order_from_name(name):
    """The order of 'db1' ... 'db30' or 'haar', in any case, as PyWavelets reads names."""
    text = name.lower()
    if text == "haar":
        return 1
    if text.startswith("db") and text[2:].isdigit() and not text[2:].startswith("0"):
        order = int(text[2:])
        if order in ORDERS:
            return order
    raise ValueError(f"unknown wavelet {name!r}; qtxwavelet offers db{ORDERS[0]} ... db{ORDERS[-1]} and haar")


def order_of(wavelet, name):
    """The Daubechies order that `wavelet` names: an order 1 ... 30, a name
    such as 'db4' or 'haar', a qtxwavelet.Wavelet or a pywt.Wavelet."""
    if isinstance(wavelet, str):
        return order_from_name(wavelet)
    wavelet_name = getattr(wavelet, "name", None)
    if type(wavelet).__name__ == "Wavelet" and isinstance(wavelet_name, str):
        return order_from_name(wavelet_name)
    if isinstance(wavelet, (bool, np.bool_)) or not hasattr(type(wavelet), "__index__"):
        raise TypeError(f"{name} must be an order {_ORDER_SPAN}, a name such as 'db4', a Wavelet or a "
                        f"pywt.Wavelet, not {type(wavelet).__name__}")
    order = operator.index(wavelet)
    if order not in ORDERS:
        raise _core.WaveletError(f"order must be {ORDERS[0]} to {ORDERS[-1]}, got {order}")
    return order


def _engine_name(value, name, names):
    if text(value, name) not in names:
        choices = ", ".join(f'"{n}"' for n in names)
        raise ValueError(f'{name} must be one of {choices}, not "{value}"')
    return value


def engine_mode(mode):
    return _engine_name(mode, "mode", ENGINE_MODES)


def engine_family(family):
    return _engine_name(family, "family", _core.FAMILIES)


def pywt_mode(mode):
    """PyWavelets' functions here offer 'periodization' only: the one mode whose
    outputs keep the lengths n/2, n/4, ... that the engine's stretches have."""
    if not isinstance(mode, str):
        raise TypeError(f"mode must be a str, not {type(mode).__name__}")
    if mode == "periodization":
        return mode
    if mode in PYWT_MODES:
        raise ValueError(f"mode {mode!r} is not offered: qtxwavelet computes PyWavelets' transforms in "
                         "mode 'periodization' only, the mode whose lengths the engine keeps")
    raise ValueError(f"unknown mode {mode!r}; the one mode offered is 'periodization'")


def thread_count(threads):
    count = integer(threads, "threads")
    if count < 0:
        raise ValueError(f"threads must be 0 (all the CPUs the process may use) or more, got {count}")
    return c_int(count)


def real_array(values, name):
    """values as a numpy array of real numbers of at least one dimension, not
    yet widened (so that a length can be refused before any copy is made)."""
    array = np.asarray(values)
    kind = array.dtype.kind
    if kind == "c":
        raise TypeError(f"{name} must hold real numbers; transform the real and imaginary parts apart")
    if kind not in "iuf":
        raise TypeError(f"{name} must hold integer or floating numbers, not dtype {array.dtype}")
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

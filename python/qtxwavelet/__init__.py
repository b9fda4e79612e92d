"""Orthogonal wavelet transforms in 80-bit extended precision.

The engine of basisview (TWavelet1D) as a Python package. Its buffer and its
filters are x87 extended-precision values, and on x86-64 Linux that is exactly
numpy.longdouble: arrays move between numpy and the engine without any
conversion, and every result is the component's own, bit for bit.

The orthonormal Daubechies wavelets (db1 ... db30, haar), Symlets (sym2 ...
sym30) and Coiflets (coif1 ... coif17), each filter correctly rounded to 80
bits; the component's own transforms take the Daubechies wavelets.

- PyWavelets' interface: Wavelet, Modes, wavedec, waverec, dwt, idwt, pad,
  dwt_max_level, dwt_coeff_len, wavelist, families, with PyWavelets' names,
  arguments, defaults and coefficient positions, in every one of its modes
  and at any length; over several axes dwt2, idwt2, wavedec2, waverec2,
  dwtn, idwtn, wavedecn and waverecn, a wavelet and a mode per axis if
  wished, the data numpy.longdouble from one axis to the next.
- The component's own: forward() and inverse() (modes "wrap", "zeropad",
  "symmetric", the component's coefficient layout, lengths that are powers
  of two from 1 to 2**23), which undo each other at any depth; basis() and
  filters(); Wavelet1D, the component itself.

Every transform takes arrays of any shape and an axis, transforms each lane
on its own, spreads the lanes over `threads` threads and releases the GIL.
Errors name the rule and the value; those of the component come as
WaveletError, a ValueError.
"""

from ._core import WaveletError, __version__
from ._component import Wavelet1D, basis, filters, forward, inverse
from ._multidim import dwt2, dwtn, idwt2, idwtn
from ._multilevel_nd import wavedec2, wavedecn, waverec2, waverecn
from ._pywt import (Modes, Wavelet, dwt, dwt_coeff_len, dwt_max_level, families, idwt, pad, wavedec, wavelist,
                    waverec)

__all__ = [
    "Modes", "Wavelet", "Wavelet1D", "WaveletError", "basis", "dwt", "dwt2", "dwt_coeff_len", "dwt_max_level", "dwtn",
    "families", "filters", "forward", "idwt", "idwt2", "idwtn", "inverse", "pad", "wavedec", "wavedec2", "wavedecn",
    "wavelist", "waverec", "waverec2", "waverecn",
]

# Everything public pickles by reference as qtxwavelet.<name> (Modes, an
# instance as in PyWavelets, through its class).
for _name in __all__:
    _public = globals()[_name]
    (_public if _name != "Modes" else type(_public)).__module__ = __name__
del _name, _public

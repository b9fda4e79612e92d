"""The type aliases of the package's signatures (the stub __init__.pyi
spells them the same way)."""

from typing import Literal, Protocol, SupportsIndex, Union

import numpy as np
import numpy.typing as npt

Mode = Literal["wrap", "zeropad", "symmetric"]
PywtMode = Literal["periodization"]
LongDoubleArray = npt.NDArray[np.longdouble]


class NamedWavelet(Protocol):
    """A qtxwavelet.Wavelet or a pywt.Wavelet: anything with a Daubechies name."""

    name: str


WaveletSpec = Union[SupportsIndex, str, NamedWavelet]

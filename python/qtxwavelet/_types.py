"""The type aliases of the package's signatures and of the stub _core.pyi."""

from typing import Literal, Protocol, SupportsIndex, Union

import numpy as np
import numpy.typing as npt

# The engine's names (_core.MODES, _core.FAMILIES) spelled out for the type
# checker, which cannot read them off the module; a test compares the two.
Mode = Literal["wrap", "zeropad", "symmetric"]
Family = Literal["daubechies"]
PywtMode = Literal["periodization"]
LongDoubleArray = npt.NDArray[np.longdouble]


class NamedWavelet(Protocol):
    """A qtxwavelet.Wavelet or a pywt.Wavelet: anything with a Daubechies name."""

    name: str


WaveletSpec = Union[SupportsIndex, str, NamedWavelet]

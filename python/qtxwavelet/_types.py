"""The type aliases of the package's signatures and of the stub _core.pyi."""

from typing import Literal, Optional, Protocol, Sequence, SupportsIndex, Union

import numpy as np
import numpy.typing as npt

# The engine's names (_core.MODES, _core.FAMILIES, _core.DWT_MODES) spelled
# out for the type checker, which cannot read them off the module; a test
# compares them.
Mode = Literal["wrap", "zeropad", "symmetric"]
Family = Literal["daubechies"]
DwtMode = Literal["zero", "constant", "symmetric", "periodic", "smooth", "periodization", "reflect",
                  "antisymmetric", "antireflect"]
# A mode of PyWavelets' functions: a name, or a Modes member (an int).
PywtMode = Union[DwtMode, int]
LongDoubleArray = npt.NDArray[np.longdouble]


class NamedWavelet(Protocol):
    """A qtxwavelet.Wavelet or a pywt.Wavelet: anything with the name of a wavelet offered here.

    Read-only, so that qtxwavelet.Wavelet, whose name is a property without
    a setter, is one."""

    @property
    def name(self) -> str: ...


WaveletSpec = Union[SupportsIndex, str, NamedWavelet]

# The transforms over several axes take one wavelet and one mode for all of
# them, or a list or tuple of one for each; and the axes as one int, a
# sequence of them, or None for all.
WaveletsSpec = Union[WaveletSpec, Sequence[WaveletSpec]]
ModesSpec = Union[PywtMode, Sequence[PywtMode]]
AxesSpec = Optional[Union[SupportsIndex, Sequence[SupportsIndex]]]

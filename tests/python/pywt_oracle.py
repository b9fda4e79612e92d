"""PyWavelets as the oracle of the transforms. Its Daubechies filters and
Coiflets are accurate to double precision, its Symlets to only 1e-11 ...
1e-15 (docs/filters.md), which would hide a fault of ours ten thousand
times larger than PyWavelets' rounding. So for a Symlet the oracle is
PyWavelets' arithmetic on the engine's filters rounded to double, a
pywt.Wavelet of the same name built from that filter bank; the others are
PyWavelets' own."""

import functools

import numpy as np
import pywt

import qtxwavelet

# The cases of the sweeps beside the Daubechies orders: each family's ends
# and an order inside, the longest filters among them (sym30 60 taps,
# coif17 102).
FAMILY_WAVELETS = ("sym2", "sym8", "sym30", "coif1", "coif5", "coif17")


@functools.lru_cache(maxsize=None)
def pywt_wavelet(name):
    if not name.startswith("sym"):
        return pywt.Wavelet(name)
    bank = [np.asarray(f, dtype=float) for f in qtxwavelet.Wavelet(name).filter_bank]
    wavelet = pywt.Wavelet(name, filter_bank=bank)
    wavelet.orthogonal = wavelet.biorthogonal = True  # so that wavefun gives (phi, psi, x)
    return wavelet


def taps(name):
    return qtxwavelet.Wavelet(name).dec_len


def seed_of(name):
    """A number of the wavelet for the signals' seeds, dbN's being N."""
    wavelet = qtxwavelet.Wavelet(name)
    return wavelet.number + {"db": 0, "haar": 0, "sym": 1000, "coif": 2000}[wavelet.short_family_name]

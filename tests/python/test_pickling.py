"""Pickling: Wavelet1D with every protocol and through copy and deepcopy, the
package's functions and Wavelet objects by reference, so that
multiprocessing runs the transforms with every start method."""

import copy
import functools
import multiprocessing
import pickle

import numpy as np
import pytest

import qtxwavelet
from extended_bits import first_difference, significant_bytes


def loaded_component():
    wavelet = qtxwavelet.Wavelet1D(order=7, size=16, mode="symmetric", name="DWT1")
    wavelet.threads = 3
    # values that need all 64 significand bits, a NaN and a negative zero
    wavelet.data[:] = np.arange(16, dtype=np.longdouble) / np.longdouble(3)
    wavelet.data[4], wavelet.data[5] = np.nan, -0.0
    return wavelet


COPIES = {f"protocol {p}": functools.partial(lambda w, p: pickle.loads(pickle.dumps(w, protocol=p)), p=p)
          for p in range(pickle.HIGHEST_PROTOCOL + 1)}
COPIES.update({"copy": copy.copy, "deepcopy": copy.deepcopy})


@pytest.mark.parametrize("how", COPIES)
def test_a_component_comes_back_whole(how):
    original = loaded_component()
    twin = COPIES[how](original)
    assert type(twin) is qtxwavelet.Wavelet1D
    assert (twin.order, twin.size, twin.mode, twin.name, twin.threads, twin.family) == (
        7, 16, "symmetric", "DWT1", 3, "daubechies")
    assert twin.data.tobytes() == original.data.tobytes()
    assert not np.shares_memory(twin.data, original.data)
    twin.transform(4)
    original.transform(4)
    assert first_difference(twin.data, original.data) is None


def test_functions_and_wavelets_pickle_by_reference():
    for name in qtxwavelet.__all__:
        if name != "WaveletError":
            for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
                assert pickle.loads(pickle.dumps(getattr(qtxwavelet, name), protocol)) is getattr(qtxwavelet, name)
    for name, taps in (("db5", 10), ("haar", 2), ("sym8", 16), ("coif5", 30)):
        original = qtxwavelet.Wavelet(name)
        for twin in [pickle.loads(pickle.dumps(original, p)) for p in range(pickle.HIGHEST_PROTOCOL + 1)] + [
                copy.deepcopy(original)]:
            assert type(twin) is qtxwavelet.Wavelet and twin.name == name and twin.dec_len == taps
            assert all(a.tobytes() == b.tobytes() for a, b in zip(twin.filter_bank, original.filter_bank))
    error = pickle.loads(pickle.dumps(qtxwavelet.WaveletError("order must be 1 to 30, got 0")))
    assert isinstance(error, qtxwavelet.WaveletError) and str(error) == "order must be 1 to 30, got 0"


# Long enough that a worker's engine shares their first steps over threads,
# as the parent's did before the fork.
SIGNALS = [np.sin(np.arange(2**16) * (k + 1) / 7.0) for k in range(6)]
# A worker takes well under a second a call; a hang fails within this bound.
POOL_SECONDS = 120


@pytest.mark.parametrize("method", multiprocessing.get_all_start_methods())
def test_a_pool_maps_the_transforms_with_every_start_method(method):
    # a transform on every core before the fork, so that the engine's threads exist
    qtxwavelet.forward(np.zeros((4, 2**16)), 10)
    forward = functools.partial(qtxwavelet.forward, order=4, levels=5)
    decompositions = [functools.partial(qtxwavelet.wavedec, wavelet=qtxwavelet.Wavelet(name))
                      for name in ("db3", "sym8", "coif5")]
    with multiprocessing.get_context(method).Pool(2) as pool:
        remote = pool.map_async(forward, SIGNALS).get(POOL_SECONDS)
        remote_levels = [pool.map_async(decompose, SIGNALS).get(POOL_SECONDS) for decompose in decompositions]
        remote_components = pool.map_async(copy.copy, [loaded_component()]).get(POOL_SECONDS)
    for signal, mine in zip(SIGNALS, remote):
        assert first_difference(mine, forward(signal)) is None
    for decompose, levels_of_signals in zip(decompositions, remote_levels):
        for signal, levels in zip(SIGNALS, levels_of_signals):
            for a, b in zip(levels, decompose(signal)):
                assert first_difference(a, b) is None
    assert significant_bytes(remote_components[0].data) == significant_bytes(loaded_component().data)

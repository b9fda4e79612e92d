"""Wavelet1D.data is the component's buffer itself, and no view can reach
freed memory or silently write into the wrong buffer."""

import gc
import weakref

import numpy as np
import pytest

import qtxwavelet


def test_data_is_the_buffer_without_a_copy():
    wavelet = qtxwavelet.Wavelet1D(order=1, size=4)
    view = wavelet.data
    assert view.dtype == np.longdouble and view.shape == (4,)
    assert view.flags.writeable and not view.flags.owndata
    assert np.shares_memory(view, wavelet.data)
    view[:] = [1, 2, 3, 4]
    assert wavelet.get(4) == 4.0
    wavelet.set(1, 8.0)
    assert view[0] == 8
    wavelet.transform(2)
    assert view.tolist() != [8, 2, 3, 4] and view.tolist() == wavelet.data.tolist()


def test_a_view_outlives_the_object():
    wavelet = qtxwavelet.Wavelet1D(order=1, size=4)
    view = wavelet.data
    view[:] = [1, 2, 3, 4]
    wavelet.transform(2)
    expected = view.copy()
    gone = weakref.ref(wavelet)
    del wavelet
    gc.collect()
    assert gone() is None
    np.testing.assert_array_equal(view, expected)
    view[0] = 42  # still the component's memory, still alive
    assert view[0] == 42


def test_writing_the_same_size_clears_the_buffer_in_place():
    wavelet = qtxwavelet.Wavelet1D(order=2, size=8)
    view = wavelet.data
    view[:] = 1
    wavelet.size = 8
    assert not view.any()
    wavelet.set(1, 2.0)
    assert view[0] == 2 and view.flags.writeable


def test_writing_a_new_size_retires_old_views():
    wavelet = qtxwavelet.Wavelet1D(order=3, size=4, mode="symmetric", name="DWT1")
    wavelet.threads = 3
    view = wavelet.data
    view[:] = [1, 2, 3, 4]
    slice_before = view[1:3]

    wavelet.size = 8

    assert view.tolist() == [1, 2, 3, 4]
    assert not view.flags.writeable
    with pytest.raises(ValueError, match="read-only"):
        view[0] = 5
    slice_before[0] = 9  # reaches only the old memory
    fresh = wavelet.data
    assert fresh.shape == (8,) and not fresh.any() and fresh.flags.writeable
    assert not np.shares_memory(fresh, view)
    assert (wavelet.order, wavelet.mode, wavelet.name, wavelet.threads) == (3, "symmetric", "DWT1", 3)
    wavelet.set(1, 7.0)
    wavelet.transform(3)
    assert view.tolist() == [1, 9, 3, 4]


def test_a_rejected_size_keeps_views_live():
    wavelet = qtxwavelet.Wavelet1D(size=4)
    view = wavelet.data
    with pytest.raises(qtxwavelet.WaveletError):
        wavelet.size = 1000
    wavelet.set(2, 3.0)
    assert view.flags.writeable and view[1] == 3


def test_views_of_later_buffers_are_retired_the_same_way():
    wavelet = qtxwavelet.Wavelet1D(size=4)
    view = wavelet.data
    wavelet.size = 8  # retires `view`
    del view
    gc.collect()
    wavelet.data[:] = 1
    wavelet.size = 16
    live = wavelet.data
    wavelet.size = 32
    assert live.shape == (16,) and not live.flags.writeable
    assert wavelet.data.shape == (32,) and not wavelet.data.any()
